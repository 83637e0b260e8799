#include "testsupport.h"

#include "searchfixture.h"

#include "edit_search/search.h"
#include "formats/windows1252.h"
#include "formats/adif.h"
#include "main_window/qsolist.h"

#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimeZone>
#include <QTreeWidget>

using SearchFixture::mainWindow;
using SearchFixture::withSearchWindow;

namespace {
// Exports the fixture log as listed at opening through the window; the answers are those of
// the QSLMSG question, then "Guardado!".
void exportFixture(TestEnv& env, const QString& file, bool qslMsg)
{
    env.clock.current = QDateTime(QDate(2024, 6, 1), QTime(0, 0, 1), QTimeZone::utc());
    SearchFixture::fill();
    MainWindow* main = mainWindow();
    env.dialogs.answers = {qslMsg ? MsgResult::Yes : MsgResult::No, MsgResult::Yes};
    env.dialogs.files = {env.file(file)};
    QVERIFY(withSearchWindow(main, [](SearchWindow* w) { w->Command1->click(); }));
}

QStringList recordLines(const QByteArray& bytes)
{
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    return lines.mid(6, lines.size() - 8); // header lines, then the records, "<EOF>" and ""
}

// What the export appends for a listed row of these cells to the file's bytes so far ("before"
// stands for them): the bytes before, then its record; error as the export gives it.
QByteArray appendedRecord(const QStringList& cells, bool qslMsg, QString* error)
{
    QsoRowTable table;
    table.append(cells);
    QByteArray bytes("before");
    const bool ok = Search::AppendAdifRecord(bytes, table, 0, qslMsg, error);
    if (ok == (bytes == "before")) // a record and true, or nothing and false
        return bytes + (ok ? " and true" : " and false");
    return bytes;
}
}

class TestSearchExport : public QObject {
    Q_OBJECT
private slots:
    void goldenFileThroughWindow();
    void charactersOutsideCodePageAreCounted_data();
    void charactersOutsideCodePageAreCounted();
    void independentReaderFindsSameFields();
    void recordFields_data();
    void recordFields();
    void listedRowInBytesAsItsLine_data();
    void listedRowInBytesAsItsLine();
    void emptyListAsksQuestionFirst();
    void recordsFollowListOrder();
    void storedDatesAndTimesListedAndExported_data();
    void storedDatesAndTimesListedAndExported();
    void cancelOrNoLeavesFileAlone();
    void failureLeavesNoFileAndWindowOpen_data();
    void failureLeavesNoFileAndWindowOpen();
};

void TestSearchExport::goldenFileThroughWindow()
{
    TestEnv env;
    exportFixture(env, QStringLiteral("export.adi"), true);
    QCOMPARE(env.readRaw("export.adi"), fixtureBytes(QStringLiteral("search_export.adi")));

    // The dialogue as the operator sees it.
    QCOMPARE(env.dialogs.fileTitles, QStringList{"Exportar a ADIF ..."});
    QCOMPARE(env.dialogs.fileFilters, QStringList{"ADIF (*.adi)"});
    QCOMPARE(env.dialogs.messages.size(), 2);
    QCOMPARE(env.dialogs.messages[0].text, QStringLiteral("Desea usar el campo COMMENT como QSLMSG?"));
    QCOMPARE(env.dialogs.messages[0].icon, MsgIcon::Question);
    QCOMPARE(env.dialogs.messages[0].defaultButton, MsgResult::Yes);
    QCOMPARE(env.dialogs.messages[1].text, env.file("export.adi") + "\r\nGuardado!\r\n\r\nDesea verlo?");
    QCOMPARE(env.dialogs.messages[1].defaultButton, MsgResult::No);
    QCOMPARE(env.shell.opened, QStringList{env.file("export.adi")});
    QVERIFY(app().UseCommentAsQslMsg);

    // Written: the search window is hidden, not closed, and the main list shows again.
    QVERIFY(Windows::hasForm6());
    QVERIFY(Windows::form6()->isHidden());
    QVERIFY(Windows::form1()->ListView2->isVisibleTo(Windows::form1()));
}

void TestSearchExport::charactersOutsideCodePageAreCounted_data()
{
    // Each QSO's remarks, operator and grid, newest first as listed; the records as the file
    // holds them (a character that code page 1252 lacks is one "?"); the line the end message
    // gains.
    QTest::addColumn<QList<QStringList>>("qsos");
    QTest::addColumn<bool>("qslMsg");
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QString>("note");
    const auto head = [](char day) {
        return QByteArray("<STATION_CALLSIGN:6>LU1ZZZ<CALL:6>N1CALL<MODE:3>SSB<BAND:3>40m<FREQ:5>7.100"
                          "<QSO_DATE:8>2024010")
               + day + "<TIME_ON:4>0930<RST_SENT:2>59<RST_RCVD:2>57";
    };
    QTest::newRow("every character fits")
        << QList<QStringList>{{"Peña “5€” á", "LU1Ñ", ""}, {"", "", ""}} << true
        << head('9') + "<OPERATOR:4>LU1\xd1<COMMENT:11>Pe\xf1""a \x93""5\x80\x94 \xe1"
                       "<QSLMSG:11>Pe\xf1""a \x93""5\x80\x94 \xe1<EOR>\r\n"
               + head('8') + "<EOR>\r\n"
        << QString();
    QTest::newRow("one QSO, its remarks twice")
        << QList<QStringList>{{"Łódź привет", "SP9Ł", "ЖЖ05"}, {"Córdoba", "", ""}} << true
        << head('9') + "<OPERATOR:4>SP9?<COMMENT:11>?\xf3""d? ??????""<QSLMSG:11>?\xf3""d? ??????"
                       "<GRIDSQUARE:4>??05<EOR>\r\n"
               + head('8') + "<COMMENT:7>C\xf3rdoba<QSLMSG:7>C\xf3rdoba<EOR>\r\n"
        << "1 QSO tiene caracteres que Windows-1252 no admite: se escribió como ?";
    QTest::newRow("two of three")
        << QList<QStringList>{{"73 \U0001F600", "", ""}, {"ok", "", ""}, {"", "", "Ж"}} << false
        << head('9') + "<COMMENT:4>73 ?<EOR>\r\n" + head('8') + "<COMMENT:2>ok<EOR>\r\n" + head('7')
               + "<GRIDSQUARE:1>?<EOR>\r\n"
        << "2 QSOs tienen caracteres que Windows-1252 no admite: se escribieron como ?";
}

void TestSearchExport::charactersOutsideCodePageAreCounted()
{
    // The file stays in code page 1252; the end message says how many QSOs lost characters.
    QFETCH(QList<QStringList>, qsos);
    QFETCH(bool, qslMsg);
    QFETCH(QByteArray, records);
    QFETCH(QString, note);
    TestEnv env;
    env.clock.current = QDateTime(QDate(2024, 6, 1), QTime(0, 0, 1), QTimeZone::utc());
    for (int i = 0; i < qsos.size(); ++i) {
        QsoRow r = SearchFixture::row("N1CALL", QStringLiteral("0%1/01/2024").arg(9 - i), "09:30", "SSB", "40m",
                                      "7.100");
        r.Obs = qsos[i][0];
        r.Operador = qsos[i][1];
        r.SuGrid = qsos[i][2];
        SearchFixture::insert(r);
    }
    env.dialogs.answers = {qslMsg ? MsgResult::Yes : MsgResult::No, MsgResult::No};
    env.dialogs.files = {env.file("export.adi")};
    QVERIFY(withSearchWindow(mainWindow(), [](SearchWindow* w) { w->Command1->click(); }));

    const QByteArray golden = fixtureBytes(QStringLiteral("search_export.adi"));
    QCOMPARE(env.readRaw("export.adi"), golden.left(golden.indexOf("<EOH>\r\n") + 7) + records + "<EOF>\r\n");
    const QString saved = env.file("export.adi") + "\r\nGuardado!\r\n" + (note.isEmpty() ? QString() : note + "\r\n");
    QCOMPARE(env.dialogs.texts().mid(1), QStringList{saved + "\r\nDesea verlo?"});
    QCOMPARE(env.dialogs.messages.last().defaultButton, MsgResult::No);
}

void TestSearchExport::independentReaderFindsSameFields()
{
    TestEnv env;
    exportFixture(env, QStringLiteral("export.adi"), false);
    QJsonObject parsed;
    QString why;
    QVERIFY2(readAdifIndependently(env.file("export.adi"), &parsed, &why), qPrintable(why));

    const QJsonObject header = parsed.value("header").toObject();
    QCOMPARE(header.value("programid").toString(), QStringLiteral("ZQ Logger Tirvane"));
    QCOMPARE(header.value("programversion").toString(), QStringLiteral("2.1.19"));
    QCOMPARE(header.value("adif_ver").toString(), QStringLiteral("3.04"));
    QCOMPARE(header.value("created_timestamp").toString(), QStringLiteral("20240601 000001"));

    const auto record = adifRecord;
    const QJsonArray expected{
        record({{"station_callsign", "LU1ZZZ"}, {"call", "LU3CCC"}, {"mode", "DIGITALVOICE"},
                {"prop_mode", "INTERNET"}, {"band", "80m"}, {"freq", "3.650"}, {"qso_date", "20240211"},
                {"time_on", "0001"}, {"rst_sent", "59"}, {"rst_rcvd", "57"}, {"comment", "DX pile <up>"}}),
        record({{"station_callsign", "LU1ZZZ"}, {"call", "EA1XYZ"}, {"mode", "FM"}, {"band", "2m"},
                {"freq", "145.500"}, {"qso_date", "20240210"}, {"time_on", "2359"}, {"rst_sent", "59"},
                {"rst_rcvd", "57"}, {"prop_mode", "SAT"}, {"sat_name", "SO-50"}}),
        record({{"station_callsign", "LU1ZZZ"}, {"call", "LU1AAA"}, {"mode", "SSB"}, {"band", "40m"},
                {"freq", "7.050"}, {"qso_date", "20240105"}, {"time_on", "1000"}, {"rst_sent", "59"},
                {"rst_rcvd", "57"}, {"operator", " LU2OPR"}, {"comment", "Ñandú en CÓRDOBA"},
                {"my_gridsquare", "FF78"}, {"gridsquare", "GF05"}}),
        record({{"station_callsign", "LU1ZZZ"}, {"call", "LU2BBB"}, {"mode", "CW"}, {"band", "20m"},
                {"freq", "14.074"}, {"qso_date", "20240105"}, {"time_on", "0930"}, {"rst_sent", "599"},
                {"rst_rcvd", "579"}, {"comment", "QSB 50%"}}),
        record({{"station_callsign", "LU1ZZZ"}, {"call", "W1AW"}, {"mode", "SSB"}, {"band", "40m"}, {"freq", ""},
                {"qso_date", "20231201"}, {"time_on", "1405"}, {"rst_sent", "59"}, {"rst_rcvd", ""},
                {"comment", "it's fine"}}),
    };
    const QJsonArray records = parsed.value("records").toArray();
    QCOMPARE(records.size(), expected.size());
    for (int i = 0; i < records.size(); ++i)
        QCOMPARE(records.at(i).toObject(), expected.at(i).toObject());
}

void TestSearchExport::recordFields_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("satellite");
    QTest::addColumn<QString>("remarks");
    QTest::addColumn<QString>("op");
    QTest::addColumn<bool>("qslMsg");
    QTest::addColumn<QString>("middle"); // what follows CALL up to RST_SENT, and what follows RST_RCVD
    QTest::addColumn<QString>("tail");
    const QString rest = "<BAND:3>40m<FREQ:5>7.100<QSO_DATE:8>20240105<TIME_ON:4>0930";
    QTest::newRow("plain") << "SSB" << "" << "" << "" << false << "<MODE:3>SSB" + rest << "<EOR>";
    QTest::newRow("empty mode") << "" << "" << "" << "" << false << "<MODE:0>" + rest << "<EOR>";
    QTest::newRow("echo") << "Echo" << "" << "" << "" << false << "<MODE:2>FM<PROP_MODE:3>ECH" + rest << "<EOR>";
    QTest::newRow("echo lower case") << "echo" << "" << "" << "" << false << "<MODE:4>echo" + rest << "<EOR>";
    QTest::newRow("echo ip") << "Echo IP" << "" << "" << "" << false << "<MODE:3>VOI<PROP_MODE:3>ECH" + rest
                             << "<EOR>";
    QTest::newRow("dv ip") << "DV IP" << "" << "" << "" << false
                           << "<MODE:12>DIGITALVOICE<PROP_MODE:8>INTERNET" + rest << "<EOR>";
    QTest::newRow("dvoice") << "DVoice" << "" << "" << "" << false << "<MODE:12>DIGITALVOICE" + rest << "<EOR>";
    // One PROP_MODE only: a satellite QSO is SAT.
    QTest::newRow("echo via satellite") << "Echo" << "AO-91" << "" << "" << false << "<MODE:2>FM" + rest
                                        << "<PROP_MODE:3>SAT<SAT_NAME:5>AO-91<EOR>";
    QTest::newRow("blank remarks, qslmsg") << "CW" << "" << "  " << "" << true << "<MODE:2>CW" + rest
                                           << "<QSLMSG:2>  <EOR>";
    QTest::newRow("remarks twice") << "CW" << "" << "Córdoba <x>" << "" << true << "<MODE:2>CW" + rest
                                   << "<COMMENT:11>Córdoba <x><QSLMSG:11>Córdoba <x><EOR>";
    QTest::newRow("remarks, no qslmsg") << "CW" << "" << "hola" << "" << false << "<MODE:2>CW" + rest
                                        << "<COMMENT:4>hola<EOR>";
    QTest::newRow("blank operator") << "CW" << "" << "" << "   " << false << "<MODE:2>CW" + rest << "<EOR>";
    QTest::newRow("operator with blank") << "CW" << "" << "" << " LU2X" << false << "<MODE:2>CW" + rest
                                         << "<OPERATOR:5> LU2X<EOR>";
}

void TestSearchExport::recordFields()
{
    QFETCH(QString, mode);
    QFETCH(QString, satellite);
    QFETCH(QString, remarks);
    QFETCH(QString, op);
    QFETCH(bool, qslMsg);
    QFETCH(QString, middle);
    QFETCH(QString, tail);
    QsoRow r = SearchFixture::row("N1CALL", "05/01/2024", "09:30", mode, "40m", "7.100");
    r.MyCall = QStringLiteral("N0CALL");
    r.Nombre_Sat = satellite;
    r.Obs = remarks;
    r.Operador = op;
    r.LdA = QStringLiteral("2");
    r.Argento = QStringLiteral("Chubut");
    QString error;
    QCOMPARE(appendedRecord(QsoListCells(r), qslMsg, &error),
             "before"
                 + Windows1252::encode("<STATION_CALLSIGN:6>N0CALL<CALL:6>N1CALL" + middle
                                       + "<RST_SENT:2>59<RST_RCVD:2>57" + tail));
    QCOMPARE(error, QString());
}

void TestSearchExport::listedRowInBytesAsItsLine_data()
{
    // A listed row is exported straight from the bytes the list holds (its cells of plain ASCII
    // as they stand, the others through their text); these rows hold values of every kind. The
    // record is given as text, the file holds it in code page 1252; no record, but the date's
    // complaint, for a date that is no date.
    QTest::addColumn<QStringList>("changes"); // column=value
    QTest::addColumn<bool>("qslMsg");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("error");
    const QString head = "<STATION_CALLSIGN:6>LU1ZZZ<CALL:6>N1CALL<MODE:3>SSB<BAND:3>40m<FREQ:5>7.100"
                         "<QSO_DATE:8>20240105<TIME_ON:4>0930<RST_SENT:2>59<RST_RCVD:2>57";
    const QString tail = "<OPERATOR:4>LU2X<COMMENT:4>hola<EOR>";
    const auto changed = [&](const QString& from, const QString& to) { return QString(head).replace(from, to) + tail; };
    QTest::newRow("plain") << QStringList() << false << head + tail << QString();
    QTest::newRow("accents and code page")
        << QStringList{"12=Ñandú “5€” — ok", "2=ea1ñ"} << true
        << QString(head).replace("<CALL:6>N1CALL", "<CALL:4>ea1ñ")
               + "<OPERATOR:4>LU2X<COMMENT:15>Ñandú “5€” — ok<QSLMSG:15>Ñandú “5€” — ok<EOR>"
        << QString();
    QTest::newRow("outside the code page")
        << QStringList{"12=\U0001F600 Ω 中", "16=\u0100-sat"} << true
        << head + "<PROP_MODE:3>SAT<SAT_NAME:5>?-sat<OPERATOR:4>LU2X<COMMENT:5>? ? ?<QSLMSG:5>? ? ?<EOR>" << QString();
    QTest::newRow("blanks of other alphabets")
        << QStringList{"11=\u00A0", "12=\u3000", "13=\u2028", "14= \t"} << true << head + "<QSLMSG:1>?<EOR>"
        << QString();
    QTest::newRow("modes") << QStringList{"5=Echo IP"} << false
                           << changed("<MODE:3>SSB", "<MODE:3>VOI<PROP_MODE:3>ECH") << QString();
    QTest::newRow("mode, not ascii") << QStringList{"5=Écho"} << false << changed("<MODE:3>SSB", "<MODE:4>Écho")
                                     << QString();
    QTest::newRow("time with seconds") << QStringList{"9=09:30:15"} << false
                                       << changed("<TIME_ON:4>0930", "<TIME_ON:6>093015") << QString();
    QTest::newRow("time, not ascii") << QStringList{"9=0９:30"} << false
                                     << changed("<TIME_ON:4>0930", "<TIME_ON:4>0?30") << QString();
    QTest::newRow("long time") << QStringList{"9=" + QString(40, QLatin1Char(':')) + "12"} << false
                               << changed("<TIME_ON:4>0930", "<TIME_ON:2>12") << QString();
    QTest::newRow("date, short parts") << QStringList{"8= 5.1.2024 "} << false << head + tail << QString();
    QTest::newRow("date, not ascii") << QStringList{"8=0５/01/2024"} << false << QString()
                                     << "La fecha \"0５/01/2024\" del QSO con N1CALL no es válida.";
    QTest::newRow("no date") << QStringList{"8=31/02/2024"} << false << QString()
                             << "La fecha \"31/02/2024\" del QSO con N1CALL no es válida.";
    QTest::newRow("empty") << QStringList{"2=", "3=", "4=", "6=", "10=", "15="} << true
                           << "<STATION_CALLSIGN:0><CALL:0><MODE:3>SSB<BAND:0><FREQ:0><QSO_DATE:8>20240105"
                              "<TIME_ON:4>0930<RST_SENT:0><RST_RCVD:2>57<OPERATOR:4>LU2X<COMMENT:4>hola"
                              "<QSLMSG:4>hola<EOR>"
                           << QString();
}

void TestSearchExport::listedRowInBytesAsItsLine()
{
    QFETCH(QStringList, changes);
    QFETCH(bool, qslMsg);
    QFETCH(QString, record);
    QFETCH(QString, error);
    QsoRow r = SearchFixture::row("N1CALL", "05/01/2024", "09:30", "SSB", "40m", "7.100");
    r.Obs = QStringLiteral("hola");
    r.Operador = QStringLiteral("LU2X");
    QStringList cells = QsoListCells(r);
    for (const QString& change : changes) {
        const qsizetype eq = change.indexOf(QLatin1Char('='));
        cells[change.left(eq).toInt()] = change.mid(eq + 1);
    }
    QString given;
    QCOMPARE(appendedRecord(cells, qslMsg, &given), "before" + Windows1252::encode(record));
    QCOMPARE(given, error);
}

void TestSearchExport::emptyListAsksQuestionFirst()
{
    TestEnv env;
    SearchFixture::fill();
    app().CurrentLogName = QStringLiteral("Base 1");
    SearchWindow* w = Windows::newForm6();
    w->Text5->setText(QStringLiteral("NOBODY"));
    w->SearchLog();
    QVERIFY(!w->Command1->isEnabled());
    w->show();
    w->ExportResultsToAdif();
    QCOMPARE(env.dialogs.texts(),
             (QStringList{"Desea usar el campo COMMENT como QSLMSG?", "No hay QSOs para exportar!"}));
    QCOMPARE(env.dialogs.messages.last().icon, MsgIcon::Exclamation);
    QVERIFY(env.dialogs.fileTitles.isEmpty());
    QVERIFY(w->isVisible());
}

void TestSearchExport::recordsFollowListOrder()
{
    TestEnv env;
    SearchFixture::fill();
    app().CurrentLogName = QStringLiteral("Base 1");
    SearchWindow* w = Windows::newForm6();
    w->SearchLog();
    w->ListView2->header()->sectionClicked(2); // callsign, descending
    env.dialogs.answers = {MsgResult::No, MsgResult::No};
    env.dialogs.files = {env.file("sorted")};
    w->show();
    w->Command1->click();
    QStringList calls;
    for (const QString& line : recordLines(env.readRaw("sorted")))
        calls << line.section("<CALL:", 1).section('>', 1).section('<', 0, 0);
    QCOMPARE(calls, (QStringList{"W1AW", "LU3CCC", "LU2BBB", "LU1AAA", "EA1XYZ"}));
    // The name is used as chosen: no extension added; the LdA and province never written.
    QVERIFY(QFile::exists(env.file("sorted")));
    const QString text = QString::fromLatin1(env.readRaw("sorted"));
    QVERIFY(!text.contains("QSL_RCVD") && !text.contains("LOG_NAME") && !text.contains("Capital"));
    QVERIFY(env.shell.opened.isEmpty());
}

void TestSearchExport::storedDatesAndTimesListedAndExported_data()
{
    QTest::addColumn<QString>("fecha"); // as another tool stored them
    QTest::addColumn<QString>("hora");
    QTest::newRow("dates and times") << "2024-03-07 00:00:00" << "1899-12-30 13:14:00";
    QTest::newRow("a time with a fraction of a second") << "2024-03-07" << "13:14:27.123";
}

// A QSO whose date and time another tool stored in its own forms is listed, found by its day
// and exported as any other.
void TestSearchExport::storedDatesAndTimesListedAndExported()
{
    QFETCH(QString, fecha);
    QFETCH(QString, hora);
    TestEnv env;
    SearchFixture::insert(SearchFixture::row("LU1AAA", "06/03/2024", "23:00:00", "SSB", "40m", "7.100"));
    QVERIFY(Db::exec("INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                     "[Nombre Log], Frecuencia, MiGrid, SuGrid, LdA, Nombre_Sat, Argento) "
                     "VALUES ('CW', '40m', 'LU1ZZZ', 'LU2BBB', ?, ?, '59', '57', '', '', 'Base 1', '7.020', '', '', "
                     "'', '', '')",
                     {fecha, hora}));
    MainWindow* main = mainWindow();
    QTreeWidgetItem* newest = main->ListView2->topLevelItem(0);
    QCOMPARE(newest->text(Search::Estacion), QString("LU2BBB"));
    QCOMPARE(newest->text(Search::Fecha), QString("07/03/2024"));
    QCOMPARE(newest->text(Search::Hora), QString("13:14"));

    env.dialogs.answers = {MsgResult::No, MsgResult::No};
    env.dialogs.files = {env.file("out.adi")};
    QVERIFY(withSearchWindow(main, [&](SearchWindow* w) {
        QCOMPARE(w->ListView2->text(0, Search::Fecha), QString("07/03/2024"));
        QCOMPARE(w->ListView2->text(0, Search::Hora), QString("13:14"));
        w->Text1->setText("07/03/2024");
        w->Text2->setText("07/03/2024");
        w->Command3->click();
        QCOMPARE(w->ListView2->rowCount(), 1);
        QCOMPARE(w->ListView2->text(0, Search::Estacion), QString("LU2BBB"));
        w->Command4->click(); // every QSO again
        QCOMPARE(w->ListView2->rowCount(), 2);
        w->Command1->click();
    }));
    QCOMPARE(env.dialogs.texts().mid(0, 1), QStringList{"Desea usar el campo COMMENT como QSLMSG?"});
    const QStringList records = recordLines(env.readRaw("out.adi"));
    QCOMPARE(records.size(), 2);
    QVERIFY2(records.at(0).contains("<QSO_DATE:8>20240306<TIME_ON:4>2300"), qPrintable(records.at(0)));
    QVERIFY2(records.at(1).contains("<CALL:6>LU2BBB") && records.at(1).contains("<QSO_DATE:8>20240307<TIME_ON:4>1314"),
             qPrintable(records.at(1)));
}

void TestSearchExport::cancelOrNoLeavesFileAlone()
{
    TestEnv env;
    SearchFixture::fill();
    app().CurrentLogName = QStringLiteral("Base 1");
    SearchWindow* w = Windows::newForm6();
    w->SearchLog();
    w->show();
    // Cancel in the dialog: nothing more is asked.
    env.dialogs.answers = {MsgResult::No};
    w->Command1->click();
    QCOMPARE(env.dialogs.messages.size(), 1);
    QVERIFY(w->isVisible());
    // An existing file and No: it keeps its content.
    env.writeRaw("old.adi", "old content");
    env.dialogs.clear();
    env.dialogs.answers = {MsgResult::No, MsgResult::No};
    env.dialogs.files = {env.file("old.adi")};
    w->Command1->click();
    QCOMPARE(env.dialogs.messages.size(), 2);
    QCOMPARE(env.dialogs.messages[1].text, "El archivo \r\n" + env.file("old.adi") + "\r\nya existe!\r\n\r\nsobregraba?");
    QCOMPARE(env.dialogs.messages[1].icon, MsgIcon::Question);
    QCOMPARE(env.dialogs.messages[1].defaultButton, MsgResult::No);
    QCOMPARE(env.readRaw("old.adi"), QByteArray("old content"));
    QVERIFY(w->isVisible());
    // Yes replaces it.
    env.dialogs.clear();
    env.dialogs.answers = {MsgResult::No, MsgResult::Yes, MsgResult::No};
    env.dialogs.files = {env.file("old.adi")};
    w->Command1->click();
    QVERIFY(env.readRaw("old.adi").endsWith("<EOF>\r\n"));
    QVERIFY(w->isHidden());
}

void TestSearchExport::failureLeavesNoFileAndWindowOpen_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("badDate");
    QTest::newRow("folder missing") << "missing/out.adi" << "";
    QTest::newRow("row date is no date") << "old.adi" << "31/02/2024";
}

void TestSearchExport::failureLeavesNoFileAndWindowOpen()
{
    QFETCH(QString, file);
    QFETCH(QString, badDate);
    TestEnv env;
    SearchFixture::fill();
    if (!badDate.isEmpty())
        SearchFixture::insert(SearchFixture::row("LU5BAD", badDate, "10:00", "SSB", "40m", "7.000"));
    env.writeRaw("old.adi", "old content");
    app().CurrentLogName = QStringLiteral("Base 1");
    SearchWindow* w = Windows::newForm6();
    w->SearchLog();
    w->show();
    env.dialogs.answers = {MsgResult::No, MsgResult::Yes};
    env.dialogs.files = {env.file(file)};
    w->Command1->click();
    QCOMPARE(env.dialogs.messages.last().icon, MsgIcon::Critical);
    QVERIFY(env.dialogs.messages.last().text.startsWith("No se pudo"));
    QVERIFY(env.dialogs.messages.last().text.contains(env.file(file)));
    QVERIFY(!env.dialogs.texts().join('|').contains("Guardado!"));
    QCOMPARE(env.readRaw("old.adi"), QByteArray("old content"));
    QVERIFY(!QFile::exists(env.file("missing/out.adi")));
    QCOMPARE(QDir(env.dir()).entryList({"*.adi*"}, QDir::Files), QStringList{"old.adi"}); // no temporary left
    QVERIFY(w->isVisible());
}

QTEST_MAIN(TestSearchExport)
#include "tst_search_export.moc"
