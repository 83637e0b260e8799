#include "testsupport.h"

#include "core/state.h"
#include "edit_search/qsoedit.h"
#include "store/addqso.h"
#include "store/database.h"
#include "store/duplicates.h"
#include "store/qso.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
NewQso sampleQso(const QString& station, const QString& theirGrid = QString())
{
    NewQso q;
    q.station = station;
    q.band = "40m";
    q.mode = "CW";
    q.rstSent = "599";
    q.rstRcvd = "579";
    q.qsoDate = "03/04/2024";
    q.qsoTime = "12:34:56";
    q.myCall = "LU9ZZZ";
    q.oper = "LU9YYY";
    q.notes = "hola";
    q.frequency = "7.030";
    q.myGrid = "GF05TJ";
    q.theirGrid = theirGrid;
    q.satName = "";
    return q;
}

qint64 addRow(const QString& log, const QString& station, const QString& grid)
{
    QsoRow r;
    r.Modo = "SSB";
    r.Banda = "40m";
    r.Estacion = station;
    r.NombreLog = log;
    r.SuGrid = grid;
    r.Fecha = "01/01/2024";
    r.Hora = "10:00:00";
    qint64 id = 0;
    if (!QsoStore::insert("Tabla1", r, &id))
        return 0;
    return id;
}

QsoRow rowById(qint64 id)
{
    QSqlQuery q;
    if (!Db::select(q, "SELECT * FROM Tabla1 WHERE id=?", {id}) || !q.next())
        return {};
    return QsoStore::fromQuery(q);
}

int rowCount()
{
    QSqlQuery q;
    Db::select(q, "SELECT COUNT(*) FROM Tabla1");
    return q.next() ? q.value(0).toInt() : -1;
}

// A row of the log "Base" for the duplicate finder: SSB, 40m, LU1AAA working LU2BBB.
qint64 addDupeRow(const QString& date, const QString& time, const QString& log = "Base")
{
    QsoRow r;
    r.Modo = "SSB";
    r.Banda = "40m";
    r.MyCall = "LU1AAA";
    r.Estacion = "LU2BBB";
    r.NombreLog = log;
    r.Fecha = date;
    r.Hora = time;
    qint64 id = 0;
    if (!QsoStore::insert("Tabla1", r, &id))
        return 0;
    return id;
}
}

class TestAddQso : public QObject {
    Q_OBJECT
private slots:
    void storesEveryColumn();
    void emptyValuesAreEmptyText();
    void argentoFromProvince_data();
    void argentoFromProvince();
    void backfillsGridOfEarlierQsos();
    void noBackfill_data();
    void noBackfill();
    void failedBackfillUndoesTheInsert();
    void failedInsertLeavesLogUnchanged();
    void joinsAnOuterTransaction();
    void findGridOfStation();
    void findGridReportsFailure();

    void duplicate_data();
    void duplicate();
    void duplicateFirstOfSeveralAndSkippedRows();
    void duplicateWithoutUsableNewMoment();
    void duplicateReportsDatabaseFailure();
};

void TestAddQso::storesEveryColumn()
{
    TestEnv env;
    app().CurrentLogName = "Mi Log";
    NewQso q = sampleQso("lu1abc", "FF78");
    q.satName = "  AO-91 ";
    qint64 id = 0;
    QString error;
    QVERIFY2(AddQso(q, &id, &error), qPrintable(error));
    QVERIFY(id > 0);
    QCOMPARE(q.station, QString("LU1ABC"));

    const QsoRow r = rowById(id);
    QCOMPARE(r.id, id);
    QCOMPARE(r.Estacion, QString("lu1abc")); // stored as passed
    QCOMPARE(r.Banda, QString("40m"));
    QCOMPARE(r.Modo, QString("CW"));
    QCOMPARE(r.RSE, QString("599"));
    QCOMPARE(r.RSR, QString("579"));
    QCOMPARE(r.Fecha, QString("03/04/2024"));
    QCOMPARE(r.Hora, QString("12:34:56"));
    QCOMPARE(r.MyCall, QString("LU9ZZZ"));
    QCOMPARE(r.Operador, QString("LU9YYY"));
    QCOMPARE(r.Obs, QString("hola"));
    QCOMPARE(r.NombreLog, QString("Mi Log"));
    QCOMPARE(r.Frecuencia, QString("7.030"));
    QCOMPARE(r.MiGrid, QString("GF05TJ"));
    QCOMPARE(r.SuGrid, QString("FF78"));
    QCOMPARE(r.LdA, QString("1"));
    QCOMPARE(r.Nombre_Sat, QString("AO-91"));
    QCOMPARE(r.Argento, QString("Capital"));
    QCOMPARE(QsoStore::countQsos("Mi Log"), 1);

    // The next QSO gets the next id; a QSO without satellite stores an empty name.
    NewQso second = sampleQso("W1AW");
    qint64 id2 = 0;
    QVERIFY(AddQso(second, &id2));
    QCOMPARE(id2, id + 1);
    QCOMPARE(rowById(id2).Nombre_Sat, QString());
    QCOMPARE(rowById(id2).LdA, QString("1"));
}

// SQL that looks for X='' must find every empty value: none is stored as NULL.
void TestAddQso::emptyValuesAreEmptyText()
{
    TestEnv env;
    app().CurrentLogName = "Mi Log";
    NewQso q; // every value left empty, as the contest transfer leaves some
    q.station = "W1AW";
    q.mode = "CW";
    qint64 plain = 0, blanks = 0;
    QVERIFY(AddQso(q, &plain));
    NewQso spaced = sampleQso("LU1/");
    spaced.oper = QString();
    spaced.satName = "   ";
    spaced.notes = QString("");
    QVERIFY(AddQso(spaced, &blanks));
    // Saved again from the edit window with its locator, remarks, operator, satellite and
    // province taken out (texts that hold nothing at all).
    QsoRow edited = rowById(blanks);
    edited.SuGrid = edited.Obs = edited.Operador = edited.Nombre_Sat = edited.Argento = QString();
    QString error;
    QVERIFY2(UpdateEditedQso(blanks, edited, false, &error), qPrintable(error));

    const QSqlRecord rec = Db::connection().record("Tabla1");
    for (qint64 id : {plain, blanks}) {
        for (int c = 1; c <= 17; ++c) {
            QSqlQuery t;
            QVERIFY(Db::select(t, QString("SELECT typeof([%1]) FROM Tabla1 WHERE id=?").arg(rec.fieldName(c)), {id}));
            QVERIFY(t.next());
            QVERIFY2(t.value(0).toString() == "text",
                     qPrintable(QString("QSO %1, %2: %3").arg(id).arg(rec.fieldName(c), t.value(0).toString())));
        }
    }
    QSqlQuery found;
    QVERIFY(Db::select(found, "SELECT COUNT(*) FROM Tabla1 WHERE Obs='' AND Operador='' AND SuGrid='' "
                              "AND Nombre_Sat='' AND Argento=''"));
    QVERIFY(found.next());
    QCOMPARE(found.value(0).toInt(), 2);
}

void TestAddQso::argentoFromProvince_data()
{
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("argento");
    QTest::newRow("province") << "LU5GN" << "Formosa";
    QTest::newRow("portable") << "LU1ABC/W" << "Chubut";
    QTest::newRow("foreign") << "W9XYZ" << "";
    QTest::newRow("maritime") << "LU1ABC/MM" << "";
    QTest::newRow("no value") << "LU1" << "";
    QTest::newRow("false") << "LU1ABC/X/P" << "";
}

void TestAddQso::argentoFromProvince()
{
    QFETCH(QString, station);
    QFETCH(QString, argento);
    TestEnv env;
    app().CurrentLogName = "Base";
    NewQso q = sampleQso(station);
    qint64 id = 0;
    QVERIFY(AddQso(q, &id));
    QCOMPARE(rowById(id).Argento, argento);
}

void TestAddQso::backfillsGridOfEarlierQsos()
{
    TestEnv env;
    app().CurrentLogName = "Base";
    const qint64 noGrid = addRow("Base", "LU1ABC", "");
    const qint64 lowerCase = addRow("Base", "lu1abc", "");
    const qint64 otherGrid = addRow("Base", "LU1ABC", "GF05");
    const qint64 otherLog = addRow("Otro", "LU1ABC", "");
    const qint64 otherStation = addRow("Base", "LU1ABD", "");
    QVERIFY(Db::exec("UPDATE Tabla1 SET SuGrid=NULL WHERE id=?", {noGrid}));

    NewQso q = sampleQso("Lu1Abc", "FF78QQ");
    qint64 id = 0;
    QVERIFY(AddQso(q, &id));
    QCOMPARE(rowById(noGrid).SuGrid, QString("FF78QQ"));
    QCOMPARE(rowById(lowerCase).SuGrid, QString("FF78QQ"));
    QCOMPARE(rowById(otherGrid).SuGrid, QString("GF05"));
    QCOMPARE(rowById(otherLog).SuGrid, QString());
    QCOMPARE(rowById(otherStation).SuGrid, QString());
    QCOMPARE(rowById(id).SuGrid, QString("FF78QQ"));
}

void TestAddQso::noBackfill_data()
{
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("grid");
    QTest::newRow("callsign with slash") << "LU1ABC/P" << "FF78";
    QTest::newRow("no locator") << "LU1ABC" << "";
}

void TestAddQso::noBackfill()
{
    QFETCH(QString, station);
    QFETCH(QString, grid);
    TestEnv env;
    app().CurrentLogName = "Base";
    const qint64 same = addRow("Base", station, "");
    const qint64 home = addRow("Base", "LU1ABC", "");
    NewQso q = sampleQso(station, grid);
    qint64 id = 0;
    QVERIFY(AddQso(q, &id));
    QCOMPARE(rowById(same).SuGrid, QString());
    QCOMPARE(rowById(home).SuGrid, QString());
}

void TestAddQso::failedBackfillUndoesTheInsert()
{
    TestEnv env;
    app().CurrentLogName = "Base";
    const qint64 earlier = addRow("Base", "LU1ABC", "");
    QVERIFY(Db::exec("CREATE TRIGGER refuse_update BEFORE UPDATE OF SuGrid ON Tabla1 "
                     "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    NewQso q = sampleQso("LU1ABC", "FF78");
    qint64 id = -5;
    QString error;
    QVERIFY(!AddQso(q, &id, &error));
    QVERIFY(error.contains("LU1ABC"));
    QVERIFY(error.contains("disco lleno"));
    QCOMPARE(id, qint64(-5));
    QCOMPARE(rowCount(), 1);
    QCOMPARE(rowById(earlier).SuGrid, QString());

    // The connection is usable afterwards: no transaction was left open.
    QVERIFY(Db::exec("DROP TRIGGER refuse_update"));
    QVERIFY(AddQso(q, &id, &error));
    QCOMPARE(rowCount(), 2);
    QCOMPARE(rowById(earlier).SuGrid, QString("FF78"));
}

void TestAddQso::failedInsertLeavesLogUnchanged()
{
    TestEnv env;
    app().CurrentLogName = "Base";
    addRow("Base", "LU1ABC", "");
    QVERIFY(Db::exec("CREATE TRIGGER refuse_insert BEFORE INSERT ON Tabla1 "
                     "BEGIN SELECT RAISE(ABORT, 'solo lectura'); END"));
    NewQso q = sampleQso("LU2XYZ", "FF78");
    qint64 id = 0;
    QString error;
    QVERIFY(!AddQso(q, &id, &error));
    QVERIFY(error.startsWith("No se pudo guardar el QSO"));
    QCOMPARE(rowCount(), 1);
}

void TestAddQso::joinsAnOuterTransaction()
{
    // A bulk transfer wraps many AddQso calls in one transaction: its rollback undoes them all.
    TestEnv env;
    app().CurrentLogName = "Base";
    QVERIFY(Db::begin());
    for (const char* call : {"LU1ABC", "LU2ABC"}) {
        NewQso q = sampleQso(call, "FF78");
        qint64 id = 0;
        QVERIFY(AddQso(q, &id));
    }
    QCOMPARE(rowCount(), 2);
    Db::rollback();
    QCOMPARE(rowCount(), 0);
}

void TestAddQso::findGridOfStation()
{
    TestEnv env;
    app().CurrentLogName = "Base";
    addRow("Otro", "LU1ABC", "AA11");
    addRow("Base", "LU1ABC", "");
    addRow("Base", "lu1abc", "GF05");
    addRow("Base", "LU1ABC", "FF78");
    addRow("Base", "LU1ABC/P", "HH22");
    QString error;
    QCOMPARE(FindGridOfStation("LU1ABC", &error), QString("GF05"));
    QCOMPARE(FindGridOfStation("Lu1abc"), QString("GF05"));
    QCOMPARE(FindGridOfStation("LU9XYZ"), QString());
    QCOMPARE(FindGridOfStation("O'HARA", &error), QString());
    QVERIFY(error.isEmpty());
    app().CurrentLogName = "Nuevo";
    QCOMPARE(FindGridOfStation("LU1ABC"), QString());
}

void TestAddQso::findGridReportsFailure()
{
    TestEnv env;
    QVERIFY(Db::exec("DROP TABLE Tabla1"));
    QString error;
    QCOMPARE(FindGridOfStation("LU1ABC", &error), QString());
    QVERIFY(!error.isEmpty());
}

void TestAddQso::duplicate_data()
{
    QTest::addColumn<QString>("storedDate");
    QTest::addColumn<QString>("storedTime");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("myCall");
    QTest::addColumn<QString>("station");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("duplicate");
    const QString d = "05/06/2024";
    QTest::newRow("9 minutes") << d << "10:00:00" << "Base" << "LU1AAA" << "LU2BBB" << d << "10:09:59" << "40m"
                               << "SSB" << true;
    QTest::newRow("10 whole minutes") << d << "10:00:59" << "Base" << "LU1AAA" << "LU2BBB" << d << "10:10:00"
                                      << "40m" << "SSB" << false;
    QTest::newRow("new before stored") << d << "10:05" << "Base" << "LU1AAA" << "LU2BBB" << d << "10:00" << "40m"
                                       << "SSB" << true;
    QTest::newRow("over midnight") << "31/12/2023" << "23:55" << "Base" << "LU1AAA" << "LU2BBB" << "01/01/2024"
                                   << "00:02:00" << "40m" << "SSB" << true;
    QTest::newRow("same time other day") << d << "10:00" << "Base" << "LU1AAA" << "LU2BBB" << "06/06/2024"
                                         << "10:00" << "40m" << "SSB" << false;
    QTest::newRow("other band") << d << "10:00" << "Base" << "LU1AAA" << "LU2BBB" << d << "10:00" << "20m"
                                << "SSB" << false;
    QTest::newRow("other mode") << d << "10:00" << "Base" << "LU1AAA" << "LU2BBB" << d << "10:00" << "40m"
                                << "CW" << false;
    QTest::newRow("other own call") << d << "10:00" << "Base" << "LU1AAB" << "LU2BBB" << d << "10:00" << "40m"
                                    << "SSB" << false;
    QTest::newRow("other log") << d << "10:00" << "Otro" << "LU1AAA" << "LU2BBB" << d << "10:00" << "40m"
                               << "SSB" << false;
    QTest::newRow("letter case") << d << "10:00" << "base" << "lu1aaa" << "Lu2bbb" << d << "10:00" << "40M"
                                 << "ssb" << true;
    QTest::newRow("stored as dates and times") << "2024-06-05 00:00:00" << "1899-12-30 10:05:00" << "Base" << "LU1AAA"
                                               << "LU2BBB" << d << "10:00" << "40m" << "SSB" << true;
    QTest::newRow("dash date") << d << "10:00" << "Base" << "LU1AAA" << "LU2BBB" << "05-06-2024" << "10:03"
                               << "40m" << "SSB" << true;
    QTest::newRow("log name with comma") << d << "10:00" << "Base, 2024" << "LU1AAA" << "LU2BBB" << d << "10:00"
                                         << "40m" << "SSB" << false;
}

void TestAddQso::duplicate()
{
    QFETCH(QString, storedDate);
    QFETCH(QString, storedTime);
    QFETCH(QString, log);
    QFETCH(QString, myCall);
    QFETCH(QString, station);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, band);
    QFETCH(QString, mode);
    QFETCH(bool, duplicate);
    TestEnv env;
    app().CurrentLogName = "Otro"; // the finder searches the log it is given, not the one in use
    const qint64 id = addDupeRow(storedDate, storedTime);
    QVERIFY(id > 0);
    QString error;
    QCOMPARE(DuplicateFinder().find(log, myCall, station, date, time, band, mode, &error), duplicate ? id : 0);
    QVERIFY(error.isEmpty());
}

void TestAddQso::duplicateFirstOfSeveralAndSkippedRows()
{
    TestEnv env;
    addDupeRow("", "10:00");             // no date
    addDupeRow("05/06/2024", "");        // no time
    addDupeRow("05/06/2024", "ayer");    // a time that cannot be read
    const qint64 first = addDupeRow("05/06/2024", "10:08");
    addDupeRow("05/06/2024", "10:01");
    QCOMPARE(DuplicateFinder().find("Base", "LU1AAA", "LU2BBB", "05/06/2024", "10:00", "40m", "SSB"), first);
}

void TestAddQso::duplicateWithoutUsableNewMoment()
{
    TestEnv env;
    addDupeRow("05/06/2024", "10:00");
    for (const auto& [date, time] : {std::pair{"", "10:00"}, {"31/02/2024", "10:00"}, {"mañana", "10:00"},
                                     {"05/06/2024", ""}, {"05/06/2024", "25:00"}}) {
        QString error;
        QCOMPARE(DuplicateFinder().find("Base", "LU1AAA", "LU2BBB", QString::fromUtf8(date), time, "40m", "SSB",
                                     &error),
                 qint64(0));
        QVERIFY(error.isEmpty());
    }
}

void TestAddQso::duplicateReportsDatabaseFailure()
{
    TestEnv env;
    QVERIFY(Db::exec("DROP TABLE Tabla1"));
    QString error;
    QCOMPARE(DuplicateFinder().find("Base", "LU1AAA", "LU2BBB", "05/06/2024", "10:00", "40m", "SSB", &error),
             qint64(-1));
    QVERIFY(!error.isEmpty());
}

QTEST_MAIN(TestAddQso)
#include "tst_addqso.moc"
