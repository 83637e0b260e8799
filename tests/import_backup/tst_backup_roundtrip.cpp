#include "backupfixture.h"
#include "../edit_search/searchfixture.h"

#include "core/state.h"
#include "edit_search/searchwindow.h"
#include "import_backup/backupwindow.h"
#include "import_backup/importwindow.h"
#include "store/database.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>

using BackupFixture::backupWholeBase;
using BackupFixture::mainShown;

namespace {
QsoRow qso(const QString& log, const QString& call, const QString& mode, const QString& band, const QString& freq,
           const QString& date, const QString& time, const QString& sent, const QString& rcvd)
{
    QsoRow r;
    r.NombreLog = log;
    r.MyCall = "LU1ZZZ";
    r.Estacion = call;
    r.Modo = mode;
    r.Banda = band;
    r.Frecuencia = freq;
    r.Fecha = date;
    r.Hora = time;
    r.RSE = sent;
    r.RSR = rcvd;
    return r;
}

// QSO i of a log "Base" of QSOs a minute apart, with its remark.
QsoRow remarkQso(int i, const QString& remark)
{
    QsoRow a = qso("Base", QString("LU%1AAA").arg(i + 2), "SSB", "40m", "7.100", "05/03/2024", QString("14:0%1").arg(i),
                   "59", "57");
    a.Obs = remark;
    a.LdA = "0";
    return a;
}

// The QSOs of a log as the columns the ADIF file carries, in date order.
QStringList qsosOf(const QString& log)
{
    QSqlQuery q;
    QStringList out;
    QString error;
    if (!Db::select(q,
                    "SELECT MyCall, Estacion, Modo, Banda, Frecuencia, Fecha, Hora, RSE, RSR, Obs, Operador, "
                    "MiGrid, SuGrid, Nombre_Sat, LdA FROM Tabla1 WHERE [Nombre Log]=? AND Modo<>'' "
                    "ORDER BY Fecha, Hora, Estacion",
                    {log}, &error))
        return {"query failed: " + error};
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < 15; ++i)
            cells << q.value(i).toString();
        out << cells.join('|');
    }
    return out;
}


// Imports a file into the log in use through the import window: so many new QSOs, no
// duplicate, not a word from the window.
void importThroughWindow(TestEnv& env, const QString& file, int expectedNew)
{
    AdifImportWindow* w = Windows::form12();
    w->PrepareForOpening();
    w->show();
    env.dialogs.clear();
    env.dialogs.files = {file};
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QVERIFY2(w->Label9->text() == QString::number(expectedNew), qPrintable(env.dialogs.texts().join(" / ")));
    QCOMPARE(w->Label10->text(), QString("0"));
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QVERIFY2(env.dialogs.messages.isEmpty(), qPrintable(env.dialogs.texts().join(" / ")));
    w->close();
}

// The bytes as a file of a new installation's folder, imported into its empty log "Base".
void importIntoEmptyFolder(TestEnv& env, const QString& name, const QByteArray& bytes, int expectedNew)
{
    env.writeRaw(name, bytes);
    QVERIFY(QsoStore::insertPlaceholder("Base"));
    app().CurrentLogName = "Base";
    mainShown()->ShowFirstPage();
    importThroughWindow(env, env.file(name), expectedNew);
}
}

class TestBackupRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void backupImportedIntoEmptyLog();
    void windows1252TextKeepsItsBytes();
    void ownBackupReadInItsOwnCodePage();
    void remarkHoldingEorIntoEmptyFolder();
    void markupInValuesComesBackExactly_data();
    void markupInValuesComesBackExactly();
    void otherProgramsRemarkHoldingEor();
};

void TestBackupRoundTrip::backupImportedIntoEmptyLog()
{
    TestEnv env;
    // Three logs, every kind of QSO the file carries.
    QsoRow a = qso("Base", "LU2AAA", "SSB", "40m", "7.100", "05/03/2024", "14:07:33", "59", "57");
    a.Obs = "Córdoba";
    a.Operador = "LU1ZZZ";
    a.MiGrid = "FF57";
    a.SuGrid = "GF05";
    a.LdA = "2";
    QsoRow b = qso("Base", "EA1XYZ", "CW", "20m", "14.025", "06/03/2024", "08:00", "", "");
    b.LdA = "0";
    QsoRow c = qso("Satélites", "PY2XX", "Sat", "2m", "145.900", "01/02/2024", "00:01", "5", "5");
    c.Nombre_Sat = "AO-91";
    c.LdA = "1";
    QsoRow d = qso("Satélites", "LU5EEE", "FM", "2m", "145.800", "01/02/2024", "23:59:59", "59", "59");
    d.Nombre_Sat = " SO-50 ";
    d.Obs = "a <b> c";
    QsoRow e = qso("Otro", "LU3CCC", "DVoice", "70cm", "438.500", "31/12/2023", "12:00", "59", "59");
    for (const QsoRow& r : {a, b, c, d, e})
        QVERIFY(QsoStore::insert("Tabla1", r, nullptr));
    QVERIFY(QsoStore::insertPlaceholder("Base"));
    QVERIFY(QsoStore::insertPlaceholder("Restaurado"));

    // The backup.
    MainWindow* main = mainShown();
    backupWholeBase(env, main, "todo.adi");
    QCOMPARE(Windows::form15()->Label2->text(), QString("5"));
    const QString file = env.file("todo.adi");

    // Imported into the empty log in use.
    app().CurrentLogName = "Restaurado";
    main->ShowFirstPage();
    importThroughWindow(env, file, 5);

    // Every QSO comes back, with what the way through the file loses:
    // - all logs land in the log in use (LOG_NAME is not read),
    // - the LdA status is not read back from QSL_RCVD (a file of this program is no LdA file),
    // - the mode "Sat" comes back as "FM",
    // - seconds are not written, so the times come back as hh:mm,
    // - empty reports come back as the mode's usual report (599 for CW),
    // - the satellite name was written trimmed.
    QCOMPARE(qsosOf("Restaurado"),
             (QStringList{"LU1ZZZ|LU3CCC|DVoice|70cm|438.500|2023-12-31|12:00|59|59||||||0",
                          "LU1ZZZ|PY2XX|FM|2m|145.900|2024-02-01|00:01|5|5|||||AO-91|0",
                          "LU1ZZZ|LU5EEE|FM|2m|145.800|2024-02-01|23:59|59|59|a <b> c||||SO-50|0",
                          "LU1ZZZ|LU2AAA|SSB|40m|7.100|2024-03-05|14:07|59|57|Córdoba|LU1ZZZ|FF57|GF05||0",
                          "LU1ZZZ|EA1XYZ|CW|20m|14.025|2024-03-06|08:00|599|599||||||0"}));
    // The logs backed up are as they were.
    QCOMPARE(qsosOf("Base").size(), 2);
    QCOMPARE(qsosOf("Satélites").size(), 2);
}

// Remarks written by Windows loggers carry the quotes, dashes and euro sign of code page 1252
// (bytes 0x80 to 0x9F): an export and a backup write them back as the same bytes, and the
// export read into an empty log gives the same rows.
void TestBackupRoundTrip::windows1252TextKeepsItsBytes()
{
    TestEnv env;
    const QByteArray remark("It\x92s 5\x80 \x93ok\x94 \x96 \xd1"); // 16 bytes
    env.writeRaw("windows.adi", "Otro programa\r\n<EOH>\r\n<STATION_CALLSIGN:6>LU1ZZZ<CALL:6>LU2AAA<QSO_DATE:8>20240305<TIME_ON:4>1407"
                                "<BAND:3>40m<MODE:3>SSB<FREQ:5>7.100<RST_SENT:2>59<RST_RCVD:2>57<COMMENT:16>"
                                    + remark + "<EOR>\r\n");
    QVERIFY(QsoStore::insertPlaceholder("Base"));
    QVERIFY(QsoStore::insertPlaceholder("Vacio"));
    app().CurrentLogName = "Base";
    MainWindow* main = mainShown();
    main->ShowFirstPage();
    importThroughWindow(env, env.file("windows.adi"), 1);
    QCOMPARE(qsosOf("Base").size(), 1);
    QVERIFY2(qsosOf("Base").first().contains(QString::fromUtf8("|It’s 5€ “ok” – Ñ|")), qPrintable(qsosOf("Base").first()));

    // Through the search window, without the remark as QSL message.
    env.dialogs.clear();
    env.dialogs.answers = {MsgResult::No, MsgResult::No};
    env.dialogs.files = {env.file("listado.adi")};
    QVERIFY(SearchFixture::withSearchWindow(main, [](SearchWindow* w) { w->Command1->click(); }));
    // The whole base.
    backupWholeBase(env, main, "todo.adi");
    for (const char* name : {"listado.adi", "todo.adi"})
        QVERIFY2(env.readRaw(name).contains(":16>" + remark), name);

    app().CurrentLogName = "Vacio";
    main->ShowFirstPage();
    importThroughWindow(env, env.file("listado.adi"), 1);
    QCOMPARE(qsosOf("Vacio"), qsosOf("Base"));
}

// Remarks whose code page 1252 bytes also read as UTF-8 (an accented capital before "…", "”"
// and the like, or "Ã±"): the backup read into the empty folder of a new installation gives
// them back as they were, since the program's own files are read in the code page they are
// written in.
void TestBackupRoundTrip::ownBackupReadInItsOwnCodePage()
{
    const QStringList remarks{"QTH PERÚ…", "ASÍ”", "Ã±", "ÑANDÚ»", "¿QSL?"};
    QByteArray backup;
    QStringList original;
    {
        TestEnv env;
        for (int i = 0; i < remarks.size(); ++i)
            QVERIFY(QsoStore::insert("Tabla1", remarkQso(i, remarks[i]), nullptr));
        original = qsosOf("Base");
        backupWholeBase(env, mainShown(), "todo.adi");
        backup = env.readRaw("todo.adi");
        QVERIFY(backup.contains("<COMMENT:9>QTH PER\xDA\x85"));
    }
    TestEnv env;
    importIntoEmptyFolder(env, "todo.adi", backup, remarks.size());
    // The encoding is told, naming the program as the reason, and the remarks that would read
    // otherwise in UTF-8, as they read: nothing else.
    const QStringList told = listEntries(Windows::form12()->List2);
    QCOMPARE(told.size(), 2);
    QVERIFY2(told.first().startsWith(QString::fromUtf8("> Codificación Windows-1252, porque lo escribió Tirvane")),
             qPrintable(told.first()));
    QVERIFY2(told.first().contains(QString::fromUtf8(": \"QTH PERÚ…\" (regla 1)")), qPrintable(told.first()));
    QCOMPARE(told.last(), QString::fromUtf8("> 3 QSOs, el primero en la línea 7: Observaciones se lee \"QTH PERÚ…\" en "
                                            "Windows-1252; en UTF-8 sería \"QTH PERڅ\" (no se cambia) (regla 1)"));
    QCOMPARE(qsosOf("Base"), original);
}

// A remark that holds "<eor>" is written with its right length; the backup read into the
// empty folder of a new installation gives the QSO back whole, and nothing else.
void TestBackupRoundTrip::remarkHoldingEorIntoEmptyFolder()
{
    QByteArray backup;
    QString original;
    {
        TestEnv env;
        QsoRow a = qso("Base", "LU2AAA", "SSB", "40m", "7.100", "05/03/2024", "14:07", "59", "57");
        a.Obs = "ver <eor> abajo";
        a.SuGrid = "IN80DO";
        a.MiGrid = "GF05TJ";
        a.LdA = "0";
        QVERIFY(QsoStore::insert("Tabla1", a, nullptr));
        original = qsosOf("Base").value(0);
        backupWholeBase(env, mainShown(), "todo.adi");
        backup = env.readRaw("todo.adi");
        QVERIFY(backup.contains("<COMMENT:15>ver <eor> abajo"));
    }
    TestEnv env;
    importIntoEmptyFolder(env, "todo.adi", backup, 1);
    AdifImportWindow* w = Windows::form12();
    QCOMPARE(w->Label5->text(), QString("1"));
    QCOMPARE(w->Label6->text(), QString("1"));
    QCOMPARE(w->List2->count(), 1); // the remark kept whole is told
    QCOMPARE(qsosOf("Base"), QStringList{original});
    QVERIFY(original.contains("|ver <eor> abajo||GF05TJ|IN80DO|"));
}

void TestBackupRoundTrip::markupInValuesComesBackExactly_data()
{
    QTest::addColumn<bool>("search"); // through the search window's export, else the whole-base backup
    QTest::newRow("whole-base backup") << false;
    QTest::newRow("search window's export, remarks also as QSLMSG") << true;
}

// Remarks and an operator that hold ADIF markup, "<eor>" and a whole record among it, are
// written with their right lengths: the file read into the empty folder of a new installation
// gives every QSO back field for field, and no QSO that was never worked. The analysis says
// which values it kept whole although they hold an <EOR>.
void TestBackupRoundTrip::markupInValuesComesBackExactly()
{
    QFETCH(bool, search);
    const QStringList remarks{"ver <eor>", "a<EOR>", "<eor>",
                              "<eor><call:5>XX1XX<qso_date:8>20240102<time_on:4>1300<mode:2>CW<band:3>20m",
                              "sin marcas"};
    QByteArray file;
    QStringList original;
    {
        TestEnv env;
        for (int i = 0; i < remarks.size(); ++i) {
            QsoRow a = remarkQso(i, remarks[i]);
            a.Operador = i == 1 ? "<eor>" : "LU1ZZZ";
            a.MiGrid = "GF05TJ";
            a.SuGrid = "IN80DO";
            QVERIFY(QsoStore::insert("Tabla1", a, nullptr));
        }
        original = qsosOf("Base");
        QCOMPARE(original.size(), remarks.size());
        MainWindow* main = mainShown();
        if (search) {
            env.dialogs.answers = {MsgResult::Yes, MsgResult::No}; // remarks as QSLMSG; no look at the file
            env.dialogs.files = {env.file("todo.adi")};
            app().CurrentLogName = "Base";
            main->ShowFirstPage();
            QVERIFY(SearchFixture::withSearchWindow(main, [](SearchWindow* w) { w->Command1->click(); }));
        } else {
            backupWholeBase(env, main, "todo.adi");
        }
        file = env.readRaw("todo.adi");
        QVERIFY(file.contains("<COMMENT:74><eor><call:5>XX1XX"));
        QCOMPARE(file.contains("<QSLMSG:74><eor><call:5>XX1XX"), search);
    }
    TestEnv env;
    importIntoEmptyFolder(env, "todo.adi", file, remarks.size());
    AdifImportWindow* w = Windows::form12();
    QCOMPARE(w->Label5->text(), QString::number(remarks.size()));
    QCOMPARE(qsosOf("Base"), original);
    qInfo().noquote() << "analysis:" << listEntries(w->List2).join(" / ");
    const QStringList told = listEntries(w->List2);
    QVERIFY2(told.filter("error").isEmpty(), qPrintable(told.join(" / ")));
    QVERIFY2(told.filter(QString::fromUtf8("4 QSOs, el primero en la línea")).filter("Observaciones contiene <EOR>").size() == 1,
             qPrintable(told.join(" / ")));
    QVERIFY2(told.filter("Operador contiene <EOR>").size() == 1, qPrintable(told.join(" / ")));
}

// Another program's right-length remark "fin <EOR>" with a locator after it: both are read.
void TestBackupRoundTrip::otherProgramsRemarkHoldingEor()
{
    TestEnv env;
    importIntoEmptyFolder(env, "otro.adi",
                          "Otro programa\r\n<EOH>\r\n<STATION_CALLSIGN:6>LU1ZZZ<CALL:6>LU2AAA<QSO_DATE:8>20240305"
                          "<TIME_ON:4>1407<BAND:3>40m<MODE:3>SSB<FREQ:5>7.100<COMMENT:9>fin <EOR>\r\n"
                          "<GRIDSQUARE:6>IN80DO<EOR>\r\n",
                          1);
    QCOMPARE(qsosOf("Base"), QStringList{"LU1ZZZ|LU2AAA|SSB|40m|7.100|2024-03-05|14:07|59|59|fin <EOR>|||IN80DO||0"});
}

QTEST_MAIN(TestBackupRoundTrip)
#include "tst_backup_roundtrip.moc"
