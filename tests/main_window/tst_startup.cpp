#include "testsupport.h"

#include "app/windows.h"
#include "contest/contestwindow.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "settings/settingswindow.h"
#include "ui/lifecycle.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void emptyFolderGivesDefaults();
    void memIni_data();
    void memIni();
    void savedFilesThatAreNoPlainFiles_data();
    void savedFilesThatAreNoPlainFiles();
    void oneLineFilesWinOverMemIni();
    void masterList();
    void masterListKeepsEveryLine();
    void dxccTableTrimmed();
    void secondStageLoadsTheLogInUse();
    void firstRunShowsTheLogItPutsInUse();
    void incompleteConfigIsAFirstRun_data();
    void incompleteConfigIsAFirstRun();
    void incompleteConfigCancelledKeepsTheFile();
    void traceOnAFullDiskIsReportedOnce();
    void copyLeftoversRemovedAtStart();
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

void TestStartup::savedFilesThatAreNoPlainFiles_data()
{
    QTest::addColumn<QString>("kind"); // what makeNoPlainFile makes
    for (const char* kind : {"dispositivo", "fifo", "socket", "carpeta", "enorme"})
        QTest::newRow(kind) << QString(kind);
}

// The files start-up reads, each something that is no plain file or a huge one: none is read,
// and the window comes up with what an empty folder gives.
void TestStartup::savedFilesThatAreNoPlainFiles()
{
    QFETCH(QString, kind);
    TestEnv env;
    QStringList paths;
    for (const char* name : {"mem.ini", "memModo.cfg", "memMhz.cfg", "memKhz.cfg", "memqSat.cfg", "memsat.ini",
                             "master.txt", "dxcc.txt"})
        paths << makeNoPlainFile(env, kind, name);
    MainWindow* w = Windows::form1();
    {
        BoundedReading bounded(paths);
        w->InitMainWindow();
        QVERIFY2(!bounded.fifoOpened(), "a pipe was opened");
    }
    QVERIFY(!app().StartingUp);
    QCOMPARE(env.readFile("debug.txt"), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(w->Combo1->currentText(), QString("SSB"));
    QCOMPARE(w->mhz->currentText(), QString("3"));
    QCOMPARE(w->Text1->text(), QString("650"));
    QVERIFY(!w->Check2->isChecked());
    QCOMPARE(app().MasterCallCount, 0);
    QVERIFY(app().DxccTable.isEmpty());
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

// A base brought from elsewhere into a folder without config.ini: once the first-run settings
// are saved, the list shows the log they put in use, and F5 opens its newest QSO.
void TestStartup::firstRunShowsTheLogItPutsInUse()
{
    TestEnv env;
    env.addQsos("Log inicial", 6);
    env.addQsos("Otro", 2);
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    showActive(w);
    QTimer::singleShot(0, [&] {
        SettingsWindow* f = Windows::form2();
        f->Text1->setText("LU1ABC");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
    });
    w->StartupLoadOrFirstRun();
    QVERIFY(env.dialogs.messages.isEmpty());
    QCOMPARE(app().CurrentLogName, QString("Log inicial"));
    QCOMPARE(w->Label6->text(), QString("Log: Log inicial, con 6 QSOs"));
    QCOMPARE(w->ListView2->topLevelItemCount(), 6);
    QCOMPARE(w->txt_pagina->text() + "/" + w->txt_total->text(), QString("1/1"));
    QString caption;
    ModalWatch watch([&](QWidget* m) {
        caption = m->windowTitle();
        static_cast<QDialog*>(m)->reject();
    });
    // The desktop gives the main window the keyboard back once the settings window is gone.
    QApplication::setActiveWindow(w);
    waitActive(w);
    QCOMPARE(focusedWidgetName(), QString("QLineEdit Corresponsal"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QVERIFY(watch.seen());
    QVERIFY(env.dialogs.messages.isEmpty());
    QCOMPARE(caption, QString("Edición de QSO #%1").arg(w->ListView2->topLevelItem(0)->text(1)));
}

void TestStartup::incompleteConfigIsAFirstRun_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("station"); // as the settings window shows it
    QTest::addColumn<QString>("log");     // in use after Guardar
    const QString both = "la Señal Distintiva de la Estación ni el Log en uso";
    QTest::newRow("empty") << QByteArray() << both << "" << "Log inicial";
    QTest::newRow("garbage") << QByteArray("\x00\xff\x13garbage\x1b\n<html>", 17) << both << "" << "Log inicial";
    QTest::newRow("cut short after the station")
        << QByteArray("Estacion=LU1ABC\r\nOperador=\r\nDiferUTC=-3\r\n") << "el Log en uso" << "LU1ABC"
        << "Log inicial";
    QTest::newRow("blank log") << QByteArray("Estacion=LU1ABC\r\nLogenUso=   \r\n") << "el Log en uso" << "LU1ABC"
                               << "Log inicial";
    QTest::newRow("no station") << QByteArray("Estacion=\r\nLogenUso=Concurso\r\n")
                                << "la Señal Distintiva de la Estación" << "" << "Concurso";
}

void TestStartup::incompleteConfigIsAFirstRun()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, missing);
    QFETCH(QString, station);
    QFETCH(QString, log);
    TestEnv env;
    env.addQsos("Concurso", 2);
    env.writeRaw("config.ini", config);
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->show();
    QString shown;
    bool firstRun = false;
    QTimer::singleShot(0, [&] {
        SettingsWindow* f = Windows::form2();
        shown = f->isVisible() && f->isModal() ? f->Text1->text() : "(not shown)";
        firstRun = app().FirstRun && !w->archivo->isEnabled();
        f->Text1->setText("LU1ABC");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
    });
    w->StartupLoadOrFirstRun();
    QCOMPARE(env.dialogs.texts(), QStringList{"La configuración guardada (config.ini) no tiene " + missing +
                                              ".\r\nComplete la Configuración y pulse Guardar para empezar."});
    QCOMPARE(env.dialogs.messages.first().icon, MsgIcon::Exclamation);
    QCOMPARE(shown, station);
    QVERIFY(firstRun);
    QVERIFY(!app().FirstRun);
    QVERIFY(!ProgramEnded());
    QVERIFY(w->archivo->isEnabled());
    const QStringList lines = env.readFile("config.ini");
    QCOMPARE(lines.size(), 20);
    QCOMPARE(lines.at(0), QString("Estacion=LU1ABC"));
    QCOMPARE(lines.at(3), "LogenUso=" + log);
    QCOMPARE(app().CurrentLogName, log);
    QCOMPARE(w->Label6->text(), QString("Log: %1, con %2 QSOs").arg(log).arg(log == "Concurso" ? 2 : 0));
}

void TestStartup::incompleteConfigCancelledKeepsTheFile()
{
    TestEnv env;
    const QByteArray config("Estacion=LU1ABC\r\nOperador=\r\n");
    env.writeRaw("config.ini", config);
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->show();
    QTimer::singleShot(0, [] { QTest::mouseClick(Windows::form2()->Command2, Qt::LeftButton); });
    w->StartupLoadOrFirstRun();
    QVERIFY(ProgramEnded());
    QCOMPARE(env.dialogs.messages.size(), 1);
    QCOMPARE(env.readRaw("config.ini"), config);
}

void TestStartup::traceOnAFullDiskIsReportedOnce()
{
    TestEnv env;
    env.writeFile("debug.txt", {"1", "2"}); // the trace of an earlier start that stopped short
    MainWindow* w = Windows::form1();
    {
        FullDisk full;
        w->InitMainWindow();
    }
    // Reported once, though every step fails (the satellite list, written at a first start,
    // reports its own failure).
    const QString traceFailed = "No se pudo escribir el archivo " + env.file("debug.txt");
    QCOMPARE(env.dialogs.texts().filter(traceFailed).size(), 1);
    QCOMPARE(env.readFile("debug.txt"), (QStringList{"1", "2"}));
    QCOMPARE(w->Text1->text(), QString("650")); // start-up goes on
    QVERIFY(!app().StartingUp);
}

// A database copy cut short ("Hacer BackUp > Base de Datos" killed) leaves its temporary file
// and the journals of it in the program folder: the next start removes them, and nothing else.
void TestStartup::copyLeftoversRemovedAtStart()
{
    TestEnv env;
    const QStringList leftovers = {"base0_07_03_24.db.tmp", "base0_07_03_24.db.tmp-journal",
                                   "base0_29_02_24.db.tmp-wal", "base0_01_12_23.db.tmp-shm"};
    const QStringList kept = {"base0_07_03_24.db", // a finished copy
                              "base0_07_03_24.db.tmp.bak",     "base0_07_03_24.db.tmp-journal2",
                              "base0_07_03_24.db.tmpx",        "base0_7_3_24.db.tmp",
                              "Base0_07_03_24.db.tmp",         "xbase0_07_03_24.db.tmp",
                              "base0_07_03_2024.db.tmp",       "base0_32_01_24.db.tmp",
                              "base0_29_02_23.db.tmp",         "base0_07_03_24.tmp",
                              "base0.db.tmp",                  "base0_ab_03_24.db.tmp",
                              "notas.tmp"};
    for (const QString& name : leftovers + kept)
        env.writeRaw(name, QByteArray(4096, 'x'));
    QVERIFY(QDir(env.dir()).mkdir("viejos"));
    env.writeRaw("viejos/base0_07_03_24.db.tmp", "x");
    QVERIFY(QDir(env.dir()).mkdir("base0_08_03_24.db.tmp")); // a folder of that name stays too
    Windows::form1()->InitMainWindow();
    for (const QString& name : leftovers)
        QVERIFY2(!QFileInfo::exists(env.file(name)), qPrintable(name));
    for (const QString& name : kept + QStringList{"viejos/base0_07_03_24.db.tmp", "base0_08_03_24.db.tmp"})
        QVERIFY2(QFileInfo::exists(env.file(name)), qPrintable(name));
    QVERIFY(env.dialogs.messages.isEmpty());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
