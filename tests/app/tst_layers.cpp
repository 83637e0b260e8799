#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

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
}

class TestLayers : public QObject {
    Q_OBJECT
private slots:
    void everyFolderHasALayer();
    void noIncludeGoesUp();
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
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    QStringList upward;
    int checked = 0;
    QDirIterator it(srcDir(), {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(srcDir()).relativeFilePath(path);
        // src/main.cpp starts the program: it stands with app/ at the top.
        const QString folder = relative.contains(QLatin1Char('/')) ? relative.section(QLatin1Char('/'), 0, 0)
                                                                   : QStringLiteral("app");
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
            const int target = layerOf(header.section(QLatin1Char('/'), 0, 0));
            if (target < 0) {
                upward << QStringLiteral("src/%1:%2 includes \"%3\", a folder in no layer")
                              .arg(relative).arg(lineNumber).arg(header);
                continue;
            }
            if (target <= own)
                continue;
            if (header == kRegistry && own >= 0 && kLayers[own].windows)
                continue;
            upward << QStringLiteral("src/%1:%2 (layer %3) includes \"%4\" (layer %5)")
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

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
