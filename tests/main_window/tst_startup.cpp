#include "testsupport.h"

#include "app/state.h"
#include "app/windows.h"
#include "contest/contestwindow.h"
#include "main_window/mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void emptyFolderGivesDefaults();
    void memIni_data();
    void memIni();
    void oneLineFilesWinOverMemIni();
    void masterList();
    void masterListKeepsEveryLine();
    void dxccTableTrimmed();
    void secondStageLoadsTheLogInUse();
};

void TestStartup::emptyFolderGivesDefaults()
{
    TestEnv env;
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    QCOMPARE(w->windowTitle(), QString("VODadoza Tirvane V2.1.19"));
    QCOMPARE(app().ProgramVersion, QString("2.1.19"));
    QCOMPARE(w->Combo1->currentText(), QString("SSB"));
    QCOMPARE(w->Combo1->count(), 7);
    QCOMPARE(w->mhz->currentText(), QString("3"));
    QCOMPARE(w->mhz->count(), 30);
    QCOMPARE(w->Text1->text(), QString("650"));
    QCOMPARE(w->Label7->text(), QString("80m"));
    QCOMPARE(w->RSE->text(), QString("59"));
    QCOMPARE(w->RSR->text(), QString("59"));
    QVERIFY(!w->Check1->isChecked());
    QVERIFY(!w->Check2->isChecked());
    QCOMPARE(w->Label11->text(), QString("LU"));
    QCOMPARE(w->ListView2->columnCount(), 18);
    QCOMPARE(w->ListView2->headerItem()->text(2), QString("Estación"));
    QVERIFY(w->ListView2->isColumnHidden(0) && w->ListView2->isColumnHidden(1));
    QVERIFY(!w->archivo->isEnabled());
    QVERIFY(!app().StartingUp);
    QCOMPARE(env.readFile("debug.txt"), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(app().MasterCallCount, 0);
    QVERIFY(!Windows::hasForm4()); // no master.txt: the contest window stays unloaded
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestStartup::memIni_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("mhz");
    QTest::addColumn<QString>("khz");
    QTest::addColumn<QString>("band");
    QTest::addColumn<bool>("manual");
    QTest::newRow("7.050") << QStringList{"7.050", "40m", "0", ""} << "7" << "050" << "40m" << false;
    QTest::newRow("short kHz") << QStringList{"144.3", "2m", "0", ""} << "144" << "3" << "2m" << false;
    QTest::newRow("no dot") << QStringList{"7050", "40m", "0"} << "3" << "705" << "40m" << false;
    QTest::newRow("no dot, a list entry") << QStringList{"14", "20m", "0"} << "3" << "14" << "20m" << false;
    QTest::newRow("one line") << QStringList{"14.200"} << "14" << "200" << "" << false;
    QTest::newRow("manual time") << QStringList{"3.650", "80m", "1", ""} << "3" << "650" << "80m" << true;
    QTest::newRow("not in the list") << QStringList{"1267.100", "23cm", " 0 "} << "3" << "100" << "23cm" << false;
}

void TestStartup::memIni()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, mhz);
    QFETCH(QString, khz);
    QFETCH(QString, band);
    QFETCH(bool, manual);
    TestEnv env;
    env.clock.current = QDateTime(QDate(2024, 3, 15), QTime(21, 7, 30));
    env.writeFile("mem.ini", lines);
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    QCOMPARE(w->mhz->currentText(), mhz);
    QCOMPARE(w->Text1->text(), khz);
    QCOMPARE(w->Label7->text(), band);
    QCOMPARE(w->Check1->isChecked(), manual);
    if (manual) {
        QCOMPARE(w->Fecha->text(), QString("15/03/2024"));
        QCOMPARE(w->Hora->text(), QString("21:07"));
    }
    QVERIFY(env.dialogs.messages.isEmpty()); // no band-edge warning while starting
}

void TestStartup::oneLineFilesWinOverMemIni()
{
    TestEnv env;
    env.writeFile("mem.ini", {"3.650", "80m", "0", ""});
    env.writeFile("memModo.cfg", {"CW"});
    env.writeFile("memMhz.cfg", {"7"});
    env.writeFile("memKhz.cfg", {"025"});
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    QCOMPARE(w->Combo1->currentText(), QString("CW"));
    QCOMPARE(w->RSE->text(), QString("599"));
    QCOMPARE(w->RSR->text(), QString("599"));
    QCOMPARE(w->mhz->currentText(), QString("7"));
    QCOMPARE(w->Label7->text(), QString("40m")); // computed from 7 MHz and 650 kHz
    QCOMPARE(w->Text1->text(), QString("025"));

    // A mode that is not in the list is refused and the mode stays.
    TestEnv env2;
    env2.writeFile("memModo.cfg", {"Sat CW"});
    env2.writeFile("memMhz.cfg", {"1267"});
    MainWindow* w2 = Windows::form1();
    w2->InitMainWindow();
    QCOMPARE(w2->Combo1->currentText(), QString("SSB"));
    QCOMPARE(w2->mhz->currentText(), QString("3"));
}

void TestStartup::masterList()
{
    TestEnv env;
    env.writeFile("master.txt", {"#15/03/2024", " lu1abc ", "", "EA4XYZ"});
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    QCOMPARE(app().MasterCallCount, 3);
    QCOMPARE(app().MasterCalls, (QStringList{"LU1ABC", "", "EA4XYZ"}));
    QCOMPARE(app().MasterListDate, QDate(2024, 3, 15));
    QCOMPARE(Windows::form4()->Frame2->title(), QString("MasterCheck (3)"));
    QVERIFY(Windows::form4()->isHidden());
}

void TestStartup::masterListKeepsEveryLine()
{
    TestEnv env;
    QStringList lines{"#01/01/2025"};
    for (int i = 0; i < 2500; ++i)
        lines << QStringLiteral("K%1AA").arg(i);
    env.writeFile("master.txt", lines);
    Windows::form1()->InitMainWindow();
    QCOMPARE(app().MasterCallCount, 2500);
    QCOMPARE(app().MasterCalls.size(), 2500);
    QCOMPARE(app().MasterCalls.last(), QString("K2499AA"));
    QCOMPARE(Windows::form4()->Frame2->title(), QString("MasterCheck (2500)"));
}

void TestStartup::dxccTableTrimmed()
{
    TestEnv env;
    env.writeFile("dxcc.txt", {"  lu;x;Argentina  ", "EA;x;Spain", "", "W;x;USA"});
    Windows::form1()->InitMainWindow();
    QCOMPARE(app().DxccTable.value(0), QString("lu;x;Argentina"));
    QCOMPARE(app().DxccTable.value(1), QString("EA;x;Spain"));
    QCOMPARE(app().DxccTable.size(), 4);
}

void TestStartup::secondStageLoadsTheLogInUse()
{
    TestEnv env;
    env.addQsos("Concurso", 3);
    env.writeFile("config.ini", {"Estacion=LU1ZZZ", "LogenUso=Concurso"});
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->StartupLoadOrFirstRun();
    QCOMPARE(app().CurrentLogName, QString("Concurso"));
    QCOMPARE(w->Label6->text(), QString("Log: Concurso, con 3 QSOs"));
    QCOMPARE(w->ListView2->topLevelItemCount(), 3);
    QVERIFY(w->archivo->isEnabled());
    QVERIFY(!w->Timer2->isActive());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
