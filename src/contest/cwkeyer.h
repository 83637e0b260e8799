#pragma once
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class Clock;
class SerialLine;

// The Morse pattern of a character: "." and "-" marks followed by the end mark "0"; capitals
// key like small letters. Empty for a character that keys nothing (a space included).
QString MorsePattern(QChar c);
// CwSpeedRaw of a speed in words per minute (10 to 40); false for any other speed.
bool CwSpeedRawFor(int wpm, int* raw);
// n / 4 in whole milliseconds, halves rounded to even (0.75 U is 3U / 4).
qint64 QuarterRoundedHalfEven(qint64 n);

// The CW keyer. Text handed to it is keyed as Morse code on one control line (DTR or RTS) of
// the contest window's serial port: a dot is U, a dash 3 U, every element is followed by a
// 0.75 U gap, a character by the letter pause of 1.25 U and one unit (3 U between characters),
// a space adds the letter pause and one unit (5.25 U between words). U is CwSpeedRaw + 50 ms,
// taken at the start of each character's pattern.
//
// Every mark and every silence is timed from the moment the line really changed, read from
// the platform clock's monotonic time right after the change; the waits inside a silence are
// deadlines counted from its start, so they do not drift. A wake-up that comes late makes the
// element it ends longer and is never taken back from the next one, which would cut that short
// or merge it with its neighbour and key a wrong character. The keying thread asks for a
// priority that wakes it on time on a busy machine, where the system grants one.
//
// With the real clock the keyer runs on a thread of its own that owns the key line, and the
// window pumps nothing; with a test's virtual clock it runs on the caller's thread, the fake
// clock's sleeps running the test's actions. The window follows by signals (queued from the
// thread): the keyed text, the key indicator, and the run's start and end.
class CwKeyer : public QObject {
    Q_OBJECT
public:
    explicit CwKeyer(QObject* parent = nullptr);
    ~CwKeyer() override;

    // The port whose line is keyed (the window keeps it); null keys nothing but the indicator.
    void setPort(SerialLine* port);
    // Runs f on the port with the keyer held off it (opening and closing it).
    template <typename F>
    auto withPort(F f)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return f(m_port);
    }
    // The key line: DTR, or RTS.
    void setDtrLine(bool dtr) { m_dtr = dtr; }
    // CwSpeedRaw: milliseconds added to 50 for the unit.
    void setSpeedRaw(int raw) { m_speedRaw = raw; }

    // Appends text to CwSendQueue and keys it. A run in progress takes it on in order, a word
    // space after the text before it (a blank is put between them unless one stands there);
    // otherwise a new run starts, with CwAbort cleared and the hand key opened first, keying
    // no sooner than a word space after the last run's last character.
    void SendCwText(const QString& text);
    // CwAbort: the run stops after the character being keyed, with its pauses.
    void abort() { m_abort = true; }
    bool isRunning() const;
    QString queue() const;

    // The hand key; ignored while a run keys. It opens the line it closed.
    void handKeyDown();
    void handKeyUp();

    // Drops a named line ("DTR" or "RTS"; any other name changes no line) and the indicator.
    void ReleaseCwLine(const QString& line);

    // Ends the run at once, opens the key line and ends the thread; the keyer keys nothing more.
    void stop();

signals:
    void keyedTextChanged(const QString& text); // every character taken in this run, upper-cased
    void keyIndicator(bool down);
    void runningChanged(bool running);

private:
    void threadLoop();
    void run();
    bool takeNext(QChar* c);
    void SendCwChar(QChar c);
    void PlayMorsePattern(const QString& pattern);
    void CwDot();
    void CwDash();
    void CwGapAfterDot();
    void CwGapAfterDash();
    void CwLetterPause();
    void CwWaitMs(qint64 ms);
    void CwKeyDown();
    void CwKeyUp();
    // With m_mutex held: a line set, and a key (the elements' or the hand key) closed on the
    // chosen line or opened on the line it closed.
    void setLine(const QString& line, bool on);
    void closeKey(QString* held);
    void openKey(QString* held);
    qint64 unit() const { return m_unitRaw + 50; }
    qint64 letterPauseMs() const { return QuarterRoundedHalfEven(5 * unit()); } // 1.25 U

    Clock* m_clock = nullptr;
    // The queue, the port and the lines. Recursive: a slot of the indicator, run while a line
    // is set from the window's thread, may come back to the keyer.
    mutable std::recursive_mutex m_mutex;
    std::condition_variable_any m_work;
    std::thread m_thread;
    SerialLine* m_port = nullptr;
    QString m_queue;                  // CwSendQueue
    QString m_downLine;               // the line the keyer holds closed, or empty
    QString m_handLine;               // the line the hand key closed, or empty
    bool m_running = false;           // a run is under way (or asked for)
    std::atomic<bool> m_dtr{true};
    std::atomic<int> m_speedRaw{0};   // CwSpeedRaw
    std::atomic<bool> m_abort{false}; // CwAbort
    std::atomic<bool> m_quit{false};
    int m_unitRaw = 0;                // CwUnitRaw, the run's own copy
    qint64 m_deadlineUs = 0;          // monotonic us: the end of the waits since the line last changed
    QString m_keyed;                  // Label10's text
    QChar m_lastQueued;               // the last character handed to the run under way
    qint64 m_wordEndUs = 0;           // monotonic us: a next run keys a word after the last one
};
