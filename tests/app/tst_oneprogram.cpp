// The program itself started on a display of its own (Xvfb with openbox), more than once: one
// running program to a data folder. Skipped, saying so, where Xvfb, openbox or xdotool is not
// installed.
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QSysInfo>
#include <QThread>

#include <memory>

namespace {
constexpr int kWaitMs = 90000; // a busy machine starts a program slowly

QProcessEnvironment displayEnvironment(const QString& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("TIRVANE_HOME"));
    return env;
}

// A folder set up as after a first run, so that the main window opens without the settings.
void writeSettings(const QString& dir)
{
    QFile f(dir + QStringLiteral("/config.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Estacion=LU1ZZZ\r\nOperador=LU9OPR\r\nDiferUTC=-3\r\nLogenUso=Log inicial\r\n");
}

// Puts the file's time back by an hour.
void age(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

// Every file of the folder with its size, time and content.
QMap<QString, QByteArray> snapshot(const QString& dir)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(info.filePath());
        QByteArray content;
        if (f.open(QIODevice::ReadOnly))
            content = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
        files.insert(info.fileName(), QByteArray::number(info.size()) + ' '
                                          + QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' '
                                          + content);
    }
    return files;
}
}

class TestOneProgram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void secondStartOnAFolderInUseEnds();
    void leftoverLockDoesNotBlock_data();
    void leftoverLockDoesNotBlock();
    void twoFoldersRunSideBySide();

private:
    QString xdotool(const QStringList& args, bool* ok = nullptr);
    QProcess* start(const QString& dir);
    // The visible windows of the process whose title matches the pattern.
    QStringList windows(QProcess* program, const QString& title);
    bool waitForWindow(QProcess* program, const QString& title, QString* window = nullptr);

    QProcess m_server;
    QProcess m_manager;
    QString m_display;
    std::vector<std::unique_ptr<QProcess>> m_programs;
};

const QString kMainTitle = QStringLiteral("^VODadoza Tirvane V");
const QString kBoxTitle = QStringLiteral("^VODadoza Tirvane$");

void TestOneProgram::initTestCase()
{
    for (const char* tool : {"Xvfb", "openbox", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("needs Xvfb, openbox and xdotool: %1 is not installed").arg(tool)));
    }
    QVERIFY(QFileInfo(QStringLiteral(TIRVANE_PROGRAM)).isExecutable());
    // Xvfb picks a free display number and writes it to its output.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QVERIFY(m_server.waitForStarted());
    for (QDeadlineTimer deadline(kWaitMs); !m_server.canReadLine() && !deadline.hasExpired();)
        m_server.waitForReadyRead(1000);
    const QByteArray number = m_server.readLine().trimmed();
    QVERIFY2(!number.isEmpty(), "Xvfb did not start");
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
    m_manager.setProcessEnvironment(displayEnvironment(m_display));
    m_manager.setStandardOutputFile(QProcess::nullDevice());
    m_manager.setStandardErrorFile(QProcess::nullDevice());
    m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    bool managed = false;
    for (QDeadlineTimer deadline(kWaitMs); !managed && !deadline.hasExpired();) {
        QThread::msleep(50);
        xdotool({QStringLiteral("get_desktop")}, &managed);
    }
    QVERIFY2(managed, "openbox did not start");
}

void TestOneProgram::cleanupTestCase()
{
    for (QProcess* p : {&m_manager, &m_server}) {
        p->terminate();
        p->waitForFinished(10000);
    }
}

void TestOneProgram::cleanup()
{
    for (auto& p : m_programs) {
        p->kill();
        p->waitForFinished(10000);
    }
    m_programs.clear();
}

QString TestOneProgram::xdotool(const QStringList& args, bool* ok)
{
    QProcess p;
    p.setProcessEnvironment(displayEnvironment(m_display));
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral("xdotool"), args);
    const bool done = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = done;
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

QProcess* TestOneProgram::start(const QString& dir)
{
    auto program = std::make_unique<QProcess>();
    program->setProcessEnvironment(displayEnvironment(m_display));
    program->setProcessChannelMode(QProcess::ForwardedChannels);
    program->start(QStringLiteral(TIRVANE_PROGRAM), {QStringLiteral("--data-dir"), dir});
    program->waitForStarted();
    m_programs.push_back(std::move(program));
    return m_programs.back().get();
}

QStringList TestOneProgram::windows(QProcess* program, const QString& title)
{
    const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--pid"), QString::number(program->processId()),
                                   QStringLiteral("--name"), title});
    return found.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool TestOneProgram::waitForWindow(QProcess* program, const QString& title, QString* window)
{
    for (QDeadlineTimer deadline(kWaitMs); !deadline.hasExpired();) {
        const QStringList found = windows(program, title);
        if (!found.isEmpty()) {
            if (window)
                *window = found.first();
            return true;
        }
        if (program->state() != QProcess::Running)
            return false;
        QThread::msleep(200);
    }
    return false;
}

// Started again on the folder in use, the program says so in a message and ends, touching no
// file; the first goes on with its one main window.
void TestOneProgram::secondStartOnAFolderInUseEnds()
{
    QTemporaryDir dir;
    writeSettings(dir.path());
    QProcess* first = start(dir.path());
    QVERIFY(waitForWindow(first, kMainTitle));
    age(dir.filePath("tirvane.lock")); // held for an hour, as a program left open
    // The first settles: its start-up has written what it writes (the base's shared memory
    // file, mapped, takes its new time a while after).
    QMap<QString, QByteArray> before = snapshot(dir.path());
    for (QDeadlineTimer deadline(kWaitMs); !deadline.hasExpired();) {
        QThread::msleep(1500);
        const QMap<QString, QByteArray> now = snapshot(dir.path());
        if (now == before)
            break;
        before = now;
    }

    QProcess* second = start(dir.path());
    QString box;
    QVERIFY2(waitForWindow(second, kBoxTitle, &box), "the second start showed no message");
    QVERIFY(windows(second, kMainTitle).isEmpty());
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), box});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY2(second->waitForFinished(kWaitMs), "the second start did not end");
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QVERIFY(second->exitCode() != 0);

    const QMap<QString, QByteArray> after = snapshot(dir.path());
    QStringList changed;
    for (const QString& name : before.keys() + after.keys()) {
        if (before.value(name) != after.value(name) && !changed.contains(name))
            changed << name + QStringLiteral(" [") + QString::fromLatin1(before.value(name)) + QStringLiteral(" -> ")
                           + QString::fromLatin1(after.value(name)) + QStringLiteral("]");
    }
    QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("changed: ") + changed.join(QStringLiteral(", "))));
    QCOMPARE(first->state(), QProcess::Running);
    // (A search while the second's windows go away may miss windows: it is made again.)
    QVERIFY(waitForWindow(first, kMainTitle));
    QCOMPARE(windows(first, kMainTitle).size(), 1);
}

void TestOneProgram::leftoverLockDoesNotBlock_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::newRow("program killed hard") << QByteArray();
    QTest::newRow("empty, cut short by a power cut") << QByteArray("");
    // After a restart another program of the same name may run with the number the file holds.
    const QByteArray self = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLatin1();
    QTest::newRow("number of a running program") << QByteArray::number(QCoreApplication::applicationPid()) + '\n' + self
                                                        + '\n' + QSysInfo::machineHostName().toLatin1() + '\n';
}

// A lock file that no running program holds does not keep the next start from the folder.
void TestOneProgram::leftoverLockDoesNotBlock()
{
    QFETCH(QByteArray, left);
    QTemporaryDir dir;
    writeSettings(dir.path());
    const QString lock = dir.filePath("tirvane.lock");
    if (left.isNull()) {
        QProcess* killed = start(dir.path());
        QVERIFY(waitForWindow(killed, kMainTitle));
        killed->kill(); // SIGKILL: nothing of the program runs after it
        QVERIFY(killed->waitForFinished(10000));
    } else {
        QFile f(lock);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(left);
        f.close();
        age(lock);
    }
    QVERIFY(QFile::exists(lock));

    QProcess* next = start(dir.path());
    QVERIFY2(waitForWindow(next, kMainTitle), "the lock left behind blocked the start");
    QVERIFY(windows(next, kBoxTitle).isEmpty());
    QCOMPARE(next->state(), QProcess::Running);
}

void TestOneProgram::twoFoldersRunSideBySide()
{
    QTemporaryDir one;
    QTemporaryDir two;
    writeSettings(one.path());
    writeSettings(two.path());
    QProcess* a = start(one.path());
    QProcess* b = start(two.path());
    QVERIFY(waitForWindow(a, kMainTitle));
    QVERIFY(waitForWindow(b, kMainTitle));
    QVERIFY(windows(a, kBoxTitle).isEmpty());
    QVERIFY(windows(b, kBoxTitle).isEmpty());
    QCOMPARE(a->state(), QProcess::Running);
    QCOMPARE(b->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestOneProgram)
#include "tst_oneprogram.moc"
