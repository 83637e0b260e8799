#include "testsupport.h"
#include "webfixture.h"

#include "../edit_search/searchfixture.h"

#include "app/windows.h"
#include "contest/contestanalysis.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "online/ldacheck.h"
#include "settings/settingswindow.h"
#include "store/database.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>

namespace {
const QByteArray kPath = "/php/vodadoza3.php";
const QString kUser = QString::fromUtf8("yo&tú@x.com");
const QString kPassword = QString::fromUtf8("p%s&=/ñ");

// A QSO with an Argentine station of log "Base 1", not yet uploaded.
QsoRow argentine(const QString& call, const QString& date = QStringLiteral("15/08/2023"),
                 const QString& time = QStringLiteral("09:05:33"))
{
    QsoRow r = testQso(call, date, time);
    r.Argento = QStringLiteral("Capital");
    r.LdA = QStringLiteral("0");
    return r;
}

QString ldaOf(qint64 id)
{
    QSqlQuery q;
    if (!Db::select(q, QStringLiteral("SELECT LdA FROM Tabla1 WHERE id=?"), {id}) || !q.next())
        return QStringLiteral("?");
    return q.value(0).toString();
}

// The LdA server over TLS, the account set, the main window on the log "Base 1".
struct World {
    TestEnv env;
    FakeWebServer lda;
    MainWindow* main = nullptr;

    World()
    {
        startTls(lda);
        trustTestCertificate();
        writeServices(env, {{"LdA", lda.base()}});
        main = SearchFixture::mainWindow();
        main->Timer10->setInterval(0);
        account(kUser, kPassword);
    }
    static void account(const QString& user, const QString& password)
    {
        Windows::form2()->user_lda->setText(user);
        Windows::form2()->pass_lda->setText(password);
    }
    static QStringList lines() { return listEntries(Windows::form13()->List1); }
    // Starts a run; the question is answered with answer.
    void start(MsgResult answer = MsgResult::Yes)
    {
        env.dialogs.answers << answer;
        UploadLogToLdaAndCheck();
    }
    // Starts a run, answers Yes and waits for its end.
    void run()
    {
        start();
        QTRY_VERIFY_WITH_TIMEOUT(!LdaCheckRunning(), deadlineMs());
    }
    SentQuery sent(int i) const { return decodeQuery(lda.requests.at(i).query); }
    // The worked call of each request, in order.
    QStringList sentCalls() const
    {
        QStringList calls;
        for (int i = 0; i < lda.requests.size(); ++i)
            calls << sent(i).values.value(3);
        return calls;
    }
    // The texts of the messages shown, without the question.
    QStringList notices() const
    {
        QStringList out;
        for (const FakeDialogs::Message& m : env.dialogs.messages) {
            if (m.icon != MsgIcon::Question)
                out << m.text;
        }
        return out;
    }
};
}

class TestLdaCheck : public QObject {
    Q_OBJECT
private slots:
    void menuGroup();
    void ctrlQStaysWithTheLookup();
    void accountMissing_data();
    void accountMissing();
    void nothingSent_data();
    void nothingSent();
    void rowsAndRequests_data();
    void rowsAndRequests();
    void unmatchedBandNeverTakesTheOneBefore();
    void questionOneCall();
    void questionManyCallsAnswerNo();
    void capOfOneThousand();
    void answers_data();
    void answers();
    void runListsAndReloadsTheMainList();
    void silentServerEndsTheRun();
    void unreachableServerEndsTheRun();
    void closedConnectionSendsOnce();
    void secondStartRefused();
    void failedStatusWriteGoesOn();
};

void TestLdaCheck::menuGroup()
{
    World w;
    MainWindow* m = w.main;
    const QList<QAction*> entries = m->archivo->actions();
    const qsizetype at = entries.indexOf(m->eadif);
    QCOMPARE(entries.mid(at, 4), QList<QAction*>({m->eadif, m->lda2, m->lados->menuAction(), m->parg}));
    QCOMPARE(m->lda2->text(), QStringLiteral("Log de Argentina"));
    QCOMPARE(m->lados->title(), QStringLiteral("Log de Argentina"));
    QCOMPARE(m->lados->actions(), QList<QAction*>({m->suych, m->ssub}));
    QCOMPARE(m->suych->text(), QStringLiteral("Subir y Chequear Confirmaciones"));
    QCOMPARE(m->suych->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    QCOMPARE(m->ssub->text(), QString::fromUtf8("Sólo Subir"));
    QCOMPARE(m->ssub->shortcut(), QKeySequence(QStringLiteral("Ctrl+U")));
    // Enabling the File menu, as the start-up does, leaves the group as designed.
    m->SetFileMenuEnabled(QStringLiteral("0"));
    m->SetFileMenuEnabled(QStringLiteral("1"));
    QVERIFY(!m->lda2->isVisible());
    QVERIFY(!m->lados->menuAction()->isVisible());
    QVERIFY(!m->lados->menuAction()->isEnabled());
    QVERIFY(!m->suych->isEnabled());
    QVERIFY(!m->ssub->isEnabled());
    QVERIFY(m->parg->isEnabled());

    // Its command is wired to the entry (a disabled entry does not trigger).
    QSignalSpy ran(m->suych, &QAction::triggered);
    m->suych->trigger();
    QCOMPARE(ran.size(), 0);
    World::account(QString(), QString());
    m->suych->setEnabled(true);
    m->suych->trigger();
    QCOMPARE(w.env.dialogs.lastText(), QStringLiteral("Falta configurar el usuario de LdA!"));
}

void TestLdaCheck::ctrlQStaysWithTheLookup()
{
    World w;
    FakeWebServer qrz;
    startTls(qrz);
    writeServices(w.env, {{"LdA", w.lda.base()}, {"QRZ", qrz.base()}});
    qrz.script("/xml/", {FakeWebServer::silence()});
    Windows::form2()->Text5->setText("user");
    Windows::form2()->Text6->setText("pass");
    insertQso(argentine("LU2ABC"));
    showActive(w.main);
    QSignalSpy ran(w.main->suych, &QAction::triggered);
    w.main->Corresponsal->setFocus();
    typeText(w.main->Corresponsal, "LU1A");
    QTest::keyClick(w.main->Corresponsal, Qt::Key_Q, Qt::ControlModifier);
    QTRY_COMPARE(qrz.held(), 1);
    QCOMPARE(ran.size(), 0);
    QVERIFY(w.lda.requests.isEmpty());
}

void TestLdaCheck::accountMissing_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("no user") << "" << "x" << "Falta configurar el usuario de LdA!";
    QTest::newRow("no user nor password") << "" << "" << "Falta configurar el usuario de LdA!";
    QTest::newRow("no password") << "a@b.c" << "" << QString::fromUtf8("Falta configurar la contraseña de LdA!");
}

void TestLdaCheck::accountMissing()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    World w;
    insertQso(argentine("LU2ABC"));
    Windows::form13()->List1->addItem("anterior");
    World::account(user, password);
    UploadLogToLdaAndCheck();
    QCOMPARE(w.env.dialogs.texts(), QStringList({message}));
    QCOMPARE(w.env.dialogs.messages.at(0).icon, MsgIcon::Exclamation);
    QVERIFY(Windows::form2()->isVisible());
    QVERIFY(!Windows::form2()->isModal());
    QCOMPARE(World::lines(), QStringList({"anterior"}));
    QVERIFY(!Windows::form13()->isVisible());
    pump(20);
    QVERIFY(w.lda.requests.isEmpty());
}

void TestLdaCheck::nothingSent_data()
{
    QTest::addColumn<QString>("log");       // what the log holds
    QTest::addColumn<QString>("address");   // LdA address: "tls", "plain" or ""
    QTest::addColumn<QString>("message");
    const QString noArgentine = QString::fromUtf8("No hay estaciones argentinas en\r\nLog: Base 1");
    QTest::newRow("placeholder only") << "placeholder" << "tls" << "No hay QSOs en el log Base 1";
    QTest::newRow("foreign and mobile only") << "foreign" << "tls" << noArgentine;
    QTest::newRow("all confirmed")
        << "confirmed" << "tls" << "No hay estaciones argentinas que no se hayan subido a LdA en\r\nLog: Base 1";
    QTest::newRow("no LdA address") << "qsos" << "" << "No hay dirección para LdA en servicios.ini";
    QTest::newRow("plain http address") << "qsos" << "plain" << "no es segura";
}

void TestLdaCheck::nothingSent()
{
    QFETCH(QString, log);
    QFETCH(QString, address);
    QFETCH(QString, message);
    World w;
    FakeWebServer plain;
    startPlain(plain);
    writeServices(w.env, {{"LdA", address == "tls" ? w.lda.base() : address == "plain" ? plain.base() : QString()}});
    QsoStore::insertPlaceholder(QStringLiteral("Base 1"));
    if (log == "foreign") {
        insertQso(testQso("EA1XYZ"));
        insertQso(argentine("LU2ABC/MM"));
    } else if (log == "confirmed") {
        QsoRow r = argentine("LU2ABC");
        r.LdA = " 2 ";
        insertQso(r);
        insertQso(testQso("EA1XYZ"));
    } else if (log == "qsos") {
        insertQso(argentine("LU2ABC"));
    }
    w.start();
    QCOMPARE(w.env.dialogs.messages.size(), 1);
    QVERIFY2(w.env.dialogs.lastText().contains(message), qPrintable(w.env.dialogs.lastText()));
    QCOMPARE(w.env.dialogs.messages.at(0).icon, MsgIcon::Exclamation);
    QVERIFY(!Windows::form13()->isVisible());
    QVERIFY(!w.main->Timer10->isActive());
    pump(20);
    QVERIFY(w.lda.requests.isEmpty());
    QVERIFY(plain.requests.isEmpty());
}

void TestLdaCheck::rowsAndRequests_data()
{
    // One QSO of LU1ZZZ with LU2ABC (SSB, 40m, 15/08/2023 09:05:33, report 59), changed as a
    // row says; sent: its banda, modo and hora as they go out, or "-" when it is not sent.
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("lda");
    QTest::addColumn<QString>("province");
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("satellite");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QStringList>("sent");
    const QStringList none = {"-"};
    QTest::newRow("uploaded before: sent again") << "LU2ABC" << "1" << "Capital" << "40m" << "" << "09:05:33"
                                                 << QStringList({"40m", "SSB", "0905"});
    QTest::newRow("never uploaded") << "LU2ABC" << "" << "Capital" << "40m" << "" << "09:05" << QStringList({"40m", "SSB", "0905"});
    QTest::newRow("confirmed") << "LU2ABC" << "2" << "Capital" << "40m" << "" << "09:05:33" << none;
    QTest::newRow("maritime mobile") << "LU2ABC/MM" << "0" << "Capital" << "40m" << "" << "09:05:33" << none;
    QTest::newRow("aeronautical mobile") << "LU2ABC/MA" << "0" << "Capital" << "40m" << "" << "09:05:33" << none;
    QTest::newRow("/mm in lower case") << "LU2ABC/mm" << "0" << "Capital" << "40m" << "" << "09:05:33"
                                       << QStringList({"40m", "SSB", "0905"});
    QTest::newRow("no province") << "LU2ABC" << "0" << "  " << "40m" << "" << "09:05:33" << none;
    QTest::newRow("7.050.0") << "LU2ABC" << "0" << "Capital" << "7.050.0" << "" << "09:05:33" << QStringList({"40m", "SSB", "0905"});
    QTest::newRow("145.800.0") << "LU2ABC" << "0" << "Capital" << "145.800.0" << "" << "09:05:33" << QStringList({"2m", "SSB", "0905"});
    QTest::newRow("50.125.0") << "LU2ABC" << "0" << "Capital" << "50.125.0" << "" << "09:05:33" << QStringList({"6m", "SSB", "0905"});
    QTest::newRow("70cm") << "LU2ABC" << "0" << "Capital" << "70cm" << "" << "09:05:33" << QStringList({"70cm", "SSB", "0905"});
    QTest::newRow("430.000.0 as stored") << "LU2ABC" << "0" << "Capital" << "430.000.0" << "" << "09:05:33"
                                         << QStringList({"430.000.0", "SSB", "0905"});
    QTest::newRow("satellite") << "LU2ABC" << "0" << "Capital" << "2m" << " SO-50 " << "23:59:59" << QStringList({"2m", "Sat", "2359"});
    QTest::newRow("time without seconds") << "LU2ABC" << "0" << "Capital" << "20m" << "" << "9:05" << QStringList({"20m", "SSB", "0905"});
}

void TestLdaCheck::rowsAndRequests()
{
    QFETCH(QString, call);
    QFETCH(QString, lda);
    QFETCH(QString, province);
    QFETCH(QString, band);
    QFETCH(QString, satellite);
    QFETCH(QString, time);
    QFETCH(QStringList, sent);
    World w;
    w.lda.script(kPath, {FakeWebServer::text("x")});
    QsoRow r = argentine(call, "15/08/2023", time);
    r.LdA = lda;
    r.Argento = province;
    r.Banda = band;
    r.Nombre_Sat = satellite;
    insertQso(r);
    w.run();
    if (sent == QStringList({"-"})) {
        QVERIFY(w.lda.requests.isEmpty());
        return;
    }
    QCOMPARE(w.lda.requests.size(), 1);
    QCOMPARE(w.lda.requests.at(0).path, kPath);
    const SentQuery q = w.sent(0);
    QCOMPARE(q.keys, QStringList({"user", "pass", "micall", "sucall", "banda", "modo", "fecha", "hora", "rst"}));
    QCOMPARE(q.separators, QString(8, QLatin1Char('&')));
    QCOMPARE(q.values, QStringList({kUser, kPassword, "LU1ZZZ", call, sent[0], sent[1], "15/08/2023", sent[2], "59"}));
}

void TestLdaCheck::unmatchedBandNeverTakesTheOneBefore()
{
    World w;
    QsoRow first = argentine("LU2ABC", "01/01/2024");
    first.Banda = "7.050.0";
    insertQso(first);
    QsoRow second = argentine("LU3ABC", "02/01/2024");
    second.Banda = "430.000.0";
    insertQso(second);
    w.lda.script(kPath, {FakeWebServer::text("x")});
    w.run();
    QCOMPARE(w.lda.requests.size(), 2);
    QCOMPARE(QStringList({w.sent(0).values.value(4), w.sent(1).values.value(4)}), QStringList({"40m", "430.000.0"}));
}

void TestLdaCheck::questionOneCall()
{
    World w;
    insertQso(argentine("LU2ABC", "01/01/2024"));
    insertQso(argentine("LU3ABC/MM", "02/01/2024"));
    insertQso(testQso("EA1XYZ", "03/01/2024"));
    QsoRow confirmed = argentine("LU4ABC", "04/01/2024");
    confirmed.LdA = "2";
    insertQso(confirmed);
    insertQso(argentine("LU5ABC", "05/01/2024"));
    w.lda.script(kPath, {FakeWebServer::text("x")});
    w.run();
    const FakeDialogs::Message q = w.env.dialogs.messages.at(0);
    QCOMPARE(q.text, QString::fromUtf8("log Base 1 con 4 QSO(s)\r\n\r\nEstaciones NO Argentinas: 1\r\n"
                                       "Estaciones Móviles: 1\r\n\r\nCall: LU1ZZZ  \r\n"
                                       "Sube a LdA el log Base 1 con 2 QSO(s)?"));
    QCOMPARE(q.icon, MsgIcon::Question);
    QCOMPARE(q.buttons, MsgButtons::YesNo);
    QCOMPARE(q.defaultButton, MsgResult::No);
    QCOMPARE(w.sentCalls(), QStringList({"LU2ABC", "LU5ABC"}));
}

void TestLdaCheck::questionManyCallsAnswerNo()
{
    World w;
    QsoRow a = argentine("LU2ABC", "01/01/2024");
    a.MyCall = "LU1ZZZ/P";
    insertQso(a);
    insertQso(argentine("LU3ABC", "02/01/2024"));
    insertQso(argentine("LU4ABC", "03/01/2024"));
    Windows::form13()->List1->addItem("anterior");
    w.start(MsgResult::No);
    QCOMPARE(w.env.dialogs.texts(),
             QStringList({QString::fromUtf8("log Base 1 con 3 QSO(s)\r\n\r\nEstaciones NO Argentinas: 0\r\n"
                                            "Estaciones Móviles: 0\r\n\r\n2 Calls: LU1ZZZ/P LU1ZZZ  \r\n"
                                            "Aquellos Alias de los 2 que no estén registrados en LdA No serán "
                                            "subidos.\r\n\r\nSube a LdA el log Base 1 con 3 QSO(s)?")}));
    QVERIFY(World::lines().isEmpty()); // emptied before the question
    QVERIFY(!Windows::form13()->isVisible());
    QVERIFY(!LdaCheckRunning());
    pump(20);
    QVERIFY(w.lda.requests.isEmpty());
}

void TestLdaCheck::capOfOneThousand()
{
    World w;
    w.env.addQsos("Base 1", 1001);
    QVERIFY(Db::exec("UPDATE Tabla1 SET Argento='Salta'"));
    w.lda.script(kPath, {FakeWebServer::text("sin marca")});
    w.run();
    const QString question = w.env.dialogs.messages.at(0).text;
    QVERIFY2(question.endsWith("Se Tienen 1001 QSOs, se enviarán solo los 1000 primeros\r\n"
                               "Sube a LdA el log Base 1 con 1000 QSO(s)?"),
             qPrintable(question));
    QCOMPARE(w.lda.requests.size(), 1000);
    const QStringList calls = w.sentCalls();
    QCOMPARE(calls.first(), QString("LU1ABC"));
    QCOMPARE(calls.last(), QString("LU1000ABC"));
    QVERIFY(!calls.contains("LU1001ABC"));
    QCOMPARE(World::lines().last(), QString("1000 QSOs con error"));
}

void TestLdaCheck::answers_data()
{
    QTest::addColumn<int>("status");     // HTTP status of the answer
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("stored"); // LdA of the QSO afterwards (was "0")
    const QString head = "LU1ZZZ LU2ABC 40m SSB 15/08/2023 0905 ";
    const QString cut = "1 LU1ZZZ>LU2ABC 40m/SSB >";
    QTest::newRow("Guardado") << 200 << head + "Guardado" << cut + "Subido!" << "1 QSOs subidos" << "1";
    QTest::newRow("duplicado!N") << 200 << head + "duplicado!N" << cut + QString::fromUtf8("Chequeado, aún no Confirmado!")
                                 << QString::fromUtf8("1 QSOs Chequeados por confirmación") << "1";
    QTest::newRow("duplicado!Y") << 200 << head + "ya duplicado!Y" << cut + "Chequeado, Confirmado!" << "" << "2";
    QTest::newRow("duplicado!S") << 200 << head + "duplicado!S" << cut + "Chequeado, Confirmado!" << "" << "2";
    QTest::newRow("duplicado!N and Guardado")
        << 200 << head + "duplicado!N Guardado" << cut + "Subido!"
        << QString::fromUtf8("1 QSOs Chequeados por confirmación|1 QSOs subidos") << "1";
    QTest::newRow("marker among the tokens only") << 200 << "Guardado LU1ZZZ LU2ABC 40m SSB 15/08/2023 0905"
                                                  << "1 Guardado LU1ZZZ LU2ABC 40m SSB 15/08/2023 0905"
                                                  << "1 QSOs con error" << "0";
    QTest::newRow("short answer: empty tokens") << 200 << "Guardado" << "1 > / >Subido!" << "1 QSOs subidos" << "1";
    QTest::newRow("Contraseña") << 200 << QString::fromUtf8("Contraseña incorrecta duplicado!N")
                                << QString::fromUtf8("1 Contraseña incorrecta duplicado!N") << "1 QSOs con error" << "0";
    QTest::newRow("LdA") << 200 << "Usuario desconocido en LdA" << "1 Usuario desconocido en LdA" << "1 QSOs con error"
                         << "0";
    QTest::newRow("Argentina") << 200 << "No es de Argentina en LdA" << "1 LU2ABC No lo considera LdA"
                               << "1 QSOs con error" << "0";
    QTest::newRow("no marker") << 200 << "a b c d e f ok" << "1 a b c d e f ok" << "1 QSOs con error" << "0";
    QTest::newRow("server error") << 500 << "Guardado" << QString::fromUtf8("1 el servidor respondió con el código 500")
                                  << "1 QSOs con error" << "0";
}

void TestLdaCheck::answers()
{
    QFETCH(int, status);
    QFETCH(QString, answer);
    QFETCH(QString, line);
    QFETCH(QString, summary);
    QFETCH(QString, stored);
    World w;
    FakeWebServer::Reply reply = FakeWebServer::text(answer.toUtf8());
    reply.status = status;
    w.lda.script(kPath, {reply});
    const qint64 id = insertQso(argentine("LU2ABC"));
    w.run();
    QStringList expected = {line};
    if (!summary.isEmpty())
        expected << summary.split('|');
    QCOMPARE(World::lines(), expected);
    QCOMPARE(ldaOf(id), stored);
    QCOMPARE(w.notices(), QStringList());
}

void TestLdaCheck::runListsAndReloadsTheMainList()
{
    World w;
    const qint64 a = insertQso(argentine("LU2ABC", "01/01/2024"));
    const qint64 b = insertQso(argentine("LU3ABC", "02/01/2024"));
    const qint64 c = insertQso(argentine("LU4ABC", "03/01/2024"));
    w.main->ShowFirstPage();
    w.lda.script(kPath, {FakeWebServer::text("LU1ZZZ LU2ABC 40m SSB 01/01/2024 0905 duplicado!Y"),
                         FakeWebServer::text("Guardado"),
                         FakeWebServer::text(QString::fromUtf8("Contraseña errónea").toUtf8())});
    ContestAnalysisWindow* f13 = Windows::form13();
    f13->List1->addItem("de antes");
    w.start();
    QVERIFY(f13->isVisible());
    QVERIFY(!f13->isModal());
    QVERIFY(w.main->Timer10->isActive());
    QTRY_VERIFY(!LdaCheckRunning());
    QCOMPARE(World::lines(), QStringList({"1 LU1ZZZ>LU2ABC 40m/SSB >Chequeado, Confirmado!", "2 > / >Subido!",
                                          QString::fromUtf8("3 Contraseña errónea"), "1 QSOs subidos",
                                          "1 QSOs con error"}));
    QCOMPARE(f13->List1->currentRow(), 4);
    QCOMPARE(QStringList({ldaOf(a), ldaOf(b), ldaOf(c)}), QStringList({"2", "1", "0"}));
    QVERIFY(f13->isVisible());
    QVERIFY(!w.main->Timer10->isActive());
    QVERIFY(!Windows::form2()->Timer1->isActive());
    QCOMPARE(app().WebWaitSeconds, 0);
    // The main list shows page 1 again, newest first, with the new statuses.
    QStringList shown;
    for (int i = 0; i < w.main->ListView2->topLevelItemCount(); ++i)
        shown << w.main->ListView2->topLevelItem(i)->text(2) + "=" + w.main->ListView2->topLevelItem(i)->text(15);
    QCOMPARE(shown, QStringList({"LU4ABC=0", "LU3ABC=1", "LU2ABC=2"}));
}

void TestLdaCheck::silentServerEndsTheRun()
{
    World w;
    const qint64 a = insertQso(argentine("LU2ABC", "01/01/2024"));
    const qint64 b = insertQso(argentine("LU3ABC", "02/01/2024"));
    insertQso(argentine("LU4ABC", "03/01/2024"));
    w.lda.script(kPath, {FakeWebServer::text("Guardado"), FakeWebServer::silence()});
    SettingsWindow* f2 = Windows::form2();
    w.start();
    QTRY_COMPARE(w.lda.held(), 1);
    QVERIFY(f2->Timer1->isActive());
    for (int i = 0; i < 14; ++i)
        f2->CountWaitSecond();
    QVERIFY(LdaCheckRunning());
    f2->CountWaitSecond(); // the fifteenth second
    QVERIFY(!LdaCheckRunning());
    QCOMPARE(w.notices(), QStringList({QString::fromUtf8("No parace haber conexión con internet!")}));
    QVERIFY(!Windows::form13()->isVisible());
    QVERIFY(!f2->Timer1->isActive());
    QVERIFY(!w.main->Timer10->isActive());
    QCOMPARE(app().WebWaitSeconds, 0);
    QCOMPARE(World::lines(), QStringList({"1 > / >Subido!"}));
    QCOMPARE(ldaOf(a), QString("1"));
    QCOMPARE(ldaOf(b), QString("0"));
    // A late answer changes nothing, and the third QSO is never sent.
    w.lda.release(FakeWebServer::text("Guardado"));
    pump(30);
    QCOMPARE(ldaOf(b), QString("0"));
    QCOMPARE(w.lda.requests.size(), 2);
}

void TestLdaCheck::unreachableServerEndsTheRun()
{
    World w;
    const qint64 a = insertQso(argentine("LU2ABC"));
    w.lda.close();
    w.run();
    QCOMPARE(w.notices().size(), 1);
    QVERIFY2(w.notices().at(0).startsWith(QString::fromUtf8("No parace haber conexión con internet!\r\n(")),
             qPrintable(w.notices().at(0)));
    QVERIFY(!Windows::form13()->isVisible());
    QVERIFY(World::lines().isEmpty());
    QVERIFY(!w.main->Timer10->isActive());
    QVERIFY(!Windows::form2()->Timer1->isActive());
    QCOMPARE(ldaOf(a), QString("0"));
}

// A connection closed before the answer ends the run as an unreachable server does; its QSO
// left once, and is not sent again by itself.
void TestLdaCheck::closedConnectionSendsOnce()
{
    World w;
    const qint64 a = insertQso(argentine("LU2ABC", "01/01/2024"));
    insertQso(argentine("LU3ABC", "02/01/2024"));
    w.lda.script(kPath, {FakeWebServer::closing()});
    w.run();
    pump(50);
    QCOMPARE(w.sentCalls(), QStringList{"LU2ABC"});
    QCOMPARE(w.notices(), QStringList{QString::fromUtf8("No parace haber conexión con internet!\r\n"
                                                        "(el servidor cerró la conexión sin responder)")});
    QCOMPARE(ldaOf(a), QString("0"));
}

void TestLdaCheck::secondStartRefused()
{
    World w;
    const qint64 a = insertQso(argentine("LU2ABC", "01/01/2024"));
    const qint64 b = insertQso(argentine("LU3ABC", "02/01/2024"));
    w.lda.script(kPath, {FakeWebServer::silence()});
    w.start();
    QTRY_COMPARE(w.lda.held(), 1);
    w.start();
    QCOMPARE(w.env.dialogs.lastText(), QString::fromUtf8("Ya se están subiendo QSOs a LdA: espere a que termine."));
    QCOMPARE(w.env.dialogs.messages.size(), 2); // one question only
    QCOMPARE(World::lines(), QStringList()); // the first run's list is left alone
    w.lda.script(kPath, {FakeWebServer::text("Guardado")});
    w.lda.release(FakeWebServer::text("duplicado!Y"));
    QTRY_VERIFY(!LdaCheckRunning());
    QCOMPARE(World::lines(), QStringList({QString::fromUtf8("1 > / >Chequeado, Confirmado!"), "2 > / >Subido!",
                                          "1 QSOs subidos"}));
    QCOMPARE(ldaOf(a), QString("2"));
    QCOMPARE(ldaOf(b), QString("1"));
    QCOMPARE(w.lda.requests.size(), 2);
}

void TestLdaCheck::failedStatusWriteGoesOn()
{
    World w;
    const qint64 a = insertQso(argentine("LU2ABC", "01/01/2024"));
    const qint64 b = insertQso(argentine("LU3ABC", "02/01/2024"));
    QVERIFY(Db::exec(QStringLiteral("CREATE TRIGGER bloqueo BEFORE UPDATE OF LdA ON Tabla1 WHEN OLD.id=%1 "
                                    "BEGIN SELECT RAISE(ABORT, 'fila bloqueada'); END")
                         .arg(a)));
    w.lda.script(kPath, {FakeWebServer::text("Guardado")});
    w.run();
    QCOMPARE(w.notices().size(), 1);
    QVERIFY2(w.notices().at(0).contains("fila bloqueada"), qPrintable(w.notices().at(0)));
    QCOMPARE(World::lines(), QStringList({"1 > / >Subido!", "2 > / >Subido!", "2 QSOs subidos"}));
    QCOMPARE(ldaOf(a), QString("0"));
    QCOMPARE(ldaOf(b), QString("1"));
}

QTEST_MAIN(TestLdaCheck)
#include "tst_ldacheck.moc"
