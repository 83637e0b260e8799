#include "testsupport.h"

#include "contest/contestfixture.h"

#include "app/translation.h"
#include "app/windows.h"
#include "contest/cabrillowindow.h"
#include "edit_search/qsoeditwindow.h"
#include "edit_search/searchwindow.h"
#include "main_window/satelliteeditor.h"
#include "main_window/mainwindow.h"
#include "platform/dialogs.h"
#include "settings/settingswindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>

namespace {
// Tab, CR, LF, NUL and ESC around plain text, as copied from a mail or a web page.
QString withControlCharacters()
{
    return QStringLiteral("Club\t2024\r\nEstacion=XX9XX") + QChar(0) + QChar(27);
}

QWidget* showWindow(const QString& form)
{
    QWidget* w = nullptr;
    if (form == QLatin1String("Form1"))
        w = Windows::form1();
    else if (form == QLatin1String("Form2"))
        w = Windows::form2();
    else if (form == QLatin1String("Form5"))
        w = Windows::form5();
    else if (form == QLatin1String("Form6"))
        w = Windows::form6();
    else if (form == QLatin1String("Form9"))
        w = Windows::form9();
    else if (form == QLatin1String("Form11"))
        w = Windows::form11();
    else if (form == QLatin1String("Form4"))
        w = contest::createLog(QStringLiteral("PRUEBA"));
    w->show();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    return w;
}

// The three ways the operator pastes into a box.
const QStringList kPasteWays = {QStringLiteral("Ctrl+V"), QStringLiteral("Shift+Insert"), QStringLiteral("menu")};

void pasteBy(const QString& way, QLineEdit* box, const QString& text)
{
    if (way == QLatin1String("menu")) {
        pasteFromContextMenu(box, text);
        return;
    }
    QApplication::clipboard()->setText(text);
    if (way == QLatin1String("Ctrl+V"))
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    else
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
}
}

// Behaviour every text box of the program shares, whatever window it belongs to.
class TestTextBoxes : public QObject {
    Q_OBJECT
private slots:
    void pastedControlCharactersAreCleaned_data();
    void pastedControlCharactersAreCleaned();
    void inputBoxCleansPastedControlCharacters();
    void pasteIsOneStepToUndo_data();
    void pasteIsOneStepToUndo();
    void ctrlVPastesInEveryBox_data();
    void ctrlVPastesInEveryBox();
    void qtOwnTextsAreSpanish();
    void pasteLeavesAReadOnlyBoxAsItIs_data();
    void pasteLeavesAReadOnlyBoxAsItIs();
    void mainWindowMenuShowsNoKeyThatDoesSomethingElse_data();
    void mainWindowMenuShowsNoKeyThatDoesSomethingElse();
};

void TestTextBoxes::pastedControlCharactersAreCleaned_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("box");
    QTest::newRow("main window remarks") << "Form1" << "Obs";
    QTest::newRow("settings, QRZ user") << "Form2" << "Text5";
    QTest::newRow("QSO editor, remarks") << "Form5" << "Text8";
}

// A tab or a line break between characters becomes a blank; at either end of the box's text, and
// every other control character, it goes.
void TestTextBoxes::pastedControlCharactersAreCleaned()
{
    QFETCH(QString, form);
    QFETCH(QString, box);
    TestEnv env;
    QWidget* w = showWindow(form);
    auto* e = w->findChild<QLineEdit*>(box);
    QVERIFY(e);
    e->setMaxLength(100);
    e->clear();
    e->setFocus();
    pasteFromContextMenu(e, withControlCharacters());
    QCOMPARE(e->text(), QString("Club 2024 Estacion=XX9XX"));
    QCOMPARE(e->cursorPosition(), e->text().size());
    // Ctrl+V too; the text around the caret stays as it was.
    e->setCursorPosition(4);
    QApplication::clipboard()->setText(QStringLiteral(" \t-"));
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e->text(), QString("Club  - 2024 Estacion=XX9XX"));
    QCOMPARE(e->cursorPosition(), 7);
    // A line break before the end of the box's text, pasted from the menu, is a blank.
    e->setCursorPosition(4);
    pasteFromContextMenu(e, QStringLiteral("\r\n"));
    QCOMPARE(e->text(), QString("Club   - 2024 Estacion=XX9XX"));
    // A short box keeps room for the characters that count.
    e->clear();
    e->setMaxLength(6);
    pasteFromContextMenu(e, QStringLiteral("\r\nLU1ABC\r\n"));
    QCOMPARE(e->text(), QString("LU1ABC"));
}

void TestTextBoxes::pasteIsOneStepToUndo_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");  // typed first, a step of its own
    QTest::addColumn<bool>("replace");   // the paste replaces everything typed
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::newRow("main window, callsign") << "Form1" << "Corresponsal" << "lu1" << false << "a\tb" << "LU1AB";
    QTest::newRow("main window, locator cut to its length") << "Form1" << "Text2" << "gf" << false << "05\ttjxx" << "GF05TJ";
    QTest::newRow("main window, locator kept to its places") << "Form1" << "Text2" << "gf" << false << "0a5" << "GF0";
    QTest::newRow("main window, remarks") << "Form1" << "Obs" << "73 de LU" << true << "A\tB" << "A B";
    QTest::newRow("edit window, callsign") << "Form5" << "Text2" << "lu1" << false << " ab\r\n" << "LU1AB";
    QTest::newRow("edit window, locator cut to its typing limit") << "Form5" << "Text11" << "gf" << false << "05\ttjxx" << "GF05TJ";
    QTest::newRow("edit window, locator kept to its places") << "Form5" << "Text11" << "gf" << false << "0a5" << "GF0";
    QTest::newRow("edit window, remarks") << "Form5" << "Text8" << "buenas" << true << "X\tY" << "X Y";
    QTest::newRow("edit window, remarks cut to the typing limit")
        << "Form5" << "Text8" << QString(48, QLatin1Char('x')) << false << "ab\tcd" << QString(48, QLatin1Char('x')) + "ab";
}

// Every paste, cleaned or not, is one step that undo takes back whole, apart from what was typed
// before it: Ctrl+Z in the edit window, the menu's "Deshacer" in the main window (where Ctrl+Z
// is a menu key).
void TestTextBoxes::pasteIsOneStepToUndo()
{
    QFETCH(QString, form);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(bool, replace);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    TestEnv env;
    QWidget* w = showWindow(form);
    auto* e = w->findChild<QLineEdit*>(box);
    QVERIFY(e);
    const auto undo = [&] {
        if (form == QLatin1String("Form1"))
            return chooseFromContextMenu(e, QLineEdit::tr("&Undo"));
        QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
        return true;
    };
    for (const QString& way : kPasteWays) {
        e->setText(QString()); // nothing to undo
        e->setFocus();
        typeText(e, typed);
        const QString before = e->text();
        if (replace)
            e->selectAll();
        pasteBy(way, e, pasted);
        QVERIFY2(e->text() == shown, qPrintable(way + ": " + e->text()));
        if (form == QLatin1String("Form1")) {
            // Ctrl+Z there stays the menu's "Actualizaciones" (kept quiet here), not the box's.
            const QSignalBlocker quiet(w->findChild<QAction*>(QStringLiteral("ac")));
            QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY2(e->text() == shown, qPrintable(way + ": " + e->text()));
        }
        QVERIFY2(undo(), qPrintable(way));
        QVERIFY2(e->text() == before, qPrintable(way + ": " + e->text()));
        QVERIFY2(undo(), qPrintable(way));
        QVERIFY2(e->text().isEmpty(), qPrintable(way + ": " + e->text()));
    }
}

void TestTextBoxes::ctrlVPastesInEveryBox_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("main window") << "Form1";
    QTest::newRow("settings") << "Form2";
    QTest::newRow("QSO editor") << "Form5";
    QTest::newRow("search") << "Form6";
    QTest::newRow("Cabrillo header") << "Form9";
    QTest::newRow("satellite editor") << "Form11";
    QTest::newRow("contest window") << "Form4";
}

// Ctrl+V brings into every box what typing the same keys brings.
void TestTextBoxes::ctrlVPastesInEveryBox()
{
    QFETCH(QString, form);
    TestEnv env;
    QWidget* w = showWindow(form);
    int boxes = 0;
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
        if (!e->isVisible() || !e->isEnabled() || e->isReadOnly())
            continue;
        ++boxes;
        e->setFocus();
        e->setText(QString());
        typeText(e, QStringLiteral("a1"));
        const QString typed = e->text();
        e->setText(QString());
        QApplication::clipboard()->setText(QStringLiteral("a1"));
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        QVERIFY2(!typed.isEmpty() && e->text() == typed,
                 qPrintable(e->objectName() + ": typed " + typed + ", pasted " + e->text()));
        e->setText(QString());
    }
    QVERIFY(boxes > 0);
}

void TestTextBoxes::inputBoxCleansPastedControlCharacters()
{
    TestEnv env;
    Windows::form1(); // the program's windows are made
    QtDialogs real;
    ModalWatch watch([](QWidget* m) {
        auto* e = m->findChild<QLineEdit*>();
        QApplication::clipboard()->setText(QStringLiteral("Prueba\rEstacion=XX9XX"));
        e->paste();
        static_cast<QDialog*>(m)->accept();
    });
    QCOMPARE(real.input(nullptr, QStringLiteral("Ingrese el nombre del nuevo Log"), QString(), QString()), QString("Prueba Estacion=XX9XX"));
    QVERIFY(watch.seen());
}

void TestTextBoxes::qtOwnTextsAreSpanish()
{
    QVERIFY(InstallQtTranslation());
    QLineEdit box;
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text().section(QLatin1Char('\t'), 0, 0);
    QVERIFY2(texts.contains(QStringLiteral("&Pegar")), qPrintable(texts.join(", ")));
    QVERIFY2(texts.contains(QStringLiteral("&Deshacer")), qPrintable(texts.join(", ")));

    QStringList buttons;
    QtDialogs real;
    ModalWatch watch([&](QWidget* m) {
        for (QPushButton* b : m->findChildren<QPushButton*>())
            buttons << b->text();
        static_cast<QDialog*>(m)->reject();
    });
    real.input(nullptr, QStringLiteral("Ingrese el nombre del nuevo Log"), QString(), QString());
    QVERIFY(watch.seen());
    QVERIFY2(buttons.contains(QStringLiteral("Cancelar")), qPrintable(buttons.join(", ")));
    QVERIFY2(buttons.contains(QStringLiteral("Aceptar")), qPrintable(buttons.join(", ")));
}

void TestTextBoxes::pasteLeavesAReadOnlyBoxAsItIs_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("way");
    for (const char* way : {"Ctrl+V", "Shift+Insert"}) {
        QTest::addRow("the contest window's MCheck, %s", way) << "MCheck" << way;
        QTest::addRow("a one-line box made read-only, %s", way) << "line" << way;
    }
}

// The paste keys bring nothing into a box the operator only reads: the contest window's list of
// MasterCheck calls, and a one-line box made read-only (which the program's own paste, ahead of
// the box's, passes over).
void TestTextBoxes::pasteLeavesAReadOnlyBoxAsItIs()
{
    QFETCH(QString, box);
    QFETCH(QString, way);
    TestEnv env;
    QWidget* w = showWindow("Form4");
    QWidget* target = nullptr;
    const auto text = [&target] {
        if (auto* line = qobject_cast<QLineEdit*>(target))
            return line->text();
        return static_cast<QTextEdit*>(target)->toPlainText();
    };
    if (box == QLatin1String("MCheck")) {
        auto* calls = w->findChild<QTextEdit*>("MCheck");
        QVERIFY(calls && calls->isReadOnly());
        calls->setPlainText("LU1AAA");
        target = calls;
    } else {
        auto* line = new QLineEdit(w);
        line->setReadOnly(true);
        line->setText("LU1AAA");
        line->show();
        target = line;
    }
    target->setFocus();
    QVERIFY(target->hasFocus());
    QApplication::clipboard()->setText("EA4XYZ");
    if (way == QLatin1String("Ctrl+V"))
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    else
        QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(text(), QString("LU1AAA"));
}

void TestTextBoxes::mainWindowMenuShowsNoKeyThatDoesSomethingElse_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("callsign") << "Corresponsal";
    QTest::newRow("remarks") << "Obs";
}

// The context menu of a main window's box shows beside its entries only keys that do what the
// entry does there: not Ctrl+X beside "Cortar" (it shows the earlier QSOs), nor the keys of the
// window's menus (Ctrl+C, Ctrl+A, Ctrl+Z, Ctrl+Y); "Pegar" keeps its Ctrl+V.
void TestTextBoxes::mainWindowMenuShowsNoKeyThatDoesSomethingElse()
{
    QFETCH(QString, box);
    TestEnv env;
    QWidget* w = showWindow("Form1");
    auto* e = w->findChild<QLineEdit*>(box);
    QVERIFY(e);
    e->setFocus();
    e->setText("LU1AAA");
    e->selectAll();
    const QPoint at = e->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, e->mapToGlobal(at));
    QApplication::sendEvent(e, &event);
    const QList<QMenu*> menus = e->findChildren<QMenu*>();
    QVERIFY(!menus.isEmpty());
    QStringList keys; // "entry: key" for each entry that shows one
    for (QAction* a : menus.last()->actions()) {
        const QString key = a->text().section(QLatin1Char('\t'), 1);
        if (!key.isEmpty())
            keys << QKeySequence::fromString(key, QKeySequence::NativeText).toString() + " " +
                        a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    }
    menus.last()->close();
    const QString paste = QLineEdit::tr("&Paste").remove(QLatin1Char('&'));
    QCOMPARE(keys, QStringList{"Ctrl+V " + paste});
}

QTEST_MAIN(TestTextBoxes)
#include "tst_textboxes.moc"
