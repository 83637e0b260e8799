#include "testsupport.h"

#include "core/programfolder.h"
#include "store/database.h"
#include "store/logpage.h"
#include "store/qso.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// The QSOs of a log as a walk over Tabla1 finds them.
int counted(const QString& log)
{
    QSqlQuery q;
    Db::select(q, "SELECT COUNT(*) FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''", {log});
    return q.next() ? q.value(0).toInt() : -1;
}

// The count the database keeps for a log (no row: none kept).
int kept(const QString& log)
{
    QSqlQuery q;
    if (!Db::select(q, "SELECT qsos FROM LogQsoCount WHERE name=?", {log}))
        return -1;
    return q.next() ? q.value(0).toInt() : 0;
}

QString pragma(const QString& name)
{
    QSqlQuery q;
    Db::select(q, "PRAGMA " + name);
    return q.next() ? q.value(0).toString() : QString();
}
}

class TestStore : public QObject {
    Q_OBJECT
private slots:
    void createsDatabaseWithTablesInOrder();
    void placeholderLogCountsZero();
    void equalityIgnoresLetterCase();
    void upgradeSchemaAddsPerfilOnce();
    void dateConversion_data();
    void dateConversion();
    void storedDateAndTimeRead_data();
    void storedDateAndTimeRead();
    void apostrophesRoundTrip();
    void notADatabaseIsReportedAndKept();
    void likePatternEscapes();
    void logCountsFollowEveryWriter();
    void olderFileGetsItsCountsOnce();
    void writeAheadLogWithFullSync();
    void keptStatementsFollowTheOpenFile();
    void cursorRowsKeepNothingOfTheRowBefore();
    void cursorWalkEndsWithItsConnection();
    void cursorStoresEachBoundTextAsGiven();
    void pagesFromEveryRow_data();
    void pagesFromEveryRow();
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
    QVERIFY(!tableHasColumn("Tabla1", "Perfil"));
    Db::UpgradeSchema();
    for (const char* t : {"Tabla1", "Tabla2", "Tabla3"})
        QVERIFY(tableHasColumn(t, "Perfil"));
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

void TestStore::storedDateAndTimeRead_data()
{
    QTest::addColumn<QString>("fecha"); // as stored
    QTest::addColumn<QString>("hora");
    QTest::addColumn<QString>("date"); // as read
    QTest::addColumn<QString>("time");
    QTest::newRow("own forms") << "2024-03-07" << "13:14:05" << "07/03/2024" << "13:14:05";
    QTest::newRow("dates and times of other tools")
        << "2024-03-07 00:00:00" << "1899-12-30 13:14:00" << "07/03/2024" << "13:14:00";
    QTest::newRow("with T, a fraction of a second")
        << "2024-03-07T00:00:00.000" << "1899-12-30T13:14:05.250" << "07/03/2024" << "13:14:05";
    QTest::newRow("without seconds") << "2024-03-07 00:00" << "1899-12-30 13:14" << "07/03/2024" << "13:14";
    QTest::newRow("a time with a fraction of a second") << "2024-03-07" << "13:14:27.123" << "07/03/2024"
                                                        << "13:14:27";
    QTest::newRow("a time with a point and no fraction") << "2024-03-07" << "13:14:27." << "07/03/2024"
                                                         << "13:14:27.";
    // Anything else is read as it stands.
    QTest::newRow("date and time of an older file") << "07/03/2024" << "9:5" << "07/03/2024" << "9:5";
    QTest::newRow("no time after the date") << "2024-03-07 mediodía" << "1899-12-30" << "2024-03-07 mediodía"
                                            << "1899-12-30";
    QTest::newRow("time cut short") << "2024-03-07 00:0" << "1899-12-30 13:1" << "2024-03-07 00:0"
                                    << "1899-12-30 13:1";
    QTest::newRow("empty") << "" << "" << "" << "";
}

// Both readers of a row turn what the file holds into the date and the time.
void TestStore::storedDateAndTimeRead()
{
    QFETCH(QString, fecha);
    QFETCH(QString, hora);
    TestEnv env;
    QVERIFY(QsoStore::insert("Tabla1", testQso("LU1AAA"), nullptr));
    QVERIFY(Db::exec("UPDATE Tabla1 SET Fecha=?, Hora=?", {fecha, hora}));
    QSqlQuery q;
    QVERIFY(Db::select(q, "SELECT * FROM Tabla1"));
    QVERIFY(q.next());
    const QsoRow row = QsoStore::fromQuery(q);
    QTEST(row.Fecha, "date");
    QTEST(row.Hora, "time");
    q.finish();
    Db::Cursor c;
    QVERIFY(c.select("SELECT * FROM Tabla1"));
    QVERIFY(c.next());
    QsoRow r;
    QsoStore::CursorRowReader(c).read(c, r);
    QTEST(r.Fecha, "date");
    QTEST(r.Hora, "time");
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
    static const char bytes[] = "\x00\x01\x00\x00Standard Jet DB\x00 and more bytes";
    const QByteArray jet(bytes, sizeof(bytes) - 1); // its NULs among them, not its end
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

// Every writer keeps the count right without doing anything for it: inserts, placeholder rows,
// edits of mode and log name, deletions of QSOs and of whole logs.
void TestStore::logCountsFollowEveryWriter()
{
    TestEnv env;
    const QStringList logs = {"Base 1", "Prueba"};
    auto same = [&](const char* step) {
        for (const QString& log : logs) {
            QVERIFY2(kept(log) == counted(log), qPrintable(QString("%1, %2: kept %3, counted %4")
                                                               .arg(step, log).arg(kept(log)).arg(counted(log))));
            QCOMPARE(QsoStore::countQsos(log), counted(log));
        }
    };
    env.addQsos("Base 1", 5);
    env.addQsos("base 1", 2); // the same log in other letter case
    QVERIFY(QsoStore::insertPlaceholder("Prueba"));
    QVERIFY(Db::exec("INSERT INTO Tabla1 (Modo, [Nombre Log]) VALUES ('', 'Prueba')"));
    QVERIFY(Db::exec("INSERT INTO Tabla1 (Modo, [Nombre Log]) VALUES ('CW', NULL)"));
    same("inserts");
    QCOMPARE(kept("Base 1"), 7);
    QCOMPARE(kept("Prueba"), 0);

    QVERIFY(Db::exec("UPDATE Tabla1 SET Modo='CW' WHERE [Nombre Log]='Prueba'"));
    same("a mode set");
    QVERIFY(Db::exec("UPDATE Tabla1 SET [Nombre Log]='Prueba' WHERE id IN (1, 2)"));
    same("QSOs moved to another log");
    QVERIFY(Db::exec("UPDATE Tabla1 SET Modo=NULL WHERE id=3"));
    QVERIFY(Db::exec("UPDATE Tabla1 SET Obs='x', Modo='SSB' WHERE id=4"));
    same("a mode taken away, a mode changed");
    QVERIFY(Db::exec("DELETE FROM Tabla1 WHERE id=5"));
    same("a QSO deleted");
    QVERIFY(Db::exec("UPDATE Tabla1 SET [Nombre Log]=NULL WHERE id=6"));
    same("a QSO taken out of every log");
    QVERIFY(Db::exec("DELETE FROM Tabla1 WHERE [Nombre Log]=?", {"PRUEBA"}));
    same("a log deleted");
    QCOMPARE(kept("Prueba"), 0);

    // A failed transaction leaves the counts as they were.
    const int before = kept("Base 1");
    QVERIFY(Db::begin());
    QsoRow r;
    r.Modo = "CW";
    r.NombreLog = "Base 1";
    QVERIFY(QsoStore::insert("Tabla1", r, nullptr));
    Db::rollback();
    QCOMPARE(kept("Base 1"), before);
}

// A file made before the counts existed gets them, counted from its rows, once.
void TestStore::olderFileGetsItsCountsOnce()
{
    TestEnv env;
    env.addQsos("Base 1", 4);
    QVERIFY(QsoStore::insertPlaceholder("Vacio"));
    for (const char* t : {"Tabla1_count_insert", "Tabla1_count_delete", "Tabla1_count_update"})
        QVERIFY(Db::exec(QString("DROP TRIGGER %1").arg(t)));
    QVERIFY(Db::exec("DROP TABLE LogQsoCount"));
    env.addQsos("base 1", 2); // written by an older program: nothing counted
    Db::close();

    QVERIFY(Db::open());
    QCOMPARE(kept("Base 1"), 6);
    QCOMPARE(kept("Vacio"), 0);
    env.addQsos("Base 1", 1);
    QCOMPARE(kept("Base 1"), 7);

    // Opening the file again does not count again.
    QVERIFY(Db::exec("UPDATE LogQsoCount SET qsos=99"));
    Db::close();
    QVERIFY(Db::open());
    QCOMPARE(kept("Base 1"), 99);
    // The upgrade (the hidden button, the log list on a missing column) leaves them too.
    Db::UpgradeSchema();
    QCOMPARE(kept("Base 1"), 99);
}

// One disk flush per commit keeps every committed QSO; at close base0.db holds everything
// on its own, so that a copy of the file alone is complete.
void TestStore::writeAheadLogWithFullSync()
{
    TestEnv env;
    QVERIFY(Db::open());
    QCOMPARE(pragma("journal_mode"), QString("wal"));
    QCOMPARE(pragma("synchronous"), QString("2")); // FULL
    env.addQsos("Base 1", 3);
    QVERIFY(QFileInfo(env.file("base0.db-wal")).size() > 0);
    Db::close();
    QVERIFY(!QFileInfo(env.file("base0.db-wal")).exists() || QFileInfo(env.file("base0.db-wal")).size() == 0);

    QVERIFY(QFile::copy(env.file("base0.db"), env.file("copia.db")));
    {
        QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "copia");
        copy.setDatabaseName(env.file("copia.db"));
        QVERIFY(copy.open());
        QSqlQuery q(copy);
        QVERIFY(q.exec("SELECT COUNT(*) FROM Tabla1") && q.next());
        QCOMPARE(q.value(0).toInt(), 3);
    }
    QSqlDatabase::removeDatabase("copia");
}

// Statements are kept prepared between writes: after a change of folder they must write into
// the new file, and a statement that failed must not spoil the next run of the same text.
void TestStore::keptStatementsFollowTheOpenFile()
{
    TestEnv env;
    env.addQsos("Base 1", 2);
    QVERIFY(!Db::exec("INSERT INTO Tabla1 (id, Modo, [Nombre Log]) VALUES (?, 'SSB', 'Base 1')", {1}));
    QVERIFY(Db::exec("INSERT INTO Tabla1 (id, Modo, [Nombre Log]) VALUES (?, 'SSB', 'Base 1')", {1000}));
    QCOMPARE(counted("Base 1"), 3);

    const QString other = env.dir() + "/otra";
    QVERIFY(QDir().mkpath(other));
    ProgramFolder::set(other);
    env.addQsos("Base 1", 1);
    QVERIFY(Db::exec("INSERT INTO Tabla1 (id, Modo, [Nombre Log]) VALUES (?, 'SSB', 'Base 1')", {1000}));
    QCOMPARE(counted("Base 1"), 2);
    QCOMPARE(kept("Base 1"), 2);

    ProgramFolder::set(env.dir());
    QCOMPARE(counted("Base 1"), 3);
    QCOMPARE(kept("Base 1"), 3);
}

void TestStore::pagesFromEveryRow_data()
{
    QTest::addColumn<bool>("gaps");
    QTest::newRow("equal dates and times") << false;
    QTest::newRow("missing and empty dates and times") << true;
}

// From every row of the order, the page after it, from it and before it, and the page at its
// row number, hold the rows that the full order gives there.
void TestStore::pagesFromEveryRow()
{
    QFETCH(bool, gaps);
    TestEnv env;
    const int n = 87;
    addTangledLog("Base 1", n, gaps);
    env.addQsos("Otro", 30); // rows of another log never show
    addTangledLog("Otro", 30, gaps);
    QSqlQuery q;
    QVERIFY(Db::select(q, "SELECT Fecha, Hora, id FROM Tabla1 WHERE [Nombre Log]='Base 1' AND Modo<>'' "
                          "ORDER BY Fecha DESC, Hora DESC, id DESC"));
    QList<qint64> order;
    QList<LogPage::Key> keys;
    while (q.next()) {
        LogPage::Key k;
        k.fecha = q.value(0).isNull() ? QVariant() : q.value(0);
        k.hora = q.value(1).isNull() ? QVariant() : q.value(1);
        k.id = q.value(2).toLongLong();
        keys << k;
        order << k.id;
    }
    QCOMPARE(order.size(), n);
    auto ids = [](const LogPage::Page& p) {
        QList<qint64> out;
        for (const QsoRow& r : p.rows)
            out << r.id;
        return out;
    };
    for (int r = 0; r < n; ++r) {
        const QString where = QString("row %1").arg(r);
        LogPage::Page page;
        QVERIFY(LogPage::readAfter("Base 1", keys[r], false, 20, &page));
        QVERIFY2(ids(page) == order.mid(r + 1, 20), qPrintable("after " + where));
        QVERIFY(LogPage::readAfter("Base 1", keys[r], true, 20, &page));
        QVERIFY2(ids(page) == order.mid(r, 20), qPrintable("from " + where));
        QVERIFY(LogPage::readBefore("Base 1", keys[r], 20, &page));
        QVERIFY2(ids(page) == order.mid(qMax(0, r - 20), qMin(r, 20)), qPrintable("before " + where));
        QVERIFY(LogPage::readAt("Base 1", r, 20, n, &page));
        QVERIFY2(ids(page) == order.mid(r, 20), qPrintable("at " + where));
        QCOMPARE(page.keys.size(), page.rows.size());
    }
}

QTEST_MAIN(TestStore)
// A long walk reads every row into one buffer: texts of every kind, a Null and an empty
// value must come out as stored, whatever the row before held.
void TestStore::cursorRowsKeepNothingOfTheRowBefore()
{
    TestEnv env;
    QsoRow first = testQso("LU1AAA");
    first.Obs = "Córdoba, ñandú";
    first.SuGrid = "GF05";
    QVERIFY(QsoStore::insert("Tabla1", first, nullptr));
    QsoRow second = testQso("LU2BBB", "16/08/2023");
    second.Obs = "";
    QVERIFY(QsoStore::insert("Tabla1", second, nullptr));
    QVERIFY(Db::exec("UPDATE Tabla1 SET SuGrid=NULL WHERE Estacion='LU2BBB'"));

    Db::Cursor c;
    QVERIFY(c.select("SELECT * FROM Tabla1 WHERE [Nombre Log]=? ORDER BY id", {"Base 1"}));
    const QsoStore::CursorRowReader reader(c);
    QsoRow r;
    QVERIFY(c.next());
    reader.read(c, r);
    QCOMPARE(r.Estacion, QString("LU1AAA"));
    QCOMPARE(r.Obs, first.Obs);
    QCOMPARE(r.SuGrid, QString("GF05"));
    QCOMPARE(r.Fecha, QString("15/08/2023"));
    QVERIFY(c.next());
    reader.read(c, r);
    QCOMPARE(r.Estacion, QString("LU2BBB"));
    QCOMPARE(r.Obs, QString());
    QCOMPARE(r.SuGrid, QString());
    QCOMPARE(r.Fecha, QString("16/08/2023"));
    QVERIFY(!c.next());
    QVERIFY(!c.failed());
}

// A walk under way when the connection closes ends with a reason, and does not keep the file
// open: the write-ahead log is folded in and removed as at every close.
void TestStore::cursorWalkEndsWithItsConnection()
{
    TestEnv env;
    env.addQsos("Base 1", 3);
    Db::Cursor c;
    QVERIFY(c.select("SELECT id FROM Tabla1 WHERE Modo<>'' ORDER BY id"));
    QVERIFY(c.next());
    Db::close();
    QVERIFY(!QFileInfo(env.file("base0.db-wal")).exists() || QFileInfo(env.file("base0.db-wal")).size() == 0);
    QVERIFY(!c.next());
    QString why;
    QVERIFY(c.failed(&why));
    QVERIFY(!why.isEmpty());

    QVERIFY(c.select("SELECT id FROM Tabla1 WHERE Modo<>'' ORDER BY id"));
    int rows = 0;
    while (c.next())
        ++rows;
    QCOMPARE(rows, 3);
}

// A statement run row after row with texts bound: each row stores its own text whole, in any
// script, whatever the longer or shorter text bound before it; an empty or null text is ''.
void TestStore::cursorStoresEachBoundTextAsGiven()
{
    TestEnv env;
    const QStringList values = {QString::fromUtf8("Saludos desde la costa, 73"),
                                QString::fromUtf8("LU1"),
                                QString::fromUtf8("José María, Córdoba ñandú €"),
                                QString::fromUtf8("EA8/DL1ABC \xf0\x9f\x93\xbb ok"),
                                QString(),
                                QString(""),
                                QString::fromUtf8("O'Higgins \"x\" 100%_"),
                                QString("a") + QChar(0) + QString("b"),
                                QString::fromUtf8("ab")};
    Db::Cursor c;
    QVERIFY(c.prepare("INSERT INTO Tabla3 (Obs, Dupe) VALUES (?, ?)"));
    for (int i = 0; i < values.size(); ++i) {
        QVERIFY(c.bind(0, values[i]));
        QVERIFY(c.bind(1, QString::number(i)));
        QVERIFY(c.run());
    }
    QSqlQuery q;
    QVERIFY(Db::select(q, "SELECT Obs, typeof(Obs), Dupe FROM Tabla3 ORDER BY id"));
    for (int i = 0; i < values.size(); ++i) {
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), values[i].isNull() ? QString("") : values[i]);
        QCOMPARE(q.value(1).toString(), QString("text"));
        QCOMPARE(q.value(2).toString(), QString::number(i));
    }
    QVERIFY(!q.next());
}

#include "tst_store.moc"
