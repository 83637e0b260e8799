#include "testsupport.h"

#include <functional>
#include <optional>

#include "contest/contestfixture.h"
#include "edit_search/searchfixture.h"
#include "screenreader.h"

#include "app/windows.h"
#include "core/state.h"
#include "edit_search/searchwindow.h"
#include "import_backup/importwindow.h"
#include "main_window/mainwindow.h"
#include "rules/country.h"
#include "store/qso.h"
#include "ui/announce.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
void countries()
{
    SetDxccTable({"LU;LU;SA;13;14;Argentina", "CX;CX;SA;13;14;Uruguay", "EA;EA;EU;14;37;Spain"});
}

// The contest log "CQ WW" with LU1AAA worked on 80m SSB, open in the contest window, the
// focus in the callsign box.
ContestWindow* contestWindow()
{
    countries();
    contest::header("CQ WW");
    contest::qso("CQ WW", "LU1AAA", "80m", "SSB", "1");
    ContestWindow* w = contest::openLog("CQ WW");
    if (!w)
        return nullptr;
    w->Corresponsal->setFocus(Qt::TabFocusReason);
    pump();
    return w;
}

// The main window as the program starts it, the focus in the callsign box.
MainWindow* mainWindow()
{
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    countries();
    app().ClockStarted = true;
    showActive(w);
    w->Corresponsal->setFocus(Qt::TabFocusReason);
    pump();
    return w;
}

// The announcements once every text given has been told: a text that follows typing waits
// for the typing to pause.
QStringList heard(const ReaderEvents& events)
{
    pump(Announcer::kSettleMs + 300);
    return events.announcements();
}

// The names of the notifications a reader finds in view in the window's accessible tree, with its
// other objects.
QStringList notificationsIn(QWidget* window)
{
    QStringList names;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* i) {
        if (!i)
            return;
        if (i->role() == QAccessible::Notification && !i->state().invisible && !i->text(QAccessible::Name).isEmpty())
            names << i->text(QAccessible::Name);
        for (int c = 0; c < i->childCount(); ++c)
            walk(i->child(c));
    };
    walk(QAccessible::queryAccessibleInterface(window));
    return names;
}

// Counts the times the widget is shown.
class ShowCount : public QObject {
public:
    explicit ShowCount(QWidget* w) { w->installEventFilter(this); }
    int shown = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            ++shown;
        return false;
    }
};

// Presses the button from the keyboard.
void press(QPushButton* button)
{
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
}
}

// What a screen reader is told of what shows without the focus moving: the reader on from the
// program's start, the events heard where Qt hands them to the platform's bridge.
class TestAnnouncements : public QObject {
    Q_OBJECT
private slots:
    void contestWindowTellsWhatShowsBesideTheEntry_data();
    void contestWindowTellsWhatShowsBesideTheEntry();
    void contestCountIsToldWithTheNextSerial_data();
    void contestCountIsToldWithTheNextSerial();
    void contestSpeedIsToldByTheArrows();
    void mainWindowTellsTheCountryAndTheBand_data();
    void mainWindowTellsTheCountryAndTheBand();
    void checkBoxTellsItsNewState_data();
    void checkBoxTellsItsNewState();
    void searchCountIsToldAfterBuscar();
    void importResultIsToldWhenTheAnalysisEnds();
    void clockTellsOnlyANewMinute_data();
    void clockTellsOnlyANewMinute();
    void noReaderNoAnnouncer_data();
    void noReaderNoAnnouncer();
    void toldTextLeavesTheReadersView_data();
    void toldTextLeavesTheReadersView();
    void readerOnOnlyPartOfTheWayIsToldNothing_data();
    void readerOnOnlyPartOfTheWayIsToldNothing();
};

void TestAnnouncements::contestWindowTellsWhatShowsBesideTheEntry_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("store");
    QTest::addColumn<QStringList>("heard");
    // The duplicate when the station typed was worked on this band and mode, at once, and not
    // again when the box is left; the multiplier once the typing pauses (LU1 gives none; LU1A,
    // LU1AA, ... stay "Capital").
    QTest::newRow("duplicate") << "LU1AAA" << false << QStringList{"DUPLICADO", "Capital"};
    QTest::newRow("multiplier") << "CX2ABC" << false << QStringList{"Uruguay"};
    QTest::newRow("not worked before") << "LU1AAB" << false << QStringList{"Capital"};
    // A stored QSO: the count of the log's QSOs and the next serial to send; the multiplier of
    // the call typed and stored before the typing paused is gone with it.
    QTest::newRow("stored QSO") << "EA4ZZ" << true << QStringList{"2 QSOs, Serie Enviada 3"};
}

void TestAnnouncements::contestWindowTellsWhatShowsBesideTheEntry()
{
    QFETCH(QString, call);
    QFETCH(bool, store);
    QFETCH(QStringList, heard);
    TestEnv env;
    ScreenReader reader;
    ContestWindow* w = contestWindow();
    QVERIFY(w);
    QCOMPARE(w->RSE->text(), QString("2"));

    ReaderEvents events;
    typeText(w->Corresponsal, call);
    if (store) {
        w->RSR->setText("59");
        QTest::keyClick(w->Corresponsal, Qt::Key_Return);
    } else {
        w->RSE->setFocus(Qt::TabFocusReason);
    }
    QCOMPARE(::heard(events), heard);
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestAnnouncements::contestCountIsToldWithTheNextSerial_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("heard");
    // The log "CQ WW" holds LU1AAA on 80m SSB with serial 1. Opened, its count and the serial
    // to send next; a change of band or mode, the serial for it (none sent yet on 40m; a new
    // mode starts again at 1, as the operator answers), and the band or mode chosen; a log of
    // a fixed exchange, the count.
    QTest::newRow("opened") << "Incremental" << "" << QStringList{"1 QSOs, Serie Enviada 2"};
    QTest::newRow("band") << "Incremental" << "Combo2" << QStringList{"1 QSOs, Serie Enviada 1", "40m"};
    QTest::newRow("mode") << "Incremental" << "Combo1" << QStringList{"1 QSOs, Serie Enviada 1", "FM"};
    QTest::newRow("fixed exchange") << "Fija" << "" << QStringList{"1 QSOs "};
    QTest::newRow("fixed exchange, band") << "Fija" << "Combo2" << QStringList{"1 QSOs ", "40m"};
}

void TestAnnouncements::contestCountIsToldWithTheNextSerial()
{
    QFETCH(QString, type);
    QFETCH(QString, list);
    QFETCH(QStringList, heard);
    TestEnv env;
    ScreenReader reader;
    countries();
    contest::header("CQ WW", type);
    contest::qso("CQ WW", "LU1AAA", "80m", "SSB", "1", type);
    ReaderEvents events;
    ContestWindow* w = contest::openLog("CQ WW");
    QVERIFY(w);
    if (!list.isEmpty()) {
        // Down on the mode list (Combo1) or the band list (Combo2) takes the next entry.
        QCOMPARE(::heard(events).size(), 1);
        events.clear();
        auto* box = w->findChild<QComboBox*>(list);
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Down);
    }
    QCOMPARE(::heard(events), heard);
}

// Right and Left in the contest window change the keyer's speed; in CW, where the keyer's panel
// shows it, the speed shown is told, each step of it, and the focus stays in the callsign box.
void TestAnnouncements::contestSpeedIsToldByTheArrows()
{
    TestEnv env;
    ScreenReader reader;
    ContestWindow* w = contestWindow();
    QVERIFY(w);
    QVERIFY(setComboText(w->Combo1, "CW"));
    w->Corresponsal->setFocus(Qt::TabFocusReason);
    pump(Announcer::kSettleMs + 300);
    QVERIFY(w->LabelVel->isVisible());
    ReaderEvents events;
    QTest::keyClick(w->Corresponsal, Qt::Key_Right);
    QCOMPARE(::heard(events), QStringList{"Vel 21 ppm"});
    events.clear();
    QTest::keyClick(w->Corresponsal, Qt::Key_Left);
    pump();
    QTest::keyClick(w->Corresponsal, Qt::Key_Left);
    QCOMPARE(::heard(events), (QStringList{"Vel 20 ppm", "Vel 19 ppm"}));
    QVERIFY(w->Corresponsal->hasFocus());
}

void TestAnnouncements::mainWindowTellsTheCountryAndTheBand_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("mhz");
    QTest::addColumn<QString>("khz");
    QTest::addColumn<QStringList>("heard");
    // The country or province of the callsign, once the typing pauses: not "Argentina" for
    // "LU" on the way to "Capital".
    QTest::newRow("country") << "EA4ABC" << "" << "" << QStringList{"Spain"};
    QTest::newRow("province") << "LU1AA" << "" << "" << QStringList{"Capital"};
    // The band when the frequency changes it, not when it stays in the band shown.
    QTest::newRow("band") << "" << "7" << "" << QStringList{"40m"};
    QTest::newRow("same band") << "" << "" << "700" << QStringList{};
}

void TestAnnouncements::mainWindowTellsTheCountryAndTheBand()
{
    QFETCH(QString, call);
    QFETCH(QString, mhz);
    QFETCH(QString, khz);
    QFETCH(QStringList, heard);
    TestEnv env;
    ScreenReader reader;
    MainWindow* w = mainWindow();
    QCOMPARE(w->Label7->text(), QString("80m"));

    ReaderEvents events;
    typeText(w->Corresponsal, call);
    if (!mhz.isEmpty()) {
        w->mhz->setFocus(Qt::MouseFocusReason);
        pump();
        QVERIFY(setComboText(w->mhz, mhz));
    }
    if (!khz.isEmpty()) {
        w->Text1->setFocus(Qt::TabFocusReason);
        w->Text1->clear();
        typeText(w->Text1, khz);
    }
    QCOMPARE(::heard(events), heard);
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestAnnouncements::checkBoxTellsItsNewState_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption");
    QTest::newRow("manual time") << "Check1" << "QTR manual";
    QTest::newRow("satellite") << "Check2" << "Vía Satélite";
    QTest::newRow("keep the remarks") << "Check3" << "No Borrar";
}

// Space on a check box of the entry line sends the keyboard back to the callsign box, which a
// reader is told of; the new state of the check box is told after it, each way. Set by the
// program (as it starts), a check box tells nothing.
void TestAnnouncements::checkBoxTellsItsNewState()
{
    QFETCH(QString, box);
    QFETCH(QString, caption);
    TestEnv env;
    ScreenReader reader;
    MainWindow* w = mainWindow();
    auto* check = w->findChild<QCheckBox*>(box);
    QVERIFY(check);
    QCOMPARE(check->text(), caption);
    for (const QString state : {"marcado", "desmarcado"}) {
        check->setFocus(Qt::TabFocusReason);
        pump();
        ReaderEvents events;
        QTest::keyClick(check, Qt::Key_Space);
        QCOMPARE(::heard(events), QStringList{caption + ' ' + state});
        QVERIFY(w->Corresponsal->hasFocus());
    }
    ReaderEvents events;
    check->setChecked(!check->isChecked());
    QCOMPARE(::heard(events), QStringList{});
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestAnnouncements::searchCountIsToldAfterBuscar()
{
    TestEnv env;
    ScreenReader reader;
    SearchFixture::fill();
    MainWindow* main = SearchFixture::mainWindow();
    QVERIFY(SearchFixture::withSearchWindow(main, [](SearchWindow* w) {
        ReaderEvents events;
        QTest::keyClicks(w->Text5, "LU*");
        press(w->Command3);
        QCOMPARE(heard(events), QStringList{"QSOs: 3"});
        w->close();
    }));
}

void TestAnnouncements::importResultIsToldWhenTheAnalysisEnds()
{
    TestEnv env;
    ScreenReader reader;
    importState() = AdifImportState();
    QsoStore::insertPlaceholder("Base 1");
    app().CurrentLogName = "Base 1";
    MainWindow* main = Windows::form1();
    main->InitMainWindow();
    main->ShowFirstPage();
    AdifImportWindow* w = Windows::form12();
    w->PrepareForOpening();
    w->show();
    env.writeRaw("import.adi", "<EOH>\r\n"
                               "<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA1AA<QSO_DATE:8>20240315<TIME_ON:4>1230"
                               "<MODE:2>CW<BAND:3>20m<EOR>\r\n"
                               "<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA1BB<QSO_DATE:8>20241315<TIME_ON:4>1230"
                               "<MODE:2>CW<BAND:3>20m<EOR>\r\n");
    env.dialogs.files << env.file("import.adi");
    ReaderEvents events;
    press(w->Command1);
    QCOMPARE(heard(events), QStringList{"QSOs: 1. QSOs Duplicados: 0"});
    // Cargar hides the window: the result leaves the view with it, still named by the text, for
    // a reader still behind with its events.
    press(w->Command3);
    QVERIFY(w->isHidden());
    QAccessibleInterface* said = QAccessible::queryAccessibleInterface(Announcer::of(w));
    QVERIFY(said->state().invisible);
    QCOMPARE(said->text(QAccessible::Name), QString("QSOs: 1. QSOs Duplicados: 0"));
    // Shown again, the window does not tell the result again.
    events.clear();
    w->show();
    QCOMPARE(heard(events), QStringList{});
    importState() = AdifImportState();
}

void TestAnnouncements::noReaderNoAnnouncer_data()
{
    QTest::addColumn<bool>("contest");
    QTest::newRow("main window") << false;
    QTest::newRow("contest window") << true;
}

// With no screen reader the announcers do nothing: a callsign typed, the duplicate, the country
// or multiplier, the count after a stored QSO never show one (showing and hiding it repainted
// the window at every pause of the typing).
void TestAnnouncements::noReaderNoAnnouncer()
{
    QFETCH(bool, contest);
    TestEnv env;
    QVERIFY(!QAccessible::isActive());
    QWidget* w = contest ? static_cast<QWidget*>(contestWindow()) : mainWindow();
    QVERIFY(w);
    QList<ShowCount*> counts;
    for (Announcer* a : w->findChildren<Announcer*>())
        counts << new ShowCount(a);
    QVERIFY(counts.size() >= 2);
    auto* call = w->findChild<QLineEdit*>("Corresponsal");
    typeText(call, contest ? "LU1AAA" : "EA4ABC");
    pump(Announcer::kSettleMs + 300);
    QTest::keyClick(call, Qt::Key_W, Qt::ControlModifier);
    typeText(call, "CX2ABC");
    pump(Announcer::kSettleMs + 300);
    if (contest) {
        static_cast<ContestWindow*>(w)->RSR->setText("5");
        QTest::keyClick(call, Qt::Key_Return);
        pump();
        QCOMPARE(static_cast<ContestWindow*>(w)->Label9->text(), QString("2 QSOs "));
    }
    int shown = 0;
    for (ShowCount* c : counts)
        shown += c->shown;
    QCOMPARE(shown, 0);
    qDeleteAll(counts);
}

void TestAnnouncements::toldTextLeavesTheReadersView_data()
{
    QTest::addColumn<bool>("cleared");
    QTest::newRow("callsign cleared by Ctrl+W") << true;
    QTest::newRow("a while after") << false;
}

// A told text is the reader's to hear as it comes, not to find in the window afterwards: the
// multiplier of a callsign cleared by Ctrl+W leaves at once, nameless; any text leaves the view
// a while after it was told, keeping its name for a reader still behind with its events (on a
// busy machine Orca came to "Capital" after it had gone, and said only "notification").
void TestAnnouncements::toldTextLeavesTheReadersView()
{
    QFETCH(bool, cleared);
    TestEnv env;
    ScreenReader reader;
    ContestWindow* w = contestWindow();
    QVERIFY(w);
    ReaderEvents events;
    typeText(w->Corresponsal, "EA4ZZ");
    QCOMPARE(heard(events), QStringList{"Spain"});
    QVERIFY(notificationsIn(w).contains("Spain"));
    if (cleared) {
        QTest::keyClick(w->Corresponsal, Qt::Key_W, Qt::ControlModifier);
        pump();
        QVERIFY2(!notificationsIn(w).contains("Spain"), qPrintable(notificationsIn(w).join(" | ")));
    } else {
        pump(Announcer::kShownMs + 200);
        QCOMPARE(w->Label11->text(), QString("Spain"));
        QCOMPARE(notificationsIn(w), QStringList());
    }
    QStringList named;
    for (const Announcer* a : w->findChildren<Announcer*>())
        named << a->told();
    QCOMPARE(named.contains("Spain"), !cleared);
}

// The entry line's clock ticks every second: a tick in the same minute tells a reader
// nothing (a reader flooded with unchanged texts drops what comes after them, a notification
// among them), and a new minute is told.
void TestAnnouncements::clockTellsOnlyANewMinute_data()
{
    QTest::addColumn<bool>("contest");
    QTest::newRow("main window") << false;
    QTest::newRow("contest window") << true;
}

void TestAnnouncements::clockTellsOnlyANewMinute()
{
    QFETCH(bool, contest);
    TestEnv env;
    ScreenReader reader;
    std::function<void()> tick;
    if (contest) {
        ContestWindow* c = contestWindow();
        QVERIFY(c);
        tick = [c] { c->TickContestUtcClock(); };
    } else {
        MainWindow* m = mainWindow();
        tick = [m] { m->TickUtcClock(); };
    }
    auto toldTime = [](const ReaderEvents& events) {
        QStringList told;
        for (const ReaderEvents::Heard& h : events.heard)
            if (h.control == QLatin1String("Fecha") || h.control == QLatin1String("Hora"))
                told << h.control;
        return told;
    };
    env.clock.current = QDateTime(QDate(2024, 6, 1), QTime(12, 0, 0));
    tick();
    ReaderEvents events;
    env.clock.current = env.clock.current.addSecs(30);
    tick();
    QCOMPARE(toldTime(events), QStringList{});
    env.clock.current = env.clock.current.addSecs(31);
    tick();
    QVERIFY(toldTime(events).contains(QStringLiteral("Hora")));
}

void TestAnnouncements::readerOnOnlyPartOfTheWayIsToldNothing_data()
{
    QTest::addColumn<bool>("onWhenGiven");
    QTest::newRow("a reader comes on after the text was given") << false;
    QTest::newRow("the reader goes before the text is told") << true;
}

// A text is told only when a reader is on both as it is given and as its turn comes: one given
// with no reader on is not kept for a reader that comes after, and the announcer of a reader
// gone meanwhile does not come into view.
void TestAnnouncements::readerOnOnlyPartOfTheWayIsToldNothing()
{
    QFETCH(bool, onWhenGiven);
    TestEnv env;
    QWidget window;
    window.resize(200, 100);
    showActive(&window);
    auto* announcer = new Announcer(&window, QStringLiteral("said"), Announcer::Pace::Now);
    ShowCount shown(announcer);
    std::optional<ScreenReader> reader;
    if (onWhenGiven)
        reader.emplace();
    announcer->say(QStringLiteral("Capital"));
    if (onWhenGiven)
        reader.reset();
    else
        reader.emplace();
    pump(50);
    QCOMPARE(shown.shown, 0);
    QCOMPARE(announcer->told(), QString());
}

QTEST_MAIN(TestAnnouncements)

#include "tst_announcements.moc"
