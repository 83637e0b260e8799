#include "testsupport.h"
#include "webfixture.h"

#include "app/windows.h"
#include "core/state.h"
#include "online/provinceswindow.h"
#include "settings/settingswindow.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {
const QByteArray kMembers = "/php/vodadoza55.php";

// A provinces window with the members server named as the LdA server.
struct Members {
    TestEnv env;
    FakeWebServer lda;
    ProvincesWindow* w = nullptr;
    explicit Members(bool withAddress = true)
    {
        startPlain(lda);
        writeServices(env, {{"LdA", withAddress ? lda.base() : QString()}});
        w = Windows::newForm14();
    }
    bool panelOpen() const { return w->Frame5->isVisibleTo(w) && !w->Command1->isEnabled(); }
    bool panelClosed() const { return !w->Frame5->isVisibleTo(w) && w->Command1->isEnabled(); }
};
}

class TestLdaMembers : public QObject {
    Q_OBJECT
private slots:
    void membersPanelLayout();
    void membersLine_data();
    void membersLine();
    void twoFetchesWithThePanelClosedBetween();
    void membersTimeOut();
    void membersWithoutAddress();
};

void TestLdaMembers::membersPanelLayout()
{
    Members m;
    ProvincesWindow* w = m.w;
    QVERIFY(!w->Command1->isVisibleTo(w));
    QCOMPARE(w->Command1->text(), QStringLiteral("Miembros"));
    QCOMPARE(w->Command1->geometry(), QRect(twips(10680), twips(240), twips(2415), twips(375)));
    QCOMPARE(w->Frame5->title(), QStringLiteral("Miembros de LdA"));
    QVERIFY(!w->Frame5->isVisibleTo(w));
    QCOMPARE(w->List3->parentWidget(), w->Frame5);
    QCOMPARE(w->Command2->parentWidget(), w->Frame5);
    QCOMPARE(w->ListView1->parentWidget(), w->Frame5);
    QCOMPARE(w->Command2->text(), QStringLiteral("Command2"));
}

void TestLdaMembers::membersLine_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("line");
    // The character before each marker goes, the blank after it stays.
    QTest::newRow("x y z") << "x nomo: y ultimar: z" << "x  y> z";
    QTest::newRow("no blank before the markers") << "12 socios-nomo:Ana Pérez|ultimar:LU1ZZZ"
                                                  << QString::fromUtf8("12 socios Ana Pérez>LU1ZZZ");
    QTest::newRow("marker at the start") << "nomo: y ultimar: z" << "  y> z";
    // Cuts that cannot be made: the whole page text.
    QTest::newRow("no nomo:") << "sin miembros" << "sin miembros";
    QTest::newRow("no ultimar:") << "x nomo: y" << "x nomo: y";
    QTest::newRow("ultimar: before nomo:") << "a ultimar: b nomo: c" << "a ultimar: b nomo: c";
}

void TestLdaMembers::membersLine()
{
    QFETCH(QString, page);
    QFETCH(QString, line);
    QCOMPARE(ProvincesWindow::MembersLine(page), line);
}

void TestLdaMembers::twoFetchesWithThePanelClosedBetween()
{
    Members m;
    ProvincesWindow* w = m.w;
    m.lda.script(kMembers, {FakeWebServer::silence()});
    w->Command1->click();
    QVERIFY(m.panelOpen());
    QVERIFY(Windows::form2()->Timer1->isActive());
    QTRY_COMPARE(m.lda.held(), 1);
    QCOMPARE(m.lda.requests.at(0).target, kMembers + "?");
    m.lda.release(FakeWebServer::text("x nomo: y ultimar: z"));
    QTRY_COMPARE(w->List3->count(), 1);
    QCOMPARE(listEntries(w->List3), QStringList({"x  y> z"}));
    QCOMPARE(w->List3->currentRow(), 0);
    QVERIFY(m.panelOpen()); // until Command2
    QVERIFY(!Windows::form2()->Timer1->isActive());
    QCOMPARE(app().WebWaitSeconds, 0);

    w->Command2->click();
    QVERIFY(m.panelClosed());
    m.lda.script(kMembers, {FakeWebServer::text("sin miembros")});
    w->Command1->click();
    QVERIFY(m.panelOpen());
    QTRY_COMPARE(w->List3->count(), 2);
    QCOMPARE(listEntries(w->List3), QStringList({"x  y> z", "sin miembros"}));
    QCOMPARE(w->List3->currentRow(), 1);
    QCOMPARE(m.lda.requests.size(), 2);
    QVERIFY(m.env.dialogs.messages.isEmpty());
}

void TestLdaMembers::membersTimeOut()
{
    Members m;
    ProvincesWindow* w = m.w;
    m.lda.script(kMembers, {FakeWebServer::silence()});
    SettingsWindow* f2 = Windows::form2();
    w->Command1->click();
    QTRY_COMPARE(m.lda.held(), 1);
    for (int i = 0; i < 14; ++i)
        f2->CountWaitSecond();
    QVERIFY(m.env.dialogs.messages.isEmpty());
    f2->CountWaitSecond();
    QCOMPARE(m.env.dialogs.texts(), QStringList({QString::fromUtf8("No parace haber conexión con internet!")}));
    QCOMPARE(m.env.dialogs.messages.at(0).icon, MsgIcon::Exclamation);
    QVERIFY(m.panelOpen());
    QVERIFY(!f2->Timer1->isActive());
    QCOMPARE(app().WebWaitSeconds, 0);
    m.lda.release(FakeWebServer::text("x nomo: y ultimar: z"));
    pump(30);
    QCOMPARE(w->List3->count(), 0);
    // Closing the window while a fetch waits drops its answer.
    w->Command2->click();
    m.lda.script(kMembers, {FakeWebServer::silence()});
    w->Command1->click();
    QTRY_COMPARE(m.lda.held(), 1);
    delete w;
    QVERIFY(!f2->Timer1->isActive());
    m.lda.release(FakeWebServer::text("tarde"));
    pump(30);
}

void TestLdaMembers::membersWithoutAddress()
{
    Members m(false);
    m.w->Command1->click();
    QCOMPARE(m.env.dialogs.messages.size(), 1);
    QVERIFY2(m.env.dialogs.lastText().contains("No hay dirección para LdA"), qPrintable(m.env.dialogs.lastText()));
    QVERIFY(m.panelClosed());
    pump(20);
    QVERIFY(m.lda.requests.isEmpty());
}

QTEST_MAIN(TestLdaMembers)
#include "tst_ldamembers.moc"
