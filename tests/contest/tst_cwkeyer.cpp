// The keyer on a fake key line whose changes are recorded at the virtual clock's time; the
// keyer's sleeps move that clock on and run the test's actions at chosen times.
#include "testsupport.h"

#include "contest/cwkeyer.h"
#include "platform/platform.h"

#include <QSignalSpy>

namespace {
// The key line's story from t0: "-n" the key down n ms, "_n" the key up n ms (the last one up
// to the end of the run).
QString timeline(const FakeSerialFactory& serial, qint64 t0, qint64 end, const QString& line = "DTR")
{
    QStringList out;
    qint64 last = t0;
    for (const auto& e : serial.events) {
        if (e.what != line)
            continue;
        const qint64 n = e.ms - last;
        if (e.on && !(out.isEmpty() && n == 0))
            out << QStringLiteral("_%1").arg(n);
        else if (!e.on)
            out << QStringLiteral("-%1").arg(n);
        last = e.ms;
    }
    out << QStringLiteral("_%1").arg(end - last);
    return out.join(' ');
}

struct Station {
    TestEnv env;
    std::unique_ptr<SerialLine> port;
    CwKeyer keyer;
    qint64 t0 = 1000;
    explicit Station(int speedRaw = 10)
    {
        port = env.serial.create();
        port->open("COM2", nullptr);
        env.serial.events.clear();
        env.clock.monotonic = t0;
        keyer.setPort(port.get());
        keyer.setSpeedRaw(speedRaw);
    }
    QString keys(const QString& line = "DTR") const { return timeline(env.serial, t0, env.clock.monotonic, line); }
};
}

class TestCwKeyer : public QObject {
    Q_OBJECT
private slots:
    void morseTable_data();
    void morseTable();
    void speedTable_data();
    void speedTable();
    void keysTimeline_data();
    void keysTimeline();
    void capitalsKeyAsSmallAndShowUpperCased();
    void lateWakeUpLeavesLaterElementsWhole_data();
    void lateWakeUpLeavesLaterElementsWhole();
    void speedChangeInsideAWord();
    void abortMidText();
    void abortWhileIdleThenAMacro();
    void macroDuringARunJoinsItsQueue();
    void textQueuedBehindAnotherIsAWordApart_data();
    void textQueuedBehindAnotherIsAWordApart();
    void longQueueDropsItsTail();
    void handKey();
    void stopMidRunOpensTheLine();
    void realClockKeysOnItsThread();
};

void TestCwKeyer::morseTable_data()
{
    QTest::addColumn<QString>("chars");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("a A") << "aA" << ".-0";
    QTest::newRow("digits") << "0" << "-----0";
    QTest::newRow("9") << "9" << "----.0";
    QTest::newRow("slash, backslash") << "/\\" << "-..-.0";
    QTest::newRow("brackets alike") << "()" << "-.--.-0";
    QTest::newRow("apostrophe") << "'" << ".-..-.0";
    QTest::newRow("AS KN AR SN") << "*" << ".-...0";
    QTest::newRow("BK") << "~" << "-...-.-0";
    QTest::newRow("VVV") << ">" << "...-...-...-0";
    QTest::newRow("SK") << "<" << "...-.-0";
    QTest::newRow("nothing: + - CR LF quote space ñ") << "+-\r\n\" \u00f1" << "";
}

void TestCwKeyer::morseTable()
{
    QFETCH(QString, chars);
    QFETCH(QString, pattern);
    for (QChar c : chars)
        QCOMPARE(MorsePattern(c), pattern);
}

void TestCwKeyer::speedTable_data()
{
    QTest::addColumn<int>("wpm");
    QTest::addColumn<int>("raw");
    QTest::newRow("10") << 10 << 70;
    QTest::newRow("20") << 20 << 10;
    QTest::newRow("24") << 24 << -1;
    QTest::newRow("38") << 38 << -19;
    QTest::newRow("39 as 38") << 39 << -19;
    QTest::newRow("40") << 40 << -20;
}

void TestCwKeyer::speedTable()
{
    QFETCH(int, wpm);
    QFETCH(int, raw);
    int got = 12345;
    QVERIFY(CwSpeedRawFor(wpm, &got));
    QCOMPARE(got, raw);
    QVERIFY(!CwSpeedRawFor(9, &got));
    QVERIFY(!CwSpeedRawFor(41, &got));
    QCOMPARE(got, raw);
}

void TestCwKeyer::keysTimeline_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("speedRaw");
    QTest::addColumn<QString>("keys");
    // U = 60: gaps 45, letter pause 75, one unit after every character: 3 U between
    // characters, 5.25 U between words.
    QTest::newRow("E") << "E" << 10 << "-60 _180";
    QTest::newRow("CQ TEST") << "CQ TEST" << 10
                             << "-180 _45 -60 _45 -180 _45 -60 _180 "
                                "-180 _45 -180 _45 -60 _45 -180 _315 "
                                "-180 _180 -60 _180 -60 _45 -60 _45 -60 _180 -180 _180";
    // A space or a character that keys nothing keeps the unit of the character before.
    QTest::newRow("space: pause and unit") << "E " << 10 << "-60 _315";
    QTest::newRow("plus: one unit") << "E+" << 10 << "-60 _240";
    QTest::newRow("LF: no time") << "E\n" << 10 << "-60 _180";
    QTest::newRow("quote: no time") << "\"" << 10 << "_0";
    QTest::newRow("(") << "(" << 10 << "-180 _45 -60 _45 -180 _45 -180 _45 -60 _45 -180 _180";
    QTest::newRow(")") << ")" << 10 << "-180 _45 -60 _45 -180 _45 -180 _45 -60 _45 -180 _180";
    QTest::newRow("/") << "/" << 10 << "-180 _45 -60 _45 -60 _45 -180 _45 -60 _180";
    QTest::newRow("\\") << "\\" << 10 << "-180 _45 -60 _45 -60 _45 -180 _45 -60 _180";
    // Waits in whole milliseconds, halves to even: 22.5 -> 22, 37.5 -> 38; 76.5 -> 76, 127.5 -> 128.
    QTest::newRow("U 30") << "I" << -20 << "-30 _22 -30 _90";
    QTest::newRow("U 102") << "I" << 52 << "-102 _76 -102 _306";
}

void TestCwKeyer::keysTimeline()
{
    QFETCH(QString, text);
    QFETCH(int, speedRaw);
    QFETCH(QString, keys);
    Station s(speedRaw);
    QSignalSpy running(&s.keyer, &CwKeyer::runningChanged);
    s.keyer.SendCwText(text);
    QCOMPARE(s.keys(), keys);
    QCOMPARE(s.keys("RTS"), QString("_%1").arg(s.env.clock.monotonic - s.t0)); // RTS untouched
    QCOMPARE(running.size(), 2);
    QVERIFY(!s.keyer.isRunning());
    QVERIFY(!s.env.serial.lineOn("COM2", "DTR"));
}

void TestCwKeyer::capitalsKeyAsSmallAndShowUpperCased()
{
    QString upper, lower;
    for (const QString& text : {QString("CQ TEST"), QString("cq test")}) {
        Station s;
        QSignalSpy shown(&s.keyer, &CwKeyer::keyedTextChanged);
        s.keyer.SendCwText(text);
        (text == "CQ TEST" ? upper : lower) = s.keys();
        QCOMPARE(shown.first().first().toString(), QString()); // emptied first
        QCOMPARE(shown.last().first().toString(), QString("CQ TEST"));
    }
    QCOMPARE(lower, upper);
}

void TestCwKeyer::lateWakeUpLeavesLaterElementsWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lateAt"); // ms after the start: the wake-up due then comes 70 ms late
    QTest::addColumn<QString>("keys");
    // 30 wpm, U 40: K is a 120 dash, 30, a 40 dot, 30, a 120 dash, then 3 U to the next character.
    // The element in which the keyer wakes late is longer; every later one keeps its length.
    QTest::newRow("on time") << "K" << -1 << "-120 _30 -40 _30 -120 _120";
    QTest::newRow("end of the first dash") << "K" << 120 << "-190 _30 -40 _30 -120 _120";
    QTest::newRow("end of the space after it") << "K" << 150 << "-120 _100 -40 _30 -120 _120";
    QTest::newRow("end of the dot") << "K" << 190 << "-120 _30 -110 _30 -120 _120";
    QTest::newRow("end of the space after the dot") << "K" << 220 << "-120 _30 -40 _100 -120 _120";
    QTest::newRow("end of the last dash") << "K" << 340 << "-120 _30 -40 _30 -190 _120";
    QTest::newRow("end of the space before the next character")
        << "KT" << 460 << "-120 _30 -40 _30 -120 _190 -120 _120";
    // Inside a silence made of several waits (the gap, the letter pause, the unit): it lasts
    // its whole length from the moment the line dropped, and no longer.
    QTest::newRow("inside the space before the next character")
        << "KT" << 370 << "-120 _30 -40 _30 -120 _120 -120 _120";
}

void TestCwKeyer::lateWakeUpLeavesLaterElementsWhole()
{
    QFETCH(QString, text);
    QFETCH(int, lateAt);
    QFETCH(QString, keys);
    Station s(-10);
    if (lateAt >= 0)
        s.env.clock.at(s.t0 + lateAt, [&] { s.env.clock.monotonic += 70; });
    s.keyer.SendCwText(text);
    QCOMPARE(s.keys(), keys);
}

void TestCwKeyer::speedChangeInsideAWord()
{
    Station s;
    // Inside the first T's dash: that character ends at the old speed, the rest at U 30.
    s.env.clock.at(s.t0 + 100, [&] { s.keyer.setSpeedRaw(-20); });
    s.keyer.SendCwText("TEST");
    QCOMPARE(s.keys(), QString("-180 _180 -30 _90 -30 _22 -30 _22 -30 _90 -90 _90"));
}

void TestCwKeyer::abortMidText()
{
    Station s;
    QSignalSpy shown(&s.keyer, &CwKeyer::keyedTextChanged);
    s.env.clock.at(s.t0 + 100, [&] { s.keyer.abort(); });
    s.keyer.SendCwText("TEST");
    // The T finishes with its letter pause and its unit; nothing after.
    QCOMPARE(s.keys(), QString("-180 _180"));
    QCOMPARE(shown.last().first().toString(), QString("T"));
    QCOMPARE(s.keyer.queue(), QString());
    QVERIFY(!s.keyer.isRunning());
}

void TestCwKeyer::abortWhileIdleThenAMacro()
{
    Station s;
    s.keyer.abort();
    s.keyer.SendCwText("EE");
    QCOMPARE(s.keys(), QString("-60 _180 -60 _180"));
}

void TestCwKeyer::macroDuringARunJoinsItsQueue()
{
    Station s;
    QSignalSpy running(&s.keyer, &CwKeyer::runningChanged);
    bool runningAtMacro = false;
    s.env.clock.at(s.t0 + 30, [&] {
        s.keyer.SendCwText("T"); // returns at once: the run under way takes it
        runningAtMacro = s.keyer.isRunning();
    });
    s.keyer.SendCwText("E");
    QVERIFY(runningAtMacro);
    QCOMPARE(s.keys(), QString("-60 _315 -180 _180")); // a word apart
    QCOMPARE(running.size(), 2); // the controls come back once, at the end
    QCOMPARE(running.at(0).first().toBool(), true);
    QCOMPARE(running.at(1).first().toBool(), false);
}

void TestCwKeyer::textQueuedBehindAnotherIsAWordApart_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("at");     // ms after the start the second text is handed over; below 0,
                                     // that many ms after the first run ended
    QTest::addColumn<QString>("as"); // what the label shows, and the one text keyed the same way
    QTest::addColumn<int>("gap");    // ms of silence between the two texts' elements
    // U = 60: a word space is 5.25 U, as between the words of one text ("CQ TEST").
    QTest::newRow("two calls") << "LU1ABC" << "OK1MAC" << 100 << "LU1ABC OK1MAC" << 315;
    QTest::newRow("queued in the last character's silence") << "E" << "T" << 200 << "E T" << 315;
    QTest::newRow("the first ends in a blank") << "TU " << "NR? " << 100 << "TU NR? " << 315;
    QTest::newRow("the second starts with one") << "LU1ABC" << " 5NN" << 100 << "LU1ABC 5NN" << 315;
    // Handed over once the run has ended: a run of its own, still a word apart.
    QTest::newRow("just after the run") << "E" << "T" << -60 << "T" << 315;
    QTest::newRow("after a longer pause") << "E" << "T" << -200 << "T" << 380;
    QTest::newRow("just after a run ending in a blank") << "E " << "T" << -60 << "T" << 375;
}

void TestCwKeyer::textQueuedBehindAnotherIsAWordApart()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, at);
    QFETCH(QString, as);
    QFETCH(int, gap);
    Station s;
    QSignalSpy shown(&s.keyer, &CwKeyer::keyedTextChanged);
    if (at >= 0) {
        s.env.clock.at(s.t0 + at, [&] { s.keyer.SendCwText(second); });
        s.keyer.SendCwText(first);
    } else {
        s.keyer.SendCwText(first);
        s.env.clock.monotonic -= at;
        s.keyer.SendCwText(second);
    }
    QCOMPARE(shown.last().first().toString(), as);

    // The silence after the first text's last element.
    int elements = 0;
    for (QChar c : first)
        elements += int(QString(MorsePattern(c)).remove(QLatin1Char('0')).size());
    QList<qint64> changes;
    for (const auto& e : s.env.serial.events)
        changes << e.ms;
    QVERIFY(changes.size() > 2 * elements);
    QCOMPARE(changes.at(2 * elements) - changes.at(2 * elements - 1), qint64(gap));

    if (at >= 0) {
        Station one;
        one.keyer.SendCwText(as);
        QCOMPARE(s.keys(), one.keys());
    }
}

void TestCwKeyer::longQueueDropsItsTail()
{
    Station s;
    QSignalSpy shown(&s.keyer, &CwKeyer::keyedTextChanged);
    // 600 characters: after the first only 500 are kept, the last 99 (the T) never key.
    s.keyer.SendCwText(QString(501, 'E') + QString(99, 'T'));
    QCOMPARE(shown.last().first().toString(), QString(501, 'E'));
    QVERIFY(!s.keys().contains("-180"));
    QCOMPARE(s.keys().count("-60"), 501);
}

void TestCwKeyer::handKey()
{
    Station s;
    QSignalSpy indicator(&s.keyer, &CwKeyer::keyIndicator);
    s.keyer.handKeyDown();
    s.keyer.handKeyDown(); // repeated downs keep it closed
    QVERIFY(s.env.serial.lineOn("COM2", "DTR"));
    // The line boxes change while it is held: it opens the line it closed.
    s.keyer.setDtrLine(false);
    s.keyer.handKeyUp();
    QCOMPARE(s.env.serial.log(), (QStringList{"DTR COM2 1", "DTR COM2 0"}));
    QCOMPARE(indicator.size(), 2);

    // A run that starts while it is closed opens it first; during the run it is ignored.
    s.env.serial.events.clear();
    s.keyer.setDtrLine(true);
    s.keyer.handKeyDown();
    s.env.clock.at(s.env.clock.monotonic + 100, [&] {
        s.keyer.handKeyDown();
        s.keyer.handKeyUp();
    });
    s.keyer.SendCwText("T");
    QCOMPARE(s.env.serial.log(), (QStringList{"DTR COM2 1", "DTR COM2 0", "DTR COM2 1", "DTR COM2 0"}));
    // Afterwards the hand key holds nothing: a press closes the line again, a release opens it.
    s.env.serial.events.clear();
    s.keyer.handKeyDown();
    QVERIFY(s.env.serial.lineOn("COM2", "DTR"));
    s.keyer.handKeyUp();
    QCOMPARE(s.env.serial.log(), (QStringList{"DTR COM2 1", "DTR COM2 0"}));
}

void TestCwKeyer::stopMidRunOpensTheLine()
{
    Station s;
    s.env.clock.at(s.t0 + 100, [&] { s.keyer.stop(); });
    s.keyer.SendCwText("TEST");
    // Opened at once, in the middle of the dash; nothing keys afterwards.
    QCOMPARE(s.env.serial.log(), (QStringList{"DTR COM2 1", "DTR COM2 0"}));
    QCOMPARE(s.env.serial.events.last().ms, s.t0 + 100);
    QVERIFY(!s.keyer.isRunning());
    s.keyer.SendCwText("E");
    s.keyer.handKeyDown();
    QCOMPARE(s.env.serial.events.size(), 2);
}

void TestCwKeyer::realClockKeysOnItsThread()
{
    // The real clock: the text keys on the keyer's thread while this thread goes on.
    Station s(-20); // U 30: "E" takes 120 ms
    SystemClock real;
    platform().clock = &real;
    {
        CwKeyer keyer;
        keyer.setPort(s.port.get());
        keyer.setSpeedRaw(-20);
        // Signals from the thread arrive queued, here on the test's thread.
        QObject here;
        int ended = 0;
        connect(&keyer, &CwKeyer::runningChanged, &here, [&](bool running) { ended += running ? 0 : 1; });
        keyer.SendCwText("E");
        QVERIFY(keyer.isRunning()); // SendCwText returned while the E keys
        QTRY_COMPARE_WITH_TIMEOUT(ended, 1, 5000);
        QCOMPARE(s.env.serial.log(), (QStringList{"DTR COM2 1", "DTR COM2 0"}));
        // One unit, give or take the lateness a busy machine adds to the key-down.
        const qint64 down = s.env.serial.events.at(1).ms - s.env.serial.events.at(0).ms;
        QVERIFY2(down >= 27 && down < 1000, qPrintable(QString::number(down)));
    }
    platform().clock = &s.env.clock;
}

QTEST_MAIN(TestCwKeyer)
#include "tst_cwkeyer.moc"
