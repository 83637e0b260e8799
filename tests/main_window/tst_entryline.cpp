#include "testsupport.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "rules/country.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QThread>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>

namespace {
MainWindow* shownWindow(TestEnv& env)
{
    Q_UNUSED(env);
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    SetDxccTable({"LU;LU;SA;13;14;Argentina", "EA;EA;EU;14;37;Spain", "K;K;NA;5;8;United States"});
    app().ClockStarted = true;
    w->show();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    return w;
}

// Gives the focus to a box as a Tab would.
void enter(QLineEdit* box)
{
    box->setFocus(Qt::TabFocusReason);
    pump();
}

// Leaves a box for another one, then lets the leave check run.
void leaveTo(QWidget* next)
{
    next->setFocus(Qt::TabFocusReason);
    pump();
    pump();
}
}

class TestEntryLine : public QObject {
    Q_OBJECT
private slots:
    void callsignKeys();
    void boxKeys_data();
    void boxKeys();
    void pastedTextObeysTheRules_data();
    void pastedTextObeysTheRules();
    void pastedDashedDateIsRewritten();
    void pasteKeepsTextToTheRuleBeforeCutting_data();
    void pasteKeepsTextToTheRuleBeforeCutting();
    void countryCaptionFollowsTheCallsign();
    void badCallsignIsReportedAndKeepsTheFocus();
    void locatorFilledFromEarlierQso();
    void reportsFollowTheMode();
    void badReportIsReset();
    void khzBox();
    void locatorBox();
    void manualDateAndTime_data();
    void manualDateAndTime();
    void focusMarksAndActiveField();
    void outOfBandWarning();
    void outOfBandWarningFromTheMhzListOnce();
    void wheelTurnsOnlyAFocusedList();
    void typedIntoAList_data();
    void typedIntoAList();
    void keysTypedTogetherAndHandledLate();
    void listLeftBeforeThePause();
    void modeChosenFromTheDroppedDownList_data();
    void modeChosenFromTheDroppedDownList();
};

void TestEntryLine::callsignKeys()
{
    TestEnv env;
    MainWindow* w = shownWindow(env);
    enter(w->Corresponsal);
    typeText(w->Corresponsal, QStringLiteral("lu1-a bÑc/p?"));
    QCOMPARE(w->Corresponsal->text(), QString("LU1ABC/P?"));
    w->Corresponsal->clear();
    typeText(w->Corresponsal, QStringLiteral("abcdefghijklmnopqrs"));
    QCOMPARE(w->Corresponsal->text().size(), 15);
    // Ctrl+V pastes, kept to the rule; no other Ctrl letter types anything.
    w->Corresponsal->clear();
    QApplication::clipboard()->setText(QStringLiteral("ea4-zz"));
    QTest::keyClick(w->Corresponsal, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w->Corresponsal->text(), QString("EA4ZZ"));
    QTest::keyClick(w->Corresponsal, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(w->Corresponsal->text(), QString("EA4ZZ"));
}

void TestEntryLine::boxKeys_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("date") << "Fecha" << "1a/2-b/2024 ?" << "1/2/2024?";
    QTest::newRow("time") << "Hora" << "1a2:3-45" << "12:34";
    QTest::newRow("kHz: digits only") << "Text1" << "0x?5/9" << "059";
    QTest::newRow("locator") << "Text2" << "gf-05 tjx" << "GF05TJ";
    QTest::newRow("remarks") << "Obs" << "73 y buenos DX!" << "73 y buenos DX!";
    QTest::newRow("page box") << "Text3" << "1a2b3c45" << "1234";
}

void TestEntryLine::boxKeys()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TestEnv env;
    MainWindow* w = shownWindow(env);
    auto* e = w->findChild<QLineEdit*>(box);
    QVERIFY(e);
    e->setEnabled(true);
    e->clear();
    e->setFocus(Qt::TabFocusReason);
    pump();
    typeText(e, typed);
    QCOMPARE(e->text(), shown);
}

void TestEntryLine::pastedTextObeysTheRules_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::newRow("kHz: digits only") << "Text1" << "1a?" << "1";
    QTest::newRow("callsign") << "Corresponsal" << "ea 4-xyz" << "EA4XYZ";
    // A dashed date keeps its dashes for the date check to rewrite.
    QTest::newRow("dashed date") << "Fecha" << "11-12-2024" << "11-12-2024";
    QTest::newRow("date with control characters") << "Fecha" << "\t11/12/2024\r\n" << "11/12/2024";
    // A tab or a line break between characters is a blank in a box that takes blanks.
    QTest::newRow("remarks") << "Obs" << QStringLiteral("73\t de\r\nLU") + QChar(0) + QChar(27) + "!" << "73  de LU!";
    QTest::newRow("remarks of three lines") << "Obs" << QStringLiteral("Peña\tñandú\nlínea2\r\n") << "Peña ñandú línea2";
    QTest::newRow("report") << "RSE" << "5\t9" << "5 9";
}

void TestEntryLine::pastedTextObeysTheRules()
{
    QFETCH(QString, box);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    TestEnv env;
    MainWindow* w = shownWindow(env);
    auto* e = w->findChild<QLineEdit*>(box);
    e->setEnabled(true);
    e->clear();
    enter(e);
    pasteFromContextMenu(e, pasted);
    QCOMPARE(e->text(), shown);
}

void TestEntryLine::pasteKeepsTextToTheRuleBeforeCutting_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("key"); // Shift+Insert, else the context menu's Paste
    QTest::newRow("locator, menu") << "Text2" << " gf05tj" << "GF05TJ" << false;
    QTest::newRow("locator, Shift+Insert") << "Text2" << " gf05tj" << "GF05TJ" << true;
    QTest::newRow("date, Shift+Insert") << "Fecha" << "\t11/12/2024" << "11/12/2024" << true;
}

// Pasted text is kept to the box's rule before it is cut to the box's length (Shift+Insert pastes
// as the context menu does); the box's check then finds nothing to say.
void TestEntryLine::pasteKeepsTextToTheRuleBeforeCutting()
{
    QFETCH(QString, box);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(bool, key);
    TestEnv env;
    MainWindow* w = shownWindow(env);
    auto* e = w->findChild<QLineEdit*>(box);
    e->setEnabled(true);
    e->clear();
    enter(e);
    if (key) {
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
    } else {
        pasteFromContextMenu(e, pasted);
    }
    QCOMPARE(e->text(), shown);
    leaveTo(w->RSE);
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestEntryLine::pastedDashedDateIsRewritten()
{
    TestEnv env;
    MainWindow* w = shownWindow(env);
    w->Fecha->setEnabled(true);
    w->Fecha->clear();
    enter(w->Fecha);
    pasteFromContextMenu(w->Fecha, QStringLiteral("11-12-2024"));
    leaveTo(w->RSE);
    QCOMPARE(env.dialogs.texts(), QStringList{"la Fecha 11/12/2024 no es válida!\r\n\r\nFormato: dd/mm/aaaa"});
    QVERIFY(w->Fecha->hasFocus());
    QCOMPARE(w->Fecha->text(), QString("11/12/2024"));
    env.dialogs.clear();
    leaveTo(w->RSE);
    QVERIFY(env.dialogs.messages.isEmpty());
    QVERIFY(w->RSE->hasFocus());
}

void TestEntryLine::countryCaptionFollowsTheCallsign()
{
    TestEnv env;
    MainWindow* w = shownWindow(env);
    enter(w->Corresponsal);
    QVERIFY(!w->Command7->isEnabled());
    typeText(w->Corresponsal, "EA");
    QVERIFY(w->Command7->isEnabled() && w->Command13->isEnabled() && w->Command14->isEnabled());
    QCOMPARE(w->Label18->text(), QString()); // two characters: unchanged
    typeText(w->Corresponsal, "4");
    QCOMPARE(w->Label18->text(), QString("Spain"));
    w->Corresponsal->clear();
    typeText(w->Corresponsal, "LU1A");
    QCOMPARE(w->Label18->text(), QString("Capital"));
    QTest::keyClick(w->Corresponsal, Qt::Key_Backspace);
    QCOMPARE(w->Label18->text(), QString("Argentina")); // LU1: no suffix letter
    QTest::keyClick(w->Corresponsal, Qt::Key_Backspace);
    QCOMPARE(w->Label18->text(), QString("Argentina")); // LU: kept
    w->Corresponsal->clear();
    QCOMPARE(w->Label18->text(), QString());
    QVERIFY(!w->Command7->isEnabled() && !w->Command13->isEnabled() && !w->Command14->isEnabled());
    typeText(w->Corresponsal, "9Z9");
    QCOMPARE(w->Label18->text(), QString("Argentina")); // no prefix of the table
}

void TestEntryLine::badCallsignIsReportedAndKeepsTheFocus()
{
    TestEnv env;
    MainWindow* w = shownWindow(env);
    enter(w->Corresponsal);
    typeText(w->Corresponsal, "ABC");
    leaveTo(w->RSE);
    QCOMPARE(env.dialogs.texts(), QStringList{"ABC NO Parece ser una Señal distintiva Válida!"});
    QCOMPARE(env.dialogs.messages.first().icon, MsgIcon::Exclamation);
    QVERIFY(w->Corresponsal->hasFocus());
    QCOMPARE(w->Corresponsal->text(), QString("ABC"));
    // Leaving it empty says nothing.
    w->Corresponsal->clear();
    env.dialogs.clear();
    leaveTo(w->RSE);
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestEntryLine::locatorFilledFromEarlierQso()
{
    TestEnv env;
    QsoRow r;
    r.Modo = "SSB";
    r.Estacion = "LU1ABC";
    r.NombreLog = "Base 1";
    r.SuGrid = "GF05TJ";
    r.Fecha = "01/01/2024";
    QsoStore::insert("Tabla1", r, nullptr);
    r.Estacion = "LU1ABC/P";
    r.SuGrid = "FF11AA";
    QsoStore::insert("Tabla1", r, nullptr);
    r.Estacion = "EA4XYZ";
    r.NombreLog = "Otro";
    QsoStore::insert("Tabla1", r, nullptr);
    app().CurrentLogName = "Base 1";
    MainWindow* w = shownWindow(env);
    enter(w->Corresponsal);
    typeText(w->Corresponsal, "lu1abc");
    leaveTo(w->RSE);
    QCOMPARE(w->Text2->text(), QString("GF05TJ"));
    // A locator in the box stays; a callsign with "/" never gets one; other logs are not looked at.
    w->Text2->setText("FF22");
    enter(w->Corresponsal);
    leaveTo(w->RSE);
    QCOMPARE(w->Text2->text(), QString("FF22"));
    for (const char* call : {"LU1ABC/P", "EA4XYZ"}) {
        w->Text2->clear();
        w->Corresponsal->setText(call);
        enter(w->Corresponsal);
        leaveTo(w->RSE);
        QCOMPARE(w->Text2->text(), QString());
    }
}

void TestEntryLine::reportsFollowTheMode()
{
    TestEnv env;
    MainWindow* w = shownWindow(env);
    QVERIFY(setComboText(w->Combo1, "CW"));
    QCOMPARE(w->RSE->text(), QString("599"));
    QCOMPARE(w->RSR->text(), QString("599"));
    QVERIFY(w->Corresponsal->hasFocus());
    QVERIFY(setComboText(w->Combo1, "SSB"));
    QCOMPARE(w->RSE->text(), QString("59"));
    QVERIFY(!setComboText(w->Combo1, "Sat CW"));
    QCOMPARE(w->Combo1->currentText(), QString("SSB"));
}

void TestEntryLine::badReportIsReset()
{
    TestEnv env;
    MainWindow* w = shownWindow(env);
    for (const char* bad : {"69", "50", "5", "595"}) {
        env.dialogs.clear();
        enter(w->RSE);
        w->RSE->setText(bad);
        leaveTo(w->RSR);
        QCOMPARE(env.dialogs.texts(), QStringList{QStringLiteral("el Reporte %1 no es válido!").arg(bad)});
        QCOMPARE(w->RSE->text(), QString("59"));
        QVERIFY(w->RSE->hasFocus());
    }
    setComboText(w->Combo1, "CW");
    env.dialogs.clear();
    enter(w->RSR);
    w->RSR->setText("099");
    leaveTo(w->Text1);
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestEntryLine::khzBox()
{
    TestEnv env;
    MainWindow* w = shownWindow(env);
    QVERIFY(setComboText(w->mhz, "7")); // 40 m: any kHz is in the band
    enter(w->Text1);
    w->Text1->clear();
    typeText(w->Text1, "0a5");
    QCOMPARE(w->Text1->text(), QString("05"));
    leaveTo(w->Text2);
    QCOMPARE(w->Text1->text(), QString("050"));
    QVERIFY(w->Obs->hasFocus()); // a 3-character text advances to the remarks
    enter(w->Text1);
    w->Text1->clear();
    typeText(w->Text1, "12");
    QVERIFY(w->Text1->hasFocus());
    typeText(w->Text1, "5");
    QVERIFY(w->Obs->hasFocus());
    QCOMPARE(w->Text1->text(), QString("125"));
}

void TestEntryLine::locatorBox()
{
    TestEnv env;
    MainWindow* w = shownWindow(env);
    enter(w->Text2);
    typeText(w->Text2, "gf05tj");
    QCOMPARE(w->Text2->text(), QString("GF05TJ"));
    w->Text2->clear();
    typeText(w->Text2, "1g");
    QCOMPARE(w->Text2->text(), QString("G"));
    w->Text2->setText("GF05tj");
    QCOMPARE(w->Text2->text(), QString("GF05"));
    for (const char* text : {"GF0", "GF05T"}) {
        env.dialogs.clear();
        w->Text2->setText(text);
        enter(w->Text2);
        leaveTo(w->Obs);
        QCOMPARE(env.dialogs.texts(), QStringList{"Grilla incorrecta!"});
        QVERIFY(w->Text2->hasFocus());
    }
    for (const char* text : {"", "GF05", "GF05TJ"}) {
        env.dialogs.clear();
        w->Text2->setText(text);
        enter(w->Text2);
        leaveTo(w->Obs);
        QVERIFY(env.dialogs.messages.isEmpty());
    }
}

void TestEntryLine::manualDateAndTime_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("dateAfter");
    QTest::addColumn<QString>("timeAfter");
    QTest::addColumn<QString>("message");
    QTest::newRow("year completed") << "11/12/" << "09:05" << "11/12/2000" << "09:05" << "";
    QTest::newRow("short time") << "01/01/2024" << "9:5" << "01/01/2024" << "09:05" << "";
    QTest::newRow("31 April") << "31/04/2024" << "10:00" << "31/04/2024" << "10:00"
                              << "la Fecha 31/04/2024 no es válida!\r\n\r\nFormato: dd/mm/aaaa";
    QTest::newRow("dashes") << "01-02-2024" << "10:00" << "01/02/2024" << "10:00"
                            << "la Fecha 01/02/2024 no es válida!\r\n\r\nFormato: dd/mm/aaaa";
    QTest::newRow("empty date") << "" << "10:00" << "" << "10:00"
                                << "la Fecha  no es válida!\r\n\r\nFormato: dd/mm/aaaa";
    QTest::newRow("24:00") << "01/01/2024" << "24:00" << "01/01/2024" << "24:00"
                           << "la Hora 24:00 no es válida!\r\n\r\nFormato: hh:mm";
    QTest::newRow("empty time") << "01/01/2024" << "" << "01/01/2024" << ""
                                << "la Hora  no es válida!\r\n\r\nFormato: hh:mm";
}

void TestEntryLine::manualDateAndTime()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, dateAfter);
    QFETCH(QString, timeAfter);
    QFETCH(QString, message);
    TestEnv env;
    MainWindow* w = shownWindow(env);
    w->Fecha->setEnabled(true);
    w->Hora->setEnabled(true);
    w->Fecha->setText(date);
    w->Hora->setText(time);
    // Each box is left once, straight to the reports.
    enter(w->Fecha);
    leaveTo(w->RSE);
    if (env.dialogs.messages.isEmpty()) {
        enter(w->Hora);
        leaveTo(w->RSE);
    }
    QCOMPARE(w->Fecha->text(), dateAfter);
    QCOMPARE(w->Hora->text(), timeAfter);
    QCOMPARE(env.dialogs.texts().join("|"), message);
}

void TestEntryLine::focusMarksAndActiveField()
{
    TestEnv env;
    MainWindow* w = shownWindow(env);
    enter(w->RSR);
    QCOMPARE(app().ActiveEntryField, 5);
    QCOMPARE(backColour(w->RSR), QColor(192, 192, 255));
    QCOMPARE(w->RSR->selectedText(), QString("59"));
    leaveTo(w->Obs);
    QCOMPARE(backColour(w->RSR), QColor(Qt::white));
    QCOMPARE(app().ActiveEntryField, 8);
}

void TestEntryLine::outOfBandWarning()
{
    TestEnv env;
    MainWindow* w = shownWindow(env);
    enter(w->Text1);
    w->Text1->setText("499");
    leaveTo(w->Text2);
    pump();
    QCOMPARE(env.dialogs.texts(), QStringList{"3.499 KHz\r\n\r\nFuera de banda!"});
    QCOMPARE(w->Label7->text(), QString("80m"));
    env.dialogs.clear();
    QVERIFY(setComboText(w->mhz, "7"));
    QCOMPARE(w->Label7->text(), QString("40m"));
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestEntryLine::outOfBandWarningFromTheMhzListOnce()
{
    TestEnv env;
    MainWindow* w = shownWindow(env);
    QVERIFY(setComboText(w->mhz, "7"));
    w->Text1->setText("100");
    enter(w->Corresponsal);
    env.dialogs.clear();
    // The operator picks 3 MHz in the list: 3.100 lies below the 80 m band.
    w->mhz->setFocus(Qt::MouseFocusReason);
    pump();
    QVERIFY(setComboText(w->mhz, "3"));
    for (int i = 0; i < 5; ++i)
        pump();
    QCOMPARE(env.dialogs.texts(), QStringList{"3.100 KHz\r\n\r\nFuera de banda!"});
    QCOMPARE(w->Label7->text(), QString("80m"));
    QVERIFY(w->Text1->hasFocus()); // ready for the correction
}

void TestEntryLine::wheelTurnsOnlyAFocusedList()
{
    TestEnv env;
    MainWindow* w = shownWindow(env);
    QVERIFY(setComboText(w->mhz, "7"));
    enter(w->Corresponsal);
    w->RSE->setText("57");
    env.dialogs.clear();
    auto wheel = [](QComboBox* list) {
        const QPointF at(list->width() / 2.0, list->height() / 2.0);
        QWheelEvent e(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(list, &e);
        pump();
        pump();
    };
    wheel(w->Combo1);
    wheel(w->mhz);
    QCOMPARE(w->Combo1->currentText(), QString("SSB"));
    QCOMPARE(w->RSE->text(), QString("57"));
    QCOMPARE(w->mhz->currentText(), QString("7"));
    QCOMPARE(w->Label7->text(), QString("40m"));
    QVERIFY(w->Corresponsal->hasFocus());
    // A list that has the focus takes the wheel.
    w->Combo1->setFocus(Qt::MouseFocusReason);
    pump();
    wheel(w->Combo1);
    QCOMPARE(w->Combo1->currentText(), QString("FM"));
    QCOMPARE(w->RSE->text(), QString("59"));
}

void TestEntryLine::typedIntoAList_data()
{
    // Keys typed through the window, where the keyboard is, with no pause between them; "|"
    // waits until the list's search has ended (the keyboard input interval).
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("callsign");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("reports");
    QTest::newRow("fm, the callsign at once") << "Combo1" << "fmlu2" << "FM" << "LU2" << "Corresponsal" << "59";
    QTest::newRow("cw, a pause, the callsign") << "Combo1" << "cw|lu2" << "CW" << "LU2" << "Corresponsal" << "599";
    QTest::newRow("cs: the S is the list's") << "Combo1" << "cs|" << "CW" << "" << "Corresponsal" << "599";
    QTest::newRow("a letter of an entry, then the callsign") << "Combo1" << "fmea1" << "FM" << "EA1" << "Corresponsal" << "59";
    QTest::newRow("the same letter again") << "Combo1" << "ee|" << "Echo IP" << "" << "Corresponsal" << "59";
    QTest::newRow("the entry already chosen") << "Combo1" << "ss|" << "SSB" << "" << "Combo1" << "57";
    QTest::newRow("14, the callsign at once") << "mhz" << "14lu2" << "14" << "LU2" << "Corresponsal" << "57";
    QTest::newRow("144, a pause") << "mhz" << "144|" << "144" << "" << "Corresponsal" << "57";
}

// The list shows what is typed as its own search finds it, and the choice, made when the typing
// ends, sends the keyboard to the callsign box: the keys typed meanwhile land there whole. No
// entry passed on the way (10 MHz on the way to 14) runs the choice's handler.
void TestEntryLine::typedIntoAList()
{
    QFETCH(QString, list);
    QFETCH(QString, keys);
    TestEnv env;
    MainWindow* w = shownWindow(env);
    w->Text1->setText("050"); // in the band at 14 and 144 MHz, out of it at 10
    w->RSE->setText("57");
    w->RSR->setText("57");
    auto* box = w->findChild<QComboBox*>(list);
    box->setFocus(Qt::TabFocusReason);
    pump();
    typeWithPauses(w, keys);
    QTEST(box->currentText(), "chosen");
    QTEST(w->Corresponsal->text(), "callsign");
    QTEST(QApplication::focusWidget()->objectName(), "focus");
    QTEST(w->RSE->text(), "reports");
    QCOMPARE(env.dialogs.texts(), QStringList());
}

// On a busy machine keys typed together reach the program late, after the pause that ends the
// list's search is due: they are judged by the times they were typed at ("fm" is one search)
// and are handled before the choice is made.
void TestEntryLine::keysTypedTogetherAndHandledLate()
{
    TestEnv env;
    MainWindow* w = shownWindow(env);
    w->Combo1->setFocus(Qt::TabFocusReason);
    pump();
    const quint64 t0 = 1000000;
    auto typed = [w](quint64 at, int key, const QString& text) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            auto* e = new QKeyEvent(type, key, Qt::NoModifier, text);
            e->setTimestamp(at);
            QCoreApplication::postEvent(w->windowHandle(), e); // to the focus, as it is then
        }
    };
    typed(t0, Qt::Key_F, "f");
    QCoreApplication::sendPostedEvents();
    QCOMPARE(w->Combo1->currentText(), QString("FM"));
    QThread::msleep(QApplication::keyboardInputInterval() + 200); // busy: the pause is due
    typed(t0 + 30, Qt::Key_M, "m");
    typed(t0 + 60, Qt::Key_L, "l");
    typed(t0 + 90, Qt::Key_U, "u");
    typed(t0 + 120, Qt::Key_2, "2");
    QTRY_COMPARE(w->Corresponsal->text(), QString("LU2"));
    QCOMPARE(w->Combo1->currentText(), QString("FM"));
}

// The list left for another box (a click) before the typing paused: the typed choice is made
// there and then, once, and the keyboard goes where the choice sends it.
void TestEntryLine::listLeftBeforeThePause()
{
    TestEnv env;
    MainWindow* w = shownWindow(env);
    w->Combo1->setFocus(Qt::TabFocusReason);
    pump();
    keyClickToWindow(w, Qt::Key_C);
    QCOMPARE(w->Combo1->currentText(), QString("CW"));
    QCOMPARE(w->RSE->text(), QString("59")); // not chosen yet
    w->RSR->setFocus(Qt::MouseFocusReason);
    pump();
    pump();
    QCOMPARE(w->RSE->text(), QString("599"));
    QCOMPARE(w->RSR->text(), QString("599"));
    QVERIFY(w->Corresponsal->hasFocus());
    QTest::qWait(QApplication::keyboardInputInterval() + 200);
    QCOMPARE(env.dialogs.texts(), QStringList());
    QVERIFY(w->Corresponsal->hasFocus());
}

void TestEntryLine::modeChosenFromTheDroppedDownList_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("dropped down by a click") << true;
    QTest::newRow("dropped down by Space") << false;
}

// A click (or Space on the list) drops the mode list down, "CW" is typed into it and Return
// chooses it, each key as the window system hands it to the list: the Return is the list's
// alone, the window's Enter does not run ("Falta el Corresponsal!"), and the keyboard is in the
// callsign box.
void TestEntryLine::modeChosenFromTheDroppedDownList()
{
    QFETCH(bool, byClick);
    TestEnv env;
    MainWindow* w = shownWindow(env);
    enter(w->Corresponsal);
    if (byClick) {
        QTest::mouseClick(w->Combo1, Qt::LeftButton);
    } else {
        w->Combo1->setFocus(Qt::TabFocusReason);
        keyClickToWindow(w, Qt::Key_Space);
    }
    QTRY_VERIFY(w->Combo1->view()->isVisible());
    QWidget* popup = w->Combo1->view()->window();
    for (int key : {int(Qt::Key_C), int(Qt::Key_W), int(Qt::Key_Return)})
        keyClickToWindow(popup, key);
    QTRY_VERIFY(!popup->isVisible());
    pump();
    QCOMPARE(w->Combo1->currentText(), QString("CW"));
    QCOMPARE(w->RSE->text(), QString("599"));
    QCOMPARE(env.dialogs.texts(), QStringList());
    QVERIFY(w->Corresponsal->hasFocus());
}

QTEST_MAIN(TestEntryLine)
#include "tst_entryline.moc"
