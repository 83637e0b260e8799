// The windows on a display of their own with a window manager (Xvfb and openbox), driven by the
// X server's own key events (xdotool), as the operator's desktop hands them over: after a file
// dialog, a message box or an input box closes, the window beneath has the keyboard, every time.
// Skipped, saying so, where Xvfb, openbox or xdotool is not installed.
#include "testsupport.h"

#include "app/windows.h"
#include "contest/contestfixture.h"
#include "contest/cabrillowindow.h"
#include "contest/recordeditor.h"
#include "core/state.h"
#include "edit_search/qsoeditwindow.h"
#include "import_backup/importwindow.h"
#include "main_window/mainwindow.h"
#include "platform/platform.h"
#include "screenreader.h"
#include "store/database.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTreeWidget>

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
// Runs xdotool and gives what it wrote; ok tells whether it succeeded.
QString runXdotool(const QStringList& args, bool* ok = nullptr)
{
    std::vector<std::string> words{"xdotool"};
    for (const QString& a : args)
        words.push_back(a.toStdString());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return QString();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, "xdotool", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    QByteArray text;
    char buffer[256];
    for (ssize_t n; !failed && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    close(out[0]);
    int status = -1;
    if (!failed)
        waitpid(pid, &status, 0);
    if (ok)
        *ok = status == 0;
    return QString::fromLatin1(text).trimmed();
}

// Starts a program with its output thrown away; its process, 0 when it could not start.
pid_t spawnQuietly(std::initializer_list<const char*> argv)
{
    std::vector<char*> args;
    for (const char* a : argv)
        args.push_back(const_cast<char*>(a));
    args.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, args[0], &quiet, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    return failed ? 0 : pid;
}

// This test program started again as another program on the display.
constexpr const char* kAnotherProgram = "--another-program";

// The display: Xvfb on a display number it picks itself, and openbox on it. Made before the
// application (which then connects to it) and ended after it.
class Desktop {
public:
    Desktop()
    {
        for (const char* tool : {"Xvfb", "openbox", "xdotool"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                m_missing << QString::fromLatin1(tool) + QStringLiteral(" is not installed");
        }
        if (!m_missing.isEmpty()) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen"); // the tests skip, on no display
            return;
        }
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string fd = std::to_string(fds[1]);
        m_server = spawn({"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
        close(fds[1]);
        char number[32] = {};
        const ssize_t n = read(fds[0], number, sizeof number - 1);
        close(fds[0]);
        if (m_server <= 0 || n <= 0) {
            m_broken = QStringLiteral("Xvfb did not start");
            qputenv("QT_QPA_PLATFORM", "offscreen"); // the tests fail, saying so, on no display
            return;
        }
        const QByteArray display = ":" + QByteArray(number).trimmed();
        qputenv("DISPLAY", display);
        qputenv("QT_QPA_PLATFORM", "xcb");
        m_manager = spawn({"openbox", "--sm-disable"});
        // The window manager is up once it tells the desktop in use: on a busy machine that
        // takes long, and each look at it too.
        bool managed = false;
        for (QDeadlineTimer deadline(kStartDeadlineMs); !managed && !deadline.hasExpired();) {
            usleep(50000);
            runXdotool({QStringLiteral("get_desktop")}, &managed);
        }
        if (!managed)
            m_broken = QStringLiteral("openbox did not start within %1 s").arg(kStartDeadlineMs / 1000);
    }
    ~Desktop()
    {
        for (pid_t p : {m_manager, m_server}) {
            if (p > 0) {
                kill(p, SIGTERM);
                waitpid(p, nullptr, 0);
            }
        }
    }
    // Why the display cannot be had here; empty when it can.
    QString missing() const { return m_missing.join(QStringLiteral("; ")); }
    // Why the display, whose tools are all here, did not come up; empty when it did.
    QString broken() const { return m_broken; }

private:
    static pid_t spawn(std::initializer_list<const char*> argv) { return spawnQuietly(argv); }
    static constexpr int kStartDeadlineMs = 120000;
    QStringList m_missing;
    QString m_broken;
    pid_t m_server = 0;
    pid_t m_manager = 0;
};

Desktop* g_desktop = nullptr;

// How many of the program's dialogs are being answered: the code that asked one has not yet
// had the answer (the program's own thread only).
int g_answering = 0;

// How long a window, an activation or a move of the focus is waited for: on a busy machine
// (every core busy twice over, the program at a lower priority) each takes seconds.
constexpr int kDeadlineMs = 60000;

// What the program saw of the keys and the keyboard, the latest last: told with a fault.
class Trace : public QObject {
public:
    Trace()
    {
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
            add(QStringLiteral("focus window %1").arg(w ? w->objectName() + QLatin1Char(' ') + w->title() : QStringLiteral("none")));
        });
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        QString what;
        switch (t) {
        case QEvent::KeyPress: what = QStringLiteral("press %1").arg(static_cast<QKeyEvent*>(event)->key(), 0, 16); break;
        case QEvent::KeyRelease: what = QStringLiteral("release %1").arg(static_cast<QKeyEvent*>(event)->key(), 0, 16); break;
        case QEvent::FocusIn: what = QStringLiteral("focus in"); break;
        case QEvent::WindowActivate: what = QStringLiteral("activate"); break;
        case QEvent::WindowDeactivate: what = QStringLiteral("deactivate"); break;
        case QEvent::Show: what = QStringLiteral("show"); break;
        case QEvent::Hide: what = QStringLiteral("hide"); break;
        default: return false;
        }
        if ((t == QEvent::Show || t == QEvent::Hide || t == QEvent::WindowActivate || t == QEvent::WindowDeactivate) &&
            !(watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()))
            return false;
        add(what + QLatin1Char(' ') + watched->metaObject()->className() + QLatin1Char(' ') + watched->objectName() +
            (event->spontaneous() ? QStringLiteral(" (s)") : QString()));
        return false;
    }
    QString text() const { return m_lines.join(QStringLiteral("\n    ")); }
private:
    void add(const QString& line)
    {
        m_lines << QStringLiteral("%1 %2").arg(m_clock.elapsed()).arg(line);
        if (m_lines.size() > 60)
            m_lines.removeFirst();
    }
    QStringList m_lines;
    QElapsedTimer m_clock = [] { QElapsedTimer t; t.start(); return t; }();
};
Trace* g_trace = nullptr;

// The active window as the program holds it: its name and title, or "none".
QString activeWindowName()
{
    QWidget* a = QApplication::activeWindow();
    return a ? (a->objectName() + QLatin1Char(' ') + a->windowTitle()).trimmed() : QStringLiteral("none");
}

template <typename W>
bool activeIs()
{
    return qobject_cast<W*>(QApplication::activeWindow()) != nullptr;
}

// The operator at the keyboard, in a thread of its own: presses keys through the X server, and
// looks at the windows through the program's own thread, which goes on running its event loops
// (a modal window's among them) meanwhile.
class Operator {
public:
    ~Operator()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    void run(std::function<void(Operator&)> script)
    {
        m_thread = std::thread([this, script] {
            script(*this);
            // Whatever the script left open is closed, so that the program's loops end.
            look([] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (w->isVisible() && qobject_cast<QDialog*>(w))
                        w->hide();
                }
                return true;
            });
            m_done = true;
        });
    }
    bool done() const { return m_done; }

    // What the program's thread answers.
    template <typename F>
    auto look(F f) -> decltype(f())
    {
        decltype(f()) answer{};
        QMetaObject::invokeMethod(qApp, [&] { answer = f(); }, Qt::BlockingQueuedConnection);
        return answer;
    }
    bool waitFor(const std::function<bool()>& condition, int ms = kDeadlineMs)
    {
        for (QDeadlineTimer deadline(ms); !deadline.hasExpired();) {
            if (look(condition))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return look(condition);
    }
    static QString xdotool(const QStringList& args) { return runXdotool(args); }
    void keys(const QString& names) { xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + names.split(QLatin1Char(' '))); }
    void type(const QString& text) { xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text}); }
    // Keys as a fast operator types them, one straight after the other.
    void keysAtOnce(const QString& names) { xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("5")} + names.split(QLatin1Char(' '))); }
    // The window the window manager holds as the active one.
    static quint64 activeWindow() { return xdotool({QStringLiteral("getactivewindow")}).toULongLong(); }

    // Waits for the window manager to hold the window as the active one.
    static bool managerActivates(quint64 window, int ms = kDeadlineMs)
    {
        for (QDeadlineTimer deadline(ms); !deadline.hasExpired();) {
            if (activeWindow() == window)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // The window of the other program started on the display, once it is shown and the window
    // manager has given it the keyboard, as it does to a new window; 0 when it did not come.
    static quint64 anotherProgramsWindow()
    {
        for (QDeadlineTimer deadline(kDeadlineMs); !deadline.hasExpired();) {
            const quint64 window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                            QStringLiteral("^Otro programa$")})
                                       .section(QLatin1Char('\n'), 0, 0)
                                       .toULongLong();
            if (window)
                return managerActivates(window) ? window : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }
    // The operator turns to a window (clicks it, or picks it with Alt+Tab): the window manager
    // has given it the keyboard.
    static bool turnTo(quint64 window)
    {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
        return managerActivates(window);
    }

    // A fault seen, with the round it was seen in.
    void fault(int round, const QString& what)
    {
        m_faults << QStringLiteral("round %1: %2").arg(round).arg(what);
        if (g_trace)
            m_faults << QStringLiteral("  X focus %1, WM active %2\n    ").arg(xdotool({QStringLiteral("getwindowfocus")}), xdotool({QStringLiteral("getactivewindow")})) + look([] { return g_trace->text(); });
    }
    QStringList faults() const { return m_faults; }

    // Waits for a window of the class to be the active one; false, with a fault naming the
    // active one, when it does not come.
    template <typename W>
    bool comes(int round, const QString& what)
    {
        if (waitFor([] { return activeIs<W>(); }))
            return true;
        fault(round, QStringLiteral("%1 did not come (the active one: %2)").arg(what, look(activeWindowName)));
        return false;
    }
    // Presses the key until the control has the keyboard, at most a few times; after each
    // press, waits for the focus to move (on a busy machine the program takes a while, and a
    // press more would pass the control by).
    void keysUntilFocus(const QString& key, QWidget* control, int most = 40)
    {
        for (int i = 0; i < most && !look([control] { return control->hasFocus(); }); ++i) {
            QWidget* before = look([] { return QApplication::focusWidget(); });
            keys(key);
            waitFor([before] { return QApplication::focusWidget() != before; });
        }
    }

    // After a dialog closed: the window is the active one for the window manager and for the
    // program, and the keyboard reaches it (Tab moves its focus on).
    void expectKeyboardIn(int round, const QString& dialog, QWidget* window)
    {
        const quint64 id = look([window] { return quint64(window->winId()); });
        const QString name = look([window] { return window->objectName(); });
        if (!waitFor([window] { return QApplication::activeWindow() == window; })) {
            fault(round, QStringLiteral("after %1, %2 is not the active window (the active one: %3)")
                             .arg(dialog, name, look(activeWindowName)));
            return;
        }
        // The window manager tells its active window after it has given it the keyboard, on a
        // busy machine later than the program sees it.
        if (!managerActivates(id))
            fault(round, QStringLiteral("after %1, the window manager's active window is not %2").arg(dialog, name));
        QWidget* before = look([] { return QApplication::focusWidget(); });
        keys(QStringLiteral("Tab"));
        // Once the code that asked the dialog has its answer, and has done with it: keys typed
        // as the dialog closes act after that code has put the focus where it goes.
        if (!waitFor([before] {
                return g_answering == 0 && QApplication::focusWidget() && QApplication::focusWidget() != before;
            }))
            fault(round, QStringLiteral("after %1, Tab does not move the focus in %2").arg(dialog, name));
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    QStringList m_faults;
};

// The real dialogs, counted while they are answered.
class CountedDialogs : public QtDialogs {
public:
    MsgResult message(QWidget* parent, const QString& text, MsgIcon icon, MsgButtons buttons, MsgResult defaultButton,
                      const QString& title) override
    {
        Answering a;
        return QtDialogs::message(parent, text, icon, buttons, defaultButton, title);
    }
    QString input(QWidget* parent, const QString& prompt, const QString& title, const QString& defaultText) override
    {
        Answering a;
        return QtDialogs::input(parent, prompt, title, defaultText);
    }
    QString openFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override
    {
        Answering a;
        return QtDialogs::openFileDialog(parent, title, folder, filter);
    }
    QString saveFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override
    {
        Answering a;
        return QtDialogs::saveFileDialog(parent, title, folder, filter);
    }
private:
    struct Answering {
        Answering() { ++g_answering; }
        ~Answering() { --g_answering; }
    };
};

// The program's dialogs are the real ones, for as long as it lives.
class RealDialogs {
public:
    RealDialogs() : m_previous(platform().dialogs) { platform().dialogs = &m_dialogs; }
    ~RealDialogs() { platform().dialogs = m_previous; }
private:
    CountedDialogs m_dialogs;
    Dialogs* m_previous;
};

// A screen reader at work, for as long as it lives: as a dialog closes, the reader asks the
// program about it, and the program answers in its event loop before the dialog's own loop
// ends (Orca does so over the accessibility bus). Meanwhile the window manager hands the
// keyboard to the window beneath.
class ReaderAsksAsDialogsClose : public QObject {
public:
    explicit ReaderAsksAsDialogsClose(bool on)
    {
        if (on)
            qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide &&
            (qobject_cast<QFileDialog*>(watched) || qobject_cast<QMessageBox*>(watched) ||
             qobject_cast<QInputDialog*>(watched))) {
            QEventLoop answering;
            QTimer::singleShot(150, &answering, &QEventLoop::quit);
            answering.exec();
        }
        return false;
    }
};

// The main window as the program starts it on "Base 1" with qsos QSOs, active, its menus on.
MainWindow* startedMainWindow(TestEnv& env, int qsos)
{
    env.addQsos(QStringLiteral("Base 1"), qsos);
    env.writeFile("config.ini", {"Estacion=LU1ZZZ", "Operador=LU2OPR", "LogenUso=Base 1"});
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->show();
    w->StartupLoadOrFirstRun();
    w->TickUtcClock();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("the main window did not become active");
    pump();
    return w;
}

constexpr int kRounds = 10;

// The program's loops run until the operator is done; each fault seen fails the test.
// Ctrl+O, the chooser's first contest and Return: the contest window, or null with a fault
// naming what did not come.
ContestWindow* openedContestWindow(Operator& o, int round)
{
    o.keys(QStringLiteral("ctrl+o"));
    if (!o.comes<ContestChooser>(round, QStringLiteral("the chooser")))
        return nullptr;
    ContestChooser* chooser = o.look([] { return Windows::form8(); });
    o.look([chooser] { chooser->ListView1->setFocus(); return true; });
    o.keys(QStringLiteral("Down Return"));
    if (!o.comes<ContestWindow>(round, QStringLiteral("the contest window")))
        return nullptr;
    return o.look([] { return Windows::form4(); });
}

// The main window of station LU1ZZZ on a contest log "T" whose last QSO was sent serial 1 in SSB.
MainWindow* startedWithAContestLog(TestEnv& env)
{
    contest::header("T");
    contest::qso("T", "LU1AAA", "40m", "SSB", "1");
    MainWindow* main = startedMainWindow(env, 1);
    main->Label2->setText("LU1ZZZ");
    return main;
}

void ranWithoutFault(const Operator& op)
{
    QTRY_VERIFY_WITH_TIMEOUT(op.done(), deadlineMs());
    for (const QString& f : op.faults())
        qInfo().noquote() << "FAULT" << f;
    QCOMPARE(op.faults().join(QLatin1Char('\n')), QString());
}

// The dialogs closed as the keys come, and with a screen reader asking about each as it closes.
void addReaderRows()
{
    QTest::addColumn<bool>("withReader");
    QTest::newRow("keys alone") << false;
    QTest::newRow("a screen reader asking") << true;
}
}

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        if (!g_desktop->missing().isEmpty())
            QSKIP(qPrintable(QStringLiteral("needs a display of its own with a window manager (Xvfb, openbox, "
                                            "xdotool): ") + g_desktop->missing()));
        if (!g_desktop->broken().isEmpty())
            QFAIL(qPrintable(g_desktop->broken()));
    }
    void importWindowKeepsTheKeyboardAfterItsDialogs_data() { addReaderRows(); }
    void importWindowKeepsTheKeyboardAfterItsDialogs();
    void mainWindowHasTheKeyboardAfterAMessage_data() { addReaderRows(); }
    void mainWindowHasTheKeyboardAfterAMessage();
    void mainWindowHasTheKeyboardAfterADeleteAnsweredNo_data() { addReaderRows(); }
    void mainWindowHasTheKeyboardAfterADeleteAnsweredNo();
    void contestWindowStaysAboveTheMainWindow();
    void anotherProgramKeepsTheKeyboard();
    void contestWindowClosedAfterAVisitLeavesTheKeyboardToTheMainWindow_data();
    void contestWindowClosedAfterAVisitLeavesTheKeyboardToTheMainWindow();
    void mainListKeepsTheQsoTheEditWindowLeft();
    void keysTypedAtOnceAfterABoxLandWhole_data();
    void keysTypedAtOnceAfterABoxLandWhole();
    void qsoTypedAtOnceAfterABoxIsStoredExactly();
    void importLoadsWithTabAndReturnTypedAtOnce();
    void questionAndFileDialogClosedWithTheNextKeyTypedAtOnce();
    void contestQuestionsAnsweredWithTheQsoTypedAtOnce();
    void contestModeChosenWithTheMouseLeavesTheKeyboardInTheCallBox();
    void modeTypedIntoItsListThenTheCallsign();
};

// Ctrl+I, Return on "Abrir", the file's name typed and Return: the analysis runs and the import
// window has the keyboard. A file without a station call brings a question and an input box
// first. Each file ten times.
void TestDesktop::importWindowKeepsTheKeyboardAfterItsDialogs()
{
    TestEnv env;
    RealDialogs dialogs;
    QFETCH(bool, withReader);
    ReaderAsksAsDialogsClose reader(withReader);
    env.writeRaw("con.adi", "<EOH>\r\n<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA1AA<QSO_DATE:8>20240315"
                            "<TIME_ON:4>1230<MODE:2>CW<BAND:3>20m<EOR>\r\n");
    env.writeRaw("sin.adi", "<EOH>\r\n<CALL:5>EA1BB<QSO_DATE:8>20240315<TIME_ON:4>1230<MODE:2>CW<BAND:3>20m<EOR>\r\n");
    startedMainWindow(env, 1);
    Operator op;
    op.run([&](Operator& o) {
        o.keys(QStringLiteral("ctrl+i"));
        if (!o.comes<AdifImportWindow>(0, QStringLiteral("the import window")))
            return;
        AdifImportWindow* w = o.look([] { return Windows::form12(); });
        for (int round = 1; round <= 2 * kRounds; ++round) {
            const bool withCall = round % 2;
            o.keysUntilFocus(QStringLiteral("Tab"), w->Command1, 6);
            o.keys(QStringLiteral("Return"));
            if (!o.comes<QFileDialog>(round, QStringLiteral("the file dialog")))
                return;
            o.type(env.file(withCall ? "con.adi" : "sin.adi"));
            // The file name's completions are up, as they come while a name is typed.
            o.waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000);
            o.keys(QStringLiteral("Return"));
            if (!withCall) {
                if (!o.comes<QMessageBox>(round, QStringLiteral("the question")))
                    return;
                o.keys(QStringLiteral("Return"));
                if (!o.comes<QInputDialog>(round, QStringLiteral("the input box")))
                    return;
                o.type(QStringLiteral("LU1ZZZ"));
                o.keys(QStringLiteral("Return"));
            }
            if (!o.waitFor([w] { return w->Command3->isEnabled(); })) {
                o.fault(round, QStringLiteral("the analysis did not end"));
                return;
            }
            o.expectKeyboardIn(round, withCall ? QStringLiteral("the file dialog") : QStringLiteral("the input box"), w);
        }
    });
    ranWithoutFault(op);
}

// Return on the entry line without a callsign: "Falta el Corresponsal!", answered by Return, and
// the main window has the keyboard.
void TestDesktop::mainWindowHasTheKeyboardAfterAMessage()
{
    TestEnv env;
    RealDialogs dialogs;
    QFETCH(bool, withReader);
    ReaderAsksAsDialogsClose reader(withReader);
    MainWindow* main = startedMainWindow(env, 1);
    Operator op;
    op.run([&](Operator& o) {
        for (int round = 1; round <= kRounds; ++round) {
            o.look([main] { main->Corresponsal->setFocus(); return true; });
            o.keys(QStringLiteral("Return"));
            if (!o.comes<QMessageBox>(round, QStringLiteral("the message")))
                return;
            o.keys(QStringLiteral("Return"));
            o.expectKeyboardIn(round, QStringLiteral("\"Falta el Corresponsal!\""), main);
        }
    });
    ranWithoutFault(op);
}

// Return on a row of the main list opens the QSO; Tab to "Eliminar", Return, and No (the
// default) to "Elimina el QSO #n?": the edit window closes and the main window has the keyboard.
void TestDesktop::mainWindowHasTheKeyboardAfterADeleteAnsweredNo()
{
    TestEnv env;
    RealDialogs dialogs;
    QFETCH(bool, withReader);
    ReaderAsksAsDialogsClose reader(withReader);
    MainWindow* main = startedMainWindow(env, 3);
    Operator op;
    op.run([&](Operator& o) {
        for (int round = 1; round <= kRounds; ++round) {
            o.keysUntilFocus(QStringLiteral("shift+Tab"), main->ListView2);
            o.keys(QStringLiteral("Down Return"));
            if (!o.comes<QsoEditWindow>(round, QStringLiteral("the edit window")))
                return;
            QsoEditWindow* edit = o.look([] { return Windows::form5(); });
            o.keysUntilFocus(QStringLiteral("Tab"), edit->Command2, 20);
            o.keys(QStringLiteral("Return"));
            if (!o.comes<QMessageBox>(round, QStringLiteral("the question")))
                return;
            o.keys(QStringLiteral("Return"));
            if (!o.waitFor([edit] { return !edit->isVisible(); })) {
                o.fault(round, QStringLiteral("the edit window stayed"));
                return;
            }
            o.expectKeyboardIn(round, QStringLiteral("No to the delete question"), main);
        }
    });
    ranWithoutFault(op);
    QCOMPARE(main->Label6->text(), QString("Log: Base 1, con 3 QSOs"));
}

// The contest window's own dialogs, "Edición de Registro #n" (Return on a row) and the Cabrillo
// header (Ctrl+C), come up over the contest window, which stays above the main window: where
// the two windows overlap, beside the dialog, the contest window is seen.
void TestDesktop::contestWindowStaysAboveTheMainWindow()
{
    TestEnv env;
    MainWindow* main = startedWithAContestLog(env);
    Operator op;
    op.run([&](Operator& o) {
        ContestWindow* contest = openedContestWindow(o, 0);
        if (!contest)
            return;
        // What the desktop shows at the places of the contest window that the main window
        // also covers and the dialog does not, once the window manager has framed and placed
        // the dialog (till then the program does not know the dialog's frame).
        auto seenAt = [&](QWidget* dialog) {
            return o.look([main, contest, dialog] {
                QStringList at;
                const QRect both = main->frameGeometry() & contest->frameGeometry();
                for (int y = both.top() + 40; y < both.bottom(); y += 60) {
                    for (int x = both.left() + 20; x < both.right(); x += 80) {
                        if (dialog->frameGeometry().contains(QPoint(x, y)))
                            continue;
                        QWidget* top = QApplication::topLevelAt(QPoint(x, y));
                        at << (top ? top->objectName() : QStringLiteral("none"));
                    }
                }
                at.removeDuplicates();
                return at.join(QLatin1Char(' '));
            });
        };
        // The contest window is seen there, and nothing of the main window: a place the window
        // manager's frame of the dialog covers ("none", outside the frame the program knows of
        // when the frame's size came late) hides neither.
        auto above = [](const QString& at) {
            const QStringList seen = at.split(QLatin1Char(' '));
            return seen.contains(QLatin1String("Form4"))
                   && std::all_of(seen.cbegin(), seen.cend(), [](const QString& w) { return w == "Form4" || w == "none"; });
        };
        auto seen = [&](QWidget* dialog) {
            QString at = seenAt(dialog);
            for (QDeadlineTimer deadline(kDeadlineMs); !above(at) && !deadline.hasExpired();) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                at = seenAt(dialog);
            }
            return above(at) ? QStringLiteral("Form4") : at;
        };
        o.look([contest] { contest->ListView2->setFocus(); return true; });
        o.keys(QStringLiteral("Down Return"));
        if (!o.comes<ContestRecordEditor>(1, QStringLiteral("the record editor")))
            return;
        if (const QString at = seen(o.look([] { return static_cast<QWidget*>(Windows::form7()); })); at != "Form4")
            o.fault(1, QStringLiteral("beside the record editor the desktop shows: ") + at);
        o.keys(QStringLiteral("Escape"));
        if (!o.comes<ContestWindow>(1, QStringLiteral("the contest window, after the record editor,")))
            return;
        o.keys(QStringLiteral("ctrl+c"));
        if (!o.comes<CabrilloWindow>(2, QStringLiteral("the Cabrillo header")))
            return;
        if (const QString at = seen(o.look([] { return static_cast<QWidget*>(Windows::form9()); })); at != "Form4")
            o.fault(2, QStringLiteral("beside the Cabrillo header the desktop shows: ") + at);
        o.look([] { Windows::form9()->close(); return true; });
        if (!o.comes<ContestWindow>(2, QStringLiteral("the contest window, after the Cabrillo header,")))
            return;
        o.look([contest] { contest->hide(); return true; });
    });
    ranWithoutFault(op);
}

// While a window of the program waits modally (the import window), the operator turns to
// another program: the keyboard stays there, and comes back when the operator turns back.
// Another program on the display for the time of a test, with a window of its own.
struct AnotherProgram {
    const pid_t pid = spawnQuietly({"/proc/self/exe", kAnotherProgram});
    ~AnotherProgram()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The other program's window comes up and takes the keyboard, as a new window does; the operator
// turns back to the main window. Its window; 0, a fault told, when either did not come.
quint64 otherProgramThenMainWindow(Operator& o, quint64 mainId)
{
    const quint64 window = Operator::anotherProgramsWindow();
    if (!window) {
        o.fault(0, QStringLiteral("the other program's window did not come"));
        return 0;
    }
    if (!Operator::turnTo(mainId) || !o.comes<MainWindow>(0, QStringLiteral("the main window, turned back to,")))
        return 0;
    return window;
}

// The operator turns to the other program's window: it gets the keyboard, the program sees the
// keyboard go, and the other program keeps it a while. False when it did not get it.
bool otherProgramKeepsTheKeyboard(Operator& o, int round, quint64 window, const QString& when)
{
    if (!Operator::turnTo(window)) {
        o.fault(round, QStringLiteral("the other program did not get the keyboard") + when);
        return false;
    }
    if (!o.waitFor([] { return QApplication::activeWindow() == nullptr; }, kDeadlineMs))
        o.fault(round, QStringLiteral("the program did not see the keyboard go") + when);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000)); // the keyboard stays, a while
    if (Operator::activeWindow() != window)
        o.fault(round, QStringLiteral("the keyboard went back from the other program to ") + o.look(activeWindowName));
    return true;
}

void TestDesktop::anotherProgramKeepsTheKeyboard()
{
    TestEnv env;
    MainWindow* main = startedMainWindow(env, 1);
    const quint64 mainId = main->winId();
    const AnotherProgram other;
    QVERIFY(other.pid > 0);
    Operator op;
    op.run([&](Operator& o) {
        const quint64 window = otherProgramThenMainWindow(o, mainId);
        if (!window)
            return;
        o.keys(QStringLiteral("ctrl+i"));
        if (!o.comes<AdifImportWindow>(0, QStringLiteral("the import window")))
            return;
        const quint64 import = o.look([] { return quint64(Windows::form12()->winId()); });
        for (int round = 1; round <= 3; ++round) {
            if (!otherProgramKeepsTheKeyboard(o, round, window, QString()))
                return;
            if (!Operator::turnTo(import) || !o.comes<AdifImportWindow>(round, QStringLiteral("the import window, turned back to,")))
                return;
        }
    });
    ranWithoutFault(op);
}

void TestDesktop::contestWindowClosedAfterAVisitLeavesTheKeyboardToTheMainWindow_data()
{
    QTest::addColumn<QString>("closing");
    QTest::newRow("Ctrl+S") << QStringLiteral("ctrl+s");
    QTest::newRow("the close box (Alt+F4)") << QStringLiteral("alt+F4");
}

// Ctrl+O opens a contest; the operator turns to another program and back to the contest window,
// and closes it: the main window has the keyboard (the window manager would give it to the
// other program, the one it gave it to last). Turned to the other program again, the operator
// keeps the keyboard there.
void TestDesktop::contestWindowClosedAfterAVisitLeavesTheKeyboardToTheMainWindow()
{
    QFETCH(QString, closing);
    TestEnv env;
    MainWindow* main = startedWithAContestLog(env);
    const quint64 mainId = main->winId();
    const AnotherProgram other;
    QVERIFY(other.pid > 0);
    Operator op;
    op.run([&](Operator& o) {
        const quint64 window = otherProgramThenMainWindow(o, mainId);
        if (!window)
            return;
        for (int round = 1; round <= 3; ++round) {
            ContestWindow* opened = openedContestWindow(o, round);
            if (!opened)
                return;
            const quint64 contest = o.look([opened] { return quint64(opened->winId()); });
            if (!Operator::turnTo(window)) {
                o.fault(round, QStringLiteral("the other program did not get the keyboard"));
                return;
            }
            if (!o.waitFor([] { return QApplication::activeWindow() == nullptr; }, kDeadlineMs)) {
                o.fault(round, QStringLiteral("the program did not see the keyboard go (the active one: %1)").arg(o.look(activeWindowName)));
                return;
            }
            if (!Operator::turnTo(contest) || !o.comes<ContestWindow>(round, QStringLiteral("the contest window, turned back to,")))
                return;
            o.keys(closing);
            if (!o.waitFor([] { return !Windows::hasForm4(); }, kDeadlineMs)) {
                o.fault(round, QStringLiteral("the contest window did not close"));
                return;
            }
            o.expectKeyboardIn(round, QStringLiteral("the contest window closed by ") + closing, main);
            // Turned to the other program again, the operator keeps the keyboard there.
            if (!otherProgramKeepsTheKeyboard(o, round, window, QStringLiteral(" after the contest")))
                return;
            if (!Operator::turnTo(mainId) || !o.comes<MainWindow>(round, QStringLiteral("the main window, turned back to,")))
                return;
        }
    });
    ranWithoutFault(op);
}

// Return on a row of the main list below its first opens that QSO; "Eliminar" answered No
// (Return on the question's default), or Esc, closes the edit window: the QSO stays the list's
// current and chosen row, with the keyboard, and is what a screen reader is given as the focus.
// Return opens the same QSO again ("Edición de QSO #31" in a log of 32, not the newest, #32),
// round after round.
void TestDesktop::mainListKeepsTheQsoTheEditWindowLeft()
{
    TestEnv env;
    RealDialogs dialogs;
    ScreenReader reader;
    MainWindow* main = startedMainWindow(env, 32);
    Operator op;
    op.run([&](Operator& o) {
        o.keysUntilFocus(QStringLiteral("shift+Tab"), main->ListView2);
        o.keys(QStringLiteral("Down"));
        const auto current = [main] {
            QTreeWidgetItem* item = main->ListView2->currentItem();
            return item && item->isSelected() ? item->text(1) : QStringLiteral("none");
        };
        const QString id = o.look(current);
        const QString call = o.look([main] { return main->ListView2->currentItem()->text(2); });
        if (id == QLatin1String("none") || id == o.look([main] { return main->ListView2->topLevelItem(0)->text(1); })) {
            o.fault(0, QStringLiteral("Down did not choose the second row"));
            return;
        }
        for (int round = 1; round <= 6; ++round) {
            const bool byDelete = round % 2;
            o.keys(QStringLiteral("Return"));
            if (!o.comes<QsoEditWindow>(round, QStringLiteral("the edit window")))
                return;
            QsoEditWindow* edit = o.look([] { return Windows::form5(); });
            if (const QString title = o.look([edit] { return edit->windowTitle(); });
                title != QStringLiteral("Edición de QSO #") + id)
                o.fault(round, QStringLiteral("Return opened \"%1\", not QSO #%2").arg(title, id));
            if (byDelete) {
                o.keysUntilFocus(QStringLiteral("Tab"), edit->Command2, 20);
                o.keys(QStringLiteral("Return"));
                if (!o.comes<QMessageBox>(round, QStringLiteral("the question")))
                    return;
            }
            o.keys(byDelete ? QStringLiteral("Return") : QStringLiteral("Escape"));
            const QString how = byDelete ? QStringLiteral("No to the delete question") : QStringLiteral("Esc");
            if (!o.waitFor([main] { return QApplication::activeWindow() == main && main->ListView2->hasFocus(); }, 60000)) {
                o.fault(round, QStringLiteral("after %1 the list has not the keyboard (%2 has)")
                                   .arg(how, o.look([] {
                                       QWidget* f = QApplication::focusWidget();
                                       return f ? f->objectName() : QStringLiteral("nothing");
                                   })));
                return;
            }
            if (const QString now = o.look(current); now != id)
                o.fault(round, QStringLiteral("after %1 the current row is QSO %2, not %3").arg(how, now, id));
            if (const QString told = o.look([main] { return ScreenReader::focused(main->ListView2); }); told != call)
                o.fault(round, QStringLiteral("after %1 a reader is given \"%2\" as the focus, not %3").arg(how, told, call));
        }
    });
    ranWithoutFault(op);
    QCOMPARE(main->Label6->text(), QString("Log: Base 1, con 32 QSOs"));
}

// What a box is answered with, and the keys typed straight after it, with no pause.
void TestDesktop::keysTypedAtOnceAfterABoxLandWhole_data()
{
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("answer");
    QTest::newRow("\"Falta el Corresponsal!\" answered by Return") << QStringLiteral("Return") << QStringLiteral("Return");
    QTest::newRow("\"Falta el Corresponsal!\" closed by Esc") << QStringLiteral("Return") << QStringLiteral("Escape");
    QTest::newRow("the new log's input box closed by Esc") << QStringLiteral("ctrl+n") << QStringLiteral("Escape");
    QTest::newRow("the new log's input box answered empty") << QStringLiteral("ctrl+n") << QStringLiteral("Return");
}

// A box comes up over the main window with the keyboard in the callsign box ("Falta el
// Corresponsal!", the new log's name); the operator answers it and types a callsign at once:
// every key lands in the callsign box, in order.
void TestDesktop::keysTypedAtOnceAfterABoxLandWhole()
{
    QFETCH(QString, opening);
    QFETCH(QString, answer);
    TestEnv env;
    RealDialogs dialogs;
    MainWindow* main = startedMainWindow(env, 1);
    Operator op;
    op.run([&](Operator& o) {
        for (int round = 1; round <= kRounds; ++round) {
            o.look([main] { main->Corresponsal->clear(); main->Corresponsal->setFocus(); return true; });
            o.keys(opening);
            if (!o.waitFor([] { return qobject_cast<QDialog*>(QApplication::activeWindow()) != nullptr; })) {
                o.fault(round, QStringLiteral("the box did not come (the active one: %1)").arg(o.look(activeWindowName)));
                return;
            }
            o.keysAtOnce(answer + QStringLiteral(" l u 1 a b c"));
            if (!o.waitFor([main] { return g_answering == 0 && main->Corresponsal->text().size() >= 6; }))
                o.fault(round, QStringLiteral("the callsign box holds \"%1\"").arg(o.look([main] { return main->Corresponsal->text(); })));
            else if (const QString text = o.look([main] { return main->Corresponsal->text(); }); text != QStringLiteral("LU1ABC"))
                o.fault(round, QStringLiteral("the callsign box holds \"%1\", not LU1ABC").arg(text));
        }
    });
    ranWithoutFault(op);
}

// A whole QSO typed at once after "Falta el Corresponsal!": stored as typed, every time.
void TestDesktop::qsoTypedAtOnceAfterABoxIsStoredExactly()
{
    TestEnv env;
    RealDialogs dialogs;
    MainWindow* main = startedMainWindow(env, 1);
    main->mhz->setCurrentText(QStringLiteral("7"));
    main->Text1->setText(QStringLiteral("050"));
    Operator op;
    QStringList typed;
    op.run([&](Operator& o) {
        for (int round = 1; round <= kRounds; ++round) {
            o.look([main] { main->Corresponsal->clear(); main->Corresponsal->setFocus(); return true; });
            o.keys(QStringLiteral("Return"));
            if (!o.comes<QMessageBox>(round, QStringLiteral("the message")))
                return;
            const QString call = QStringLiteral("lu%1abc").arg(round);
            typed << call.toUpper();
            QStringList keys{QStringLiteral("Return")};
            for (QChar c : call)
                keys << QString(c);
            keys << QStringLiteral("Return Return Return Return Return Return");
            o.keysAtOnce(keys.join(QLatin1Char(' ')));
            const int want = round + 1;
            if (!o.waitFor([want] { return g_answering == 0 && qsosInTheDatabaseFile() >= want; }))
                o.fault(round, QStringLiteral("the QSO was not stored (the callsign box holds \"%1\")").arg(o.look([main] { return main->Corresponsal->text(); })));
        }
    });
    ranWithoutFault(op);
    QSqlQuery q;
    Db::select(q, "SELECT Estacion FROM Tabla1 WHERE id > 1 ORDER BY id");
    QStringList stored;
    while (q.next())
        stored << q.value(0).toString();
    QCOMPARE(stored, typed);
}

// "Elimina el QSO #n?" closed by Esc (No) with Return typed at once: the main list has the
// keyboard on the same QSO, and the Return opens it again. The import window's file dialog
// closed by Esc with Return typed at once: the Return reaches Abrir, and the dialog comes again.
void TestDesktop::questionAndFileDialogClosedWithTheNextKeyTypedAtOnce()
{
    TestEnv env;
    RealDialogs dialogs;
    MainWindow* main = startedMainWindow(env, 3);
    Operator op;
    op.run([&](Operator& o) {
        o.keysUntilFocus(QStringLiteral("shift+Tab"), main->ListView2);
        o.keys(QStringLiteral("Down Return"));
        if (!o.comes<QsoEditWindow>(0, QStringLiteral("the edit window")))
            return;
        QsoEditWindow* edit = o.look([] { return Windows::form5(); });
        const QString title = o.look([edit] { return edit->windowTitle(); });
        for (int round = 1; round <= kRounds; ++round) {
            o.keysUntilFocus(QStringLiteral("Tab"), edit->Command2, 20);
            o.keys(QStringLiteral("Return"));
            if (!o.comes<QMessageBox>(round, QStringLiteral("the question")))
                return;
            o.keysAtOnce(QStringLiteral("Escape Return"));
            // The edit window goes and comes again on the same QSO.
            if (!o.waitFor([edit, title] {
                    return g_answering == 0 && edit->isVisible() && QApplication::activeWindow() == edit &&
                           edit->windowTitle() == title;
                })) {
                o.fault(round, QStringLiteral("the QSO was not opened again (the active window: %1)").arg(o.look(activeWindowName)));
                return;
            }
        }
        o.keys(QStringLiteral("Escape"));
        o.waitFor([edit] { return !edit->isVisible(); });

        o.keys(QStringLiteral("ctrl+i"));
        if (!o.comes<AdifImportWindow>(0, QStringLiteral("the import window")))
            return;
        o.keys(QStringLiteral("Return"));
        for (int round = 1; round <= kRounds; ++round) {
            if (!o.comes<QFileDialog>(round, QStringLiteral("the file dialog")))
                return;
            o.keysAtOnce(QStringLiteral("Escape Return"));
            // The dialog goes, and the Return brings it again.
            o.waitFor([] { return !activeIs<QFileDialog>(); }, 2000);
        }
        o.keys(QStringLiteral("Escape"));
    });
    ranWithoutFault(op);
    QCOMPARE(main->Label6->text(), QString("Log: Base 1, con 3 QSOs"));
}

// The contest window's questions answered with the QSO typed at once: "Serie Incremental y
// cambia de modo ... Comienza por serie 1?" answered by Return (Sí), then a callsign, Tab Tab
// and the received serial, and Return; "Falta la Serie Recibida" answered by Return, then the
// serial and Return. Every QSO stored as typed.
void TestDesktop::contestQuestionsAnsweredWithTheQsoTypedAtOnce()
{
    TestEnv env;
    RealDialogs dialogs;
    startedWithAContestLog(env);
    Operator op;
    QStringList typed;
    op.run([&](Operator& o) {
        ContestWindow* w = openedContestWindow(o, 0);
        if (!w)
            return;
        const int before = o.look([] { return contest::rowCount("T"); });
        for (int round = 1; round <= kRounds; ++round) {
            // A mode changed with a serial sent past 1 asks the question.
            o.look([w, round] {
                w->Corresponsal->clear();
                w->RSR->clear();
                w->RSE->setText(QStringLiteral("5"));
                w->Corresponsal->setFocus();
                QTimer::singleShot(0, w, [w, round] { w->Combo1->setCurrentText(round % 2 ? QStringLiteral("CW") : QStringLiteral("SSB")); });
                return true;
            });
            if (!o.comes<QMessageBox>(round, QStringLiteral("the serial question")))
                return;
            QStringList keys{QStringLiteral("Return")};
            for (QChar c : QStringLiteral("lu%1md").arg(round))
                keys << QString(c);
            keys << QStringLiteral("Tab Tab 7 1 Return");
            o.keysAtOnce(keys.join(QLatin1Char(' ')));
            typed << QStringLiteral("LU%1MD 1 71").arg(round);
            if (!o.waitFor([&typed, before] { return g_answering == 0 && contest::rowCount("T") == before + typed.size(); })) {
                o.fault(round, QStringLiteral("the QSO after the question was not stored (the callsign box holds \"%1\")")
                                   .arg(o.look([w] { return w->Corresponsal->text(); })));
                return;
            }
            // The received serial left out.
            o.look([w, round] {
                w->Corresponsal->setText(QStringLiteral("LU%1RR").arg(round));
                w->RSR->clear();
                w->Corresponsal->setFocus();
                return true;
            });
            const QString sent = o.look([w] { return w->RSE->text(); });
            o.keys(QStringLiteral("Return"));
            if (!o.comes<QMessageBox>(round, QStringLiteral("\"Falta la Serie Recibida\"")))
                return;
            o.keysAtOnce(QStringLiteral("Return 7 2 Return"));
            typed << QStringLiteral("LU%1RR %2 72").arg(round).arg(sent);
            if (!o.waitFor([&typed, before] { return g_answering == 0 && contest::rowCount("T") == before + typed.size(); })) {
                o.fault(round, QStringLiteral("the QSO after \"Falta la Serie Recibida\" was not stored (the received serial box holds \"%1\")")
                                   .arg(o.look([w] { return w->RSR->text(); })));
                return;
            }
        }
        o.look([w] { w->hide(); return true; });
    });
    ranWithoutFault(op);
    QList<ContestQsoRow> rows;
    ContestStore::ContestQsos(QStringLiteral("T"), &rows);
    QStringList stored;
    for (const ContestQsoRow& r : rows) {
        if (r.Estacion != QLatin1String("LU1AAA"))
            stored << QStringLiteral("%1 %2 %3").arg(r.Estacion, r.RSE, r.RSR);
    }
    stored.sort();
    typed.sort();
    QCOMPARE(stored, typed);
}

// Ctrl+I, the file chosen, and Tab and Return typed straight after the file's name: once the
// analysis ends, Tab reaches "Cargar" and Return loads the file. A new file each round.
void TestDesktop::importLoadsWithTabAndReturnTypedAtOnce()
{
    TestEnv env;
    RealDialogs dialogs;
    startedMainWindow(env, 1);
    Operator op;
    op.run([&](Operator& o) {
        for (int round = 1; round <= kRounds; ++round) {
            const QString name = QStringLiteral("r%1.adi").arg(round);
            env.writeRaw(name, QStringLiteral("<EOH>\r\n<STATION_CALLSIGN:6>LU1ZZZ<CALL:6>EA%1ABC<QSO_DATE:8>20240315"
                                              "<TIME_ON:4>1230<MODE:2>CW<BAND:3>20m<EOR>\r\n").arg(round % 10).toLatin1());
            o.keys(QStringLiteral("ctrl+i"));
            if (!o.comes<AdifImportWindow>(round, QStringLiteral("the import window")))
                return;
            o.keys(QStringLiteral("Return"));
            if (!o.comes<QFileDialog>(round, QStringLiteral("the file dialog")))
                return;
            o.type(env.file(name));
            o.waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 3000);
            o.keysAtOnce(QStringLiteral("Return Tab Return"));
            const int want = round + 1;
            if (!o.waitFor([want] { return g_answering == 0 && qsosInTheDatabaseFile() >= want; }))
                o.fault(round, QStringLiteral("the file was not loaded"));
            if (!o.waitFor([] { return !Windows::form12() || !Windows::form12()->isVisible(); }))
                o.fault(round, QStringLiteral("the import window stayed open"));
        }
    });
    ranWithoutFault(op);
}

// The contest window on a log whose last QSO was sent serial 1 in SSB: a click on its Modo
// list, "FM" typed into the list that drops down and Return, Return again on "Comienza por
// serie 1?"; then a click again, "CW" and Return (asked nothing now). Each time the Return is
// the list's alone (it stored no QSO and brought no "Falta el Corresponsal!"), and the keyboard
// is in the callsign box, where Down keys the transmitter and typing lands.
void TestDesktop::contestModeChosenWithTheMouseLeavesTheKeyboardInTheCallBox()
{
    TestEnv env;
    RealDialogs dialogs;
    MainWindow* main = startedWithAContestLog(env);
    Operator op;
    op.run([&](Operator& o) {
        ContestWindow* w = openedContestWindow(o, 0);
        if (!w)
            return;
        const QPoint at = o.look([w] { return w->Combo1->mapToGlobal(w->Combo1->rect().center()); });
        int round = 0;
        for (const QString mode : {QStringLiteral("FM"), QStringLiteral("CW")}) {
            ++round;
            Operator::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                               QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
            if (!o.waitFor([] { return QApplication::activePopupWidget() != nullptr; })) {
                o.fault(round, QStringLiteral("the click did not drop the list down"));
                return;
            }
            o.type(mode);
            o.keys(QStringLiteral("Return"));
            if (round == 1) {
                if (!o.comes<QMessageBox>(round, QStringLiteral("the question")))
                    return;
                o.keys(QStringLiteral("Return"));
            }
            if (!o.waitFor([w, mode] { return w->Combo1->currentText() == mode && g_answering == 0; })) {
                o.fault(round, QStringLiteral("the mode is %1 (%2 chosen), a message open: %3")
                                   .arg(o.look([w] { return w->Combo1->currentText(); }), mode, o.look([] {
                                       auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                                       return box ? box->text() : QStringLiteral("none");
                                   })));
                return;
            }
            if (!o.waitFor([w] { return w->Corresponsal->hasFocus(); }, 5000))
                o.fault(round, QStringLiteral("after %1 chosen the keyboard is in %2, not the callsign box")
                                   .arg(mode, o.look([] { return focusedWidgetName(); })));
            // The Return was the list's: the window takes it for no Enter of its own.
            if (o.waitFor([] { return g_answering > 0; }, 1000)) {
                o.fault(round, QStringLiteral("after %1 chosen a message came: %2").arg(mode, o.look([] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    return box ? box->text() : QStringLiteral("?");
                })));
                return;
            }
        }
        o.look([&env] { env.serial.events.clear(); return true; });
        o.keys(QStringLiteral("Down"));
        if (!o.waitFor([&env] { return env.serial.log().size() >= 2; }, 5000))
            o.fault(3, QStringLiteral("Down keyed: ") + o.look([&env] { return env.serial.log().join(QLatin1Char(' ')); }));
        o.type(QStringLiteral("lu1"));
        if (!o.waitFor([w] { return w->Corresponsal->text() == QLatin1String("LU1"); }, 5000))
            o.fault(3, QStringLiteral("the callsign box holds \"%1\" after lu1").arg(o.look([w] { return w->Corresponsal->text(); })));
        o.look([w] { w->Corresponsal->clear(); w->hide(); return true; });
    });
    ranWithoutFault(op);
}

// Tab to the main window's Modo list, "fm" and at once "lu2" typed: the list chose FM and the
// callsign box holds LU2, round after round (back to SSB between them).
void TestDesktop::modeTypedIntoItsListThenTheCallsign()
{
    TestEnv env;
    MainWindow* main = startedMainWindow(env, 1);
    Operator op;
    op.run([&](Operator& o) {
        for (int round = 1; round <= 5; ++round) {
            o.look([main] {
                main->Corresponsal->clear();
                setComboText(main->Combo1, QStringLiteral("SSB"));
                main->Corresponsal->setFocus();
                return true;
            });
            o.keysUntilFocus(QStringLiteral("Tab"), main->Combo1);
            o.type(QStringLiteral("fmlu2"));
            if (!o.waitFor([main] { return main->Corresponsal->text().size() >= 3; }, 5000)) {
                o.fault(round, QStringLiteral("the callsign box holds \"%1\"").arg(o.look([main] { return main->Corresponsal->text(); })));
                continue;
            }
            const QString seen = o.look([main] { return main->Combo1->currentText() + QLatin1Char(' ') + main->Corresponsal->text(); });
            if (seen != QLatin1String("FM LU2"))
                o.fault(round, QStringLiteral("mode and callsign: ") + seen);
        }
    });
    ranWithoutFault(op);
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kAnotherProgram) == 0) {
        // Another program on the same display: a window of its own.
        QApplication app(argc, argv);
        QLabel window(QStringLiteral("otro programa"));
        window.setWindowTitle(QStringLiteral("Otro programa"));
        window.resize(300, 100);
        window.show();
        return app.exec();
    }
    Desktop desktop;
    g_desktop = &desktop;
    QApplication app(argc, argv);
    TestDesktop test;
    Trace trace;
    g_trace = &trace;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop.moc"
