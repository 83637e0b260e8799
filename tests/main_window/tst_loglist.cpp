#include "testsupport.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "store/database.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>

namespace {
MainWindow* openLog(TestEnv& env, int n, const QString& log = QStringLiteral("Base 1"))
{
    env.addQsos(log, n);
    if (n == 0)
        QsoStore::insertPlaceholder(log);
    app().CurrentLogName = log;
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->ShowFirstPage();
    return w;
}

QString buttons(MainWindow* w)
{
    QString s;
    for (QPushButton* b : {w->anterior, w->menos, w->mas, w->ultima})
        s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Stations on show, newest first; addQsos names QSO k "LU<k>ABC", later k newer.
QStringList stations(MainWindow* w)
{
    QStringList out;
    for (int i = 0; i < w->ListView2->topLevelItemCount(); ++i)
        out << w->ListView2->topLevelItem(i)->text(2);
    return out;
}

QString station(int k) { return QStringLiteral("LU%1ABC").arg(k); }

// Ids on show, top to bottom.
QList<qint64> shownIds(MainWindow* w)
{
    QList<qint64> out;
    for (int i = 0; i < w->ListView2->topLevelItemCount(); ++i)
        out << w->ListView2->topLevelItem(i)->text(1).toLongLong();
    return out;
}

// The page that starts at row number offset, read with OFFSET over the list's whole order.
QList<qint64> offsetIds(const QString& log, int offset)
{
    QSqlQuery q;
    Db::select(q,
               "SELECT id FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' "
               "ORDER BY [Fecha] DESC, [Hora] DESC, id DESC LIMIT 20 OFFSET ?",
               {log, offset});
    QList<qint64> out;
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}
}

class TestLogList : public QObject {
    Q_OBJECT
private slots:
    void firstPage_data();
    void firstPage();
    void pagingThroughFortyFive();
    void pageBox_data();
    void pageBox();
    void pageBoxInEmptyLogStaysOnPageOne();
    void pageBoxTakesDigitsOnly();
    void sortingByColumn();
    void sortingByDateAndNumber_data();
    void sortingByDateAndNumber();
    void rowCellsAndEmptyFields();
    void missingColumnIsAddedAndLoadRetried();
    void failedLoadIsReportedAndListShown();
    void pagesBeyondSixteenBits();
    void pagesMatchAnOffsetRead_data();
    void pagesMatchAnOffsetRead();
    void writesBetweenPagesAreSeen();
    void logNameTakenAsTyped_data();
    void logNameTakenAsTyped();
};

void TestLogList::firstPage_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("buttons");
    QTest::newRow("empty") << 0 << 0 << "1" << "0000";
    QTest::newRow("20") << 20 << 20 << "1" << "0000";
    QTest::newRow("21") << 21 << 20 << "2" << "0011";
    QTest::newRow("40") << 40 << 20 << "2" << "0011";
    QTest::newRow("41") << 41 << 20 << "3" << "0011";
    QTest::newRow("45") << 45 << 20 << "3" << "0011";
}

void TestLogList::firstPage()
{
    QFETCH(int, n);
    QFETCH(int, rows);
    QFETCH(QString, total);
    QFETCH(QString, buttons);
    TestEnv env;
    MainWindow* w = openLog(env, n);
    QCOMPARE(w->ListView2->topLevelItemCount(), rows);
    QCOMPARE(w->Label6->text(), QStringLiteral("Log: Base 1, con %1 QSOs").arg(n));
    QCOMPARE(w->txt_pagina->text(), QString("1"));
    QCOMPARE(w->txt_total->text(), total);
    QCOMPARE(::buttons(w), buttons);
    QVERIFY(!w->ListView2->isHidden());
    if (n > 0)
        QCOMPARE(stations(w).first(), station(n)); // newest first
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestLogList::pagingThroughFortyFive()
{
    TestEnv env;
    MainWindow* w = openLog(env, 45);
    w->mas->click();
    QCOMPARE(w->txt_pagina->text(), QString("2"));
    QCOMPARE(stations(w).size(), 20);
    QCOMPARE(stations(w).first(), station(25)); // QSOs 21 to 40 of the newest-first order
    QCOMPARE(buttons(w), QString("1111"));
    w->ultima->click();
    QCOMPARE(w->txt_pagina->text(), QString("3"));
    QCOMPARE(stations(w), (QStringList{station(5), station(4), station(3), station(2), station(1)}));
    QCOMPARE(buttons(w), QString("1100"));
    w->menos->click();
    QCOMPARE(stations(w).first(), station(25));
    QCOMPARE(app().LogPageFirstRecord, 21);
    w->anterior->click();
    QCOMPARE(stations(w).first(), station(45));
    QCOMPARE(buttons(w), QString("0011"));
    QCOMPARE(app().LogCurrentPage, 1);
}

void TestLogList::pageBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("box");
    QTest::newRow("zero") << "0" << 1 << "1";
    QTest::newRow("empty") << "" << 1 << "1";
    QTest::newRow("question mark") << "?" << 1 << "1";
    QTest::newRow("second") << "2" << 2 << "2";
    QTest::newRow("beyond the last") << "9" << 3 << "3";
}

void TestLogList::pageBox()
{
    QFETCH(QString, typed);
    QFETCH(int, page);
    QFETCH(QString, box);
    TestEnv env;
    MainWindow* w = openLog(env, 45);
    w->mas->click(); // start on page 2 so that page 1 reloads
    w->Text3->setText(typed);
    w->Command8->click();
    QCOMPARE(w->Text3->text(), box);
    QCOMPARE(app().LogCurrentPage, page);
    QCOMPARE(w->txt_pagina->text(), QString::number(page));
    QCOMPARE(stations(w).first(), station(45 - 20 * (page - 1)));
}

void TestLogList::pageBoxInEmptyLogStaysOnPageOne()
{
    TestEnv env;
    MainWindow* w = openLog(env, 0);
    for (const QString& typed : {QStringLiteral("0"), QStringLiteral("5"), QString()}) {
        w->Text3->setText(typed);
        w->Command8->click();
        QCOMPARE(w->Text3->text(), QString("1"));
        QCOMPARE(app().LogCurrentPage, 1);
        QCOMPARE(w->txt_pagina->text(), QString("1"));
    }
}

void TestLogList::pageBoxTakesDigitsOnly()
{
    TestEnv env;
    MainWindow* w = openLog(env, 0);
    w->Text3->clear();
    typeText(w->Text3, "1a-2?34");
    QCOMPARE(w->Text3->text(), QString("12?3")); // at most 4 characters
}

void TestLogList::sortingByColumn()
{
    TestEnv env;
    MainWindow* w = openLog(env, 12);
    QHeaderView* header = w->ListView2->header();
    emit header->sectionClicked(2); // "Estación"
    QStringList first = stations(w);
    QStringList sorted = first;
    std::sort(sorted.begin(), sorted.end());
    QVERIFY(first == sorted || first == QStringList(sorted.crbegin(), sorted.crend()));
    emit header->sectionClicked(2);
    QStringList second = stations(w);
    std::reverse(second.begin(), second.end());
    QCOMPARE(second, first);
    emit header->sectionClicked(1); // the hidden "ID" column sorts by band
    QCOMPARE(w->ListView2->sortColumn(), 3);
}

// A column click sorts dates as dates and frequencies as numbers, not as their texts.
void TestLogList::sortingByDateAndNumber_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("order"); // after the first click: descending
    QTest::newRow("Fecha") << 8 << QStringList{"LU2BBB", "LU1AAA", "LU4DDD", "LU3CCC"};
    QTest::newRow("Frec") << 4 << QStringList{"LU2BBB", "LU4DDD", "LU3CCC", "LU1AAA"};
}

void TestLogList::sortingByDateAndNumber()
{
    QFETCH(int, column);
    QFETCH(QStringList, order);
    TestEnv env;
    QVERIFY(Db::exec("INSERT INTO Tabla1 (Modo, Banda, Estacion, Fecha, Hora, Frecuencia, [Nombre Log]) VALUES "
                     "('SSB','80m','LU1AAA','2023-12-31','10:00','3.650','Base 1'),"
                     "('SSB','20m','LU2BBB','2024-01-05','09:00','14.100','Base 1'),"
                     "('SSB','40m','LU3CCC','2019-06-15','08:00','7.100','Base 1'),"
                     "('SSB','40m','LU4DDD','2023-12-31','09:30','7.150','Base 1')"));
    app().CurrentLogName = "Base 1";
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->ShowFirstPage();
    emit w->ListView2->header()->sectionClicked(column);
    QCOMPARE(stations(w), order);
}

void TestLogList::rowCellsAndEmptyFields()
{
    TestEnv env;
    QVERIFY(Db::exec("INSERT INTO Tabla1 (Modo, Banda, Estacion, Fecha, Hora, Obs, [Nombre Log], LdA, Nombre_Sat, Argento) "
                     "VALUES ('CW','40m','LU1AAA','2024-03-05','10:11:12','hola','Base 1',' 2 ',' AO-91 ',' Capital ')"));
    QVERIFY(Db::exec("INSERT INTO Tabla1 (Modo, Banda, Estacion, Fecha, Hora, Obs, [Nombre Log]) "
                     "VALUES ('SSB','20m','LU2BBB','2024-03-04','09:05',NULL,'Base 1')"));
    app().CurrentLogName = "Base 1";
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->ShowFirstPage();
    QTreeWidgetItem* a = w->ListView2->topLevelItem(0);
    QCOMPARE(a->text(0), QString("nombre1"));
    QCOMPARE(a->text(8), QString("05/03/2024"));
    QCOMPARE(a->text(9), QString("10:11"));
    QCOMPARE(a->text(12), QString("hola"));
    QCOMPARE(a->text(15), QString("2"));
    QCOMPARE(a->text(16), QString("AO-91"));
    QCOMPARE(a->text(17), QString("Capital"));
    QCOMPARE(a->foreground(2).color(), QColor(0, 64, 0));
    QTreeWidgetItem* b = w->ListView2->topLevelItem(1);
    QCOMPARE(b->text(12), QString()); // Null remarks: empty, not the row before's
    QCOMPARE(b->text(9), QString("09:05"));
    QCOMPARE(b->text(1).toLongLong(), qint64(2));
}

void TestLogList::missingColumnIsAddedAndLoadRetried()
{
    TestEnv env;
    QVERIFY(Db::open());
    QVERIFY(Db::exec("DROP TABLE Tabla1"));
    QVERIFY(Db::exec("CREATE TABLE Tabla1 (id INTEGER PRIMARY KEY AUTOINCREMENT, Modo TEXT, Banda TEXT, "
                     "[Nombre Log] TEXT COLLATE NOCASE, Estacion TEXT)"));
    QVERIFY(Db::exec("INSERT INTO Tabla1 (Modo, [Nombre Log], Estacion) VALUES ('FM','Base 1','LU9ZZ')"));
    app().CurrentLogName = "Base 1";
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->ShowFirstPage(); // the list orders by Fecha, which this old table lacks
    QVERIFY(tableHasColumn("Tabla1", "Perfil"));
    QVERIFY(!w->ListView2->isHidden());
}

void TestLogList::failedLoadIsReportedAndListShown()
{
    TestEnv env;
    env.writeRaw("base0.db", QByteArray("not a database at all, just text....", 36));
    app().CurrentLogName = "Base 1";
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->ShowFirstPage();
    QCOMPARE(env.dialogs.messages.size(), 1);
    QVERIFY(env.dialogs.lastText().contains("base0.db"));
    QVERIFY(!w->ListView2->isHidden());
    QVERIFY(w->Label9->isHidden());
}

void TestLogList::pagesBeyondSixteenBits()
{
    TestEnv env;
    MainWindow* w = openLog(env, 0);
    // Counters are plain ints: a page far beyond 32767 QSOs is reachable.
    env.addQsos("Grande", 32790);
    app().CurrentLogName = "Grande";
    w->ShowFirstPage();
    QCOMPARE(w->txt_total->text(), QString("1640"));
    w->ultima->click();
    QCOMPARE(app().LogPageFirstRecord, 32781);
    QCOMPARE(stations(w).size(), 10);
    QCOMPARE(stations(w).last(), station(1));
}

void TestLogList::pagesMatchAnOffsetRead_data()
{
    QTest::addColumn<bool>("gaps");
    QTest::newRow("equal dates and times") << false;
    QTest::newRow("missing and empty dates and times") << true;
}

// Every way through the pages shows what row numbers in the full order give.
void TestLogList::pagesMatchAnOffsetRead()
{
    QFETCH(bool, gaps);
    TestEnv env;
    addTangledLog("Base 1", 87, gaps);
    MainWindow* w = openLog(env, 0, "Base 1");
    QCOMPARE(w->Label6->text(), QString("Log: Base 1, con 87 QSOs"));
    auto onShow = [&](int offset) {
        return shownIds(w) == offsetIds("Base 1", offset) && app().LogPageFirstRecord == offset + 1;
    };
    QVERIFY(onShow(0));
    for (int page = 2; page <= 5; ++page) {
        w->mas->click();
        QVERIFY2(onShow(20 * (page - 1)), qPrintable(QString("Siguiente to page %1").arg(page)));
    }
    QVERIFY(!w->mas->isEnabled());
    QCOMPARE(shownIds(w).size(), 7);
    for (int page = 4; page >= 1; --page) {
        w->menos->click();
        QVERIFY2(onShow(20 * (page - 1)), qPrintable(QString("Anterior to page %1").arg(page)));
    }
    w->ultima->click();
    QVERIFY(onShow(80));
    w->menos->click();
    QVERIFY(onShow(60));
    w->anterior->click();
    QVERIFY(onShow(0));
    w->Text3->setText("3");
    w->Command8->click();
    QVERIFY(onShow(40));
    w->mas->click();
    QVERIFY(onShow(60));
    w->Command11->click(); // the page on show again
    QVERIFY(onShow(60));
    w->menos->click();
    w->menos->click();
    QVERIFY(onShow(20));
}

// A QSO stored or deleted between two pages moves the rows: the next page is the one the
// new order gives, not the rows that followed the old page.
void TestLogList::writesBetweenPagesAreSeen()
{
    TestEnv env;
    MainWindow* w = openLog(env, 65);
    w->mas->click();
    QVERIFY(Db::exec("INSERT INTO Tabla1 (Modo, Estacion, Fecha, Hora, [Nombre Log]) "
                     "VALUES ('CW', 'NUEVO', '2030-01-01', '10:00:00', 'Base 1')"));
    w->mas->click();
    QCOMPARE(shownIds(w), offsetIds("Base 1", 40));
    QCOMPARE(stations(w).first(), station(26));
    QVERIFY(Db::exec("DELETE FROM Tabla1 WHERE Estacion IN ('NUEVO', ?, ?)", {station(60), station(50)}));
    w->menos->click();
    QCOMPARE(shownIds(w), offsetIds("Base 1", 20));
    QCOMPARE(stations(w).first(), station(43));
    w->ultima->click();
    QCOMPARE(w->Label6->text(), QString("Log: Base 1, con 63 QSOs"));
    QCOMPARE(stations(w), (QStringList{station(3), station(2), station(1)}));
}

void TestLogList::logNameTakenAsTyped_data()
{
    QTest::addColumn<QString>("log");
    QTest::newRow("percent sign") << "Club %2 x";
    QTest::newRow("comma and con") << "Club, con amigos";
    QTest::newRow("both") << "50% %1, con 7 QSOs";
}

// The caption shows the log's name as it is, and the last page follows the count of the
// load, whatever the name holds.
void TestLogList::logNameTakenAsTyped()
{
    QFETCH(QString, log);
    TestEnv env;
    MainWindow* w = openLog(env, 45, log);
    QCOMPARE(w->Label6->text(), "Log: " + log + ", con 45 QSOs");
    QCOMPARE(app().LogQsoCount, 45);
    w->ultima->click();
    QCOMPARE(app().LogPageFirstRecord, 41);
    QCOMPARE(w->txt_pagina->text(), QString("3"));
    QCOMPARE(stations(w), (QStringList{station(5), station(4), station(3), station(2), station(1)}));
}

QTEST_MAIN(TestLogList)
#include "tst_loglist.moc"
