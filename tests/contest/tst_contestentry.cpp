#include "contestfixture.h"

#include "rules/country.h"
#include "settings/settingswindow.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QTextEdit>
#include <QTimer>

using namespace contest;

namespace {
// A new log of that type in the contest window, the clock's date and time in the boxes and
// the focus in the callsign box.
ContestWindow* ready(TestEnv& env, bool fija = false)
{
    Windows::form2()->Text3->setText("-3");
    env.clock.current = QDateTime(QDate(2024, 6, 1), QTime(12, 0));
    SetDxccTable({"LU;LU;SA;13;14;Argentina", "EA;EA;EU;14;37;Spain"});
    ContestWindow* w = contest::createLog("PRUEBA", fija);
    activate(w);
    tick(w->Timer1);
    w->Corresponsal->setFocus(Qt::TabFocusReason);
    pump();
    return w;
}

void key(int k)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
    pump();
    pump();
}

// Leaves a box the way the operator does: the focus moves on and the check runs after.
void leave(ContestWindow* w, QWidget* box, QWidget* to = nullptr)
{
    box->setFocus(Qt::TabFocusReason);
    pump();
    (to ? to : w->RSR)->setFocus(Qt::TabFocusReason);
    pump();
    pump();
}

void enableManualTime(ContestWindow* w)
{
    QTest::mouseClick(w->Check2, Qt::LeftButton);
    pump();
}
}

class TestContestEntry : public QObject {
    Q_OBJECT
private slots:
    void enterStoresTheQso_data();
    void enterStoresTheQso();
    void missingFields_data();
    void missingFields();
    void enterChecksTheFocusedBoxFirst();
    void ownCallIsWorthAWordOnly();
    void manualDateAndTimeStored();
    void enterRefusesAnUnreadableTime_data();
    void enterRefusesAnUnreadableTime();
    void leaveChecks_data();
    void leaveChecks();
    void khzPadding_data();
    void khzPadding();
    void bandForMhz();
    void modeQuestion_data();
    void modeQuestion();
    void bandChange_data();
    void bandChange();
    void typedIntoAList_data();
    void typedIntoAList();
    void duplicateShownAndHidden();
    void callAids();
    void ownCallCheck();
    void exchangeKeys_data();
    void exchangeKeys();
    void focusMarks();
    void failedStoreKeepsTheEntryLine();
};

void TestContestEntry::enterStoresTheQso_data()
{
    QTest::addColumn<bool>("fija");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("focusField");
    QTest::newRow("serial 12") << false << "12" << "13" << "RSR";
    QTest::newRow("leading zeros") << false << "007" << "8" << "Corresponsal";
    QTest::newRow("fixed exchange") << true << "BA" << "BA" << "RSE";
}

void TestContestEntry::enterStoresTheQso()
{
    QFETCH(bool, fija);
    QFETCH(QString, sent);
    QFETCH(QString, next);
    QFETCH(QString, focusField);
    TestEnv env;
    ContestWindow* w = ready(env, fija);
    typeText(w->Corresponsal, "lu1abc");
    w->RSE->setText(sent);
    w->RSR->setText("123");
    w->findChild<QWidget*>(focusField)->setFocus(Qt::TabFocusReason);
    pump();
    key(Qt::Key_Return);

    QCOMPARE(env.dialogs.texts(), QStringList());
    const ContestQsoRow r = lastQso();
    QCOMPARE(r.Estacion, QString("LU1ABC"));
    QCOMPARE(r.Banda, QString("80m"));
    QCOMPARE(r.Modo, QString("SSB"));
    QCOMPARE(r.RSE, sent);
    QCOMPARE(r.RSR, QString("123"));
    QCOMPARE(r.Fecha, QString("20240601"));
    QCOMPARE(r.Hora, QString("1500"));
    QCOMPARE(r.MyCall, QString("LU1ZZZ"));
    QCOMPARE(r.NombreLog, QString("PRUEBA"));
    QCOMPARE(r.Obs, QString());
    QCOMPARE(r.Frecuencia, QString("3650"));
    QCOMPARE(r.LdA, QString("PRUEBA"));
    QCOMPARE(r.Nombre_Sat, fija ? QString("Fija") : QString("Incremental"));
    QSqlQuery q;
    QVERIFY(Db::select(q, "SELECT COUNT(*) FROM Tabla2 WHERE Obs IS NULL OR Operador IS NULL"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);

    QVERIFY(w->Corresponsal->text().isEmpty());
    QCOMPARE(w->RSE->text(), next);
    QVERIFY(w->RSR->text().isEmpty());
    QVERIFY(w->Corresponsal->hasFocus());
    QCOMPARE(w->ListView2->topLevelItemCount(), 1);
    QCOMPARE(w->ListView2->topLevelItem(0)->text(1), QString::number(r.id));
    QCOMPARE(w->ListView2->topLevelItem(0)->text(9), QString("LU1ABC"));
    QCOMPARE(w->Label9->text(), QString("1 QSOs "));
    QVERIFY(!w->Label7->isVisible());
    // A contest row's id is no id of the main log: F5 there keeps its QSO.
    QVERIFY(Windows::form1()->Label4->text().isEmpty());
}

void TestContestEntry::missingFields_data()
{
    QTest::addColumn<QStringList>("empty");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("own call") << QStringList{"Text2", "Corresponsal"} << "Falta su Señal Distintiva!" << "Text2";
    QTest::newRow("date before call") << QStringList{"Fecha", "Corresponsal"} << "Falta la Fecha!" << "Fecha";
    QTest::newRow("time") << QStringList{"Hora"} << "Falta el QTR!" << "Hora";
    QTest::newRow("call") << QStringList{"Corresponsal"} << "Falta el Corresponsal!" << "Corresponsal";
    QTest::newRow("sent") << QStringList{"RSE"} << "Falta la Serie Enviada" << "RSE";
    QTest::newRow("received") << QStringList{"RSR"} << "Falta la Serie Recibida" << "RSR";
}

void TestContestEntry::missingFields()
{
    QFETCH(QStringList, empty);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TestEnv env;
    ContestWindow* w = ready(env);
    enableManualTime(w);
    w->Corresponsal->setText("LU1ABC");
    w->RSR->setText("5");
    for (const QString& name : empty)
        w->findChild<QLineEdit*>(name)->clear();
    w->RSR->setFocus(Qt::TabFocusReason);
    pump();
    key(Qt::Key_Enter);
    QCOMPARE(env.dialogs.texts(), QStringList{message});
    QCOMPARE(env.dialogs.messages.first().icon, MsgIcon::Exclamation);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(rowCount("PRUEBA"), 1); // the header row only
}

void TestContestEntry::enterChecksTheFocusedBoxFirst()
{
    TestEnv env;
    ContestWindow* w = ready(env);
    typeText(w->Corresponsal, "599");
    w->RSR->setText("5");
    key(Qt::Key_Return);
    QCOMPARE(env.dialogs.texts(), QStringList{"599 NO Parece ser una Señal distintiva Válida!"});
    QCOMPARE(w->Corresponsal->text(), QString("599"));
    QVERIFY(w->Corresponsal->hasFocus());
    QCOMPARE(w->RSE->text(), QString("1"));
    QCOMPARE(rowCount("PRUEBA"), 1);
}

void TestContestEntry::ownCallIsWorthAWordOnly()
{
    TestEnv env;
    ContestWindow* w = ready(env);
    typeText(w->Corresponsal, "LU1ZZZ");
    w->RSR->setText("5");
    key(Qt::Key_Return);
    QCOMPARE(env.dialogs.texts(), QStringList{"QSO con LU1ZZZ ???"});
    QCOMPARE(lastQso().Estacion, QString("LU1ZZZ"));

    // Leaving the box with the own call lets the focus go where it went.
    env.dialogs.clear();
    w->Corresponsal->setText("LU1ZZZ");
    leave(w, w->Corresponsal, w->RSE);
    QCOMPARE(env.dialogs.texts(), QStringList{"QSO con LU1ZZZ ???"});
    QVERIFY(w->RSE->hasFocus());
}

void TestContestEntry::manualDateAndTimeStored()
{
    TestEnv env;
    ContestWindow* w = ready(env);
    enableManualTime(w);
    w->Fecha->setText("05/03/2023");
    w->Hora->setText("14:07");
    w->Corresponsal->setText("EA4XYZ");
    w->RSR->setText("5");
    w->Corresponsal->setFocus(Qt::TabFocusReason);
    pump();
    key(Qt::Key_Return);
    QCOMPARE(env.dialogs.texts(), QStringList());
    const ContestQsoRow r = lastQso();
    QCOMPARE(r.Fecha, QString("20230305"));
    QCOMPARE(r.Hora, QString("1407"));
    QVERIFY(w->Hora->hasFocus()); // manual time: the next QSO starts at the time
}

void TestContestEntry::enterRefusesAnUnreadableTime_data()
{
    QTest::addColumn<QString>("time");
    QTest::newRow("hour 25") << "25:00";
    // "?" passes the time box's keys, and the hour check reads only the leading digit.
    QTest::newRow("question mark") << "1?:30";
}

void TestContestEntry::enterRefusesAnUnreadableTime()
{
    QFETCH(QString, time);
    TestEnv env;
    ContestWindow* w = ready(env);
    enableManualTime(w);
    w->Hora->setText(time);
    w->Corresponsal->setText("EA4XYZ");
    w->RSR->setText("5");
    w->Corresponsal->setFocus(Qt::TabFocusReason);
    pump();
    key(Qt::Key_Return);
    QCOMPARE(env.dialogs.texts(), QStringList{"la Hora " + time + " no es válida!\r\n\r\nFormato: hh:mm"});
    QVERIFY(w->Hora->hasFocus());
    QCOMPARE(rowCount("PRUEBA"), 1);
    QCOMPARE(w->Corresponsal->text(), QString("EA4XYZ"));
}

void TestContestEntry::leaveChecks_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    const QString date = "la Fecha %1 no es válida!\r\n\r\nFormato: dd/mm/aaaa";
    const QString time = "la Hora %1 no es válida!\r\n\r\nFormato: hh:mm";
    QTest::newRow("year missing") << "Fecha" << "05/03/" << "05/03/2000" << "";
    QTest::newRow("year zero") << "Fecha" << "05/03/0000" << "05/03/2000" << "";
    QTest::newRow("date empty") << "Fecha" << "" << "2000" << date.arg("2000");
    QTest::newRow("no such day") << "Fecha" << "31/02/2024" << "31/02/2024" << date.arg("31/02/2024");
    QTest::newRow("leap day") << "Fecha" << "29/02/2024" << "29/02/2024" << "";
    QTest::newRow("time short") << "Hora" << "9:5" << "09:05" << "";
    QTest::newRow("time as is") << "Hora" << "23:59" << "23:59" << "";
    QTest::newRow("hour 24") << "Hora" << "24:00" << "24:00" << time.arg("24:00");
    QTest::newRow("no colon") << "Hora" << "1407" << "1407" << time.arg("1407");
}

void TestContestEntry::leaveChecks()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    TestEnv env;
    ContestWindow* w = ready(env);
    enableManualTime(w);
    auto* edit = w->findChild<QLineEdit*>(box);
    edit->setText(typed);
    leave(w, edit);
    QCOMPARE(edit->text(), shown);
    if (!message.isEmpty()) {
        QCOMPARE(env.dialogs.texts(), QStringList{message});
        QVERIFY(edit->hasFocus());
    } else {
        QCOMPARE(env.dialogs.texts(), QStringList());
        QVERIFY(w->RSR->hasFocus());
        QCOMPARE(backColour(edit), QColor(Qt::white));
    }
}

void TestContestEntry::khzPadding_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("padded");
    QTest::newRow("empty") << "" << "000";
    QTest::newRow("one") << "5" << "500";
    QTest::newRow("two") << "05" << "050";
    QTest::newRow("three") << "123" << "123";
}

void TestContestEntry::khzPadding()
{
    QFETCH(QString, typed);
    QFETCH(QString, padded);
    TestEnv env;
    ContestWindow* w = ready(env);
    w->Text1->setText(typed);
    w->PadContestKhz(); // the kHz box is hidden: its leave handler is called directly
    QCOMPARE(w->Text1->text(), padded);
    setComboText(w->mhz, "14");
    w->Corresponsal->setText("EA4XYZ");
    w->RSR->setText("5");
    w->Corresponsal->setFocus(Qt::TabFocusReason);
    pump();
    key(Qt::Key_Return);
    QCOMPARE(lastQso().Frecuencia, "14" + padded);
}

void TestContestEntry::bandForMhz()
{
    TestEnv env;
    ContestWindow* w = ready(env);
    setComboText(w->mhz, "14");
    QCOMPARE(w->Label6->text(), QString("20m"));
    setComboText(w->mhz, "6");
    QCOMPARE(w->Label6->text(), QString("20m")); // no band for it: kept
    setComboText(w->mhz, "1");
    QCOMPARE(w->Label6->text(), QString("160m"));
    QVERIFY(w->Corresponsal->hasFocus());
}

void TestContestEntry::modeQuestion_data()
{
    QTest::addColumn<bool>("fija");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("after");
    QTest::newRow("25, Yes") << false << "25" << int(MsgResult::Yes) << true << "1";
    QTest::newRow("25, No") << false << "25" << int(MsgResult::No) << true << "25";
    QTest::newRow("at 1") << false << "1" << -1 << false << "1";
    QTest::newRow("fixed exchange") << true << "BA" << -1 << false << "BA";
}

void TestContestEntry::modeQuestion()
{
    QFETCH(bool, fija);
    QFETCH(QString, sent);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QString, after);
    TestEnv env;
    ContestWindow* w = ready(env, fija);
    tick(w->Timer2);
    w->RSE->setText(sent);
    if (answer >= 0)
        env.dialogs.answers << MsgResult(answer);
    setComboText(w->Combo1, "CW");
    if (asked) {
        QCOMPARE(env.dialogs.texts(), QStringList{"Serie Incremental y cambia de modo ...\r\nComienza por serie 1?"});
        const auto& m = env.dialogs.messages.first();
        QCOMPARE(m.icon, MsgIcon::Question);
        QCOMPARE(m.buttons, MsgButtons::YesNo);
        QCOMPARE(m.defaultButton, MsgResult::Yes);
    } else {
        QCOMPARE(env.dialogs.texts(), QStringList());
    }
    QCOMPARE(w->RSE->text(), after);
    QVERIFY(w->Frame1->isVisible()); // the CW panel
    QVERIFY(w->Label13->isHidden());
    QVERIFY(w->Corresponsal->hasFocus());
}

void TestContestEntry::bandChange_data()
{
    QTest::addColumn<bool>("fija");
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("sent");
    QTest::newRow("40 sent before") << false << "40m" << "41";
    QTest::newRow("none on the band") << false << "15m" << "1";
    QTest::newRow("fixed exchange") << true << "40m" << "BA";
}

void TestContestEntry::bandChange()
{
    QFETCH(bool, fija);
    QFETCH(QString, band);
    QFETCH(QString, sent);
    TestEnv env;
    ContestWindow* w = ready(env, fija);
    qso("PRUEBA", "LU1AAA", "40m", "SSB", "40", w->Label3->text());
    qso("PRUEBA", "LU2AAA", "40m", "CW", "90", w->Label3->text());
    w->RSE->setText(fija ? "BA" : "7");
    w->RSE->setFocus(Qt::TabFocusReason);
    pump();
    setComboText(w->Combo2, band);
    QCOMPARE(w->RSE->text(), sent);
    QCOMPARE(env.dialogs.texts(), QStringList());
    if (!fija)
        QVERIFY(w->Corresponsal->hasFocus());
}

void TestContestEntry::typedIntoAList_data()
{
    // Keys typed through the window, where the keyboard is, with no pause between them; "|"
    // waits until the list's search has ended (the keyboard input interval).
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("callsign");
    QTest::addColumn<QString>("sentAfter");
    QTest::addColumn<int>("questions");
    QTest::newRow("fm, the callsign at once") << "Combo1" << "1" << "fmlu2" << "FM" << "LU2" << "1" << 0;
    QTest::newRow("cw on serial 25: one question") << "Combo1" << "25" << "cwlu2" << "CW" << "LU2" << "1" << 1;
    QTest::newRow("cs, a pause") << "Combo1" << "25" << "cs|" << "CW" << "" << "1" << 1;
    QTest::newRow("20m, the callsign at once") << "Combo2" << "7" << "20lu2" << "20m" << "LU2" << "1" << 0;
    QTest::newRow("2m, a pause, the callsign") << "Combo2" << "7" << "2m|lu2" << "2m" << "LU2" << "1" << 0;
}

// The mode and band lists show what is typed as their own search finds it; the choice, made
// when the typing ends, asks its question once and sends the keyboard to the callsign box,
// where the keys typed meanwhile land whole.
void TestContestEntry::typedIntoAList()
{
    QFETCH(QString, list);
    QFETCH(QString, sent);
    QFETCH(QString, keys);
    TestEnv env;
    ContestWindow* w = ready(env);
    w->RSE->setText(sent);
    env.dialogs.answers << MsgResult::Yes;
    auto* box = w->findChild<QComboBox*>(list);
    box->setFocus(Qt::TabFocusReason);
    pump();
    typeWithPauses(w, keys);
    QTEST(box->currentText(), "chosen");
    QTEST(w->Corresponsal->text(), "callsign");
    QVERIFY(w->Corresponsal->hasFocus());
    QTEST(w->RSE->text(), "sentAfter");
    QTEST(int(env.dialogs.messages.size()), "questions");
}

void TestContestEntry::duplicateShownAndHidden()
{
    TestEnv env;
    ContestWindow* w = ready(env);
    qso("PRUEBA", "LU1AAA", "80m", "SSB", "1");
    typeText(w->Corresponsal, "LU1AA");
    QVERIFY(!w->Label7->isVisible());
    QVERIFY(!w->Frame4->isVisible());
    // Hiding the earlier contacts leaves the log's list on show.
    QVERIFY(w->ListView2->isVisible());
    typeText(w->Corresponsal, "A");
    QVERIFY(w->Label7->isVisible());
    QVERIFY(w->Frame4->isVisible());
    QVERIFY(w->ListView2->isVisible());
    QCOMPARE(w->ListView1->topLevelItemCount(), 1);
    QCOMPARE(w->ListView1->columnCount(), 10);
    QCOMPARE(w->ListView1->topLevelItem(0)->text(0), QString("nombre2"));
    QCOMPARE(w->ListView1->topLevelItem(0)->text(8), QString("LU1AAA"));
    // A band change hides the mark, whatever the band.
    setComboText(w->Combo2, "20m");
    QVERIFY(!w->Label7->isVisible());
    setComboText(w->Combo2, "80m");
    QVERIFY(!w->Label7->isVisible());
    // Leaving the box checks again.
    leave(w, w->Corresponsal);
    QVERIFY(w->Label7->isVisible());
    // Another mode: not a duplicate.
    setComboText(w->Combo1, "FM");
    QVERIFY(!w->Label7->isVisible());
}

void TestContestEntry::callAids()
{
    TestEnv env;
    ContestWindow* w = ready(env);
    QCOMPARE(w->macros[4]->text(), QString("F5-SuCall"));
    typeText(w->Corresponsal, "EA");
    QVERIFY(w->Label11->text().isEmpty());
    QCOMPARE(w->macros[4]->text(), QString("F5-EA"));
    typeText(w->Corresponsal, "4");
    QCOMPARE(w->Label11->text(), QString("Spain"));
    w->MCheck->setPlainText("EA4XYZ");
    w->Corresponsal->clear();
    QVERIFY(w->Label11->text().isEmpty());
    QCOMPARE(w->macros[4]->text(), QString("F5-SuCall"));
    QVERIFY(w->MCheck->toPlainText().isEmpty());
    w->Text2->setText("LU9XX");
    QCOMPARE(w->macros[3]->text(), QString("F4-LU9XX"));
}

void TestContestEntry::ownCallCheck()
{
    TestEnv env;
    ContestWindow* w = ready(env);
    w->Text2->setText("1234");
    leave(w, w->Text2);
    QCOMPARE(env.dialogs.texts(), QStringList{"1234 NO Parece ser una Señal distintiva Válida!"});
    QVERIFY(w->Text2->hasFocus());
}

void TestContestEntry::exchangeKeys_data()
{
    QTest::addColumn<bool>("fija");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("serial: digits only") << false << "1a2/" << "12";
    QTest::newRow("fixed: letters and digits") << true << "ba1/" << "BA1";
    QTest::newRow("at most six") << true << "abcdefgh" << "ABCDEF";
}

void TestContestEntry::exchangeKeys()
{
    QFETCH(bool, fija);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TestEnv env;
    ContestWindow* w = ready(env, fija);
    for (QLineEdit* box : {w->RSE, w->RSR}) {
        box->clear();
        box->setFocus(Qt::TabFocusReason);
        pump();
        typeText(box, typed);
        QCOMPARE(box->text(), shown);
    }
    w->Corresponsal->setFocus(Qt::TabFocusReason);
    pump();
    typeText(w->Corresponsal, "lu1/abc-");
    QCOMPARE(w->Corresponsal->text(), QString("LU1/ABC"));
    // Pasted text obeys the same rules.
    w->RSR->clear();
    w->RSR->setFocus(Qt::TabFocusReason);
    pump();
    QApplication::clipboard()->setText(typed);
    w->RSR->paste();
    QCOMPARE(w->RSR->text(), shown);
}

void TestContestEntry::focusMarks()
{
    TestEnv env;
    ContestWindow* w = ready(env);
    QCOMPARE(app().ActiveEntryField, 3);
    QCOMPARE(backColour(w->Corresponsal), QColor(192, 192, 255));
    QTest::keyClick(w->Corresponsal, Qt::Key_Tab);
    pump();
    QVERIFY(w->RSE->hasFocus());
    QCOMPARE(app().ActiveEntryField, 4);
    QCOMPARE(backColour(w->RSE), QColor(192, 192, 255));
    QCOMPARE(backColour(w->Corresponsal), QColor(Qt::white));
    enableManualTime(w);
    w->Hora->setText("14:07");
    w->Hora->setFocus(Qt::TabFocusReason);
    pump();
    pump();
    QCOMPARE(app().ActiveEntryField, 2);
    QCOMPARE(w->Hora->selectedText(), QString("07"));
}

void TestContestEntry::failedStoreKeepsTheEntryLine()
{
    TestEnv env;
    ContestWindow* w = ready(env);
    w->RSE->setText("12");
    w->RSR->setText("5");
    typeText(w->Corresponsal, "LU1ABC");
    QVERIFY(Db::exec("CREATE TRIGGER full_disk BEFORE INSERT ON Tabla2 BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    key(Qt::Key_Return);
    QCOMPARE(env.dialogs.texts().size(), 1);
    QVERIFY(env.dialogs.lastText().startsWith("No se pudo guardar el QSO con LU1ABC"));
    QCOMPARE(w->Corresponsal->text(), QString("LU1ABC"));
    QCOMPARE(w->RSE->text(), QString("12"));
    QCOMPARE(w->RSR->text(), QString("5"));
    QCOMPARE(w->ListView2->topLevelItemCount(), 0);
    QCOMPARE(w->Label9->text(), QString("0 QSOs "));
}

QTEST_MAIN(TestContestEntry)
#include "tst_contestentry.moc"
