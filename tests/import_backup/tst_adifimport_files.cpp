// Files written by other programs, imported through the window; the expected counts come from
// an independent reading of each file (adif-parser-ts, run by Node.js), never from the import.
#include "testsupport.h"

#include "../edit_search/searchfixture.h"

#include "app/windows.h"
#include "core/state.h"
#include "import_backup/importwindow.h"
#include "main_window/mainwindow.h"
#include "store/database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {
const QString kLog = QStringLiteral("Base 1");

// The file as adif-parser-ts reads it: {"header": {...}, "records": [{tag: value}, ...]}, tags
// in lower case.
QJsonObject independentReading(const QString& path)
{
    const QString modules = QStringLiteral(TIRVANE_NPM_DIR);
    if (!QFile::exists(modules + "/node_modules/adif-parser-ts/package.json"))
        qFatal("adif-parser-ts is not installed: run ./test.sh, which installs it into build/npm");
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral(TIRVANE_TEST_TOOLS "/adif_records.js"), modules, path});
    if (!node.waitForFinished(60000) || node.exitCode() != 0)
        qFatal("node could not read %s: %s", qPrintable(path), node.readAllStandardError().constData());
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}

// What the import must show for a file, worked out from the independent reading with the
// import's rules: a record is a QSO when it names a CALL; no CALL, QSO_DATE or TIME_ON is an
// ADIF error; then the date must be 8 digits and real as day/month/year from yyyymmdd, and the
// time 4 or 6 digits and real as hh:mm from hhmm; a QSO needs a mode (SAT counts, as does a satellite propagation); a record
// with neither BAND nor FREQ is counted and still staged. The log is empty: no duplicates.
// The values the log keeps shorter, what the analysis calls their cut, and the characters kept.
const struct {
    const char* tag;
    const char* cut;
    int length;
} kCuts[] = {{"mode", "Modo cortado", 7},       {"band", "Banda cortada", 9},
             {"station_callsign", "MiCall cortado", 20}, {"rst_sent", "RSe cortado", 3},
             {"rst_rcvd", "RSr cortado", 3},    {"comment", "Observaciones cortadas", 100},
             {"operator", "Operador cortado", 50}, {"freq", "Frec cortada", 10},
             {"my_gridsquare", "Mi Grilla cortada", 6}, {"gridsquare", "Su Grilla cortada", 6}};

struct Expected {
    int records = 0, qsos = 0, staged = 0;
    int date = 0, time = 0, band = 0, adif = 0, mode = 0;
    int cuts[std::size(kCuts)] = {};
    bool stationCallsign = false;
    QString programId;
    QStringList errorLines() const
    {
        QStringList out;
        const QList<QPair<int, QString>> kinds{{date, " error(es) Fecha"},
                                               {time, " error(es) QTR"},
                                               {band, " error(es) Banda/Frec."},
                                               {adif, " error(es) ADIF."},
                                               {mode, " error(es) Modo"}};
        for (const auto& k : kinds)
            if (k.first > 0)
                out << "> " + QString::number(k.first) + k.second;
        for (size_t k = 0; k < std::size(kCuts); ++k)
            if (cuts[k] > 0)
                out << QString("> %1 a %2 caracteres en %3 QSO%4")
                           .arg(kCuts[k].cut)
                           .arg(kCuts[k].length)
                           .arg(cuts[k])
                           .arg(cuts[k] == 1 ? "" : "s");
        return out;
    }
};

// A value as the import shows it: the reader gives the file's bytes, one a character; the
// import reads them as UTF-8 when they are valid UTF-8.
QString shownValue(const QJsonObject& r, const char* tag)
{
    const QByteArray bytes = r[tag].toString().toLatin1();
    return QByteArrayView(bytes).isValidUtf8() ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

Expected expectedFor(const QJsonObject& parsed)
{
    Expected e;
    e.programId = parsed["header"].toObject()["programid"].toString();
    const QJsonArray records = parsed["records"].toArray();
    e.records = int(records.size());
    for (const QJsonValue& v : records) {
        const QJsonObject r = v.toObject();
        if (r.contains("station_callsign"))
            e.stationCallsign = true;
        if (!r.contains("call"))
            continue;
        ++e.qsos;
        const QString band = r["band"].toString(), freq = r["freq"].toString();
        if (band.isEmpty() && freq.isEmpty())
            ++e.band;
        if (r["call"].toString().isEmpty() || !r.contains("qso_date") || !r.contains("time_on")) {
            ++e.adif;
            continue;
        }
        const QString d = r["qso_date"].toString(), t = r["time_on"].toString();
        static const QRegularExpression date("^[0-9]{8}$"), time("^([0-9]{4}|[0-9]{6})$");
        if (!date.match(d).hasMatch()
            || !QDate::fromString(d.mid(6, 2) + "/" + d.mid(4, 2) + "/" + d.left(4), "dd/MM/yyyy").isValid()) {
            ++e.date;
            continue;
        }
        if (!time.match(t).hasMatch() || !QTime::fromString(t.left(2) + ":" + t.mid(2, 2), "hh:mm").isValid()) {
            ++e.time;
            continue;
        }
        if (r["mode"].toString().isEmpty() && r["prop_mode"].toString() != "SAT") {
            ++e.mode;
            continue;
        }
        ++e.staged;
        // Digital-voice names become "DVoice"; the other values are cut when longer than kept.
        static const QStringList voice{"DIGITALVOICE", "C4FM", "DMR", "VOI", "DSTAR", "FREEDV"};
        for (size_t k = 0; k < std::size(kCuts); ++k) {
            const QString v = shownValue(r, kCuts[k].tag);
            if (v.size() > kCuts[k].length && !(k == 0 && voice.contains(v)))
                ++e.cuts[k];
        }
    }
    return e;
}

QStringList column(const QString& sql)
{
    QSqlQuery q;
    QStringList out;
    QString error;
    if (!Db::select(q, sql, {}, &error))
        return {QStringLiteral("query failed: ") + error};
    while (q.next())
        out << q.value(0).toString();
    return out;
}
}

class TestAdifImportFiles : public QObject {
    Q_OBJECT
private slots:
    void otherProgramsFiles_data();
    void otherProgramsFiles();
    void roundTripThroughSearchExport();
};

void TestAdifImportFiles::otherProgramsFiles_data()
{
    QTest::addColumn<QString>("name");
    // What the analysis tells of the reading, after the error lines: the text these files
    // hold outside any field (remarks between records; a length one short; a note written
    // after a county's value).
    QTest::addColumn<QStringList>("reading");
    auto line = [](const char* text) { return QString::fromUtf8(text); };
    QTest::newRow("ADIF_316_test_QSOs_2025_08_27.adi")
        << "ADIF_316_test_QSOs_2025_08_27.adi"
        << QStringList{line("> 285 veces, la primera en la línea 458: texto suelto, el primero \"==== Not including "
                            "ARRL_SECT value GTA b…\"; se saltea (regla 6)")};
    QTest::newRow("N3FJP-AClogAdif.adi") << "N3FJP-AClogAdif.adi" << QStringList();
    QTest::newRow("Log4OM.adi")
        << "Log4OM.adi"
        << QStringList{line("> 122 veces, la primera en la línea 9: texto suelto tras ADDRESS, el primero \"x\"; se "
                            "saltea (regla 6)"),
                       line("> 48 veces, la primera en la línea 9: texto suelto tras CNTY, el primero \"// Wayne\"; se "
                            "saltea (regla 6)")};
    QTest::newRow("skcc-logger.adi") << "skcc-logger.adi" << QStringList();
}

void TestAdifImportFiles::otherProgramsFiles()
{
    QFETCH(QString, name);
    QFETCH(QStringList, reading);
    const QString path = QStringLiteral(TIRVANE_FIXTURES "/adif/") + name;
    const Expected e = expectedFor(independentReading(path));
    QVERIFY(e.staged > 0);
    qInfo("%s: %d records, %d QSOs, %d staged; errors: %s", qPrintable(name), e.records, e.qsos, e.staged,
          qPrintable(e.errorLines().join(", ")));

    TestEnv env;
    importState() = AdifImportState();
    QsoStore::insertPlaceholder(kLog);
    app().CurrentLogName = kLog;
    MainWindow* main = Windows::form1();
    main->InitMainWindow();
    AdifImportWindow* w = Windows::form12();
    w->PrepareForOpening();
    w->show();
    env.dialogs.files << path;
    if (!e.stationCallsign) {
        env.dialogs.answers << MsgResult::Yes;
        env.dialogs.inputs << "LU1ZZZ";
    }
    QTest::mouseClick(w->Command1, Qt::LeftButton);

    QCOMPARE(w->Label2->text(), name);
    QCOMPARE(w->Label4->text(), e.programId);
    QCOMPARE(w->Label5->text(), QString::number(e.records));
    QCOMPARE(w->Label6->text(), QString::number(e.qsos));
    QCOMPARE(w->Label9->text(), QString::number(e.staged));
    QCOMPARE(w->Label10->text(), QString("0"));
    QStringList lines = listEntries(w->List2);
    lines.removeIf([](const QString& l) { return l.startsWith("<STATION_CALLSIGN:"); });
    QCOMPARE(lines, e.errorLines() + reading);

    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QVERIFY(!w->isVisible());
    QCOMPARE(column("SELECT COUNT(*) FROM Tabla1 WHERE Modo<>''"), QStringList{QString::number(e.staged)});
    QCOMPARE(column("SELECT COUNT(*) FROM Tabla1 WHERE id>(SELECT MIN(id) FROM Tabla1) AND (Modo IS NULL OR Fecha IS NULL OR Obs IS NULL)"),
             QStringList{"0"});
    importState() = AdifImportState();
}

namespace {
// A QSO as the round trip compares it.
QString shown(const QsoRow& r)
{
    return QStringList{r.Estacion, r.Fecha, r.Hora, r.Modo, r.Banda, r.Frecuencia, r.MyCall, r.RSE, r.RSR, r.Obs,
                       r.Operador, r.MiGrid, r.SuGrid, r.Nombre_Sat}
        .join(QLatin1Char('|'));
}

QStringList qsosOf(const QString& log)
{
    QSqlQuery q;
    QStringList out;
    QString error;
    if (!Db::select(q, "SELECT * FROM Tabla1 WHERE [Nombre Log]=? AND Modo<>'' ORDER BY Fecha, Hora", {log}, &error))
        return {error};
    while (q.next())
        out << shown(QsoStore::fromQuery(q));
    return out;
}
}

// A log written by the search window's export and read back into an empty log gives back every
// QSO, the program's own modes "Echo", "Echo IP" and "DV IP" included. What does not survive the
// trip, by design of the two formats' meeting:
//  - a "Sat" mode comes back as "FM", and so does "Echo" through a satellite (its record
//    carries the satellite, not the echo);
//  - an empty report comes back as the default of the mode; a missing frequency as the band's;
//  - the time loses its seconds; a remark or operator of blanks only is not written;
//  - the satellite name and the locators lose their outer blanks;
//  - the LdA status is not carried (it comes back "0"), and the province is worked out again.
void TestAdifImportFiles::roundTripThroughSearchExport()
{
    TestEnv env;
    importState() = AdifImportState();
    SearchFixture::fill();
    QsoRow echoIp = SearchFixture::row("LU4DDD", "12/02/2024", "08:15:42", "Echo IP", "70cm", "435.100");
    echoIp.MiGrid = " FF78 ";
    SearchFixture::insert(echoIp);
    QsoRow sat = SearchFixture::row("LU5EEE", "13/02/2024", "21:00", "Sat", "2m", "145.900");
    sat.RSE = sat.RSR = QString();
    sat.Nombre_Sat = "AO-91";
    SearchFixture::insert(sat);
    QsoRow echo = SearchFixture::row("LU6FFF", "12/02/2024", "09:00", "Echo", "2m", "145.500");
    echo.RSE = echo.RSR = QString();
    SearchFixture::insert(echo);
    QsoRow plain = SearchFixture::row("ZS6XYZ", "14/02/2024", "06:07", "CW", "15m", "21.020");
    plain.Obs = QString::fromUtf8("Señal débil, 73");
    plain.RSR = QString();
    SearchFixture::insert(plain);

    MainWindow* main = SearchFixture::mainWindow();
    env.dialogs.answers = {MsgResult::No, MsgResult::No}; // no QSLMSG, no look at the file
    env.dialogs.files = {env.file("export.adi")};
    QVERIFY(SearchFixture::withSearchWindow(main, [](SearchWindow* w) { w->Command1->click(); }));
    QVERIFY(QFile::exists(env.file("export.adi")));

    QsoStore::insertPlaceholder("Vacio");
    app().CurrentLogName = "Vacio";
    env.dialogs.clear();
    AdifImportWindow* w = Windows::form12();
    w->PrepareForOpening();
    w->show();
    env.dialogs.files << env.file("export.adi");
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(w->Label4->text(), QString("ZQ Logger Tirvane"));
    // Only the encoding is told: the file reads as written.
    QCOMPARE(listEntries(w->List2),
             QStringList{QString::fromUtf8("> Codificación Windows-1252, porque lo escribió Tirvane (PROGRAMID \"ZQ "
                                           "Logger Tirvane\"); primer texto fuera de ASCII, línea 7: \"Señal "
                                           "débil, 73\" (regla 1)")});
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QVERIFY(env.dialogs.messages.isEmpty());

    QStringList expected;
    QSqlQuery q;
    QVERIFY(Db::select(q, "SELECT * FROM Tabla1 WHERE [Nombre Log]='Base 1' AND Modo<>'' ORDER BY Fecha, Hora"));
    while (q.next()) {
        QsoRow r = QsoStore::fromQuery(q);
        if (r.Modo == "Sat" || (r.Modo == "Echo" && !r.Nombre_Sat.trimmed().isEmpty()))
            r.Modo = "FM";
        const bool phone = QStringList{"DVoice", "FM", "SSB", "Echo", "Echo IP", "DV IP"}.contains(r.Modo);
        for (QString* report : {&r.RSE, &r.RSR})
            if (report->isEmpty())
                *report = phone ? "59" : "599";
        if (r.Frecuencia.isEmpty() && r.Banda == "40m")
            r.Frecuencia = "7.100";
        r.Hora = r.Hora.left(5);
        for (QString* text : {&r.Obs, &r.Operador})
            if (text->trimmed().isEmpty())
                text->clear();
        for (QString* text : {&r.Nombre_Sat, &r.MiGrid, &r.SuGrid})
            *text = text->trimmed();
        expected << shown(r);
    }
    QCOMPARE(expected.size(), 9);
    for (const char* mode : {"Echo", "Echo IP", "DV IP"})
        QVERIFY2(expected.filter(QString("|%1|").arg(mode)).size() == 1, mode);
    QCOMPARE(qsosOf("Vacio"), expected);
    QCOMPARE(column("SELECT DISTINCT LdA FROM Tabla1 WHERE [Nombre Log]='Vacio' AND Modo<>''"), QStringList{"0"});
    importState() = AdifImportState();
}

QTEST_MAIN(TestAdifImportFiles)
#include "tst_adifimport_files.moc"
