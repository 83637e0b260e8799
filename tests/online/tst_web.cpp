// The web client against the fake server, the service addresses, the query encoding and the
// LdA account test of the settings window.
#include "webfixture.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "online/webwait.h"
#include "settings/settingswindow.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

class TestWeb : public QObject {
    Q_OBJECT
private slots:
    void keepAliveAndPageText();
    void failures_data();
    void failures();
    void channelReplacesOnlyItsOwnRequest();
    void timeOut();
    void sentOnce_data();
    void sentOnce();
    void sentOnceCountsFromItsConnection_data();
    void sentOnceCountsFromItsConnection();
    void redirects_data();
    void redirects();
    void blockedOutsideThisMachine();

    void defaultAddressesAtFirstStart();
    void addressesWrittenByAnEditor_data();
    void addressesWrittenByAnEditor();
    void requestAddresses();
    void percentEncoding_data();
    void percentEncoding();

    void accountTestAnswered();
    void accountTestTimesOut();
    void accountTestRefusedAtOnce();
    void accountTestSendsNoPassword_data();
    void accountTestSendsNoPassword();
};

namespace {
struct Outcome {
    bool done = false;
    int calls = 0;
    WebAnswer answer;
};

WebClient::Done record(Outcome* o)
{
    return [o](const WebAnswer& a) {
        o->done = true;
        ++o->calls;
        o->answer = a;
    };
}
}

void TestWeb::keepAliveAndPageText()
{
    TestEnv env;
    FakeWebServer s;
    startTls(s);
    trustTestCertificate();
    s.script("/page", {FakeWebServer::text("<html><body><p>Hola <b>mundo</b></p></body></html>", "text/html")});
    s.script("/data.xml", {FakeWebServer::text("<?xml version=\"1.0\"?><call>LU1ABC</call> ñ", "text/xml; charset=utf-8")});
    Outcome page, xml;
    platform().web->get("one", QUrl(s.base() + "/page"), record(&page));
    QTRY_VERIFY(page.done);
    platform().web->get("one", QUrl(s.base() + "/data.xml"), record(&xml));
    QTRY_VERIFY(xml.done);
    QVERIFY2(page.answer.ok, qPrintable(page.answer.error));
    QCOMPARE(page.answer.status, 200);
    QCOMPARE(page.answer.text.trimmed(), QString("Hola mundo"));
    QCOMPARE(xml.answer.text, QString("<?xml version=\"1.0\"?><call>LU1ABC</call> ñ"));
    QCOMPARE(s.requests.size(), 2);
    QCOMPARE(s.connections, 1); // the connection was kept for the second request
}

void TestWeb::failures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("written"); // kind "closed": what the server wrote before it closed
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("lost");          // the request left and its answer did not come whole
    const QString unanswered = QStringLiteral("el servidor cerró la conexión sin responder");
    const QString cut = QStringLiteral("la respuesta del servidor llegó cortada");
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 40\r\n\r\n";
    QTest::newRow("refused") << "refused" << QByteArray() << "rechazó" << false;
    QTest::newRow("status 404") << "404" << QByteArray() << "404" << false;
    QTest::newRow("status 500") << "500" << QByteArray() << "500" << false;
    QTest::newRow("untrusted certificate") << "untrusted" << QByteArray() << "certificado" << false;
    QTest::newRow("closed unanswered") << "closed" << QByteArray() << unanswered << true;
    QTest::newRow("closed within the status line") << "closed" << QByteArray("HTTP/1.1 20") << unanswered << true;
    QTest::newRow("closed after the headers") << "closed" << head << cut << true;
    QTest::newRow("closed within the body") << "closed" << head + "OK! QSO guard" << cut << true;
    QTest::newRow("closed within the chunks")
        << "closed"
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nOK!\r\n")
        << cut << true;
    // A body that ends where the connection does is whole.
}

void TestWeb::failures()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, written);
    QFETCH(QString, reason);
    QFETCH(bool, lost);
    TestEnv env;
    trustTestCertificate();
    FakeWebServer s;
    if (kind == "untrusted")
        startTls(s, "other");
    else
        startPlain(s);
    FakeWebServer::Reply r = FakeWebServer::text("Not here");
    r.status = kind.toInt();
    if (kind == "closed")
        r = FakeWebServer::closing(written);
    s.script("/x", {r});
    const QString base = s.base();
    if (kind == "refused")
        s.close();
    Outcome o;
    platform().web->get("c", QUrl(base + "/x?pass=secret"), record(&o));
    QTRY_VERIFY(o.done);
    QVERIFY(!o.answer.ok);
    QVERIFY(!o.answer.timedOut);
    QVERIFY2(o.answer.error.contains(reason), qPrintable(o.answer.error));
    QCOMPARE(o.answer.answerLost, lost);
    QVERIFY(o.answer.text.isEmpty());
    if (kind == "untrusted" || kind == "refused")
        QVERIFY(s.requests.isEmpty()); // nothing reached a server it does not trust
}

void TestWeb::channelReplacesOnlyItsOwnRequest()
{
    TestEnv env;
    FakeWebServer s;
    startPlain(s);
    s.script("/held", {FakeWebServer::silence()});
    s.script("/quick", {FakeWebServer::text("quick")});
    Outcome first, second, other;
    platform().web->get("lookup", QUrl(s.base() + "/held"), record(&first));
    platform().web->get("other", QUrl(s.base() + "/held"), record(&other));
    QTRY_COMPARE(s.held(), 2);
    platform().web->get("lookup", QUrl(s.base() + "/quick"), record(&second));
    QTRY_VERIFY(second.done);
    QCOMPARE(second.answer.text, QString("quick"));
    s.release(FakeWebServer::text("late"));
    QTRY_VERIFY(other.done);
    QCOMPARE(other.answer.text, QString("late")); // the other command's request went on
    QVERIFY(!first.done);                         // the replaced answer was dropped
    QVERIFY(!platform().web->busy("lookup"));
}

void TestWeb::timeOut()
{
    TestEnv env;
    FakeWebServer s;
    startPlain(s);
    s.script("/held", {FakeWebServer::silence()});
    Outcome o;
    platform().web->get("c", QUrl(s.base() + "/held"), record(&o));
    QTRY_COMPARE(s.held(), 1);
    QVERIFY(!o.done);
    QVERIFY(platform().web->sent("c"));
    platform().web->expire("c");
    QVERIFY(o.done);
    QVERIFY(o.answer.timedOut);
    QVERIFY(o.answer.answerLost); // the request had left
    QVERIFY(!o.answer.ok);
    s.release(FakeWebServer::text("too late"));
    pump(20);
    QCOMPARE(o.calls, 1);
}

void TestWeb::sentOnce_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QByteArray>("written"); // what the server wrote before it closed; "OK" answers
    QTest::addColumn<QString>("error");
    const QString unanswered = QStringLiteral("el servidor cerró la conexión sin responder");
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 40\r\n\r\n";
    for (bool tls : {false, true}) {
        const char* over = tls ? "TLS, " : "plain, ";
        QTest::newRow(QByteArray(over + QByteArray("answered")).constData()) << tls << QByteArray("OK") << "";
        QTest::newRow(QByteArray(over + QByteArray("closed unanswered")).constData()) << tls << QByteArray() << unanswered;
        QTest::newRow(QByteArray(over + QByteArray("closed within the status line")).constData())
            << tls << QByteArray("HTTP/1.1 20") << unanswered;
        QTest::newRow(QByteArray(over + QByteArray("closed after the headers")).constData())
            << tls << head << QStringLiteral("la respuesta del servidor llegó cortada");
    }
}

// A request that must not be repeated reaches its server once, on a connection of its own,
// however that connection ends; a connection closed before the whole answer leaves it lost.
void TestWeb::sentOnce()
{
    QFETCH(bool, tls);
    QFETCH(QByteArray, written);
    QFETCH(QString, error);
    TestEnv env;
    trustTestCertificate();
    FakeWebServer s;
    if (tls)
        startTls(s);
    else
        startPlain(s);
    s.script("/subir", {written == "OK" ? FakeWebServer::text("OK") : FakeWebServer::closing(written)});
    Outcome first, second;
    for (Outcome* o : {&first, &second}) {
        platform().web->get("c", QUrl(s.base() + "/subir?qso=1"), record(o), WebClient::kDefaultTimeoutMs,
                            WebClient::Secret::Carried, WebClient::Resend::Never);
        QTRY_VERIFY(o->done);
    }
    pump(50); // room for a request sent again
    QCOMPARE(s.requests.size(), 2);
    QCOMPARE(s.requests.at(1).connection, 2); // the second request did not use the first one's connection
    for (const Outcome* o : {&first, &second}) {
        QCOMPARE(o->calls, 1);
        QCOMPARE(o->answer.ok, error.isEmpty());
        QCOMPARE(o->answer.error, error);
        QCOMPARE(o->answer.text, error.isEmpty() ? QString("OK") : QString());
        QCOMPARE(o->answer.answerLost, !error.isEmpty());
        QVERIFY(!o->answer.timedOut);
    }
}

void TestWeb::sentOnceCountsFromItsConnection_data()
{
    QTest::addColumn<QString>("server"); // "plain", "TLS", or "mute" (TLS asked of a plain server)
    QTest::addColumn<bool>("sent");
    QTest::newRow("plain, connection made") << "plain" << true;
    QTest::newRow("TLS, handshake done") << "TLS" << true;
    QTest::newRow("TLS, handshake never answered") << "mute" << false;
}

// Qt tells no moment when a request that must not be repeated has left: it counts as sent once
// its own connection stands (after the handshake over TLS).
void TestWeb::sentOnceCountsFromItsConnection()
{
    QFETCH(QString, server);
    QFETCH(bool, sent);
    TestEnv env;
    trustTestCertificate();
    FakeWebServer s;
    if (server == "TLS")
        startTls(s);
    else
        startPlain(s);
    s.script("/subir", {FakeWebServer::silence()});
    QString base = s.base();
    if (server == "mute")
        base.replace("http:", "https:");
    Outcome o;
    platform().web->get("c", QUrl(base + "/subir"), record(&o), WebClient::kDefaultTimeoutMs,
                        WebClient::Secret::Carried, WebClient::Resend::Never);
    if (sent) {
        QTRY_COMPARE(s.held(), 1);
        QTRY_VERIFY(platform().web->sent("c"));
    } else {
        QTRY_COMPARE(s.connections, 1);
        pump(200);
        QVERIFY(!platform().web->sent("c"));
    }
    platform().web->expire("c");
    QVERIFY(o.done);
    QVERIFY(o.answer.timedOut);
    QCOMPARE(o.answer.answerLost, sent);
    QCOMPARE(s.requests.size(), sent ? 1 : 0);
}

void TestWeb::redirects_data()
{
    QTest::addColumn<bool>("fromTls");
    QTest::addColumn<QString>("to"); // "http", "https", or an address outside this machine
    QTest::addColumn<int>("hops");
    QTest::addColumn<bool>("secret");
    QTest::addColumn<QString>("reason"); // empty: followed to the end
    const QString downgrade = QStringLiteral("el servidor redirigió a una dirección no segura (http)");
    QTest::newRow("http to http elsewhere") << false << "http" << 1 << false << "";
    QTest::newRow("five hops") << false << "http" << 5 << false << "";
    QTest::newRow("six hops") << false << "http" << 6 << false << "el servidor redirigió demasiadas veces";
    QTest::newRow("http to https") << false << "https" << 1 << false << "";
    QTest::newRow("https to https") << true << "https" << 1 << false << "";
    QTest::newRow("https to http") << true << "http" << 1 << false << downgrade;
    QTest::newRow("https to http after a hop") << true << "http" << 2 << false << downgrade;
    QTest::newRow("password, https to https") << true << "https" << 1 << true
                                              << "el servidor respondió con el código 302";
    QTest::newRow("password, http to http") << false << "http" << 1 << true << "el servidor respondió con el código 302";
    QTest::newRow("password, https to http") << true << "http" << 1 << true << downgrade;
    QTest::newRow("outside this machine") << false << "http://tirvane.invalid/fin" << 1 << false
                                          << "la dirección tirvane.invalid no está permitida aquí";
}

// A chain of redirects through the first server ends at the second one's /fin.
void TestWeb::redirects()
{
    QFETCH(bool, fromTls);
    QFETCH(QString, to);
    QFETCH(int, hops);
    QFETCH(bool, secret);
    QFETCH(QString, reason);
    TestEnv env;
    trustTestCertificate();
    FakeWebServer first, last;
    if (fromTls)
        startTls(first);
    else
        startPlain(first);
    if (to == "https")
        startTls(last);
    else
        startPlain(last);
    last.script("/fin", {FakeWebServer::text("llegó")});
    const QString end = to.startsWith("http://") ? to : last.base() + "/fin";
    for (int i = 1; i <= hops; ++i) {
        const QString next = i == hops ? end : first.base() + "/r" + QString::number(i);
        first.script("/r" + QByteArray::number(i - 1), {FakeWebServer::redirect(next.toUtf8())});
    }
    Outcome o;
    platform().web->get("c", QUrl(first.base() + "/r0?pass=secreto"), record(&o), WebClient::kDefaultTimeoutMs,
                        secret ? WebClient::Secret::Carried : WebClient::Secret::None);
    QTRY_VERIFY(o.done);
    QVERIFY2(o.answer.ok == reason.isEmpty(), qPrintable(o.answer.error));
    QCOMPARE(o.answer.error, reason);
    QCOMPARE(o.answer.text, reason.isEmpty() ? QString::fromUtf8("llegó") : QString());
    QCOMPARE(last.requests.size(), reason.isEmpty() ? 1 : 0);
    QCOMPARE(first.requests.size(), qMin(hops, secret ? 1 : WebClient::kMaxRedirects + 1));
    QVERIFY(!o.answer.answerLost);
}

void TestWeb::blockedOutsideThisMachine()
{
    TestEnv env;
    Outcome o;
    platform().web->get("c", QUrl("https://xmldata.qrz.com/xml/"), record(&o));
    QVERIFY(!o.done); // reported after the caller has returned
    QTRY_VERIFY(o.done);
    QVERIFY(!o.answer.ok);
    QVERIFY(o.answer.error.contains("xmldata.qrz.com"));
}

void TestWeb::defaultAddressesAtFirstStart()
{
    TestEnv env;
    QString error;
    QVERIFY(ProgramFolder::prepare(env.dir(), &error));
    QCOMPARE(env.readFile("servicios.ini"),
             QStringList({"QRZ=https://xmldata.qrz.com", "HamQTH=https://www.hamqth.com", "eQSL=https://www.eqsl.cc",
                          "LdA=", "Web="}));
    QCOMPARE(Services::baseAddress(Services::QRZ), QString("https://xmldata.qrz.com"));
    QCOMPARE(Services::homePage(Services::HamQTH), QString("https://www.hamqth.com"));
    // The operator's own addresses are kept at the next start.
    writeServices(env, {{"LdA", "https://127.0.0.1:9/"}});
    QVERIFY(ProgramFolder::prepare(env.dir(), &error));
    QCOMPARE(Services::baseAddress(Services::LdA), QString("https://127.0.0.1:9"));
    QCOMPARE(Services::baseAddress(Services::QRZ), QString());
}

void TestWeb::addressesWrittenByAnEditor_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("LF") << QByteArray("QRZ=https://xmldata.qrz.com\neQSL=https://127.0.0.1:8443\nLdA=https://127.0.0.1:9/\nWeb=\n");
    QTest::newRow("CR LF") << QByteArray("eQSL=https://127.0.0.1:8443\r\nLdA=https://127.0.0.1:9\r\n");
    QTest::newRow("mixed, UTF-8 mark") << QByteArray("\xEF\xBB\xBF" "eQSL=https://127.0.0.1:8443\r\n\nLdA=https://127.0.0.1:9\rWeb=");
}

// Edited by hand with any editor, every line is still read on its own.
void TestWeb::addressesWrittenByAnEditor()
{
    QFETCH(QByteArray, bytes);
    TestEnv env;
    env.writeRaw(Services::kFile, bytes);
    QCOMPARE(Services::baseAddress(Services::eQSL), QString("https://127.0.0.1:8443"));
    QCOMPARE(Services::baseAddress(Services::LdA), QString("https://127.0.0.1:9"));
    QCOMPARE(Services::baseAddress(Services::Web), QString());
}

void TestWeb::requestAddresses()
{
    TestEnv env;
    writeServices(env, {{"QRZ", "https://127.0.0.1:8443"}, {"LdA", "http://127.0.0.1:8080/lda"}});
    QUrl url;
    QString why;
    // A query joined by ";" and a secret over TLS.
    QVERIFY(Services::buildUrl({Services::QRZ, "/xml/", {{"username", "a b"}, {"password", "x;y"}}, ';', true}, &url,
                               &why));
    QCOMPARE(url.toEncoded(), QByteArray("https://127.0.0.1:8443/xml/?username=a%20b;password=x%3By"));
    // A base address with a path of its own; no secret, so plain HTTP will do.
    QVERIFY(Services::buildUrl({Services::LdA, "/php/vodadoza_lda.php", {{"qrz", "LU1ABC"}}, '&', false}, &url, &why));
    QCOMPARE(url.toEncoded(), QByteArray("http://127.0.0.1:8080/lda/php/vodadoza_lda.php?qrz=LU1ABC"));
    // A password never goes to a plain address.
    QVERIFY(!Services::buildUrl({Services::LdA, "/p", {{"pass", "x"}}, '&', true}, &url, &why));
    QVERIFY2(why.contains("LdA") && why.contains("servicios.ini") && why.contains("https"), qPrintable(why));
    // No address: the message names the service and the file.
    QVERIFY(!Services::buildUrl({Services::eQSL, "/p", {}, '&', false}, &url, &why));
    QVERIFY2(why.contains("eQSL") && why.contains("servicios.ini"), qPrintable(why));
}

void TestWeb::percentEncoding_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("unchanged") << "Abc-123._~" << "Abc-123._~";
    QTest::newRow("percent first") << "%&" << "%25%26";
    QTest::newRow("code not encoded again") << "%21!" << "%2521%21";
    QTest::newRow("equals and slash") << "a=b/c" << "a%3Db%2Fc";
    QTest::newRow("blank") << "a b" << "a%20b";
    QTest::newRow("the nineteen") << "%!*'();:@&=+$,/?#[]" << "%25%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%23%5B%5D";
    QTest::newRow("others as UTF-8") << QString::fromUtf8("<ñ>\"") << "%3C%C3%B1%3E%22";
}

void TestWeb::percentEncoding()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    QCOMPARE(PercentEncodePassword(typed), sent);
    QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(sent.toLatin1())), typed);
}

namespace {
SettingsWindow* accountWindow(const QString& user, const QString& password, const QString& call)
{
    SettingsWindow* f = Windows::form2();
    f->user_lda->setText(user);
    f->pass_lda->setText(password);
    f->Text1->setText(call);
    return f;
}
}

void TestWeb::accountTestAnswered()
{
    TestEnv env;
    FakeWebServer s;
    startTls(s);
    trustTestCertificate();
    writeServices(env, {{"LdA", s.base()}});
    s.script("/php/vodadoza_c2.php", {FakeWebServer::silence()});
    const QString user = QString::fromUtf8("yo&tú=#1@x.com");
    const QString password = QString::fromUtf8("p%a;s s/ñ&=#");
    SettingsWindow* f = accountWindow(user, password, "LU1 ZZ&");
    f->Command4->click();
    QVERIFY(!f->Command4->isEnabled());
    QVERIFY(f->Timer1->isActive());
    QCOMPARE(f->Label3->text(), QString("user=%1\r\nmicall=LU1 ZZ&\r\n").arg(user));
    QTRY_COMPARE(s.held(), 1);
    for (int i = 0; i < 3; ++i)
        f->CountWaitSecond();
    QCOMPARE(f->ProgressBar1->value(), 3);
    QCOMPARE(f->ProgressBar1->maximum(), 15);

    const FakeWebServer::Request r = s.requests.at(0);
    QCOMPARE(r.path, QByteArray("/php/vodadoza_c2.php"));
    const SentQuery q = decodeQuery(r.query);
    QCOMPARE(q.keys, QStringList({"user", "pass", "micall"}));
    QCOMPARE(q.separators, QString("&&"));
    QCOMPARE(q.values, QStringList({user, password, "LU1 ZZ&"}));

    s.release(FakeWebServer::text(QString::fromUtf8("Usuario válido: LU1ZZ").toUtf8()));
    QTRY_VERIFY(f->Command4->isEnabled());
    QCOMPARE(f->Label3->text(), QString::fromUtf8("Usuario válido: LU1ZZ"));
    QCOMPARE(f->Label3->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(f->ProgressBar1->value(), 3); // the bar stays where it was
    QVERIFY(!f->Timer1->isActive());
    QCOMPARE(app().WebWaitSeconds, 0);
}

void TestWeb::accountTestTimesOut()
{
    TestEnv env;
    FakeWebServer s;
    startTls(s);
    trustTestCertificate();
    writeServices(env, {{"LdA", s.base()}});
    s.script("/php/vodadoza_c2.php", {FakeWebServer::silence()});
    SettingsWindow* f = accountWindow("a@b.c", "x", "LU1ZZ");
    f->Timer1->setInterval(3600000); // no tick before the request has reached the server
    f->Command4->click();
    QTRY_COMPARE_WITH_TIMEOUT(s.requests.size(), 1, deadlineMs());
    f->Timer1->setInterval(1); // then fifteen ticks without the fifteen seconds
    QTRY_VERIFY(f->Command4->isEnabled());
    QCOMPARE(f->Label3->text(), QString::fromUtf8("No parace haber conexión con internet!"));
    QCOMPARE(f->Label3->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(f->ProgressBar1->value(), 0);
    QVERIFY(!f->Timer1->isActive());
    QCOMPARE(app().WebWaitSeconds, 0);
    // A late answer changes nothing.
    s.release(FakeWebServer::text("tarde"));
    pump(20);
    QCOMPARE(f->Label3->text(), QString::fromUtf8("No parace haber conexión con internet!"));
}

void TestWeb::accountTestRefusedAtOnce()
{
    TestEnv env;
    FakeWebServer s;
    startTls(s);
    trustTestCertificate();
    writeServices(env, {{"LdA", s.base()}});
    s.close();
    SettingsWindow* f = accountWindow("a@b.c", "x", "LU1ZZ");
    f->Command4->click();
    QTRY_VERIFY(f->Command4->isEnabled()); // no second counted
    QCOMPARE(app().WebWaitSeconds, 0);
    QVERIFY(f->Label3->text().startsWith(QString::fromUtf8("No parace haber conexión con internet!")));
    QCOMPARE(f->Label3->palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY(!f->Timer1->isActive());
}

void TestWeb::accountTestSendsNoPassword_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no address") << "" << "No hay dirección para LdA en servicios.ini";
    QTest::newRow("plain http") << "http" << "no es segura";
    QTest::newRow("untrusted certificate") << "other" << "certificado";
}

void TestWeb::accountTestSendsNoPassword()
{
    QFETCH(QString, address);
    QFETCH(QString, reason);
    TestEnv env;
    FakeWebServer s;
    if (address == "other")
        startTls(s, "other");
    else
        startPlain(s);
    trustTestCertificate();
    writeServices(env, {{"LdA", address.isEmpty() ? QString() : s.base()}});
    SettingsWindow* f = accountWindow("a@b.c", "secreto", "LU1ZZ");
    f->Command4->click();
    QTRY_VERIFY(f->Command4->isEnabled());
    QVERIFY2(f->Label3->text().contains(reason), qPrintable(f->Label3->text()));
    QVERIFY(!f->Timer1->isActive());
    QVERIFY(s.requests.isEmpty());
    if (address != "other") { // refused before sending: said in a box as well
        QCOMPARE(env.dialogs.messages.size(), 1);
        QCOMPARE(env.dialogs.lastText(), f->Label3->text());
    }
}

QTEST_MAIN(TestWeb)
#include "tst_web.moc"
