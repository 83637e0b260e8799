#include "testsupport.h"

#include "platform/audio_qt.h"
#include "platform/serial_linux.h"

#include <QDataStream>
#include <QFile>
#include <QSignalSpy>
#include <QtEndian>
#include <cmath>
#include <pty.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// A mono 16-bit PCM WAV file with a tone of the given length.
bool writeWav(const QString& path, int ms)
{
    const int rate = 22050;
    const int samples = rate * ms / 1000;
    QByteArray data;
    data.reserve(samples * 2);
    for (int i = 0; i < samples; ++i) {
        const qint16 v = qint16(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
        data.append(char(v & 0xFF));
        data.append(char((v >> 8) & 0xFF));
    }
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + data.size());
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(data.size());
    out.writeRawData(data.constData(), data.size());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
}

// A pseudo terminal: a tty without modem lines, closed at the end of the test.
struct PseudoTerminal {
    int master = -1;
    int slave = -1;
    QByteArray name;
    bool ok = false;
    PseudoTerminal()
    {
        char path[256] = {};
        ok = openpty(&master, &slave, path, nullptr, nullptr) == 0;
        name = path;
    }
    ~PseudoTerminal()
    {
        if (ok) {
            ::close(slave);
            ::close(master);
        }
    }
};

// Sets an environment variable for the life of a test.
struct EnvVar {
    QByteArray name;
    EnvVar(const char* n, const QByteArray& value) : name(n) { qputenv(n, value); }
    ~EnvVar() { qunsetenv(name.constData()); }
};
}

class TestSerialAudio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { preferGStreamerBackend(); }
    void portDevices_data();
    void portDevices();
    void openFailures_data();
    void openFailures();
    void pseudoTerminalHasNoModemLines();
    void portHeldOpenIsInUse();
    void realPlayerPlaysWavToItsEnd();
    void realPlayerRefusesWhatItCannotPlay();
};

void TestSerialAudio::portDevices_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("device");
    QTest::newRow("COM1") << "COM1" << "/dev/ttyS0";
    QTest::newRow("COM20") << "COM20" << "/dev/ttyS19";
    QTest::newRow("chosen by TIRVANE_COM3") << "COM3" << "/dev/ttyUSB0";
    QTest::newRow("COM0") << "COM0" << "";
    QTest::newRow("NINGUNO") << "NINGUNO" << "";
    QTest::newRow("lower case") << "com1" << "";
}

void TestSerialAudio::portDevices()
{
    QFETCH(QString, name);
    QFETCH(QString, device);
    EnvVar chosen("TIRVANE_COM3", "/dev/ttyUSB0");
    QCOMPARE(LinuxSerialLine::deviceFor(name), device);
}

void TestSerialAudio::openFailures_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing") << QByteArray("/nonexistent/ttyUSB9") << "El puerto no existe.";
    QTest::newRow("plain file") << QByteArray("PLAIN") << "no es un puerto serie";
}

void TestSerialAudio::openFailures()
{
    QFETCH(QByteArray, device);
    QFETCH(QString, error);
    TestEnv env;
    if (device == "PLAIN") {
        env.writeFile("plain.txt", {"x"});
        device = env.file("plain.txt").toLocal8Bit();
    }
    EnvVar chosen("TIRVANE_COM4", device);
    LinuxSerialLine line;
    QString text;
    QVERIFY(!line.open("COM4", &text));
    QVERIFY2(text.contains(error), qPrintable(text));
    QVERIFY(text.startsWith(QString::fromLocal8Bit(device)));
    QVERIFY(!line.isOpen());
    QVERIFY(!line.setDtr(true));
    QCOMPARE(line.errorString(), QString("El puerto no está abierto."));
}

void TestSerialAudio::pseudoTerminalHasNoModemLines()
{
    PseudoTerminal pty;
    QVERIFY(pty.ok);
    EnvVar chosen("TIRVANE_COM7", pty.name);
    LinuxSerialLine line;
    QString text;
    QVERIFY(!line.open("COM7", &text));
    QVERIFY2(text.contains("DTR y RTS"), qPrintable(text));
    QVERIFY(text.startsWith(QString::fromLatin1(pty.name)));
    QVERIFY(!line.isOpen());
    QVERIFY(!line.setRts(true));
}

void TestSerialAudio::portHeldOpenIsInUse()
{
    PseudoTerminal pty;
    QVERIFY(pty.ok);
    // Held as an open port is held, by another program or by this one's PTT.
    QCOMPARE(::flock(pty.slave, LOCK_EX | LOCK_NB), 0);
    EnvVar chosen("TIRVANE_COM8", pty.name);
    LinuxSerialLine line;
    QString text;
    QVERIFY(!line.open("COM8", &text));
    QCOMPARE(text, QString::fromLatin1(pty.name)
                       + ": El puerto está en uso: lo tiene abierto otro programa, o este mismo para el PTT o el "
                         "manipulador CW.");
}

void TestSerialAudio::realPlayerPlaysWavToItsEnd()
{
    TestEnv env;
    const QString wav = env.file("cq.wav");
    QVERIFY(writeWav(wav, 600));
    QtAudioPlayer player;
    if (!player.open(wav))
        QSKIP(qPrintable("The media back end cannot load a WAV here: " + player.errorString()));
    QVERIFY2(qAbs(player.length() - 600) <= 60, qPrintable(QString::number(player.length())));
    QSignalSpy finished(&player, &AudioPlayer::finished);
    QSignalSpy failed(&player, &AudioPlayer::failed);
    QSignalSpy progress(&player, &AudioPlayer::progress);
    player.play();
    QVERIFY(player.isPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() || !failed.isEmpty(), 15000);
    if (!failed.isEmpty())
        QSKIP(qPrintable("No audio output can play here: " + failed.first().first().toString()));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!player.isPlaying());
    QVERIFY(!progress.isEmpty());
    // The same file plays again after a close.
    player.close();
    QCOMPARE(player.length(), 0);
    QVERIFY(player.open(wav));
    QVERIFY(player.length() > 0);
}

void TestSerialAudio::realPlayerRefusesWhatItCannotPlay()
{
    TestEnv env;
    env.writeFile("notes.mp3", {"not a sound"});
    QtAudioPlayer player;
    QVERIFY(!player.open(env.file("missing.wav")));
    QVERIFY(player.errorString().contains("missing.wav"));
    QVERIFY(!player.open(env.file("notes.mp3")));
    QVERIFY(!player.errorString().isEmpty());
    QCOMPARE(player.length(), 0);
    player.play(); // nothing open: nothing happens
    QVERIFY(!player.isPlaying());
}

QTEST_MAIN(TestSerialAudio)
#include "tst_serial_audio.moc"
