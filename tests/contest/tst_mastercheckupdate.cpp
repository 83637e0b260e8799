#include "contestfixture.h"

#include "contest/mastercheckupdate.h"
#include "contest/mastermerge.h"
#include "../online/webfixture.h"

#include <QListWidget>

#include <QGroupBox>
#include <QTextEdit>
#include <QLocale>

using namespace contest;

namespace {
const QByteArray kMaster = "#01/03/2024\r\nLU1AAA\r\nLU2BBB\r\nLU3CCC\r\n";

// The system's short date form; without one (the C locale) the Spanish one.
QString shown(const QDate& d)
{
    const QLocale system = QLocale::system();
    const QLocale locale = system.language() == QLocale::C ? QLocale(QLocale::Spanish, QLocale::Argentina) : system;
    return locale.toString(d, QLocale::ShortFormat);
}

// The maker's site on this machine, named in servicios.ini: it counts the fetches of the list
// and answers each as it was told.
struct FakeSite {
    FakeWebServer server;
    explicit FakeSite(const TestEnv& env)
    {
        startPlain(server);
        writeServices(env, {{"Web", server.base()}});
    }
    int fetches() const { return int(server.requests.size()); }
    void answer(const FakeWebServer::Reply& reply) { server.script("/assets/tirvane/master.txt", {reply}); }
    void serve(const QByteArray& text) { answer(FakeWebServer::text(text)); }
};

// Waits until the fetch of the list, and any fetch its answer leads to, has been answered.
void answered()
{
    QTRY_VERIFY(!platform().web->busy(QStringLiteral("mastercheck")));
    pump();
}

ContestWindow* windowWithList(TestEnv& env)
{
    env.writeRaw("master.txt", kMaster);
    if (!MasterList::LoadMasterCallList(env.file("master.txt")))
        qFatal("master.txt not read");
    return Windows::form4();
}
}

class TestMasterCheckUpdate : public QObject {
    Q_OBJECT
private slots:
    void readingTheList();
    void sameDateLeavesTheFile();
    void laterDateReplacesTheList();
    void checkAfterActivation_data();
    void checkAfterActivation();
    void listKeptOnFailure_data();
    void listKeptOnFailure();
    void mergeTool();
    void fetchedFromTheMakersSite();
};

void TestMasterCheckUpdate::readingTheList()
{
    TestEnv env;
    // Line ends of either kind, a date with its time.
    env.writeRaw("master.txt", "#02/03/2024 10:15\n\rlu1aaa \n\rLU2BBB\r\n");
    QVERIFY(MasterList::LoadMasterCallList(env.file("master.txt")));
    QCOMPARE(app().MasterCalls, (QStringList{"LU1AAA", "LU2BBB"}));
    QCOMPARE(app().MasterCallCount, 2);
    QCOMPARE(app().MasterListDate, QDate(2024, 3, 2));
    QVERIFY(!MasterList::LoadMasterCallList(env.file("missing.txt")));
    QCOMPARE(app().MasterCallCount, 2);

    QCOMPARE(MasterList::WebCopyDate("#15/03/2024\nLU1AAA\n"), QDate(2024, 3, 15));
    QCOMPARE(MasterList::WebCopyDate("LU1AAA\n#15/03/2024\n"), QDate());
    QCOMPARE(MasterList::WebCopyFileBytes("#15/03/2024\nLU1AAA\n"), QByteArray("#15/03/2024\n\rLU1AAA\n\r\r\n"));
}

void TestMasterCheckUpdate::sameDateLeavesTheFile()
{
    TestEnv env;
    FakeSite site(env);
    ContestWindow* w = windowWithList(env);
    site.serve("#01/03/2024\nLU1AAA\n");
    w->amc->trigger();
    QVERIFY(env.dialogs.messages.isEmpty()); // the window goes on while the fetch runs
    answered();
    QCOMPARE(env.dialogs.texts(), QStringList{"Su archivo Master check con fecha " + shown(QDate(2024, 3, 1))
                                              + " está acualizado!"});
    QCOMPARE(env.dialogs.messages[0].icon, MsgIcon::Exclamation);
    QCOMPARE(env.readRaw("master.txt"), kMaster);
    QCOMPARE(env.readRaw("webomc.txt"), QByteArray("#01/03/2024\n\rLU1AAA\n\r\r\n"));
    QCOMPARE(app().MasterCallCount, 3);
    QCOMPARE(w->Frame2->title(), QString("MasterCheck (3)"));
}

void TestMasterCheckUpdate::laterDateReplacesTheList()
{
    TestEnv env;
    FakeSite site(env);
    ContestWindow* w = windowWithList(env);
    // Fewer calls than the loaded list, one of them new.
    site.serve("#15/03/2024\nLU1AAA\nea4new\n");
    w->amc->trigger();
    answered();
    QCOMPARE(env.dialogs.texts(),
             QStringList{"Su archivo Master check con fecha " + shown(QDate(2024, 3, 1))
                         + " estaba desacualizado!\r\n\r\nen la web tiene fecha: " + shown(QDate(2024, 3, 15))
                         + "\r\n\r\nYa está actualizado!"});
    // No month is spelt out (in English, under the C locale): the dates are digits.
    QVERIFY2(!env.dialogs.texts().value(0).contains("Mar"), qPrintable(env.dialogs.texts().value(0)));
    QCOMPARE(env.readRaw("master.txt"), QByteArray("#15/03/2024\r\nLU1AAA\r\nea4new\r\n"));
    QCOMPARE(app().MasterCalls, (QStringList{"LU1AAA", "EA4NEW"}));
    QCOMPARE(app().MasterCallCount, 2);
    QCOMPARE(app().MasterListDate, QDate(2024, 3, 15));
    QCOMPARE(w->Frame2->title(), QString("MasterCheck (2)"));
    QCOMPARE(QDir(env.dir()).entryList({"master*"}, QDir::Files), QStringList{"master.txt"});
    // The matching finds the new call at once, and no call of the old list.
    w->ShowMasterCheckMatches("EA4N");
    QVERIFY2(w->MCheck->toPlainText().contains("EA4NEW"), qPrintable(w->MCheck->toPlainText()));
    w->ShowMasterCheckMatches("LU2B");
    QVERIFY(!w->MCheck->toPlainText().contains("LU2BBB"));
}

void TestMasterCheckUpdate::checkAfterActivation_data()
{
    QTest::addColumn<QString>("web");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<int>("fetches");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("newer, Yes") << "#15/03/2024\nEA4NEW\n" << MsgResult::Yes << 2 << true;
    QTest::newRow("newer, No") << "#15/03/2024\nEA4NEW\n" << MsgResult::No << 1 << false;
    QTest::newRow("same date") << "#01/03/2024\nEA4NEW\n" << MsgResult::Yes << 1 << false;
}

void TestMasterCheckUpdate::checkAfterActivation()
{
    QFETCH(QString, web);
    QFETCH(MsgResult, answer);
    QFETCH(int, fetches);
    QFETCH(bool, replaced);
    TestEnv env;
    FakeSite site(env);
    ContestWindow* w = windowWithList(env);
    site.serve(web.toLatin1());
    w->Timer4->start();
    env.dialogs.answers = {answer};
    tick(w->Timer4);
    QVERIFY(!w->Timer4->isActive()); // once per activation
    answered();
    QCOMPARE(site.fetches(), fetches);
    const bool newer = web.startsWith("#15");
    QStringList texts;
    if (newer)
        texts << "Su archivo Master check con fecha " + shown(QDate(2024, 3, 1)) + " debe actualizarse\r\nLo hace ahora?";
    if (replaced)
        texts << env.dialogs.texts().value(1);
    QCOMPARE(env.dialogs.texts(), texts);
    if (newer)
        QCOMPARE(env.dialogs.messages[0].icon, MsgIcon::Question);
    QCOMPARE(env.readRaw("master.txt") == kMaster, !replaced);
    QCOMPARE(app().MasterCalls.contains("EA4NEW"), replaced);
}

void TestMasterCheckUpdate::listKeptOnFailure_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("no address") << 0
                                << "No se pudo leer la lista MasterCheck de la web:\nNo hay dirección para Web en servicios.ini: "
                                   "escríbala allí (Web=https://...).";
    QTest::newRow("error answer") << 1
                                  << "No se pudo leer la lista MasterCheck de la web:\nel servidor respondió con el "
                                     "código 404";
    QTest::newRow("first line without a date")
        << 2 << "La lista MasterCheck de la web no tiene fecha: su archivo no se cambió.";
}

void TestMasterCheckUpdate::listKeptOnFailure()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    TestEnv env;
    std::unique_ptr<FakeSite> site;
    if (kind > 0) {
        site = std::make_unique<FakeSite>(env);
        if (kind == 1)
            site->answer(FakeWebServer::Reply{404, "text/plain", "no existe", false});
        else
            site->serve("LU1AAA\nEA4NEW\n");
    }
    ContestWindow* w = windowWithList(env);

    // Asked for: told why. The check after activation says nothing.
    w->amc->trigger();
    answered();
    QCOMPARE(env.dialogs.texts(), QStringList{message});
    env.dialogs.clear();
    tick(w->Timer4);
    answered();
    QCOMPARE(site ? site->fetches() : 0, kind > 0 ? 2 : 0);
    QVERIFY(env.dialogs.messages.isEmpty());
    QCOMPARE(env.readRaw("master.txt"), kMaster);
    QCOMPARE(app().MasterCallCount, 3);
    QCOMPARE(app().MasterListDate, QDate(2024, 3, 1));
}

// The update asks the maker's site named in servicios.ini for the list at its one address.
void TestMasterCheckUpdate::fetchedFromTheMakersSite()
{
    TestEnv env;
    FakeWebServer server;
    startPlain(server);
    server.script("/assets/tirvane/master.txt", {FakeWebServer::text("#15/03/2024\nLU1AAA\nEA4NEW\n")});
    writeServices(env, {{"Web", server.base()}});
    ContestWindow* w = windowWithList(env);
    w->amc->trigger();
    QTRY_COMPARE(env.dialogs.messages.size(), 1);
    QCOMPARE(server.requests.size(), 1);
    QCOMPARE(server.requests[0].target, QByteArray("/assets/tirvane/master.txt"));
    QVERIFY2(env.dialogs.texts()[0].endsWith("Ya está actualizado!"), qPrintable(env.dialogs.texts()[0]));
    QCOMPARE(env.readRaw("master.txt"), QByteArray("#15/03/2024\r\nLU1AAA\r\nEA4NEW\r\n"));
    QCOMPARE(app().MasterCallCount, 2);

    // A site that does not answer leaves the list as it is.
    env.dialogs.clear();
    server.script("/assets/tirvane/master.txt", {FakeWebServer::Reply{500, "text/plain", "", false}});
    w->amc->trigger();
    QTRY_COMPARE(env.dialogs.messages.size(), 1);
    QVERIFY2(env.dialogs.texts()[0].startsWith("No se pudo leer la lista MasterCheck de la web:"),
             qPrintable(env.dialogs.texts()[0]));
    QCOMPARE(app().MasterCallCount, 2);

    // A newer list cut off on its way is said to be so, and replaces nothing.
    env.dialogs.clear();
    server.script("/assets/tirvane/master.txt",
                  {FakeWebServer::closing("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 200\r\n\r\n"
                                          "#20/03/2024\nLU1AAA\n")});
    w->amc->trigger();
    QTRY_COMPARE(env.dialogs.messages.size(), 1);
    QCOMPARE(env.dialogs.texts()[0],
             QString::fromUtf8("No se pudo leer la lista MasterCheck de la web:\nla respuesta del servidor llegó cortada"));
    QCOMPARE(env.readRaw("master.txt"), QByteArray("#15/03/2024\r\nLU1AAA\r\nEA4NEW\r\n"));
    QCOMPARE(app().MasterCallCount, 2);
}

void TestMasterCheckUpdate::mergeTool()
{
    TestEnv env;
    env.writeFile("datos6.txt", {"LU1AAA", "", "EA4NEW", "LU2BBB", "CE3ZZ"});
    MasterList::MergeResult r;
    // The list's calls as the matching keeps them, with their line ends.
    QVERIFY(MasterList::MergeMasterCallList(env.file("datos6.txt"), {"LU1AAA\n", "LU2BBB\n"},
                                            env.file("master_hoy.txt"), &r));
    QCOMPARE(r.newCalls.size(), 4);
    QCOMPARE(r.current.size(), 2);
    QCOMPARE(r.added, (QStringList{"EA4NEW", "CE3ZZ"}));
    QCOMPARE(env.readRaw("master_hoy.txt"), QByteArray("LU1AAA\r\nLU2BBB\r\nEA4NEW\r\nCE3ZZ\r\n"));
    QVERIFY(!MasterList::MergeMasterCallList(env.file("none.txt"), {}, env.file("master_hoy.txt"), &r));

    // The main window's hidden tool over the loaded list, the whole of it.
    env.writeRaw("master.txt", QByteArray("#01/03/2024\r\nLU1AAA\r\nLU2BBB\r\n"));
    QVERIFY(MasterList::LoadMasterCallList(env.file("master.txt")));
    auto* frame = Windows::form1()->findChild<MasterMergeFrame*>("Frame6");
    QVERIFY(frame);
    QVERIFY(!frame->isVisibleTo(Windows::form1()));
    frame->Command17->click();
    QCOMPARE(listEntries(frame->List4), (QStringList{"LU1AAA", "LU2BBB", "EA4NEW", "CE3ZZ"}));
    QCOMPARE(frame->Label14->text(), QString("NUEVO 4"));
    QCOMPARE(frame->Label15->text(), QString("ACTUAL 2"));
    QCOMPARE(frame->Label16->text(), QString("AGREGA 2"));
    QCOMPARE(frame->Label17->text(), QString("QUEDA 4"));
}

QTEST_MAIN(TestMasterCheckUpdate)
#include "tst_mastercheckupdate.moc"
