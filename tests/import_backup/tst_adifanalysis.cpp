#include "testsupport.h"

#include "formats/adifreader.h"
#include "import_backup/adifimport.h"
#include "store/database.h"

#include <QSqlQuery>

namespace {
// A record with the usual fields, the given ones added in front (the first field of a tag wins).
QByteArray record(const QByteArray& fields, bool withDefaults = true)
{
    QByteArray r = fields;
    if (withDefaults)
        r += "<CALL:5>EA1XY<QSO_DATE:8>20240315<TIME_ON:4>1230<BAND:3>40m<FREQ:5>7.050<MODE:3>SSB";
    return r + "<EOR>\r\n";
}

QString faultName(RecordFault f)
{
    switch (f) {
    case RecordFault::None: return "staged";
    case RecordFault::Adif: return "ADIF";
    case RecordFault::Date: return "Fecha";
    case RecordFault::Time: return "QTR";
    case RecordFault::Mode: return "Modo";
    case RecordFault::CallControl: return "CALL control";
    case RecordFault::CallLength: return "CALL largo";
    }
    return {};
}

// The staged row's columns as "name=value;..." for the names that expected ("name=value;...")
// holds, in its order.
QString columns(const StagedQsoRow& s, const QString& expected)
{
    QStringList names;
    for (const QString& pair : expected.split(';'))
        names << pair.section('=', 0, 0);
    const QsoRow& r = s.row;
    const QMap<QString, QString> all{{"Modo", r.Modo},         {"Banda", r.Banda},    {"MyCall", r.MyCall},
                                     {"Estacion", r.Estacion}, {"Fecha", r.Fecha},    {"Hora", r.Hora},
                                     {"RSE", r.RSE},           {"RSR", r.RSR},        {"Obs", r.Obs},
                                     {"Operador", r.Operador}, {"Frecuencia", r.Frecuencia},
                                     {"MiGrid", r.MiGrid},     {"SuGrid", r.SuGrid},  {"LdA", r.LdA},
                                     {"Nombre_Sat", r.Nombre_Sat}, {"Argento", r.Argento}};
    QStringList out;
    for (const QString& n : names)
        out << n + "=" + all.value(n);
    return out.join(";");
}
}

class TestAdifAnalysis : public QObject {
    Q_OBJECT
private slots:
    void repairs_data();
    void repairs();
    void controlCharacters_data();
    void controlCharacters();
    void ldaStatusDoesNotCarryOver();
    void stagingWritesEmptyTextsAndRollsBack();
    void loadNormalisation_data();
    void loadNormalisation();
};

void TestAdifAnalysis::repairs_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("lda");
    QTest::addColumn<QString>("typedCall");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("noBandOrFreq");
    QTest::addColumn<QString>("expected"); // columns of the staged row

    const QString none;
    QTest::newRow("plain record") << record("<STATION_CALLSIGN:6>LU1ZZZ<GRIDSQUARE:4>IN53") << false << none
                                  << "staged" << false
                                  << "Modo=SSB;Banda=40m;MyCall=LU1ZZZ;Estacion=EA1XY;Fecha=15/03/2024;Hora=12:30;"
                                     "RSE=59;RSR=59;Frecuencia=7.050;SuGrid=IN53;LdA=;Nombre_Sat=;Argento=";
    QTest::newRow("lower-case tag keeps the value's case")
        << record("<call:6>lu1abc") << false << none << "staged" << false
        << QString::fromUtf8("Estacion=lu1abc;Argento=Capital");
    QTest::newRow("type letter") << record("<CALL:6:S>LU5GMX") << false << none << "staged" << false
                                 << "Estacion=LU5GMX";
    QTest::newRow("comment holding a CALL field") << record("<COMMENT:12><CALL:4>XXXX") << false << none
                                                  << "staged" << false << "Estacion=EA1XY;Obs=<CALL:4>XXXX";
    QTest::newRow("six-digit time") << record("<TIME_ON:6>235959") << false << none << "staged" << false
                                    << "Hora=23:59";
    QTest::newRow("hour 24") << record("<TIME_ON:4>2400") << false << none << "QTR" << false << "";
    QTest::newRow("hyphenated date") << record("<QSO_DATE:10>2024-03-15") << false << none << "Fecha" << false << "";
    QTest::newRow("31 February") << record("<QSO_DATE:8>20240231") << false << none << "Fecha" << false << "";
    QTest::newRow("empty date is a date error") << record("<QSO_DATE:0>") << false << none << "Fecha" << false << "";
    QTest::newRow("empty time is a time error") << record("<TIME_ON:0>") << false << none << "QTR" << false << "";
    QTest::newRow("no time at all") << record("<CALL:4>EA1X<QSO_DATE:8>20240101<MODE:2>CW", false) << false
                                    << none << "ADIF" << true << "";
    QTest::newRow("empty call") << record("<CALL:0>") << false << none << "ADIF" << false << "";
    QTest::newRow("call of 20 characters") << record("<CALL:20>" + QByteArray(20, 'K')) << false << none << "staged"
                                           << false << "Estacion=" + QString(20, 'K');
    QTest::newRow("call of 21 characters") << record("<CALL:21>" + QByteArray(21, 'K')) << false << none
                                           << "CALL largo" << false << "";
    QTest::newRow("call of 100 characters") << record("<CALL:100>" + QByteArray(100, 'K')) << false << none
                                            << "CALL largo" << false << "";
    // A tag that cannot be read is passed over; the QSO has what it needs.
    QTest::newRow("a length that is no number") << record("<COMMENT:x>abc") << false << none << "staged" << false
                                                << "Obs=";
    QTest::newRow("band from frequency") << record("<FREQ:6>14.074<BAND:0>") << false << none << "staged" << false
                                         << "Banda=20m;Frecuencia=14.074";
    QTest::newRow("lower bound 3 MHz") << record("<FREQ:1>3<BAND:0>") << false << none << "staged" << false
                                       << "Banda=80m;Frecuencia=3";
    QTest::newRow("upper bound 30 MHz") << record("<FREQ:2>30<BAND:0>") << false << none << "staged" << false
                                        << "Banda=10m";
    QTest::newRow("4.5 MHz is no band") << record("<FREQ:3>4.5<BAND:0>") << false << none << "staged" << false
                                        << "Banda=;Frecuencia=4.5";
    QTest::newRow("frequency from band") << record("<BAND:3>20M<FREQ:0>") << false << none << "staged" << false
                                         << "Banda=20M;Frecuencia=14.100";
    QTest::newRow("70cm") << record("<BAND:4>70cm<FREQ:0>") << false << none << "staged" << false
                          << "Frecuencia=435.100";
    QTest::newRow("23cm has no default") << record("<BAND:4>23cm<FREQ:0>") << false << none << "staged" << false
                                         << "Banda=23cm;Frecuencia=";
    QTest::newRow("neither band nor frequency") << record("<BAND:0><FREQ:0>") << false << none << "staged" << true
                                                << "Banda=;Frecuencia=";
    QTest::newRow("DSTAR") << record("<MODE:5>DSTAR") << false << none << "staged" << false
                           << "Modo=DVoice;RSE=59;RSR=59";
    QTest::newRow("dstar in lower case") << record("<MODE:5>dstar") << false << none << "staged" << false
                                         << "Modo=dstar;RSE=599";
    // The pairs this program writes for its own modes come back as those modes, with the
    // reports of the mode as written; any other pair is read as the mode alone.
    QTest::newRow("FM by echo") << record("<MODE:2>FM<PROP_MODE:3>ECH<RST_SENT:0>") << false << none << "staged"
                                << false << "Modo=Echo;RSE=59;Nombre_Sat=";
    QTest::newRow("VOI by echo") << record("<MODE:3>VOI<PROP_MODE:3>ECH") << false << none << "staged" << false
                                 << "Modo=Echo IP;RSE=59";
    QTest::newRow("digital voice by internet") << record("<MODE:12>DIGITALVOICE<PROP_MODE:8>INTERNET") << false
                                               << none << "staged" << false << "Modo=DV IP;RSR=59";
    QTest::newRow("pair in an LdA file") << record("<MODE:3>VOI<PROP_MODE:3>ECH") << true << none << "staged"
                                         << false << "Modo=Echo IP";
    QTest::newRow("FM through a satellite") << record("<MODE:2>FM<PROP_MODE:3>SAT<SAT_NAME:5>SO-50") << false
                                            << none << "staged" << false << "Modo=FM;Nombre_Sat=SO-50";
    QTest::newRow("VOI alone") << record("<MODE:3>VOI") << false << none << "staged" << false << "Modo=DVoice";
    QTest::newRow("C4FM by internet") << record("<MODE:4>C4FM<PROP_MODE:8>INTERNET") << false << none << "staged"
                                      << false << "Modo=DVoice";
    QTest::newRow("digital voice by echo") << record("<MODE:12>DIGITALVOICE<PROP_MODE:3>ECH") << false << none
                                           << "staged" << false << "Modo=DVoice";
    QTest::newRow("SSB by echo") << record("<MODE:3>SSB<PROP_MODE:3>ECH") << false << none << "staged" << false
                                 << "Modo=SSB";
    QTest::newRow("fm by echo, in lower case") << record("<MODE:2>fm<PROP_MODE:3>ech") << false << none << "staged"
                                               << false << "Modo=fm;RSE=599";
    QTest::newRow("AM") << record("<MODE:2>AM") << false << none << "staged" << false << "RSE=599;RSR=599";
    QTest::newRow("SAT mode and propagation")
        << record("<MODE:3>SAT<PROP_MODE:3>sat") << false << none << "staged" << false
        << "Modo=FM;Nombre_Sat=Via Satelite;RSE=59";
    QTest::newRow("SAT mode in an LdA file") << record("<MODE:3>SAT<PROP_MODE:3>SAT") << true << none << "staged"
                                             << false << "Modo=FM;Nombre_Sat=";
    QTest::newRow("satellite by propagation only")
        << record("<CALL:4>EA1X<QSO_DATE:8>20240101<TIME_ON:4>0000<BAND:2>2m<PROP_MODE:3>SAT", false) << false
        << none << "staged" << false << QString::fromUtf8("Modo=FM;Nombre_Sat=Satélite;RSE=599");
    QTest::newRow("propagation sat in lower case has no mode")
        << record("<CALL:4>EA1X<QSO_DATE:8>20240101<TIME_ON:4>0000<BAND:2>2m<PROP_MODE:3>sat", false) << false
        << none << "Modo" << false << "";
    QTest::newRow("no mode") << record("<CALL:4>EA1X<QSO_DATE:8>20240101<TIME_ON:4>0000<BAND:2>2m", false) << false
                             << none << "Modo" << false << "";
    QTest::newRow("long report cut") << record("<RST_SENT:5>59+10<RST_RCVD:3>579") << false << none << "staged"
                                     << false << "RSE=59+;RSR=579";
    QTest::newRow("cuts") << record("<COMMENT:150>" + QByteArray(150, 'c') + "<GRIDSQUARE:8>GF05TJ12<MY_GRIDSQUARE:5> GF05")
                          << false << none << "staged" << false
                          << "Obs=" + QString(100, 'c') + ";SuGrid=GF05TJ;MiGrid=GF05";
    QTest::newRow("LdA file, Y") << record("<QSL_RCVD:1>Y") << true << none << "staged" << false << "LdA=2";
    QTest::newRow("LdA file, N") << record("<QSL_RCVD:1>N") << true << none << "staged" << false << "LdA=1";
    QTest::newRow("LdA file, other letter") << record("<QSL_RCVD:1>R") << true << none << "staged" << false << "LdA=R";
    QTest::newRow("not an LdA file") << record("<QSL_RCVD:1>Y") << false << none << "staged" << false << "LdA=";
    QTest::newRow("typed own callsign") << record("<STATION_CALLSIGN:4>K1AA") << false << "LU9ZZ" << "staged"
                                        << false << "MyCall=LU9ZZ";
}

void TestAdifAnalysis::repairs()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, lda);
    QFETCH(QString, typedCall);
    QFETCH(QString, fault);
    QFETCH(bool, noBandOrFreq);
    QFETCH(QString, expected);
    AdifFile f;
    f.parse(line);
    QCOMPARE(f.recordCount(), 1);
    ImportedRecord r;
    bool missing = false;
    QCOMPARE(faultName(AnalyseRecord(f, 0, lda, typedCall, &r, &missing)), fault);
    QCOMPARE(missing, noBandOrFreq);
    if (fault == "staged") {
        const StagedQsoRow s = StagedRowFor(r, "Base 1", kNewQsoMark);
        QCOMPARE(columns(s, expected), expected);
        QCOMPARE(s.row.NombreLog, QString("Base 1"));
    }
}

void TestAdifAnalysis::controlCharacters_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QString>("expected");
    const QByteArray nul(1, '\0');
    QTest::newRow("NUL in the call") << record("<CALL:7>EA" + nul + "1NUL") << "CALL control" << false << "";
    QTest::newRow("tab in the call") << record("<CALL:6>EA1\tXY") << "CALL control" << false << "";
    QTest::newRow("DEL at the call's end") << record("<CALL:6>EA1XY\x7f") << "CALL control" << false << "";
    // A line break is one blank, so that words stay apart; it alone is no control character
    // taken out.
    QTest::newRow("NUL and line break in the remarks")
        << record("<COMMENT:10>Hola" + nul + "\r\nque") << "staged" << true << "Estacion=EA1XY;Obs=Hola que";
    QTest::newRow("line breaks in the remarks")
        << record("<COMMENT:31>primera linea\r\nsegunda\nlinea\rya") << "staged" << false
        << "Obs=primera linea segunda linea ya";
    QTest::newRow("escape in the own call and the locator")
        << record("<STATION_CALLSIGN:7>LU\x1b" "1ZZZ<GRIDSQUARE:5>GF\x01" "05") << "staged" << true
        << "MyCall=LU1ZZZ;SuGrid=GF05";
    QTest::newRow("control character in a date that then reads")
        << record("<QSO_DATE:9>2024\x07" "0316") << "staged" << true << "Fecha=16/03/2024";
    QTest::newRow("plain text, accents kept") << record("<COMMENT:6>Ca\xc3\xb1" "as") << "staged" << false
                                                << QString::fromUtf8("Obs=Cañas");
}

void TestAdifAnalysis::controlCharacters()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, fault);
    QFETCH(bool, removed);
    QFETCH(QString, expected);
    AdifFile f;
    f.parse(line);
    QCOMPARE(f.recordCount(), 1);
    ImportedRecord r;
    bool missing = false;
    QCOMPARE(faultName(AnalyseRecord(f, 0, false, {}, &r, &missing)), fault);
    if (fault != "staged")
        return;
    QCOMPARE(r.controlRemoved, removed);
    const StagedQsoRow s = StagedRowFor(r, "Base 1", kNewQsoMark);
    QCOMPARE(columns(s, expected), expected);
}

void TestAdifAnalysis::ldaStatusDoesNotCarryOver()
{
    AdifFile f;
    f.parse(record("<QSL_RCVD:1>Y") + record(""));
    ImportedRecord r;
    bool missing = false;
    QCOMPARE(AnalyseRecord(f, 0, true, {}, &r, &missing), RecordFault::None);
    QCOMPARE(r.QSL_RCVD, QString("2"));
    QCOMPARE(AnalyseRecord(f, 1, true, {}, &r, &missing), RecordFault::None);
    QCOMPARE(r.QSL_RCVD, QString());
}

void TestAdifAnalysis::stagingWritesEmptyTextsAndRollsBack()
{
    TestEnv env;
    AdifFile f;
    f.parse(record(""));
    ImportedRecord r;
    bool missing = false;
    QCOMPARE(AnalyseRecord(f, 0, false, {}, &r, &missing), RecordFault::None);
    QList<StagedQsoRow> rows{StagedRowFor(r, "Base 1", kNewQsoMark), StagedRowFor(r, "Base 1", "17")};
    QVERIFY(StageRows(rows));
    QSqlQuery q;
    QVERIFY(Db::select(q, "SELECT COUNT(*) FROM Tabla3 WHERE Obs='' AND Operador='' AND LdA='' AND Fecha='2024-03-15'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2);

    // The load's walk reads them back in order, one row's memory reused for the next.
    StagedQsoRow back;
    {
        StagedRowWalk walk;
        QVERIFY(walk.start());
        QVERIFY(walk.next(&back));
        QCOMPARE(back.Dupe, QString("VA"));
        QVERIFY(walk.next(&back));
        QCOMPARE(back.Dupe, QString("17"));
        QCOMPARE(back.row.Fecha, QString("15/03/2024"));
        QVERIFY(!walk.next(&back));
        QVERIFY(!walk.failed());
    }

    // A row the table refuses leaves none of the batch behind.
    QVERIFY(Db::exec("CREATE TRIGGER refuse BEFORE INSERT ON Tabla3 WHEN NEW.Dupe='99' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QVERIFY(ClearStaging());
    rows.append(StagedRowFor(r, "Base 1", "99"));
    QString error;
    QVERIFY(!StageRows(rows, &error));
    QVERIFY(error.contains("refused"));
    StagedRowWalk walk;
    QVERIFY(walk.start());
    QVERIFY(!walk.next(&back));
    QVERIFY(!walk.failed());
}

void TestAdifAnalysis::loadNormalisation_data()
{
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("hora");
    QTest::addColumn<QString>("lda");
    QTest::addColumn<QString>("expected");
    QTest::newRow("already normal") << "15/03/2024" << "12:30" << "2" << "15/03/2024 12:30 2";
    QTest::newRow("short day") << "5/03/2024" << "9:05" << "" << "05/03/2024 09:05 0";
    QTest::newRow("uploaded") << "15/03/2024" << "12:30" << "1" << "15/03/2024 12:30 1";
    QTest::newRow("letter status") << "15/03/2024" << "12:30" << "R" << "15/03/2024 12:30 0";
    QTest::newRow("short day and month") << "5/3/2024" << "12:30" << "" << "05/03/2024 12:30 0";
    QTest::newRow("hyphens") << "5-3-2024" << "12:30" << "" << "5/3/2024 12:30 0";
    QTest::newRow("hyphen inside the year") << "12/03/-024" << "12:30" << "" << "12/03//024 12:30 0";
    QTest::newRow("a third slash") << "12/03/20/4" << "12:30" << "" << "12/03/20/4 12:30 0";
    QTest::newRow("year of two digits") << "12/03/24" << "12:30" << "" << "12/03/24 12:30 0";
}

void TestAdifAnalysis::loadNormalisation()
{
    QFETCH(QString, fecha);
    QFETCH(QString, hora);
    QFETCH(QString, lda);
    QFETCH(QString, expected);
    QsoRow r;
    r.Fecha = fecha;
    r.Hora = hora;
    r.LdA = lda;
    const QsoRow n = NormaliseForLoad(r);
    QCOMPARE(n.Fecha + " " + n.Hora + " " + n.LdA, expected);
}

QTEST_MAIN(TestAdifAnalysis)
#include "tst_adifanalysis.moc"
