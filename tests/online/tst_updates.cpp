// The version check and the presence notices against a fake maker's web site.
#include "webfixture.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/closingwindow.h"
#include "main_window/mainwindow.h"
#include "online/updates.h"
#include "settings/settingswindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>

namespace {
// The main window started, with the maker's web site on a fake server (or none).
struct Site {
    TestEnv env;
    FakeWebServer web;
    MainWindow* w = nullptr;

    explicit Site(bool withAddress = true)
    {
        startPlain(web);
        writeServices(env, withAddress ? QMap<QString, QString>{{"Web", web.base()}} : QMap<QString, QString>{});
        w = Windows::form1();
        w->InitMainWindow();
    }
    // The requests the site was sent, path and query as they came.
    QStringList sent() const
    {
        QStringList out;
        for (const auto& r : web.requests)
            out << QString::fromUtf8(r.target);
        return out;
    }
};

const QString kOn = QStringLiteral("/vodadoza.php?qrz=LU1ABC&prog=VODadoza%20Tirvane%202&ver=2.1.19&comando=on");
const QString kOff = QStringLiteral("/vodadoza.php?qrz=LU1ABC&prog=VODadoza%20Tirvane%202&ver=2.1.19&comando=off");
}

class TestUpdates : public QObject {
    Q_OBJECT
private slots:
    void versionCheck_data();
    void versionCheck();
    void versionCheckWithoutSite_data();
    void versionCheckWithoutSite();
    void versionCheckFollowsRedirects_data();
    void versionCheckFollowsRedirects();
    void versionAtStartupOnlyWhenNewer();
    void presenceAfterStartAndGuardar();
    void noPresenceAfterCancelar();
    void noPresenceWithout_data();
    void noPresenceWithout();
    void offNoticeAtTheLastTick();
    void offNoticeToASilentSite();
    void hiddenCommand10();
};

void TestUpdates::versionCheck_data()
{
    // 0: body is the whole answer, byte for byte; -1: the body's bytes, then the connection closed
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message"); // shown text; a failure box starts with it
    QTest::addColumn<bool>("failure");
    const QByteArray plain = "text/plain";
    auto ok = [](const char* web, bool newer) {
        return QStringLiteral("Su versión: 2.1.19\r\nen la Web: %1\r\n\r\n%2")
            .arg(QString::fromUtf8(web), newer ? QStringLiteral("debe actualizar!") : QStringLiteral("está actualizado"));
    };
    QTest::newRow("same") << 200 << plain << QByteArray("2.1.19\r\n") << ok("2.1.19", false) << false;
    QTest::newRow("higher patch") << 200 << plain << QByteArray("2.1.20") << ok("2.1.20", true) << false;
    QTest::newRow("higher minor") << 200 << plain << QByteArray("2.2.0\r\n") << ok("2.2.0", true) << false;
    QTest::newRow("higher major") << 200 << plain << QByteArray("3.0.0\n") << ok("3.0.0", true) << false;
    QTest::newRow("lower minor, higher patch") << 200 << plain << QByteArray("2.0.25") << ok("2.0.25", false) << false;
    QTest::newRow("lower major, higher minor") << 200 << plain << QByteArray("1.9.30") << ok("1.9.30", false) << false;
    QTest::newRow("shown whole") << 200 << plain << QByteArray("2.1.19 beta\r\nnotas 3.0.0") << ok("2.1.19 beta", false)
                                 << false;
    QTest::newRow("one dot") << 200 << plain << QByteArray("2.2\r\n")
                             << QStringLiteral("La Web no respondió con una versión: \"2.2\"\r\n0") << true;
    QTest::newRow("html page with dots")
        << 200 << QByteArray("text/html") << QByteArray("<html><body>Sitio en obras. Vuelva pronto. Gracias.</body></html>")
        << QStringLiteral("La Web no respondió con una versión: \"Sitio en obras. Vuelva pronto. Gracias.\"\r\n0") << true;
    QTest::newRow("404") << 404 << QByteArray("text/html") << QByteArray("<html><body>1.2.3 no encontrado</body></html>")
                         << QStringLiteral("No se pudo consultar la versión en la Web: el servidor respondió con el código 404\r\n404")
                         << true;
    // A broken answer: a reason in Spanish, and no HTTP status shown as if it were an error number.
    QTest::newRow("binary") << 200 << QByteArray("application/octet-stream") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\r", 12)
                            << QStringLiteral("No se pudo consultar la versión en la Web: respuesta no válida\r\n0") << true;
    QTest::newRow("broken compression")
        << 0 << plain
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Encoding: gzip\r\n"
                      "Content-Length: 14\r\nConnection: keep-alive\r\n\r\n")
               + QByteArray("\x1f\x8b\x08\0\0\0\0\0\0\x03\xff\xff\xff\xff", 14)
        << QStringLiteral("No se pudo consultar la versión en la Web: respuesta no válida\r\n0") << true;
    // A connection closed before the answer, and one closed in the middle of it: webo.txt is not written.
    QTest::newRow("closed unanswered")
        << -1 << plain << QByteArray()
        << QStringLiteral("No se pudo consultar la versión en la Web: el servidor cerró la conexión sin responder\r\n0")
        << true;
    QTest::newRow("cut off")
        << -1 << plain << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 20\r\n\r\n2.1.2")
        << QStringLiteral("No se pudo consultar la versión en la Web: la respuesta del servidor llegó cortada\r\n0")
        << true;
}

void TestUpdates::versionCheck()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(bool, failure);
    Site s;
    FakeWebServer::Reply r = status > 0 ? FakeWebServer::text(body, contentType)
                             : status == 0 ? FakeWebServer::raw(body) : FakeWebServer::closing(body);
    r.status = status;
    s.web.script("/assets/tirvane/version.dat", {r});
    QAction* ac = s.w->findChild<QAction*>("ac");
    QVERIFY(ac && s.w->ayuy->actions().contains(ac));
    QCOMPARE(ac->text(), QStringLiteral("Actualizaciones"));
    QCOMPARE(ac->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    ac->trigger();
    QTRY_COMPARE(s.env.dialogs.messages.size(), 1);
    // Asked once more by the transport when the connection closed before any answer.
    QStringList sent = s.sent();
    sent.removeDuplicates();
    QCOMPARE(sent, QStringList{"/assets/tirvane/version.dat"});
    QCOMPARE(s.env.dialogs.texts().first(), message);
    QCOMPARE(s.env.dialogs.messages.first().icon, failure ? MsgIcon::Critical : MsgIcon::Exclamation);
    const bool textCame = status == 200 && !message.contains(QStringLiteral("respuesta no válida"));
    if (textCame)
        QCOMPARE(s.env.readRaw("webo.txt"), s.web.requests.isEmpty() ? QByteArray() : (body.startsWith("<html>")
                     ? QByteArray("Sitio en obras. Vuelva pronto. Gracias.\r\n") : body + "\r\n"));
    else
        QVERIFY(!QFile::exists(s.env.file("webo.txt")));
}

void TestUpdates::versionCheckWithoutSite_data()
{
    QTest::addColumn<bool>("address");
    QTest::addColumn<QString>("start");
    QTest::newRow("refused connection") << true << "No se pudo consultar la versión en la Web: ";
    QTest::newRow("no address") << false << "No hay dirección para Web en servicios.ini";
}

void TestUpdates::versionCheckWithoutSite()
{
    QFETCH(bool, address);
    QFETCH(QString, start);
    Site s(address);
    s.web.close(); // nothing listens there any more
    CheckForUpdatesNow(s.w);
    QTRY_COMPARE(s.env.dialogs.messages.size(), 1);
    QVERIFY2(s.env.dialogs.texts().first().startsWith(start), qPrintable(s.env.dialogs.texts().first()));
    QCOMPARE(s.env.dialogs.messages.first().icon, MsgIcon::Critical);
    QVERIFY(!QFile::exists(s.env.file("webo.txt")));
}

void TestUpdates::versionCheckFollowsRedirects_data()
{
    QTest::addColumn<QString>("to"); // where the last redirect leads: "http", "https" or "closed"
    QTest::addColumn<int>("hops");
    QTest::addColumn<QString>("message");
    const QString newer = QStringLiteral("Su versión: 2.1.19\r\nen la Web: 2.1.20\r\n\r\ndebe actualizar!");
    QTest::newRow("moved to another http address") << "http" << 1 << newer;
    QTest::newRow("moved to https") << "https" << 1 << newer;
    QTest::newRow("five hops") << "http" << 5 << newer;
    QTest::newRow("six hops") << "http" << 6
                              << "No se pudo consultar la versión en la Web: el servidor redirigió demasiadas veces\r\n301";
    QTest::newRow("moved where nothing listens")
        << "closed" << 1 << "No se pudo consultar la versión en la Web: el servidor rechazó la conexión\r\n0";
}

// The site's version file redirects through the site itself, then to the version file of a
// site that moved.
void TestUpdates::versionCheckFollowsRedirects()
{
    QFETCH(QString, to);
    QFETCH(int, hops);
    QFETCH(QString, message);
    Site s;
    FakeWebServer moved;
    if (to == "https") {
        startTls(moved);
        trustTestCertificate();
    } else {
        startPlain(moved);
    }
    moved.script("/tirvane/version.dat", {FakeWebServer::text("2.1.20")});
    const QByteArray end = moved.base().toUtf8() + "/tirvane/version.dat";
    if (to == "closed")
        moved.close();
    QByteArray path = "/assets/tirvane/version.dat";
    for (int i = 1; i <= hops; ++i) {
        const QByteArray next = i == hops ? end : s.web.base().toUtf8() + "/paso" + QByteArray::number(i);
        s.web.script(path, {FakeWebServer::redirect(next, i % 2 ? 302 : 301)});
        path = "/paso" + QByteArray::number(i);
    }
    s.w->findChild<QAction*>("ac")->trigger();
    QTRY_COMPARE(s.env.dialogs.messages.size(), 1);
    const bool found = message.endsWith(QStringLiteral("debe actualizar!"));
    QCOMPARE(s.env.dialogs.texts().first(), message);
    QCOMPARE(s.env.dialogs.messages.first().icon, found ? MsgIcon::Exclamation : MsgIcon::Critical);
    QCOMPARE(moved.requests.size(), found ? 1 : 0);
    QCOMPARE(QFile::exists(s.env.file("webo.txt")), found);
}

void TestUpdates::versionAtStartupOnlyWhenNewer()
{
    Site s;
    QCOMPARE(s.w->Timer4->interval(), 5000);
    QVERIFY(!s.w->Timer4->isActive()); // never started
    s.web.script("/assets/tirvane/version.dat", {FakeWebServer::text("2.1.19"), FakeWebServer::text("2.1.20")});
    s.w->Timer4->start();
    QVERIFY(QMetaObject::invokeMethod(s.w->Timer4, "timeout", Qt::DirectConnection));
    QVERIFY(!s.w->Timer4->isActive());
    QTRY_COMPARE(s.web.requests.size(), 1);
    pump(20);
    QVERIFY(s.env.dialogs.messages.isEmpty()); // up to date: nothing said
    QVERIFY(QMetaObject::invokeMethod(s.w->Timer4, "timeout", Qt::DirectConnection));
    QTRY_COMPARE(s.env.dialogs.messages.size(), 1);
    QVERIFY(s.env.dialogs.texts().first().endsWith(QStringLiteral("debe actualizar!")));
    FakeWebServer::Reply broken = FakeWebServer::text("3.0.0");
    broken.status = 500;
    s.web.script("/assets/tirvane/version.dat", {broken});
    QVERIFY(QMetaObject::invokeMethod(s.w->Timer4, "timeout", Qt::DirectConnection));
    QTRY_COMPARE(s.web.requests.size(), 3);
    pump(50);
    QCOMPARE(s.env.dialogs.messages.size(), 1); // a failure is silent
}

void TestUpdates::presenceAfterStartAndGuardar()
{
    Site s;
    const QString title = s.w->windowTitle();
    Windows::form2()->Text1->setText("LU1ABC");
    QCOMPARE(s.w->Timer7->interval(), 20000);
    QCOMPARE(s.w->Timer5->interval(), 5000);
    s.w->Timer7->setInterval(5);
    s.w->Timer5->setInterval(5);
    s.w->Timer7->start();
    QTRY_COMPARE(s.sent(), QStringList{kOn});
    QCOMPARE(s.w->windowTitle(), title + "*");
    // "Guardar" in the settings window: once more.
    SettingsWindow* f = Windows::form2();
    f->show();
    f->Text4->setText("GF05TJ");
    f->Text3->setText("-3");
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    QVERIFY(s.env.dialogs.messages.isEmpty());
    QTRY_COMPARE(s.sent(), (QStringList{kOn, kOn}));
}

void TestUpdates::noPresenceAfterCancelar()
{
    Site s;
    const QString title = s.w->windowTitle();
    SettingsWindow* f = Windows::form2();
    f->show();
    f->Text1->setText("LU1ABC");
    f->Text4->setText("GF05TJ");
    f->Text3->setText("-3");
    s.w->Timer7->stop();
    s.w->Timer7->setInterval(40);
    s.w->Timer5->setInterval(5);
    QTest::mouseClick(f->Command1, Qt::LeftButton); // Guardar starts the delay
    QVERIFY(s.w->Timer7->isActive());
    f->show();
    QTest::mouseClick(f->Command2, Qt::LeftButton); // Cancelar within it
    QVERIFY(!s.w->Timer7->isActive());
    pump(120);
    QVERIFY(s.sent().isEmpty());
    QCOMPARE(s.w->windowTitle(), title);
}

void TestUpdates::noPresenceWithout_data()
{
    QTest::addColumn<QString>("callsign");
    QTest::addColumn<bool>("address");
    QTest::newRow("no callsign") << "" << true;
    QTest::newRow("no address") << "LU1ABC" << false;
}

void TestUpdates::noPresenceWithout()
{
    QFETCH(QString, callsign);
    QFETCH(bool, address);
    Site s(address);
    const QString title = s.w->windowTitle();
    Windows::form2()->Text1->setText(callsign);
    s.w->StartPresenceAfterDelay();
    s.w->AnnouncePresenceOn();
    // The closing countdown still runs its 25 ticks.
    for (int tick = 1; tick <= 25; ++tick) {
        QVERIFY(!app().ShutdownPingDone);
        s.w->ShutdownCountdown();
    }
    QVERIFY(app().ShutdownPingDone);
    pump(50);
    QVERIFY(s.sent().isEmpty());
    QCOMPARE(s.w->windowTitle(), title);
    QVERIFY(s.env.dialogs.messages.isEmpty());
}

void TestUpdates::offNoticeAtTheLastTick()
{
    Site s;
    Windows::form2()->Text1->setText("LU1ABC");
    for (int tick = 1; tick < 25; ++tick)
        s.w->ShutdownCountdown();
    pump(20);
    QVERIFY(s.sent().isEmpty());
    QVERIFY(!app().ShutdownPingDone);
    s.w->ShutdownCountdown();
    QCOMPARE(Windows::form18()->Label1->text(), QStringLiteral("Aguarde, cerrando VODadoza Tirvane2 ...25/25"));
    // The exit goes on only once the notice has left and been answered.
    QVERIFY(!app().ShutdownPingDone);
    QTRY_VERIFY(app().ShutdownPingDone);
    QCOMPARE(s.sent(), QStringList{kOff});
}

void TestUpdates::offNoticeToASilentSite()
{
    Site s;
    s.web.script("/vodadoza.php", {FakeWebServer::silence()});
    Windows::form2()->Text1->setText("LU1ABC");
    for (int tick = 1; tick <= 25; ++tick)
        s.w->ShutdownCountdown();
    QTRY_COMPARE(s.sent(), QStringList{kOff});
    pump(50);
    QVERIFY(!app().ShutdownPingDone);
    // Its time runs out: the exit goes on without an answer.
    platform().web->expire(QStringLiteral("WebBrowser1"));
    QTRY_VERIFY(app().ShutdownPingDone);
}

void TestUpdates::hiddenCommand10()
{
    Site s;
    QPushButton* b = s.w->findChild<QPushButton*>("Command10");
    QVERIFY(b && !b->isVisibleTo(s.w));
    s.web.script("/", {FakeWebServer::text("inicio")});
    s.w->Timer6->stop();
    b->click();
    QVERIFY(s.w->Timer6->isActive());
    s.w->Timer6->stop();
    QTRY_COMPARE(s.sent(), QStringList{"/"});
}

QTEST_MAIN(TestUpdates)
#include "tst_updates.moc"
