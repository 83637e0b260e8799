// The uploads of the search window's list to LdA and eQSL, driven through the window's buttons
// against fake servers over TLS.
#include "webfixture.h"

#include "../edit_search/searchfixture.h"

#include "app/windows.h"
#include "core/state.h"
#include "edit_search/search.h"
#include "edit_search/searchwindow.h"
#include "online/uploads.h"
#include "settings/settingswindow.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

using namespace Search;

namespace {
const QString kLdaPassword = QStringLiteral("p&ss#1 %20=/");
const QString kEqslPassword = QStringLiteral("e#q&l");
const QByteArray kLdaPath = "/php/vodadoza2Tirvane.php";
const QByteArray kEqslPath = "/qslcard/importADIF.cfm";

// A row as the search list shows it.
QStringList listed(const QString& call, const QString& freq, const QString& band, const QString& mode,
                   const QString& satellite = QString(), const QString& remarks = QString())
{
    QStringList c;
    for (int i = 0; i < ColumnCount; ++i)
        c << QString();
    c[Indice] = QStringLiteral("nombre1");
    c[Id] = QStringLiteral("1");
    c[Estacion] = call;
    c[Banda] = band;
    c[Frec] = freq;
    c[Modo] = mode;
    c[RSe] = QStringLiteral("59");
    c[RSr] = QStringLiteral("57");
    c[Fecha] = QStringLiteral("05/03/2021");
    c[Hora] = QStringLiteral("10:07");
    c[MiCall] = QStringLiteral("LU1ZZZ");
    c[Observaciones] = remarks;
    c[Satelite] = satellite;
    return c;
}

QList<QStringList> plainRows(int n)
{
    QList<QStringList> rows;
    for (int i = 0; i < n; ++i)
        rows << listed(QStringLiteral("LU%1AAA").arg(i + 1), "7.050", "40m", "SSB");
    return rows;
}

QString colourName(const QColor& c)
{
    const struct {
        unsigned value;
        const char* name;
    } names[] = {{Uploads::kBlack, "black"}, {Uploads::kDarkGreen, "green"}, {Uploads::kRed, "red"},
                 {Uploads::kDarkBlue, "blue"}, {Uploads::kOrange, "orange"}};
    for (const auto& n : names) {
        if (colourFromWin(n.value) == c)
            return QLatin1String(n.name);
    }
    return c.name();
}

// The lines of the reply panel, each as "<colour> <text>".
QStringList panel(const SearchWindow* w)
{
    QStringList out;
    const QTextDocument* doc = w->RichTextBox1->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.text().isEmpty() && !b.next().isValid())
            break; // the empty block after the last line
        const QTextCharFormat f = b.begin().atEnd() ? b.charFormat() : b.begin().fragment().charFormat();
        out << colourName(f.foreground().color()) + QLatin1Char(' ') + b.text();
    }
    return out;
}

// The closing lines; rows that failed and rows without answer are counted only when there are any.
QStringList summary(int loaded, int duplicates, const QString& service, int failed = 0, int unanswered = 0)
{
    const QString dashes(28, QLatin1Char('-'));
    QStringList out{"blue " + dashes, QStringLiteral("blue QSOs   Cargados: %1").arg(loaded),
                    QStringLiteral("blue QSOs Duplicados: %1").arg(duplicates)};
    if (failed)
        out << QStringLiteral("blue QSOs No subidos: %1").arg(failed);
    if (unanswered)
        out << QStringLiteral("blue QSOs sin respuesta: %1 (pueden haberse subido)").arg(unanswered);
    return out + QStringList{"blue Desconectado de " + service + ".", "blue " + dashes};
}

// The search window with rows listed, the LdA and eQSL accounts set, both services over TLS.
struct World {
    TestEnv env;
    FakeWebServer lda;
    FakeWebServer eqsl;
    SearchWindow* w = nullptr;

    explicit World(const QList<QStringList>& rows)
    {
        startTls(lda);
        startTls(eqsl);
        trustTestCertificate();
        writeServices(env, {{"LdA", lda.base()}, {"eQSL", eqsl.base()}});
        SettingsWindow* settings = Windows::form2();
        settings->Text8->setText("lu1zzz@correo.ar");
        settings->Text7->setText(kLdaPassword);
        settings->Text9->setText("LU1ZZZ");
        settings->Text10->setText(kEqslPassword);
        w = Windows::newForm6();
        QsoRowTable table;
        for (const QStringList& cells : rows)
            table.append(cells);
        w->SetResults(std::move(table));
        showActive(w);
    }
    // Presses the button with the answers to its questions and waits for the run's end.
    void run(QPushButton* button, const QList<MsgResult>& answers = {MsgResult::Yes})
    {
        env.dialogs.answers = answers;
        button->click();
        waitForEnd();
    }
    // Follows the run as the program's own loop does: woken by each event, not by polling.
    void waitForEnd() const
    {
        QTimer wake;
        wake.start(100);
        QElapsedTimer t;
        t.start();
        const int deadline = deadlineMs(); // 2,001 QSOs on a busy machine
        while (w->uploadRunning() && t.elapsed() < deadline)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QVERIFY(!w->uploadRunning());
    }
    static QList<SentQuery> sent(const FakeWebServer& s)
    {
        QList<SentQuery> out;
        for (const FakeWebServer::Request& r : s.requests)
            out << decodeQuery(r.query);
        return out;
    }
};
}

class TestUploads : public QObject {
    Q_OBJECT
private slots:
    void ldaRequests();
    void eqslRecords_data();
    void eqslRecords();
    void answers_data();
    void answers();
    void fatalAnswerEndsRun_data();
    void fatalAnswerEndsRun();
    void summaryOfLdaRun();
    void warningOver50_data();
    void warningOver50();
    void refusedBeforeAnyQuestion_data();
    void refusedBeforeAnyQuestion();
    void countBeyondListEndsWithoutSummary();
    void noRowLimit();
    void silentServer();
    void eachQsoSentOnce_data();
    void eachQsoSentOnce();
    void lateAnswerBelongsToItsRow();
    void notSentInTime();
    void controlsWaitDuringRun_data();
    void controlsWaitDuringRun();
    void closingWindowEndsRun();
};

void TestUploads::ldaRequests()
{
    const QString remarks = QStringLiteral("Saludos & 73 #1 50% ñ");
    World world({listed("LU1AAA", "7.050", "40m", "SSB", "", remarks),
                 listed("LU2BBB", "3.650", "80m", "CW"),
                 listed("LU3CCC", "28.500", "10m", "FM"),
                 listed("LU4DDD", "145.900", "2m", "DVoice", "AO-91"),
                 listed("LU5EEE", "435.000", "70cm", "FM", "SO-50"),
                 listed("LU6FFF", "5.357", "60m", "SSB"),
                 listed("LU7GGG", "14.200", "20m", "Echo IP"),
                 listed("LU8HHH", "21.300", "15m", "DV IP"),
                 listed("LU9III", "7.100", "40m", "Echo"),
                 listed("LW1JJJ", "", "40m", "SSB")});
    world.run(world.w->Command6, {MsgResult::Yes});

    const QList<SentQuery> sent = World::sent(world.lda);
    QCOMPARE(sent.size(), 10);
    QCOMPARE(sent[0].keys, (QStringList{"user", "pass", "micall", "sucall", "banda", "modo", "fecha", "hora", "rst",
                                        "x_qslMSG"}));
    QCOMPARE(sent[0].separators, QString(9, QLatin1Char('&')));
    // Every value arrives whole, "&", "#", "%" and blanks included.
    QCOMPARE(sent[0].values, (QStringList{"lu1zzz@correo.ar", kLdaPassword, "LU1ZZZ", "LU1AAA", "40m", "SSB",
                                          "05/03/2021", "1007", "59", remarks}));
    QStringList table;
    for (const SentQuery& q : sent)
        table << q.values.mid(3, 3).join(QLatin1Char('|')) + QLatin1Char('|') + q.values.at(9);
    const QStringList expected{
        "LU1AAA|40m|SSB|" + remarks,
        "LU2BBB|80m|CW|",
        "LU3CCC|10m|FM|",
        "LU4DDD|2m|Sat DV|",
        "LU5EEE|70cm|Sat FM|",
        "LU6FFF|60m|SSB|", // no table band for 5 MHz: the row's own
        "LU7GGG|VOIP|ECHO|",
        "LU8HHH|VOIP|DV|",
        "LU9III|40m|ECHO|",
        "LW1JJJ|40m|SSB|",
    };
    QCOMPARE(table, expected);
    QVERIFY(app().UseCommentAsQslMsg);
    QCOMPARE(world.env.dialogs.texts(), QStringList{"Desea usar el campo COMMENT como QSLMSG?"});
    QCOMPARE(world.env.dialogs.messages[0].icon, MsgIcon::Question);
    QCOMPARE(world.env.dialogs.messages[0].buttons, MsgButtons::YesNo);
    // Each QSO on a connection of its own, which the server was not holding from before.
    QCOMPARE(world.lda.connections, 10);

    // Answered No: the remarks stay home.
    world.lda.requests.clear();
    world.run(world.w->Command6, {MsgResult::No});
    QVERIFY(!app().UseCommentAsQslMsg);
    QCOMPARE(World::sent(world.lda).first().values.at(9), QString());
}

void TestUploads::eqslRecords_data()
{
    QTest::addColumn<bool>("qslMsg");
    QTest::addColumn<QStringList>("records");
    const QString d = "<QSO_DATE:8>20210305<TIME_ON:4>1007";
    const QStringList common{
        "<STATION_CALLSIGN:5>LU9AB<CALL:6>EA1XYZ<BAND:3>40m<MODE:3>SSB" + d + "<EOR><EOF>",
        "<STATION_CALLSIGN:6>LU1ZZZ<CALL:6>LU2BBB<BAND:2>2m<MODE:12>DIGITALVOICE" + d + "<EOR><EOF>",
        "<STATION_CALLSIGN:6>LU1ZZZ<CALL:6>LU3CCC<BAND:3>20m<MODE:12>DIGITALVOICE" + d + "<EOR><EOF>",
        "<STATION_CALLSIGN:6>LU1ZZZ<CALL:6>LU4DDD<BAND:3>20m<MODE:2>FM" + d + "<PROP_MODE:3>ECH<EOR><EOF>",
        "<STATION_CALLSIGN:6>LU1ZZZ<CALL:6>LU5EEE<BAND:3>40m<MODE:2>FM" + d + "<PROP_MODE:3>ECH<EOR><EOF>",
        "<STATION_CALLSIGN:6>LU1ZZZ<CALL:6>LU6FFF<BAND:4>70cm<MODE:2>FM" + d
            + "<PROP_MODE:3>SAT<SAT_NAME:5>SO-50<EOR><EOF>",
        // Echo through a satellite: one PROP_MODE, the satellite's.
        "<STATION_CALLSIGN:6>LU1ZZZ<CALL:6>LU7GGG<BAND:2>2m<MODE:2>FM" + d
            + "<PROP_MODE:3>SAT<SAT_NAME:5>AO-91<EOR><EOF>",
        "<STATION_CALLSIGN:6>LU1ZZZ<CALL:6>LU8HHH<BAND:3>60m<MODE:3>USB" + d + "<EOR><EOF>",
    };
    const QString remarks = QStringLiteral("Hola #1 & 73 ñ");
    const QString withRemarks = "<STATION_CALLSIGN:6>LU1ZZZ<CALL:4>W1AW<BAND:3>80m<MODE:2>CW" + d
                                + "<COMMENT:14>" + remarks;
    QTest::newRow("COMMENT as QSLMSG") << true << (common + QStringList{withRemarks + "<QSLMSG:14>" + remarks + "<EOR><EOF>"});
    QTest::newRow("COMMENT only") << false << (common + QStringList{withRemarks + "<EOR><EOF>"});
}

void TestUploads::eqslRecords()
{
    QFETCH(bool, qslMsg);
    QFETCH(QStringList, records);
    QStringList first = listed("EA1XYZ", "7.050", "40m", "SSB");
    first[MiCall] = "LU9AB";
    World world({first,
                 listed("LU2BBB", "145.900", "2m", "DVoice"),
                 listed("LU3CCC", "14.200", "20m", "DV IP"),
                 listed("LU4DDD", "14.200", "20m", "Echo IP"),
                 listed("LU5EEE", "7.100", "40m", "Echo"),
                 listed("LU6FFF", "435.000", "70cm", "FM", "SO-50"),
                 listed("LU7GGG", "145.900", "2m", "Echo", "AO-91"),
                 listed("LU8HHH", "5.357", "60m", "USB"),
                 listed("W1AW", "3.650", "80m", "CW", "", "Hola #1 & 73 ñ")});
    world.eqsl.script(kEqslPath, {FakeWebServer::text("Result: 1 out of 1 records added")});
    world.run(world.w->Command8, {qslMsg ? MsgResult::Yes : MsgResult::No});

    const QList<SentQuery> sent = World::sent(world.eqsl);
    QCOMPARE(sent.size(), records.size());
    const QString header = "VODadoza Tirvane Ver 2.1.19<EOH>";
    QStringList data;
    for (const SentQuery& q : sent) {
        QCOMPARE(q.keys, (QStringList{"ADIFData", "EQSL_USER", "EQSL_PSWD"}));
        QCOMPARE(q.values.mid(1), (QStringList{"LU1ZZZ", kEqslPassword}));
        QVERIFY(q.values.at(0).startsWith(header));
        data << q.values.at(0).mid(header.size());
    }
    QCOMPARE(data, records);
    QVERIFY(world.lda.requests.isEmpty());

    // Each request is preceded by its record's first 75 characters in dark blue.
    const QStringList lines = panel(world.w);
    QCOMPARE(lines.mid(0, 2), (QStringList{"black Conectando con eQSL ...", "black " + QString(26, '-')}));
    for (int i = 0; i < records.size(); ++i) {
        QCOMPARE(lines.at(2 + 2 * i), "blue " + records.at(i).left(75) + " ...");
        QCOMPARE(lines.at(3 + 2 * i), QStringLiteral("green Result: 1 out of 1 records added"));
    }
    QCOMPARE(lines.mid(2 + 2 * records.size()), summary(records.size(), 0, "eQSL"));
    QCOMPARE(world.w->Frame5->title(), QStringLiteral("Respuesta de Log eQSL ..."));
}

void TestUploads::answers_data()
{
    QTest::addColumn<bool>("toEqsl");
    // 0: body is the whole answer, byte for byte; -1: the body's bytes, then the connection closed
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("line"); // the row's line in the panel; an orange one counts as without answer
    QTest::addColumn<int>("loaded");
    QTest::addColumn<int>("duplicates");
    QTest::addColumn<int>("failed");

    const QByteArray text = "text/plain; charset=utf-8";
    QTest::newRow("LdA loaded") << false << 200 << text << QByteArray("QSO OK!") << "green QSO OK!" << 1 << 0 << 0;
    QTest::newRow("LdA page") << false << 200 << QByteArray("text/html; charset=utf-8")
                              << QByteArray("<html><body><b>Guardado OK!</b></body></html>")
                              << "green Guardado OK!" << 1 << 0 << 0;
    QTest::newRow("LdA duplicate") << false << 200 << text << QByteArray("QSO duplicado!") << "red QSO duplicado!" << 0
                                   << 1 << 0;
    QTest::newRow("LdA error") << false << 200 << text << QByteArray("Error: fecha") << "red Error: fecha" << 0 << 0
                               << 0;
    QTest::newRow("LdA unknown call") << false << 200 << text << QByteArray("No es Call ni Alias")
                                      << "red No es Call ni Alias" << 0 << 0 << 0;
    QTest::newRow("LdA no marker") << false << 200 << text << QByteArray("sin novedad") << "green sin novedad" << 0 << 0
                                   << 0;
    QTest::newRow("LdA error status") << false << 500 << text << QByteArray("OK!")
                                      << "red LU1AAA: no se subió (el servidor respondió con el código 500)" << 0 << 0
                                      << 1;
    // Broken answers: a reason in Spanish, never the transport's English or an empty line.
    const QString invalid = QStringLiteral("red LU1AAA: no se subió (respuesta no válida)");
    QTest::newRow("LdA broken compression")
        << false << 0 << text
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Encoding: gzip\r\n"
                      "Content-Length: 11\r\nConnection: keep-alive\r\n\r\nOK! no gzip")
        << invalid << 0 << 0 << 1;
    QTest::newRow("LdA broken chunks")
        << false << 0 << text
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n"
                      "Connection: keep-alive\r\n\r\nZZ\r\nOK!\r\n0\r\n\r\n")
        << QStringLiteral("red LU1AAA: no se subió (el servidor respondió sin datos)") << 0 << 0 << 1;
    QTest::newRow("LdA binary body") << false << 200 << QByteArray("application/octet-stream")
                                     << QByteArray("\x1f\x8b\x08\x00OK!\x00\x03\xff\xfe", 11) << invalid << 0 << 0 << 1;
    QTest::newRow("LdA redirect to http")
        << false << 0 << text
        << QByteArray("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:9/php/vodadoza2Tirvane.php\r\n"
                      "Content-Length: 0\r\nConnection: keep-alive\r\n\r\n")
        << QStringLiteral("red LU1AAA: no se subió (el servidor redirigió a una dirección no segura (http))") << 0 << 0
        << 1;
    // A request that carries a password follows no redirect, not even to its own server.
    QTest::newRow("LdA redirect elsewhere")
        << false << 0 << text
        << QByteArray("HTTP/1.1 302 Found\r\nLocation: /php/otro.php\r\nContent-Length: 0\r\nConnection: keep-alive\r\n\r\n")
        << QStringLiteral("red LU1AAA: no se subió (el servidor respondió con el código 302)") << 0 << 0 << 1;
    // The request went whole, its answer did not come whole: the server may have taken the QSO.
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 40\r\n\r\n";
    QTest::newRow("LdA closed unanswered")
        << false << -1 << text << QByteArray()
        << QStringLiteral("orange LU1AAA: el servidor cerró la conexión sin responder: puede haberse subido") << 0 << 0 << 0;
    QTest::newRow("LdA cut off")
        << false << -1 << text << head + "OK! QSO guard"
        << QStringLiteral("orange LU1AAA: la respuesta del servidor llegó cortada: puede haberse subido") << 0 << 0 << 0;
    QTest::newRow("eQSL cut off")
        << true << -1 << text
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nResult: 1\r\n")
        << QStringLiteral("orange LU1AAA: la respuesta del servidor llegó cortada: puede haberse subido") << 0 << 0 << 0;
    QTest::newRow("eQSL loaded") << true << 200 << text << QByteArray("Result: 1 out of 1 records added")
                                 << "green Result: 1 out of 1 records added" << 1 << 0 << 0;
    QTest::newRow("eQSL duplicate") << true << 200 << text << QByteArray("Result: 0 out of 1 records added Duplicate")
                                    << "green Result: 0 out of 1 records added Duplicate" << 0 << 1 << 0;
    QTest::newRow("eQSL error") << true << 200 << text << QByteArray("Error: No match on eQSL_User")
                                << "red Error: No match on eQSL_User" << 0 << 0 << 0;
    QTest::newRow("eQSL error status") << true << 404 << text << QByteArray("Result: 1")
                                       << "red LU1AAA: no se subió (el servidor respondió con el código 404)" << 0 << 0
                                       << 1;
    QTest::newRow("eQSL binary body") << true << 200 << QByteArray("image/gif")
                                      << QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00Result: 1", 22) << invalid << 0
                                      << 0 << 1;
}

void TestUploads::answers()
{
    QFETCH(bool, toEqsl);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, line);
    QFETCH(int, loaded);
    QFETCH(int, duplicates);
    QFETCH(int, failed);

    World world(plainRows(1));
    FakeWebServer::Reply reply = status > 0 ? FakeWebServer::text(body, contentType)
                                 : status == 0 ? FakeWebServer::raw(body) : FakeWebServer::closing(body);
    reply.status = status;
    (toEqsl ? world.eqsl : world.lda).script(toEqsl ? kEqslPath : kLdaPath, {reply});
    world.run(toEqsl ? world.w->Command8 : world.w->Command6);

    QStringList lines = panel(world.w);
    QCOMPARE(lines.mid(toEqsl ? 3 : 1, 1), QStringList{line});
    const int unanswered = line.startsWith(QLatin1String("orange")) ? 1 : 0;
    QCOMPARE(lines.mid(toEqsl ? 4 : 2), summary(loaded, duplicates, toEqsl ? "eQSL" : "LdA", failed, unanswered));
    // The run is over, whatever its answer was.
    QCOMPARE(world.w->ProgressBar1->value(), 1);
    QCOMPARE(world.w->ProgressBar1->maximum(), 1);
}

void TestUploads::fatalAnswerEndsRun_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("wrong password") << QByteArray("Error de Contraseña!");
    QTest::newRow("station not in LdA") << QByteArray("LU1ZZZ NO existe en LdA!");
}

void TestUploads::fatalAnswerEndsRun()
{
    QFETCH(QByteArray, answer);
    World world(plainRows(3));
    world.lda.script(kLdaPath, {FakeWebServer::text(answer)});
    world.run(world.w->Command6);
    QCOMPARE(world.lda.requests.size(), 1);
    QCOMPARE(panel(world.w), QStringList({"black Conectando con LdA ...", "red " + QString::fromUtf8(answer)})
                                 + summary(0, 0, "LdA"));
    QVERIFY(app().UploadFatalError);
}

void TestUploads::summaryOfLdaRun()
{
    World world(plainRows(4));
    world.lda.script(kLdaPath, {FakeWebServer::text("OK!"), FakeWebServer::text("OK!"),
                                FakeWebServer::text("duplicado!"), FakeWebServer::text("OK!")});
    QVERIFY(world.w->Frame5->isHidden());
    world.run(world.w->Command6, {MsgResult::No});

    QCOMPARE(panel(world.w), QStringList({"black Conectando con LdA ...", "green OK!", "green OK!", "red duplicado!",
                                          "green OK!"})
                                 + summary(3, 1, "LdA"));
    QCOMPARE(world.w->Frame5->title(), QStringLiteral("Respuesta de Log de Argentina ..."));
    QVERIFY(world.w->Frame5->isVisible());
    QCOMPARE(world.w->ProgressBar1->value(), 4);
    QCOMPARE(world.w->ProgressBar1->maximum(), 4);
    QCOMPARE(app().LdaLoadedCount, 3);
    QCOMPARE(app().LdaDuplicateCount, 1);
    QCOMPARE(app().LastResponseText, QStringLiteral("OK!"));

    // "Cerrar" hides the panel and keeps its lines for a look later.
    QVERIFY(world.w->Command7->isEnabled());
    world.w->Command7->click();
    QVERIFY(world.w->Frame5->isHidden());
    QCOMPARE(panel(world.w).size(), 10);
}

void TestUploads::warningOver50_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<int>("sent");
    QTest::newRow("50 rows") << 50 << QList<MsgResult>{MsgResult::No} << false << 50;
    QTest::newRow("51 rows, Cancel") << 51 << QList<MsgResult>{MsgResult::Cancel} << true << 0;
    QTest::newRow("51 rows, OK") << 51 << QList<MsgResult>{MsgResult::Ok, MsgResult::No} << true << 51;
}

void TestUploads::warningOver50()
{
    QFETCH(int, rows);
    QFETCH(QList<MsgResult>, answers);
    QFETCH(bool, warned);
    QFETCH(int, sent);
    World world(plainRows(rows));
    world.run(world.w->Command6, answers);
    QCOMPARE(world.lda.requests.size(), sent);

    const QList<FakeDialogs::Message>& messages = world.env.dialogs.messages;
    if (warned) {
        QCOMPARE(messages[0].text, QStringLiteral("Más de 50 QSOs para subir!\r\n\r\npuede que domore mucho tiempo, "
                                                  "prosigue o Cancela?\r\n\r\nSUGERENCIA: Filre por fecha para "
                                                  "subilos en etapas"));
        QCOMPARE(messages[0].icon, MsgIcon::Exclamation);
        QCOMPARE(messages[0].buttons, MsgButtons::OkCancel);
        QCOMPARE(messages[0].defaultButton, MsgResult::Cancel);
    }
    // Cancel asks nothing further and leaves the panel alone.
    QCOMPARE(messages.size(), (warned ? 1 : 0) + (sent ? 1 : 0));
    QCOMPARE(world.w->Frame5->isVisible(), sent > 0);
}

void TestUploads::refusedBeforeAnyQuestion_data()
{
    QTest::addColumn<bool>("toEqsl");
    QTest::addColumn<QString>("box");     // settings box emptied
    QTest::addColumn<QString>("address"); // servicios.ini entry of the service: "" none, "http" plain
    QTest::addColumn<QString>("message");
    const QString account = QStringLiteral("Sin configurar Usuario o Contraseña!");
    QTest::newRow("LdA user") << false << "Text8" << "tls" << account;
    QTest::newRow("LdA password") << false << "Text7" << "tls" << account;
    QTest::newRow("LdA no address") << false << "" << ""
                                    << "No hay dirección para LdA en servicios.ini: escríbala allí (LdA=https://...).";
    QTest::newRow("LdA plain address") << false << "" << "http"
                                       << "La dirección de LdA en servicios.ini no es segura (%1): la contraseña "
                                          "solo se envía a una dirección https://.";
    QTest::newRow("eQSL user") << true << "Text9" << "tls" << account;
    QTest::newRow("eQSL password") << true << "Text10" << "tls" << account;
    QTest::newRow("eQSL plain address") << true << "" << "http"
                                        << "La dirección de eQSL en servicios.ini no es segura (%1): la contraseña "
                                           "solo se envía a una dirección https://.";
}

void TestUploads::refusedBeforeAnyQuestion()
{
    QFETCH(bool, toEqsl);
    QFETCH(QString, box);
    QFETCH(QString, address);
    QFETCH(QString, message);
    World world(plainRows(60));
    FakeWebServer plain;
    startPlain(plain);
    const QString key = toEqsl ? "eQSL" : "LdA";
    QMap<QString, QString> addresses{{"LdA", world.lda.base()}, {"eQSL", world.eqsl.base()}};
    addresses[key] = address == "tls" ? addresses[key] : address == "http" ? plain.base() : QString();
    writeServices(world.env, addresses);
    if (!box.isEmpty())
        Windows::form2()->findChild<QLineEdit*>(box)->clear();

    world.run(toEqsl ? world.w->Command8 : world.w->Command6, {MsgResult::Ok, MsgResult::Yes});
    QCOMPARE(world.env.dialogs.texts(), QStringList{message.contains("%1") ? message.arg(plain.base()) : message});
    QCOMPARE(world.env.dialogs.messages[0].icon, MsgIcon::Exclamation);
    QVERIFY(world.lda.requests.isEmpty() && world.eqsl.requests.isEmpty() && plain.requests.isEmpty());
    QVERIFY(world.w->Frame5->isHidden());
    QVERIFY(world.w->Command6->isEnabled() && world.w->Command8->isEnabled());
}

void TestUploads::countBeyondListEndsWithoutSummary()
{
    World world(plainRows(2));
    world.w->Label6->setText("3");
    world.run(world.w->Command6);
    QCOMPARE(world.lda.requests.size(), 2);
    QCOMPARE(panel(world.w), (QStringList{"black Conectando con LdA ...", "green OK", "green OK",
                                          "blue Desconectado de LdA."}));
    QVERIFY(world.w->Command7->isEnabled());
    QVERIFY(world.w->Command6->isEnabled());
}

void TestUploads::noRowLimit()
{
    World world(plainRows(2001));
    world.lda.script(kLdaPath, {FakeWebServer::text("OK!")});
    world.run(world.w->Command6, {MsgResult::Ok, MsgResult::No});
    QCOMPARE(world.lda.requests.size(), 2001);
    QCOMPARE(decodeQuery(world.lda.requests.last().query).values.at(3), QStringLiteral("LU2001AAA"));
    QCOMPARE(panel(world.w).mid(2002), summary(2001, 0, "LdA"));
    QCOMPARE(world.w->ProgressBar1->value(), 2001);
}

void TestUploads::silentServer()
{
    World world(plainRows(2));
    world.lda.script(kLdaPath, {FakeWebServer::silence()});
    world.w->Timer2->setInterval(200);
    world.run(world.w->Command6);
    // The server may have taken them all the same: they are not told as lost.
    const QString unknown = "orange %1: sin respuesta en 5 s: puede haberse subido";
    QCOMPARE(panel(world.w), QStringList({"black Conectando con LdA ...", unknown.arg("LU1AAA"), unknown.arg("LU2AAA")})
                                 + summary(0, 0, "LdA", 0, 2));
    QCOMPARE(world.w->ProgressBar1->value(), 2);
    QVERIFY(!world.w->Timer2->isActive());
    QVERIFY(!platform().web->busy(UploadRun::kChannel));
}

void TestUploads::eachQsoSentOnce_data()
{
    QTest::addColumn<bool>("toEqsl");
    // One reply a request: "a" answered, "c" the connection closed unanswered, "s" closed
    // within the status line.
    QTest::addColumn<QString>("replies");
    QTest::newRow("LdA, every connection closed unanswered") << false << "ccccc";
    QTest::newRow("LdA, some answered, others closed") << false << "cacsa";
    QTest::newRow("eQSL, every connection closed unanswered") << true << "ccccc";
    QTest::newRow("eQSL, some answered, others closed") << true << "cacsa";
}

// A connection that closes before the answer leaves its QSO unsettled: it is never sent again
// by itself, whether on the same connection or a new one.
void TestUploads::eachQsoSentOnce()
{
    QFETCH(bool, toEqsl);
    QFETCH(QString, replies);
    World world(plainRows(int(replies.size())));
    const QByteArray answer = toEqsl ? "Result: 1 out of 1 records added" : "QSO OK!";
    QList<FakeWebServer::Reply> script;
    for (QChar r : replies)
        script << (r == 'a' ? FakeWebServer::text(answer)
                   : r == 's' ? FakeWebServer::closing("HTTP/1.1 20")
                              : FakeWebServer::closing());
    FakeWebServer& server = toEqsl ? world.eqsl : world.lda;
    server.script(toEqsl ? kEqslPath : kLdaPath, script);
    world.run(toEqsl ? world.w->Command8 : world.w->Command6, {MsgResult::No});

    QStringList calls, expected, rowLines;
    for (const SentQuery& q : World::sent(server))
        calls << (toEqsl ? q.values.at(0).section("<CALL:", 1).section('>', 1).section('<', 0, 0) : q.values.at(3));
    const int answered = int(replies.count('a'));
    for (int i = 0; i < replies.size(); ++i) {
        const QString call = QStringLiteral("LU%1AAA").arg(i + 1);
        expected << call;
        rowLines << (replies.at(i) == 'a' ? "green " + answer
                                          : "orange " + call
                                                + ": el servidor cerró la conexión sin responder: puede haberse subido");
    }
    QCOMPARE(calls, expected);
    const QStringList lines = panel(world.w);
    QStringList shown = lines;
    shown.removeIf([](const QString& l) { return !l.startsWith("green") && !l.startsWith("orange"); });
    QCOMPARE(shown, rowLines);
    const QStringList tail = summary(answered, 0, toEqsl ? "eQSL" : "LdA", 0, int(replies.size()) - answered);
    QCOMPARE(lines.mid(lines.size() - tail.size()), tail);
}

void TestUploads::lateAnswerBelongsToItsRow()
{
    World world(plainRows(3));
    world.lda.script(kLdaPath, {FakeWebServer::silence(), FakeWebServer::silence(), FakeWebServer::text("OK!")});
    world.env.dialogs.answers = {MsgResult::No};
    world.w->Command6->click();
    QTRY_COMPARE(world.lda.requests.size(), 1);
    QVERIFY(world.w->Timer2->isActive());
    QCOMPARE(world.w->Timer2->interval(), 5000);
    // Row 1's five seconds run out.
    QVERIFY(QMetaObject::invokeMethod(world.w->Timer2, "timeout"));
    QTRY_COMPARE(world.lda.requests.size(), 2);
    // Row 1's answer comes late, while row 2 waits: it is not taken.
    world.lda.releaseOldest(FakeWebServer::text("fila 1 OK!"));
    pump(100);
    QVERIFY(world.w->uploadRunning());
    QCOMPARE(world.lda.requests.size(), 2);
    // Row 2's own answer.
    world.lda.releaseOldest(FakeWebServer::text("fila 2 duplicado!"));
    QTRY_VERIFY(!world.w->uploadRunning());
    QCOMPARE(panel(world.w),
             QStringList({"black Conectando con LdA ...", "orange LU1AAA: sin respuesta en 5 s: puede haberse subido",
                          "red fila 2 duplicado!", "green OK!"})
                 + summary(1, 1, "LdA", 0, 1));
    QCOMPARE(world.w->ProgressBar1->value(), 3);
}

// Out of time before the request has left (a TLS handshake never answered): not uploaded.
void TestUploads::notSentInTime()
{
    World world(plainRows(2));
    FakeWebServer mute; // plain, so the client's handshake finds no answer
    startPlain(mute);
    writeServices(world.env, {{"LdA", mute.base().replace("http:", "https:")}, {"eQSL", world.eqsl.base()}});
    world.w->Timer2->setInterval(200);
    world.run(world.w->Command6);
    const QString line = "red %1: no se subió (no se pudo conectar con el servidor en 5 s)";
    QCOMPARE(panel(world.w), QStringList({"black Conectando con LdA ...", line.arg("LU1AAA"), line.arg("LU2AAA")})
                                 + summary(0, 0, "LdA", 2));
    QVERIFY(mute.requests.isEmpty());
    QCOMPARE(world.w->ProgressBar1->value(), 2);
}

void TestUploads::controlsWaitDuringRun_data()
{
    QTest::addColumn<bool>("toEqsl");
    QTest::newRow("LdA") << false;
    QTest::newRow("eQSL") << true;
}

void TestUploads::controlsWaitDuringRun()
{
    QFETCH(bool, toEqsl);
    World world(plainRows(2));
    SearchWindow* w = world.w;
    FakeWebServer& server = toEqsl ? world.eqsl : world.lda;
    server.script(toEqsl ? kEqslPath : kLdaPath, {FakeWebServer::silence(), FakeWebServer::text("OK")});
    w->Text5->setText("LU*"); // a filter typed: "Borrar Filtros" is usable
    QVERIFY(w->Command4->isEnabled());
    world.env.dialogs.answers = {MsgResult::No};
    (toEqsl ? w->Command8 : w->Command6)->click();
    QTRY_COMPARE(server.requests.size(), 1);

    QVERIFY(w->uploadRunning());
    for (QWidget* c : std::initializer_list<QWidget*>{w->Command6, w->Command8, w->Command3, w->Command4, w->Command1,
                                                      w->Text3, w->Text4, w->Text5, w->Text6, w->Text7, w->Text8,
                                                      w->Text1, w->Text2, w->Check1, w->Check2})
        QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
    // "Cerrar" waits for an LdA run only.
    QCOMPARE(w->Command7->isEnabled(), toEqsl);
    // A refresh of the list meanwhile (the QSO editor's) frees nothing.
    w->EnableExportByResultCount();
    QVERIFY(!w->Command6->isEnabled());
    // A second press does nothing.
    w->UploadResultsToLda();
    w->UploadResultsToEqsl();
    QCOMPARE(world.env.dialogs.messages.size(), 1);

    server.releaseOldest(FakeWebServer::text("OK"));
    QTRY_VERIFY(!w->uploadRunning());
    for (QWidget* c : std::initializer_list<QWidget*>{w->Command6, w->Command8, w->Command3, w->Command4, w->Command1,
                                                      w->Command7, w->Text5, w->Check2})
        QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));
    QCOMPARE(server.requests.size(), 2);
}

void TestUploads::closingWindowEndsRun()
{
    TestEnv env;
    FakeWebServer lda;
    startTls(lda);
    trustTestCertificate();
    writeServices(env, {{"LdA", lda.base()}});
    lda.script(kLdaPath, {FakeWebServer::silence()});
    SearchFixture::fill();
    MainWindow* main = SearchFixture::mainWindow();
    Windows::form2()->Text8->setText("user");
    Windows::form2()->Text7->setText("pass");
    env.dialogs.answers = {MsgResult::No};
    QVERIFY(SearchFixture::withSearchWindow(main, [&](SearchWindow* w) {
        w->Command6->click();
        QTRY_COMPARE(lda.requests.size(), 1);
        w->close();
    }));
    QVERIFY(!platform().web->busy(UploadRun::kChannel));
    lda.release(FakeWebServer::text("OK!"));
    pump(100);
    QCOMPARE(lda.requests.size(), 1);
    QVERIFY(main->ListView2->isVisibleTo(main));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Windows::hasForm6());
}

QTEST_MAIN(TestUploads)
#include "tst_uploads.moc"
