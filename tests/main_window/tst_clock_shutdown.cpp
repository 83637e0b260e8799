#include "testsupport.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/closingwindow.h"
#include "main_window/mainwindow.h"
#include "settings/settingswindow.h"
#include "ui/lifecycle.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include <sys/stat.h>

namespace {
MainWindow* startedWindow()
{
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    return w;
}

// Restarts the program on the same folder: fresh state and windows, then the first stage of start-up.
MainWindow* restart()
{
    Windows::destroyAll();
    app() = AppState{};
    ResetProgramEnded();
    return startedWindow();
}

// Runs the closing countdown from inside the exit's wait, as Timer6 would, without the 5 s.
void countDownSoon(MainWindow* w, const std::function<void()>& during = {})
{
    QTimer::singleShot(0, w, [w, during] {
        for (int i = 0; i < 25; ++i) {
            w->ShutdownCountdown();
            if (i == 10 && during)
                during();
        }
    });
}
}

class TestClockShutdown : public QObject {
    Q_OBJECT
private slots:
    void utcClock_data();
    void utcClock();
    void manualTimeStates();
    void manualTimeTickedAtStartUp();
    void memIniLines();
    void memIniWrittenWhenItChanges();
    void closeBoxNo();
    void closeBoxYesCountsDownAndEnds();
    void salirDoesNotWriteConfig();
    void secondRequestDuringCountdown();
    void fileFailuresAtExitAreReported();
    void exitLeavesTheLogInBase0Alone();
    void fullDiskAtExitKeepsTheFiles();
    void presenceTimers();
};

void TestClockShutdown::utcClock_data()
{
    QTest::addColumn<QString>("difference");
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::newRow("New Year") << "-3" << QDateTime(QDate(2024, 12, 31), QTime(21, 30, 59)) << "01/01/2025"
                              << "00:30";
    QTest::newRow("29 February") << "2" << QDateTime(QDate(2024, 3, 1), QTime(1, 10)) << "29/02/2024" << "23:10";
    QTest::newRow("empty") << "" << QDateTime(QDate(2024, 6, 1), QTime(9, 5, 40)) << "01/06/2024" << "09:05";
    QTest::newRow("not a number") << "=-3" << QDateTime(QDate(2024, 6, 1), QTime(9, 5)) << "01/06/2024" << "09:05";
    QTest::newRow("+14") << "14" << QDateTime(QDate(2024, 1, 1), QTime(5, 0)) << "31/12/2023" << "15:00";
}

void TestClockShutdown::utcClock()
{
    QFETCH(QString, difference);
    QFETCH(QDateTime, local);
    QFETCH(QString, date);
    QFETCH(QString, time);
    TestEnv env;
    env.clock.current = local;
    MainWindow* w = startedWindow();
    Windows::form2()->Text3->setText(difference);
    QVERIFY(!app().ClockStarted);
    w->TickUtcClock();
    QVERIFY(app().ClockStarted);
    QCOMPARE(w->Fecha->text(), date);
    QCOMPARE(w->Hora->text(), time);
    QVERIFY(!w->Fecha->isEnabled() && !w->Hora->isEnabled());
}

void TestClockShutdown::manualTimeStates()
{
    TestEnv env;
    env.clock.current = QDateTime(QDate(2024, 12, 31), QTime(21, 30, 10));
    MainWindow* w = startedWindow();
    w->show();
    w->TickUtcClock();
    QCOMPARE(w->Hora->text(), QString("00:30"));

    // Manual, local: the label says "LU" and the boxes hold the local time.
    w->Check1->setChecked(true);
    QVERIFY(w->Label11->isVisible());
    QCOMPARE(w->Label11->text(), QString("LU"));
    QCOMPARE(w->Fecha->text(), QString("31/12/2024"));
    QCOMPARE(w->Hora->text(), QString("21:30"));
    QVERIFY(w->Timer3->isActive());
    QCOMPARE(env.readFile("mem.ini").value(2), QString("1")); // saved once the clock runs
    env.clock.current = env.clock.current.addSecs(120);
    w->TickUtcClock(); // editable now, and left alone
    QVERIFY(w->Fecha->isEnabled() && w->Hora->isEnabled());
    QCOMPARE(w->Hora->text(), QString("21:30"));

    // A click on the label: UTC, then local again; typed values are replaced.
    w->Hora->setText("10:00");
    QTest::mouseClick(w->Label11, Qt::LeftButton);
    QCOMPARE(w->Label11->text(), QString("UTC"));
    QCOMPARE(w->Fecha->text(), QString("01/01/2025"));
    QCOMPARE(w->Hora->text(), QString("00:32"));
    QTest::mouseClick(w->Label11, Qt::LeftButton);
    QCOMPARE(w->Label11->text(), QString("LU"));
    QCOMPARE(w->Hora->text(), QString("21:32"));

    // Back to automatic: label hidden, the next tick shows UTC in disabled boxes.
    QTest::mouseClick(w->Label11, Qt::LeftButton); // "UTC" survives switching off and on
    w->Check1->setChecked(false);
    QVERIFY(w->Label11->isHidden());
    QVERIFY(!w->Timer3->isActive());
    QCOMPARE(env.readFile("mem.ini").value(2), QString("0"));
    w->TickUtcClock();
    QVERIFY(!w->Fecha->isEnabled());
    QCOMPARE(w->Hora->text(), QString("00:32"));
    w->Check1->setChecked(true);
    QCOMPARE(w->Label11->text(), QString("UTC"));
    QCOMPARE(w->Hora->text(), QString("00:32"));
}

void TestClockShutdown::manualTimeTickedAtStartUp()
{
    TestEnv env;
    env.clock.current = QDateTime(QDate(2024, 3, 15), QTime(21, 7, 30));
    env.writeFile("mem.ini", {"7.050", "40m", "1", ""});
    const QByteArray before = env.readRaw("mem.ini");
    MainWindow* w = startedWindow();
    QVERIFY(w->Check1->isChecked());
    QVERIFY(!w->Label11->isHidden());
    QCOMPARE(w->Label11->text(), QString("LU"));
    QCOMPARE(w->Hora->text(), QString("21:07"));
    QCOMPARE(env.readRaw("mem.ini"), before); // not rewritten before the clock runs
}

void TestClockShutdown::memIniLines()
{
    TestEnv env;
    MainWindow* w = startedWindow();
    setComboText(w->mhz, "7");
    w->Text1->setText("050");
    w->Label7->setText("40m");
    w->SaveMemIni();
    QCOMPARE(env.readFile("mem.ini"), (QStringList{"7.050", "40m", "0", ""}));
    QVERIFY(env.readRaw("mem.ini").endsWith("0\r\n\r\n"));
}

// Storing QSO after QSO on one frequency leaves mem.ini as it is (no second disk flush per
// QSO); a change, or a file gone, writes it.
void TestClockShutdown::memIniWrittenWhenItChanges()
{
    TestEnv env;
    MainWindow* w = startedWindow();
    auto inode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(env.file("mem.ini")).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    setComboText(w->mhz, "7");
    w->Text1->setText("050");
    w->Label7->setText("40m");
    w->SaveMemIni();
    const ino_t first = inode();
    QVERIFY(first != 0);
    w->SaveMemIni();
    QCOMPARE(inode(), first);
    w->Text1->setText("060");
    w->SaveMemIni();
    QVERIFY(inode() != first);
    QCOMPARE(env.readFile("mem.ini"), (QStringList{"7.060", "40m", "0", ""}));
    QVERIFY(QFile::remove(env.file("mem.ini")));
    w->SaveMemIni();
    QCOMPARE(env.readFile("mem.ini"), (QStringList{"7.060", "40m", "0", ""}));
}

void TestClockShutdown::closeBoxNo()
{
    TestEnv env;
    MainWindow* w = startedWindow();
    w->show();
    env.dialogs.answers << MsgResult::No;
    QVERIFY(!w->close());
    QCOMPARE(env.dialogs.texts(), QStringList{"Sale de ZQ Logger Tirvane?"});
    const FakeDialogs::Message& m = env.dialogs.messages.first();
    QCOMPARE(m.icon, MsgIcon::Question);
    QCOMPARE(m.buttons, MsgButtons::YesNo);
    QCOMPARE(m.defaultButton, MsgResult::No);
    QVERIFY(w->isVisible());
    QVERIFY(!ProgramEnded());
    QVERIFY(!w->Timer6->isActive());
    QVERIFY(!QFile::exists(env.file("config.ini")));
    QVERIFY(!QFile::exists(env.file("memModo.cfg")));
}

void TestClockShutdown::closeBoxYesCountsDownAndEnds()
{
    TestEnv env;
    MainWindow* w = startedWindow();
    w->show();
    Windows::form2()->Text1->setText("LU1ABC");
    setComboText(w->Combo1, "CW");
    setComboText(w->mhz, "7");
    w->Text1->setText("025");
    env.dialogs.answers << MsgResult::Yes;
    QString midway;
    bool closingShown = false;
    // Looks in while the count runs (not at a fixed time: a loaded machine starts it late).
    QTimer probe;
    probe.setInterval(50);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        ClosingWindow* c = Windows::form18();
        if (!c->isVisible() || app().ShutdownTicks < 1 || app().ShutdownTicks > 24)
            return;
        closingShown = true;
        midway = c->Label1->text();
        probe.stop();
    });
    probe.start();
    QElapsedTimer waited;
    waited.start();
    w->close(); // the real 25 ticks of 200 ms
    QVERIFY(waited.elapsed() >= 4500);
    QVERIFY(ProgramEnded());
    QVERIFY(closingShown);
    QVERIFY2(midway.startsWith("Aguarde, cerrando VODadoza Tirvane2 ...") && midway.endsWith("/25"),
             qPrintable(midway));
    QCOMPARE(app().ShutdownTicks, 25);
    QVERIFY(app().ShutdownPingDone);
    QCOMPARE(Windows::form18()->Label1->text(), QString("Aguarde, cerrando VODadoza Tirvane2 ...25/25"));
    QCOMPARE(Windows::form18()->ProgressBar1->value(), 25);
    QVERIFY(!w->Timer6->isActive());
    QVERIFY(w->isHidden());
    QCOMPARE(env.readFile("config.ini").value(0), QString("Estacion=LU1ABC"));
    QCOMPARE(env.readFile("memModo.cfg"), QStringList{"CW"});
    QCOMPARE(env.readFile("memMhz.cfg"), QStringList{"7"});
    QCOMPARE(env.readFile("memKhz.cfg"), QStringList{"025"});
    QCOMPARE(env.readFile("memqSat.cfg"), QStringList{"0"});

    // The next start comes up with the entry line of the exit.
    MainWindow* again = restart();
    QCOMPARE(again->Combo1->currentText(), QString("CW"));
    QCOMPARE(again->RSE->text(), QString("599"));
    QCOMPARE(again->mhz->currentText(), QString("7"));
    QCOMPARE(again->Text1->text(), QString("025"));
    QCOMPARE(again->Label7->text(), QString("40m"));
}

void TestClockShutdown::salirDoesNotWriteConfig()
{
    TestEnv env;
    MainWindow* w = startedWindow();
    w->show();
    env.dialogs.answers << MsgResult::No << MsgResult::Yes;
    w->salir->setEnabled(true);
    w->salir->trigger();
    QVERIFY(!ProgramEnded());
    countDownSoon(w);
    w->salir->trigger();
    QVERIFY(ProgramEnded());
    QCOMPARE(env.dialogs.messages.size(), 2);
    QVERIFY(!QFile::exists(env.file("config.ini")));
    QCOMPARE(env.readFile("memModo.cfg"), QStringList{"SSB"});
    QCOMPARE(env.readFile("memKhz.cfg"), QStringList{"650"});
}

void TestClockShutdown::secondRequestDuringCountdown()
{
    TestEnv env;
    MainWindow* w = startedWindow();
    w->show();
    env.dialogs.answers << MsgResult::Yes << MsgResult::Yes << MsgResult::Yes;
    bool stillOpen = false;
    countDownSoon(w, [&] {
        w->salir->setEnabled(true);
        w->salir->trigger();
        w->ExitProgram();
        stillOpen = !ProgramEnded();
    });
    w->close();
    QVERIFY(stillOpen);
    QVERIFY(ProgramEnded());
    QCOMPARE(env.dialogs.messages.size(), 1); // asked once
    QCOMPARE(app().ShutdownTicks, 25);
}

void TestClockShutdown::fileFailuresAtExitAreReported()
{
    TestEnv env;
    MainWindow* w = startedWindow();
    QVERIFY(QDir(env.dir()).mkdir("config.ini"));
    QVERIFY(QDir(env.dir()).mkdir("memMhz.cfg"));
    env.dialogs.answers << MsgResult::Yes;
    countDownSoon(w);
    w->close();
    QVERIFY(ProgramEnded()); // ends all the same
    const QStringList texts = env.dialogs.texts();
    QCOMPARE(texts.size(), 3);
    QVERIFY(texts.at(1).contains("No se pudo guardar la configuración"));
    QVERIFY(texts.at(2).contains("memMhz.cfg"));
    QCOMPARE(env.readFile("memModo.cfg"), QStringList{"SSB"}); // the others are written
    QCOMPARE(env.readFile("memKhz.cfg"), QStringList{"650"});
}

// At exit the write-ahead log is moved into base0.db: the file alone holds every QSO.
void TestClockShutdown::exitLeavesTheLogInBase0Alone()
{
    TestEnv env;
    MainWindow* w = startedWindow();
    env.addQsos("Base 1", 2);
    const QString wal = env.file("base0.db-wal");
    QVERIFY(QFileInfo(wal).size() > 0);
    env.dialogs.answers << MsgResult::Yes;
    countDownSoon(w);
    w->close();
    QVERIFY(ProgramEnded());
    QVERIFY(!QFileInfo::exists(wal) || QFileInfo(wal).size() == 0);
}

void TestClockShutdown::fullDiskAtExitKeepsTheFiles()
{
    TestEnv env;
    env.writeFile("config.ini", {"Estacion=LU1ABC", "LogenUso=Diario"});
    env.writeFile("memKhz.cfg", {"025"});
    env.writeFile("memMhz.cfg", {"7"});
    MainWindow* w = startedWindow();
    ReadConfigFile();
    const QByteArray config = env.readRaw("config.ini");
    w->Text1->setText("150");
    env.dialogs.answers << MsgResult::Yes;
    countDownSoon(w);
    {
        FullDisk full;
        w->close();
    }
    QVERIFY(ProgramEnded()); // ends all the same
    QCOMPARE(env.readRaw("config.ini"), config);
    QCOMPARE(env.readFile("memKhz.cfg"), QStringList{"025"});
    QCOMPARE(env.readFile("memMhz.cfg"), QStringList{"7"});
    QVERIFY(!QFile::exists(env.file("memModo.cfg")));
    const QStringList texts = env.dialogs.texts();
    QCOMPARE(texts.size(), 3);
    QVERIFY2(texts.at(1).contains("No se pudo guardar la configuración"), qPrintable(texts.at(1)));
    for (const char* name : {"memModo.cfg", "memMhz.cfg", "memKhz.cfg", "memqSat.cfg"})
        QVERIFY2(texts.at(2).contains(name), qPrintable(texts.at(2)));
}

void TestClockShutdown::presenceTimers()
{
    TestEnv env;
    MainWindow* w = startedWindow();
    const QString title = w->windowTitle();
    Windows::form2()->Text1->setText("LU1ABC");
    w->Timer7->start();
    w->StartPresenceAfterDelay(); // 20 s after start: once, then the 5 s timer
    QVERIFY(!w->Timer7->isActive());
    QVERIFY(w->Timer5->isActive());
    QCOMPARE(w->Timer5->interval(), 5000);
    w->AnnouncePresenceOn();
    QVERIFY(!w->Timer5->isActive());
    QCOMPARE(w->windowTitle(), title);
}

QTEST_MAIN(TestClockShutdown)
#include "tst_clock_shutdown.moc"
