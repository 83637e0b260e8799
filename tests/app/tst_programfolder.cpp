#include "testsupport.h"

#include "core/programfolder.h"
#include "formats/textfile.h"
#include "rules/country.h"

#include <QFile>

class TestProgramFolder : public QObject {
    Q_OBJECT
private slots:
    void folderChoice();
    void firstStartCopiesShippedFiles();
    void unwritableFolderIsReported();
    void fullDiskKeepsTheOldFile();
    void lineReader_data();
    void lineReader();
    void shippedPrefixTable_data();
    void shippedPrefixTable();
    void shippedMasterList();
};

void TestProgramFolder::folderChoice()
{
    qputenv("TIRVANE_HOME", "/srv/tirvane-home");
    qputenv("XDG_DATA_HOME", "/srv/xdg");
    QCOMPARE(ProgramFolder::resolve({"tirvane", "--data-dir", "/srv/elegida"}), QString("/srv/elegida"));
    QCOMPARE(ProgramFolder::resolve({"tirvane", "--data-dir=/srv/otra"}), QString("/srv/otra"));
    QCOMPARE(ProgramFolder::resolve({"tirvane"}), QString("/srv/tirvane-home"));
    qunsetenv("TIRVANE_HOME");
    QCOMPARE(ProgramFolder::resolve({"tirvane"}), QString("/srv/xdg/tirvane"));
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(ProgramFolder::resolve({"tirvane"}), QDir::homePath() + "/.local/share/tirvane");
}

void TestProgramFolder::firstStartCopiesShippedFiles()
{
    TestEnv env;
    const QString dir = env.dir() + "/nueva/carpeta";
    QString error;
    QVERIFY(ProgramFolder::prepare(dir, &error));
    QVERIFY(QFile::exists(dir + "/dxcc.txt"));
    QVERIFY(QFile::exists(dir + "/master.txt"));
    // A file the operator changed is never replaced.
    TextFile::writeLines(dir + "/dxcc.txt", {"LU;x;Argentina"});
    QVERIFY(ProgramFolder::prepare(dir, &error));
    QStringList lines;
    TextFile::readLines(dir + "/dxcc.txt", &lines);
    QCOMPARE(lines, QStringList{"LU;x;Argentina"});
}

void TestProgramFolder::unwritableFolderIsReported()
{
    TestEnv env;
    env.writeFile("archivo", {"x"});
    QString error;
    QVERIFY(!ProgramFolder::prepare(env.file("archivo") + "/tirvane", &error));
    QVERIFY(error.startsWith("No se pudo crear la carpeta del programa"));
}

void TestProgramFolder::fullDiskKeepsTheOldFile()
{
    TestEnv env;
    env.writeFile("config.ini", {"Estacion=LU1ABC", "LogenUso=Diario"});
    const QByteArray before = env.readRaw("config.ini");
    const QString shipped = env.dir() + "/nueva";
    bool written = true;
    bool prepared = true;
    QString error;
    QString prepareError;
    {
        FullDisk full;
        written = TextFile::writeLines(env.file("config.ini"), {"Estacion=LU9XX", "LogenUso=Otro"}, &error);
        prepared = ProgramFolder::prepare(shipped, &prepareError);
    }
    QVERIFY(!written);
    QCOMPARE(error, "No se pudo escribir el archivo " + env.file("config.ini")
                        + QString::fromUtf8(":\nel archivo superó el tamaño máximo que admite el disco"));
    QCOMPARE(env.readRaw("config.ini"), before);
    QCOMPARE(QDir(env.dir()).entryList(QDir::Files), QStringList{"config.ini"}); // no half-written copy left
    // The shipped files are copied through the same writer: nothing empty is left behind.
    QVERIFY(!prepared);
    QVERIFY2(prepareError.contains("dxcc.txt"), qPrintable(prepareError));
    QVERIFY(!QFile::exists(shipped + "/dxcc.txt"));
}

void TestProgramFolder::lineReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("CR alone") << QByteArray("a\rb") << QStringList{"a", "b"};
    QTest::newRow("lone LF stays") << QByteArray("a\nb\r\nc") << QStringList{"a\nb", "c"};
    QTest::newRow("empty lines") << QByteArray("\r\n\r\nx") << QStringList{"", "", "x"};
    QTest::newRow("Latin-1") << QByteArray("Espa\xf1" "a\r\n") << QStringList{QString::fromUtf8("España")};
    QTest::newRow("nothing") << QByteArray() << QStringList{};
}

void TestProgramFolder::lineReader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(TextFile::splitLines(bytes), lines);
    TestEnv env;
    QVERIFY(TextFile::writeLines(env.file("t.txt"), lines));
    QStringList back;
    QVERIFY(TextFile::readLines(env.file("t.txt"), &back));
    if (!lines.join("").contains('\n'))
        QCOMPARE(back, lines);
}

void TestProgramFolder::shippedPrefixTable_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("Argentina") << "LU1ABC" << "Capital" << "LU";
    QTest::newRow("Spain") << "EA4XYZ" << "Spain" << "EA";
    QTest::newRow("United States") << "W1AW" << "United States of America" << "W";
    QTest::newRow("Brazil") << "PY2ABC" << "Brazil" << "PY";
    QTest::newRow("Germany") << "DL1ABC" << "Fed. Rep. of Germany" << "DL";
    QTest::newRow("Japan") << "JA1XYZ" << "Japan" << "JA";
}

void TestProgramFolder::shippedPrefixTable()
{
    QFETCH(QString, call);
    QFETCH(QString, country);
    QFETCH(QString, prefix);
    TestEnv env;
    const QString file = ProgramFolder::shippedDir() + "/dxcc.txt";
    QStringList lines;
    QVERIFY(TextFile::readLines(file, &lines));
    QVERIFY(!lines.contains(QString())); // no blank line hides entries
    LoadDxccFile(file);
    QString working = call;
    QCOMPARE(CountryOfCall(working).shown(), country);
    QCOMPARE(working, prefix);
    // The Argentine entity is named exactly "Argentina".
    QVERIFY(lines.contains(QStringLiteral("LU;LU;SA;13;14;Argentina")));
}

void TestProgramFolder::shippedMasterList()
{
    QStringList shipped;
    QVERIFY(TextFile::readLines(ProgramFolder::shippedDir() + "/master.txt", &shipped));
    QFile scp("/usr/share/hamradio-files/MASTER.SCP");
    QVERIFY(scp.open(QIODevice::ReadOnly));
    int calls = 0;
    for (const QByteArray& line : scp.readAll().split('\n')) {
        const QByteArray t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith('#'))
            ++calls;
    }
    QVERIFY(shipped.first().startsWith('#'));
    QVERIFY(QDate::fromString(shipped.first().mid(1), "dd/MM/yyyy").isValid());
    QCOMPARE(shipped.size() - 1, calls);
}

QTEST_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
