#include "testsupport.h"

#include "app/programfolder.h"
#include "store/database.h"
#include "store/qso.h"

#include <QSqlQuery>
#include <QSqlRecord>

class TestStore : public QObject {
    Q_OBJECT
private slots:
    void createsDatabaseWithTablesInOrder();
    void placeholderLogCountsZero();
    void equalityIgnoresLetterCase();
    void upgradeSchemaAddsPerfilOnce();
    void dateConversion_data();
    void dateConversion();
    void apostrophesRoundTrip();
    void notADatabaseIsReportedAndKept();
    void likePatternEscapes();
};

void TestStore::createsDatabaseWithTablesInOrder()
{
    TestEnv env;
    QVERIFY(Db::open());
    QVERIFY(QFile::exists(env.file("base0.db")));
    const QSqlRecord rec = Db::connection().record("Tabla1");
    const QStringList expected = {"id", "Modo", "Banda", "MyCall", "Estacion", "Fecha", "Hora", "RSE", "RSR",
                                  "Obs", "Operador", "Nombre Log", "Frecuencia", "MiGrid", "SuGrid", "LdA",
                                  "Nombre_Sat", "Argento", "Perfil"};
    QCOMPARE(rec.count(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(rec.fieldName(i), expected[i]);
    QCOMPARE(Db::connection().record("Tabla3").fieldName(18), QString("Dupe"));
    QCOMPARE(Db::connection().record("Tabla2").count(), 19);
}

void TestStore::placeholderLogCountsZero()
{
    TestEnv env;
    QVERIFY(QsoStore::insertPlaceholder("Prueba"));
    env.addQsos("Base 1", 3);
    QCOMPARE(QsoStore::countQsos("Prueba"), 0);
    QCOMPARE(QsoStore::countQsos("Base 1"), 3);
    QStringList names;
    QVERIFY(QsoStore::logNames(&names));
    QCOMPARE(names, (QStringList{"Base 1", "Prueba"}));
}

void TestStore::equalityIgnoresLetterCase()
{
    TestEnv env;
    env.addQsos("Base 1", 2);
    QCOMPARE(QsoStore::countQsos("BASE 1"), 2);
    QSqlQuery q;
    QVERIFY(Db::select(q, "SELECT id FROM Tabla1 WHERE Estacion=? AND Modo=?", {"lu1abc", "ssb"}));
    QVERIFY(q.next());
}

void TestStore::upgradeSchemaAddsPerfilOnce()
{
    TestEnv env;
    QVERIFY(Db::open());
    // An older file: the three tables without Perfil.
    for (const char* t : {"Tabla1", "Tabla2", "Tabla3"}) {
        QVERIFY(Db::exec(QString("DROP TABLE %1").arg(t)));
        QVERIFY(Db::exec(QString("CREATE TABLE %1 (id INTEGER PRIMARY KEY AUTOINCREMENT, Modo TEXT)").arg(t)));
    }
    QVERIFY(!Db::hasColumn("Tabla1", "Perfil"));
    Db::UpgradeSchema();
    for (const char* t : {"Tabla1", "Tabla2", "Tabla3"})
        QVERIFY(Db::hasColumn(t, "Perfil"));
    const int columns = Db::connection().record("Tabla1").count();
    Db::UpgradeSchema();
    QCOMPARE(Db::connection().record("Tabla1").count(), columns);
    // A missing file is ignored too.
    Db::close();
    QFile::remove(env.file("base0.db"));
    ProgramFolder::set(env.dir() + "/missing/folder");
    Db::UpgradeSchema();
}

void TestStore::dateConversion_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("back");
    QTest::newRow("valid") << "31/12/2024" << "2024-12-31" << "31/12/2024";
    QTest::newRow("short day and month") << "1/2/2024" << "2024-02-01" << "01/02/2024";
    QTest::newRow("dashes") << "01-02-2024" << "2024-02-01" << "01/02/2024";
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("no such day") << "30/02/2024" << "30/02/2024" << "30/02/2024";
    QTest::newRow("garbage") << "ayer" << "ayer" << "ayer";
    QTest::newRow("two-digit year") << "01/02/24" << "01/02/24" << "01/02/24";
}

void TestStore::dateConversion()
{
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(QString, back);
    QCOMPARE(StoredDate::toStored(shown), stored);
    QCOMPARE(StoredDate::fromStored(stored), back);
}

void TestStore::apostrophesRoundTrip()
{
    TestEnv env;
    QsoRow r;
    r.Modo = "CW";
    r.Estacion = "O'HARA";
    r.Obs = "it's 'quoted'";
    r.NombreLog = "Log d'Oro";
    r.Fecha = "05/06/2024";
    qint64 id = 0;
    QVERIFY(QsoStore::insert("Tabla1", r, &id));
    QVERIFY(id > 0);
    QSqlQuery q;
    QVERIFY(Db::select(q, "SELECT * FROM Tabla1 WHERE [Nombre Log]=? AND Estacion=?", {"Log d'Oro", "o'hara"}));
    QVERIFY(q.next());
    const QsoRow back = QsoStore::fromQuery(q);
    QCOMPARE(back.id, id);
    QCOMPARE(back.Obs, r.Obs);
    QCOMPARE(back.Fecha, QString("05/06/2024"));
    QCOMPARE(back.Argento, QString());
}

void TestStore::notADatabaseIsReportedAndKept()
{
    TestEnv env;
    const QByteArray jet("\x00\x01\x00\x00Standard Jet DB\x00 and more bytes", 40);
    env.writeRaw("base0.db", jet);
    QString error;
    QVERIFY(!Db::open(&error));
    QVERIFY(error.contains("base0.db"));
    QCOMPARE(env.readRaw("base0.db"), jet);
    QCOMPARE(QsoStore::countQsos("x"), -1);
}

void TestStore::likePatternEscapes()
{
    QCOMPARE(likePattern("LU*"), QString("LU%"));
    QCOMPARE(likePattern("L?1"), QString("L_1"));
    QCOMPARE(likePattern("50%_x"), QString("50\\%\\_x"));
}

QTEST_MAIN(TestStore)
#include "tst_store.moc"
