// The real dialogs of the platform layer, driven off screen.
#include "testsupport.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "import_backup/backupwindow.h"
#include "import_backup/importwindow.h"
#include "main_window/mainwindow.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "store/database.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <iostream>
#include <string>

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void saveFileLeavesTheOverwriteQuestionToTheCaller();
    void fileDialogKeepsTheDatabaseLocks();
    void choosingTheDatabaseKeepsItsLocks();
};

// The exports ask "sobregraba?" themselves: choosing an existing file in the save dialog must
// not bring a question of the dialog's own before it.
void TestDialogs::saveFileLeavesTheOverwriteQuestionToTheCaller()
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("log.adi");
    QFile f(existing);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();

    bool dialogSeen = false;
    bool questionSeen = false;
    // A question of the dialog's own would open inside its accept(): answer it, and note it.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                questionSeen = true;
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->accept();
            }
        }
    });
    watcher.start(20);
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        dialogSeen = true;
        d->selectFile(existing);
        static_cast<QDialog*>(d)->accept(); // the file dialog's own accept, through its base
    });
    QtDialogs dialogs;
    const QString chosen = dialogs.saveFile(nullptr, "Guardar ADIF", dir.path(), "ADIF (*.adi)");
    QVERIFY(dialogSeen);
    QVERIFY(!questionSeen);
    QCOMPARE(chosen, existing);
}

namespace {
// The program with its real file dialogs; every message box is still answered by the script.
class RealFileDialogs : public FakeDialogs {
public:
    QString openFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override
    {
        return m_real.openFileDialog(parent, title, folder, filter);
    }
    QString saveFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override
    {
        return m_real.saveFileDialog(parent, title, folder, filter);
    }

private:
    QtDialogs m_real;
};

void say(const char* line)
{
    std::cout << line << std::endl;
}

void waitForParent()
{
    std::string line;
    std::getline(std::cin, line);
}

// The program in a process of its own, in the folder given: a QSO is stored, then (scenario
// "folder") the import's open dialog is driven to the program folder by typing its path, or
// (scenario "base") the base itself is typed into the file dialogs and Enter pressed: the
// import's, with base0.db and with base0.db-shm, and the backup's, with "Sí" to "sobregraba?".
// At the test's word a QSO is stored after it. It waits there to be killed.
int runProgram(const QString& dir, const QString& scenario)
{
    TestEnv env;
    ProgramFolder::set(dir);
    RealFileDialogs dialogs;
    platform().dialogs = &dialogs;
    if (!Db::open())
        return 2;
    insertQso(testQso(QStringLiteral("LU1AAA")));

    // The dialog's file name box as the operator fills it: typed a key at a time and left
    // (the dialog lists the folder and its completer offers the files), or a whole path put in
    // at once and Enter pressed (typed a key at a time, every "/" would go into the folder
    // typed so far and leave it chosen in the list).
    auto typeInto = [](QWidget* modal, const QString& typed, bool enter) {
        auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return false;
        if (enter)
            name->setText(typed);
        else
            QTest::keyClicks(name, typed);
        pump(1500);
        if (enter) {
            QTest::keyClick(name, Qt::Key_Return);
            pump(200);
        }
        return true;
    };
    bool typed = false;
    AdifImportWindow* import = Windows::form12();
    showActive(import);
    if (scenario == QLatin1String("folder")) {
        ModalWatch watch([&](QWidget* modal) {
            typed = typeInto(modal, dir + QStringLiteral("/"), false) && typeInto(modal, QStringLiteral("b"), false);
            modal->close();
        });
        QTest::mouseClick(import->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        pump(100);
        if (!watch.seen() || !typed)
            return 3;
    } else {
        for (const QString& file : {QStringLiteral("base0.db"), QStringLiteral("base0.db-shm")}) {
            typed = false;
            ModalWatch watch([&](QWidget* modal) { typed = typeInto(modal, dir + QStringLiteral("/") + file, true); });
            QTest::mouseClick(import->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
            pump(100);
            if (!watch.seen() || !typed)
                return 3;
        }
        import->close();
        MainWindow* main = Windows::form1();
        main->InitMainWindow();
        main->SetFileMenuEnabled(QStringLiteral("1"));
        main->badif->trigger();
        dialogs.answers = {MsgResult::Yes, MsgResult::No}; // "sobregraba?", "Desea verlo?"
        typed = false;
        ModalWatch watch([&](QWidget* modal) { typed = typeInto(modal, dir + QStringLiteral("/base0.db"), true); });
        QTest::mouseClick(Windows::form15()->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        pump(100);
        if (!watch.seen() || !typed)
            return 3;
        // Each dialog took the path: the program said what it is, three times.
        const QString base = dir + QStringLiteral("/base0.db");
        const QStringList said{ownDatabaseRefusal(base), ownDatabaseRefusal(base + QStringLiteral("-shm")),
                               ownDatabaseRefusal(base)};
        if (dialogs.texts() != said) {
            std::cerr << qPrintable(dialogs.texts().join(QStringLiteral(" | "))) << std::endl;
            return 4;
        }
    }
    import->close();
    say("DIALOG_DONE");
    waitForParent();
    insertQso(testQso(QStringLiteral("LU9ZZZ"), QStringLiteral("16/08/2023")));
    say("STORED");
    waitForParent();
    return 0;
}

// Another program on the same base: opens it, counts the rows, closes it (the last user of a
// base checkpoints it and removes its write-ahead log).
int countRows(const QString& dir)
{
    sqlite3* db = nullptr;
    const QByteArray file = (dir + QStringLiteral("/base0.db")).toUtf8();
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 2;
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    int count = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM Tabla1 WHERE Modo<>''", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        count = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::printf("%d\n", count);
    return count < 0 ? 3 : 0;
}

int outsideCount(const QString& dir)
{
    QProcess reader;
    reader.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--count"), dir});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return -1;
    return reader.readAllStandardOutput().trimmed().toInt();
}

bool waitForLine(QProcess& p, const QByteArray& line)
{
    QByteArray seen;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        if (!p.canReadLine() && !p.waitForReadyRead(1000)) {
            if (p.state() != QProcess::Running)
                return false;
            continue;
        }
        while (p.canReadLine())
            if (p.readLine().trimmed() == line)
                return true;
    }
    return false;
}

// The program run in its own process through a scenario; another program then opens and closes
// the base, which checkpoints it and removes its write-ahead log unless the program still holds
// its locks; a QSO is stored; the program is killed (SIGKILL: no closing step runs); a fresh
// reader must find both QSOs.
void checkpointUnderTheProgram(const QString& scenario)
{
    QTemporaryDir dir;
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--program"), dir.path(), scenario});
    QVERIFY(waitForLine(program, "DIALOG_DONE"));

    QCOMPARE(outsideCount(dir.path()), 1);
    QVERIFY2(QFile::exists(dir.filePath("base0.db-wal")), "the write-ahead log was taken away");

    program.write("\n");
    QVERIFY(waitForLine(program, "STORED"));
    QVERIFY(QFile::exists(dir.filePath("base0.db-wal")));
    QCOMPARE(outsideCount(dir.path()), 2);

    program.kill();
    QVERIFY(program.waitForFinished(10000));

    // Started again, the program finds both QSOs.
    TestEnv env;
    ProgramFolder::set(dir.path());
    QVERIFY(Db::open());
    QSqlQuery q(Db::connection());
    QVERIFY(q.exec("SELECT Estacion FROM Tabla1 WHERE Modo<>'' ORDER BY id"));
    QStringList stations;
    while (q.next())
        stations << q.value(0).toString();
    QCOMPARE(stations, QStringList({"LU1AAA", "LU9ZZZ"}));
}
}

// A file dialog that looks into the files of the program folder closes a descriptor of
// base0.db, and on Linux that drops every lock the process holds on it: another program that
// opens and closes the base then takes the write-ahead log away under the running program,
// and what it stores afterwards is lost at the next kill or power cut.
void TestDialogs::fileDialogKeepsTheDatabaseLocks()
{
    checkpointUnderTheProgram(QStringLiteral("folder"));
}

// The base itself chosen in the import and the backup: neither reads nor writes it, so the
// locks hold, the write-ahead log stays and the base is still the program's.
void TestDialogs::choosingTheDatabaseKeepsItsLocks()
{
    checkpointUnderTheProgram(QStringLiteral("base"));
}

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--count") == 0)
        return countRows(QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--program") == 0)
        return runProgram(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestDialogs test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dialogs.moc"
