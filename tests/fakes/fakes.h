#pragma once
// The fakes of the operating-system services, for the tests, the benchmarks and the grabbing of
// the manual's pictures; the program itself never holds them.
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <map>

class QWidget;

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/serial.h"
#include "platform/shell.h"
#include "platform/web.h"

// Records every box and answers from scripts.
class FakeDialogs : public Dialogs {
public:
    struct Message {
        QString text;
        MsgIcon icon;
        MsgButtons buttons;
        MsgResult defaultButton;
        QString title;
    };
    QList<Message> messages;
    QList<MsgResult> answers;   // taken in order; when empty: Ok, or the default button
    QStringList inputs;         // taken in order; when empty: ""
    QStringList prompts;
    QStringList files;          // answers of the file dialogs; when empty: ""
    QStringList fileTitles;
    QStringList fileFilters;

    MsgResult message(QWidget* parent, const QString& text, MsgIcon icon, MsgButtons buttons,
                      MsgResult defaultButton, const QString& title) override;
    QString input(QWidget* parent, const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
    QString saveFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;

    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
    QStringList texts() const;
    void clear() { messages.clear(); answers.clear(); inputs.clear(); prompts.clear(); files.clear(); fileTitles.clear(); fileFilters.clear(); }
};

// Time stands still until set or advanced. Sleeps move the monotonic time on at
// once, running on the way the actions a test placed at chosen times (a key pressed while
// the keyer waits, the window closed).
class FakeClock : public Clock {
public:
    QDateTime current = QDateTime(QDate(2024, 6, 1), QTime(12, 0, 0));
    qint64 monotonic = 0;
    QDateTime now() const override { return current; }
    qint64 monotonicMs() const override { return monotonic; }
    void waitMs(qint64 ms) override { monotonic += ms; }
    bool isVirtual() const override { return true; }
    // Runs act when a sleep passes the monotonic time ms (at once when it is past already).
    void at(qint64 ms, std::function<void()> act) { m_actions.emplace(ms, std::move(act)); }
    bool hasPendingActions() const { return !m_actions.empty(); }
    void sleepUntilMs(qint64 deadlineMs, const std::atomic<bool>& cancel) override
    {
        while (!cancel && !m_actions.empty() && m_actions.begin()->first <= deadlineMs) {
            auto first = m_actions.begin();
            monotonic = std::max(monotonic, first->first);
            std::function<void()> act = std::move(first->second);
            m_actions.erase(first);
            act();
        }
        if (!cancel)
            monotonic = std::max(monotonic, deadlineMs);
    }
private:
    std::multimap<qint64, std::function<void()>> m_actions;
};

// Records what is opened and started.
class FakeShell : public Shell {
public:
    QStringList opened;
    QList<QStringList> started;
    bool noProgram = false; // the desktop has no program for what is opened
    bool openFile(const QString& pathOrUrl) override
    {
        opened << pathOrUrl;
        return !noProgram;
    }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        started << (QStringList{program} + arguments);
        return true;
    }
};

// Fake serial lines for tests: every open, close and line change is recorded with the
// clock's time. A port listed in failing cannot be opened and gives its error text.
class FakeSerialFactory : public SerialFactory {
public:
    struct Event {
        QString port;   // "COM3"
        QString what;   // "open", "close", "DTR", "RTS"
        bool on = false; // for "DTR" and "RTS": raised
        QDateTime time; // platform().clock->now(), when a clock is installed
        qint64 ms = 0;  // platform().clock->monotonicMs()
    };
    QList<Event> events;
    QMap<QString, QString> failing; // port -> error text of its open
    int created = 0;
    // A device pulled out: it cannot be opened, and a line change on a handle opened before
    // fails, also after the device is plugged in again (the handle stays dead until reopened).
    void unplug(const QString& port);
    void plug(const QString& port);
    bool isUnplugged(const QString& port) const { return m_unplugged.contains(port); }
    int generation(const QString& port) const { return m_generation.value(port); }

    std::unique_ptr<SerialLine> create() override;

    // The state of a line as the events leave it (false before the first change).
    bool lineOn(const QString& port, const QString& line) const;
    // The port open at the moment, or the empty text.
    QString openPort() const;
    // The events as short texts ("open COM3", "DTR COM3 1", "close COM3").
    QStringList log() const;
    void record(const QString& port, const QString& what, bool on = false);

private:
    QStringList m_unplugged;
    QMap<QString, int> m_generation; // counts the pulls of each port
};

class FakeSerialLine : public SerialLine {
public:
    explicit FakeSerialLine(FakeSerialFactory* factory) : m_factory(factory) {}
    ~FakeSerialLine() override { close(); }
    bool open(const QString& name, QString* error) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    QString name() const override { return m_name; }
    bool setDtr(bool on) override;
    bool setRts(bool on) override;
    QString errorString() const override { return m_error; }
private:
    bool setLine(const QString& line, bool on);
    FakeSerialFactory* m_factory;
    QString m_name;
    QString m_error;
    int m_generation = 0;
    bool m_open = false;
};

// Fake audio player for tests: opening records the file, and the test drives the rest
// (position, progress, the end of the file, a failure).
class FakeAudioFactory;
class FakeAudioPlayer : public AudioPlayer {
    Q_OBJECT
public:
    explicit FakeAudioPlayer(QObject* parent = nullptr, FakeAudioFactory* factory = nullptr)
        : AudioPlayer(parent), m_factory(factory) {}
    QStringList commands;  // "open <file>", "play", "stop", "close"
    QString file;          // the file open, or empty
    qint64 lengthMs = 0;
    qint64 positionMs = 0;
    bool playing = false;
    QString error;

    bool open(const QString& file) override;
    void play() override;
    void stop() override;
    void close() override;
    bool isPlaying() const override { return playing; }
    qint64 position() const override { return positionMs; }
    qint64 length() const override { return lengthMs; }
    QString errorString() const override { return error; }

    // Driven by the test.
    void advance(qint64 positionMs);  // sets the position and reports progress
    void finish();                    // reaches the end of the file
    void fail(const QString& error);  // playback breaks down
private:
    FakeAudioFactory* m_factory;
};

class FakeAudioFactory : public AudioPlayerFactory {
public:
    QMap<QString, qint64> lengths; // file -> length in ms; other files get defaultLength
    qint64 defaultLength = 10000;
    QStringList unplayable;        // files that open() refuses
    QList<QPointer<FakeAudioPlayer>> players;
    AudioPlayer* create(QObject* parent) override;
    // The player made for the given parent (a window), or null.
    FakeAudioPlayer* playerOf(const QObject* parent) const;
};

// The window system moves the keyboard away from a top-level window, as under X11 it tells the
// program (the window's focus-out, seen by the native event filters before Qt handles it), and
// nothing else: Qt itself is told nothing, as when the keyboard goes to a window it keeps blocked.
void SendX11FocusOut(QWidget* window);

// Every service of the platform faked, as the tests and the grabbing of the manual's pictures
// run the program: scripted messages, a clock set by hand, a recording shell, recorded serial
// lines and audio, and a web client that reaches only this machine. install() puts them in
// place; uninstall() leaves the platform without them.
struct FakePlatform {
    FakeDialogs dialogs;
    FakeClock clock;
    FakeShell shell;
    FakeSerialFactory serial;
    FakeAudioFactory audio;
    WebClient web;
    void install();
    static void uninstall();
};
