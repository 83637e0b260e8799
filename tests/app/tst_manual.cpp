#include "testsupport.h"

#include "app/windows.h"
#include "contest/contestwindow.h"
#include "main_window/mainwindow.h"

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// One command of a menu bar as the operator reaches it: the menu it is in, its place in that
// menu ("Hacer BackUp > ADIF" for an entry of a submenu) and its keys.
struct MenuCommand {
    QString menu;
    QString entry;
    QString keys;
};

void collect(QMenu* menu, const QString& top, const QString& path, QList<MenuCommand>* out)
{
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue; // hidden entries are out of the operator's reach
        const QString entry = path.isEmpty() ? a->text() : path + QStringLiteral(" > ") + a->text();
        if (a->menu())
            collect(a->menu(), top, entry, out);
        else
            out->append({top, entry, a->shortcut().toString(QKeySequence::PortableText)});
    }
}

QList<MenuCommand> commandsOf(QMainWindow* w)
{
    QList<MenuCommand> commands;
    for (QAction* a : w->menuBar()->actions())
        if (a->menu() && a->isVisible())
            collect(a->menu(), a->text(), QString(), &commands);
    return commands;
}

// The cells of a Markdown table row, trimmed; empty for any other line.
QStringList cells(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('|')) || !t.endsWith(QLatin1Char('|')))
        return {};
    QStringList parts = t.mid(1, t.size() - 2).split(QLatin1Char('|'));
    for (QString& p : parts)
        p = p.trimmed();
    return parts;
}

} // namespace

// The manual's source names every command of the program's menus, as the windows build them:
// a row of a menu table with the menu, the entry and its keys, and a section of its own.
class TestManual : public QObject {
    Q_OBJECT
private slots:
    void everyMenuCommandIsDescribed();
};

void TestManual::everyMenuCommandIsDescribed()
{
    TestEnv env;
    QList<MenuCommand> commands = commandsOf(Windows::form1());
    const int mainCommands = commands.size();
    commands += commandsOf(Windows::form4());
    QVERIFY(mainCommands > 10 && commands.size() > mainCommands);

    QFile file(QStringLiteral(TIRVANE_SOURCE_DIR "/data/manual.md"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QList<QStringList> rows;
    QStringList headings;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('#')))
            headings << line;
        else if (QStringList c = cells(line); c.size() >= 3)
            rows << c;
    }

    QStringList missing;
    for (const MenuCommand& c : commands) {
        const QString name = c.menu + QStringLiteral(" > ") + c.entry;
        const bool listed = std::any_of(rows.begin(), rows.end(), [&](const QStringList& r) {
            return r[0] == c.menu && r[1] == c.entry && r[2] == c.keys;
        });
        if (!listed)
            missing << QStringLiteral("%1 (%2): no table row \"| %3 | %4 | %2 |\"").arg(name, c.keys, c.menu, c.entry);
        const QString last = c.entry.section(QStringLiteral(" > "), -1);
        const bool described = std::any_of(headings.begin(), headings.end(),
                                           [&](const QString& h) { return h.contains(last); });
        if (!described)
            missing << QStringLiteral("%1: no section whose heading names \"%2\"").arg(name, last);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestManual)
#include "tst_manual.moc"
