// The contest window's keyboard, keyer port, macros and recorded message, through the real
// window with the fake clock, key lines and player.
#include "contestfixture.h"

#include "contest/cabrillowindow.h"
#include "contest/cwkeyer.h"
#include "contest/recordeditor.h"
#include "platform/platform.h"
#include "settings/settingswindow.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>

using namespace contest;

namespace {
// A contest window on a log whose last QSO was in the given mode, its panel switched.
ContestWindow* station(const QString& mode, const QString& type = "Incremental")
{
    header("T", type);
    qso("T", "LU1AAA", "40m", mode, type == "Fija" ? "BA" : "6", type);
    ContestWindow* w = openLog("T");
    tick(w->Timer2);
    w->Corresponsal->setFocus();
    return w;
}

// The settings window's PTT port COM3, on RTS, and a recorded message.
void pttOnCom3(TestEnv& env)
{
    env.writeFile("config.ini", {"Estacion=LU1ZZZ", "Puerto  =COM3", "PinPTT  =1", "ArcAudio=/radio/cq.wav"});
    QVERIFY(ReadConfigFile());
    QCOMPARE(Windows::form2()->Label6->text(), QString("/radio/cq.wav"));
    QVERIFY(Windows::form2()->RTS->isChecked());
}

void key(QWidget* w, QEvent::Type type, int k, bool autoRepeat = false, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent e(type, k, m, QString(), autoRepeat);
    QApplication::sendEvent(w, &e);
}

// Runs a script of Down arrow events on the call box, each at its time (its timestamp, and the
// fake clock while it is handled): "p1000" a press at 1000 ms, "r1040" a release, capitals the
// same marked as auto-repeat; "r1040+p1040" both queued before the first is handled; "~" time
// passes with the event loop running. The key line's changes come back as "1@1000 0@1600".
QString handKeyScript(TestEnv& env, ContestWindow* w, const QString& script)
{
    env.serial.events.clear();
    auto event = [&](const QString& step) {
        const bool press = step.at(0).toLower() == QLatin1Char('p');
        const qint64 at = step.mid(1).toLongLong();
        env.clock.monotonic = at;
        auto* e = new QKeyEvent(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier,
                                QString(), step.at(0).isUpper());
        e->setTimestamp(quint64(at));
        return e;
    };
    // "~": the event loop runs until the release has opened the key line (its timer fired), as
    // it does between two taps however busy the machine.
    auto keyOpened = [&] { return QTest::qWaitFor([&] { return !env.serial.lineOn("COM1", "DTR"); }, 5000); };
    for (const QString& step : script.split(' ')) {
        if (step == QLatin1String("~")) {
            keyOpened();
            continue;
        }
        const QStringList queued = step.split('+');
        for (const QString& one : queued)
            QCoreApplication::postEvent(w->Corresponsal, event(one));
        QCoreApplication::sendPostedEvents(w->Corresponsal);
    }
    // A script that ends with Down let go ends with the key line open.
    if (script.section(QLatin1Char(' '), -1).section(QLatin1Char('+'), -1).startsWith(QLatin1Char('r'), Qt::CaseInsensitive))
        keyOpened();
    QTest::qWait(20);
    QStringList out;
    for (const auto& e : env.serial.events) {
        if (e.what == QLatin1String("DTR"))
            out << QStringLiteral("%1@%2").arg(e.on ? 1 : 0).arg(e.ms);
    }
    return out.join(' ');
}

// Down held for a moment and let go, through the window: a press, then every 30 ms the
// repeat's release and press, marked as repeats or not, and the real release.
void holdDown(QWidget* window, bool marked)
{
    keyToWindow(window, QEvent::KeyPress, Qt::Key_Down);
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(30);
        keyToWindow(window, QEvent::KeyRelease, Qt::Key_Down, marked);
        keyToWindow(window, QEvent::KeyPress, Qt::Key_Down, marked);
    }
    QTest::qWait(30);
    keyToWindow(window, QEvent::KeyRelease, Qt::Key_Down);
    QTest::qWait(50);
}

QStringList keyLog(const FakeSerialFactory& serial, const QString& port)
{
    QStringList out;
    for (const QString& line : serial.log()) {
        if (line.contains(port))
            out << line;
    }
    return out;
}
}

class TestContestKeys : public QObject {
    Q_OBJECT
private slots:
    void macroTexts_data();
    void macroTexts();
    void f1InCwKeysTheCqMacro();
    void realClockRunLeavesTheWindowLive();
    void macroDuringARunAndEscape();
    void queuedMacrosAreAWordApart();
    void voiceMessage();
    void functionKeysInSsb();
    void f1BeforeThePanelSwitchPlays();
    void escape();
    void arrows_data();
    void arrows();
    void handKey();
    void downOnAListNeverKeys();
    void modeChosenWithTheMouseLeavesTheKeyboardInTheCallBox();
    void handKeyRepeats_data();
    void handKeyRepeats();
    void handKeyHeldThroughAMacro();
    void handKeyOpensWhenTheWindowLosesTheKeyboard_data();
    void handKeyOpensWhenTheWindowLosesTheKeyboard();
    void downThatTheMenuTakesKeysNothing_data();
    void downThatTheMenuTakesKeysNothing();
    void menuBarKeysAreTheMenuBars_data();
    void menuBarKeysAreTheMenuBars();
    void ctrlW();
    void menuShortcutsFromTheCallBox();
    void leavingStopsEverything_data();
    void leavingStopsEverything();
    void keyerPort();
    void failedPortWarns();
    void chosenPortOutlastsTheRecordEditor();
    void keyingWithoutAnOpenPortIsToldOnce_data();
    void keyingWithoutAnOpenPortIsToldOnce();
    void bothLineBoxesClearKeyRts();
};

void TestContestKeys::macroTexts_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("rse");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("text");
    QTest::newRow("F1") << 0 << "" << "1" << "Incremental" << false << "CQ TEST LU1ZZZ LU1ZZZ";
    QTest::newRow("F2 serial 7") << 1 << "LU2AB" << "7" << "Incremental" << false << "LU2AB 5NN 007 5NN 007";
    QTest::newRow("F2 serial 7 cut") << 1 << "LU2AB" << "7" << "Incremental" << true << "LU2AB 5NN TT7 5NN TT7";
    QTest::newRow("F2 serial 42") << 1 << "LU2AB" << "42" << "Incremental" << false << "LU2AB 5NN 042 5NN 042";
    QTest::newRow("F2 serial 100") << 1 << "LU2AB" << "100" << "Incremental" << false << "LU2AB 5NN 100 5NN 100";
    QTest::newRow("F2 serial 190 cut") << 1 << "LU2AB" << "190" << "Incremental" << true << "LU2AB 5NN 1NT 5NN 1NT";
    QTest::newRow("F2 no serial") << 1 << "" << "" << "Incremental" << false << " 5NN 00 5NN 00";
    QTest::newRow("F2 Fija") << 1 << "LU2AB" << "599B" << "Fija" << false << "LU2AB 5NN 599B 5NN 599B";
    QTest::newRow("F2 Fija cut") << 1 << "LU2AB" << "599B" << "Fija" << true << "LU2AB 5NN 5NNB 5NN 5NNB";
    QTest::newRow("F3") << 2 << "LU2AB" << "7" << "Incremental" << false << "TU ";
    QTest::newRow("F4") << 3 << "LU2AB" << "7" << "Incremental" << false << "LU1ZZZ";
    QTest::newRow("F5") << 4 << "LU2AB" << "7" << "Incremental" << false << "LU2AB";
    QTest::newRow("F5 empty") << 4 << "" << "7" << "Incremental" << false << "";
    QTest::newRow("F6") << 5 << "" << "7" << "Incremental" << false << "AGN? ";
    QTest::newRow("F7") << 6 << "" << "7" << "Incremental" << false << "NR? ";
}

void TestContestKeys::macroTexts()
{
    QFETCH(int, index);
    QFETCH(QString, call);
    QFETCH(QString, rse);
    QFETCH(QString, type);
    QFETCH(bool, cut);
    QFETCH(QString, text);
    TestEnv env;
    ContestWindow* w = station("CW", type);
    w->Corresponsal->setText(call);
    w->RSE->setText(rse);
    w->Check5->setChecked(cut);
    QCOMPARE(w->CwMacroText(index), text);
    // Clicking the macro label keys the same text.
    QTest::mouseClick(w->macros[index], Qt::LeftButton);
    QCOMPARE(w->Label10->text(), text.toUpper());
}

void TestContestKeys::f1InCwKeysTheCqMacro()
{
    TestEnv env;
    ContestWindow* w = station("CW");
    QVERIFY(w->Frame1->isVisible());
    FakeAudioPlayer* player = env.audio.playerOf(w);
    env.serial.events.clear();
    bool portControlsOff = false;
    bool indicatorOn = false;
    env.clock.at(env.clock.monotonic + 50, [&] {
        portControlsOff = !w->Combo3->isEnabled() && !w->Check3->isEnabled();
        indicatorOn = w->Image1->isVisible(); // inside the C's first dash
    });
    const qint64 t0 = env.clock.monotonic;
    QTest::keyClick(w->Corresponsal, Qt::Key_F1);
    QCOMPARE(w->Label10->text(), QString("CQ TEST LU1ZZZ LU1ZZZ"));
    QVERIFY(portControlsOff);
    QVERIFY(indicatorOn);
    QVERIFY(w->Combo3->isEnabled() && w->Check3->isEnabled() && w->Check4->isEnabled());
    QVERIFY(w->Image1->isHidden());
    // Keyed on DTR of COM1 at 20 wpm: C starts with a 180 ms dash.
    const QStringList log = keyLog(env.serial, "COM1");
    QVERIFY(log.size() > 100);
    QCOMPARE(log.first(), QString("DTR COM1 1"));
    QCOMPARE(env.serial.events.at(1).ms - t0, 180);
    QVERIFY(!env.serial.lineOn("COM1", "DTR"));
    QVERIFY(player->commands.isEmpty()); // F1 never plays in the CW panel
}

void TestContestKeys::realClockRunLeavesTheWindowLive()
{
    // On the real clock the keyer keys on its own thread: the key handler returns at once and
    // the window follows by queued signals while the operator types on.
    SystemClock real;
    TestEnv env;
    platform().clock = &real;
    ContestWindow* w = station("CW");
    w->HScroll1->setValue(40);
    w->Corresponsal->setFocus();
    QTest::keyClick(w->Corresponsal, Qt::Key_F3); // "TU ", about half a second
    QVERIFY(w->Keyer->isRunning());
    QTest::keyClicks(w->Corresponsal, "LU");
    QCOMPARE(w->Corresponsal->text(), QString("LU"));
    QTRY_VERIFY_WITH_TIMEOUT(!w->Combo3->isEnabled() || !w->Keyer->isRunning(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(w->Label10->text(), QString("TU "), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(w->Combo3->isEnabled() && !w->Keyer->isRunning(), 5000);
    QCOMPARE(keyLog(env.serial, "COM1").filter("DTR").size(), 8); // T, then U's three elements
    QVERIFY(!env.serial.lineOn("COM1", "DTR"));
}

void TestContestKeys::macroDuringARunAndEscape()
{
    TestEnv env;
    ContestWindow* w = station("CW");
    w->Corresponsal->setText("LU2AB");
    const qint64 t0 = env.clock.monotonic;
    // F3 while F5 keys: in order, a word after it. Then Esc inside the T of "TU": it ends with that T.
    bool controlsOffAfterF3 = false;
    env.clock.at(t0 + 100, [&] {
        QTest::keyClick(w->Corresponsal, Qt::Key_F3);
        controlsOffAfterF3 = !w->Combo3->isEnabled();
    });
    qint64 escAt = 0;
    QTest::keyClick(w->Corresponsal, Qt::Key_F5);
    QCOMPARE(w->Label10->text(), QString("LU2AB TU "));
    QVERIFY(controlsOffAfterF3);
    QVERIFY(w->Combo3->isEnabled());

    // Esc during the next run's first character.
    env.serial.events.clear();
    const qint64 t1 = env.clock.monotonic;
    env.clock.at(t1 + 100, [&] {
        escAt = env.clock.monotonic;
        QTest::keyClick(w->Corresponsal, Qt::Key_Escape);
    });
    QTest::keyClick(w->Corresponsal, Qt::Key_F6); // "AGN? "
    QCOMPARE(escAt, t1 + 100);
    QCOMPARE(w->Label10->text(), QString("A"));
    QCOMPARE(keyLog(env.serial, "COM1").size(), 4); // dot and dash of the A only
    QCOMPARE(w->Corresponsal->text(), QString("LU2AB"));
    // Esc while idle: the next macro is keyed whole.
    QTest::keyClick(w->Corresponsal, Qt::Key_Escape);
    QTest::keyClick(w->Corresponsal, Qt::Key_F7);
    QCOMPARE(w->Label10->text(), QString("NR? "));
}

void TestContestKeys::queuedMacrosAreAWordApart()
{
    TestEnv env;
    ContestWindow* w = station("CW"); // 20 wpm: U = 60 ms
    w->Corresponsal->setText("LU1ABC");
    w->Text2->setText("OK1MAC");
    env.serial.events.clear();
    // F4 while F5 keys.
    env.clock.at(env.clock.monotonic + 100, [&] { QTest::keyClick(w->Corresponsal, Qt::Key_F4); });
    QTest::keyClick(w->Corresponsal, Qt::Key_F5);
    QCOMPARE(w->Label10->text(), QString("LU1ABC OK1MAC"));
    // Between the C and the O, the word space of the keyer: 5.25 U.
    auto elementsOf = [](const QString& text) {
        int n = 0;
        for (QChar c : text)
            n += int(QString(MorsePattern(c)).remove(QLatin1Char('0')).size());
        return n;
    };
    const int elements = elementsOf("LU1ABC");
    QCOMPARE(keyLog(env.serial, "COM1").size(), 2 * (elements + elementsOf("OK1MAC")));
    QCOMPARE(env.serial.events.at(2 * elements).ms - env.serial.events.at(2 * elements - 1).ms, 315);
}

void TestContestKeys::voiceMessage()
{
    TestEnv env;
    ContestWindow* w = station("SSB");
    QVERIFY(w->Label13->isVisible());
    pttOnCom3(env);
    FakeAudioPlayer* player = env.audio.playerOf(w);
    env.serial.events.clear();
    QTest::keyClick(w->Corresponsal, Qt::Key_F1);
    QCOMPARE(player->commands, (QStringList{"close", "open /radio/cq.wav", "play"}));
    QCOMPARE(env.serial.log(), QStringList{"RTS COM3 1"}); // PTT after the play
    QCOMPARE(backColour(w->Label8), QColor(255, 0, 0));
    // The bar follows the player.
    w->sFondo->resize(200, w->sFondo->height());
    player->advance(2500); // of 10000
    QCOMPARE(w->sPorcentaje->width(), 50);
    player->finish();
    QCOMPARE(env.serial.log(), (QStringList{"RTS COM3 1", "RTS COM3 0"}));
    QCOMPARE(backColour(w->Label8), QColor(64, 0, 0));
    QCOMPARE(w->Label10->text(), QString()); // no CW

    // The player breaks down: PTT drops as well.
    QTest::keyClick(w->Corresponsal, Qt::Key_F1);
    player->fail("GStreamer");
    QCOMPARE(env.serial.log().mid(2), (QStringList{"RTS COM3 1", "RTS COM3 0"}));

    // No message file: no play, no PTT.
    Windows::form2()->Label6->setText("");
    player->commands.clear();
    env.serial.events.clear();
    QTest::keyClick(w->Corresponsal, Qt::Key_F1);
    QVERIFY(!player->commands.contains("play"));
    QCOMPARE(env.serial.log(), QStringList());
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestContestKeys::functionKeysInSsb()
{
    TestEnv env;
    ContestWindow* w = station("SSB");
    pttOnCom3(env);
    FakeAudioPlayer* player = env.audio.playerOf(w);
    env.serial.events.clear();
    for (int k = Qt::Key_F2; k <= Qt::Key_F7; ++k)
        QTest::keyClick(w->Corresponsal, Qt::Key(k));
    QVERIFY(player->commands.isEmpty());
    QCOMPARE(env.serial.log(), QStringList());
    QCOMPARE(w->Label10->text(), QString());
}

void TestContestKeys::f1BeforeThePanelSwitchPlays()
{
    // Until Timer2's tick the voice panel shows: F1 plays, also in a CW log.
    TestEnv env;
    header("C");
    qso("C", "LU1AAA", "40m", "CW", "6");
    ContestWindow* c = openLog("C");
    pttOnCom3(env);
    QVERIFY(c->Label13->isVisible());
    QTest::keyClick(c->Corresponsal, Qt::Key_F1);
    QCOMPARE(env.audio.playerOf(c)->commands.value(2), QString("play"));
    QCOMPARE(c->Label10->text(), QString());
}

void TestContestKeys::escape()
{
    TestEnv env;
    ContestWindow* w = station("SSB");
    pttOnCom3(env);
    FakeAudioPlayer* player = env.audio.playerOf(w);
    QTest::keyClick(w->Corresponsal, Qt::Key_F1);
    w->Frame4->setVisible(true);
    w->Label7->setVisible(true);
    QTest::keyClick(w->Corresponsal, Qt::Key_Escape);
    QVERIFY(w->Frame4->isHidden());
    QVERIFY(w->Label7->isHidden());
    QCOMPARE(player->commands.mid(3), (QStringList{"stop", "close"}));
    QVERIFY(!env.serial.lineOn("COM3", "RTS"));
    QCOMPARE(w->sPorcentaje->width(), twips(15));
    QVERIFY(w->isVisible()); // Esc never closes the window
}

void TestContestKeys::arrows_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("left at 10") << 10 << int(Qt::Key_Left) << 10;
    QTest::newRow("right at 10") << 10 << int(Qt::Key_Right) << 11;
    QTest::newRow("right at 40") << 40 << int(Qt::Key_Right) << 40;
    QTest::newRow("left at 40") << 40 << int(Qt::Key_Left) << 39;
}

void TestContestKeys::arrows()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    TestEnv env;
    ContestWindow* w = station("CW");
    w->HScroll1->setValue(from);
    QTest::keyClick(w->Corresponsal, Qt::Key(key));
    QCOMPARE(w->HScroll1->value(), to);
    QCOMPARE(w->LabelVel->text(), QString("Vel %1 ppm").arg(to));
    // The keyer keys at that speed: a dot lasts CwSpeedRaw + 50 ms.
    int raw = 0;
    QVERIFY(CwSpeedRawFor(to, &raw));
    env.serial.events.clear();
    w->Keyer->SendCwText("E");
    QCOMPARE(env.serial.log(), (QStringList{"DTR COM1 1", "DTR COM1 0"}));
    QCOMPARE(env.serial.events.at(1).ms - env.serial.events.at(0).ms, qint64(raw + 50));
    // A held arrow acts on every repeat.
    w->HScroll1->setValue(20);
    for (int i = 0; i < 3; ++i) {
        ::key(w->Corresponsal, QEvent::KeyPress, key, i > 0);
        ::key(w->Corresponsal, QEvent::KeyRelease, key, i < 2);
    }
    QCOMPARE(w->HScroll1->value(), key == Qt::Key_Right ? 23 : 17);
}

void TestContestKeys::handKey()
{
    TestEnv env;
    ContestWindow* w = station("CW");
    env.serial.events.clear();
    // Held: Qt repeats it as release and press pairs; the key stays closed through them.
    key(w->Corresponsal, QEvent::KeyPress, Qt::Key_Down);
    QVERIFY(w->Image1->isVisible());
    for (int i = 0; i < 5; ++i) {
        key(w->Corresponsal, QEvent::KeyRelease, Qt::Key_Down, true);
        key(w->Corresponsal, QEvent::KeyPress, Qt::Key_Down, true);
    }
    QCOMPARE(env.serial.log(), QStringList{"DTR COM1 1"});
    // The panel changes while it is held: the release opens it all the same.
    w->Combo1->setCurrentText("SSB");
    env.dialogs.answers << MsgResult::No;
    w->ApplyPanelForMode();
    key(w->Corresponsal, QEvent::KeyRelease, Qt::Key_Down);
    QTRY_COMPARE(env.serial.log(), (QStringList{"DTR COM1 1", "DTR COM1 0"}));
    QVERIFY(w->Image1->isHidden());
    // In the voice panel Down keys nothing.
    key(w->Corresponsal, QEvent::KeyPress, Qt::Key_Down);
    key(w->Corresponsal, QEvent::KeyRelease, Qt::Key_Down);
    QCOMPARE(env.serial.log().size(), 2);
}

// Down that moves the row of a list never keys the transmitter, in the CW panel too; back in
// the call box Down keys as before.
void TestContestKeys::downOnAListNeverKeys()
{
    TestEnv env;
    header("T");
    for (const char* call : {"LU1AAA", "LU2AAA", "LU3AAA"})
        qso("T", call, "40m", "CW", "1");
    ContestWindow* w = openLog("T");
    tick(w->Timer2);
    QVERIFY(w->Frame1->isVisible());
    w->Corresponsal->setFocus();
    for (int i = 0; i < 20 && !w->ListView2->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(w->ListView2->hasFocus());
    env.serial.events.clear();
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(w->ListView2, Qt::Key_Down);
    QCOMPARE(w->ListView2->currentIndex().row(), 2);
    QTest::qWait(100); // a release would have opened the key by now
    QCOMPARE(env.serial.log(), QStringList());
    for (int i = 0; i < 8 && !w->Corresponsal->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(w->Corresponsal->hasFocus());
    QTest::keyClick(w->Corresponsal, Qt::Key_Down);
    QTRY_COMPARE(env.serial.log(), (QStringList{"DTR COM1 1", "DTR COM1 0"}));
}

// A click drops the mode list down, "CW" is typed into it and Return chooses it, each key as the
// window system hands it to the list: the Return is the list's alone (the window stores no QSO
// and says nothing), and the keyboard is in the callsign box, where Down keys the transmitter
// and typing lands.
void TestContestKeys::modeChosenWithTheMouseLeavesTheKeyboardInTheCallBox()
{
    TestEnv env;
    ContestWindow* w = station("SSB");
    env.dialogs.answers << MsgResult::No; // the serial stays
    QTest::mouseClick(w->Combo1, Qt::LeftButton);
    QTRY_VERIFY(w->Combo1->view()->isVisible());
    QWidget* popup = w->Combo1->view()->window();
    for (int key : {int(Qt::Key_C), int(Qt::Key_W), int(Qt::Key_Return)})
        keyClickToWindow(popup, key);
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(w->Combo1->currentText(), QString("CW"));
    QCOMPARE(env.dialogs.texts(), QStringList{"Serie Incremental y cambia de modo ...\r\nComienza por serie 1?"});
    QTRY_VERIFY(w->Corresponsal->hasFocus());
    env.serial.events.clear();
    keyClickToWindow(w, Qt::Key_Down);
    QTRY_COMPARE(env.serial.log(), (QStringList{"DTR COM1 1", "DTR COM1 0"}));
    for (int key : {int(Qt::Key_L), int(Qt::Key_U), int(Qt::Key_1)})
        keyClickToWindow(w, key);
    QCOMPARE(w->Corresponsal->text(), QString("LU1"));
}

void TestContestKeys::handKeyRepeats_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("line");
    // Held for 0.6 s: the keyboard repeats every 33 ms as a release and a press of Down, which
    // the window system does not always mark as repeats.
    QTest::newRow("repeats unmarked, 0 ms apart")
        << "p1000 r1040 p1040 r1073 p1073 r1106 p1106 r1600" << "1@1000 0@1600";
    QTest::newRow("repeats unmarked, 2 ms apart") << "p1000 r1040 p1042 r1073 p1075 r1600" << "1@1000 0@1600";
    QTest::newRow("repeats marked") << "p1000 R1040 P1040 R1073 P1073 r1600" << "1@1000 0@1600";
    QTest::newRow("half marked") << "p1000 R1040 p1040 r1073 P1073 r1600" << "1@1000 0@1600";
    QTest::newRow("press queued before its release is handled")
        << "p1000 r1040+p1040 r1073+p1075 r1600" << "1@1000 0@1600";
    QTest::newRow("the event loop runs between release and press")
        << "p1000 r1040 ~ p1040 r1600" << "1@1000 0@1040 1@1040 0@1600";
    QTest::newRow("a tap") << "p1000 r1060" << "1@1000 0@1060";
    QTest::newRow("two taps") << "p1000 r1060 ~ p1120 r1180" << "1@1000 0@1060 1@1120 0@1180";
    // The window was busy: a real release and the next press wait and are handled together.
    QTest::newRow("release and press handled late") << "p1000 r1060+p1120 r1180" << "1@1000 0@1120 1@1120 0@1180";
}

void TestContestKeys::handKeyRepeats()
{
    QFETCH(QString, script);
    QFETCH(QString, line);
    TestEnv env;
    ContestWindow* w = station("CW");
    QCOMPARE(handKeyScript(env, w, script), line);
    QVERIFY(w->Image1->isHidden());
}

void TestContestKeys::handKeyHeldThroughAMacro()
{
    TestEnv env;
    ContestWindow* w = station("CW");
    QCOMPARE(handKeyScript(env, w, "p1000"), QString("1@1000"));
    // F3 while Down is held: the run opens the key first and keys "TU ".
    QTest::keyClick(w->Corresponsal, Qt::Key_F3);
    QCOMPARE(w->Label10->text(), QString("TU "));
    QVERIFY(!env.serial.lineOn("COM1", "DTR"));
    // Still held: the next repeat closes the key again, until the real release.
    const qint64 t = env.clock.monotonic + 20;
    QCOMPARE(handKeyScript(env, w, QString("R%1 P%1 r%2").arg(t).arg(t + 300)),
             QString("1@%1 0@%2").arg(t).arg(t + 300));
}

void TestContestKeys::handKeyOpensWhenTheWindowLosesTheKeyboard_data()
{
    QTest::addColumn<QString>("way");
    // The release of Down goes where the keyboard went, or nowhere the window sees.
    QTest::newRow("a message box") << "message box";
    QTest::newRow("the main window behind, kept blocked") << "main window";
    QTest::newRow("another program") << "other program";
    QTest::newRow("the window's own menu") << "menu";
    QTest::newRow("Esc, Down still down") << "Esc";
    QTest::newRow("the window hidden") << "hidden";
    QTest::newRow("the window closed") << "closed";
}

void TestContestKeys::handKeyOpensWhenTheWindowLosesTheKeyboard()
{
    QFETCH(QString, way);
    // The keyer on the real clock, as the operator has it.
    SystemClock real;
    TestEnv env;
    platform().clock = &real;
    ContestWindow* w = station("CW");
    QPointer<ContestWindow> alive(w);
    env.serial.events.clear();
    key(w->Corresponsal, QEvent::KeyPress, Qt::Key_Down);
    QCOMPARE(keyLog(env.serial, "COM1"), QStringList{"DTR COM1 1"});
    QVERIFY(w->Image1->isVisible());

    QWidget box;
    if (way == "message box") {
        box.show();
        QApplication::setActiveWindow(&box);
    } else if (way == "main window") {
        // The contest window is modal: Qt keeps it the active window and tells it nothing,
        // while the window system sends the keys to the main window, where Qt drops them.
        QVERIFY(Windows::form1()->isVisible() && QApplication::activeModalWidget() == w);
        SendX11FocusOut(w);
    } else if (way == "other program") {
        SendX11FocusOut(w);
        QApplication::setActiveWindow(nullptr);
    } else if (way == "menu") {
        w->opera->popup(w->mapToGlobal(QPoint(10, 10)));
    } else if (way == "Esc") {
        key(w->Corresponsal, QEvent::KeyPress, Qt::Key_Escape);
    } else if (way == "hidden") {
        w->hide();
    } else {
        w->close();
    }
    if (way == "main window")
        QCOMPARE(QApplication::activeWindow(), w);
    // Open as the keyboard goes, waiting for no timer: at the latest once the events the
    // change posted are handled, however long a busy machine takes over them.
    QCoreApplication::processEvents();
    QCOMPARE(keyLog(env.serial, "DTR COM1"), (QStringList{"DTR COM1 1", "DTR COM1 0"}));
    if (alive) {
        QVERIFY(w->Image1->isHidden());
        w->opera->hide();
    }
}

void TestContestKeys::downThatTheMenuTakesKeysNothing_data()
{
    QTest::addColumn<bool>("marked");
    QTest::newRow("repeats marked") << true;
    QTest::newRow("repeats unmarked") << false;
}

void TestContestKeys::downThatTheMenuTakesKeysNothing()
{
    QFETCH(bool, marked);
    SystemClock real;
    TestEnv env;
    platform().clock = &real;
    ContestWindow* w = station("CW");
    env.serial.events.clear();
    const qint64 t0 = real.monotonicMs();

    // "Operaciones" opened with a click and closed with Esc: the menu bar keeps the keyboard.
    QVERIFY(clickMenuThenEscape(w, w->opera));
    // Down held there opens the menu again, as the menu bar does; the key line stays open.
    const qint64 pressed = real.monotonicMs() - t0;
    holdDown(w, marked);
    qInfo("menu clicked at +0 ms, Down pressed at +%lld ms, released at +%lld ms; the line: %s", pressed,
          real.monotonicMs() - 50 - t0, qPrintable(lineTimes(env.serial, t0)));
    QVERIFY(w->opera->isVisible());
    QVERIFY2(!env.serial.log().join(' ').contains(" 1"), qPrintable(lineTimes(env.serial, t0)));
    QVERIFY(w->Image1->isHidden());

    // The menu closed and the call box clicked: Down held there is the hand key again.
    keyToWindow(w, QEvent::KeyPress, Qt::Key_Escape);
    keyToWindow(w, QEvent::KeyPress, Qt::Key_Escape);
    QTRY_VERIFY(!w->opera->isVisible());
    QTest::mouseClick(w->Corresponsal, Qt::LeftButton);
    QTRY_VERIFY(w->Corresponsal->hasFocus());
    env.serial.events.clear();
    const qint64 t1 = real.monotonicMs();
    holdDown(w, marked);
    // The line closes a moment after the release (a press may follow at once): on a busy
    // machine that moment can come after holdDown has returned.
    QTRY_COMPARE(keyLog(env.serial, "DTR COM1"), (QStringList{"DTR COM1 1", "DTR COM1 0"}));
    qInfo("Down held and released in the call box: %s", qPrintable(lineTimes(env.serial, t1)));
    QVERIFY(env.serial.events.at(1).ms - env.serial.events.at(0).ms >= 150);
}

void TestContestKeys::menuBarKeysAreTheMenuBars_data()
{
    addMenuBarKeyRows();
}

// At the menu bar that holds the keyboard (a menu opened with a click and closed with Esc) the
// keys it moves with are its own: Return opens the highlighted menu, Left and Right move along
// the titles, Esc leaves the bar, and a letter stays with the bar (the window's keys never see
// it). The function keys still do what they do in the window.
void TestContestKeys::menuBarKeysAreTheMenuBars()
{
    QFETCH(int, key);
    TestEnv env;
    ContestWindow* w = station("CW");
    // A QSO typed in full: Enter in the call box would store it.
    typeText(w->Corresponsal, "LU2ABC");
    w->RSR->setText("7");
    w->Corresponsal->setFocus();
    const int rows = rowCount("T");
    env.dialogs.clear();
    env.serial.events.clear();
    const qint64 t0 = env.clock.monotonic;

    QMenuBar* bar = clickMenuThenEscape(w, w->opera);
    QVERIFY(bar);
    // A Ctrl let go in another program leaves its flag set; the window's keys would clear it.
    app().CtrlKeyHeld = true;
    keyClickToWindow(w, key);
    const QString line = lineTimes(env.serial, t0);
    qInfo("menu clicked, Esc, %s: %d QSO(s) stored, messages [%s], speed %d, focus %s; the key line: %s",
          QTest::currentDataTag(), rowCount("T") - rows, qPrintable(env.dialogs.texts().join(" | ")),
          w->HScroll1->value(), qPrintable(focusedWidgetName()), qPrintable(line.left(120)));
    QCOMPARE(rowCount("T"), rows);
    QVERIFY(env.dialogs.messages.isEmpty());
    QCOMPARE(w->Corresponsal->text(), QString("LU2ABC"));
    QCOMPARE(w->HScroll1->value(), 20);
    switch (key) {
    case Qt::Key_Return:
        QTRY_VERIFY(w->opera->isVisible());
        w->opera->hide();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: // the one title stays highlighted
        QCOMPARE(QApplication::focusWidget(), bar);
        QCOMPARE(bar->activeAction(), w->opera->menuAction());
        QVERIFY(!w->opera->isVisible());
        break;
    case Qt::Key_Escape:
        QCOMPARE(QApplication::focusWidget(), w->Corresponsal);
        QCOMPARE(bar->activeAction(), nullptr);
        break;
    case Qt::Key_A: // the bar's, which has no title of that letter: it stays where it was
        QCOMPARE(QApplication::focusWidget(), bar);
        QCOMPARE(bar->activeAction(), w->opera->menuAction());
        QVERIFY(!w->opera->isVisible());
        QVERIFY(app().CtrlKeyHeld);
        break;
    default: // F1 keys the CQ macro on the line
        QCOMPARE(w->Label10->text(), QString("CQ TEST LU1ZZZ LU1ZZZ"));
        QCOMPARE(keyLog(env.serial, "COM1").value(0), QString("DTR COM1 1"));
        QVERIFY(!env.serial.lineOn("COM1", "DTR"));
        return;
    }
    QCOMPARE(line, QString("no change"));
}

void TestContestKeys::ctrlW()
{
    TestEnv env;
    ContestWindow* w = station("CW");
    w->Corresponsal->setText("LU2A");
    w->Corresponsal->end(false);
    // A Ctrl released in another window leaves the flag set: a plain W is still a letter.
    app().CtrlKeyHeld = true;
    QTest::keyClick(w->Corresponsal, Qt::Key_W);
    QCOMPARE(w->Corresponsal->text(), QString("LU2AW"));
    QVERIFY(!app().CtrlKeyHeld);
    QTest::keyClick(w->Corresponsal, Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(w->Corresponsal->text(), QString());
    QVERIFY(w->Corresponsal->hasFocus());
    // Ctrl+F toggles the dark scheme.
    QTest::keyClick(w->Corresponsal, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(w->Check7->isChecked());
    QCOMPARE(w->Corresponsal->text(), QString());
    QTest::keyClick(w->Corresponsal, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!w->Check7->isChecked());
}

void TestContestKeys::menuShortcutsFromTheCallBox()
{
    TestEnv env;
    ContestWindow* w = station("CW");
    QPointer<ContestWindow> alive(w);
    int exports = 0;
    QObject::connect(w->eca, &QAction::triggered, [&] { ++exports; });
    w->Corresponsal->setText("LU2AB");
    w->Corresponsal->selectAll();
    QTest::keyClick(w->Corresponsal, Qt::Key_C, Qt::ControlModifier); // the menu, not copy
    QCOMPARE(exports, 1);
    // The Cabrillo header dialog came up over the window; the operator closes it.
    QVERIFY(Windows::form9()->isVisible());
    Windows::form9()->close();
    w->Corresponsal->clear();
    QTest::keyClick(w->Corresponsal, Qt::Key_S, Qt::ControlModifier);
    pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive.isNull());
}

void TestContestKeys::leavingStopsEverything_data()
{
    QTest::addColumn<bool>("menu");
    QTest::addColumn<bool>("cw");
    QTest::newRow("close box, message") << false << false;
    QTest::newRow("Salir de Concurso, message") << true << false;
    QTest::newRow("close box, CW") << false << true;
    QTest::newRow("Salir de Concurso, CW") << true << true;
}

void TestContestKeys::leavingStopsEverything()
{
    QFETCH(bool, menu);
    QFETCH(bool, cw);
    TestEnv env;
    ContestWindow* w = station(cw ? "CW" : "SSB");
    QPointer<ContestWindow> alive(w);
    auto leave = [w, menu] { menu ? w->sdc->trigger() : void(w->close()); };
    if (!cw) {
        // Mid-message: PTT drops and the player stops.
        pttOnCom3(env);
        FakeAudioPlayer* player = env.audio.playerOf(w);
        QTest::keyClick(w->Corresponsal, Qt::Key_F1);
        QVERIFY(env.serial.lineOn("COM3", "RTS"));
        leave();
        QVERIFY(!env.serial.lineOn("COM3", "RTS"));
        QCOMPARE(player->commands.mid(player->commands.size() - 2), (QStringList{"stop", "close"}));
    } else {
        // Mid-run: the key line opens at that moment and nothing keys after.
        env.serial.events.clear();
        const qint64 t0 = env.clock.monotonic;
        env.clock.at(t0 + 100, leave);
        QTest::keyClick(w->Corresponsal, Qt::Key_F1);
        const QStringList log = env.serial.log();
        QCOMPARE(log.mid(0, 2), (QStringList{"DTR COM1 1", "DTR COM1 0"}));
        QCOMPARE(env.serial.events.at(1).ms, t0 + 100);
        QVERIFY(!log.mid(2).join(' ').contains(" 1"));
    }
    pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive.isNull());
    QCOMPARE(env.serial.openPort(), cw ? QString() : QString("COM3"));
}

void TestContestKeys::keyerPort()
{
    TestEnv env;
    env.writeFile("varCW.cfg", {"COM4", "1"});
    ContestWindow* w = station("CW");
    QCOMPARE(env.serial.openPort(), QString("COM4"));
    QCOMPARE(keyLog(env.serial, "COM4").first(), QString("open COM4"));
    // The port in use chosen again stays open; both lines are released and the call box
    // has the focus.
    env.serial.events.clear();
    w->RSR->setFocus();
    w->Combo3->setCurrentIndex(-1);
    setComboText(w->Combo3, "COM4");
    QCOMPARE(env.serial.log(), (QStringList{"DTR COM4 0", "RTS COM4 0"}));
    QVERIFY(w->Corresponsal->hasFocus());
    // Another port: the first closes.
    env.serial.events.clear();
    setComboText(w->Combo3, "COM7");
    QCOMPARE(env.serial.log(), (QStringList{"close COM4", "open COM7"}));
    QTest::keyClick(w->Corresponsal, Qt::Key_F4);
    QCOMPARE(keyLog(env.serial, "COM7").value(1), QString("DTR COM7 1"));
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestContestKeys::failedPortWarns()
{
    TestEnv env;
    env.serial.failing["COM6"] = "El puerto no existe.";
    env.writeFile("varCW.cfg", {"COM6", "1"});
    // At activation: the first failure is told, later ones are not.
    ContestWindow* w = station("CW");
    QCOMPARE(env.dialogs.texts(), QStringList{"COM6\r\nEl puerto no existe."});
    QVERIFY(app().CwPortErrorSeen);
    w->close();
    pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    env.writeFile("varCW.cfg", {"COM6", "1"});
    w = openLog("T");
    QCOMPARE(env.dialogs.texts().size(), 1);
    // Chosen by the operator: always told. Keying then moves only the indicator.
    setComboText(w->Combo3, "COM1");
    setComboText(w->Combo3, "COM6");
    QCOMPARE(env.dialogs.texts().size(), 2);
    QCOMPARE(env.serial.openPort(), QString());
}

void TestContestKeys::chosenPortOutlastsTheRecordEditor()
{
    TestEnv env;
    header("T");
    qso("T", "LU1AAA", "40m", "CW", "6");
    env.serial.failing["COM1"] = "El puerto no existe.";
    ContestWindow* w = openLog("T"); // no varCW.cfg: COM1, which fails
    tick(w->Timer2);
    QCOMPARE(env.dialogs.texts(), QStringList{"COM1\r\nEl puerto no existe."});
    // The operator picks a working port and the RTS line; both are kept at once.
    setComboText(w->Combo3, "COM2");
    QTest::mouseClick(w->Check4, Qt::LeftButton);
    QCOMPARE(env.readFile("varCW.cfg"), (QStringList{"COM2", "0"}));

    // F12 and "Guardar": back in the contest window, the chosen port and line are in use.
    w->Corresponsal->setFocus();
    QTest::keyClick(w->Corresponsal, Qt::Key_F12);
    pump();
    ContestRecordEditor* e = Windows::form7();
    QVERIFY(e->isVisible());
    QTest::mouseClick(e->Command1, Qt::LeftButton);
    pump();
    QVERIFY(!e->isVisible());
    QCOMPARE(w->Combo3->currentText(), QString("COM2"));
    QVERIFY(w->Check4->isChecked() && !w->Check3->isChecked());
    QCOMPARE(env.serial.openPort(), QString("COM2"));
    env.serial.events.clear();
    QTest::keyClick(w->Corresponsal, Qt::Key_F4);
    QCOMPARE(env.serial.log().value(0), QString("RTS COM2 1"));
    QCOMPARE(env.dialogs.texts().size(), 1);
}

void TestContestKeys::keyingWithoutAnOpenPortIsToldOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("macro key") << "F3";
    QTest::newRow("macro label") << "label";
    QTest::newRow("hand key") << "Down";
}

void TestContestKeys::keyingWithoutAnOpenPortIsToldOnce()
{
    QFETCH(QString, how);
    TestEnv env;
    env.serial.failing["COM6"] = "El puerto no existe.";
    env.writeFile("varCW.cfg", {"COM6", "1"});
    ContestWindow* w = station("CW");
    const QString told = QString::fromUtf8("El puerto del Keyer (COM6) no está abierto: el CW no sale al equipo.");
    auto send = [&] {
        if (how == "F3") {
            QTest::keyClick(w->Corresponsal, Qt::Key_F3);
        } else if (how == "label") {
            QTest::mouseClick(w->macros[2], Qt::LeftButton);
        } else {
            key(w->Corresponsal, QEvent::KeyPress, Qt::Key_Down);
            key(w->Corresponsal, QEvent::KeyRelease, Qt::Key_Down);
            pump(50); // the release opens the key once no repeat's press follows
        }
        pump();
    };
    env.dialogs.clear();
    send();
    send();
    QCOMPARE(env.dialogs.texts(), QStringList{told});
    QVERIFY(w->Image1->isHidden());
    // A port that opens keys without a word; one that fails later is told again.
    setComboText(w->Combo3, "COM2");
    send();
    QCOMPARE(env.dialogs.texts().size(), 1);
    QVERIFY(env.serial.log().join(' ').contains("DTR COM2 1"));
    setComboText(w->Combo3, "COM6");
    send();
    QCOMPARE(env.dialogs.texts(), (QStringList{told, "COM6\r\nEl puerto no existe.", told}));
}

void TestContestKeys::bothLineBoxesClearKeyRts()
{
    TestEnv env;
    ContestWindow* w = station("CW");
    w->Check3->setChecked(false);
    QVERIFY(!w->Check4->isChecked());
    env.serial.events.clear();
    QTest::keyClick(w->Corresponsal, Qt::Key_F3);
    QCOMPARE(env.serial.log().first(), QString("RTS COM1 1"));
    QVERIFY(!env.serial.log().join(' ').contains("DTR"));
    // Ticking RTS clears DTR; ticking DTR clears RTS.
    w->Check4->setChecked(true);
    QVERIFY(!w->Check3->isChecked());
    w->Check3->setChecked(true);
    QVERIFY(!w->Check4->isChecked());
}

QTEST_MAIN(TestContestKeys)
#include "tst_contestkeys.moc"
