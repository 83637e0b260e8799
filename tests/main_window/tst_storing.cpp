#include "testsupport.h"

#include "screenreader.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "platform/platform.h"
#include "rules/country.h"
#include "settings/settingswindow.h"
#include "store/database.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>

#include <optional>

namespace {
MainWindow* ready(TestEnv& env, const QString& log = QStringLiteral("Base 1"))
{
    QsoStore::insertPlaceholder(log);
    app().CurrentLogName = log;
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    SetDxccTable({"LU;LU;SA;13;14;Argentina"});
    w->ShowFirstPage();
    w->Label2->setText("LU1ZZZ");
    w->Label3->setText("LU2OPR");
    w->Label8->setText("GF05AA");
    app().ClockStarted = true;
    w->Fecha->setText("31/12/2024");
    w->Hora->setText("22:30");
    showActive(w);
    w->Corresponsal->setFocus(Qt::TabFocusReason);
    pump();
    Q_UNUSED(env);
    return w;
}

// Ready on 7.050 kHz, the callsign box with the focus (the kHz written move it to the remarks).
MainWindow* readyOn7050(TestEnv& env)
{
    MainWindow* w = ready(env);
    setComboText(w->mhz, "7");
    w->Text1->setText("050");
    w->Corresponsal->setFocus(Qt::TabFocusReason);
    pump();
    return w;
}

void key(MainWindow* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
    QTest::keyClick(target, Qt::Key(k), mods);
    pump();
    pump();
}

QsoRow lastRow()
{
    QSqlQuery q;
    Db::select(q, "SELECT * FROM Tabla1 WHERE [Modo]<>'' ORDER BY id DESC LIMIT 1");
    return q.next() ? QsoStore::fromQuery(q) : QsoRow{};
}

int qsoCount()
{
    QSqlQuery q;
    Db::select(q, "SELECT COUNT(*) FROM Tabla1 WHERE [Modo]<>''");
    return q.next() ? q.value(0).toInt() : -1;
}

// Presses a button through its accessibility action, as a screen reader or an automation tool
// does: the button shows itself down for a moment, then clicks.
void pressAccessibly(QPushButton* b)
{
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(b);
    QVERIFY(button && button->actionInterface());
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTest::qWait(300);
}

// Message boxes that stay up a while, as modal ones do: events go on meanwhile, and whileShown
// runs during the next one.
struct LingeringDialogs : FakeDialogs {
    std::function<void()> whileShown;
    MsgResult message(QWidget* parent, const QString& text, MsgIcon icon, MsgButtons buttons,
                      MsgResult defaultButton, const QString& title) override
    {
        const MsgResult r = FakeDialogs::message(parent, text, icon, buttons, defaultButton, title);
        if (auto act = std::exchange(whileShown, nullptr))
            act();
        return r;
    }
};
}

class TestStoring : public QObject {
    Q_OBJECT
private slots:
    void enterWalkStoresTheQso();
    void remarksKeptWithNoBorrar();
    void enterWalkOrder_data();
    void enterWalkOrder();
    void typedKhzSkipsTheLocator_data();
    void typedKhzSkipsTheLocator();
    void refusals_data();
    void refusals();
    void storeButtonChecksToo();
    void storeButtonRunsTheLeaveCheck_data();
    void storeButtonRunsTheLeaveCheck();
    void storeButtonPressedAccessibly_data();
    void storeButtonPressedAccessibly();
    void checkBoxesRunTheLeaveCheckFirst_data();
    void checkBoxesRunTheLeaveCheckFirst();
    void storedMoment_data();
    void storedMoment();
    void manualTimeChosenByKeyboard_data();
    void callsignBoxIsToldAsTheFocus_data();
    void callsignBoxIsToldAsTheFocus();
    void manualTimeChosenByKeyboard();
    void failedInsertKeepsTheEntryLine_data();
    void failedInsertKeepsTheEntryLine();
    void noLogInUseStoresNothing();
    void ctrlKeys();
    void pagingKeys();
    void cqMessageWithPtt();
    void windowShortcutsWinInTextBoxes();
    void menuBarKeysAreTheMenuBars_data();
    void menuBarKeysAreTheMenuBars();
    void outOfBandWarningGivesTheKhzBoxBack_data();
    void outOfBandWarningGivesTheKhzBoxBack();
};

void TestStoring::enterWalkStoresTheQso()
{
    TestEnv env;
    MainWindow* w = readyOn7050(env);
    typeText(w->Corresponsal, "lu1abc");
    key(w, Qt::Key_Return);
    QVERIFY(w->RSE->hasFocus());
    QCOMPARE(w->RSE->selectedText(), QString("59"));
    typeText(w->RSE, "57");
    key(w, Qt::Key_Return);
    QVERIFY(w->RSR->hasFocus());
    key(w, Qt::Key_Return);
    QVERIFY(w->Text1->hasFocus());
    key(w, Qt::Key_Return);
    QVERIFY(w->Text2->hasFocus());
    typeText(w->Text2, "gf05tj");
    key(w, Qt::Key_Return);
    QVERIFY(w->Obs->hasFocus());
    typeText(w->Obs, "Primer QSO");
    key(w, Qt::Key_Return);

    QCOMPARE(env.dialogs.texts(), QStringList());
    const QsoRow r = lastRow();
    QCOMPARE(r.Estacion, QString("LU1ABC"));
    QCOMPARE(r.Banda, QString("40m"));
    QCOMPARE(r.Modo, QString("SSB"));
    QCOMPARE(r.RSE, QString("57"));
    QCOMPARE(r.RSR, QString("59"));
    QCOMPARE(r.Fecha, QString("31/12/2024"));
    QCOMPARE(r.Hora, QString("22:30:00"));
    QCOMPARE(r.MyCall, QString("LU1ZZZ"));
    QCOMPARE(r.Operador, QString("LU2OPR"));
    QCOMPARE(r.Obs, QString("Primer QSO"));
    QCOMPARE(r.NombreLog, QString("Base 1"));
    QCOMPARE(r.Frecuencia, QString("7.050"));
    QCOMPARE(r.MiGrid, QString("GF05AA"));
    QCOMPARE(r.SuGrid, QString("GF05TJ"));
    QCOMPARE(r.LdA, QString("1"));
    QCOMPARE(r.Nombre_Sat, QString());
    QCOMPARE(r.Argento, QString("Capital"));

    QCOMPARE(w->Label4->text(), QString::number(r.id));
    QCOMPARE(w->ListView2->topLevelItem(0)->text(1), QString::number(r.id));
    QCOMPARE(w->Label6->text(), QString("Log: Base 1, con 1 QSOs"));
    QVERIFY(w->Corresponsal->text().isEmpty());
    QVERIFY(w->Text2->text().isEmpty());
    QVERIFY(w->Obs->text().isEmpty());
    QVERIFY(w->Corresponsal->hasFocus());
    QCOMPARE(app().ActiveEntryField, 1);
    QCOMPARE(w->RSE->text(), QString("57")); // the rest stays for the next QSO
    QCOMPARE(env.readFile("mem.ini"), (QStringList{"7.050", "40m", "0", ""}));
}

void TestStoring::remarksKeptWithNoBorrar()
{
    TestEnv env;
    MainWindow* w = ready(env);
    w->Check3->setChecked(true);
    w->Corresponsal->setText("EA4XYZ");
    w->Obs->setText("contest");
    w->Obs->setFocus(Qt::TabFocusReason);
    pump();
    key(w, Qt::Key_Return);
    QCOMPARE(lastRow().Estacion, QString("EA4XYZ"));
    QCOMPARE(w->Obs->text(), QString("contest"));
}

void TestStoring::enterWalkOrder_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QString>("next");
    QTest::newRow("callsign") << 1 << false << "RSE";
    QTest::newRow("callsign, manual time") << 1 << true << "Fecha";
    QTest::newRow("date") << 2 << true << "Hora";
    QTest::newRow("time") << 3 << true << "RSE";
    QTest::newRow("sent") << 4 << false << "RSR";
    QTest::newRow("received") << 5 << false << "Text1";
    QTest::newRow("kHz") << 6 << false << "Text2";
    QTest::newRow("locator") << 7 << false << "Obs";
}

void TestStoring::enterWalkOrder()
{
    QFETCH(int, field);
    QFETCH(bool, manual);
    QFETCH(QString, next);
    TestEnv env;
    MainWindow* w = ready(env);
    if (manual) {
        w->Check1->setChecked(true);
        w->TickUtcClock();
        w->Fecha->setText("31/12/2024");
        w->Hora->setText("22:30");
    }
    w->Corresponsal->setText("LU1ABC");
    w->Text1->setText("650");
    QLineEdit* boxes[] = {w->Corresponsal, w->Fecha, w->Hora, w->RSE, w->RSR, w->Text1, w->Text2, w->Obs};
    boxes[field - 1]->setFocus(Qt::TabFocusReason);
    pump();
    QCOMPARE(app().ActiveEntryField, field);
    key(w, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), next);
    if (next == "Fecha")
        QCOMPARE(w->Fecha->selectedText(), QString("31"));
    if (next == "Hora")
        QCOMPARE(w->Hora->selectedText(), QString("30"));
    QCOMPARE(qsoCount(), 0);
    QVERIFY(env.dialogs.messages.isEmpty());
}

// The ways to the locator that the manual gives, and the slip it warns of: typed kHz move the
// focus on to the remarks by themselves.
void TestStoring::typedKhzSkipsTheLocator_data()
{
    QTest::addColumn<QString>("khz");   // typed into the kHz box, or nothing
    QTest::addColumn<bool>("back");     // Shift+Tab in the remarks
    QTest::addColumn<QString>("grid");  // stored
    QTest::addColumn<QString>("notes"); // stored
    QTest::newRow("the kHz kept: Enter goes on to the locator") << "" << false << "GF05TJ" << "";
    QTest::newRow("three digits typed, then Shift+Tab") << "025" << true << "GF05TJ" << "";
    QTest::newRow("two digits typed, then Shift+Tab") << "02" << true << "GF05TJ" << "";
    QTest::newRow("three digits typed, the locator typed blind") << "025" << false << "" << "gf05tj";
}

void TestStoring::typedKhzSkipsTheLocator()
{
    QFETCH(QString, khz);
    QFETCH(bool, back);
    QFETCH(QString, grid);
    QFETCH(QString, notes);
    TestEnv env;
    MainWindow* w = readyOn7050(env);
    typeText(w->Corresponsal, "lu1abc");
    key(w, Qt::Key_Return);
    key(w, Qt::Key_Return);
    key(w, Qt::Key_Return);
    QVERIFY(w->Text1->hasFocus());
    if (khz.isEmpty()) {
        key(w, Qt::Key_Return);
        QVERIFY(w->Text2->hasFocus());
    } else {
        typeText(w->Text1, khz);
        if (khz.size() < 3)
            key(w, Qt::Key_Return); // left with two digits: padded, then past the locator too
        QVERIFY(w->Obs->hasFocus());
    }
    if (back) {
        key(w, Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(w->Text2->hasFocus());
    }
    typeText(QApplication::focusWidget(), "gf05tj");
    if (w->Text2->hasFocus()) {
        key(w, Qt::Key_Return);
        QVERIFY(w->Obs->hasFocus());
    }
    key(w, Qt::Key_Return);
    QCOMPARE(env.dialogs.texts(), QStringList());
    const QsoRow r = lastRow();
    QCOMPARE(r.Estacion, QString("LU1ABC"));
    QCOMPARE(r.Frecuencia, khz.isEmpty() ? QString("7.050") : "7." + (khz + "0").left(3));
    QCOMPARE(r.SuGrid, grid);
    QCOMPARE(r.Obs, notes);
    QVERIFY(w->Corresponsal->hasFocus());
}

void TestStoring::refusals_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("rse");
    QTest::addColumn<QString>("rsr");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("icon");
    QTest::newRow("no callsign") << "" << "9" << "9" << "Falta el Corresponsal!" << "Corresponsal" << int(MsgIcon::Exclamation);
    QTest::newRow("both reports") << "LU1ABC" << "9" << "09" << "Reporte Recibido no válido!" << "RSR" << int(MsgIcon::Exclamation);
    QTest::newRow("sent report") << "LU1ABC" << "60" << "59" << "Reporte Enviado no válido!" << "RSE" << int(MsgIcon::Exclamation);
    QTest::newRow("own call") << "LU1ZZZ" << "59" << "59" << "QSO con la propia estación???" << "Corresponsal" << int(MsgIcon::Critical);
    QTest::newRow("operator") << "LU2OPR" << "59" << "59" << "QSO con el Operador???" << "Corresponsal" << int(MsgIcon::Critical);
}

void TestStoring::refusals()
{
    QFETCH(QString, call);
    QFETCH(QString, rse);
    QFETCH(QString, rsr);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(int, icon);
    TestEnv env;
    MainWindow* w = ready(env);
    w->Corresponsal->setText(call);
    w->RSE->setText(rse);
    w->RSR->setText(rsr);
    w->Obs->setFocus(Qt::TabFocusReason);
    pump();
    key(w, Qt::Key_Return);
    QVERIFY(!env.dialogs.messages.isEmpty());
    QCOMPARE(env.dialogs.messages.first().text, message);
    QCOMPARE(int(env.dialogs.messages.first().icon), icon);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(qsoCount(), 0);
}

void TestStoring::storeButtonChecksToo()
{
    TestEnv env;
    MainWindow* w = ready(env);
    w->Command2->click();
    QCOMPARE(env.dialogs.texts(), QStringList{"Falta el Corresponsal!"});
    QCOMPARE(qsoCount(), 0);
    env.dialogs.clear();
    w->Corresponsal->setText("W1AW");
    w->Command2->click();
    QCOMPARE(qsoCount(), 1);
    QCOMPARE(lastRow().Argento, QString());
}

void TestStoring::storeButtonRunsTheLeaveCheck_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("frequency"); // stored; empty: nothing stored
    QTest::newRow("locator GF0") << "Text2" << "gf0" << "Grilla incorrecta!" << "";
    QTest::newRow("callsign ABCD") << "Corresponsal" << "abcd" << "ABCD NO Parece ser una Señal distintiva Válida!" << "";
    QTest::newRow("report 69") << "RSE" << "69" << "el Reporte 69 no es válido!" << "";
    QTest::newRow("kHz 5 on 7 MHz") << "Text1" << "5" << "" << "7.500";
    QTest::newRow("good locator") << "Text2" << "gf05" << "" << "7.050";
}

void TestStoring::storeButtonRunsTheLeaveCheck()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, frequency);
    TestEnv env;
    MainWindow* w = ready(env);
    setComboText(w->mhz, "7");
    w->Text1->setText("050");
    w->Corresponsal->setText("LU1ABC");
    auto* e = w->findChild<QLineEdit*>(box);
    e->clear();
    e->setFocus(Qt::TabFocusReason);
    pump();
    typeText(e, typed);
    // "Ingresar QSO" takes no focus: the box being edited keeps it through the click.
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    pump();
    QCOMPARE(env.dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (frequency.isEmpty()) {
        QCOMPARE(qsoCount(), 0);
        QVERIFY(e->hasFocus());
    } else {
        QCOMPARE(qsoCount(), 1);
        QCOMPARE(lastRow().Frecuencia, frequency);
    }
}

void TestStoring::storeButtonPressedAccessibly_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("pressed") << "press";
    // A modal message box does not stop the accessibility action: the press comes while the
    // check's message is still up.
    QTest::newRow("pressed again while the check's message is up") << "press twice";
    QTest::newRow("pressed while the message of the box just left is up") << "tab";
}

void TestStoring::storeButtonPressedAccessibly()
{
    QFETCH(QString, how);
    TestEnv env;
    LingeringDialogs dialogs;
    platform().dialogs = &dialogs;
    const auto restore = qScopeGuard([&] { platform().dialogs = &env.dialogs; });
    MainWindow* w = ready(env);
    setComboText(w->mhz, "7");
    w->Text1->setText("050");
    w->Corresponsal->setText("LU1ABC");
    w->Text2->setFocus(Qt::TabFocusReason);
    pump();
    typeText(w->Text2, "gf0");
    if (how != "press")
        dialogs.whileShown = [w] { pressAccessibly(w->Command2); };
    if (how == "tab")
        QTest::keyClick(w->Text2, Qt::Key_Tab);
    else
        pressAccessibly(w->Command2);
    pump();
    QCOMPARE(dialogs.texts(), QStringList{"Grilla incorrecta!"});
    QCOMPARE(qsoCount(), 0);
    QVERIFY(w->Text2->hasFocus());

    // Once the locator passes, the press stores.
    typeText(w->Text2, "5");
    pressAccessibly(w->Command2);
    QCOMPARE(qsoCount(), 1);
    QCOMPARE(lastRow().SuGrid, QString("GF05"));
}

void TestStoring::checkBoxesRunTheLeaveCheckFirst_data()
{
    QTest::addColumn<QString>("check");
    QTest::newRow("QTR manual") << "Check1";
    QTest::newRow("Vía Satélite") << "Check2";
    QTest::newRow("No Borrar") << "Check3";
}

void TestStoring::checkBoxesRunTheLeaveCheckFirst()
{
    QFETCH(QString, check);
    TestEnv env;
    MainWindow* w = ready(env);
    auto* c = w->findChild<QCheckBox*>(check);
    w->Text2->setFocus(Qt::TabFocusReason);
    pump();
    typeText(w->Text2, "gf0");
    QTest::mouseClick(c, Qt::LeftButton);
    pump();
    pump();
    QCOMPARE(env.dialogs.texts(), QStringList{"Grilla incorrecta!"});
    QVERIFY(!c->isChecked());
    QVERIFY(w->Text2->hasFocus());
    // Once the box passes its check, the click acts.
    typeText(w->Text2, "5");
    QTest::mouseClick(c, Qt::LeftButton);
    pump();
    pump();
    QVERIFY(c->isChecked());
    QCOMPARE(env.dialogs.messages.size(), 1);
}

void TestStoring::storedMoment_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<bool>("utcLabel");
    QTest::addColumn<QString>("difference");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("storedDate");
    QTest::addColumn<QString>("storedTime");
    QTest::newRow("automatic") << false << false << "-3" << "31/12/2024" << "22:30" << "31/12/2024" << "22:30:00";
    QTest::newRow("manual LU, New Year") << true << false << "-3" << "31/12/2024" << "22:30" << "01/01/2025" << "01:30:00";
    QTest::newRow("manual UTC") << true << true << "-3" << "31/12/2024" << "22:30" << "31/12/2024" << "22:30:00";
    QTest::newRow("manual LU, east of UTC") << true << false << "2" << "01/03/2024" << "01:10" << "29/02/2024" << "23:10:00";
    QTest::newRow("manual LU, no difference") << true << false << "" << "01/03/2024" << "01:10" << "01/03/2024" << "01:10:00";
}

void TestStoring::storedMoment()
{
    QFETCH(bool, manual);
    QFETCH(bool, utcLabel);
    QFETCH(QString, difference);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, storedDate);
    QFETCH(QString, storedTime);
    TestEnv env;
    MainWindow* w = ready(env);
    Windows::form2()->Text3->setText(difference);
    if (manual) {
        w->Check1->setChecked(true);
        if (utcLabel)
            w->ToggleLocalUtcTime();
        QCOMPARE(w->Label11->text(), utcLabel ? QString("UTC") : QString("LU"));
    }
    w->Fecha->setText(date);
    w->Hora->setText(time);
    w->Corresponsal->setText("LU1ABC");
    w->Command2->click();
    const QsoRow r = lastRow();
    QCOMPARE(r.Fecha, storedDate);
    QCOMPARE(r.Hora, storedTime);
}

void TestStoring::manualTimeChosenByKeyboard_data()
{
    QTest::addColumn<int>("spaces");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("storedDate");
    QTest::addColumn<QString>("storedTime");
    // 22:30 typed on 31/12/2024 with a difference of -3; the label starts at "LU", and LU is
    // chosen again after UTC.
    QTest::newRow("UTC") << 1 << "UTC" << "31/12/2024" << "22:30:00";
    QTest::newRow("LU again") << 2 << "LU" << "01/01/2025" << "01:30:00";
}

// With "QTR manual" ticked by keyboard, Tab reaches the LU/UTC label beside it and Space
// switches it; a reader is given it as a button named by its text, and the time box by the
// choice in force; the time typed is stored as that choice says.
void TestStoring::manualTimeChosenByKeyboard()
{
    QFETCH(int, spaces);
    QFETCH(QString, choice);
    QFETCH(QString, storedDate);
    QFETCH(QString, storedTime);
    ScreenReader reader;
    TestEnv env;
    MainWindow* w = ready(env);
    Windows::form2()->Text3->setText("-3");
    auto tabTo = [w](QWidget* target) {
        for (int i = 0; i < 20 && !target->hasFocus(); ++i)
            key(w, Qt::Key_Tab);
        return target->hasFocus();
    };
    QCOMPARE(ScreenReader::name(w->Hora), QString("Hora UTC"));
    QVERIFY(tabTo(w->Check1));
    key(w, Qt::Key_Space);
    QVERIFY(w->Check1->isChecked());
    QVERIFY(w->Corresponsal->hasFocus());
    w->TickUtcClock();
    QCOMPARE(ScreenReader::name(w->Hora), QString("Hora LU"));
    QVERIFY(tabTo(w->Label11));
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(w->Label11);
    QCOMPARE(label->role(), QAccessible::Button);
    ReaderEvents events;
    for (int i = 0; i < spaces; ++i)
        key(w, Qt::Key_Space);
    QCOMPARE(w->Label11->text(), choice);
    QCOMPARE(label->text(QAccessible::Name), choice);
    QVERIFY(w->Label11->hasFocus());
    // Each new choice is told; the box is named by it, as is the caption a reader names it by.
    QCOMPARE(events.announcements().size(), spaces);
    QCOMPARE(events.announcements().last(), choice);
    QCOMPARE(ScreenReader::name(w->Hora), "Hora " + choice);
    QCOMPARE(ScreenReader::labels(w->Hora).value(0), "Hora " + choice);

    // The QSO typed and stored by the Enter walk.
    QVERIFY(tabTo(w->Corresponsal));
    typeText(w->Corresponsal, "LU1ABC");
    key(w, Qt::Key_Return);
    QVERIFY(w->Fecha->hasFocus());
    w->Fecha->selectAll();
    typeText(w->Fecha, "31/12/2024");
    key(w, Qt::Key_Return);
    QVERIFY(w->Hora->hasFocus());
    w->Hora->selectAll();
    typeText(w->Hora, "22:30");
    for (int i = 0; i < 8 && qsoCount() == 0; ++i)
        key(w, Qt::Key_Return);
    QCOMPARE(env.dialogs.texts(), QStringList());
    QCOMPARE(qsoCount(), 1);
    const QsoRow r = lastRow();
    QCOMPARE(r.Fecha, storedDate);
    QCOMPARE(r.Hora, storedTime);
}

void TestStoring::callsignBoxIsToldAsTheFocus_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ctrl");
    QTest::newRow("QSO stored by Enter") << int(Qt::Key_Return) << false;
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << true;
}

// The keyboard goes back to the callsign box from the remarks, and the box is emptied: a reader
// told of the box's caret before the box is told as the focus takes the box silently and never
// says it (Orca said only "return").
void TestStoring::callsignBoxIsToldAsTheFocus()
{
    QFETCH(int, key);
    QFETCH(bool, ctrl);
    ScreenReader reader;
    TestEnv env;
    MainWindow* w = readyOn7050(env);
    typeText(w->Corresponsal, "LU1ABC");
    w->Obs->setFocus(Qt::TabFocusReason);
    pump();
    typeText(w->Obs, "hola");
    ReaderEvents events;
    ::key(w, key, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QVERIFY(w->Corresponsal->hasFocus());
    QCOMPARE(w->Corresponsal->text(), QString());
    QCOMPARE(qsoCount(), ctrl ? 0 : 1);
    QStringList told;
    for (const ReaderEvents::Heard& h : events.heard) {
        if (h.control == QLatin1String("Corresponsal") &&
            (h.type == QAccessible::Focus || h.type == QAccessible::TextCaretMoved))
            told << (h.type == QAccessible::Focus ? "focus" : "caret");
    }
    QVERIFY2(told.value(0) == QLatin1String("focus"), qPrintable(told.join(' ')));
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestStoring::failedInsertKeepsTheEntryLine_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // in the message, in Spanish
    QTest::newRow("not a database") << "text file" << "no es una base de datos";
    QTest::newRow("disk full") << "full" << QString::fromUtf8("el disco está lleno");
}

void TestStoring::failedInsertKeepsTheEntryLine()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    TestEnv env;
    MainWindow* w = ready(env);
    w->Obs->setFocus(Qt::TabFocusReason);
    pump();
    if (fault == "full") {
        FillDatabase();
    } else {
        Db::close();
        QFile::remove(env.file("base0.db"));
        env.writeRaw("base0.db", QByteArray("this is no database, it is plain text", 37));
    }
    w->Corresponsal->setText("LU1ABC");
    w->Obs->setText("no se pierde");
    w->Command2->click();
    QCOMPARE(env.dialogs.messages.size(), 1);
    QVERIFY(env.dialogs.lastText().startsWith("No se pudo guardar el QSO con LU1ABC."));
    QCOMPARE(env.dialogs.lastText().count("No se pudo guardar"), 1); // said once
    QVERIFY2(env.dialogs.lastText().contains(reason), qPrintable(env.dialogs.lastText()));
    QVERIFY2(!env.dialogs.lastText().contains("database"), qPrintable(env.dialogs.lastText())); // no English
    QCOMPARE(w->Corresponsal->text(), QString("LU1ABC"));
    QCOMPARE(w->Obs->text(), QString("no se pierde"));
    QCOMPARE(w->Label4->text(), QString());
    Db::close(); // the page limit goes with the connection
}

void TestStoring::noLogInUseStoresNothing()
{
    TestEnv env;
    MainWindow* w = ready(env);
    app().CurrentLogName.clear();
    typeText(w->Corresponsal, "LU1ABC");
    w->Obs->setText("no se pierde");
    w->Command2->click();
    QCOMPARE(env.dialogs.texts(),
             QStringList{"No hay un Log en uso: abra o cree un Log en el menú Archivo antes de ingresar QSOs."});
    QCOMPARE(qsoCount(), 0);
    QCOMPARE(w->Corresponsal->text(), QString("LU1ABC"));
    QCOMPARE(w->Obs->text(), QString("no se pierde"));
}

void TestStoring::ctrlKeys()
{
    TestEnv env;
    MainWindow* w = ready(env);
    typeText(w->Corresponsal, "LU1A");
    w->Text2->setText("GF05");
    w->Obs->setText("queda");
    key(w, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(w->Corresponsal->text().isEmpty());
    QVERIFY(w->Text2->text().isEmpty());
    QCOMPARE(w->Obs->text(), QString("queda"));
    QVERIFY(w->Corresponsal->hasFocus());
    // A plain W is a letter again: Ctrl is read from the key itself.
    app().CtrlKeyHeld = true;
    typeText(w->Corresponsal, "W");
    QCOMPARE(w->Corresponsal->text(), QString("W"));
}

void TestStoring::pagingKeys()
{
    TestEnv env;
    env.addQsos("Base 1", 45);
    MainWindow* w = ready(env);
    w->ShowFirstPage();
    key(w, Qt::Key_PageDown);
    QCOMPARE(app().LogCurrentPage, 2);
    key(w, Qt::Key_End);
    QCOMPARE(app().LogCurrentPage, 3);
    key(w, Qt::Key_PageDown); // "Siguiente" is disabled on the last page
    QCOMPARE(app().LogCurrentPage, 3);
    key(w, Qt::Key_PageUp);
    QCOMPARE(app().LogCurrentPage, 2);
    key(w, Qt::Key_Home);
    QCOMPARE(app().LogCurrentPage, 1);
    QCOMPARE(w->ListView2->topLevelItemCount(), 20);
}

void TestStoring::cqMessageWithPtt()
{
    TestEnv env;
    env.writeFile("config.ini", {"Estacion=LU1ZZZ", "LogenUso=Base 1", "Puerto  =COM3", "PinPTT  =1"});
    MainWindow* w = ready(env);
    ReadConfigFile();
    QCOMPARE(env.serial.openPort(), QString("COM3"));
    FakeAudioPlayer* player = env.audio.playerOf(w);
    QVERIFY(player);

    // No message file: nothing plays and the transmitter stays off.
    key(w, Qt::Key_F1);
    QVERIFY(!player->commands.contains("play"));
    QVERIFY(!env.serial.lineOn("COM3", "RTS"));

    const QString cq = env.file("cq.wav");
    Windows::form2()->Label6->setText(cq);
    env.audio.lengths[cq] = 10000;
    key(w, Qt::Key_F1);
    QVERIFY(player->playing);
    QVERIFY(env.serial.lineOn("COM3", "RTS"));
    QVERIFY(!env.serial.lineOn("COM3", "DTR"));
    QCOMPARE(backColour(w->Label13), QColor(255, 0, 0));
    player->advance(5000);
    QCOMPARE(w->sPorcentaje->width(), w->sFondo->width() / 2);

    key(w, Qt::Key_Escape);
    QVERIFY(!env.serial.lineOn("COM3", "RTS"));
    QVERIFY(!player->playing);
    QCOMPARE(w->sPorcentaje->width(), 1);
    QCOMPARE(backColour(w->Label13), QColor(64, 0, 0));

    // The end of the message releases the transmitter.
    key(w, Qt::Key_F1);
    QVERIFY(env.serial.lineOn("COM3", "RTS"));
    player->finish();
    pump();
    QVERIFY(!env.serial.lineOn("COM3", "RTS"));

    // A file the player cannot read keys nothing.
    env.audio.unplayable << cq;
    key(w, Qt::Key_F1);
    QVERIFY(!env.serial.lineOn("COM3", "RTS"));
}

void TestStoring::windowShortcutsWinInTextBoxes()
{
    TestEnv env;
    MainWindow* w = ready(env);
    w->SetFileMenuEnabled("1");
    typeText(w->Corresponsal, "LU1ABC");
    w->Corresponsal->setSelection(0, 6);
    // Ctrl+A opens the log picker, though the box would select all with it.
    QString shown;
    ModalWatch watch([&](QWidget* m) { shown = m->objectName(); });
    key(w, Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE(shown, QString("Form3"));
    QCOMPARE(w->Corresponsal->selectedText(), QString("LU1ABC")); // unchanged by the key
    // Ctrl+N (new log) and Ctrl+S (exit) from inside the callsign box.
    QApplication::setActiveWindow(w);
    w->Corresponsal->setFocus();
    pump();
    key(w, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(env.dialogs.prompts, QStringList{"Ingrese el nombre del nuevo Log"});
    env.dialogs.answers << MsgResult::No;
    key(w, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(env.dialogs.lastText(), QString("Sale de ZQ Logger Tirvane?"));
    QCOMPARE(w->Corresponsal->text(), QString("LU1ABC"));
}

void TestStoring::menuBarKeysAreTheMenuBars_data()
{
    addMenuBarKeyRows();
}

// At the menu bar that holds the keyboard (a menu opened with a click and closed with Esc) the
// keys it moves with are its own: Return opens the highlighted menu, Left and Right move along
// the titles, Esc leaves the bar for the box that had the focus, and a letter stays with the bar
// (the window's keys never see it). The function keys still do what they do in the window.
void TestStoring::menuBarKeysAreTheMenuBars()
{
    QFETCH(int, key);
    SystemClock real;
    TestEnv env;
    platform().clock = &real;
    env.writeFile("config.ini", {"Estacion=LU1ZZZ", "LogenUso=Base 1", "Puerto  =COM3", "PinPTT  =1"});
    MainWindow* w = readyOn7050(env);
    ReadConfigFile();
    const QString cq = env.file("cq.wav");
    Windows::form2()->Label6->setText(cq);
    env.audio.lengths[cq] = 10000;
    w->SetFileMenuEnabled("1");
    // A QSO typed in full, the focus in the remarks: Enter there would store it.
    typeText(w->Corresponsal, "LU1ABC");
    w->Obs->setFocus(Qt::TabFocusReason);
    pump();
    const int before = qsoCount();
    env.dialogs.clear();
    env.serial.events.clear();
    const qint64 t0 = real.monotonicMs();

    QMenuBar* bar = clickMenuThenEscape(w, w->archivo);
    QVERIFY(bar);
    // A Ctrl let go in another program leaves its flag set; the window's keys would clear it.
    app().CtrlKeyHeld = true;
    const qint64 pressed = real.monotonicMs() - t0;
    keyClickToWindow(w, key);
    const QString line = lineTimes(env.serial, t0);
    qInfo("menu clicked at +0 ms, Esc, %s at +%lld ms: %d QSO(s) stored, messages [%s], focus %s; the PTT line: %s",
          QTest::currentDataTag(), pressed, qsoCount() - before, qPrintable(env.dialogs.texts().join(" | ")),
          qPrintable(focusedWidgetName()), qPrintable(line));
    QCOMPARE(qsoCount(), before);
    QVERIFY(env.dialogs.messages.isEmpty());
    QCOMPARE(w->Corresponsal->text(), QString("LU1ABC"));
    switch (key) {
    case Qt::Key_Return:
        QTRY_VERIFY(w->archivo->isVisible());
        w->archivo->hide();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: // two titles: either way the other one
        QCOMPARE(QApplication::focusWidget(), bar);
        QCOMPARE(bar->activeAction(), w->ayuy->menuAction());
        QVERIFY(!w->archivo->isVisible() && !w->ayuy->isVisible());
        break;
    case Qt::Key_Escape:
        QCOMPARE(QApplication::focusWidget(), w->Obs);
        QCOMPARE(bar->activeAction(), nullptr);
        break;
    case Qt::Key_A: // the bar's, which has no title of that letter: it stays where it was
        QCOMPARE(QApplication::focusWidget(), bar);
        QCOMPARE(bar->activeAction(), w->archivo->menuAction());
        QVERIFY(!w->archivo->isVisible() && !w->ayuy->isVisible());
        QVERIFY(app().CtrlKeyHeld);
        break;
    default: // F1 plays the CQ message and keys the transmitter
        QVERIFY(env.audio.playerOf(w)->playing);
        QVERIFY(env.serial.lineOn("COM3", "RTS"));
        return;
    }
    QCOMPARE(line, QString("no change"));
}

void TestStoring::outOfBandWarningGivesTheKhzBoxBack_data()
{
    QTest::addColumn<QString>("held"); // the kHz box's text when the walk reaches it
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("tab");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<QString>("message");
    const QString at499 = "3.499 KHz\r\n\r\nFuera de banda!";
    const QString at490 = "3.490 KHz\r\n\r\nFuera de banda!";
    for (bool modal : {false, true}) {
        const char* how = modal ? "modal message box" : "message answered at once";
        QTest::addRow("typed to its third digit, %s", how) << "650" << "499" << false << modal << at499;
        QTest::addRow("499 left by Tab, %s", how) << "499" << "" << true << modal << at499;
        QTest::addRow("49 left by Tab, %s", how) << "650" << "49" << true << modal << at490;
    }
}

// The operator walks to the kHz box with Enter and leaves a frequency below the 80 m band there:
// the third digit typed moves the focus on by itself, or Tab does. After "Fuera de banda!" the
// kHz box has the focus again, its digits selected for the correction; Enter stores nothing
// until the frequency is corrected.
void TestStoring::outOfBandWarningGivesTheKhzBoxBack()
{
    QFETCH(QString, held);
    QFETCH(QString, typed);
    QFETCH(bool, tab);
    QFETCH(bool, modal);
    QFETCH(QString, message);
    TestEnv env;
    MainWindow* w = ready(env);
    setComboText(w->mhz, "3");
    {
        const QSignalBlocker quiet(w->Text1); // as start-up restores the last kHz
        w->Text1->setText(held);
    }
    std::optional<RealMessageBoxes> boxes;
    if (modal)
        boxes.emplace();
    typeText(w->Corresponsal, "LU1ABC");
    for (int i = 0; i < 3; ++i)
        keyClickToWindow(w, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->Text1);
    for (QChar digit : typed)
        keyClickToWindow(w, digit.unicode());
    if (tab)
        keyClickToWindow(w, Qt::Key_Tab);
    pump();
    if (modal) {
        // The desktop gives the keyboard back to the window once the box has gone.
        QTRY_COMPARE(boxes->texts, QStringList{message});
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
    } else {
        QCOMPARE(env.dialogs.texts(), QStringList{message});
    }
    pump();
    qInfo("%s: the focus in %s", QTest::currentDataTag(), qPrintable(focusedWidgetName()));
    QCOMPARE(QApplication::focusWidget(), w->Text1);
    QCOMPARE(app().ActiveEntryField, 6);
    QCOMPARE(backColour(w->Text1), QColor(192, 192, 255));
    QCOMPARE(backColour(w->Obs), QColor(Qt::white));
    QCOMPARE(w->Text1->selectedText(), w->Text1->text());
    QCOMPARE(qsoCount(), 0);

    // The correction: 500 moves on to the remarks, and Enter there stores 3.500.
    for (QChar digit : QStringLiteral("500"))
        keyClickToWindow(w, digit.unicode());
    QCOMPARE(QApplication::focusWidget(), w->Obs);
    keyClickToWindow(w, Qt::Key_Return);
    QCOMPARE(qsoCount(), 1);
    QCOMPARE(lastRow().Frecuencia, QString("3.500"));
    QCOMPARE(modal ? boxes->texts.size() : env.dialogs.messages.size(), 1);
}

QTEST_MAIN(TestStoring)
#include "tst_storing.moc"
