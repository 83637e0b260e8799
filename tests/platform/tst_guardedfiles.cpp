// Which names reach the program's own database, and the file openers under the windows that
// refuse it.
#include "testsupport.h"

#include "formats/adifreader.h"
#include "formats/textfile.h"
#include "platform/audio_qt.h"
#include "platform/guardedfiles.h"
#include "platform/platform.h"
#include "store/database.h"

#include <QDir>
#include <QFile>

class TestGuardedFiles : public QObject {
    Q_OBJECT
private slots:
    void namesOfTheBase_data();
    void namesOfTheBase();
    void openersRefuseTheBase_data();
    void openersRefuseTheBase();
};

void TestGuardedFiles::namesOfTheBase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("guarded");
    // Reached: the base and its companions however they are spelt or linked, also a companion
    // that does not exist yet (a writer would create it).
    QTest::newRow("the path") << "base0.db" << true;
    QTest::newRow("another spelling") << "otros/.././/base0.db" << true;
    QTest::newRow("through a linked folder") << "carpeta/base0.db" << true;
    QTest::newRow("symbolic link") << "otros/log.adi" << true;
    QTest::newRow("link to a link") << "otros/enlace.adi" << true;
    QTest::newRow("relative link") << "otros/relativo.adi" << true;
    QTest::newRow("hard link") << "otros/duro.adi" << true;
    QTest::newRow("write-ahead log") << "base0.db-wal" << true;
    QTest::newRow("its index, through a linked folder") << "carpeta/base0.db-shm" << true;
    QTest::newRow("journal, not there yet") << "base0.db-journal" << true;
    QTest::newRow("link to the journal not there yet") << "otros/diario.adi" << true;
    // The journal not there yet, by ways the system resolves and the text does not show: a
    // bind mount of the program folder, and ".." after a link into a subfolder of it.
    QTest::newRow("journal through a bind mount") << "montaje/base0.db-journal" << true;
    QTest::newRow("the base through a bind mount") << "montaje/base0.db" << true;
    QTest::newRow("journal through a link and ..") << "otros/sl/../base0.db-journal" << true;
    // Not reached: everything else, names alike included.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("the program folder") << "." << false;
    QTest::newRow("a name that starts alike") << "base0.db.adi" << false;
    QTest::newRow("a copy of the base") << "otros/copia.db" << false;
    QTest::newRow("the base's name in another folder") << "otros/base0.db" << false;
    QTest::newRow("a companion's name in another folder") << "otros/base0.db-wal" << false;
    QTest::newRow("a link to another file") << "otros/otro.adi" << false;
    // Read as text, the program folder's journal; the system finds it in otros/.
    QTest::newRow("the journal's name through a link and .. elsewhere") << "ls/../base0.db-journal" << false;
}

void TestGuardedFiles::namesOfTheBase()
{
    QFETCH(QString, name);
    QFETCH(bool, guarded);
    TestEnv env;
    insertQso(testQso("LU1AAA"));
    const QString base = Db::fileName();
    QVERIFY(QFile::exists(base + "-wal") && QFile::exists(base + "-shm"));
    databaseNamedAs(env, "enlace", "otros/log.adi");
    databaseNamedAs(env, "enlace duro", "otros/duro.adi");
    QVERIFY(QFile::link(env.dir(), env.file("carpeta")));
    QVERIFY(QFile::link(env.file("otros/log.adi"), env.file("otros/enlace.adi")));
    QVERIFY(QFile::link("../base0.db", env.file("otros/relativo.adi")));
    QVERIFY(QFile::link(base + "-journal", env.file("otros/diario.adi")));
    QVERIFY(QFile::copy(base, env.file("otros/copia.db")));
    QVERIFY(QFile::copy(base, env.file("otros/base0.db")));
    env.writeRaw("otros/base0.db-wal", "x");
    env.writeRaw("otros/otro", "x");
    QVERIFY(QFile::link(env.file("otros/otro"), env.file("otros/otro.adi")));
    QVERIFY(QDir().mkpath(env.file("sub")) && QDir().mkpath(env.file("otros/hondo")));
    QVERIFY(QFile::link(env.file("sub"), env.file("otros/sl")));
    QVERIFY(QFile::link(env.file("otros/hondo"), env.file("ls")));
    if (name.startsWith("montaje/")) {
        QString why;
        if (!mountBind(env.dir(), env.file("montaje"), &why))
            QSKIP(qPrintable("the system refuses a bind mount here: " + why));
    }

    const QString path = name.isEmpty() ? QString() : env.file(name);
    QCOMPARE(GuardedFiles::isGuarded(path), guarded);
    // Relative to the working folder, as a file dialog never gives it but a setting may.
    if (!name.isEmpty()) {
        const QString before = QDir::currentPath();
        QDir::setCurrent(env.dir());
        const bool relative = GuardedFiles::isGuarded(name);
        QDir::setCurrent(before);
        QCOMPARE(relative, guarded);
    }
}

// The openers under the windows, given a link to the base: each fails with the refusal as its
// reason, and neither reads nor writes the base.
void TestGuardedFiles::openersRefuseTheBase_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("link");
    for (const char* opener : {"TextFile::readLines", "TextFile::writeBytes", "TextFile::Writer", "AdifFile::load",
                               "QtAudioPlayer::open", "OpenWithDesktop"}) {
        QTest::addRow("%s, the base", opener) << QString(opener) << "base0.db";
        QTest::addRow("%s, the journal", opener) << QString(opener) << "base0.db-journal";
    }
}

void TestGuardedFiles::openersRefuseTheBase()
{
    QFETCH(QString, opener);
    QFETCH(QString, link);
    TestEnv env;
    insertQso(testQso("LU1AAA"));
    const QString path = databaseNamedAs(env, "enlace");
    QVERIFY(QFile::remove(path) && QFile::link(env.file(link), path)); // to the journal, when asked

    bool ok = true;
    QString error;
    if (opener == "TextFile::readLines") {
        QStringList lines;
        ok = TextFile::readLines(path, &lines, &error);
    } else if (opener == "TextFile::writeBytes") {
        ok = TextFile::writeBytes(path, "ADIF\r\n", &error);
    } else if (opener == "TextFile::Writer") {
        TextFile::Writer w(path);
        ok = w.write("ADIF\r\n");
        QVERIFY(!w.good());
        ok = w.commit(&error) || ok;
    } else if (opener == "AdifFile::load") {
        AdifFile file;
        ok = file.load(path, &error);
    } else if (opener == "QtAudioPlayer::open") {
        QtAudioPlayer player;
        ok = player.open(path);
        error = player.errorString();
    } else {
        ok = OpenWithDesktop(nullptr, path);
        error = env.dialogs.lastText();
        QVERIFY(env.shell.opened.isEmpty());
        QCOMPARE(env.dialogs.messages.size(), 1);
    }
    QVERIFY(!ok);
    QCOMPARE(error, ownDatabaseRefusal(path));
    QCOMPARE(qsosInTheDatabaseFile(), 1);
    QVERIFY(!QFile::exists(env.file("base0.db-journal")));
}

QTEST_MAIN(TestGuardedFiles)
#include "tst_guardedfiles.moc"
