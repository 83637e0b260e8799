#include "testsupport.h"

#include "contest/contestfixture.h"
#include "screenreader.h"

#include "app/windows.h"
#include "contest/cabrillowindow.h"
#include "contest/recordeditor.h"
#include "core/state.h"
#include "edit_search/qsoeditwindow.h"
#include "edit_search/searchwindow.h"
#include "main_window/mainwindow.h"
#include "main_window/qsolistview.h"
#include "main_window/satelliteeditor.h"
#include "settings/settingswindow.h"
#include "ui/controlreaders.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

#include <functional>
#include <optional>

namespace {
// The log "PRUEBA" (its name is the title of the main window's entry frame), and five contest
// logs, "CQ WW" with five QSOs. Two QSOs of the log are with Capital: LU1AAA on 30m, confirmed,
// with both grids; LU2BBB through a satellite, uploaded.
void fillLog()
{
    for (const char* call : {"LU1AAA", "LU2BBB", "LU3CCC", "EA1XYZ", "W1AW"}) {
        QsoRow row = testQso(call, "15/08/2023", "09:05:33", "PRUEBA");
        if (row.Estacion == QLatin1String("LU1AAA")) {
            row.Banda = QStringLiteral("30m");
            row.LdA = QStringLiteral("2");
            row.MiGrid = QStringLiteral("FF78");
            row.SuGrid = QStringLiteral("GF05TJ");
            row.Argento = QStringLiteral("Capital");
        } else if (row.Estacion == QLatin1String("LU2BBB")) {
            row.Banda = QStringLiteral("2m");
            row.Nombre_Sat = QStringLiteral("SO-50");
            row.Argento = QStringLiteral("Capital");
        }
        insertQso(row);
    }
    app().CurrentLogName = "PRUEBA";
    for (const char* log : {"CQ WW", "FIELD DAY", "SPRINT", "TEST"})
        contest::header(log);
    contest::header("RADIO CLUB", "Fija");
    for (const char* serial : {"1", "2", "3", "4", "5"})
        contest::qso("CQ WW", "LU1AAA", "40m", "SSB", serial);
}

// The window as the operator comes to it: the main window as the program starts it, the search
// run, the edit window, the settings window, the contest chooser from the menu, the contest
// window on "CQ WW" chosen there and the Cabrillo header dialog shown.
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
    if (form == QLatin1String("Form2")) {
        SettingsWindow* w = Windows::form2();
        w->show();
        return w;
    }
    if (form == QLatin1String("Form8"))
        return contest::useMenu();
    if (form == QLatin1String("Form4"))
        return contest::openLog("CQ WW");
    if (form == QLatin1String("Form9")) {
        CabrilloWindow* w = Windows::form9();
        w->show();
        return w;
    }
    if (form == QLatin1String("Form7")) {
        // Return on the newest QSO of the contest window's list.
        ContestWindow* w = contest::openLog("CQ WW");
        w->ListView2->setCurrentItem(w->ListView2->topLevelItem(0));
        EditSelectedContestQso();
        return Windows::form7();
    }
    if (form == QLatin1String("Form11")) {
        SatelliteEditor* w = Windows::form11();
        w->FillSatelliteEditor();
        return w;
    }
    return Windows::form5();
}

// Runs check on the window as the operator has it on screen: the edit window opened from the
// main list and the provinces award from the menu (they are modal, and check runs while they
// are up), the others shown and active.
void onScreen(const QString& form, const std::function<void(QWidget*)>& check)
{
    if (form == QLatin1String("Form2"))
        ReadConfigFile(); // the lists filled, as at start-up
    if (form != QLatin1String("Form5") && form != QLatin1String("Form14")) {
        QWidget* w = window(form);
        showActive(w);
        check(w);
        return;
    }
    auto* main = static_cast<MainWindow*>(window(QStringLiteral("Form1")));
    main->SetFileMenuEnabled(QStringLiteral("1")); // as start-up ends
    showActive(main);
    ModalWatch watch([&check](QWidget* m) {
        QApplication::setActiveWindow(m);
        waitActive(m);
        check(m);
    });
    if (form == QLatin1String("Form14")) {
        main->parg->trigger();
    } else {
        QTreeWidgetItem* row = main->ListView2->topLevelItem(0);
        QVERIFY(row);
        main->ListView2->setCurrentItem(row);
        const QPoint at = main->ListView2->visualItemRect(row).center();
        QTest::mouseClick(main->ListView2->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(main->ListView2->viewport(), Qt::LeftButton, {}, at);
    }
    QVERIFY(watch.seen());
}

// The contest window's earlier contacts with the station typed.
bool isEarlierContacts(const QString& form, const QString& list)
{
    return form == QLatin1String("Form4") && list == QLatin1String("ListView1");
}

// A list of the window, filled, shown and read by a screen reader; the contest window's earlier
// contacts shown as the operator types a station worked before.
QAbstractItemView* shownList(const QString& form, const QString& name)
{
    QWidget* w = window(form);
    w->show();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    auto* list = w->findChild<QAbstractItemView*>(name);
    if (isEarlierContacts(form, name)) {
        // Typed, then the list taken into focus: leaving the callsign lists them again.
        typeText(Windows::form4()->Corresponsal, "LU1AAA");
        list->setFocus(Qt::MouseFocusReason);
        pump();
    }
    return list;
}

bool isQsoList(const QString& form)
{
    return form == QLatin1String("Form1") || form == QLatin1String("Form6");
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

// The columns a sighted operator sees: all but the zero-wide first ones ("Indice" and "ID" of
// the QSO lists and the contest list, "Nombref" of the chooser).
int hiddenColumns(QAbstractItemView* list)
{
    return list->window()->objectName() == QLatin1String("Form8") ? 1 : 2;
}

// The cells of row r of the list as a sighted operator sees them.
QStringList shownCells(QAbstractItemView* list, int r)
{
    QStringList out;
    for (int c = hiddenColumns(list); c < list->model()->columnCount(); ++c)
        out << list->model()->index(r, c).data().toString();
    return out;
}

QStringList shownHeaders(QAbstractItemView* list)
{
    QStringList out;
    for (int c = hiddenColumns(list); c < list->model()->columnCount(); ++c)
        out << list->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// A control of a window, and the words it is named by: a row of a data table.
struct Named {
    const char* what;
    const char* form;
    const char* control;
    const char* name;
};

// The lists (the two QSO lists, the contest window's lists of the log and of the earlier
// contacts, the chooser's list of contest logs), with the reader on from the program's start
// (before the window is made, as a reader user runs the program) and turned on once the list
// stands; and the name each is announced by, as the window calls it (the earlier contacts, which
// have no caption, as the manual calls them).
void listsBothWays()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("readerFirst");
    QTest::addColumn<QString>("name");
    const Named lists[] = {{"main list", "Form1", "ListView2", "Log: PRUEBA, con 5 QSOs"},
                           {"search list", "Form6", "ListView2", "QSOs: 5"},
                           {"contest list", "Form4", "ListView2", "Log ..."},
                           {"contest earlier contacts", "Form4", "ListView1", "QSOs anteriores"},
                           {"contest chooser list", "Form8", "ListView1", "Existentes ..."}};
    for (const Named& l : lists) {
        for (const bool readerFirst : {false, true}) {
            QTest::addRow("%s, reader on %s", l.what, readerFirst ? "from the start" : "after")
                << l.form << l.control << readerFirst << QString::fromUtf8(l.name);
        }
    }
}

// The list filled afresh as the window does it: the page reloaded, the search run again, a
// contest QSO stored, the station typed again, the chooser opened again from the menu.
void fillAfresh(const QString& form, const QString& list)
{
    if (form == QLatin1String("Form1")) {
        Windows::form1()->ReloadLogPage();
    } else if (form == QLatin1String("Form6")) {
        Windows::form6()->SearchLog();
    } else if (isEarlierContacts(form, list)) {
        QLineEdit* call = Windows::form4()->Corresponsal;
        QTest::keyClick(call, Qt::Key_Backspace);
        typeText(call, "A");
    } else if (form == QLatin1String("Form4")) {
        Windows::form4()->AddContestRowToList("CQ WW", contest::lastQso());
    } else {
        contest::useMenu();
    }
    QCoreApplication::processEvents();
}

// The test's logs filled and what open makes (a window, a list) made, with the reader on before
// it is made (readerFirst) or once it stands.
template <class Open>
auto openWithReader(std::optional<ScreenReader>& reader, bool readerFirst, Open open)
{
    if (readerFirst)
        reader.emplace();
    fillLog();
    auto made = open();
    if (!readerFirst)
        reader.emplace();
    return made;
}

// A test's log filled and the list of the data row's window shown, with the reader on before
// the window is made or after, as the data row says (listsBothWays).
struct ListWithReader {
    ListWithReader()
    {
        QFETCH(QString, form);
        QFETCH(QString, list);
        QFETCH(bool, readerFirst);
        this->form = form;
        listName = list;
        this->list = openWithReader(reader, readerFirst, [&] { return shownList(form, list); });
    }

    TestEnv env;
    std::optional<ScreenReader> reader;
    QString form;
    QString listName;
    QAbstractItemView* list = nullptr;
};
}

// What a screen reader is told of the windows: the names of their boxes, the lists' rows.
class TestScreenReader : public QObject {
    Q_OBJECT
private slots:
    void boxesAreNamedByTheirOwnLabels_data();
    void boxesAreNamedByTheirOwnLabels();
    void controlsWithoutALabelOfTheirOwnAreNamedForTheirUse_data();
    void controlsWithoutALabelOfTheirOwnAreNamedForTheirUse();
    void windowsOfferOnlyWhatShows_data();
    void windowsOfferOnlyWhatShows();
    void listsAreNamedAsTheWindowCallsThem_data();
    void listsAreNamedAsTheWindowCallsThem();
    void listsOfferOnlyTheColumnsShown_data();
    void listsOfferOnlyTheColumnsShown();
    void emptyContestListsOfferTheirColumns_data();
    void emptyContestListsOfferTheirColumns();
    void cellsReadAgainAreTheSameAndGoWithTheirRows_data();
    void cellsReadAgainAreTheSameAndGoWithTheirRows();
    void readingAllChildrenHearsEachCellOnce_data();
    void readingAllChildrenHearsEachCellOnce();
    void dropDownsAreReadWithTheirValue_data();
    void dropDownsAreReadWithTheirValue();
    void rowsAreReadWhole_data();
    void rowsAreReadWhole();
    void provinceTableIsReadAsShown();
    void boxCharactersAreToldWhereTheyAreDrawn_data();
    void boxCharactersAreToldWhereTheyAreDrawn();
    void passwordsAreNeverReadOut();
    void boxTextIsSelectedAfterTheBoxIsTold_data();
    void boxTextIsSelectedAfterTheBoxIsTold();
};

// Each row of a table of controls twice: with the reader on before the window is made and once
// it stands.
void addBothWays(const QString& window, const char* form, const char* control, const char* text)
{
    for (const bool readerFirst : {false, true}) {
        QTest::addRow("%s, %s, reader on %s", qPrintable(window), control, readerFirst ? "from the start" : "after")
            << form << control << QString::fromUtf8(text) << readerFirst;
    }
}

void TestScreenReader::boxesAreNamedByTheirOwnLabels_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("readerFirst");
    const QList<QPair<const char*, const char*>> main = {
        {"Corresponsal", "Corresponsal"}, {"Fecha", "Fecha"}, {"Hora", "Hora UTC"}, {"RSE", "RST e"},
        {"RSR", "RST r"}, {"Combo1", "Modo"}, {"mhz", "MHz"}, {"Text1", "KHz"}, {"Text2", "Su Grilla"},
        {"Obs", "Observaciones"}, {"Text3", "Página"}};
    for (const auto& [box, label] : main)
        addBothWays("main window", "Form1", box, label);
    const QList<QPair<const char*, const char*>> search = {
        {"Text3", "Señal Distintiva"}, {"Text4", "Operador"}, {"Text5", "Corresponsal"}, {"Text6", "Modo"},
        {"Text7", "Banda"}, {"Text8", "Observaciones"}, {"Text1", "Desde"}, {"Text2", "Hasta"}};
    for (const auto& [box, label] : search)
        addBothWays("search window", "Form6", box, label);
    const QList<QPair<const char*, const char*>> edit = {
        {"Text1", "Mi Señal Distintiva"}, {"Text10", "Mi Grilla"}, {"Text3", "Operador"}, {"Text2", "Corresponsal"},
        {"Text4", "Fecha UTC"}, {"Text5", "Hora UTC"}, {"mhz", "MHz"}, {"Text9", "KHz"}, {"Combo2", "Modo"},
        {"Text6", "RSe"}, {"Text7", "RSr"}, {"Text11", "Su Grilla"}, {"Text12", "Satélite"},
        {"Text8", "Observaciones"}};
    for (const auto& [box, label] : edit)
        addBothWays("edit window", "Form5", box, label);
    const QList<QPair<const char*, const char*>> contest = {
        {"Text2", "Mi Señal Distintiva"}, {"Corresponsal", "Corresponsal"}, {"RSE", "Serie Enviada"},
        {"RSR", "Serie Recibida"}, {"Combo2", "Banda"}, {"Combo1", "Modo"}};
    for (const auto& [box, label] : contest)
        addBothWays("contest window", "Form4", box, label);
    addBothWays("contest chooser", "Form8", "Text1", "Nombre");
    addBothWays("contest chooser", "Form8", "Option1", "Tipo de Serie"); // the frame it stands in
    const QList<QPair<const char*, const char*>> cabrillo = {
        {"Text1", "Mi Señal Distintiva"}, {"Text3", "Concurso"}, {"Combo1", "Categoría"}, {"Text9", "Operadores"},
        {"Combo2", "Potencia"}, {"Combo3", "Bandas"}, {"Combo4", "Modo"}, {"Text2", "Nombre"},
        {"Text4", "Domicilio"}, {"Text7", "Correo electrónico"}};
    for (const auto& [box, label] : cabrillo)
        addBothWays("Cabrillo header", "Form9", box, label);
    const QList<QPair<const char*, const char*>> settings = {
        {"Text8", "Usuario"}, {"Text7", "Contraseña"}, {"Text10", "Contraseña"}, {"Text6", "Contraseña"},
        {"Puerto", "Puerto"}};
    for (const auto& [box, label] : settings)
        addBothWays("settings window", "Form2", box, label);
}

// A box is announced by the label beside it, as a sighted operator reads it, not by the title of
// the frame it stands in (the main window's entry frame carries the log's name); the label is
// the first of those that label it; its text is read whole. A drop-down list is announced by its choice, as the
// platform's lists are, with its label beside it.
void TestScreenReader::boxesAreNamedByTheirOwnLabels()
{
    QFETCH(QString, form);
    QFETCH(QString, box);
    QFETCH(QString, label);
    QFETCH(bool, readerFirst);
    TestEnv env;
    std::optional<ScreenReader> reader;
    QWidget* w = openWithReader(reader, readerFirst, [&form] {
        QWidget* made = window(form);
        if (form == QLatin1String("Form1"))
            Windows::ShowStation("LU1ZZZ", "LU2OPR", "FF78", "PRUEBA"); // as config.ini is read
        return made;
    });
    auto* control = w->findChild<QWidget*>(box);
    QVERIFY(control);
    const QStringList labels = ScreenReader::labels(control);
    QVERIFY2(!labels.isEmpty() && labels.first() == label, qPrintable(labels.join(" | ")));
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        QCOMPARE(ScreenReader::name(control), label);
        // A reader reads a box's text by its runs of formatting (Orca joins them): one run
        // holds the whole text, or its last character goes unread.
        edit->setText(QStringLiteral("59"));
        if (edit->text().isEmpty())
            edit->setText(QStringLiteral("FF78")); // a grid box
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(edit)->textInterface();
        QVERIFY(text && text->characterCount() > 0);
        int start = -1;
        int end = -1;
        text->attributes(0, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, text->characterCount());
    }
}

void TestScreenReader::controlsWithoutALabelOfTheirOwnAreNamedForTheirUse_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("readerFirst");
    // The contest window's one caption over the date and the time: each box its own word.
    addBothWays("contest window", "Form4", "Fecha", "Fecha");
    addBothWays("contest window", "Form4", "Hora", "Hora");
    // The frame of the earlier contacts, which has no title: not the log's frame around it.
    addBothWays("contest window", "Form4", "Frame4", "QSOs anteriores");
    // The Cabrillo header's second and third address lines, under the one "Domicilio": each
    // apart from the others.
    addBothWays("Cabrillo header", "Form9", "Text5", "Domicilio, línea 2");
    addBothWays("Cabrillo header", "Form9", "Text6", "Domicilio, línea 3");
    // A frame inside a frame, and the radio buttons in it: its own title, not the outer one's.
    addBothWays("contest chooser", "Form8", "Frame2", "Tipo de Serie");
    // The message player's picture buttons: what each does, as their tips say.
    addBothWays("settings window", "Form2", "Command5", "Elegir Archivo de audio");
    addBothWays("settings window", "Form2", "Command6", "Reproducir");
    addBothWays("settings window", "Form2", "Command7", "Detener");
}

// A control with no label beside it of its own is not announced by the title of the frame it
// stands in, nor left without a name: it is named by what it is for.
void TestScreenReader::controlsWithoutALabelOfTheirOwnAreNamedForTheirUse()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(bool, readerFirst);
    TestEnv env;
    std::optional<ScreenReader> reader;
    QWidget* w = openWithReader(reader, readerFirst, [&form] { return window(form); });
    auto* named = w->findChild<QWidget*>(control);
    QVERIFY(named);
    QCOMPARE(ScreenReader::name(named), name);
}

void TestScreenReader::windowsOfferOnlyWhatShows_data()
{
    QTest::addColumn<QString>("form");
    for (const char* form : {"Form1", "Form6", "Form5", "Form2", "Form8", "Form4", "Form9"})
        QTest::newRow(form) << form;
}

// A control that does not show (hidden, or placed out of the window's area, as the Cabrillo
// header's QSO lines are) is no part of what a reader is offered as shown: every control the
// window offers without the invisible state lies within the window.
void TestScreenReader::windowsOfferOnlyWhatShows()
{
    QFETCH(QString, form);
    TestEnv env;
    ScreenReader reader;
    fillLog();
    QWidget* w = window(form);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    const QRect area(QPoint(0, 0), w->size());
    QStringList outside;
    QList<QAccessibleInterface*> walk{QAccessible::queryAccessibleInterface(w)};
    while (!walk.isEmpty()) {
        QAccessibleInterface* i = walk.takeFirst();
        for (int k = 0; k < i->childCount(); ++k) {
            QAccessibleInterface* child = i->child(k);
            auto* control = child ? qobject_cast<QWidget*>(child->object()) : nullptr;
            if (!control || control->isWindow() || child->state().invisible)
                continue;
            const QRect at(control->mapTo(w, QPoint(0, 0)), control->size());
            if (!area.intersects(at))
                outside << control->objectName();
            walk << child;
        }
    }
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(", ")));
}

void TestScreenReader::listsAreNamedAsTheWindowCallsThem_data()
{
    listsBothWays();
}

// A list is announced by what the window calls it: the main list by the log's caption over it,
// the search list by its count of QSOs, the contest window's and the chooser's lists by the
// title of their frames.
void TestScreenReader::listsAreNamedAsTheWindowCallsThem()
{
    QFETCH(QString, name);
    ListWithReader shown;
    QCOMPARE(ScreenReader::name(shown.list), name);
    // Said once as the focus reaches it: the search list's two labels ("QSOs:" and the count)
    // are not said before the name that holds them.
    QCOMPARE(ScreenReader::announced(shown.list), name);
}

void TestScreenReader::listsOfferOnlyTheColumnsShown_data()
{
    listsBothWays();
}

// The zero-wide columns ("Indice" with "nombre1", "ID" with the QSO's id; the chooser's
// "Nombref" with "nombre2") are no part of what the reader is given: not in the table, not among
// the list's children, not as the focused cell; whether the reader was on when the list was made
// or came later.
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
        QVERIFY2(child.row < rows && child.column >= 0 && child.column < headers.size(),
                 qPrintable(QString("%1,%2").arg(child.row).arg(child.column)));
        QCOMPARE(child.text, shownCells(list, child.row).at(child.column));
    }

    // The row chosen, as the list's current row is set (on its first column), is told by its
    // first cell shown (the callsign in the QSO lists).
    list->setFocus();
    g_focusHeard.clear();
    g_platformHandler = QAccessible::installUpdateHandler(hearFocus);
    list->setCurrentIndex(list->model()->index(3, 0));
    QAccessible::installUpdateHandler(g_platformHandler);
    QCOMPARE(g_focusHeard, QStringList{shownCells(list, 3).first()});
    QCOMPARE(ScreenReader::focused(list), shownCells(list, 3).first());
}

void TestScreenReader::emptyContestListsOfferTheirColumns_data()
{
    QTest::addColumn<bool>("readerFirst");
    QTest::newRow("reader on from the start") << true;
    QTest::newRow("reader on after") << false;
}

// The contest window on a log without QSOs: its list and the earlier contacts offer a reader
// their columns with no rows, the earlier contacts before any call is typed and after a call
// not worked; the headers are all the children a reader walks.
void TestScreenReader::emptyContestListsOfferTheirColumns()
{
    QFETCH(bool, readerFirst);
    TestEnv env;
    std::optional<ScreenReader> reader;
    ContestWindow* w = openWithReader(reader, readerFirst, [] { return contest::openLog("TEST"); });
    QVERIFY(w);
    const QStringList log = {"Frec", "Modo", "Fecha", "Hora", "Estación", "RSe", "SerieE", "Corresponsal", "RSr", "SerieR"};
    const QStringList earlier = {"Frec", "Modo", "Fecha", "Hora", "Estación", "SerieE", "Corresponsal", "SerieR"};
    const auto offered = [](QAbstractItemView* list) {
        QStringList out;
        for (const ScreenReader::Child& child : ScreenReader::children(list))
            out << (child.row < 0 ? child.text : QStringLiteral("row %1").arg(child.row));
        return out;
    };
    QCOMPARE(ScreenReader::rowCount(w->ListView2), 0);
    QCOMPARE(ScreenReader::headers(w->ListView2), log);
    QCOMPARE(offered(w->ListView2), log);
    QCOMPARE(ScreenReader::headers(w->ListView1), earlier);
    QCOMPARE(offered(w->ListView1), earlier);
    w->Corresponsal->setFocus();
    typeText(w->Corresponsal, "LU1AAA");
    QCOMPARE(ScreenReader::rowCount(w->ListView1), 0);
    QCOMPARE(ScreenReader::headers(w->ListView1), earlier);
    QCOMPARE(offered(w->ListView1), earlier);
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
    // The interface of every cell, as a reader reading the whole list is given them.
    const auto cellIds = [table] {
        QList<QAccessible::Id> ids;
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                ids << QAccessible::uniqueId(table->cellAt(r, c));
        return ids;
    };
    QList<QAccessible::Id> first = cellIds();
    QCOMPARE(cellIds(), first);

    // A QSO list sorted by a click on the "Estación" header: the cells read before are let go,
    // and the list is read as it stands.
    if (isQsoList(shown.form)) {
        QTest::mouseClick(static_cast<QTreeView*>(list)->header()->viewport(), Qt::LeftButton, {},
                          static_cast<QTreeView*>(list)->header()->sectionViewportPosition(2) * QPoint(1, 0)
                              + QPoint(5, 5));
        QCoreApplication::processEvents();
        for (QAccessible::Id id : first)
            QVERIFY(!QAccessible::accessibleInterface(id));
        const QList<QStringList> sorted = ScreenReader::readAll(list);
        for (int r = 0; r < sorted.size(); ++r)
            QCOMPARE(sorted.at(r), shownCells(list, r));
        first = cellIds();
    }

    // Filled afresh, as its window fills it.
    fillAfresh(shown.form, shown.listName);
    for (QAccessible::Id id : first)
        QVERIFY(!QAccessible::accessibleInterface(id));
    const QList<QStringList> afresh = ScreenReader::readAll(list);
    QCOMPARE(afresh.size(), list->model()->rowCount());
    for (int r = 0; r < afresh.size(); ++r)
        QCOMPARE(afresh.at(r), shownCells(list, r));
}

void TestScreenReader::readingAllChildrenHearsEachCellOnce_data()
{
    listsBothWays();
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
    QCOMPARE(view->indexOfChild(focus), 3 * int(headers.size()));
    QCOMPARE(view->child(3 * int(headers.size())), focus);
}

void TestScreenReader::dropDownsAreReadWithTheirValue_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("readerFirst");
    const Named lists[] = {{"main window", "Form1", "Combo1", "Modo"},
                           {"main window", "Form1", "mhz", "MHz"},
                           {"edit window", "Form5", "Combo2", "Modo"},
                           {"edit window", "Form5", "mhz", "MHz"},
                           {"contest window", "Form4", "Combo2", "Banda"},
                           {"contest window", "Form4", "Combo1", "Modo"},
                           {"record editor", "Form7", "Combo1", "Banda"},
                           {"record editor", "Form7", "Combo2", "Modo"},
                           {"satellite editor", "Form11", "Combo1", "Subida:"},
                           {"satellite editor", "Form11", "Combo3", "Modo:"},
                           {"settings window", "Form2", "Puerto", "Puerto"},
                           {"Cabrillo header", "Form9", "Combo2", "Potencia"}};
    for (const Named& l : lists)
        addBothWays(l.what, l.form, l.control, l.name);
}

// A drop-down list is read by its caption and its value as the focus reaches it; an arrow key
// that changes it has its new value told, also where choosing moves the focus on (the main
// window's mode and MHz); and only the control with the keyboard is ever in the focused state,
// not the chosen entry of the closed list.
void TestScreenReader::dropDownsAreReadWithTheirValue()
{
    QFETCH(QString, form);
    QFETCH(QString, box);
    QFETCH(QString, label);
    QFETCH(bool, readerFirst);
    TestEnv env;
    std::optional<ScreenReader> reader;
    if (readerFirst)
        reader.emplace();
    fillLog();
    onScreen(form, [&](QWidget* w) {
        if (!reader)
            reader.emplace();
        auto* list = w->findChild<QComboBox*>(box);
        QVERIFY(list && list->count() > 1);
        if (list->currentIndex() < 0)
            list->setCurrentIndex(0); // the settings' port, where no config.ini chose one
        list->setFocus(Qt::TabFocusReason);
        pump();
        QCOMPARE(ScreenReader::name(list), label);
        QCOMPARE(ScreenReader::listValue(list), list->currentText());
        QCOMPARE(ScreenReader::focusedIn(w), QStringList{box + ": " + label});

        const QString before = list->currentText();
        ReaderEvents events;
        QTest::keyClick(list, list->currentIndex() + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
        pump(50); // what is told once the key's events are over
        QVERIFY(list->currentText() != before);
        QCOMPARE(ScreenReader::listValue(list), list->currentText());
        QVERIFY2(events.announcements().contains(list->currentText()), qPrintable(events.announcements().join(" | ")));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QCOMPARE(ScreenReader::focusedIn(w), QStringList{focus->objectName() + ": " + ScreenReader::name(focus)});
    });
}

void TestScreenReader::rowsAreReadWhole_data()
{
    listsBothWays();
}

// A reader reads a row whole as it comes to it, as far as its cells show: every cell the eye
// reads along the row is offered as shown, also those of columns beyond the list's width (the
// search list's grids, LdA, satellite and province).
void TestScreenReader::rowsAreReadWhole()
{
    ListWithReader shown;
    QAbstractItemView* list = shown.list;
    for (int r = 0; r < list->model()->rowCount(); ++r) {
        list->scrollTo(list->model()->index(r, 0)); // the row in view, as the current row is
        QStringList cells = shownCells(list, r);
        cells.removeAll(QString());
        QCOMPARE(ScreenReader::rowAsRead(list, r), cells);
    }
}

// The provinces award's table (Ctrl+P) is read as the eye reads it: it has a name, its columns
// are those shown (not the hidden "Indice" with "nombre1" on every row), and each mark is read
// as the legend's word for its picture, with its band.
void TestScreenReader::provinceTableIsReadAsShown()
{
    TestEnv env;
    ScreenReader reader;
    fillLog();
    onScreen(QStringLiteral("Form14"), [](QWidget* w) {
        auto* table = w->findChild<QTreeWidget*>(QStringLiteral("ListView2"));
        QVERIFY(table);
        QCOMPARE(ScreenReader::announced(table), QStringLiteral("Provincias Argentinas"));
        const QStringList headers = ScreenReader::headers(table);
        QCOMPARE(headers.value(0), QStringLiteral("Provincia"));
        QCOMPARE(headers.size(), 13);
        QCOMPARE(ScreenReader::rowAsRead(table, 0), (QStringList{"Capital", "30m Confirmado", "Sat Trabajado"}));
        QCOMPARE(ScreenReader::rowAsRead(table, 1), QStringList{"Buenos Aires"});
        // The row the table is entered on is told by its province.
        table->setFocus(Qt::TabFocusReason);
        pump();
        QCOMPARE(ScreenReader::focused(table), QStringLiteral("Capital"));
    });
}

void TestScreenReader::boxCharactersAreToldWhereTheyAreDrawn_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    // A centred box whose text fits, and a box of 80 pixels scrolled to the end of its text.
    QTest::newRow("main window RSE, centred") << "RSE" << "59";
    QTest::newRow("80 pixels, scrolled") << "" << QString(40, QLatin1Char('W'));
}

// A reader is told each character of a box where the box draws it (a reader's magnifier or
// braille display follows it): in a centred box, and in a box scrolled to the end of a text
// longer than it is wide. The drawn places are the ink of the box's picture.
void TestScreenReader::boxCharactersAreToldWhereTheyAreDrawn()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    TestEnv env;
    ScreenReader reader;
    OfferControlReaders();
    QWidget holder;
    QLineEdit* edit = nullptr;
    if (box.isEmpty()) {
        edit = new QLineEdit(&holder);
        edit->setFixedWidth(80);
        showActive(&holder);
    } else {
        auto* main = static_cast<MainWindow*>(window(QStringLiteral("Form1")));
        showActive(main);
        edit = main->findChild<QLineEdit*>(box);
    }
    QVERIFY(edit);
    edit->setText(text); // the caret at its end, in view
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    const QImage shot = edit->grab().toImage();
    // The columns with ink, inside the box's frame.
    const QRect inside = edit->contentsRect().adjusted(2, 2, -2, -2);
    const QColor paper = shot.pixelColor(inside.left(), inside.top());
    int inkLeft = -1;
    int inkRight = -1;
    for (int x = inside.left(); x <= inside.right(); ++x) {
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            if (qAbs(shot.pixelColor(x, y).lightness() - paper.lightness()) > 80) {
                if (inkLeft < 0)
                    inkLeft = x;
                inkRight = x;
                break;
            }
        }
    }
    QVERIFY(inkLeft >= 0);
    QAccessibleTextInterface* told = QAccessible::queryAccessibleInterface(edit)->textInterface();
    QVERIFY(told);
    const auto at = [edit, told](int offset) {
        const QRect r = told->characterRect(offset);
        return QRect(edit->mapFromGlobal(r.topLeft()), r.size());
    };
    const QRect last = at(int(text.size()) - 1);
    QVERIFY2(last.left() <= inkRight && inkRight <= last.right() + 1,
             qPrintable(QStringLiteral("last character told at x %1-%2, drawn to %3").arg(last.left()).arg(last.right()).arg(inkRight)));
    QVERIFY(QRect(QPoint(0, 0), edit->size()).contains(last.center()));
    const QRect first = at(0);
    if (first.left() >= 0) { // the text fits: its first character is drawn too
        QVERIFY2(first.left() - 1 <= inkLeft && inkLeft <= first.right(),
                 qPrintable(QStringLiteral("first character told at x %1-%2, drawn from %3").arg(first.left()).arg(first.right()).arg(inkLeft)));
    }
}

// No reader interface gives the clear text of a password box (the settings window's four):
// not its name, description or value, not its text nor any piece of it by offset, character,
// word, sentence, line or paragraph; at most the masks the eye sees.
void TestScreenReader::passwordsAreNeverReadOut()
{
    TestEnv env;
    ScreenReader reader;
    QWidget* w = window(QStringLiteral("Form2"));
    showActive(w);
    const QString secret = QStringLiteral("Zq9#Zq");
    int boxes = 0;
    for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
        if (box->echoMode() == QLineEdit::Normal)
            continue;
        ++boxes;
        box->setText(secret);
        box->setFocus(Qt::TabFocusReason);
        box->setCursorPosition(2);
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(box);
        QVERIFY(i);
        QStringList heard;
        for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help,
                                    QAccessible::Accelerator, QAccessible::UserText})
            heard << i->text(t);
        if (QAccessibleTextInterface* text = i->textInterface()) {
            const int n = text->characterCount();
            heard << text->text(0, n);
            for (int k = -2; k <= n; ++k) {
                heard << text->text(k, k + 1);
                for (auto type : {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
                                  QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
                    int start = 0;
                    int end = 0;
                    heard << text->textAtOffset(k, type, &start, &end) << text->textBeforeOffset(k, type, &start, &end)
                          << text->textAfterOffset(k, type, &start, &end);
                }
            }
        }
        for (const QString& said : std::as_const(heard)) {
            for (const QChar c : secret)
                QVERIFY2(!said.contains(c), qPrintable(box->objectName() + ": " + said));
        }
    }
    QCOMPARE(boxes, 4);
}

void TestScreenReader::boxTextIsSelectedAfterTheBoxIsTold_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("back");
    QTest::newRow("settings window, Operador") << "Form2" << "Text2" << false;
    QTest::newRow("edit window, Corresponsal") << "Form5" << "Text2" << false;
    QTest::newRow("edit window, Mi Grilla by Shift+Tab") << "Form5" << "Text10" << true;
    QTest::newRow("contest record editor, Corresponsal") << "Form7" << "Text2" << false;
    QTest::newRow("contest window, Serie Enviada") << "Form4" << "RSE" << false;
    QTest::newRow("main window, RST r") << "Form1" << "RSR" << false;
}

// A box that Tab brings the keyboard to is told as the focus first, and its text selected after
// that: told of the selection before the focus, a reader (Orca) speaks the text, "selected", then
// the box and its text again.
void TestScreenReader::boxTextIsSelectedAfterTheBoxIsTold()
{
    QFETCH(QString, form);
    QFETCH(QString, box);
    QFETCH(bool, back);
    TestEnv env;
    ScreenReader reader;
    fillLog();
    onScreen(form, [&](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>(box);
        QVERIFY(edit);
        if (edit->text().isEmpty())
            edit->setText(QStringLiteral("LU1ZZZ"));
        // The control Tab (or Shift+Tab) leaves for the box.
        QWidget* from = edit;
        do
            from = back ? from->nextInFocusChain() : from->previousInFocusChain();
        while (from != edit && !(from->focusPolicy() & Qt::TabFocus && from->isVisible() && from->isEnabled()));
        from->setFocus(Qt::OtherFocusReason);
        pump();
        ReaderEvents events;
        QTest::keyClick(from, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        pump();
        QVERIFY2(edit->hasFocus(), qPrintable(from->objectName()));
        QStringList told;
        for (const ReaderEvents::Heard& h : events.heard) {
            if (h.control != box)
                continue;
            if (h.type == QAccessible::Focus)
                told << "focus";
            else if (h.type == QAccessible::TextSelectionChanged)
                told << "selection";
            else if (h.type == QAccessible::TextCaretMoved)
                told << "caret";
        }
        QVERIFY2(told.value(0) == "focus" && told.contains("selection"), qPrintable(told.join(", ")));
        QCOMPARE(edit->selectedText(), edit->text());
        w->close();
    });
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
