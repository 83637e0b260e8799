#include "testsupport.h"
#include "webfixture.h"

#include "../edit_search/searchfixture.h"

#include "app/state.h"
#include "app/windows.h"
#include "edit_search/searchwindow.h"
#include "main_window/mainwindow.h"
#include "online/provinceswindow.h"
#include "settings/settingswindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {
const QByteArray kMembers = "/php/vodadoza55.php";

// The pictures of an entity's 12 cells: "." none, "1" worked, "2" uploaded, "3" confirmed.
QString cellPictures(ProvincesWindow* w, int entity)
{
    QString out;
    const QTreeWidgetItem* row = w->ListView2->topLevelItem(entity);
    for (int c = 3; c < 15; ++c) {
        QChar p = QLatin1Char('.');
        for (int k = 0; k < 3; ++k) {
            if (!row->icon(c).isNull() && row->icon(c).cacheKey() == w->ImageList1[k].cacheKey())
                p = QChar(QLatin1Char('1' + k));
        }
        out += p;
    }
    return out;
}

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

class TestProvincePanels : public QObject {
    Q_OBJECT
private slots:
    void membersPanelLayout();
    void membersLine_data();
    void membersLine();
    void twoFetchesWithThePanelClosedBetween();
    void membersTimeOut();
    void membersWithoutAddress();
    void searchTable();
};

void TestProvincePanels::membersPanelLayout()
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

void TestProvincePanels::membersLine_data()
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

void TestProvincePanels::membersLine()
{
    QFETCH(QString, page);
    QFETCH(QString, line);
    QCOMPARE(ProvincesWindow::MembersLine(page), line);
}

void TestProvincePanels::twoFetchesWithThePanelClosedBetween()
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

void TestProvincePanels::membersTimeOut()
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

void TestProvincePanels::membersWithoutAddress()
{
    Members m(false);
    m.w->Command1->click();
    QCOMPARE(m.env.dialogs.messages.size(), 1);
    QVERIFY2(m.env.dialogs.lastText().contains("No hay dirección para LdA"), qPrintable(m.env.dialogs.lastText()));
    QVERIFY(m.panelClosed());
    pump(20);
    QVERIFY(m.lda.requests.isEmpty());
}

void TestProvincePanels::searchTable()
{
    TestEnv env;
    auto add = [](const QString& call, const QString& province, const QString& band, const QString& lda,
                  const QString& sat = QString()) {
        QsoRow r = testQso(call);
        r.Argento = province;
        r.Banda = band;
        r.LdA = lda;
        r.Nombre_Sat = sat;
        insertQso(r);
    };
    add("LU1AAA", "Capital", "40m", "2");
    add("LU1AAB", "Capital", "40m", "1"); // a later upload keeps the confirmation
    add("LU1AAC", "Capital", "20m", "1");
    add("LU1AAD", "Capital", "160M", "2"); // the band's case counts
    add("LU4AAA", "Chaco", "20m", "");     // worked only: no picture at all
    add("LU4AAB", "Chaco", "20m", "0");
    add("LU6AAA", "Córdoba", "10m", "5");
    add("LU7AAA", "Salta", "Sat", "1");
    add("LU7AAB", "Salta", "2m", "2", "SO-50"); // a satellite counts by its band text only
    add("EA1XYZ", "", "40m", "2");
    MainWindow* main = SearchFixture::mainWindow();
    main->Label6->setText("Log: Base 1, con 500 QSOs"); // more than the search lists

    SearchWindow* search = Windows::newForm6();
    search->Text5->setText("LU1AAA"); // filters are cleared first
    QVERIFY(!search->Command5->isVisibleTo(search));
    QCOMPARE(search->Command5->text(), QString());
    QCOMPARE(search->Command5->geometry(), QRect(twips(11520), twips(3240), twips(1095), twips(735)));
    bool checked = false;
    ModalWatch watch([&](QWidget* modal) {
        auto* w = qobject_cast<ProvincesWindow*>(modal);
        QVERIFY(w);
        QCOMPARE(search->ListView2->topLevelItemCount(), 10);
        QVERIFY(!search->isVisible());
        QVERIFY(!search->Command5->isEnabled());
        QVERIFY(w->ListView2->isVisibleTo(w));
        QVERIFY(!w->ProgressBar1->isVisibleTo(w));
        QCOMPARE(w->ListView2->columnCount(), 15);
        // One row per entity, no totals; the award's own build did not run over the table.
        QCOMPARE(w->ListView2->topLevelItemCount(), 25);
        QCOMPARE(w->Frame3->title(), QStringLiteral("Trabajadas"));
        QCOMPARE(w->List1->count() + w->List2->count(), 0);
        QCOMPARE(cellPictures(w, 0), QString("...3.2......"));  // Capital
        QCOMPARE(cellPictures(w, 3), QString("............"));  // Chaco
        QCOMPARE(cellPictures(w, 5), QString("............"));  // Córdoba
        QCOMPARE(cellPictures(w, 12), QString("...........2")); // Salta
        for (int e = 0; e < 25; ++e)
            QCOMPARE(w->ListView2->topLevelItem(e)->foreground(2).color(), QColor(Qt::black));
        QCOMPARE(w->ListView2->topLevelItem(0)->text(2), QString("Capital"));
        checked = true;
    });
    search->Command5->click();
    QVERIFY(watch.seen());
    QVERIFY(checked);
    QVERIFY(!search->Command5->isEnabled()); // nothing enables it again
}

QTEST_MAIN(TestProvincePanels)
#include "tst_provincepanels.moc"
