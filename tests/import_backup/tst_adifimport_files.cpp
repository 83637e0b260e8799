// Files written by other programs, imported through the window; the expected counts come from
// an independent reading of each file (adif-parser-ts, run by Node.js), never from the import.
#include "testsupport.h"

#include "app/state.h"
#include "app/windows.h"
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
// ADIF error; then the date as day/month/year from yyyymmdd and the time as hh:mm from hhmm
// must be real; a QSO needs a mode (SAT counts, as does a satellite propagation); a record
// with neither BAND nor FREQ is counted and still staged. The log is empty: no duplicates.
struct Expected {
    int records = 0, qsos = 0, staged = 0;
    int date = 0, time = 0, band = 0, adif = 0, mode = 0;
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
        return out;
    }
};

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
        if (!QDate::fromString(d.mid(6, 2) + "/" + d.mid(4, 2) + "/" + d.left(4), "dd/MM/yyyy").isValid()) {
            ++e.date;
            continue;
        }
        if (!QTime::fromString(t.left(2) + ":" + t.mid(2, 2), "hh:mm").isValid()) {
            ++e.time;
            continue;
        }
        if (r["mode"].toString().isEmpty() && r["prop_mode"].toString() != "SAT") {
            ++e.mode;
            continue;
        }
        ++e.staged;
    }
    return e;
}

QStringList column(const QString& sql)
{
    QSqlQuery q;
    QStringList out;
    if (!Db::select(q, sql))
        return {QStringLiteral("query failed: ") + Db::lastError()};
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
};

void TestAdifImportFiles::otherProgramsFiles_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"ADIF_316_test_QSOs_2025_08_27.adi", "N3FJP-AClogAdif.adi", "Log4OM.adi",
                             "skcc-logger.adi"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestAdifImportFiles::otherProgramsFiles()
{
    QFETCH(QString, name);
    const QString path = QStringLiteral(TIRVANE_SHARED_FIXTURES "/adif/") + name;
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
    QCOMPARE(lines, e.errorLines());

    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QVERIFY(!w->isVisible());
    QCOMPARE(column("SELECT COUNT(*) FROM Tabla1 WHERE Modo<>''"), QStringList{QString::number(e.staged)});
    QCOMPARE(column("SELECT COUNT(*) FROM Tabla1 WHERE id>(SELECT MIN(id) FROM Tabla1) AND (Modo IS NULL OR Fecha IS NULL OR Obs IS NULL)"),
             QStringList{"0"});
    importState() = AdifImportState();
}

QTEST_MAIN(TestAdifImportFiles)
#include "tst_adifimport_files.moc"
