// Callsign lookups on QRZ and LdA against fake servers, and the lookup window Form33.
#include "webfixture.h"

#include "app/windows.h"
#include "core/state.h"
#include "edit_search/qsoeditwindow.h"
#include "main_window/mainwindow.h"
#include "online/lookups.h"
#include "online/lookupwindow.h"
#include "rules/country.h"
#include "settings/settingswindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {
const QByteArray kXml = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";
const QByteArray kLogin = kXml + "<QRZDatabase><Session><Key>k3y</Key><Count>7</Count></Session></QRZDatabase>";

// The main window started, its clock running, with a QRZ server over TLS and an LdA server
// over plain HTTP named in servicios.ini.
struct World {
    TestEnv env;
    FakeWebServer qrz;
    FakeWebServer lda;
    MainWindow* w = nullptr;

    World(bool clockStarted = true)
    {
        startTls(qrz);
        startPlain(lda);
        trustTestCertificate();
        writeServices(env, {{"QRZ", qrz.base()}, {"LdA", lda.base()}, {"HamQTH", qrz.base()}});
        w = Windows::form1();
        w->InitMainWindow();
        app().ClockStarted = clockStarted;
        showActive(w);
        Windows::form2()->Text5->setText("user");
        Windows::form2()->Text6->setText("pass");
    }
    LookupWindow* f33() const { return Windows::form33(); }
    QString shown() const { return f33()->Text1->toPlainText(); }
    // Types a callsign into the entry line.
    void call(const QString& c) const
    {
        w->Corresponsal->setFocus();
        w->Corresponsal->clear();
        typeText(w->Corresponsal, c);
    }
    // Waits for the LdA answer, then lets its second pass.
    void ldaSecond() const
    {
        const QString before = shown();
        QTRY_VERIFY(w->Timer8->isActive());
        QCOMPARE(shown(), before); // nothing shown before the second has passed
        w->Lookups->EndLookupDelay();
    }
};

QString lines(const QString& crlf)
{
    return QString(crlf).replace("\r\n", "\n");
}
}

class TestLookups : public QObject {
    Q_OBJECT
private slots:
    void qrzAnswers_data();
    void qrzAnswers();
    void qrzRequestsAsTyped();
    void qrzAccountMissing();
    void ldaAnswers_data();
    void ldaAnswers();
    void nothingBeforeTheClockRuns();
    void copyButtons_data();
    void copyButtons();
    void copyNeedsTheCallsignThatAsked_data();
    void copyNeedsTheCallsignThatAsked();
    void escHides();
    void answerComesToTheFront();
    void secondLookupShowsOnlyItsOwnAnswer();
    void failuresNameTheService();
    void entryLineTakesKeysWhileTheServerHolds();
    void hamQthLogin();
};

void TestLookups::qrzAnswers_data()
{
    QTest::addColumn<QByteArray>("login");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("text");     // Form33's text; empty: not shown
    QTest::addColumn<QStringList>("copy"); // Label1 to Label3
    QTest::addColumn<QString>("trace");    // Text4
    QTest::addColumn<QString>("message");  // the one box shown, if any

    const QByteArray full = kXml + "<QRZDatabase><Callsign><call>lu1abc</call><aliases>lu9abc,lw1abc</aliases>"
                            "<fname>Juan</fname><name>Pérez</name><addr1>Calle 1</addr1><addr2>Córdoba</addr2>"
                            "<state>CB</state><country>Argentina</country><zip>5000</zip><grid>FF78</grid>"
                            "<email>juan@x.com</email><url>http://x.ar</url><eqsl>1</eqsl><image>http://i.ar/a.jpg</image>"
                            "</Callsign><Session><Key>k3y</Key><Count>12</Count></Session></QRZDatabase>";
    QTest::newRow("full") << kLogin << full
                          << QString::fromUtf8("LU1ABC\r\n12\r\nAlias: LU9ABC,LW1ABC\r\nJuan Pérez\r\nCalle 1\r\nCórdoba\r\n"
                                               "Estado: CB\r\nArgentina\r\nZIP: 5000\r\nGrid Locator: FF78\r\n"
                                               "email: juan@x.com\r\nweb: http://x.ar\r\neQSL: 1\r\nImagen: http://i.ar/a.jpg\r\n")
                          << QStringList{QString::fromUtf8("Juan Pérez\r\n"), "juan@x.com\r\n", "FF78"}
                          << QString::fromUtf8(full) + "\r\n" << QString();
    const QByteArray firstOnly = kXml + "<Callsign><call>LU1ABC</call><fname>Juan</fname><grid></grid></Callsign>";
    QTest::newRow("fname only") << kLogin << firstOnly << "LU1ABC\r\nJuan\r\nGrid Locator: \r\n"
                                << QStringList{"Juan\r\n", "", ""} << QString::fromUtf8(firstOnly) + "\r\n" << QString();
    const QByteArray nameOnly = kXml + "<Callsign><call>LU1ABC</call><name>Pérez</name></Callsign>";
    QTest::newRow("name only") << kLogin << nameOnly << QString::fromUtf8("LU1ABC\r\n Pérez\r\n")
                               << QStringList{QString::fromUtf8(" Pérez\r\n"), "", ""}
                               << QString::fromUtf8(nameOnly) + "\r\n" << QString();
    const QByteArray unknown = kXml + "<QRZDatabase><Session><Key>k3y</Key></Session></QRZDatabase>";
    QTest::newRow("not found") << kLogin << unknown << QString::fromUtf8("LU1ABC No está en QRZ!")
                               << QStringList{"", "", ""} << QString::fromUtf8(unknown) + "\r\n" << QString();
    // The service says why it gives no record (a call it does not know, a session run out).
    const QByteArray refused = kXml + "<QRZDatabase><Session><Error>Session Timeout</Error></Session></QRZDatabase>";
    QTest::newRow("error, no call") << kLogin << refused << QString() << QStringList{"Label1", "Label2", "Label3"}
                                    << QString::fromUtf8(refused) + "\r\n" << "QRZ dice:\r\nSession Timeout";
    QTest::newRow("error shown once")
        << kXml + "<Session><Error>Username/password incorrect</Error></Session>" << full << QString()
        << QStringList{"Label1", "Label2", "Label3"} << QString() << "QRZ dice:\r\nUsername/password incorrect";
    QTest::newRow("empty error with key")
        << kXml + "<Session><Error></Error><Key>k3y</Key></Session>" << firstOnly << "LU1ABC\r\nJuan\r\nGrid Locator: \r\n"
        << QStringList{"Juan\r\n", "", ""} << QString::fromUtf8(firstOnly) + "\r\n" << QString();
    // A login answer with neither key nor error (a maintenance page, say) is told, not kept quiet.
    QTest::newRow("no key") << kXml + "<Session><key>k3y</key></Session>" << full << QString()
                            << QStringList{"Label1", "Label2", "Label3"} << QString::fromUtf8("vacío!\r\n")
                            << QString::fromUtf8("QRZ respondió sin datos válidos!");
    QTest::newRow("login page not XML") << QByteArray("<html><body>En mantenimiento</body></html>") << full << QString()
                                        << QStringList{"Label1", "Label2", "Label3"} << QString::fromUtf8("vacío!\r\n")
                                        << QString::fromUtf8("QRZ respondió sin datos válidos!");
    QTest::newRow("not XML") << kLogin << QByteArray("<html><body>Service down</body></html>") << QString()
                             << QStringList{"Label1", "Label2", "Label3"} << "Service down\r\n"
                             << QString::fromUtf8("QRZ respondió sin datos válidos!");
}

void TestLookups::qrzAnswers()
{
    QFETCH(QByteArray, login);
    QFETCH(QByteArray, answer);
    QFETCH(QString, text);
    QFETCH(QStringList, copy);
    QFETCH(QString, trace);
    QFETCH(QString, message);
    World world;
    world.qrz.script("/xml/", {FakeWebServer::text(login, login.startsWith("<html") ? "text/html" : "text/xml")});
    world.qrz.script("/xml/current/", {FakeWebServer::text(answer, answer.startsWith("<html") ? "text/html" : "text/xml")});
    world.call("LU1ABC");
    world.w->Command13->click();

    const int requests = login.contains("<Key>") ? 2 : 1;
    QTRY_COMPARE(world.qrz.requests.size(), requests);
    if (!text.isEmpty())
        QTRY_VERIFY(world.f33()->isVisible());
    else if (!message.isEmpty())
        QTRY_COMPARE(world.env.dialogs.messages.size(), 1);
    else
        QTRY_COMPARE(world.w->Text4->toPlainText(), lines(trace));
    pump(20);
    QCOMPARE(world.qrz.requests.size(), requests);
    QCOMPARE(world.f33()->isVisible(), !text.isEmpty());
    if (!text.isEmpty()) {
        QCOMPARE(world.shown(), lines(text));
        QCOMPARE(world.f33()->windowTitle(), QString("QRZ"));
        QCOMPARE(world.f33()->width(), 5910 / 15);
    }
    QCOMPARE(world.f33()->Label1->text(), copy.at(0));
    QCOMPARE(world.f33()->Label2->text(), copy.at(1));
    QCOMPARE(world.f33()->Label3->text(), copy.at(2));
    if (!trace.isEmpty())
        QCOMPARE(world.w->Text4->toPlainText(), lines(trace));
    QCOMPARE(world.env.dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (message.contains("dice:"))
        QCOMPARE(world.env.dialogs.messages.at(0).icon, MsgIcon::Critical);
}

void TestLookups::qrzRequestsAsTyped()
{
    World world;
    world.qrz.script("/xml/", {FakeWebServer::text(kLogin, "text/xml")});
    world.qrz.script("/xml/current/", {FakeWebServer::text(kXml + "<call>LU1ABC</call>", "text/xml")});
    const QString user = QString::fromUtf8("yo & tú;#=1");
    const QString password = QString::fromUtf8("p%a/s ñ;&=#");
    Windows::form2()->Text5->setText(user);
    Windows::form2()->Text6->setText(password);
    world.call("LU1/ABC");
    world.w->Command13->click();
    QTRY_VERIFY(world.f33()->isVisible());
    QCOMPARE(world.qrz.requests.size(), 2);
    QCOMPARE(world.qrz.requests.at(0).path, QByteArray("/xml/"));
    SentQuery q = decodeQuery(world.qrz.requests.at(0).query);
    QCOMPARE(q.keys, QStringList({"username", "password"}));
    QCOMPARE(q.separators, QString(";"));
    QCOMPARE(q.values, QStringList({user, password}));
    QCOMPARE(world.qrz.requests.at(1).path, QByteArray("/xml/current/"));
    q = decodeQuery(world.qrz.requests.at(1).query);
    QCOMPARE(q.keys, QStringList({"s", "callsign"}));
    QCOMPARE(q.separators, QString(";"));
    QCOMPARE(q.values, QStringList({"k3y", "LU1/ABC"}));
    QCOMPARE(app().LookupCallsign, QString("LU1/ABC"));
    QCOMPARE(world.qrz.connections, 1); // the login's connection carried the second request
}

void TestLookups::qrzAccountMissing()
{
    World world;
    Windows::form2()->Text6->clear();
    world.call("LU1ABC");
    world.w->Command13->click();
    QCOMPARE(world.env.dialogs.texts(), QStringList{QString::fromUtf8("Sin configurar Usuario o Contraseña!")});
    QCOMPARE(world.env.dialogs.messages.at(0).icon, MsgIcon::Exclamation);
    // A plain address for QRZ: the password is not sent either.
    Windows::form2()->Text6->setText("pass");
    writeServices(world.env, {{"QRZ", world.lda.base()}});
    world.w->Command13->click();
    QCOMPARE(world.env.dialogs.messages.size(), 2);
    QVERIFY(world.env.dialogs.lastText().contains("https"));
    pump(20);
    QVERIFY(world.qrz.requests.isEmpty());
    QVERIFY(world.lda.requests.isEmpty());
}

void TestLookups::ldaAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("fromEdit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("copy");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("contentType");

    const QByteArray xml = "text/xml; charset=utf-8";
    const QByteArray full = kXml + "<lda><call>lu1abc</call><aliases>lw1abc</aliases><name>Juan Pérez</name>"
                            "<addr1>Calle 1</addr1><addr2>Córdoba</addr2><grid>FF78</grid><email>juan@x.com</email>"
                            "<ultimo>01/02/2024</ultimo></lda>";
    const QString fullText = QString::fromUtf8("LU1ABC\r\nAlias: LW1ABC\r\nJuan Pérez\r\nCalle 1\r\nCórdoba\r\n"
                                               "Grid Locator: FF78\r\njuan@x.com\r\núltimo QSO: 01/02/2024");
    const QStringList fullCopy{QString::fromUtf8("Juan Pérez\r\n"), "juan@x.com\r\n", "FF78"};
    QTest::newRow("full, main window") << full << false << fullText << fullCopy << QString() << xml;
    QTest::newRow("full, edit window") << full << true << fullText << fullCopy << QString() << xml;
    // A PHP script that sets no type of its own answers as a web page.
    QTest::newRow("full, typed as a web page")
        << full << false << fullText << fullCopy << QString() << QByteArray("text/html; charset=UTF-8");
    QTest::newRow("not found") << kXml + "<lda><error>sin datos</error></lda>" << false
                               << QString::fromUtf8("LU1ABC No está en Lda!") << QStringList{"", "", ""} << QString()
                               << xml;
    QTest::newRow("partial") << kXml + "<lda><call>LU1ABC</call><grid>FF78</grid></lda>" << false
                             << "LU1ABC\r\nGrid Locator: FF78\r\n" << QStringList{"", "", "FF78"} << QString() << xml;
    QTest::newRow("not XML") << QByteArray("Fatal error in line 3") << false << QString()
                             << QStringList{"Label1", "Label2", "Label3"} << QString::fromUtf8("LdA respondió sin datos válidos!")
                             << xml;
}

void TestLookups::ldaAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, fromEdit);
    QFETCH(QString, text);
    QFETCH(QStringList, copy);
    QFETCH(QString, message);
    QFETCH(QByteArray, contentType);
    World world;
    world.lda.script("/php/vodadoza_lda.php", {FakeWebServer::text(answer, contentType)});
    if (fromEdit) {
        world.w->Lookups->StartLdaLookup(LookupOrigin::EditWindow, "LU1ABC");
    } else {
        world.call("LU1ABC");
        world.w->Command14->click();
    }
    QCOMPARE(app().LdaLookupFromEditWindow, fromEdit);
    world.ldaSecond();
    QCOMPARE(world.f33()->isVisible(), !text.isEmpty());
    QVERIFY(app().LookupDelayDone);
    QVERIFY(!world.w->Timer8->isActive());
    if (!text.isEmpty()) {
        QCOMPARE(world.shown(), lines(text));
        QCOMPARE(world.f33()->windowTitle(), QString("Log de Argentina"));
        QCOMPARE(world.f33()->width(), (fromEdit ? 5800 : 8000) / 15);
        QVERIFY(world.f33()->isModal());
    }
    QCOMPARE(world.f33()->Label1->text(), copy.at(0));
    QCOMPARE(world.f33()->Label2->text(), copy.at(1));
    QCOMPARE(world.f33()->Label3->text(), copy.at(2));
    QCOMPARE(world.w->Text4->toPlainText(), lines("VODadoza Tirvane 2.1.19\r\n" + QString::fromUtf8(answer) + "\r\n"));
    QCOMPARE(world.env.dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    const FakeWebServer::Request r = world.lda.requests.at(0);
    QCOMPARE(r.path, QByteArray("/php/vodadoza_lda.php"));
    QCOMPARE(decodeQuery(r.query).keys, QStringList{"qrz"});
    QCOMPARE(decodeQuery(r.query).values, QStringList{"LU1ABC"});
}

void TestLookups::nothingBeforeTheClockRuns()
{
    World world(false);
    world.lda.script("/php/vodadoza_lda.php", {FakeWebServer::text(kXml + "<call>LU1ABC</call>", "text/xml")});
    world.qrz.script("/xml/", {FakeWebServer::text(kLogin, "text/xml")});
    world.call("LU1ABC");
    world.w->Command14->click();
    world.w->Command13->click();
    QTRY_VERIFY(world.w->Text4->toPlainText().contains("vodadoza_lda.php?qrz=LU1ABC"));
    QTRY_VERIFY(!platform().web->busy("qrz"));
    pump(20);
    QCOMPARE(world.w->Text4->toPlainText(), world.lda.base() + "/php/vodadoza_lda.php?qrz=LU1ABC\n");
    QVERIFY(!world.w->Timer8->isActive());
    QCOMPARE(world.qrz.requests.size(), 1); // the login answer was not acted on
    QVERIFY(!world.f33()->isVisible());
    QVERIFY(world.env.dialogs.messages.isEmpty());
}

void TestLookups::copyButtons_data()
{
    QTest::addColumn<bool>("qrz");
    QTest::addColumn<bool>("fromEdit");
    QTest::addColumn<QString>("grid"); // as the service answers it
    QTest::newRow("LdA, main window") << false << false << "FF78AB";
    QTest::newRow("LdA, edit window") << false << true << "FF78AB";
    QTest::newRow("QRZ, main window") << true << false << "FF78AB";
    QTest::newRow("QRZ, edit window") << true << true << "FF78AB";
    QTest::newRow("LdA, main window, grid in small letters") << false << false << "GF05tg";
    QTest::newRow("QRZ, main window, grid in small letters") << true << false << "gf05tg";
    QTest::newRow("LdA, edit window, grid in small letters") << false << true << "GF05tg";
}

void TestLookups::copyButtons()
{
    QFETCH(bool, qrz);
    QFETCH(bool, fromEdit);
    QFETCH(QString, grid);
    World world;
    const QByteArray answer = kXml + "<call>LU1ABC</call><name>Juan Pérez</name><grid>" + grid.toLatin1()
                              + "</grid><email>juan@x.com</email>";
    world.lda.script("/php/vodadoza_lda.php", {FakeWebServer::text(answer, "text/xml")});
    world.qrz.script("/xml/", {FakeWebServer::text(kLogin, "text/xml")});
    world.qrz.script("/xml/current/", {FakeWebServer::text(answer, "text/xml")});
    QsoEditWindow* edit = Windows::form5();
    edit->Text8->setText("old remarks");
    world.w->Obs->setText("main remarks");
    if (fromEdit) {
        edit->show(); // modal, as its openers show it
        edit->Text2->setText("LU1ABC");
    } else {
        world.call("LU1ABC");
    }
    LookupWindow* f = world.f33();
    auto lookup = [&] {
        const int before = qrz ? world.qrz.requests.size() : world.lda.requests.size();
        if (fromEdit)
            (qrz ? edit->Command13 : edit->Command3)->click();
        else
            (qrz ? world.w->Command13 : world.w->Command14)->click();
        if (qrz) {
            QTRY_COMPARE(world.qrz.requests.size(), before + 2);
            QTRY_VERIFY(!platform().web->busy("qrz")); // the callsign answer has been shown
            QVERIFY(f->isVisible());
        } else {
            QCOMPARE(app().LdaLookupFromEditWindow, fromEdit);
            world.ldaSecond();
            QCOMPARE(world.lda.requests.size(), before + 1);
        }
    };
    lookup();
    QCOMPARE(f->width(), (qrz ? 5910 : fromEdit ? 5800 : 8000) / 15);
    QLineEdit* remarks = fromEdit ? edit->Text8 : world.w->Obs;
    QLineEdit* gridBox = fromEdit ? edit->Text11 : world.w->Text2;
    QLineEdit* untouched = fromEdit ? world.w->Obs : edit->Text8;
    const QString untouchedText = untouched->text();
    f->Command1->click();
    QCOMPARE(remarks->text(), QString::fromUtf8(qrz ? " Juan Pérez" : "Juan Pérez"));
    QVERIFY(!f->Command1->isEnabled());
    f->Command2->click();
    QCOMPARE(remarks->text(), QString("juan@x.com"));
    QVERIFY(!f->Command2->isEnabled());
    f->Command4->click();
    QCOMPARE(gridBox->text(), grid.toUpper());
    QVERIFY(!f->Command4->isEnabled());
    QCOMPARE(untouched->text(), untouchedText);
    // The next answer enables them again.
    lookup();
    QVERIFY(f->Command1->isEnabled() && f->Command2->isEnabled() && f->Command4->isEnabled());
    edit->hide();
}

void TestLookups::copyNeedsTheCallsignThatAsked_data()
{
    QTest::addColumn<bool>("qrz");
    QTest::addColumn<QString>("typed"); // the entry line's callsign when the answer comes
    QTest::newRow("LdA, another callsign") << false << "LU2XYZ";
    QTest::newRow("QRZ, another callsign") << true << "LU2XYZ";
    QTest::newRow("LdA, callsign cleared") << false << "";
}

// A slow answer for the entry line's callsign: once the line holds another callsign, the copy
// buttons copy nothing, say why and stay enabled; with the callsign typed again they copy.
void TestLookups::copyNeedsTheCallsignThatAsked()
{
    QFETCH(bool, qrz);
    QFETCH(QString, typed);
    World world;
    world.lda.script("/php/vodadoza_lda.php", {FakeWebServer::silence()});
    world.qrz.script("/xml/", {FakeWebServer::text(kLogin, "text/xml")});
    world.qrz.script("/xml/current/", {FakeWebServer::silence()});
    FakeWebServer& server = qrz ? world.qrz : world.lda;
    world.call("LU1ABC");
    (qrz ? world.w->Command13 : world.w->Command14)->click();
    QTRY_COMPARE(server.held(), 1);
    world.call(typed);
    server.release(FakeWebServer::text(kXml + "<call>LU1ABC</call><name>Juan</name><grid>FF78</grid>"
                                              "<email>juan@x.com</email>",
                                       "text/xml"));
    LookupWindow* f = world.f33();
    QTRY_VERIFY(f->isVisible());
    for (QPushButton* b : {f->Command1, f->Command2, f->Command4})
        b->click();
    const QString why = QString::fromUtf8("La línea de ingreso ya no tiene la señal LU1ABC.");
    QCOMPARE(world.env.dialogs.texts(), QStringList({why, why, why}));
    QCOMPARE(world.env.dialogs.messages.at(0).icon, MsgIcon::Exclamation);
    QVERIFY(f->Command1->isEnabled() && f->Command2->isEnabled() && f->Command4->isEnabled());
    QCOMPARE(world.w->Obs->text(), QString());
    QCOMPARE(world.w->Text2->text(), QString());
    QCOMPARE(world.w->Corresponsal->text(), typed);

    world.call("LU1ABC");
    f->Command4->click();
    QCOMPARE(world.w->Text2->text(), QString("FF78"));
    QVERIFY(!f->Command4->isEnabled());
    QCOMPARE(world.env.dialogs.messages.size(), 3);
}

void TestLookups::escHides()
{
    World world;
    world.lda.script("/php/vodadoza_lda.php", {FakeWebServer::text(kXml + "<call>LU1ABC</call>", "text/xml")});
    world.w->Lookups->StartLdaLookup(LookupOrigin::MainWindow, "LU1ABC");
    world.ldaSecond();
    LookupWindow* f = world.f33();
    QVERIFY(f->isVisible());
    f->Text1->setFocus();
    QTest::keyClick(f->Text1, Qt::Key_A);
    QVERIFY(f->isVisible());
    QTest::keyClick(f->Text1, Qt::Key_Escape);
    QVERIFY(!f->isVisible());
    QVERIFY(world.w->isEnabled());
}

// The lookup window is loaded once; each answer brings it in front, also over the QSO edit
// window opened since (else the modal answer sits hidden behind it and every window stops).
void TestLookups::answerComesToTheFront()
{
    World world;
    world.lda.script("/php/vodadoza_lda.php", {FakeWebServer::text(kXml + "<call>LU1ABC</call>", "text/xml"),
                                               FakeWebServer::text(kXml + "<call>LU2XY</call>", "text/xml")});
    world.w->Lookups->StartLdaLookup(LookupOrigin::MainWindow, "LU1ABC");
    world.ldaSecond();
    LookupWindow* f = world.f33();
    QTest::keyClick(f->Text1, Qt::Key_Escape);
    QVERIFY(!f->isVisible());

    struct ZOrder : QObject {
        int raised = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            raised += e->type() == QEvent::ZOrderChange;
            return false;
        }
    } zOrder;
    f->installEventFilter(&zOrder);
    QsoEditWindow* edit = Windows::form5();
    edit->show();
    edit->Text2->setText("LU2XY");
    edit->Command3->click();
    world.ldaSecond();
    QVERIFY(f->isVisible());
    QCOMPARE(zOrder.raised, 1);
    f->removeEventFilter(&zOrder);
    edit->hide();
}

void TestLookups::secondLookupShowsOnlyItsOwnAnswer()
{
    World world;
    world.lda.script("/php/vodadoza_lda.php",
                     {FakeWebServer::silence(), FakeWebServer::text(kXml + "<call>LU2BBB</call>", "text/xml")});
    world.w->Lookups->StartLdaLookup(LookupOrigin::MainWindow, "LU1AAA");
    QTRY_COMPARE(world.lda.held(), 1);
    world.w->Lookups->StartLdaLookup(LookupOrigin::MainWindow, "LU2BBB");
    world.ldaSecond();
    QCOMPARE(world.shown(), QString("LU2BBB\n"));
    world.lda.release(FakeWebServer::text(kXml + "<call>LU1AAA</call>", "text/xml"));
    pump(20);
    QVERIFY(!world.w->Timer8->isActive());
    QCOMPARE(world.shown(), QString("LU2BBB\n"));

    // A QRZ chain replaced between its two requests: the first call's answer never shows.
    world.qrz.script("/xml/", {FakeWebServer::text(kLogin, "text/xml")});
    world.qrz.script("/xml/current/", {FakeWebServer::silence(), FakeWebServer::text(kXml + "<call>LU4DDD</call>", "text/xml")});
    world.w->Lookups->StartQrzLookup(LookupOrigin::MainWindow, "LU3CCC");
    QTRY_COMPARE(world.qrz.held(), 1);
    world.w->Lookups->StartQrzLookup(LookupOrigin::MainWindow, "LU4DDD");
    QTRY_COMPARE(world.shown(), QString("LU4DDD\n"));
    world.qrz.release(FakeWebServer::text(kXml + "<call>LU3CCC</call>", "text/xml"));
    pump(20);
    QCOMPARE(world.shown(), QString("LU4DDD\n"));
    QVERIFY(world.env.dialogs.messages.isEmpty());
}

void TestLookups::failuresNameTheService()
{
    World world;
    world.qrz.script("/xml/", {FakeWebServer::silence()});
    world.w->Lookups->StartQrzLookup(LookupOrigin::MainWindow, "LU1ABC");
    QTRY_COMPARE(world.qrz.held(), 1);
    platform().web->expire("qrz"); // fifteen seconds without answer
    QCOMPARE(world.env.dialogs.texts(), QStringList{QString::fromUtf8("QRZ no respondió en 15 segundos!")});

    world.lda.close(); // refused
    world.w->Lookups->StartLdaLookup(LookupOrigin::MainWindow, "LU1ABC");
    QTRY_COMPARE(world.env.dialogs.messages.size(), 2);
    QVERIFY2(world.env.dialogs.lastText().startsWith("No se pudo consultar LdA"), qPrintable(world.env.dialogs.lastText()));
    QVERIFY(!world.f33()->isVisible());

    writeServices(world.env, {});
    world.w->Lookups->StartLdaLookup(LookupOrigin::MainWindow, "LU1ABC");
    QVERIFY2(world.env.dialogs.lastText().contains("LdA") && world.env.dialogs.lastText().contains("servicios.ini"),
             qPrintable(world.env.dialogs.lastText()));
}

void TestLookups::entryLineTakesKeysWhileTheServerHolds()
{
    World world;
    world.lda.script("/php/vodadoza_lda.php", {FakeWebServer::silence()});
    world.qrz.script("/xml/", {FakeWebServer::silence()});
    world.call("LU1A");
    QTest::keyClick(world.w->Corresponsal, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClick(world.w->Corresponsal, Qt::Key_Q, Qt::ControlModifier);
    QTRY_COMPARE(world.lda.held(), 1);
    QTRY_COMPARE(world.qrz.held(), 1);
    typeText(world.w->Corresponsal, "BC");
    QCOMPARE(world.w->Corresponsal->text(), QString("LU1ABC"));
    QVERIFY(platform().web->busy("lda") && platform().web->busy("qrz")); // both still waiting
}

void TestLookups::hamQthLogin()
{
    World world;
    QVERIFY(!world.w->Command12->isVisible());
    world.qrz.script("/xml.php", {FakeWebServer::text(kXml + "<session><session_id>x</session_id></session>", "text/xml")});
    world.w->Command12->click();
    QTRY_COMPARE(world.w->Text4->toPlainText(), QString::fromUtf8("vacío!\n"));
    QCOMPARE(world.env.dialogs.texts(), QStringList{QString::fromUtf8("HamQTH respondió sin datos válidos!")});
    QCOMPARE(world.qrz.requests.size(), 1);
    QCOMPARE(world.qrz.requests.at(0).path, QByteArray("/xml.php"));
    const SentQuery q = decodeQuery(world.qrz.requests.at(0).query);
    QCOMPARE(q.keys, QStringList({"u", "p"}));
    QCOMPARE(q.values, QStringList({"qq0zq", "61409283"}));
    QCOMPARE(app().LookupCallsign, QString(CallsignLookup::kHamQthCall));
}

QTEST_MAIN(TestLookups)
#include "tst_lookups.moc"
