// Writing the program's text files on a disk that refuses them: the message names the cause of
// the call that failed, in the operator's words and once; the old file stays as it was and no
// half-written copy is left beside it.
#include "testsupport.h"

#include "fakes/filecalls.h"
#include "formats/textfile.h"

#include <QDir>

#include <cerrno>
#include <cstring>

namespace {
// As the program's writers do it: the whole file at once (config.ini, a Cabrillo log), or part
// by part as it is made (an ADIF export).
bool writeAs(const QString& way, const QString& path, const QByteArray& bytes, QString* error)
{
    if (way == "de una vez")
        return TextFile::writeBytes(path, bytes, error);
    TextFile::Writer file(path);
    for (qsizetype at = 0; at < bytes.size(); at += 1000)
        file.write(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(1000, bytes.size() - at)));
    return file.commit(error);
}

// ADIF records enough to fill a small disk.
QByteArray records(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "<CALL:6>LU" + QByteArray::number(1000 + i).right(1) + "ABC<MODE:3>SSB<EOR>\r\n";
    return bytes;
}

QString failed(const QString& path, const QString& reason)
{
    return QStringLiteral("No se pudo escribir el archivo ") + path + QStringLiteral(":\n") + reason;
}

// The folder holds the old file only, as it was.
void oldFileKept(const QString& folder, const QString& name)
{
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{name});
    QFile f(folder + "/" + name);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("viejo\r\n"));
}
}

class TestTextFileWrite : public QObject {
    Q_OBJECT
private slots:
    void realDisk_data();
    void realDisk();
    void causeOfTheFailingWrite_data();
    void causeOfTheFailingWrite();
};

// A real disk: one that fills up while the file is written (the system takes part of the
// bytes, then answers ENOSPC), and one mounted read-only, where an old file to replace and a
// new file are refused alike.
void TestTextFileWrite::realDisk_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    const QString full = QString::fromUtf8("el disco está lleno");
    const QString readOnly = QString::fromUtf8("el disco es de solo lectura");
    for (const char* way : {"de una vez", "por partes"}) {
        QTest::addRow("%s, lleno", way) << QString(way) << false << "viejo.txt" << full;
        QTest::addRow("%s, solo lectura, el archivo viejo", way) << QString(way) << true << "viejo.txt" << readOnly;
        QTest::addRow("%s, solo lectura, un archivo nuevo", way) << QString(way) << true << "nuevo.txt" << readOnly;
    }
}

void TestTextFileWrite::realDisk()
{
    QFETCH(QString, way);
    QFETCH(bool, readOnly);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    TestEnv env;
    const QString disk = env.file("disco");
    QString why;
    if (!mountTmpfs(disk, 64 * 1024, &why))
        QSKIP(qPrintable("the system refuses to mount a tmpfs here: " + why));
    QVERIFY(TextFile::writeBytes(disk + "/viejo.txt", "viejo\r\n"));
    if (readOnly)
        QVERIFY2(remountReadOnly(disk, &why), qPrintable(why));

    const QString path = disk + "/" + name;
    QString error;
    QVERIFY(!writeAs(way, path, records(20000), &error));
    QCOMPARE(error, failed(path, reason)); // the path once, the cause of the failing call
    oldFileKept(disk, "viejo.txt");
}

// Each cause the system can give a write, as it gives it (the system's write() answers with
// the error number for the files of the test's folder): the same words wherever it happens.
void TestTextFileWrite::causeOfTheFailingWrite_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    const QList<std::pair<int, QString>> causes{
        {ENOSPC, QString::fromUtf8("el disco está lleno")},
        {EDQUOT, QString::fromUtf8("el disco está lleno")},
        {EROFS, QString::fromUtf8("el disco es de solo lectura")},
        {EACCES, QString::fromUtf8("no tiene permiso para usar el archivo o su carpeta")},
        {EIO, QString::fromUtf8("el disco no pudo leer o escribir los datos")},
        {ENXIO, "error del sistema: " + QString::fromLocal8Bit(std::strerror(ENXIO))},
    };
    for (const char* way : {"de una vez", "por partes"}) {
        for (const auto& [code, reason] : causes)
            QTest::addRow("%s, %s", way, strerrorname_np(code)) << QString(way) << code << reason;
    }
}

void TestTextFileWrite::causeOfTheFailingWrite()
{
    QFETCH(QString, way);
    QFETCH(int, code);
    QFETCH(QString, reason);
    TestEnv env;
    const QString path = env.file("config.ini");
    env.writeRaw("config.ini", "viejo\r\n");
    QString error;
    bool written = true;
    {
        FailingWrites fault(env.dir(), code);
        written = writeAs(way, path, records(500), &error);
    }
    QVERIFY(!written);
    QCOMPARE(error, failed(path, reason));
    oldFileKept(env.dir(), "config.ini");
}

QTEST_MAIN(TestTextFileWrite)
#include "tst_textfilewrite.moc"
