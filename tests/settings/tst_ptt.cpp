#include "testsupport.h"

#include "app/windows.h"
#include "contest/contestwindow.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "settings/ptt.h"
#include "settings/settingswindow.h"
#include "ui/lifecycle.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

namespace {
// Reads a config.ini that names the given PTT port (and pin).
void readConfigWithPort(TestEnv& env, const QString& port, const QString& pin = "0")
{
    env.writeFile("config.ini", {"Estacion=LU1ABC", "Puerto  =" + port, "PinPTT  =" + pin});
    ReadConfigFile();
}

QColor txBack()
{
    return backColour(Windows::form1()->Label13);
}
}

class TestPtt : public QObject {
    Q_OBJECT
private slots:
    void indicatorsWithoutPort();
    void storedPortOpensWithLinesDropped();
    void deadPortIsReportedAndReopened();
    void onlyTheNamedLineChanges();
    void testButtonKeysTheConfiguredLine_data();
    void testButtonKeysTheConfiguredLine();
    void portChanges();
    void portThatFailsFallsBackToNinguno();
    void nothingOpensWhileStartingUp();
    void endOfProgramDropsTheLine();
    void playerButtonsAndBar();
    void playerReportsWhatCannotPlay();
};

void TestPtt::indicatorsWithoutPort()
{
    TestEnv env;
    QCOMPARE(txBack(), QColor(128, 0, 0)); // before the first PTT operation
    PttOn("DTR");
    QCOMPARE(txBack(), QColor(255, 0, 0));
    QCOMPARE(backColour(Windows::form4()->Label8), QColor(255, 0, 0));
    QCOMPARE(Windows::form4()->Label8->palette().color(QPalette::WindowText), QColor(Qt::white));
    QVERIFY(Windows::form4()->isHidden()); // loaded, not shown
    PttOff("DTR");
    QCOMPARE(txBack(), QColor(64, 0, 0));
    QCOMPARE(backColour(Windows::form4()->Label8), QColor(64, 0, 0));
    PttOn("XYZ"); // no such line: only the indicators
    QCOMPARE(txBack(), QColor(255, 0, 0));
    QVERIFY(env.serial.events.isEmpty());
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestPtt::storedPortOpensWithLinesDropped()
{
    TestEnv env;
    env.clock.current = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0));
    readConfigWithPort(env, "COM3");
    QCOMPARE(env.serial.log(), (QStringList{"open COM3", "RTS COM3 0", "DTR COM3 0"}));
    QCOMPARE(env.serial.events.first().time, env.clock.current);
    QCOMPARE(txBack(), QColor(64, 0, 0));

    // Reading again (the menu entry) closes the port and opens it again, lines dropped.
    env.clock.current = env.clock.current.addSecs(60);
    env.serial.events.clear();
    ReadConfigFile();
    QCOMPARE(env.serial.log(), (QStringList{"close COM3", "open COM3", "RTS COM3 0", "DTR COM3 0"}));
    QCOMPARE(env.serial.openPort(), QString("COM3"));
    QCOMPARE(env.serial.events.last().time, env.clock.current);
}

void TestPtt::deadPortIsReportedAndReopened()
{
    TestEnv env;
    const QString cq = env.file("cq.wav");
    env.writeFile("config.ini", {"Estacion=LU1ZZZ", "LogenUso=Base 1", "Puerto  =COM3", "PinPTT  =1", "ArcAudio=" + cq});
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->StartupLoadOrFirstRun();
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(env.serial.openPort(), QString("COM3"));
    FakeAudioPlayer* player = env.audio.playerOf(w);
    QVERIFY(player);
    auto f1 = [w] {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_F1);
        pump();
    };

    // The USB adapter is pulled out and plugged back: the open handle is dead.
    env.serial.unplug("COM3");
    env.serial.plug("COM3");
    env.serial.events.clear();
    f1();
    QCOMPARE(env.dialogs.messages.size(), 1);
    const QString text = env.dialogs.lastText();
    QVERIFY2(text.startsWith("No se pudo activar el PTT (línea RTS del puerto COM3):\r\nEl puerto no responde."),
             qPrintable(text));
    QCOMPARE(env.dialogs.messages.first().icon, MsgIcon::Exclamation);
    QCOMPARE(txBack(), QColor(64, 0, 0)); // "Tx" stays off
    QVERIFY(!player->playing);           // the message is not sent unkeyed
    QVERIFY(env.serial.events.isEmpty());

    // Opening the settings window opens the port again; F1 then keys the transmitter.
    QTimer::singleShot(0, [] { QTest::mouseClick(Windows::form2()->Command1, Qt::LeftButton); });
    w->conf->trigger();
    QCOMPARE(env.serial.log(), (QStringList{"close COM3", "open COM3", "RTS COM3 0", "DTR COM3 0"}));
    env.dialogs.clear();
    QApplication::setActiveWindow(w);
    f1();
    QVERIFY(env.dialogs.messages.isEmpty());
    QVERIFY(player->playing);
    QVERIFY(env.serial.lineOn("COM3", "RTS"));
    QCOMPARE(txBack(), QColor(255, 0, 0));

    // Pulled out while keyed: releasing the line fails and is reported too.
    env.serial.unplug("COM3");
    player->finish();
    pump();
    QCOMPARE(env.dialogs.messages.size(), 1);
    QVERIFY2(env.dialogs.lastText().startsWith("No se pudo desactivar el PTT (línea RTS del puerto COM3)"),
             qPrintable(env.dialogs.lastText()));
    QCOMPARE(txBack(), QColor(64, 0, 0));
}

void TestPtt::onlyTheNamedLineChanges()
{
    TestEnv env;
    readConfigWithPort(env, "COM2");
    env.serial.events.clear();
    PttOn("DTR");
    PttOff("RTS");
    QCOMPARE(env.serial.log(), (QStringList{"DTR COM2 1", "RTS COM2 0"}));
    QVERIFY(env.serial.lineOn("COM2", "DTR")); // still keyed
    QCOMPARE(txBack(), QColor(64, 0, 0));       // while the indicators say off
}

void TestPtt::testButtonKeysTheConfiguredLine_data()
{
    QTest::addColumn<bool>("rts");
    QTest::addColumn<bool>("dtr");
    QTest::addColumn<QString>("line");
    QTest::newRow("RTS ticked") << true << false << "RTS";
    QTest::newRow("DTR ticked") << false << true << "DTR";
    QTest::newRow("neither") << false << false << "DTR";
}

void TestPtt::testButtonKeysTheConfiguredLine()
{
    QFETCH(bool, rts);
    QFETCH(bool, dtr);
    QFETCH(QString, line);
    TestEnv env;
    readConfigWithPort(env, "COM1");
    SettingsWindow* f = Windows::form2();
    f->RTS->setChecked(rts);
    f->DTR->setChecked(dtr);
    f->show();
    env.serial.events.clear();
    QTest::mousePress(f->Command8, Qt::LeftButton);
    QVERIFY(env.serial.lineOn("COM1", line));
    QCOMPARE(txBack(), QColor(255, 0, 0));
    QTest::mouseRelease(f->Command8, Qt::LeftButton);
    QCOMPARE(env.serial.log(), (QStringList{line + " COM1 1", line + " COM1 0"}));
    QCOMPARE(txBack(), QColor(64, 0, 0));
}

void TestPtt::portChanges()
{
    TestEnv env;
    readConfigWithPort(env, "COM3");
    SettingsWindow* f = Windows::form2();
    PttOn("DTR");
    // Another port: the old one closes, the new one opens with both lines dropped.
    env.serial.events.clear();
    setComboText(f->Puerto, "COM5");
    QCOMPARE(env.serial.log(), (QStringList{"close COM3", "open COM5", "RTS COM5 0", "DTR COM5 0"}));
    // "NINGUNO" closes it; PTT then only changes the indicators.
    env.serial.events.clear();
    setComboText(f->Puerto, "NINGUNO");
    QCOMPARE(env.serial.log(), (QStringList{"close COM5"}));
    PttOn("RTS");
    QCOMPARE(env.serial.log(), (QStringList{"close COM5"}));
    QCOMPARE(txBack(), QColor(255, 0, 0));
}

void TestPtt::portThatFailsFallsBackToNinguno()
{
    TestEnv env;
    env.serial.failing["COM7"] = "El puerto no existe.";
    // At start-up, from config.ini.
    readConfigWithPort(env, "COM7");
    QCOMPARE(env.dialogs.texts(), QStringList{"COM7\r\nEl puerto no existe."});
    QCOMPARE(env.dialogs.messages.first().icon, MsgIcon::Exclamation);
    SettingsWindow* f = Windows::form2();
    QCOMPARE(f->Puerto->currentText(), QString("NINGUNO"));
    QCOMPARE(env.serial.openPort(), QString());
    WriteConfigFile();
    QCOMPARE(env.readFile("config.ini").value(16), QString("Puerto  =NINGUNO"));

    // Chosen in the window while another port is open: that one is closed too.
    setComboText(f->Puerto, "COM2");
    PttOn("RTS");
    setComboText(f->Puerto, "COM7");
    QCOMPARE(env.dialogs.messages.size(), 2);
    QCOMPARE(f->Puerto->currentText(), QString("NINGUNO"));
    QCOMPARE(env.serial.openPort(), QString());
    QVERIFY(!env.serial.lineOn("COM2", "RTS"));
    QCOMPARE(txBack(), QColor(64, 0, 0));
}

void TestPtt::nothingOpensWhileStartingUp()
{
    TestEnv env;
    app().StartingUp = true;
    readConfigWithPort(env, "COM3");
    QCOMPARE(Windows::form2()->Puerto->currentText(), QString("COM3"));
    QVERIFY(env.serial.events.isEmpty());
}

void TestPtt::endOfProgramDropsTheLine()
{
    TestEnv env;
    readConfigWithPort(env, "COM4", "1");
    PttOn(ConfiguredPttLine());
    QVERIFY(env.serial.lineOn("COM4", "RTS"));
    EndProgram();
    QVERIFY(ProgramEnded());
    QVERIFY(!env.serial.lineOn("COM4", "RTS"));
    QCOMPARE(env.serial.log().mid(env.serial.log().size() - 3),
             (QStringList{"DTR COM4 0", "RTS COM4 0", "close COM4"}));
}

void TestPtt::playerButtonsAndBar()
{
    TestEnv env;
    SettingsWindow* f = Windows::form2();
    FakeAudioPlayer* player = env.audio.playerOf(f);
    QVERIFY(player);
    const int full = f->sFondo->width();
    const int rest = f->sPorcentaje->width();

    // Nothing chosen: "Reproducir" does nothing.
    f->Command6->click();
    QVERIFY(player->commands.isEmpty());

    // Choosing a file; cancelling the dialog keeps it.
    env.dialogs.files << "/radio/cq.wav";
    f->Command5->click();
    QCOMPARE(f->Label6->text(), QString("/radio/cq.wav"));
    QCOMPARE(env.dialogs.fileTitles.value(0), QString("Abrir Archivo de Audio ..."));
    f->Command5->click();
    QCOMPARE(f->Label6->text(), QString("/radio/cq.wav"));

    env.audio.lengths["/radio/cq.wav"] = 8000;
    f->Command6->click();
    QCOMPARE(player->commands, (QStringList{"close", "open /radio/cq.wav", "play"}));
    QVERIFY(!f->Command6->isEnabled() && f->Command7->isEnabled());
    player->advance(4000);
    QCOMPARE(f->sPorcentaje->width(), full / 2);
    QVERIFY(env.serial.events.isEmpty()); // the player never keys the transmitter

    // "Detener": the bar goes back, play is enabled at once, stop stays until the end event.
    f->Command7->click();
    QCOMPARE(f->sPorcentaje->width(), rest);
    QVERIFY(f->Command6->isEnabled() && f->Command7->isEnabled());
    QVERIFY(!player->isPlaying());

    // A natural end leaves the bar where it was.
    f->Command6->click();
    player->advance(6000);
    player->finish();
    QCOMPARE(f->sPorcentaje->width(), full * 3 / 4);
    QVERIFY(f->Command6->isEnabled() && !f->Command7->isEnabled());

    // A length of 0 leaves the bar unchanged.
    env.audio.lengths["/radio/cq.wav"] = 0;
    f->Command6->click();
    player->advance(500);
    QCOMPARE(f->sPorcentaje->width(), full * 3 / 4);
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestPtt::playerReportsWhatCannotPlay()
{
    TestEnv env;
    SettingsWindow* f = Windows::form2();
    FakeAudioPlayer* player = env.audio.playerOf(f);
    f->Label6->setText("/radio/roto.mp3");
    env.audio.unplayable << "/radio/roto.mp3";
    f->Command6->click();
    QCOMPARE(env.dialogs.messages.size(), 1);
    QVERIFY(env.dialogs.lastText().contains("/radio/roto.mp3"));
    QVERIFY(f->Command6->isEnabled() && !f->Command7->isEnabled());

    // Breaking down while it plays is reported too.
    f->Label6->setText("/radio/cq.mp3");
    f->Command6->click();
    player->fail("Error de decodificación");
    QCOMPARE(env.dialogs.messages.size(), 2);
    QVERIFY(env.dialogs.lastText().contains("Error de decodificación"));
    QVERIFY(f->Command6->isEnabled() && !f->Command7->isEnabled());

    // A file name config.ini cannot keep is refused when chosen.
    env.dialogs.files << "/radio/cq_\u4E2D.wav";
    f->Command5->click();
    QCOMPARE(env.dialogs.messages.size(), 3);
    QCOMPARE(f->Label6->text(), QString("/radio/cq.mp3"));
}

QTEST_MAIN(TestPtt)
#include "tst_ptt.moc"
