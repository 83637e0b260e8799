#include "testsupport.h"

#include "../edit_search/searchfixture.h"

#include "app/windows.h"
#include "core/services.h"
#include "core/state.h"
#include "edit_search/search.h"
#include "edit_search/searchwindow.h"
#include "main_window/mainwindow.h"
#include "online/provinces.h"
#include "online/provinceswindow.h"
#include "store/database.h"
#include "store/qso.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace {
QsoRow awardQso(const QString& call, const QString& date, const QString& province, const QString& lda)
{
    QsoRow r = testQso(call, date);
    r.Argento = province;
    r.LdA = lda;
    return r;
}

using SearchFixture::mainWindow;

// Opens the provinces window from the menu and runs act on it while it is up.
bool withAward(MainWindow* main, const std::function<void(ProvincesWindow*)>& act)
{
    ModalWatch watch([&](QWidget* modal) {
        auto* w = qobject_cast<ProvincesWindow*>(modal);
        QVERIFY(w);
        act(w);
    });
    main->parg->trigger();
    return watch.seen();
}

// One listed QSO, as the loading puts it into ListView1.
QStringList listed(const QString& province, const QString& band, const QString& lda,
                   const QString& sat = QString(), const QString& grid = QString())
{
    QStringList cells(Search::ColumnCount);
    cells[0] = QStringLiteral("nombre1");
    cells[Search::Banda] = band;
    cells[Search::LdA] = lda;
    cells[Search::Satelite] = sat;
    cells[Search::SuGrilla] = grid;
    cells[Search::Provincia] = province;
    return cells;
}

// A provinces window built from these listed QSOs, without the menu.
ProvincesWindow* built(const QList<QStringList>& rows)
{
    ProvincesWindow* w = Windows::newForm14();
    QsoRowTable table;
    for (const QStringList& cells : rows)
        table.append(cells);
    w->AddQsoRows(std::move(table));
    app().ListedQsoCount = int(rows.size());
    w->BuildProvinceBandMatrix();
    return w;
}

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

QStringList column(QTreeWidget* list, int c)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(c);
    return out;
}

QStringList column(const QsoListView* list, int c)
{
    QStringList out;
    for (int i = 0; i < list->rowCount(); ++i)
        out << list->text(i, c);
    return out;
}
}

class TestProvinces : public QObject {
    Q_OBJECT
private slots:
    void menuLoadsProvinceQsosOldestFirst();
    void progressBarWrapsAfter500();
    void storedDatesAndTimesListedAndCounted();
    void nothingToShow_data();
    void nothingToShow();
    void databaseFailureShowsMainListAgain();
    void cells_data();
    void cells();
    void namesColoursAndTotals();
    void gridLists();
    void noRows();
    void sortingTwice();
    void layoutAndLdaPicture();
    void searchWindowTable();
};

void TestProvinces::menuLoadsProvinceQsosOldestFirst()
{
    TestEnv env;
    QsoRow a = awardQso(QStringLiteral("LU1AAA"), QStringLiteral("02/03/2024"), QStringLiteral(" Chaco "), QStringLiteral(" 2 "));
    a.SuGrid = QStringLiteral("gf05ab");
    const qint64 aid = insertQso(a);
    insertQso(awardQso(QStringLiteral("LU2BBB"), QStringLiteral("01/03/2024"), QStringLiteral("Capital"), QStringLiteral("1")));
    insertQso(awardQso(QStringLiteral("LU3CCC"), QStringLiteral("03/03/2024"), QStringLiteral("   "), QStringLiteral("1")));
    QsoRow noMode = awardQso(QStringLiteral("LU4DDD"), QStringLiteral("04/03/2024"), QStringLiteral("Salta"), QString());
    noMode.Modo.clear();
    insertQso(noMode);
    insertQso(awardQso(QStringLiteral("EA1XYZ"), QStringLiteral("05/03/2024"), QString(), QString()));
    insertQso(awardQso(QStringLiteral("LU5EEE"), QStringLiteral("01/03/2024"), QStringLiteral("Salta"), QStringLiteral("0")));
    // An older file may hold NULL in place of empty texts.
    Db::exec(QStringLiteral("UPDATE Tabla1 SET Argento=NULL WHERE Estacion='EA1XYZ'"));
    QsoStore::insertPlaceholder(QStringLiteral("Base 1"));
    QsoRow other = awardQso(QStringLiteral("LU9ZZZ"), QStringLiteral("01/01/2024"), QStringLiteral("Chaco"), QStringLiteral("2"));
    other.NombreLog = QStringLiteral("Otro");
    insertQso(other);

    MainWindow* main = mainWindow();
    QVERIFY(main->archivo->actions().indexOf(main->parg) > main->archivo->actions().indexOf(main->eadif));
    QCOMPARE(main->parg->text(), QStringLiteral("Provincias Argentinas"));
    QCOMPARE(main->parg->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    bool checked = false;
    QVERIFY(withAward(main, [&](ProvincesWindow* w) {
        QVERIFY(!main->Label9->isVisibleTo(main));
        QVERIFY(!main->ProgressBar1->isVisibleTo(main));
        QVERIFY(main->ListView2->isVisibleTo(main));
        QCOMPARE(main->Label9->text(), QStringLiteral("Procesando ..."));
        QCOMPARE(main->ProgressBar1->maximum(), 500);
        QCOMPARE(w->windowTitle(), QStringLiteral("Argentina en LdA"));
        QCOMPARE(app().ListedQsoCount, 3);
        QsoListView* l = w->ListView1;
        QVERIFY(!w->Frame5->isVisibleTo(w));
        QCOMPARE(l->model()->columnCount(), 18);
        QCOMPARE(l->model()->headerData(17, Qt::Horizontal).toString(), QStringLiteral("Provincia"));
        QCOMPARE(l->columnWidth(1), 0);
        QCOMPARE(l->columnWidth(8), 1300 / 15);
        QCOMPARE(l->palette().color(QPalette::Text), QColor(0, 64, 0));
        QCOMPARE(column(l, Search::Estacion), (QStringList{"LU2BBB", "LU5EEE", "LU1AAA"}));
        const QStringList cells = l->cells(2);
        QCOMPARE(cells.mid(0, 2), (QStringList{"nombre1", QString::number(aid)}));
        QCOMPARE(cells.at(Search::Fecha), QStringLiteral("02/03/2024"));
        QCOMPARE(cells.at(Search::Hora), QStringLiteral("09:05"));
        QCOMPARE(cells.at(Search::SuGrilla), QStringLiteral("GF05AB"));
        QCOMPARE(cells.at(Search::LdA), QStringLiteral("2"));
        QCOMPARE(cells.at(Search::Provincia), QStringLiteral("Chaco"));
        // The matrix was built on opening: 25 entities and the totals.
        QCOMPARE(w->ListView2->topLevelItemCount(), 26);
        QCOMPARE(cellPictures(w, 3), QStringLiteral("...3........")); // Chaco, 40m confirmed
        QCOMPARE(w->List1->count(), 1);
        checked = true;
    }));
    QVERIFY(checked);
    QVERIFY(main->ListView2->isVisibleTo(main));
}

void TestProvinces::progressBarWrapsAfter500()
{
    TestEnv env;
    Db::begin();
    for (int k = 0; k < 500; ++k)
        insertQso(awardQso(QStringLiteral("LU%1A").arg(k), QStringLiteral("01/03/2024"), QStringLiteral("Salta"), QString()));
    Db::commit();
    MainWindow* main = mainWindow();
    QCOMPARE(main->ProgressBar1->value(), 0);
    QVERIFY(withAward(main, [](ProvincesWindow* w) { w->close(); }));
    QCOMPARE(main->ProgressBar1->value(), 500);
    // The bar is not reset: from 500 the next step is 0, then 1 .. 499.
    QVERIFY(withAward(main, [](ProvincesWindow* w) { w->close(); }));
    QCOMPARE(main->ProgressBar1->value(), 499);
}

// A QSO whose date and time another tool stored as dates and times is listed in its place and
// counted as any other.
void TestProvinces::storedDatesAndTimesListedAndCounted()
{
    TestEnv env;
    insertQso(awardQso(QStringLiteral("LU1AAA"), QStringLiteral("06/03/2024"), QStringLiteral("Capital"),
                       QStringLiteral("1")));
    const qint64 id = insertQso(awardQso(QStringLiteral("LU2BBB"), QString(), QStringLiteral("Chaco"), QStringLiteral("2")));
    QVERIFY(Db::exec(QStringLiteral("UPDATE Tabla1 SET Fecha='2024-03-07 00:00:00', Hora='1899-12-30 13:14:00' "
                                    "WHERE id=?"),
                     {id}));
    bool checked = false;
    QVERIFY(withAward(mainWindow(), [&](ProvincesWindow* w) {
        QCOMPARE(column(w->ListView1, Search::Estacion), (QStringList{"LU1AAA", "LU2BBB"}));
        QCOMPARE(w->ListView1->text(1, Search::Fecha), QStringLiteral("07/03/2024"));
        QCOMPARE(w->ListView1->text(1, Search::Hora), QStringLiteral("13:14"));
        QCOMPARE(cellPictures(w, 3), QStringLiteral("...3........")); // Chaco, 40m confirmed
        checked = true;
    }));
    QVERIFY(checked);
}

void TestProvinces::nothingToShow_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("qsos");
    QTest::addColumn<bool>("opens");
    // A caption-read count would be 3 for the empty log and 0 for the other.
    QTest::newRow("empty log named with a count") << "Club, con 3" << 0 << false;
    QTest::newRow("log named with a comma") << "DX, con amigo's" << 3 << true;
    QTest::newRow("plain empty log") << "Base 1" << 0 << false;
}

void TestProvinces::nothingToShow()
{
    QFETCH(QString, log);
    QFETCH(int, qsos);
    QFETCH(bool, opens);
    TestEnv env;
    QsoStore::insertPlaceholder(log);
    env.addQsos(log, qsos);
    MainWindow* main = mainWindow(log);
    QCOMPARE(withAward(main, [](ProvincesWindow* w) { w->close(); }), opens);
    QCOMPARE(env.dialogs.texts(), opens ? QStringList() : QStringList{"No hay QSOs para mostrar!"});
    if (!opens)
        QCOMPARE(env.dialogs.messages.last().icon, MsgIcon::Exclamation);
    QVERIFY(main->ListView2->isVisibleTo(main));
    QVERIFY(!main->Label9->isVisibleTo(main));
}

void TestProvinces::databaseFailureShowsMainListAgain()
{
    TestEnv env;
    env.addQsos(QStringLiteral("Base 1"), 2);
    MainWindow* main = mainWindow();
    // A column the award reads is gone: the query fails after the count.
    QVERIFY(Db::exec(QStringLiteral("ALTER TABLE Tabla1 RENAME COLUMN Argento TO Otro")));
    QVERIFY(!withAward(main, [](ProvincesWindow*) {}));
    QCOMPARE(env.dialogs.messages.size(), 1);
    QVERIFY(env.dialogs.texts().first().startsWith(QStringLiteral("No se pudo leer el log \"Base 1\"")));
    QVERIFY(main->ListView2->isVisibleTo(main));
    QVERIFY(!main->Label9->isVisibleTo(main));
    QVERIFY(!main->ProgressBar1->isVisibleTo(main));
}

void TestProvinces::cells_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("pictures"); // 160m .. 6m, Sat
    const QString c = QStringLiteral("Chaco");
    QTest::newRow("confirmed then worked") << QList<QStringList>{listed(c, "40m", "2"), listed(c, "40m", "")}
                                           << "...3........";
    QTest::newRow("confirmed then worked 0") << QList<QStringList>{listed(c, "40m", "2"), listed(c, "40m", "0")}
                                             << "...3........";
    QTest::newRow("confirmed then uploaded") << QList<QStringList>{listed(c, "40m", "2"), listed(c, "40m", "1")}
                                             << "...3........";
    QTest::newRow("uploaded then worked") << QList<QStringList>{listed(c, "20m", "1"), listed(c, "20m", "")}
                                          << ".....2......";
    QTest::newRow("worked then uploaded") << QList<QStringList>{listed(c, "20m", "0"), listed(c, "20m", "1")}
                                          << ".....2......";
    QTest::newRow("worked alone") << QList<QStringList>{listed(c, "15m", "")} << ".......1....";
    QTest::newRow("160M") << QList<QStringList>{listed(c, "160M", "1")} << "2...........";
    QTest::newRow("2m counts nowhere") << QList<QStringList>{listed(c, "2m", "2")} << "............";
    QTest::newRow("satellite on 2m") << QList<QStringList>{listed(c, "2m", "1", "SO-50")} << "...........2";
    QTest::newRow("satellite on 10m") << QList<QStringList>{listed(c, "10m", "2", "AO-7")} << ".........3.3";
    QTest::newRow("status 3 is worked") << QList<QStringList>{listed(c, "6m", "3")} << "..........1.";
    QTest::newRow("status 3 after confirmed") << QList<QStringList>{listed(c, "6m", "2"), listed(c, "6m", "3")}
                                              << "..........3.";
    QTest::newRow("province spelled otherwise") << QList<QStringList>{listed("chaco", "40m", "2")} << "............";
}

void TestProvinces::cells()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, pictures);
    TestEnv env;
    ProvincesWindow* w = built(rows);
    QCOMPARE(w->ListView2->topLevelItem(3)->text(2), QStringLiteral("Chaco"));
    QCOMPARE(cellPictures(w, 3), pictures);
    // Every other entity stays without pictures.
    for (int e = 0; e < 25; ++e) {
        if (e != 3)
            QCOMPARE(cellPictures(w, e), QStringLiteral("............"));
    }
}

void TestProvinces::namesColoursAndTotals()
{
    TestEnv env;
    const QStringList& names = ProvinceAward::Entities();
    QList<QStringList> rows;
    for (int e = 0; e < 3; ++e)
        rows << listed(names[e], "40m", "2");
    for (int e = 3; e < 8; ++e)
        rows << listed(names[e], "40m", "1");
    for (int e = 8; e < 12; ++e)
        rows << listed(names[e], "20m", "");
    rows << listed(names[0], "40m", "1"); // a second QSO never counts twice
    ProvincesWindow* w = built(rows);
    QCOMPARE(w->ListView2->topLevelItemCount(), 26);
    QCOMPARE(column(w->ListView2, 2).mid(0, 25), names);
    QCOMPARE(w->ListView2->topLevelItem(0)->text(0), QStringLiteral("nombre1"));
    const QColor green(0, 128, 0), brown(192, 64, 0), black(0, 0, 0);
    QCOMPARE(w->ListView2->topLevelItem(0)->foreground(2).color(), green);
    QCOMPARE(w->ListView2->topLevelItem(3)->foreground(2).color(), brown);
    QCOMPARE(w->ListView2->topLevelItem(8)->foreground(2).color(), black);  // worked only
    QCOMPARE(w->ListView2->topLevelItem(20)->foreground(2).color(), black); // nothing
    QTreeWidgetItem* totals = w->ListView2->topLevelItem(25);
    QCOMPARE(totals->text(2), QStringLiteral("Confirmados/Trabajados"));
    QCOMPARE(totals->text(6), QStringLiteral("3/5")); // 40m
    QCOMPARE(totals->text(8), QStringLiteral("0/0")); // 20m: worked only
    QCOMPARE(totals->text(14), QStringLiteral("0/0"));
    QVERIFY(totals->icon(6).isNull());
    QCOMPARE(w->ListView2->topLevelItem(0)->text(6), QString());
}

void TestProvinces::gridLists()
{
    TestEnv env;
    ProvincesWindow* w = built({
        listed("Chaco", "40m", "1", "", "GF05"),
        listed("Chaco", "40m", "2", "", "GF05XY"), // six characters cut to four; also confirmed
        listed("Salta", "20m", "1", "", "FG75"),
        listed("Salta", "20m", "", "", "FG75"),    // twice: once
        listed("Salta", "20m", "0", "", "GG"),     // two characters kept
        listed("Salta", "20m", "0", "", "    "),   // blank: left out
        listed("Salta", "20m", "2", "", ""),
        listed("Cordoba", "20m", "2", "", "FF78"), // no entity, still a grid
    });
    QCOMPARE(listEntries(w->List1), (QStringList{"GF05", "FF78"}));
    QCOMPARE(listEntries(w->List2), (QStringList{"FG75", "GG"}));
    QCOMPARE(w->Frame2->title(), QStringLiteral("Confirmadas (2)"));
    QCOMPARE(w->Frame3->title(), QStringLiteral("Trabajadas (2)"));
    QVERIFY(w->Frame4->isVisibleTo(w));
    QVERIFY(!w->ProgressBar1->isVisibleTo(w));
    QCOMPARE(w->ProgressBar1->value(), 25);
    QCOMPARE(w->ProgressBar1->maximum(), 26);

    // Rows without a locator: both captions count 0.
    ProvincesWindow* bare = built({listed("Chaco", "40m", "2")});
    QCOMPARE(bare->Frame2->title(), QStringLiteral("Confirmadas (0)"));
    QCOMPARE(bare->Frame3->title(), QStringLiteral("Trabajadas (0)"));
}

void TestProvinces::noRows()
{
    TestEnv env;
    ProvincesWindow* w = built({});
    QCOMPARE(w->ListView2->topLevelItemCount(), 26);
    for (int e = 0; e < 25; ++e) {
        QCOMPARE(cellPictures(w, e), QStringLiteral("............"));
        QCOMPARE(w->ListView2->topLevelItem(e)->foreground(2).color(), QColor(0, 0, 0));
    }
    for (int c = 3; c < 15; ++c)
        QCOMPARE(w->ListView2->topLevelItem(25)->text(c), QStringLiteral("0/0"));
    QCOMPARE(w->List1->count() + w->List2->count(), 0);
    QCOMPARE(w->Frame2->title(), QStringLiteral("Confirmadas"));
    QCOMPARE(w->Frame3->title(), QStringLiteral("Trabajadas (0)"));
}

void TestProvinces::sortingTwice()
{
    TestEnv env;
    ProvincesWindow* w = built({listed("Chaco", "40m", "2")});
    QStringList names = ProvinceAward::Entities();
    names << QStringLiteral("Confirmados/Trabajados");
    QStringList ascending = names;
    std::sort(ascending.begin(), ascending.end());
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QHeaderView* header = w->ListView2->header();
    header->sectionClicked(2); // "Provincia", first click: descending
    QCOMPARE(column(w->ListView2, 2), descending);
    header->sectionClicked(2);
    QCOMPARE(column(w->ListView2, 2), ascending);
    // The hidden "ID" column sorts by "160m".
    header->sectionClicked(1);
    QCOMPARE(w->ListView2->sortColumn(), 3);
}

void TestProvinces::layoutAndLdaPicture()
{
    TestEnv env;
    ProvincesWindow* w = built({});
    QCOMPARE(w->objectName(), QStringLiteral("Form14"));
    QCOMPARE(w->size(), QSize(13215 / 15, 8730 / 15));
    QCOMPARE(w->ListView2->columnCount(), 15);
    QCOMPARE(w->ListView2->headerItem()->text(14), QStringLiteral("Sat"));
    QCOMPARE(w->ListView2->columnWidth(2), 2500 / 15);
    QCOMPARE(w->ListView2->columnWidth(3), 700 / 15);
    QCOMPARE(w->ListView2->columnWidth(13), 500 / 15);
    QCOMPARE(w->ListView2->columnWidth(1), 0);
    QCOMPARE(w->ListView2->geometry(), QRect(8, 24, 665, 473));
    QCOMPARE(w->Frame4->geometry(), QRect(712, 208, 161, 329));
    QCOMPARE(w->Frame4->title(), QStringLiteral("Grillas"));
    QVERIFY(!w->Image2->isVisibleTo(w) && !w->Label1[1]->isVisibleTo(w));
    QCOMPARE(w->Label1[1]->text(), QStringLiteral(" Subido (aún no Confirmado)"));
    QCOMPARE(w->Label1[0]->text(), QStringLiteral("Trabajado"));
    QCOMPARE(w->Label1[2]->text(), QStringLiteral("Confirmado"));
    QCOMPARE(w->Image4->toolTip(), QStringLiteral("Ir a la web (doble clic)"));
    // Without an address for LdA nothing is opened, and the operator is told why.
    emit w->Image4->doubleClicked();
    QVERIFY(env.shell.opened.isEmpty());
    QCOMPARE(env.dialogs.messages.size(), 1);
    QVERIFY(env.dialogs.messages.first().text.contains("LdA") && env.dialogs.messages.first().text.contains("servicios.ini"));
    env.writeFile(QString::fromLatin1(Services::kFile), {"LdA=https://lda.example.org", "Web="});
    emit w->Image4->doubleClicked();
    QCOMPARE(env.shell.opened, QStringList{"https://lda.example.org"});
}

void TestProvinces::searchWindowTable()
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
    MainWindow* main = mainWindow();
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
        QCOMPARE(search->ListView2->rowCount(), 10);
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

QTEST_MAIN(TestProvinces)
#include "tst_provinces.moc"
