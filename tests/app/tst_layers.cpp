#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

#include <functional>

// The layers of src/, lowest first. A file may include headers of its own layer and of the
// layers below it, never of a layer above. The window folders are layers of their own, in the
// order below: a window folder includes the headers of the window folders before it, never of
// those after. The one way up allowed is the registry of windows (app/windows.h), through which
// a window reaches a window of a folder after its own. docs/ARCHITECTURE.md says what each layer
// holds.
namespace {
struct Layer {
    const char* name;
    QStringList folders;
    bool windows = false; // a folder of windows, which may include the registry
};

const QList<Layer> kLayers = {
    {"platform", {"platform"}},
    {"formats", {"formats"}},
    {"core", {"core"}},
    {"store", {"store"}},
    {"rules", {"rules"}},
    {"windows: ui", {"ui"}, true},
    {"windows: settings", {"settings"}, true},
    {"windows: main_window", {"main_window"}, true},
    {"windows: import_backup", {"import_backup"}, true},
    {"windows: contest", {"contest"}, true},
    {"windows: edit_search", {"edit_search"}, true},
    {"windows: online", {"online"}, true},
    {"app", {"app"}},
};
const QString kRegistry = QStringLiteral("app/windows.h");

// The layer of a folder of src/, -1 for a folder no layer names.
int layerOf(const QString& folder)
{
    for (int i = 0; i < kLayers.size(); ++i)
        if (kLayers[i].folders.contains(folder))
            return i;
    return -1;
}

QString srcDir() { return QStringLiteral(TIRVANE_SOURCE_DIR "/src"); }
// The fakes of the operating-system services, which the tests link and the program does not,
// stand with the platform: they include its headers and their own, nothing above.
QString fakesDir() { return QStringLiteral(TIRVANE_SOURCE_DIR "/tests/fakes"); }

// A line #include "folder/file.h"; the header is the first capture.
const QRegularExpression& includeLine()
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    return include;
}
}

class TestLayers : public QObject {
    Q_OBJECT
private slots:
    void everyFolderHasALayer();
    void noIncludeGoesUp();
    void noRingOfUnits();
};

void TestLayers::everyFolderHasALayer()
{
    const QStringList folders = QDir(srcDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY(!folders.isEmpty());
    QStringList missing;
    for (const QString& f : folders)
        if (layerOf(f) < 0)
            missing << f;
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("src/ folders in no layer (add them to kLayers): ") + missing.join(", ")));
}

void TestLayers::noIncludeGoesUp()
{
    const QRegularExpression& include = includeLine();
    QStringList upward;
    int checked = 0;
    // Each file with the folder whose layer it stands in.
    QList<std::pair<QString, QString>> files;
    QDirIterator it(srcDir(), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(srcDir()).relativeFilePath(path);
        // src/main.cpp starts the program: it stands with app/ at the top.
        files.append({path, relative.contains(QLatin1Char('/')) ? relative.section(QLatin1Char('/'), 0, 0)
                                                                : QStringLiteral("app")});
    }
    const qsizetype inSrc = files.size();
    QDirIterator fakes(fakesDir(), {"*.h", "*.cpp"}, QDir::Files);
    while (fakes.hasNext())
        files.append({fakes.next(), QStringLiteral("platform")});
    QVERIFY2(files.size() > inSrc, qPrintable("no fakes in " + fakesDir()));
    for (const auto& [path, folder] : files) {
        const bool fake = path.startsWith(fakesDir());
        const QString relative = QDir(QStringLiteral(TIRVANE_SOURCE_DIR)).relativeFilePath(path);
        const int own = layerOf(folder);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        int lineNumber = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            ++lineNumber;
            const QRegularExpressionMatch m = include.match(line);
            if (!m.hasMatch())
                continue;
            const QString header = m.captured(1);
            if (!header.contains(QLatin1Char('/')))
                continue; // a generated file of the build ("foo.moc")
            ++checked;
            const QString targetFolder = header.section(QLatin1Char('/'), 0, 0);
            if (fake && targetFolder == QLatin1String("fakes"))
                continue;
            const int target = layerOf(targetFolder);
            if (target < 0) {
                upward << QStringLiteral("%1:%2 includes \"%3\", a folder in no layer")
                              .arg(relative).arg(lineNumber).arg(header);
                continue;
            }
            if (target <= own)
                continue;
            if (header == kRegistry && own >= 0 && kLayers[own].windows)
                continue;
            upward << QStringLiteral("%1:%2 (layer %3) includes \"%4\" (layer %5)")
                          .arg(relative)
                          .arg(lineNumber)
                          .arg(own >= 0 ? kLayers[own].name : "none")
                          .arg(header)
                          .arg(kLayers[target].name);
        }
    }
    QVERIFY(checked > 100);
    QVERIFY2(upward.isEmpty(), qPrintable(QStringLiteral("includes going up a layer:\n") + upward.join('\n')));
}

// Inside a folder too, includes run one way: no unit (a header and its source file, or a source
// file alone) reaches itself again through the includes of others. The registry of windows,
// which knows every window, is the one unit left out.
void TestLayers::noRingOfUnits()
{
    const QRegularExpression& include = includeLine();
    const QString registry = QStringLiteral("app/windows");
    QHash<QString, QStringList> uses; // unit -> the units it includes
    QDirIterator it(srcDir(), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(srcDir()).relativeFilePath(path);
        const QString unit = relative.section(QLatin1Char('.'), 0, -2);
        QStringList& targets = uses[unit];
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        while (!file.atEnd()) {
            const QRegularExpressionMatch m = include.match(QString::fromUtf8(file.readLine()));
            if (!m.hasMatch() || !m.captured(1).contains(QLatin1Char('/')))
                continue;
            const QString target = m.captured(1).section(QLatin1Char('.'), 0, -2);
            if (target != unit && !targets.contains(target))
                targets << target;
        }
    }
    uses.remove(registry);
    QVERIFY(uses.size() > 50);

    // Tarjan's strongly connected components: each one of more than one unit is a ring.
    QHash<QString, int> index, low;
    QStringList stack;
    QList<QStringList> rings;
    int next = 0;
    std::function<void(const QString&)> visit = [&](const QString& unit) {
        index[unit] = low[unit] = next++;
        stack << unit;
        for (const QString& target : uses.value(unit)) {
            if (!uses.contains(target))
                continue; // the registry, or a header outside src/
            if (!index.contains(target)) {
                visit(target);
                low[unit] = qMin(low[unit], low[target]);
            } else if (stack.contains(target)) {
                low[unit] = qMin(low[unit], index[target]);
            }
        }
        if (low[unit] != index[unit])
            return;
        QStringList component;
        QString top;
        do {
            top = stack.takeLast();
            component << top;
        } while (top != unit);
        if (component.size() > 1) {
            component.sort();
            rings << component;
        }
    };
    QStringList units = uses.keys();
    units.sort();
    for (const QString& unit : units)
        if (!index.contains(unit))
            visit(unit);

    QStringList found;
    for (const QStringList& ring : rings)
        found << ring.join(QStringLiteral(", "));
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("units of src/ that include one another in a ring:\n")
                                         + found.join('\n')));
}

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
