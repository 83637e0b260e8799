#include "backupfixture.h"

#include "app/windows.h"
#include "core/state.h"
#include "import_backup/backup.h"
#include "import_backup/backupwindow.h"
#include "main_window/mainwindow.h"
#include "formats/windows1252.h"
#include "store/database.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTimeZone>
#include <QTreeWidget>

using BackupFixture::mainShown;

namespace {
QsoRow qso(const QString& log, const QString& own, const QString& call, const QString& mode, const QString& band,
           const QString& freq, const QString& date, const QString& time, const QString& sent, const QString& rcvd)
{
    QsoRow r;
    r.NombreLog = log;
    r.MyCall = own;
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

// Two logs with every kind of row, a placeholder between them, a row of Nulls from an older
// file, and a log with its placeholder only.
void fixtureBase()
{
    QsoRow a = qso("Base", "LU1ZZZ", "LU2AAA", "SSB", "40m", "7.100", "05/03/2024", "14:07:33", "59", "57");
    a.Obs = "Córdoba";
    a.Operador = "LU1ZZZ";
    a.MiGrid = "FF57";
    a.SuGrid = "GF05";
    a.LdA = "2";
    QVERIFY(QsoStore::insert("Tabla1", a, nullptr));
    QVERIFY(QsoStore::insertPlaceholder("Base"));
    QsoRow b = qso("Satélites", "LU1ZZZ", "PY2XX", "FM", "2m", "145.900", "01/02/2024", "00:01", "5", "5");
    b.Nombre_Sat = " AO-91 ";
    b.LdA = "0";
    QVERIFY(QsoStore::insert("Tabla1", b, nullptr));
    // Without an own callsign; remarks of blanks; uploaded only.
    QsoRow c = qso("Satélites", "", "LU5EEE", "Echo", "2m", "145.800", "01/02/2024", "23:59", "59", "59");
    c.Obs = "   ";
    c.Operador = " LU9Q";
    c.LdA = "1";
    QVERIFY(QsoStore::insert("Tabla1", c, nullptr));
    QVERIFY(Db::exec("INSERT INTO Tabla1 (Modo, Estacion, [Nombre Log]) VALUES ('CW', 'W1AW', 'Base')"));
    QVERIFY(QsoStore::insertPlaceholder("Vacío"));
}

// The records the backup writes for the base as it stands, as the file holds them; the
// reason when the base cannot be read.
QByteArray backupRecords()
{
    QByteArray bytes;
    QString error;
    if (!Backup::BackupRecords(&bytes, &error))
        return "failed: " + error.toUtf8();
    return bytes;
}

// One record line as the file holds it; none for the empty text.
QByteArray recordLine(const QString& record)
{
    return record.isEmpty() ? QByteArray() : Windows1252::encode(record) + "\r\n";
}

// Opens the backup window from the menu and presses "Hacer ADIF" with the file chosen.
BackupWindow* backupTo(TestEnv& env, const QString& file, QList<MsgResult> answers = {MsgResult::No})
{
    MainWindow* w = mainShown();
    w->badif->trigger();
    BackupWindow* f = Windows::form15();
    env.dialogs.clear();
    env.dialogs.files = {file};
    env.dialogs.answers = answers;
    f->Command1->click();
    return f;
}
}

class TestBackupAdif : public QObject {
    Q_OBJECT
private slots:
    void record_data();
    void record();
    void storedRowAsItsRecord_data();
    void storedRowAsItsRecord();
    void storedDatesAndTimesWritten_data();
    void storedDatesAndTimesWritten();
    void longBaseInParts();
    void fixtureBaseThroughWindow();
    void charactersOutsideCodePageAreCounted_data();
    void charactersOutsideCodePageAreCounted();
    void independentReaderFindsEveryField();
    void emptyBase();
    void cancelOrNoWritesNothing();
    void failureIsNotSaved_data();
    void failureIsNotSaved();
    void fullDiskIsNamed();
};

void TestBackupAdif::record_data()
{
    QTest::addColumn<QsoRow>("row");
    QTest::addColumn<QString>("expected");
    const QsoRow base = qso("Base", "N0CALL", "N1CALL", "SSB", "40m", "7.100", "05/03/2024", "14:07", "59", "57");
    const QString head = "<STATION_CALLSIGN:6>N0CALL<CALL:6>N1CALL<MODE:3>SSB<BAND:3>40m<FREQ:5>7.100"
                         "<QSO_DATE:8>20240305<TIME_ON:4>1407<RST_SENT:2>59<RST_RCVD:2>57";
    const QString tail = "<LOG_NAME:4>Base<EOR>";
    auto with = [&](const std::function<void(QsoRow&)>& change) {
        QsoRow r = base;
        change(r);
        return r;
    };

    QTest::newRow("plain") << base << head + tail;
    QTest::newRow("seconds cut") << with([](QsoRow& r) { r.Hora = "14:07:59"; }) << head + tail;
    QTest::newRow("time h:m") << with([](QsoRow& r) { r.Hora = "9:5"; })
                              << QString(head).replace("1407", "0905") + tail;
    // The LdA status: 0 N, 2 Y, 1 (uploaded) nothing, no number counts as 0, blank nothing.
    QTest::newRow("LdA 0") << with([](QsoRow& r) { r.LdA = "0"; }) << head + "<QSL_RCVD:1>N" + tail;
    QTest::newRow("LdA 2") << with([](QsoRow& r) { r.LdA = "2"; }) << head + "<QSL_RCVD:1>Y" + tail;
    QTest::newRow("LdA 2 in blanks") << with([](QsoRow& r) { r.LdA = " 2 "; }) << head + "<QSL_RCVD:1>Y" + tail;
    QTest::newRow("LdA 1") << with([](QsoRow& r) { r.LdA = "1"; }) << head + tail;
    QTest::newRow("LdA 3") << with([](QsoRow& r) { r.LdA = "3"; }) << head + tail;
    QTest::newRow("LdA text") << with([](QsoRow& r) { r.LdA = "si"; }) << head + "<QSL_RCVD:1>N" + tail;
    QTest::newRow("LdA blank") << with([](QsoRow& r) { r.LdA = "  "; }) << head + tail;
    // The mode goes out as stored: no mapping, no PROP_MODE from it.
    QTest::newRow("mode Echo IP") << with([](QsoRow& r) { r.Modo = "Echo IP"; })
                                  << QString(head).replace("<MODE:3>SSB", "<MODE:7>Echo IP") + tail;
    QTest::newRow("mode DVoice") << with([](QsoRow& r) { r.Modo = "DVoice"; })
                                 << QString(head).replace("<MODE:3>SSB", "<MODE:6>DVoice") + tail;
    QTest::newRow("satellite trimmed") << with([](QsoRow& r) { r.Nombre_Sat = " SO-50 "; })
                                       << head + "<PROP_MODE:3>SAT<SAT_NAME:5>SO-50" + tail;
    QTest::newRow("satellite of blanks") << with([](QsoRow& r) { r.Nombre_Sat = "   "; }) << head + tail;
    // Blank optional fields are left out; the others keep their blanks and are counted in full.
    QTest::newRow("blank optional fields") << with([](QsoRow& r) {
        r.Operador = " ";
        r.Obs = "  ";
        r.MiGrid = " ";
        r.SuGrid = "\t";
    }) << head + tail;
    QTest::newRow("every optional field, in order") << with([](QsoRow& r) {
        r.Nombre_Sat = "AO-7";
        r.Operador = " LU9Q";
        r.Obs = "a <b> c";
        r.MiGrid = "FF57";
        r.SuGrid = "GF05tj";
        r.LdA = "0";
        r.Argento = "Córdoba";
    }) << head + "<PROP_MODE:3>SAT<SAT_NAME:4>AO-7<OPERATOR:5> LU9Q<COMMENT:7>a <b> c<MY_GRIDSQUARE:4>FF57"
           "<GRIDSQUARE:6>GF05tj<QSL_RCVD:1>N" + tail;
    QTest::newRow("remark Córdoba") << with([](QsoRow& r) { r.Obs = "Córdoba"; })
                                    << head + "<COMMENT:7>Córdoba" + tail;
    // A QSO stored without an own callsign, or with a callsign but no mode, is written.
    QTest::newRow("no own callsign") << with([](QsoRow& r) { r.MyCall = ""; })
                                     << QString(head).replace("<STATION_CALLSIGN:6>N0CALL", "<STATION_CALLSIGN:0>") + tail;
    QTest::newRow("no mode") << with([](QsoRow& r) { r.Modo = ""; })
                             << QString(head).replace("<MODE:3>SSB", "<MODE:0>") + tail;
    QTest::newRow("empty frequency") << with([](QsoRow& r) { r.Frecuencia = ""; })
                                     << QString(head).replace("<FREQ:5>7.100", "<FREQ:0>") + tail;
    QTest::newRow("date and time unreadable") << with([](QsoRow& r) {
        r.Fecha = "31/02/2024";
        r.Hora = "mediodía";
    }) << QString(head).replace("<QSO_DATE:8>20240305<TIME_ON:4>1407", "<QSO_DATE:0><TIME_ON:0>") + tail;
    QTest::newRow("log name with blanks") << with([](QsoRow& r) { r.NombreLog = " Log (viejo) "; })
                                          << head + "<LOG_NAME:13> Log (viejo) <EOR>";
    QTest::newRow("placeholder row") << qso("Base", "", "", "", "", "", "", "", "", "") << QString();
}

void TestBackupAdif::record()
{
    // The row as the program stores it, and its record in the backup.
    QFETCH(QsoRow, row);
    QFETCH(QString, expected);
    TestEnv env;
    QVERIFY(QsoStore::insert("Tabla1", row, nullptr));
    QCOMPARE(backupRecords(), recordLine(expected));
}

void TestBackupAdif::storedRowAsItsRecord_data()
{
    // The columns as stored, in this order: Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR,
    // Obs, Operador, Nombre Log, Frecuencia, MiGrid, SuGrid, LdA, Nombre_Sat; the record as text
    // (the file holds it in code page 1252), none for a row that holds no QSO.
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("record");
    const QStringList plain = {"SSB", "40m", "LU1ZZZ", "LU2AAA", "2024-03-05", "14:07:33", "59", "57",
                               "",    "",    "Base",   "7.100",  "",           "",         "1",  ""};
    auto with = [&](std::initializer_list<std::pair<int, QString>> changes) {
        QStringList r = plain;
        for (const auto& [column, value] : changes)
            r[column] = value;
        return r;
    };
    const QString head = "<STATION_CALLSIGN:6>LU1ZZZ<CALL:6>LU2AAA<MODE:3>SSB<BAND:3>40m<FREQ:5>7.100"
                         "<QSO_DATE:8>20240305<TIME_ON:4>1407<RST_SENT:2>59<RST_RCVD:2>57";
    const QString tail = "<LOG_NAME:4>Base<EOR>";
    // The plain record with the date and time fields given, and the optional fields between.
    auto dated = [&](const QString& dateAndTime, const QString& optional = QString()) {
        return QString(head).replace("<QSO_DATE:8>20240305<TIME_ON:4>1407", dateAndTime) + optional + tail;
    };
    QTest::newRow("plain ASCII") << plain << head + tail;
    QTest::newRow("letters of the code page everywhere")
        << QStringList{"Señal", "40m", "LÜ1", "Ñandú", "2024-03-05", "14:07", "5€", "–", "Córdoba “ok”",
                       "Ño",    "Satélites", "7,100", "ñ", "é", "0", "AO‑91"}
        << "<STATION_CALLSIGN:3>LÜ1<CALL:5>Ñandú<MODE:5>Señal<BAND:3>40m<FREQ:5>7,100<QSO_DATE:8>20240305"
           "<TIME_ON:4>1407<RST_SENT:2>5€<RST_RCVD:1>–<PROP_MODE:3>SAT<SAT_NAME:5>AO?91<OPERATOR:2>Ño"
           "<COMMENT:12>Córdoba “ok”<MY_GRIDSQUARE:1>ñ<GRIDSQUARE:1>é<QSL_RCVD:1>N<LOG_NAME:9>Satélites<EOR>";
    QTest::newRow("outside the code page, emoji")
        << with({{3, "Ω"}, {8, "73 \U0001F600"}, {10, "Ωlog"}, {15, "\U0001F6F0"}})
        << QString(head).replace("<CALL:6>LU2AAA", "<CALL:1>?")
               + "<PROP_MODE:3>SAT<SAT_NAME:1>?<COMMENT:4>73 ?<LOG_NAME:4>?log<EOR>";
    QTest::newRow("blanks of other alphabets")
        << with({{9, "\u00A0"}, {8, "\u2003x\u2003"}, {15, "\u00A0AO-7\u00A0"}, {14, "\u00A02\u3000"}, {12, "\u3000"}})
        << head + "<PROP_MODE:3>SAT<SAT_NAME:4>AO-7<COMMENT:3>?x?<QSL_RCVD:1>Y" + tail;
    QTest::newRow("ASCII blanks")
        << with({{9, " \t"}, {8, "\r\n"}, {15, " SO-50 "}, {14, " 0 "}, {13, "\v"}, {12, " FF57 "}})
        << head + "<PROP_MODE:3>SAT<SAT_NAME:5>SO-50<MY_GRIDSQUARE:6> FF57 <QSL_RCVD:1>N" + tail;
    QTest::newRow("date and time of an older file") << with({{4, "05/03/2024"}, {5, "9:5"}})
                                                    << dated("<QSO_DATE:8>20240305<TIME_ON:4>0905");
    QTest::newRow("a time with a fraction of a second") << with({{5, "14:07:33.250"}}) << head + tail;
    QTest::newRow("no such day, no such hour") << with({{4, "2024-02-30"}, {5, "24:00"}})
                                               << dated("<QSO_DATE:0><TIME_ON:4>2400");
    QTest::newRow("date not quite stored form") << with({{4, "2024-3-05"}, {5, "14:07:60"}})
                                                << dated("<QSO_DATE:0><TIME_ON:0>");
    QTest::newRow("date with blanks, time short") << with({{4, " 2024-03-05"}, {5, "14:07:5"}})
                                                  << dated("<QSO_DATE:0><TIME_ON:4>1407");
    QTest::newRow("digits of another alphabet") << with({{4, "２０２４-03-05"}, {5, "１4:07"}, {14, "２"}})
                                                << dated("<QSO_DATE:0><TIME_ON:4>?407", "<QSL_RCVD:1>N");
    QTest::newRow("LdA 2.0") << with({{14, "2.0"}}) << head + "<QSL_RCVD:1>Y" + tail;
    QTest::newRow("LdA +0") << with({{14, "+0"}}) << head + "<QSL_RCVD:1>N" + tail;
    QTest::newRow("LdA -2") << with({{14, "-2"}}) << head + tail;
    QTest::newRow("LdA 02") << with({{14, "02"}}) << head + "<QSL_RCVD:1>Y" + tail;
    QTest::newRow("LdA x") << with({{14, "x"}}) << head + "<QSL_RCVD:1>N" + tail;
    QTest::newRow("LdA point") << with({{14, "."}}) << head + "<QSL_RCVD:1>N" + tail;
    QTest::newRow("empty but the mode")
        << QStringList{"CW", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}
        << "<STATION_CALLSIGN:0><CALL:0><MODE:2>CW<BAND:0><FREQ:0><QSO_DATE:0><TIME_ON:0><RST_SENT:0>"
           "<RST_RCVD:0><LOG_NAME:0><EOR>";
    QTest::newRow("no mode, an own callsign") << with({{0, ""}})
                                              << QString(head).replace("<MODE:3>SSB", "<MODE:0>") + tail;
    QTest::newRow("neither mode nor own callsign") << with({{0, ""}, {2, ""}}) << QString();
    QTest::newRow("long remarks") << with({{8, QString(5000, 'x') + "é"}, {9, QString(300, 'O')}})
                                  << head + "<OPERATOR:300>" + QString(300, 'O') + "<COMMENT:5001>"
                                         + QString(5000, 'x') + "é" + tail;
    QTest::newRow("NUL inside") << with({{8, QString("a") + QChar(0) + "b"}})
                                << head + "<COMMENT:3>a" + QChar(0) + "b" + tail;
}

void TestBackupAdif::storedRowAsItsRecord()
{
    // The backup reads the base where SQLite holds it, taking plain ASCII as it stands and
    // the rest through its text.
    QFETCH(QStringList, stored);
    QFETCH(QString, record);
    TestEnv env;
    QVariantList values(stored.cbegin(), stored.cend());
    QString error;
    QVERIFY2(Db::exec("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                      "[Nombre Log], Frecuencia, MiGrid, SuGrid, LdA, Nombre_Sat) "
                      "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                      values, &error),
             qPrintable(error));
    QCOMPARE(backupRecords(), recordLine(record));
}

void TestBackupAdif::storedDatesAndTimesWritten_data()
{
    QTest::addColumn<QString>("fecha"); // as stored
    QTest::addColumn<QString>("hora");
    QTest::addColumn<QString>("fields"); // QSO_DATE and TIME_ON
    QTest::newRow("own forms") << "2024-03-07" << "13:14:05" << "<QSO_DATE:8>20240307<TIME_ON:4>1314";
    QTest::newRow("dates and times of other tools")
        << "2024-03-07 00:00:00" << "1899-12-30 13:14:00" << "<QSO_DATE:8>20240307<TIME_ON:4>1314";
    QTest::newRow("with T, a fraction of a second")
        << "2024-03-07T00:00:00.000" << "1899-12-30T13:14:59.999" << "<QSO_DATE:8>20240307<TIME_ON:4>1314";
    QTest::newRow("a time with a fraction of a second")
        << "2024-03-07" << "13:14:27.123" << "<QSO_DATE:8>20240307<TIME_ON:4>1314";
    QTest::newRow("a time with a fraction of a second")
        << "2024-03-07" << "13:14:27.123" << "<QSO_DATE:8>20240307<TIME_ON:4>1314";
    QTest::newRow("no such day, no such hour") << "2024-02-30 00:00:00" << "1899-12-30 24:00:00"
                                               << "<QSO_DATE:0><TIME_ON:0>";
}

void TestBackupAdif::storedDatesAndTimesWritten()
{
    QFETCH(QString, fecha);
    QFETCH(QString, hora);
    QFETCH(QString, fields);
    TestEnv env;
    QVERIFY(QsoStore::insert("Tabla1", qso("Base", "N0CALL", "N1CALL", "SSB", "40m", "7.100", "", "", "59", "57"),
                             nullptr));
    QVERIFY(Db::exec("UPDATE Tabla1 SET Fecha=?, Hora=?", {fecha, hora}));
    const QString record = "<STATION_CALLSIGN:6>N0CALL<CALL:6>N1CALL<MODE:3>SSB<BAND:3>40m<FREQ:5>7.100" + fields
                           + "<RST_SENT:2>59<RST_RCVD:2>57<LOG_NAME:4>Base<EOR>";
    QCOMPARE(backupRecords(), recordLine(record));
}

void TestBackupAdif::longBaseInParts()
{
    // A base of a few thousand QSOs goes to the file a part at a time: the header once, every
    // record once and in order, "<EOF>" last.
    TestEnv env;
    env.clock.current = QDateTime(QDate(2024, 6, 1), QTime(0, 0, 1), QTimeZone::utc());
    env.addQsos("Base", 1500);
    env.addQsos("Satélites", 1001);
    QByteArray records;
    QString error;
    QVERIFY2(Backup::BackupRecords(&records, &error), qPrintable(error));
    QCOMPARE(records.count("<EOR>\r\n"), 2501);

    backupTo(env, env.file("todo.adi"));
    const QByteArray golden = fixtureBytes("backup_whole_base.adi");
    QCOMPARE(env.readRaw("todo.adi"), golden.left(golden.indexOf("<EOH>\r\n") + 7) + records + "<EOF>\r\n");
    QVERIFY(env.dialogs.lastText().contains("Guardado!"));
}

void TestBackupAdif::fixtureBaseThroughWindow()
{
    TestEnv env;
    env.clock.current = QDateTime(QDate(2024, 6, 1), QTime(0, 0, 1), QTimeZone::utc());
    fixtureBase();
    const QString file = env.file("todo.adi");
    BackupWindow* f = backupTo(env, file, {MsgResult::Yes});
    QCOMPARE(env.readRaw("todo.adi"), fixtureBytes("backup_whole_base.adi"));

    // The window lists the logs as counted (the Null row has a mode: it is a QSO).
    QCOMPARE(f->Label1->text(), QString("3"));
    QCOMPARE(f->Label2->text(), QString("4"));
    // The save dialogue: no QSLMSG question, "Guardado!" and the offer to open the file.
    QCOMPARE(env.dialogs.fileTitles, QStringList{"Exportar a ADIF ..."});
    QCOMPARE(env.dialogs.texts(), QStringList{file + "\r\nGuardado!\r\n\r\nDesea verlo?"});
    QCOMPARE(env.shell.opened, QStringList{file});
    // Written: the window is hidden, not closed, with its button off until the next filling.
    QCOMPARE(existingWindow<BackupWindow>(), f);
    QVERIFY(f->isHidden());
    QVERIFY(!f->Command1->isEnabled());
    QVERIFY(Windows::form1()->ListView2->isVisibleTo(Windows::form1()));
    Windows::form1()->badif->trigger();
    QVERIFY(f->isVisible());
    QVERIFY(f->Command1->isEnabled());
}

void TestBackupAdif::charactersOutsideCodePageAreCounted_data()
{
    // Each QSO's remarks, operator, grid and log; the records as the file holds them (a
    // character that code page 1252 lacks is one "?"); the line the end message gains.
    QTest::addColumn<QList<QStringList>>("qsos");
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QString>("note");
    const QByteArray head = "<STATION_CALLSIGN:6>N0CALL<CALL:6>N1CALL<MODE:3>SSB<BAND:3>40m<FREQ:5>7.100"
                            "<QSO_DATE:8>20240305<TIME_ON:4>1407<RST_SENT:2>59<RST_RCVD:2>57";
    QTest::newRow("every character fits")
        << QList<QStringList>{{"Peña “5€” á", "LU1Ñ", "", "Base"}, {"", "", "", "Satélites"}}
        << head + "<OPERATOR:4>LU1\xd1<COMMENT:11>Pe\xf1""a \x93""5\x80\x94 \xe1<LOG_NAME:4>Base<EOR>\r\n" + head
               + "<LOG_NAME:9>Sat\xe9lites<EOR>\r\n"
        << QString();
    QTest::newRow("one QSO, in several fields")
        << QList<QStringList>{{"Łódź привет", "SP9Ł", "ЖЖ05", "Base"}, {"Córdoba", "", "", "Base"}}
        << head + "<OPERATOR:4>SP9?<COMMENT:11>?\xf3""d? ??????""<GRIDSQUARE:4>??05<LOG_NAME:4>Base<EOR>\r\n" + head
               + "<COMMENT:7>C\xf3rdoba<LOG_NAME:4>Base<EOR>\r\n"
        << "1 QSO tiene caracteres que Windows-1252 no admite: se escribió como ?";
    QTest::newRow("two of three, one by its log's name")
        << QList<QStringList>{{"73 \U0001F600", "", "", "Base"}, {"ok", "", "", "Base"}, {"", "", "", "Łódź"}}
        << head + "<COMMENT:4>73 ?<LOG_NAME:4>Base<EOR>\r\n" + head + "<COMMENT:2>ok<LOG_NAME:4>Base<EOR>\r\n"
               + head + "<LOG_NAME:4>?\xf3""d?<EOR>\r\n"
        << "2 QSOs tienen caracteres que Windows-1252 no admite: se escribieron como ?";
}

void TestBackupAdif::charactersOutsideCodePageAreCounted()
{
    // The file stays in code page 1252; the end message says how many QSOs lost characters.
    QFETCH(QList<QStringList>, qsos);
    QFETCH(QByteArray, records);
    QFETCH(QString, note);
    TestEnv env;
    env.clock.current = QDateTime(QDate(2024, 6, 1), QTime(0, 0, 1), QTimeZone::utc());
    for (const QStringList& q : qsos) {
        QsoRow r = qso(q[3], "N0CALL", "N1CALL", "SSB", "40m", "7.100", "05/03/2024", "14:07", "59", "57");
        r.Obs = q[0];
        r.Operador = q[1];
        r.SuGrid = q[2];
        QVERIFY(QsoStore::insert("Tabla1", r, nullptr));
    }
    const QString file = env.file("todo.adi");
    backupTo(env, file);

    const QByteArray golden = fixtureBytes("backup_whole_base.adi");
    QCOMPARE(env.readRaw("todo.adi"), golden.left(golden.indexOf("<EOH>\r\n") + 7) + records + "<EOF>\r\n");
    const QString saved = file + "\r\nGuardado!\r\n" + (note.isEmpty() ? QString() : note + "\r\n");
    QCOMPARE(env.dialogs.texts(), QStringList{saved + "\r\nDesea verlo?"});
    QCOMPARE(env.dialogs.messages.last().defaultButton, MsgResult::No);
}

void TestBackupAdif::independentReaderFindsEveryField()
{
    // The golden file of fixtureBaseThroughWindow, read by an ADIF reader of its own: every
    // length is right, and each record carries its log's name and its QSL status.
    QJsonObject parsed;
    QString why;
    QVERIFY2(readAdifIndependently(QStringLiteral(TIRVANE_FIXTURES "/backup_whole_base.adi"), &parsed, &why),
             qPrintable(why));
    QCOMPARE(parsed.value("header").toObject().value("programid").toString(), QStringLiteral("ZQ Logger Tirvane"));

    const auto record = adifRecord;
    const QJsonArray expected{
        record({{"station_callsign", "LU1ZZZ"}, {"call", "LU2AAA"}, {"mode", "SSB"}, {"band", "40m"},
                {"freq", "7.100"}, {"qso_date", "20240305"}, {"time_on", "1407"}, {"rst_sent", "59"},
                {"rst_rcvd", "57"}, {"operator", "LU1ZZZ"}, {"comment", "Córdoba"}, {"my_gridsquare", "FF57"},
                {"gridsquare", "GF05"}, {"qsl_rcvd", "Y"}, {"log_name", "Base"}}),
        record({{"station_callsign", "LU1ZZZ"}, {"call", "PY2XX"}, {"mode", "FM"}, {"band", "2m"},
                {"freq", "145.900"}, {"qso_date", "20240201"}, {"time_on", "0001"}, {"rst_sent", "5"},
                {"rst_rcvd", "5"}, {"prop_mode", "SAT"}, {"sat_name", "AO-91"}, {"qsl_rcvd", "N"},
                {"log_name", "Satélites"}}),
        record({{"station_callsign", ""}, {"call", "LU5EEE"}, {"mode", "Echo"}, {"band", "2m"}, {"freq", "145.800"},
                {"qso_date", "20240201"}, {"time_on", "2359"}, {"rst_sent", "59"}, {"rst_rcvd", "59"},
                {"operator", " LU9Q"}, {"log_name", "Satélites"}}),
        record({{"station_callsign", ""}, {"call", "W1AW"}, {"mode", "CW"}, {"band", ""}, {"freq", ""},
                {"qso_date", ""}, {"time_on", ""}, {"rst_sent", ""}, {"rst_rcvd", ""}, {"log_name", "Base"}}),
    };
    const QJsonArray records = parsed.value("records").toArray();
    QCOMPARE(records.size(), expected.size());
    for (int i = 0; i < records.size(); ++i)
        QCOMPARE(records.at(i).toObject(), expected.at(i).toObject());
}

void TestBackupAdif::emptyBase()
{
    TestEnv env;
    env.clock.current = QDateTime(QDate(2024, 6, 1), QTime(0, 0, 1), QTimeZone::utc());
    BackupWindow* f = backupTo(env, env.file("vacio.adi"));
    QCOMPARE(f->ListView1->topLevelItemCount(), 0);
    QCOMPARE(f->Label1->text(), QString("0"));
    QCOMPARE(f->Label2->text(), QString("0"));
    const QByteArray golden = fixtureBytes("backup_whole_base.adi");
    QCOMPARE(env.readRaw("vacio.adi"), golden.left(golden.indexOf("<EOH>\r\n") + 7) + "<EOF>\r\n");
}

void TestBackupAdif::cancelOrNoWritesNothing()
{
    TestEnv env;
    env.addQsos("Base", 2);
    // Cancel in the save dialog.
    BackupWindow* f = backupTo(env, QString());
    QVERIFY(env.dialogs.messages.isEmpty());
    QVERIFY(f->isVisible());
    QVERIFY(f->Command1->isEnabled());
    // No to the overwrite question.
    env.writeRaw("viejo.adi", "viejo");
    env.dialogs.files = {env.file("viejo.adi")};
    env.dialogs.answers = {MsgResult::No};
    f->Command1->click();
    QCOMPARE(env.dialogs.texts(), QStringList{"El archivo \r\n" + env.file("viejo.adi") + "\r\nya existe!\r\n\r\nsobregraba?"});
    QCOMPARE(env.dialogs.messages.last().defaultButton, MsgResult::No);
    QCOMPARE(env.readRaw("viejo.adi"), QByteArray("viejo"));
    QVERIFY(f->isVisible());
    QVERIFY(f->Command1->isEnabled());
}

void TestBackupAdif::failureIsNotSaved_data()
{
    QTest::addColumn<bool>("databaseGone");
    QTest::newRow("file cannot be written") << false;
    QTest::newRow("database cannot be read") << true;
}

void TestBackupAdif::failureIsNotSaved()
{
    QFETCH(bool, databaseGone);
    TestEnv env;
    env.addQsos("Base", 2);
    MainWindow* w = mainShown();
    w->badif->trigger();
    BackupWindow* f = Windows::form15();
    QString file = env.file("backup.adi");
    if (databaseGone)
        QVERIFY(Db::exec("ALTER TABLE Tabla1 RENAME TO Tabla1_vieja"));
    else
        file = env.file("no/existe/backup.adi");
    env.dialogs.clear();
    env.dialogs.files = {file};
    f->Command1->click();
    // Reported, never "Guardado!"; the window stays with its button off.
    QCOMPARE(env.dialogs.messages.size(), 1);
    QVERIFY2(!env.dialogs.lastText().contains("Guardado!"), qPrintable(env.dialogs.lastText()));
    QCOMPARE(env.dialogs.messages.last().icon, MsgIcon::Critical);
    if (databaseGone)
        QVERIFY2(env.dialogs.lastText().contains("Tabla1"), qPrintable(env.dialogs.lastText()));
    QVERIFY(!QFile::exists(file));
    QVERIFY(f->isVisible());
    QVERIFY(!f->Command1->isEnabled());
}

void TestBackupAdif::fullDiskIsNamed()
{
    // "Hacer ADIF" onto a disk that fills up while the backup is written: the operator is told
    // the disk is full, and nothing is left on it.
    TestEnv env;
    const QString disk = env.file("disco");
    QString why;
    if (!mountTmpfs(disk, 64 * 1024, &why))
        QSKIP(qPrintable("the system refuses to mount a tmpfs here: " + why));
    env.addQsos("Base", 1000);
    const QString file = disk + "/todo.adi";
    BackupWindow* f = backupTo(env, file);
    QCOMPARE(env.dialogs.texts(),
             QStringList{"No se pudo escribir el archivo " + file + QString::fromUtf8(":\nel disco está lleno")});
    QCOMPARE(env.dialogs.messages.last().icon, MsgIcon::Critical);
    QVERIFY(QDir(disk).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    QVERIFY(f->isVisible());
    QVERIFY(env.shell.opened.isEmpty());
}

QTEST_MAIN(TestBackupAdif)
#include "tst_backup_adif.moc"
