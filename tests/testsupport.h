#pragma once
#include <QApplication>
#include <QString>
#include <QStringList>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "fakes/fakes.h"
#include "platform/shell.h"
#include "platform/web.h"
#include "store/province.h"
#include "store/qso.h"

#include <QTimer>
#include <atomic>
#include <functional>
#include <thread>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

// One test's world: a temporary program folder, fresh process-wide state and fake
// operating-system services (dialogs, clock, shell, serial, audio, web: the FakePlatform's).
// Destroying it deletes every window and closes the database.
class TestEnv : public FakePlatform {
public:
    TestEnv();
    ~TestEnv();
    QString dir() const { return m_dir.path(); }
    QString file(const QString& name) const;
    void writeFile(const QString& name, const QStringList& lines) const; // CR LF lines, Latin-1
    void writeRaw(const QString& name, const QByteArray& bytes) const;
    QStringList readFile(const QString& name) const;
    QByteArray readRaw(const QString& name) const;
    // Copies the shipped dxcc.txt and master.txt into the folder.
    void copyShipped() const;
    // Inserts n QSOs into a log: station "LU<k>ABC", dates one minute apart from base.
    void addQsos(const QString& log, int n, const QDateTime& base = QDateTime(QDate(2024, 1, 1), QTime(0, 0))) const;

private:
    QTemporaryDir m_dir;
};

// A QSO of log "Base 1" (SSB, 40m, 7.050, LU1ZZZ worked by operator LU2OPR, reports 59 and
// 57, remarks "obs <station>", LdA "1"), and its insert into Tabla1 (the new id).
QsoRow testQso(const QString& station, const QString& date = QStringLiteral("15/08/2023"),
               const QString& time = QStringLiteral("09:05:33"), const QString& log = QStringLiteral("Base 1"));
qint64 insertQso(const QsoRow& row);
// The entries of a drop-down list.
QStringList comboItems(const QComboBox* list);

// Inserts n QSOs into a log out of order, many on one date and time; with gaps, some have no
// date or no time (NULL, as an older file may hold them) or an empty one. Stations "LU<k>X".
void addTangledLog(const QString& log, int n, bool gaps);

// The bytes of a file of tests/fixtures; a missing one stops the test program.
QByteArray fixtureBytes(const QString& name);
// A text in UTF-16, each unit as it stands (half a surrogate pair included), with or without
// its byte-order mark.
QByteArray utf16(const QString& text, bool bigEndian, bool mark = true);
// An ADIF file as an independent reader finds it (adif-parser-ts under node, both installed by
// ./test.sh): {"header": {...}, "records": [{...}, ...]}, field names in lower case. False,
// with the reason, when the reader is missing or rejects the file.
bool readAdifIndependently(const QString& file, QJsonObject* parsed, QString* why);
// One record as that reader gives it.
QJsonObject adifRecord(std::initializer_list<std::pair<const char*, QString>> fields);

// A disk that takes no more bytes, for as long as the object lives: every write to a file of
// this process fails as on a full disk (the process's file-size limit is set to 0), while
// files can still be created, renamed and removed. Nothing may be asserted while it lives:
// a test's own log file would fail too.
class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
private:
    unsigned long long m_limit = 0;
};

// A path that names no plain file, as the operator could choose one or a setting could name one,
// made at name in the test's folder: "dispositivo" a link to /dev/zero (a reader never reaches
// its end), "fifo" a named pipe (opening it to read waits for a writer), "socket" a local
// socket, "carpeta" a folder, "enorme" a file of 2 GiB that takes no room on the disk.
QString makeNoPlainFile(const TestEnv& env, const QString& kind, const QString& name);

// For as long as it lives, a reader that would take a whole endless or huge file fails fast
// instead of taking the machine's memory (the process may map at most 1 GiB more than it did),
// and a reader that opens a named pipe among the paths given is let go at once (a writer opens
// and closes it, so the reader sees its end); fifoOpened() then says so.
class BoundedReading {
public:
    explicit BoundedReading(const QStringList& fifos = {});
    ~BoundedReading();
    BoundedReading(const BoundedReading&) = delete;
    BoundedReading& operator=(const BoundedReading&) = delete;
    bool fifoOpened() const { return m_opened; }

private:
    unsigned long long m_limit = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_writer;
};

// File systems mounted for one test (the tests run as root on a fresh machine): a tmpfs of
// size bytes at folder, which the test fills; a bind mount that shows source again at folder;
// a tmpfs so mounted made read-only. The folder is made. Each mount is undone when the test's
// TestEnv ends. False, with the system's reason, where the system refuses to mount (no root,
// a container): the test then skips what needs it.
bool mountTmpfs(const QString& folder, qint64 size, QString* why);
bool mountBind(const QString& source, const QString& folder, QString* why);
bool remountReadOnly(const QString& folder, QString* why);

// A base with no room left: the open database may not grow beyond the pages it has (SQLite
// then answers that the disk is full), and the room left in those pages is filled with rows
// of no log. The limit goes with the connection (Db::close()).
void FillDatabase();

// The program's database, base0.db, as something could name it: "base0.db" its own path, "-wal" or
// "-shm" its companions (present while the base is open), "-journal" the name of a companion
// that does not exist yet, "enlace" a symbolic link to it and "enlace duro" a hard link, both
// made at name in the test's folder (its folders made, a file there replaced). Two more reach
// "-journal" by ways the system resolves and the text does not show: "-journal por un
// montaje" through a bind mount of the program folder at name's folder, and "-journal por
// enlace y .." as "<name's folder>/sl/../base0.db-journal", where sl is a link to a subfolder
// of the program folder (the text, cleaned, names another folder). The empty text where the
// system refuses the mount. The base is opened first, as the running program holds it.
QString databaseNamedAs(const TestEnv& env, const QString& kind, const QString& name = QStringLiteral("otros/archivo"));
// The kinds above, as rows of a data table with the column "kind".
void addDatabaseNameRows(const QStringList& kinds = {QStringLiteral("base0.db"), QStringLiteral("enlace")});
// What the program says when a file it is given is its own database.
QString ownDatabaseRefusal(const QString& path);
// The QSOs of Tabla1 as a separate connection to base0.db reads them, -1 when it cannot: a
// database replaced or damaged shows here even while the program's own connection still
// reads the file it opened.
int qsosInTheDatabaseFile();
// Whether a table of the open base has the column, as SQLite describes the table.
bool tableHasColumn(const QString& table, const QString& column);

// Types text into the focused widget as key events, non-ASCII included.
void typeText(QWidget* w, const QString& text);
// Chooses the entry of the box's right-click menu ("&Paste", "&Undo" as QLineEdit::tr gives
// them): false when the menu has no such entry or it is grey.
bool chooseFromContextMenu(QLineEdit* box, const QString& entry);
// Pastes text into a box as the operator does: the clipboard holds it, and Paste is chosen in
// the box's right-click menu.
void pasteFromContextMenu(QLineEdit* box, const QString& text);
// The changes of the serial lines, each with its time after t0: "DTR 1 @ +0 ms", or "no change".
QString lineTimes(const FakeSerialFactory& serial, qint64 t0);

// The widget with the keyboard focus, as its class and name ("QLineEdit Obs"), or "none".
QString focusedWidgetName();

// A key as the keyboard gives it to a window, with its text: Qt hands it to the open menu, if
// any, or to the window's focused widget (its menu bar among them).
void keyToWindow(QWidget* window, QEvent::Type type, int key, bool autoRepeat = false);
// A press and a release so.
void keyClickToWindow(QWidget* window, int key);
// Types letters and digits into the window as the window system hands them over, one straight
// after the other; a "|" stands for a pause longer than the keyboard input interval, which ends
// a list's search ("2m|lu2").
void typeWithPauses(QWidget* window, const QString& keys);
// Opens a menu of the window's menu bar with a click on its title and closes it with Esc: the
// menu bar then holds the keyboard, the menu's title highlighted. The menu bar; null, with a
// warning, when it does not hold the keyboard.
QMenuBar* clickMenuThenEscape(QMainWindow* window, QMenu* menu);
// The rows "key" of the keys a menu bar that holds the keyboard takes (Return, Left, Right,
// Esc, a letter) and of a window key (F1), for the tests of both windows' menu bars.
void addMenuBarKeyRows();
// Processes events for a while.
void pump(int ms = 0);
// How long a test waits for what comes by itself (the end of a run of requests): as long as its
// test function may take (QTEST_FUNCTION_TIMEOUT) less a margin, so that a busy machine's
// slowness fails nothing and what never comes fails the test, not the whole program.
int deadlineMs();
// The program's window of that class while it exists, shown or hidden; null once it is
// deleted or before it is made.
template <typename W>
W* existingWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w))
            return found;
    return nullptr;
}
// Shows a window, makes it the active one and processes the events that follow.
void showActive(QWidget* w);
// Waits until the window is the active one: a window that does not come fails the test.
void waitActive(QWidget* w);
// The texts of a list box, in order.
QStringList listEntries(QListWidget* list);
// Double-clicks an entry of a list box with the mouse, as the operator picks it.
void doubleClickRow(QListWidget* list, int row);
// The row of a list that the operator sees chosen and an edit opens: the current row when it
// is selected, else -1.
int chosenRow(const QAbstractItemView* list);

// A routine result as readable text: text "...", no value, false.
QString describeResult(const CallResult& r);

// For as long as it lives, the program's messages are real modal message boxes, each answered
// a moment after it is up by Return pressed on it, as the operator answers; texts holds what
// they said. The desktop gives the keyboard back to the window beneath only later (a test does
// it with QApplication::setActiveWindow).
class RealMessageBoxes {
public:
    RealMessageBoxes();
    ~RealMessageBoxes();
    RealMessageBoxes(const RealMessageBoxes&) = delete;
    RealMessageBoxes& operator=(const RealMessageBoxes&) = delete;
    QStringList texts;

private:
    QtDialogs m_dialogs;
    Dialogs* m_previous = nullptr;
    QTimer m_timer;
};

// Runs act on the modal window once it is up; a window still open afterwards is closed so
// that a failing test cannot hang.
class ModalWatch {
public:
    explicit ModalWatch(std::function<void(QWidget*)> act);
    bool seen() const { return m_seen; }

private:
    std::function<void(QWidget*)> m_act;
    QTimer m_timer;
    bool m_seen = false;
};
