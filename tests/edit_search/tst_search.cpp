#include "testsupport.h"

#include "searchfixture.h"

#include "app/windows.h"
#include "core/state.h"
#include "edit_search/search.h"
#include "edit_search/searchwindow.h"
#include "main_window/mainwindow.h"
#include "main_window/qsolist.h"
#include "rules/entry_rules.h"
#include "store/database.h"
#include "store/qso.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimer>
#include <QBrush>

namespace {
using SearchFixture::mainWindow;
using SearchFixture::withSearchWindow;

QStringList column(const QsoListView* list, int c)
{
    QStringList out;
    for (int i = 0; i < list->rowCount(); ++i)
        out << list->text(i, c);
    return out;
}

QStringList stations(SearchWindow* w)
{
    return column(w->ListView2, Search::Estacion);
}

void leave(QWidget* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

// "Text5=LU*;Check2=1;Option3=1": sets each control as a person would, leaving each box.
void setFilters(SearchWindow* w, const QString& filters)
{
    for (const QString& part : filters.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.section(QLatin1Char('='), 0, 0);
        const QString value = part.section(QLatin1Char('='), 1);
        QWidget* c = w->findChild<QWidget*>(name);
        QVERIFY2(c, qPrintable(name));
        if (auto* box = qobject_cast<QLineEdit*>(c)) {
            box->setText(value);
            leave(box);
        } else if (auto* check = qobject_cast<QAbstractButton*>(c)) {
            check->setChecked(value == QLatin1String("1"));
        }
    }
}

}

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void openingListsLogNewestFirst();
    void emptyLogOpensNoWindow();
    void ctrlBOpensFromEntryLine();
    void countFromStoreNotFromCaption();
    void closingShowsMainListAtPageOne();
    void sortByColumn();
    void listedRowsAreTheirQsosCells();
    void sortKeepsTheListsOrder();
    void filters_data();
    void filters();
    void argentineCallShownUpperCased();
    void typedPatternsNeverBreakSql_data();
    void typedPatternsNeverBreakSql();
    void keyFiltersOfBoxes();
    void dateCheckOnLeaveAndSearch();
    void bandNormalisedOnLeave_data();
    void bandNormalisedOnLeave();
    void searchRunsTheFocusedBoxCheck_data();
    void searchRunsTheFocusedBoxCheck();
    void clearFiltersButtonAndPictures();
    void countLabelDrivesButtons();
    void doubleClickSignalAndRefresh();

private:
    SearchWindow* searchWindow()
    {
        app().CurrentLogName = QStringLiteral("Base 1");
        return Windows::newForm6();
    }
};

void TestSearch::openingListsLogNewestFirst()
{
    TestEnv env;
    SearchFixture::fill();
    MainWindow* main = mainWindow();
    bool checked = false;
    QVERIFY(withSearchWindow(main, [&](SearchWindow* w) {
        QVERIFY(!main->ListView2->isVisibleTo(main)); // hidden while the search window is up
        QCOMPARE(w->windowTitle(), QStringLiteral("Exportar ..."));
        QCOMPARE(w->ListView2->model()->columnCount(), 18);
        QCOMPARE(w->ListView2->model()->headerData(16, Qt::Horizontal).toString(), QStringLiteral("Satélite"));
        QCOMPARE(w->ListView2->columnWidth(0), 0);
        QCOMPARE(w->ListView2->columnWidth(12), 200);
        // Placeholder row and the other log never listed.
        QCOMPARE(stations(w), (QStringList{"LU3CCC", "EA1XYZ", "LU1AAA", "LU2BBB", "W1AW"}));
        QCOMPARE(w->Label6->text(), QStringLiteral("5"));
        QVERIFY(w->Command1->isEnabled() && w->Command6->isEnabled() && w->Command8->isEnabled());
        QVERIFY(!w->Command4->isEnabled());
        QVERIFY(!main->Label9->isVisibleTo(main));
        QVERIFY(!app().SearchListLoading);

        const QStringList cells = w->ListView2->cells(2);
        QCOMPARE(cells.mid(2), (QStringList{"LU1AAA", "40m", "7.050", "SSB", "59", "57", "05/01/2024", "10:00",
                                            "LU1ZZZ", " LU2OPR", "Ñandú en CÓRDOBA", "FF78", "GF05", "2", "",
                                            "Capital Federal"}));
        QCOMPARE(cells.at(0), QStringLiteral("nombre1"));
        // Null fields are empty; time cut to hh:mm; LdA and the satellite trimmed.
        const QStringList w1 = w->ListView2->cells(4);
        QCOMPARE(w1.at(Search::Frec), QString());
        QCOMPARE(w1.at(Search::RSr), QString());
        QCOMPARE(w1.at(Search::Hora), QStringLiteral("14:05"));
        QCOMPARE(w1.at(Search::MiGrilla), QString());
        QCOMPARE(w->ListView2->cells(0).at(Search::LdA), QStringLiteral("2"));
        QCOMPARE(w->ListView2->cells(1).at(Search::Satelite), QStringLiteral("SO-50"));
        QCOMPARE(w->ListView2->cells(1).at(Search::LdA), QString());
        // Cells 1 to 16 dark green, "Provincia" and the item text not.
        for (int c = 0; c < 18; ++c) {
            const QVariant brush = w->ListView2->model()->index(2, c).data(Qt::ForegroundRole);
            const bool green = brush.value<QBrush>().color() == QColor(0, 64, 0);
            QVERIFY2(green == (c >= 1 && c <= 16), qPrintable(QString::number(c)));
        }
        checked = true;
    }));
    QVERIFY(checked);
}

void TestSearch::emptyLogOpensNoWindow()
{
    TestEnv env;
    QsoStore::insertPlaceholder(QStringLiteral("Base 1"));
    MainWindow* main = mainWindow();
    QVERIFY(!withSearchWindow(main, [](SearchWindow*) {}));
    QCOMPARE(env.dialogs.texts(), QStringList{"No hay QSOs para exportar!"});
    QCOMPARE(env.dialogs.messages.last().icon, MsgIcon::Exclamation);
    QVERIFY(main->ListView2->isVisibleTo(main));
    QVERIFY(!main->Label9->isVisibleTo(main));
    QVERIFY(!Windows::hasForm6());
}

void TestSearch::ctrlBOpensFromEntryLine()
{
    TestEnv env;
    SearchFixture::fill();
    MainWindow* main = mainWindow();
    QCOMPARE(main->eadif->text(), QStringLiteral("Buscar/Exportar"));
    QVERIFY(main->archivo->actions().contains(main->eadif));
    main->show();
    QApplication::setActiveWindow(main);
    main->Corresponsal->setFocus();
    pump();
    QString shown;
    ModalWatch watch([&](QWidget* m) { shown = m->objectName(); });
    QTest::keyClick(main->Corresponsal, Qt::Key_B, Qt::ControlModifier);
    QTRY_COMPARE(shown, QStringLiteral("Form6"));
    QCOMPARE(main->Corresponsal->text(), QString());
}

void TestSearch::countFromStoreNotFromCaption()
{
    // A log name holding ", con" would make a caption-read count 0; its apostrophe is a bound value.
    TestEnv env;
    env.addQsos(QStringLiteral("DX, con amigo's"), 3);
    MainWindow* main = mainWindow(QStringLiteral("DX, con amigo's"));
    int listed = -1;
    QVERIFY(withSearchWindow(main, [&](SearchWindow* w) { listed = w->ListView2->rowCount(); }));
    QCOMPARE(listed, 3);
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestSearch::closingShowsMainListAtPageOne()
{
    TestEnv env;
    env.addQsos(QStringLiteral("Base 1"), 50);
    MainWindow* main = mainWindow();
    main->GoToNextLogPage();
    main->GoToNextLogPage();
    QCOMPARE(main->txt_pagina->text(), QStringLiteral("3"));
    QVERIFY(withSearchWindow(main, [](SearchWindow* w) { w->close(); }));
    QCOMPARE(main->txt_pagina->text(), QStringLiteral("1"));
    QCOMPARE(app().LogPageFirstRecord, 1);
    QVERIFY(main->ListView2->isVisibleTo(main));
    QCOMPARE(main->ListView2->topLevelItem(0)->text(2), QStringLiteral("LU50ABC"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Windows::hasForm6()); // closed means unloaded: the next opening starts afresh
}

void TestSearch::sortByColumn()
{
    TestEnv env;
    SearchFixture::fill();
    SearchWindow* w = searchWindow();
    w->SearchLog();
    QHeaderView* header = w->ListView2->header();
    // The chosen row follows its QSO through the sorts.
    w->ListView2->setCurrentIndex(w->ListView2->model()->index(int(stations(w).indexOf("LU2BBB")), 0));
    const auto chosen = [w] { return w->ListView2->text(chosenRow(w->ListView2), Search::Estacion); };
    QCOMPARE(chosen(), QStringLiteral("LU2BBB"));
    // First click: descending by callsign.
    header->sectionClicked(2);
    QCOMPARE(stations(w), (QStringList{"W1AW", "LU3CCC", "LU2BBB", "LU1AAA", "EA1XYZ"}));
    QCOMPARE(chosen(), QStringLiteral("LU2BBB"));
    // Next click flips the one direction: ascending by frequency, as numbers; empty first.
    header->sectionClicked(4);
    QCOMPARE(column(w->ListView2, Search::Frec), (QStringList{"", "3.650", "7.050", "14.074", "145.500"}));
    // Dates as dates (then time), not by their day.
    header->sectionClicked(8);
    QCOMPARE(stations(w), (QStringList{"LU3CCC", "EA1XYZ", "LU1AAA", "LU2BBB", "W1AW"}));
    header->sectionClicked(8);
    QCOMPARE(stations(w), (QStringList{"W1AW", "LU2BBB", "LU1AAA", "EA1XYZ", "LU3CCC"}));
    QCOMPARE(chosen(), QStringLiteral("LU2BBB"));
    // The hidden "ID" column sorts by band (descending now).
    header->sectionClicked(1);
    QCOMPARE(header->sortIndicatorSection(), int(Search::Banda));
    QCOMPARE(column(w->ListView2, Search::Banda), (QStringList{"80m", "40m", "40m", "2m", "20m"}));
    // A later search keeps the sort.
    setFilters(w, "Text6=SSB");
    w->SearchLog();
    QCOMPARE(column(w->ListView2, Search::Banda), (QStringList{"80m", "40m", "40m"}).mid(1));
}

void TestSearch::listedRowsAreTheirQsosCells()
{
    // Texts the list copies as stored and texts it rewrites, with accents, blanks, Nulls, a
    // number stored as such, an odd date and time, and bytes that are no UTF-8 at all.
    TestEnv env;
    SearchFixture::fill();
    QsoRow odd = SearchFixture::row(QStringLiteral("lu5ñé/p"), QStringLiteral("7/3/2024"), QStringLiteral(" 9:5 "),
                                    QStringLiteral("SSB"), QStringLiteral("40m"), QStringLiteral("7,100"));
    odd.Obs = QStringLiteral("\u00A0emoji \U0001F600 y tab\t");
    odd.LdA = QStringLiteral("\u00A02\u00A0");
    odd.Nombre_Sat = QStringLiteral("\u3000AO-7 ");
    odd.Argento = QStringLiteral("Tierra del Fuego\u2028");
    odd.MiGrid = QStringLiteral("ff78ab");
    SearchFixture::insert(odd);
    QVERIFY(Db::exec(QStringLiteral("UPDATE Tabla1 SET LdA=1, SuGrid=NULL, RSR=CAST(X'4142FF43' AS TEXT), "
                                    "Operador=CAST(X'C3' AS TEXT) WHERE Estacion='W1AW'")));
    // Stored dates and times in other forms, and blanks of ASCII and others around texts.
    QVERIFY(Db::exec(QStringLiteral("UPDATE Tabla1 SET Fecha='2024-1-5', Hora='23:59:60', Argento=?, "
                                    "Nombre_Sat=? WHERE Estacion='LU2BBB'"),
                     {QStringLiteral("\tChaco "), QStringLiteral("AO-7\u00A0")}));
    QVERIFY(Db::exec(QStringLiteral("UPDATE Tabla1 SET Fecha='2024-02-11 ', Hora='7:05', LdA=CAST(X'20FF' AS TEXT), "
                                    "Argento=CAST(X'43C3' AS TEXT) WHERE Estacion='LU3CCC'")));
    // Each listed row shows the cells of its QSO as the store reads it.
    auto expected = [](const QString& id) {
        QSqlQuery q;
        if (!Db::select(q, QStringLiteral("SELECT * FROM Tabla1 WHERE id=?"), {id.toLongLong()}) || !q.next())
            return QStringList();
        return QsoListCells(QsoStore::fromQuery(q));
    };
    auto checkAll = [&](const QsoListView* list) {
        QCOMPARE(list->rowCount(), 6);
        for (int i = 0; i < list->rowCount(); ++i)
            QCOMPARE(list->cells(i), expected(list->text(i, Search::Id)));
    };
    MainWindow* main = mainWindow();
    bool checked = false;
    QVERIFY(withSearchWindow(main, [&](SearchWindow* w) {
        checkAll(w->ListView2); // opening
        w->SearchLog();         // "Buscar"; LdA shows its number here
        QCOMPARE(w->ListView2->rowCount(), 6);
        for (int i = 0; i < w->ListView2->rowCount(); ++i) {
            QStringList cells = expected(w->ListView2->text(i, Search::Id));
            cells[Search::LdA] = QString::number(int(LeadingNumber(cells.at(Search::LdA))));
            QCOMPARE(w->ListView2->cells(i), cells);
        }
        checked = true;
        w->reject();
    }));
    QVERIFY(checked);
}

void TestSearch::sortKeepsTheListsOrder()
{
    // Rows whose cells compare in every way: letter case, accents, numbers with blanks and
    // signs, equal dates with their times, dates that are no date, long and empty cells.
    const QList<QStringList> tricky = {
        {"nombre1", "10", "lu1aaa", "40m", "7.050", "SSB", "59", "57", "05/01/2024", "10:00", "LU1ZZZ", "", "b", "", "", "2", "", ""},
        {"nombre1", "9", "LU1AAA", "40M", " 7.05", "ssb", "5", "57", "05/01/2024", "09:30", "lu1zzz", "Ñ", "B", "", "", " 2", "AO-7", "Chaco"},
        {"nombre1", "-3", "Ñandú", "2m", "145.500", "FM", "", "", "5/1/2024", "23:59", "", "", "", "FF78", "", "1", "", "chaco"},
        {"nombre1", "100", "éa1xyz", "20m", "", "CW", "599", "", "05/01/2024", "10:00", "", "o", "a", "", "GF05", "x", "", ""},
        {"nombre1", "7", "EA1XYZ", "20m", "14.074abc", "CW", "599", "", "", "", "", "", QString(200, QLatin1Char('z')), "", "", "", "", "Córdoba"},
        {"nombre1", "7", "w1aw", "80m", "3.5", "DV IP", "", "", "31/12/1999", "00:00", "", "", "\U0001F600", "", "", "0", "", "córdoba"},
        {"nombre1", "8", "W1AW", "80m", "3.50", "Echo", "", "", "01/01/2000", "00:00", "", "", "ü", "", "", "", " SO-50", ""},
        {"nombre1", "11", "lu1aaa", "40m", "7.050", "SSB", "59", "57", "05-01-2024", "10:00:30", "", "", "Saludos desde Córdoba", "", "", "", "", ""},
        {"nombre1", "12", "LU1AAB", "40m", "7.050", "SSB", "59", "57", "05/01/2024", "1:00", "", "", "saludos desde CÓRDOBA 2", "", "", "", "", ""},
        {"nombre1", "13", "LU1AAB", "40m", "7.050", "SSB", "59", "57", "05/01/2024", "10:00", "", "", "Saludos desde Corrientes", "", "", "", "", ""},
        {"nombre1", "14", "LU2B", "20m", "14.0", "CW", "", "", "02/03/2024", "08:00", "", "", "", "", "", "", "", ""},
        {"nombre1", "15", "LU3C", "20m", "14.0", "CW", "", "", "03/02/2024", "08:00", "", "", "", "", "", "", "", ""},
    };
    QList<QStringList> reference = tricky;
    QsoRowTable table;
    for (const QStringList& cells : tricky)
        table.append(cells);
    auto less = [](int column) {
        return [column](const QStringList& a, const QStringList& b) {
            const int r = QsoListCellCompare(a.at(column), b.at(column), column);
            if (r == 0 && column == Search::Fecha)
                return a.at(Search::Hora) < b.at(Search::Hora);
            return r < 0;
        };
    };
    // Each sort starts from the order the one before left, as clicks on the headers do.
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        for (int column = 0; column < Search::ColumnCount; ++column) {
            if (order == Qt::AscendingOrder)
                std::stable_sort(reference.begin(), reference.end(), less(column));
            else
                std::stable_sort(reference.begin(), reference.end(),
                                 [&](const QStringList& a, const QStringList& b) { return less(column)(b, a); });
            std::vector<int> moved;
            table.sort(column, order, &moved);
            QList<QStringList> sorted;
            for (int i = 0; i < table.size(); ++i)
                sorted << table.cells(i);
            QVERIFY2(sorted == reference, qPrintable(QStringLiteral("column %1, order %2").arg(column).arg(order)));
            QCOMPARE(int(moved.size()), table.size());
        }
    }
}

void TestSearch::filters_data()
{
    QTest::addColumn<QString>("filters");
    QTest::addColumn<QStringList>("expected");
    const QStringList all{"W1AW", "LU2BBB", "LU1AAA", "EA1XYZ", "LU3CCC"};
    QTest::newRow("none, oldest first") << "" << all;
    QTest::newRow("call wildcard") << "Text5=LU*" << QStringList{"LU2BBB", "LU1AAA", "LU3CCC"};
    QTest::newRow("call single wildcard") << "Text5=LU?AAA" << QStringList{"LU1AAA"};
    QTest::newRow("call exact") << "Text5=LU1AAA" << QStringList{"LU1AAA"};
    QTest::newRow("call part is no match") << "Text5=LU1AA" << QStringList{};
    QTest::newRow("own call") << "Text3=lu1zzz" << all;
    QTest::newRow("operator with blank") << "Text4=*LU2OPR" << QStringList{"LU1AAA"};
    QTest::newRow("mode any case") << "Text6=ssb" << QStringList{"W1AW", "LU1AAA"};
    QTest::newRow("mode with blank") << "Text6=DV IP" << QStringList{"LU3CCC"};
    QTest::newRow("band typed 40") << "Text7=40" << QStringList{"W1AW", "LU1AAA"};
    QTest::newRow("remarks any case") << "Text8=dx" << QStringList{"LU3CCC"};
    QTest::newRow("remarks ñ lower finds Ñ") << "Text8=ñandú" << QStringList{"LU1AAA"};
    QTest::newRow("remarks accents lower finds upper") << "Text8=córdoba" << QStringList{"LU1AAA"};
    QTest::newRow("remarks accent differs") << "Text8=cordoba" << QStringList{};
    QTest::newRow("remarks literal percent") << "Text8=50%" << QStringList{"LU2BBB"};
    QTest::newRow("remarks literal underscore") << "Text8=_" << QStringList{};
    QTest::newRow("remarks bracket") << "Text8=<up>" << QStringList{"LU3CCC"};
    QTest::newRow("remarks apostrophe") << "Text8=it's" << QStringList{"W1AW"};
    QTest::newRow("same day both ends") << "Text1=05/01/2024;Text2=05/01/2024" << QStringList{"LU2BBB", "LU1AAA"};
    QTest::newRow("from inclusive") << "Text1=10/02/2024" << QStringList{"EA1XYZ", "LU3CCC"};
    QTest::newRow("to inclusive") << "Text2=10/02/2024" << QStringList{"W1AW", "LU2BBB", "LU1AAA", "EA1XYZ"};
    QTest::newRow("from after to") << "Text1=11/02/2024;Text2=10/02/2024" << QStringList{};
    QTest::newRow("satellite only") << "Check1=1" << QStringList{"EA1XYZ"};
    QTest::newRow("argentines, all") << "Check2=1" << QStringList{"LU2BBB", "LU1AAA", "LU3CCC"};
    QTest::newRow("argentines, confirmed") << "Check2=1;Option3=1" << QStringList{"LU1AAA", "LU3CCC"};
    QTest::newRow("confirmed without argentines") << "Option3=1" << all;
    QTest::newRow("combined") << "Text5=LU*;Text7=40M;Text1=01/01/2024" << QStringList{"LU1AAA"};
}

void TestSearch::filters()
{
    QFETCH(QString, filters);
    QFETCH(QStringList, expected);
    TestEnv env;
    SearchFixture::fill();
    SearchWindow* w = searchWindow();
    setFilters(w, filters);
    w->SearchLog();
    QCOMPARE(stations(w), expected);
    QCOMPARE(w->Label6->text(), QString::number(expected.size()));
    QVERIFY(env.dialogs.messages.isEmpty());
    // The search shows the LdA status as a number.
    if (filters.isEmpty())
        QCOMPARE(column(w->ListView2, Search::LdA), (QStringList{"0", "1", "2", "0", "2"}));
}

void TestSearch::argentineCallShownUpperCased()
{
    TestEnv env;
    SearchFixture::insert(SearchFixture::row("lu5abc", "05/01/2024", "10:00", "SSB", "40m", "7.050"));
    SearchFixture::insert(SearchFixture::row("LU1AB/MM", "05/01/2024", "11:00", "SSB", "40m", "7.050"));
    SearchFixture::insert(SearchFixture::row("LU1AB/X/P", "05/01/2024", "12:00", "SSB", "40m", "7.050"));
    SearchWindow* w = searchWindow();
    w->SearchLog();
    QCOMPARE(stations(w), (QStringList{"lu5abc", "LU1AB/MM", "LU1AB/X/P"}));
    // Maritime mobile and a call with two "/" have no province.
    setFilters(w, "Check2=1");
    w->SearchLog();
    QCOMPARE(stations(w), QStringList{"LU5ABC"});
}

void TestSearch::typedPatternsNeverBreakSql_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    for (const char* box : {"Text6", "Text7", "Text8"}) {
        const bool remarks = QByteArray(box) == "Text8";
        QTest::newRow(qPrintable(QStringLiteral("%1 or-true").arg(box))) << box << "' OR ''='" << QStringList{};
        // Only the remarks "it's fine" hold an apostrophe.
        QTest::newRow(qPrintable(QStringLiteral("%1 apostrophe").arg(box)))
            << box << "'" << (remarks ? QStringList{"W1AW"} : QStringList{});
        QTest::newRow(qPrintable(QStringLiteral("%1 bracket").arg(box))) << box << "[" << QStringList{};
        QTest::newRow(qPrintable(QStringLiteral("%1 statement").arg(box)))
            << box << "x') OR 1=1 OR ('" << QStringList{};
    }
}

void TestSearch::typedPatternsNeverBreakSql()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    TestEnv env;
    SearchFixture::fill();
    SearchWindow* w = searchWindow();
    setFilters(w, box + "=" + text);
    w->SearchLog();
    QCOMPARE(stations(w), expected);
    QVERIFY(env.dialogs.messages.isEmpty());
    QCOMPARE(QsoStore::countQsos(QStringLiteral("Base 1")), 5);
}

void TestSearch::keyFiltersOfBoxes()
{
    TestEnv env;
    SearchWindow* w = searchWindow();
    w->show();
    for (QLineEdit* box : {w->Text3, w->Text4, w->Text5}) {
        box->setFocus();
        typeText(box, "lu1 -.*?/ñ");
        QCOMPARE(box->text(), QStringLiteral("LU1*?/"));
    }
    for (QLineEdit* box : {w->Text1, w->Text2}) {
        box->setFocus();
        typeText(box, "1a/2-?x2024");
        QCOMPARE(box->text(), QStringLiteral("1/2?2024"));
        box->clear();
    }
    // Mode, band and remarks take every key.
    w->Text8->setFocus();
    typeText(w->Text8, "ñ -*");
    QCOMPARE(w->Text8->text(), QStringLiteral("ñ -*"));
    // Text pasted into a call box obeys the same rule.
    w->Text5->clear();
    w->Text5->setFocus();
    w->Text5->insert(QStringLiteral("ea 1"));
    emit w->Text5->textEdited(w->Text5->text());
    QCOMPARE(w->Text5->text(), QStringLiteral("EA1"));
    QCOMPARE(w->Text1->maxLength(), 10);
}

void TestSearch::dateCheckOnLeaveAndSearch()
{
    TestEnv env;
    SearchFixture::fill();
    SearchWindow* w = searchWindow();
    w->SearchLog();
    w->Text1->setText(QStringLiteral("?"));
    leave(w->Text1);
    QCOMPARE(env.dialogs.texts(), QStringList{"Error en el formato de fecha!"});
    QCOMPARE(env.dialogs.messages.last().icon, MsgIcon::Critical);
    QCOMPARE(w->Text1->text(), QStringLiteral("?"));
    // "Buscar" refuses it before searching: the list stays as it was.
    env.dialogs.clear();
    w->Text2->setText(QStringLiteral("31/02/2024"));
    w->Text1->clear();
    w->SearchLog();
    QCOMPARE(env.dialogs.texts(), QStringList{"Error en el formato de fecha!"});
    QCOMPARE(w->Label6->text(), QStringLiteral("5"));
    // A box of blanks is no date filter.
    env.dialogs.clear();
    w->Text2->setText(QStringLiteral("  "));
    leave(w->Text2);
    w->SearchLog();
    QVERIFY(env.dialogs.messages.isEmpty());
    QCOMPARE(w->Label6->text(), QStringLiteral("5"));
}

void TestSearch::bandNormalisedOnLeave_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("digits") << "40" << "40M";
    QTest::newRow("lower m") << "2m" << "2M";
    QTest::newRow("cm") << " 70cm " << "70CM";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blanks") << "  " << "";
}

void TestSearch::bandNormalisedOnLeave()
{
    QFETCH(QString, typed);
    QFETCH(QString, after);
    TestEnv env;
    SearchWindow* w = searchWindow();
    setFilters(w, "Text7=" + typed);
    QCOMPARE(w->Text7->text(), after);
}

void TestSearch::searchRunsTheFocusedBoxCheck_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter"); // Enter in the box, else a click on "Buscar"
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("band, Enter") << "Text7" << "40" << true << "40M" << QStringList{"W1AW", "LU1AAA"};
    QTest::newRow("band, click") << "Text7" << "40" << false << "40M" << QStringList{"W1AW", "LU1AAA"};
    QTest::newRow("band in lower case, Enter") << "Text7" << "2m" << true << "2M" << QStringList{"EA1XYZ"};
    QTest::newRow("date, Enter") << "Text1" << "10/02/2024" << true << "10/02/2024"
                                 << QStringList{"EA1XYZ", "LU3CCC"};
}

void TestSearch::searchRunsTheFocusedBoxCheck()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(QString, after);
    QFETCH(QStringList, expected);
    TestEnv env;
    SearchFixture::fill();
    MainWindow* main = mainWindow();
    QString shown;
    QStringList listed;
    QVERIFY(withSearchWindow(main, [&](SearchWindow* w) {
        // The focus moves from the box to the button as in an active window, with its events.
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* edit = w->findChild<QLineEdit*>(box);
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        if (enter)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            QTest::mouseClick(w->Command3, Qt::LeftButton);
        shown = edit->text();
        listed = stations(w);
        w->close();
    }));
    QCOMPARE(shown, after);
    QCOMPARE(listed, expected);
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestSearch::clearFiltersButtonAndPictures()
{
    TestEnv env;
    SearchFixture::fill();
    SearchWindow* w = searchWindow();
    w->show();
    QVERIFY(!w->Command4->isEnabled());
    QVERIFY(!w->Image2->isVisible());
    QVERIFY(!w->Option4->isEnabled() && w->Option4->isChecked());
    QVERIFY(!w->Option2->isVisible() && !w->Option1->isVisible());
    // A single blank is a filter.
    w->Text6->setText(QStringLiteral(" "));
    QVERIFY(w->Command4->isEnabled());
    w->Text6->clear();
    QVERIFY(!w->Command4->isEnabled());

    w->Check1->setChecked(true);
    QVERIFY(w->Timer1->isActive());
    const bool before = w->Image2->isVisible();
    w->BlinkSatelliteIcon();
    QCOMPARE(w->Image2->isVisible(), !before);
    w->Check2->setChecked(true);
    QVERIFY(w->Option3->isEnabled() && w->Image1->isVisible());
    w->Option3->setChecked(true);
    setFilters(w, "Text5=LU*;Text8=dx;Text1=01/01/2024");
    w->SearchLog();
    QCOMPARE(w->Label6->text(), QStringLiteral("0"));

    w->Command4->click();
    for (QLineEdit* box : w->findChildren<QLineEdit*>())
        QVERIFY2(box->text().isEmpty() || box == nullptr, qPrintable(box->objectName()));
    QVERIFY(!w->Check1->isChecked() && !w->Check2->isChecked());
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(w->Image2->isVisible());
    QVERIFY(!w->Image1->isVisible());
    QVERIFY(!w->Option3->isEnabled() && w->Option3->isChecked()); // the choice is kept
    QVERIFY(!w->Command4->isEnabled());
    QCOMPARE(stations(w), (QStringList{"W1AW", "LU2BBB", "LU1AAA", "EA1XYZ", "LU3CCC"}));
    // Ticking "Solo Argentinos" again filters by "Confirmados" once more.
    w->Check2->setChecked(true);
    w->SearchLog();
    QCOMPARE(stations(w), (QStringList{"LU1AAA", "LU3CCC"}));
}

void TestSearch::countLabelDrivesButtons()
{
    TestEnv env;
    env.addQsos(QStringLiteral("Base 1"), 1200);
    SearchWindow* w = searchWindow();
    w->show();
    // While the search runs: "?", the buttons off, the progress label counting rows read.
    QStringList during;
    QTimer::singleShot(0, w, [&] {
        during << w->Label6->text() << QString::number(w->Command1->isEnabled()) << w->Label13->text()
               << QString::number(w->Label13->isVisible());
    });
    w->SearchLog();
    QCOMPARE(during, (QStringList{"?", "0", "Buscando ...", "1"}));
    QCOMPARE(w->Label13->text(), QStringLiteral("Buscando ... 1200"));
    QVERIFY(!w->Label13->isVisible());
    QCOMPARE(w->Label6->text(), QStringLiteral("1200"));
    QCOMPARE(app().ListedQsoCount, 1200);

    for (const auto& [caption, enabled] : {std::pair{"0", false}, std::pair{"", false}, std::pair{"?", false},
                                          std::pair{"12", true}}) {
        w->Label6->setText(QString::fromLatin1(caption));
        w->EnableExportByResultCount();
        QCOMPARE(w->Command1->isEnabled(), enabled);
        QCOMPARE(w->Command6->isEnabled(), enabled);
        QCOMPARE(w->Command8->isEnabled(), enabled);
    }
}

void TestSearch::doubleClickSignalAndRefresh()
{
    TestEnv env;
    SearchFixture::fill();
    SearchWindow* w = searchWindow();
    setFilters(w, "Text5=LU*");
    w->SearchLog();
    int seen = -1;
    connect(w, &SearchWindow::resultDoubleClicked, this, [&](int row) { seen = row; });
    w->ListView2->setCurrentIndex(w->ListView2->model()->index(1, 0));
    // The double-clicked QSO opens in the edit window.
    QString caption;
    ModalWatch edit([&](QWidget* m) { caption = m->windowTitle(); });
    emit w->ListView2->doubleClicked(w->ListView2->model()->index(1, 2));
    QVERIFY(edit.seen());
    QCOMPARE(caption, QStringLiteral("Edición de QSO #") + w->ListView2->text(1, Search::Id));
    QCOMPARE(seen, 1);
    // A changed QSO shows after a refresh with the same filters.
    QVERIFY(Db::exec(QStringLiteral("UPDATE Tabla1 SET Estacion='LU7NEW' WHERE Estacion='LU1AAA'")));
    w->SearchLog();
    QCOMPARE(stations(w), (QStringList{"LU2BBB", "LU7NEW", "LU3CCC"}));
}

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
