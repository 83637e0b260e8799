#include "testsupport.h"

#include "screenreader.h"

#include "app/windows.h"
#include "core/state.h"
#include "edit_search/qsoeditwindow.h"
#include "edit_search/searchwindow.h"
#include "main_window/mainwindow.h"
#include "main_window/qsolistview.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

#include <optional>

namespace {
// The log "PRUEBA": its name is the title of the main window's entry frame.
void fillLog()
{
    for (const char* call : {"LU1AAA", "LU2BBB", "LU3CCC", "EA1XYZ", "W1AW"})
        insertQso(testQso(call, "15/08/2023", "09:05:33", "PRUEBA"));
    app().CurrentLogName = "PRUEBA";
}

QWidget* window(const QString& form)
{
    if (form == QLatin1String("Form1")) {
        MainWindow* w = Windows::form1();
        w->InitMainWindow();
        w->ShowFirstPage();
        return w;
    }
    if (form == QLatin1String("Form6")) {
        SearchWindow* w = Windows::newForm6();
        w->SearchLog();
        return w;
    }
    return Windows::form5();
}

// The main list and the search list of the log, filled, shown and read by a screen reader.
QAbstractItemView* shownList(const QString& form)
{
    QWidget* w = window(form);
    w->show();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    if (form == QLatin1String("Form1"))
        return static_cast<MainWindow*>(w)->ListView2;
    return static_cast<SearchWindow*>(w)->ListView2;
}

// What the reader hears when the focus moves within a list: the cell Qt's focus event names;
// and the cells the events of rows chosen and let go name ("chosen: text", "let go: text").
QStringList g_focusHeard;
QStringList g_selectionHeard;
QAccessible::UpdateHandler g_platformHandler = nullptr;
void hearFocus(QAccessibleEvent* event)
{
    const auto told = [event] {
        QAccessibleInterface* cell = event->accessibleInterface();
        return cell ? cell->text(QAccessible::Name) : QStringLiteral("<none>");
    };
    if (event->type() == QAccessible::Focus && event->child() >= 0)
        g_focusHeard << told();
    if (event->type() == QAccessible::SelectionAdd)
        g_selectionHeard << "chosen: " + told();
    if (event->type() == QAccessible::SelectionRemove)
        g_selectionHeard << "let go: " + told();
    if (g_platformHandler)
        g_platformHandler(event);
}

// The cells of row r of the list as a sighted operator sees them: all but the zero-wide ones.
QStringList shownCells(QAbstractItemView* list, int r)
{
    QStringList out;
    for (int c = 2; c < 18; ++c)
        out << list->model()->index(r, c).data().toString();
    return out;
}

QStringList shownHeaders(QAbstractItemView* list)
{
    QStringList out;
    for (int c = 2; c < 18; ++c)
        out << list->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// The two lists, with the reader on from the program's start (before the window is made, as a
// reader user runs the program) and turned on once the list stands.
void bothListsBothWays()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("readerFirst");
    QTest::newRow("main list, reader on after") << "Form1" << false;
    QTest::newRow("main list, reader on from the start") << "Form1" << true;
    QTest::newRow("search list, reader on after") << "Form6" << false;
    QTest::newRow("search list, reader on from the start") << "Form6" << true;
}

// A test's log filled and the list of the data row's window shown, with the reader on before
// the window is made or after, as the data row says (bothListsBothWays).
struct ListWithReader {
    ListWithReader()
    {
        QFETCH(QString, form);
        QFETCH(bool, readerFirst);
        this->form = form;
        if (readerFirst)
            reader.emplace();
        fillLog();
        list = shownList(form);
        if (!readerFirst)
            reader.emplace();
    }

    TestEnv env;
    std::optional<ScreenReader> reader;
    QString form;
    QAbstractItemView* list = nullptr;
};
}

// What a screen reader is told of the windows: the names of their boxes, the lists' rows.
class TestScreenReader : public QObject {
    Q_OBJECT
private slots:
    void boxesAreNamedByTheirOwnLabels_data();
    void boxesAreNamedByTheirOwnLabels();
    void listsOfferOnlyTheColumnsShown_data();
    void listsOfferOnlyTheColumnsShown();
    void cellsReadAgainAreTheSameAndGoWithTheirRows_data();
    void cellsReadAgainAreTheSameAndGoWithTheirRows();
    void readingAllChildrenHearsEachCellOnce_data();
    void readingAllChildrenHearsEachCellOnce();
};

void TestScreenReader::boxesAreNamedByTheirOwnLabels_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label");
    const QList<QPair<const char*, const char*>> main = {
        {"Corresponsal", "Corresponsal"}, {"Fecha", "Fecha"}, {"Hora", "Hora UTC"}, {"RSE", "RST e"},
        {"RSR", "RST r"}, {"Combo1", "Modo"}, {"mhz", "MHz"}, {"Text1", "KHz"}, {"Text2", "Su Grilla"},
        {"Obs", "Observaciones"}, {"Text3", "Página"}};
    for (const auto& [box, label] : main)
        QTest::addRow("main window, %s", box) << "Form1" << box << QString::fromUtf8(label);
    const QList<QPair<const char*, const char*>> search = {
        {"Text3", "Señal Distintiva"}, {"Text4", "Operador"}, {"Text5", "Corresponsal"}, {"Text6", "Modo"},
        {"Text7", "Banda"}, {"Text8", "Observaciones"}, {"Text1", "Desde"}, {"Text2", "Hasta"}};
    for (const auto& [box, label] : search)
        QTest::addRow("search window, %s", box) << "Form6" << box << QString::fromUtf8(label);
    const QList<QPair<const char*, const char*>> edit = {
        {"Text1", "Mi Señal Distintiva"}, {"Text10", "Mi Grilla"}, {"Text3", "Operador"}, {"Text2", "Corresponsal"},
        {"Text4", "Fecha UTC"}, {"Text5", "Hora UTC"}, {"mhz", "MHz"}, {"Text9", "KHz"}, {"Combo2", "Modo"},
        {"Text6", "RSe"}, {"Text7", "RSr"}, {"Text11", "Su Grilla"}, {"Text12", "Satélite"},
        {"Text8", "Observaciones"}};
    for (const auto& [box, label] : edit)
        QTest::addRow("edit window, %s", box) << "Form5" << box << QString::fromUtf8(label);
}

// A box is announced by the label beside it, as a sighted operator reads it, not by the title of
// the frame it stands in (the main window's entry frame carries the log's name); the label is
// the first of those that label it. A drop-down list is announced by its choice, as the
// platform's lists are, with its label beside it.
void TestScreenReader::boxesAreNamedByTheirOwnLabels()
{
    QFETCH(QString, form);
    QFETCH(QString, box);
    QFETCH(QString, label);
    TestEnv env;
    fillLog();
    QWidget* w = window(form);
    if (form == QLatin1String("Form1"))
        Windows::ShowStation("LU1ZZZ", "LU2OPR", "FF78", "PRUEBA"); // as config.ini is read
    ScreenReader reader;
    auto* control = w->findChild<QWidget*>(box);
    QVERIFY(control);
    const QStringList labels = ScreenReader::labels(control);
    QVERIFY2(!labels.isEmpty() && labels.first() == label, qPrintable(labels.join(" | ")));
    if (qobject_cast<QLineEdit*>(control))
        QCOMPARE(ScreenReader::name(control), label);
}

void TestScreenReader::listsOfferOnlyTheColumnsShown_data()
{
    bothListsBothWays();
}

// The zero-wide columns ("Indice" with "nombre1", "ID" with the QSO's id) are no part of what
// the reader is given: not in the table, not among the list's children, not as the focused cell;
// whether the reader was on when the list was made or came later.
void TestScreenReader::listsOfferOnlyTheColumnsShown()
{
    ListWithReader shown;
    QAbstractItemView* list = shown.list;
    const int rows = list->model()->rowCount();
    QCOMPARE(rows, 5);

    const QStringList headers = shownHeaders(list);
    QCOMPARE(ScreenReader::headers(list), headers);
    const QList<QStringList> read = ScreenReader::readAll(list);
    QCOMPARE(read.size(), rows);
    for (int r = 0; r < rows; ++r)
        QCOMPARE(read.at(r), shownCells(list, r));

    // Every child is a header of a column shown or the cell it says it is.
    for (const ScreenReader::Child& child : ScreenReader::children(list)) {
        if (child.row < 0) {
            QVERIFY2(headers.contains(child.text), qPrintable(child.text));
            continue;
        }
        QVERIFY2(child.row < rows && child.column >= 0 && child.column < 16,
                 qPrintable(QString("%1,%2").arg(child.row).arg(child.column)));
        QCOMPARE(child.text, shownCells(list, child.row).at(child.column));
    }

    // The row chosen, as the list's current row is set (on its first column), is told by its
    // first cell shown, the callsign.
    list->setFocus();
    g_focusHeard.clear();
    g_platformHandler = QAccessible::installUpdateHandler(hearFocus);
    list->setCurrentIndex(list->model()->index(3, 0));
    QAccessible::installUpdateHandler(g_platformHandler);
    QCOMPARE(g_focusHeard, QStringList{shownCells(list, 3).first()});
    QCOMPARE(ScreenReader::focused(list), shownCells(list, 3).first());
}

void TestScreenReader::cellsReadAgainAreTheSameAndGoWithTheirRows_data()
{
    listsOfferOnlyTheColumnsShown_data();
}

// A reader that reads the list again is given the cells it was given before, not new ones each
// time (so that reading again leaves nothing more behind); when the list is filled afresh, the
// cells it was given are let go.
void TestScreenReader::cellsReadAgainAreTheSameAndGoWithTheirRows()
{
    ListWithReader shown;
    QAbstractItemView* list = shown.list;
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(list)->tableInterface();
    QVERIFY(table);
    QList<QAccessible::Id> first;
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            first << QAccessible::uniqueId(table->cellAt(r, c));
    QList<QAccessible::Id> again;
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            again << QAccessible::uniqueId(table->cellAt(r, c));
    QCOMPARE(again, first);

    // Sorted by a click on the "Estación" header: the cells read before are let go, and the
    // list is read as it stands.
    QTest::mouseClick(static_cast<QTreeView*>(list)->header()->viewport(), Qt::LeftButton, {},
                      static_cast<QTreeView*>(list)->header()->sectionViewportPosition(2) * QPoint(1, 0) + QPoint(5, 5));
    QCoreApplication::processEvents();
    for (QAccessible::Id id : first)
        QVERIFY(!QAccessible::accessibleInterface(id));
    const QList<QStringList> sorted = ScreenReader::readAll(list);
    for (int r = 0; r < sorted.size(); ++r)
        QCOMPARE(sorted.at(r), shownCells(list, r));
    first.clear();
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            first << QAccessible::uniqueId(table->cellAt(r, c));

    // Filled afresh: the page reloaded, the search run again.
    if (shown.form == QLatin1String("Form1"))
        Windows::form1()->ReloadLogPage();
    else
        Windows::form6()->SearchLog();
    QCoreApplication::processEvents();
    for (QAccessible::Id id : first)
        QVERIFY(!QAccessible::accessibleInterface(id));
    QCOMPARE(ScreenReader::readAll(list).size(), 5);
}

void TestScreenReader::readingAllChildrenHearsEachCellOnce_data()
{
    bothListsBothWays();
}

// A reader's "read all" (or flat review) walks the list's children one by one: it hears the
// headers of the columns shown, then each row's cells shown, in order, each cell once, and each
// child says it stands at the place it was asked for, as the reader checks to find its way back.
void TestScreenReader::readingAllChildrenHearsEachCellOnce()
{
    ListWithReader shown;
    QAbstractItemView* list = shown.list;
    const int rows = list->model()->rowCount();
    QCOMPARE(rows, 5);

    const QList<ScreenReader::Child> heard = ScreenReader::children(list);
    // "row,column (header of the column): text"
    const QStringList headers = shownHeaders(list);
    QStringList expected;
    for (const QString& header : headers)
        expected << "header: " + header;
    for (int r = 0; r < rows; ++r) {
        const QStringList cells = shownCells(list, r);
        for (int c = 0; c < cells.size(); ++c)
            expected << QString("%1,%2 (%3): %4").arg(r).arg(c).arg(headers.at(c), cells.at(c));
    }
    QStringList got;
    for (const ScreenReader::Child& child : heard) {
        got << (child.row < 0 ? "header: " + child.text
                              : QString("%1,%2 (%3): %4").arg(child.row).arg(child.column).arg(child.columnHeader, child.text));
    }
    QCOMPARE(got, expected);

    QSet<QAccessible::Id> ids;
    for (int k = 0; k < heard.size(); ++k) {
        QVERIFY2(heard.at(k).index == k, qPrintable(QString("child %1 says it is child %2").arg(k).arg(heard.at(k).index)));
        ids.insert(heard.at(k).id);
    }
    QCOMPARE(ids.size(), heard.size());

    // The cells the focus and the row chosen and let go are told on are the children the
    // reader finds at those places.
    list->setFocus();
    list->setCurrentIndex(list->model()->index(4, 0));
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    g_focusHeard.clear();
    g_selectionHeard.clear();
    g_platformHandler = QAccessible::installUpdateHandler(hearFocus);
    list->setCurrentIndex(list->model()->index(2, 0));
    QAccessible::installUpdateHandler(g_platformHandler);
    QCOMPARE(g_focusHeard, QStringList{shownCells(list, 2).first()});
    QCOMPARE(g_selectionHeard, (QStringList{"chosen: " + shownCells(list, 2).first(), "let go: " + shownCells(list, 4).first()}));
    QAccessibleInterface* focus = view->focusChild();
    QVERIFY(focus);
    QCOMPARE(view->indexOfChild(focus), 3 * 16);
    QCOMPARE(view->child(3 * 16), focus);
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
