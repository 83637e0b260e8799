#include "testsupport.h"

#include "app/windows.h"
#include "contest/contestwindow.h"
#include "main_window/mainwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTreeWidget>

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

QStringList manualLines()
{
    QFile file(QStringLiteral(TIRVANE_SOURCE_DIR "/data/manual.md"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// The words a caption is compared by: without its access key mark and a closing ":".
QString captionWords(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.simplified();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// Every caption the operator can see in a window as it stands: its title, the texts of its
// labels, buttons and frames, their tooltips, and the titles of its lists' columns.
QSet<QString> visibleCaptions(QWidget* window)
{
    QSet<QString> seen{captionWords(window->windowTitle())};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        seen << captionWords(w->toolTip());
        if (auto* l = qobject_cast<QLabel*>(w))
            seen << captionWords(l->text());
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            seen << captionWords(b->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            seen << captionWords(g->title());
        if (auto* t = qobject_cast<QTreeWidget*>(w)) {
            for (int c = 0; c < t->columnCount(); ++c)
                if (!t->isColumnHidden(c))
                    seen << captionWords(t->headerItem()->text(c));
        }
    }
    return seen;
}

// The menus and their entries, as the main window shows them.
QSet<QString> menuCaptions(QMainWindow* w)
{
    QSet<QString> seen;
    for (QAction* a : w->menuBar()->actions()) {
        seen << captionWords(a->text());
        if (QMenu* m = a->menu())
            for (QAction* e : m->actions())
                seen << captionWords(e->text());
    }
    return seen;
}

// The phrases a chapter of the manual sets in bold: from its heading to the next heading.
QStringList boldPhrases(const QStringList& lines, const QString& heading)
{
    const qsizetype at = lines.indexOf(heading);
    if (at < 0)
        return {QStringLiteral("(no heading \"%1\")").arg(heading)};
    QString body;
    for (qsizetype i = at + 1; i < lines.size() && !lines.at(i).startsWith(QLatin1Char('#')); ++i)
        body += lines.at(i) + QLatin1Char(' ');
    static const QRegularExpression bold(QStringLiteral("\\*\\*([^*]+)\\*\\*"));
    static const QRegularExpression key(QStringLiteral("^(F\\d+|Esc|Enter)$"));
    QStringList phrases;
    for (const QRegularExpressionMatch& m : bold.globalMatch(body)) {
        const QString phrase = captionWords(m.captured(1));
        if (!key.match(phrase).hasMatch())
            phrases << phrase;
    }
    return phrases;
}

} // namespace

// The manual's source names every command of the program's menus, as the windows build them:
// a row of a menu table with the menu, the entry and its keys, and a section of its own.
class TestManual : public QObject {
    Q_OBJECT
private slots:
    void everyMenuCommandIsDescribed();
    void chaptersNameOnlyControlsTheWindowShows_data();
    void chaptersNameOnlyControlsTheWindowShows();
    void tagsItNamesShowInItsText();
};

void TestManual::everyMenuCommandIsDescribed()
{
    TestEnv env;
    QList<MenuCommand> commands = commandsOf(Windows::form1());
    const int mainCommands = commands.size();
    commands += commandsOf(Windows::form4());
    QVERIFY(mainCommands > 10 && commands.size() > mainCommands);

    const QStringList lines = manualLines();
    QVERIFY(!lines.isEmpty());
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

// A control the manual names in bold (a button, a box, a list, a frame) is one the operator finds
// in the window the chapter describes, opened from its menu: not one kept out of sight.
void TestManual::chaptersNameOnlyControlsTheWindowShows_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("window");
    QTest::newRow("Enter walk") << "### La tecla Enter" << "Form1";
    QTest::newRow("kHz and locator") << "#### Los KHz y la grilla" << "Form1";
    QTest::newRow("settings") << "### Configuración (Ctrl+C)" << "Form2";
    QTest::newRow("PTT port") << "#### El puerto del PTT" << "Form2";
    QTest::newRow("recorded message") << "#### El mensaje grabado" << "Form2";
    QTest::newRow("contest logs") << "### Concursos (Ctrl+O)" << "Form8";
    QTest::newRow("ADIF backup") << "### Hacer BackUp > ADIF (Ctrl+F)" << "Form15";
    QTest::newRow("contest analysis") << "### Análisis de Concurso (Ctrl+M)" << "Form13";
}

void TestManual::chaptersNameOnlyControlsTheWindowShows()
{
    QFETCH(QString, heading);
    QFETCH(QString, window);
    TestEnv env;
    MainWindow* m = Windows::form1();
    m->InitMainWindow();
    m->SetFileMenuEnabled(QStringLiteral("1"));
    m->show();
    pump();

    QSet<QString> shown;
    if (window == QLatin1String("Form1")) {
        shown = visibleCaptions(m);
    } else if (window == QLatin1String("Form2")) {
        // Modal: its captions are read while it is up, then it is put away.
        ModalWatch watch([&shown](QWidget* w) {
            shown = visibleCaptions(w);
            w->hide();
        });
        m->conf->trigger();
        QVERIFY(watch.seen());
    } else {
        QAction* entry = window == QLatin1String("Form8")    ? m->cabro
                         : window == QLatin1String("Form15") ? m->badif
                                                             : m->anacal;
        entry->trigger();
        pump();
        QWidget* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == window && top->isVisible())
                w = top;
        QVERIFY2(w, qPrintable(window + QStringLiteral(" is not shown")));
        shown = visibleCaptions(w);
    }
    shown += menuCaptions(m);

    const QStringList phrases = boldPhrases(manualLines(), heading);
    QVERIFY(!phrases.isEmpty());
    QStringList missing;
    for (const QString& phrase : phrases)
        if (!shown.contains(phrase))
            missing << phrase;
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not shown in %1: %2").arg(window, missing.join(" | "))));
}

// The PDF is made by Qt's Markdown reader, which takes a tag such as <EOR> written plainly for
// HTML and drops it, and with it the text that follows: every ADIF tag the manual names must
// show in the text the reader makes of it.
void TestManual::tagsItNamesShowInItsText()
{
    const QString source = manualLines().join(QLatin1Char('\n'));
    QTextDocument doc;
    doc.setMarkdown(source);
    const QString shown = doc.toPlainText();
    QString written = source;
    written.remove(QLatin1Char('\\')).remove(QLatin1Char('`'));
    static const QRegularExpression tag(QStringLiteral("<[A-Za-z_][A-Za-z_0-9 :]*>"));
    QStringList missing;
    for (const QRegularExpressionMatch& m : tag.globalMatch(written))
        if (!shown.contains(m.captured(0)))
            missing << m.captured(0);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

QTEST_MAIN(TestManual)
#include "tst_manual.moc"
