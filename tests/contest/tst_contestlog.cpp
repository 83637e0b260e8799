#include "contestfixture.h"

#include "contest/contestlog.h"
#include "store/database.h"

#include <QSqlQuery>

namespace {
qint64 addQso(const QString& log, const QString& call, const QString& band, const QString& mode,
              const QString& rse, const QString& date = "20240601", const QString& time = "1200")
{
    return contest::qso(log, call, band, mode, rse, "Incremental", date, time);
}
}

class TestContestLog : public QObject {
    Q_OBJECT
private slots:
    void newLogHoldsOnlyItsHeader();
    void serialsRunPerBandAndMode();
    void newestIsTheHighestId();
    void emptyValuesStoredAsEmptyText();
    void chooserListInNameOrder();
    void earlierContacts();
    void nextSerial_data();
    void nextSerial();
    void indexesServeTheLogQueries();
};

void TestContestLog::newLogHoldsOnlyItsHeader()
{
    TestEnv env;
    QVERIFY(!ContestStore::ContestLogExists("CQ WW"));
    QVERIFY(ContestStore::insert(ContestStore::headerRow("CQ WW", "Incremental"), nullptr));
    QVERIFY(ContestStore::ContestLogExists("CQ WW"));
    QCOMPARE(ContestStore::LastContestModeOrBand("CQ WW", "M"), QString());
    QCOMPARE(ContestStore::LastContestModeOrBand("CQ WW", "B"), QString());
    QCOMPARE(ContestStore::LastSentContestSerial("CQ WW", "CW", "40m"), QString());
    QList<ContestQsoRow> rows;
    QVERIFY(ContestStore::ContestQsos("CQ WW", &rows));
    QVERIFY(rows.isEmpty());
}

void TestContestLog::serialsRunPerBandAndMode()
{
    TestEnv env;
    addQso("T", "LU1AAA", "40m", "CW", "1");
    addQso("T", "LU2AAA", "40m", "CW", "2");
    addQso("T", "LU3AAA", "40m", "SSB", "7");
    QCOMPARE(ContestStore::LastSentContestSerial("T", "CW", "40m"), QString("2"));
    QCOMPARE(ContestStore::LastSentContestSerial("T", "CW", "20m"), QString());
    QCOMPARE(ContestStore::LastSentContestSerial("T", "PH", "40m"), QString("7"));
    QCOMPARE(ContestStore::LastSentContestSerial("OTRO", "CW", "40m"), QString());
    // A newer QSO with an empty exchange leaves the serial of the one before.
    addQso("T", "LU4AAA", "40m", "CW", "");
    QCOMPARE(ContestStore::LastSentContestSerial("T", "CW", "40m"), QString("2"));
}

void TestContestLog::newestIsTheHighestId()
{
    TestEnv env;
    // Dates out of order: the newest is the one stored last all the same.
    addQso("T", "LU1AAA", "20m", "CW", "57", "20240602", "1000");
    addQso("T", "LU2AAA", "15m", "SSB", "3", "20240601", "0900");
    QCOMPARE(ContestStore::LastContestModeOrBand("T", "M"), QString("SSB"));
    QCOMPARE(ContestStore::LastContestModeOrBand("T", "B"), QString("15m"));
    QList<ContestQsoRow> rows;
    QVERIFY(ContestStore::ContestQsos("T", &rows));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].Estacion, QString("LU2AAA"));
    QVERIFY(rows[0].id > rows[1].id);
}

void TestContestLog::emptyValuesStoredAsEmptyText()
{
    TestEnv env;
    QVERIFY(ContestStore::insert(ContestStore::headerRow("T", "Fija"), nullptr));
    QSqlQuery q;
    QVERIFY(Db::select(q, "SELECT Modo, Banda, Obs, Operador, LdA, Nombre_Sat FROM Tabla2"));
    QVERIFY(q.next());
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(!q.value(i).isNull(), qPrintable(QString::number(i)));
        QCOMPARE(q.value(i).toString(), QString());
    }
    QCOMPARE(q.value(4).toString(), QString("T"));
    QCOMPARE(q.value(5).toString(), QString("Fija"));
    // An older file's NULL header reads as empty and still marks no QSO.
    QVERIFY(Db::exec("INSERT INTO Tabla2 ([Nombre Log], Nombre_Sat) VALUES ('VIEJO', 'Fija')"));
    QCOMPARE(ContestStore::LastContestModeOrBand("VIEJO", "M"), QString());
    QList<ContestLogInfo> logs;
    QVERIFY(ContestStore::ListContestLogs(&logs));
    QCOMPARE(logs.size(), 2);
    QCOMPARE(logs[1].name, QString("VIEJO"));
    QCOMPARE(logs[1].qsos, 0);
}

void TestContestLog::chooserListInNameOrder()
{
    TestEnv env;
    ContestStore::insert(ContestStore::headerRow("ZULU", "Fija"), nullptr);
    ContestStore::insert(ContestStore::headerRow("ALFA", "Incremental"), nullptr);
    addQso("ALFA", "LU1AAA", "40m", "CW", "1");
    addQso("ALFA", "LU2AAA", "40m", "CW", "2");
    QList<ContestLogInfo> logs;
    QVERIFY(ContestStore::ListContestLogs(&logs));
    QCOMPARE(logs.size(), 2);
    QCOMPARE(logs[0].name, QString("ALFA"));
    QCOMPARE(logs[0].serialType, QString("Incremental"));
    QCOMPARE(logs[0].qsos, 2);
    QCOMPARE(logs[1].name, QString("ZULU"));
    QCOMPARE(logs[1].serialType, QString("Fija"));
    QCOMPARE(logs[1].qsos, 0);
}

void TestContestLog::earlierContacts()
{
    TestEnv env;
    addQso("T", "LU1AAA", "40m", "SSB", "1", "20240601", "1000");
    addQso("T", "LU1AAA", "40m", "SSB", "5", "20240601", "1100");
    addQso("T", "LU1AAA", "20m", "SSB", "2");
    addQso("OTRO", "LU1AAA", "40m", "SSB", "9");
    QList<ContestQsoRow> rows;
    QVERIFY(ContestStore::EarlierContacts("T", "LU1AAA", "PH", "40m", &rows));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].RSE, QString("5")); // most recent first
    QVERIFY(ContestStore::EarlierContacts("T", "LU1AAA", "CW", "40m", &rows));
    QVERIFY(rows.isEmpty());
    QVERIFY(ContestStore::EarlierContacts("T", "LU1AA", "SSB", "40m", &rows));
    QVERIFY(rows.isEmpty()); // the exact callsign only
    // A name with an apostrophe is a bound value like any other.
    QVERIFY(ContestStore::EarlierContacts("T'", "X' OR '1'='1", "SSB", "40m", &rows));
    QVERIFY(rows.isEmpty());
}

void TestContestLog::nextSerial_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("next");
    QTest::newRow("none") << "" << "1";
    QTest::newRow("12") << "12" << "13";
    QTest::newRow("leading zeros") << "007" << "8";
    QTest::newRow("letters") << "BA" << "1";
}

void TestContestLog::nextSerial()
{
    QFETCH(QString, serial);
    QFETCH(QString, next);
    QCOMPARE(ContestStore::NextSerial(serial), next);
}

void TestContestLog::indexesServeTheLogQueries()
{
    TestEnv env;
    QVERIFY(Db::open());
    auto plan = [](const QString& sql, const QVariantList& values) {
        QSqlQuery q;
        Db::select(q, "EXPLAIN QUERY PLAN " + sql, values);
        QString all;
        while (q.next())
            all += q.value(3).toString() + "\n";
        return all;
    };
    const QString serial = plan("SELECT RSE FROM Tabla2 WHERE [Nombre Log]=? AND Modo=? AND Banda=? AND RSE<>'' "
                                "ORDER BY id DESC LIMIT 1", {"T", "CW", "40m"});
    QVERIFY2(serial.contains("Tabla2_serial") && !serial.contains("TEMP B-TREE"), qPrintable(serial));
    const QString newest = plan("SELECT Modo FROM Tabla2 WHERE [Nombre Log]=? AND Modo<>'' ORDER BY id DESC LIMIT 1", {"T"});
    QVERIFY2(newest.contains("USING INDEX") && !newest.contains("TEMP B-TREE"), qPrintable(newest));
    // Each keystroke of the callsign looks for earlier contacts with the station.
    const QString dupes = plan("SELECT * FROM Tabla2 WHERE [Nombre Log]=? AND Estacion=? AND Modo=? AND Banda=? "
                               "ORDER BY Fecha DESC, Hora DESC, id DESC", {"T", "LU1AAA", "CW", "40m"});
    QVERIFY2(dupes.contains("USING INDEX Tabla2_call"), qPrintable(dupes));
}

QTEST_MAIN(TestContestLog)
#include "tst_contestlog.moc"
