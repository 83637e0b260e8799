// The program by keyboard alone, through the real windows, with a screen reader on from the
// start: where Tab goes in the main and the contest window, Return on the rows of the lists that
// act on a double click, the keys held with Alt or Ctrl in the entry boxes, and a whole
// session of contest and everyday logging without the mouse.
#include "testsupport.h"

#include "contest/contestfixture.h"
#include "screenreader.h"

#include "app/windows.h"
#include "contest/contestanalysis.h"
#include "contest/recordeditor.h"
#include "core/state.h"
#include "edit_search/qsoeditwindow.h"
#include "edit_search/searchwindow.h"
#include "main_window/mainwindow.h"
#include "main_window/openlogwindow.h"
#include "import_backup/backupwindow.h"
#include "import_backup/importwindow.h"
#include "main_window/qsolistview.h"
#include "main_window/workedbefore.h"
#include "settings/settingswindow.h"
#include "store/database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextEdit>
#include <QTreeWidget>

namespace {
// The main window as the program starts it on "Base 1" with qsos QSOs: its second stage and
// the first tick of the clock have run, and the window has its first focus.
MainWindow* startedMainWindow(TestEnv& env, int qsos)
{
    env.addQsos(QStringLiteral("Base 1"), qsos);
    env.writeFile("config.ini", {"Estacion=LU1ZZZ", "Operador=LU2OPR", "LogenUso=Base 1"});
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    showActive(w);
    w->StartupLoadOrFirstRun();
    w->TickUtcClock();
    pump();
    return w;
}

// A key pressed where the keyboard is, and the checks it sets off run.
void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (!at) {
        QWARN("no window has the keyboard");
        return;
    }
    QTest::keyClick(at, Qt::Key(key), mods);
    pump();
    pump();
}

// The names of the controls Tab goes through from the focused one until it comes back to it.
QStringList tabWalk()
{
    QWidget* start = QApplication::focusWidget();
    QStringList walked;
    for (int i = 0; i < 40 && start; ++i) {
        press(Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == start || !now)
            break;
        walked << now->objectName();
    }
    return walked;
}

// The contest chooser from the main window's Ctrl+O, and the log opened from its list with
// Tab, the arrows and Return; the contest window has its first focus.
ContestWindow* openContestLogByKeys(const QString& name)
{
    MainWindow* main = contest::mainWindow();
    showActive(main);
    press(Qt::Key_O, Qt::ControlModifier);
    ContestChooser* c = Windows::form8();
    if (!QTest::qWaitForWindowActive(c))
        QWARN("the contest chooser is not active");
    for (int i = 0; i < 6 && !c->ListView1->hasFocus(); ++i)
        press(Qt::Key_Tab);
    for (int i = 0; i < 20 && c->ListView1->currentItem() && c->ListView1->currentItem()->text(1) != name; ++i)
        press(Qt::Key_Down);
    press(Qt::Key_Return);
    return contest::activate(Windows::form4());
}

// Runs act on the window of that name once it is up as the modal window, made the active one
// as the desktop makes a window that comes up; a window act leaves open is closed afterwards,
// so that a failing test cannot hang.
class WhenModal {
public:
    WhenModal(const QString& name, std::function<void(QWidget*)> act)
        : m_name(name)
        , m_act(std::move(act))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal->objectName() != m_name)
                return;
            m_timer.stop();
            m_seen = true;
            QApplication::setActiveWindow(modal);
            if (!QTest::qWaitForWindowActive(modal))
                QWARN("the modal window is not active");
            pump();
            m_act(modal);
            if (modal->isVisible())
                modal->close();
        });
        m_timer.start();
    }
    bool seen() const { return m_seen; }

private:
    QString m_name;
    std::function<void(QWidget*)> m_act;
    QTimer m_timer;
    bool m_seen = false;
};

// Presses Tab until the control has the keyboard; false when it never comes.
bool tabTo(QWidget* control)
{
    for (int i = 0; i < 40 && !control->hasFocus(); ++i)
        press(Qt::Key_Tab);
    return control->hasFocus();
}

// The analysis window from the main window's Ctrl+M, the keyboard brought to its list of logs by
// Tab; none when it is not reached.
ContestAnalysisWindow* analysisListByKeys(TestEnv& env)
{
    startedMainWindow(env, 1);
    press(Qt::Key_M, Qt::ControlModifier);
    ContestAnalysisWindow* a = Windows::form13();
    if (!a->isVisible())
        return nullptr;
    QApplication::setActiveWindow(a);
    if (!QTest::qWaitForWindowActive(a) || !tabTo(a->ListView1))
        return nullptr;
    return a;
}

// The keys that act on a highlighted row: Return, and Enter of the keypad.
void addReturnRows()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter);
}

void pressReturn(int key)
{
    press(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
}
}

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void mainWindowTabWalk_data();
    void mainWindowTabWalk();
    void contestWindowTabWalk_data();
    void contestWindowTabWalk();
    void leavingABoxByTabChecksIt_data();
    void leavingABoxByTabChecksIt();
    void returnOnTheMainListEditsTheQso_data() { addReturnRows(); }
    void returnOnTheMainListEditsTheQso();
    void returnOnTheSearchListEditsTheQso_data() { addReturnRows(); }
    void returnOnTheSearchListEditsTheQso();
    void returnOnTheContestListEditsTheRecord_data() { addReturnRows(); }
    void returnOnTheContestListEditsTheRecord();
    void returnOnAMasterCheckLineTakesTheCall_data() { addReturnRows(); }
    void returnOnAMasterCheckLineTakesTheCall();
    void returnOnAnAnalysisRowAnalysesTheLog_data() { addReturnRows(); }
    void returnOnAnAnalysisRowAnalysesTheLog();
    void returnOnALogOfTheChooserOpensIt_data() { addReturnRows(); }
    void returnOnALogOfTheChooserOpensIt();
    void returnOnASatelliteEditsIt_data() { addReturnRows(); }
    void returnOnASatelliteEditsIt();
    void settingsWindowByTab();
    void boxesAreToldAsTheFocusBeforeTheirCaret();
    void masterCheckIsToldAsTheFocusBeforeItsCaret();
    void returnOnAButtonPressesIt_data() { addReturnRows(); }
    void returnOnAButtonPressesIt();
    void returnPressesTheButtonOfAWindowNotYetActive();
    void returnInTheChooserCreatesTheLog_data();
    void returnInTheChooserCreatesTheLog();
    void enteringAListReadsItsFirstRow_data();
    void enteringAListReadsItsFirstRow();
    void aWindowOfLinesReadsItsCurrentLine_data();
    void aWindowOfLinesReadsItsCurrentLine();
    void satelliteEditFrameTakesTheKeyboard();
    void namedAsTheEyeReadsThem();
    void analysisByKeys();
    void heldAltOrCtrlIsNeverText_data();
    void heldAltOrCtrlIsNeverText();
    void keyboardOnlySession();
    void editWindowStartsInItsFirstBoxEveryTime_data();
    void editWindowStartsInItsFirstBoxEveryTime();
    void windowShownAgainStartsWhereItFirstStarts_data();
    void windowShownAgainStartsWhereItFirstStarts();
    void keyboardTheProgramMovesIsTold_data();
    void keyboardTheProgramMovesIsTold();
    void windowsOpenOnTheFirstRowOfTheirList_data();
    void windowsOpenOnTheFirstRowOfTheirList();
};

void TestKeyboard::mainWindowTabWalk_data()
{
    QTest::addColumn<bool>("everything");
    QTest::addColumn<QStringList>("walk");
    // The entry boxes in their order, then the others as they stand on the screen: the entry
    // frame row by row, the satellite frame beside it, the paging row, the list.
    QTest::newRow("as the program starts")
        << false
        << QStringList{"RSE",    "RSR",   "Text1",    "Text2", "Obs", "Check1", "Combo1", "mhz",      "Check2",
                       "Check3", "Command2", "mas", "ultima", "Text3", "Command8", "ListView2"};
    QTest::newRow("a callsign, manual time, satellite mode, the second page")
        << true
        << QStringList{"Fecha",  "Hora",   "RSE",     "RSR",   "Text2",    "Obs",       "Command7", "Command13",
                       "Command14", "Check1", "Label11", "Check2", "Check3", "Command2", "Combo3", "Command1", "Command15",
                       "anterior", "menos",  "mas",    "ultima", "Text3", "Command8",  "ListView2"};
}

// Tab goes through the entry boxes in the order of the entry line and then through every
// other control the operator can use, in its order on the screen, and back to the callsign.
void TestKeyboard::mainWindowTabWalk()
{
    QFETCH(bool, everything);
    QFETCH(QStringList, walk);
    ScreenReader reader;
    TestEnv env;
    MainWindow* w = startedMainWindow(env, 45);
    QVERIFY(w->Corresponsal->hasFocus());
    if (everything) {
        w->Check1->setChecked(true);
        w->Check2->setChecked(true);
        w->TickUtcClock();
        press(Qt::Key_PageDown);
        typeText(w->Corresponsal, "EA4XYZ");
        QVERIFY(w->Corresponsal->hasFocus());
    }
    QCOMPARE(tabWalk().join(QLatin1Char(' ')), walk.join(QLatin1Char(' ')));
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestKeyboard::contestWindowTabWalk_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QStringList>("walk");
    // The entry line's order, then the others as they stand on the screen: the top row, the
    // lists, the CW panel, the MasterCheck column.
    QTest::newRow("CW, a station worked before typed")
        << "CW" << "LU1AAA" << false
        << QStringList{"RSE",       "RSR",       "Combo1", "Text2",  "Check2", "Combo2", "Check7", "ListView2",
                       "ListView1", "Check3",    "Check4", "Combo3", "Check5", "Check6", "MCheck"};
    QTest::newRow("SSB, manual time")
        << "SSB" << "" << true
        << QStringList{"RSE",    "RSR",    "Combo1",    "Text2", "Check2", "Combo2",
                       "Check7", "ListView2", "MCheck", "Fecha", "Hora"};
}

// Tab goes through the date, the time, the callsign, the exchanges and the mode, then through
// every other control the operator can use, in its order on the screen.
void TestKeyboard::contestWindowTabWalk()
{
    QFETCH(QString, mode);
    QFETCH(QString, typed);
    QFETCH(bool, manual);
    QFETCH(QStringList, walk);
    ScreenReader reader;
    TestEnv env;
    contest::header("T");
    contest::qso("T", "LU1AAA", "40m", mode, "1");
    ContestWindow* w = openContestLogByKeys("T");
    QVERIFY(w->Corresponsal->hasFocus());
    contest::tick(w->Timer2);
    if (manual)
        w->Check2->setChecked(true);
    w->Corresponsal->setFocus(Qt::TabFocusReason);
    typeText(w->Corresponsal, typed);
    pump();
    QCOMPARE(w->Frame4->isVisible(), !typed.isEmpty());
    QCOMPARE(tabWalk().join(QLatin1Char(' ')), walk.join(QLatin1Char(' ')));
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestKeyboard::leavingABoxByTabChecksIt_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("back"); // Shift+Tab
    QTest::addColumn<QString>("message");
    const QString notACall = " NO Parece ser una Señal distintiva Válida!";
    QTest::newRow("main window, callsign, Shift+Tab to the list") << "Form1" << "Corresponsal" << "ABC" << true
                                                                   << "ABC" + notACall;
    QTest::newRow("main window, locator, Tab") << "Form1" << "Text2" << "GF0" << false << "Grilla incorrecta!";
    QTest::newRow("contest window, own callsign, Tab to QTR Manual") << "Form4" << "Text2" << "123" << false
                                                                      << "123" + notACall;
    QTest::newRow("contest window, callsign, Shift+Tab to the MasterCheck box")
        << "Form4" << "Corresponsal" << "ABC" << true << "ABC" + notACall;
}

// A box left by Tab or Shift+Tab for a control beyond the entry line still makes its check;
// after a refusal the box has the focus again.
void TestKeyboard::leavingABoxByTabChecksIt()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, back);
    QFETCH(QString, message);
    ScreenReader reader;
    TestEnv env;
    QWidget* w = nullptr;
    if (window == QLatin1String("Form1")) {
        w = startedMainWindow(env, 1);
    } else {
        contest::header("T");
        contest::qso("T", "LU1AAA", "40m", "SSB", "1");
        w = openContestLogByKeys("T");
    }
    auto* e = w->findChild<QLineEdit*>(box);
    QVERIFY(tabTo(e));
    typeText(e, text);
    press(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(env.dialogs.texts(), QStringList{message});
    QVERIFY(e->hasFocus());
    QCOMPARE(e->text(), text);
}

// Return on a QSO of the main window's list opens it in the QSO edit window, as a double click
// does; the Enter walk does not run (its first step would say "Falta el Corresponsal!").
void TestKeyboard::returnOnTheMainListEditsTheQso()
{
    QFETCH(int, key);
    ScreenReader reader;
    TestEnv env;
    MainWindow* w = startedMainWindow(env, 3);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(w->ListView2->hasFocus());
    press(Qt::Key_Down);
    QString title;
    QString call;
    WhenModal edit("Form5", [&](QWidget* m) {
        title = m->windowTitle();
        call = static_cast<QsoEditWindow*>(m)->Text2->text();
        press(Qt::Key_Escape);
    });
    pressReturn(key);
    QVERIFY(edit.seen());
    QCOMPARE(title, QString("Edición de QSO #2"));
    QCOMPARE(call, QString("LU2ABC"));
    QCOMPARE(env.dialogs.texts(), QStringList());
    QCOMPARE(w->Label6->text(), QString("Log: Base 1, con 3 QSOs"));
}

// In the search window Return in a filter box runs "Buscar"; on a row of the list it opens that
// QSO in the edit window, and the search does not run again.
void TestKeyboard::returnOnTheSearchListEditsTheQso()
{
    QFETCH(int, key);
    ScreenReader reader;
    TestEnv env;
    startedMainWindow(env, 3);
    QString found;
    QString title;
    bool listKeptTheFocus = false;
    WhenModal search("Form6", [&](QWidget* m) {
        auto* s = static_cast<SearchWindow*>(m);
        if (!tabTo(s->Text5))
            return;
        typeText(s->Text5, "LU2ABC");
        pressReturn(key);
        found = s->Label6->text();
        if (!tabTo(s->ListView2))
            return;
        WhenModal edit("Form5", [&](QWidget* e) {
            title = e->windowTitle();
            press(Qt::Key_Escape);
        });
        pressReturn(key);
        listKeptTheFocus = s->focusWidget() == s->ListView2; // the window's, once it is active again
    });
    press(Qt::Key_B, Qt::ControlModifier);
    QVERIFY(search.seen());
    QCOMPARE(found, QString("1"));
    QCOMPARE(title, QString("Edición de QSO #2"));
    QVERIFY(listKeptTheFocus);
    QCOMPARE(env.dialogs.texts(), QStringList());
}

// Return on a QSO of the contest list opens it in the record editor, as a double click does;
// nothing is stored.
void TestKeyboard::returnOnTheContestListEditsTheRecord()
{
    QFETCH(int, key);
    ScreenReader reader;
    TestEnv env;
    contest::header("T");
    contest::qso("T", "LU1AAA", "40m", "SSB", "1");
    const qint64 second = contest::qso("T", "LU2AAA", "40m", "SSB", "2");
    contest::qso("T", "LU3AAA", "40m", "SSB", "3");
    ContestWindow* w = openContestLogByKeys("T");
    typeText(w->Corresponsal, "LU4AAA");
    w->RSR->setText("7");
    QVERIFY(tabTo(w->ListView2));
    press(Qt::Key_Down);
    pressReturn(key);
    ContestRecordEditor* editor = Windows::form7();
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->windowTitle(), QString("Edición de Registro #%1").arg(second));
    QCOMPARE(editor->Text2->text(), QString("LU2AAA"));
    QCOMPARE(contest::rowCount("T"), 4);
    QCOMPARE(env.dialogs.texts(), QStringList());
}

// Return on a line of the MasterCheck box takes its call into the call box, as a double click
// does, and the focus goes on to the received exchange.
void TestKeyboard::returnOnAMasterCheckLineTakesTheCall()
{
    QFETCH(int, key);
    ScreenReader reader;
    TestEnv env;
    app().MasterCalls = QStringList{"LU1AAA", "LU1ABC", "LU1ACC"};
    contest::header("T");
    contest::qso("T", "LU9AAA", "40m", "SSB", "1");
    ContestWindow* w = openContestLogByKeys("T");
    contest::tick(w->Timer2);
    typeText(w->Corresponsal, "LU1A");
    QCOMPARE(w->MCheck->toPlainText().split('\n').mid(0, 3), (QStringList{"LU1AAA", "LU1ABC", "LU1ACC"}));
    QVERIFY(tabTo(w->MCheck));
    press(Qt::Key_Down);
    pressReturn(key);
    QCOMPARE(w->Corresponsal->text(), QString("LU1ABC"));
    QVERIFY(w->RSR->hasFocus());
    QCOMPARE(contest::rowCount("T"), 2);
    QCOMPARE(env.dialogs.texts(), QStringList());
}

// Return on a log of the analysis window analyses it, as a double click does.
void TestKeyboard::returnOnAnAnalysisRowAnalysesTheLog()
{
    QFETCH(int, key);
    ScreenReader reader;
    TestEnv env;
    for (const char* log : {"A", "B"}) {
        contest::header(log);
        contest::qso(log, "LU1AAA", "40m", "CW", "1");
    }
    contest::qso("B", "LU2AAA", "40m", "CW", "2");
    ContestAnalysisWindow* a = analysisListByKeys(env);
    QVERIFY(a);
    press(Qt::Key_Down);
    QCOMPARE(a->Label3->text(), QString("0"));
    pressReturn(key);
    QCOMPARE(a->ListView1->currentItem()->text(1), QString("B"));
    QCOMPARE(a->Label3->text(), QString("2"));
    QCOMPARE(env.dialogs.texts(), QStringList());
}

// Return on a log of the open-log chooser puts it in use, as a double click does.
void TestKeyboard::returnOnALogOfTheChooserOpensIt()
{
    QFETCH(int, key);
    ScreenReader reader;
    TestEnv env;
    env.addQsos("Otro", 2);
    MainWindow* w = startedMainWindow(env, 3);
    WhenModal chooser("Form3", [&](QWidget* m) {
        auto* list = static_cast<OpenLogWindow*>(m)->List1;
        if (!tabTo(list))
            return;
        press(Qt::Key_Down);
        pressReturn(key);
    });
    press(Qt::Key_A, Qt::ControlModifier);
    QVERIFY(chooser.seen());
    QCOMPARE(app().CurrentLogName, QString("Otro"));
    QCOMPARE(w->Label6->text(), QString("Log: Otro, con 2 QSOs"));
    QCOMPARE(env.dialogs.texts(), QStringList());
}

// Return on a satellite of the list editor opens it for editing, as a double click does.
void TestKeyboard::returnOnASatelliteEditsIt()
{
    QFETCH(int, key);
    ScreenReader reader;
    TestEnv env;
    MainWindow* w = startedMainWindow(env, 1);
    QVERIFY(tabTo(w->Check2));
    press(Qt::Key_Space);
    QVERIFY(w->Frame2->isVisible());
    QString edited;
    WhenModal editor("Form11", [&](QWidget* m) {
        auto* list = m->findChild<QListWidget*>("List1");
        if (!tabTo(list))
            return;
        press(Qt::Key_Down);
        const QString chosen = list->currentItem()->text();
        pressReturn(key);
        auto* frame = m->findChild<QWidget*>("Frame3");
        if (frame->isVisible())
            edited = chosen;
        press(Qt::Key_Escape);
    });
    QVERIFY(tabTo(w->Command1));
    press(Qt::Key_Space);
    QVERIFY(editor.seen());
    QVERIFY(!edited.isEmpty());
    QCOMPARE(env.dialogs.texts(), QStringList());
}

// In the settings window Tab reaches every control in its order on the screen, the buttons
// too: the message file is chosen, played and stopped by keys, and the window is left by
// "Cancelar". Return at a button is "Guardar"'s, as everywhere in this window, and presses no
// other button ("Cancelar" would stop the presence notice that "Guardar" sets going).
void TestKeyboard::settingsWindowByTab()
{
    ScreenReader reader;
    TestEnv env;
    MainWindow* w = startedMainWindow(env, 1);
    env.dialogs.files << "/radio/cq.wav";
    env.audio.lengths["/radio/cq.wav"] = 8000;
    QStringList atRest;
    QStringList playing;
    QString file;
    QStringList played;
    bool leftByCancelar = false;
    bool leftByReturn = false;
    bool noticeArmed = false;
    auto walkFromStation = [](SettingsWindow* f) {
        f->Text1->setFocus(Qt::TabFocusReason);
        return tabWalk();
    };
    // The window refuses to close but through its buttons: a walk that does not reach them
    // hides it.
    auto thenHide = [](std::function<void(SettingsWindow*)> act) {
        return [act](QWidget* m) {
            act(static_cast<SettingsWindow*>(m));
            if (m->isVisible())
                m->hide();
        };
    };
    WhenModal first("Form2", thenHide([&](SettingsWindow* f) {
        atRest = walkFromStation(f);
        if (!tabTo(f->Command5))
            return;
        press(Qt::Key_Space);
        file = f->Label6->text();
        if (!tabTo(f->Command6))
            return;
        press(Qt::Key_Space);
        playing = walkFromStation(f);
        if (!tabTo(f->Command7))
            return;
        press(Qt::Key_Space);
        if (FakeAudioPlayer* player = env.audio.playerOf(f))
            played = player->commands;
        if (!tabTo(f->Command2))
            return;
        press(Qt::Key_Space);
        leftByCancelar = !f->isVisible();
    }));
    press(Qt::Key_C, Qt::ControlModifier);
    QVERIFY(first.seen());
    const QString station = "Text2 Text3 Text4 panta Command1 Command2 Text8 Text7 Text9 Text10 Text5 Text6 "
                            "Puerto RTS DTR Command8 Command5 ";
    QCOMPARE(atRest.join(' '), station + "Command6");
    QCOMPARE(playing.join(' '), station + "Command7");
    QCOMPARE(file, QString("/radio/cq.wav"));
    QVERIFY(played.contains("play"));
    QVERIFY(played.lastIndexOf("stop") > played.indexOf("play"));
    QVERIFY(leftByCancelar);

    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->Timer7->stop();
    WhenModal second("Form2", thenHide([&](SettingsWindow* f) {
        if (!tabTo(f->Command2))
            return;
        press(Qt::Key_Return);
        leftByReturn = !f->isVisible();
        noticeArmed = Windows::form1()->Timer7->isActive();
    }));
    press(Qt::Key_C, Qt::ControlModifier);
    QVERIFY(second.seen());
    QVERIFY(leftByReturn);
    QVERIFY(noticeArmed);
    QCOMPARE(env.dialogs.texts(), QStringList());
}

// A reader told of a box's caret before the box is told as the focus takes the box silently and
// never says it (Orca does so): every box the Tab walk reaches through the settings window, empty
// ones that nothing filled among them, is told as the focus before any move of its caret.
void TestKeyboard::boxesAreToldAsTheFocusBeforeTheirCaret()
{
    ScreenReader reader;
    TestEnv env;
    startedMainWindow(env, 1);
    QStringList boxes;
    QStringList caretFirst;
    WhenModal settings("Form2", [&](QWidget* m) {
        auto* f = static_cast<SettingsWindow*>(m);
        f->Text1->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 40; ++i) {
            ReaderEvents events;
            press(Qt::Key_Tab);
            auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (box == f->Text1)
                break;
            if (!box)
                continue;
            boxes << box->objectName();
            for (const ReaderEvents::Heard& h : events.heard) {
                if (h.control != box->objectName() || h.type == QAccessible::TextSelectionChanged)
                    continue;
                if (h.type == QAccessible::TextCaretMoved)
                    caretFirst << box->objectName();
                break;
            }
        }
        m->hide();
    });
    press(Qt::Key_C, Qt::ControlModifier);
    QVERIFY(settings.seen());
    QVERIFY2(boxes.contains("Text8") && boxes.contains("Text5"), qPrintable(boxes.join(' ')));
    QCOMPARE(caretFirst, QStringList());
}

// Return on a focused button presses it, as Space does: "Guardar" of the QSO edit window stores
// the remarks typed and closes the window.
// The MasterCheck box, reached by Tab after calls were listed in it, is told to a reader as the
// focus before its caret moves to the first call (Orca said nothing of it).
void TestKeyboard::masterCheckIsToldAsTheFocusBeforeItsCaret()
{
    ScreenReader reader;
    TestEnv env;
    contest::header("T");
    startedMainWindow(env, 1);
    ContestWindow* w = openContestLogByKeys("T");
    app().MasterCalls = {"LU1AAA", "LU1ABC", "LU1AZZ"};
    typeText(w->Corresponsal, "LU1A");
    QVERIFY(!w->MCheck->toPlainText().isEmpty());
    bool reached = false;
    for (int i = 0; i < 30 && !reached; ++i) {
        ReaderEvents events;
        press(Qt::Key_Tab);
        reached = w->MCheck->hasFocus();
        if (!reached)
            continue;
        QStringList told;
        for (const ReaderEvents::Heard& h : events.heard) {
            if (h.control == QLatin1String("MCheck") &&
                (h.type == QAccessible::Focus || h.type == QAccessible::TextCaretMoved))
                told << (h.type == QAccessible::Focus ? "focus" : "caret");
        }
        QVERIFY2(told.value(0) == QLatin1String("focus"), qPrintable(told.join(' ')));
    }
    QVERIFY(reached);
    QCOMPARE(w->MCheck->textCursor().blockNumber(), 0);
}

void TestKeyboard::returnOnAButtonPressesIt()
{
    QFETCH(int, key);
    ScreenReader reader;
    TestEnv env;
    MainWindow* w = startedMainWindow(env, 1);
    bool closed = false;
    WhenModal edit("Form5", [&](QWidget* m) {
        auto* e = static_cast<QsoEditWindow*>(m);
        if (!tabTo(e->Text8))
            return;
        e->Text8->selectAll();
        typeText(e->Text8, "NUEVO");
        if (!tabTo(e->Command1))
            return;
        pressReturn(key);
        closed = !e->isVisible();
    });
    press(Qt::Key_F5);
    QVERIFY(edit.seen());
    QVERIFY(closed);
    QCOMPARE(w->ListView2->topLevelItem(0)->text(kQsoListRemarksColumn), QString("NUEVO"));
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestKeyboard::returnInTheChooserCreatesTheLog_data()
{
    QTest::addColumn<bool>("onAceptar");
    QTest::addColumn<int>("key");
    QTest::newRow("Return in the name box") << false << int(Qt::Key_Return);
    QTest::newRow("Enter of the keypad in the name box") << false << int(Qt::Key_Enter);
    QTest::newRow("Return on Aceptar") << true << int(Qt::Key_Return);
}

// In the contest chooser Return in the name box does what "Aceptar" does, and so does Return
// on "Aceptar" itself: the log is created and the contest window opens on it.
void TestKeyboard::returnInTheChooserCreatesTheLog()
{
    QFETCH(bool, onAceptar);
    QFETCH(int, key);
    ScreenReader reader;
    TestEnv env;
    contest::header("T");
    showActive(contest::mainWindow());
    press(Qt::Key_O, Qt::ControlModifier);
    ContestChooser* c = Windows::form8();
    QVERIFY(QTest::qWaitForWindowActive(c));
    QVERIFY(tabTo(c->Text1));
    typeText(c->Text1, "NUEVO");
    if (onAceptar)
        QVERIFY(tabTo(c->Command1));
    pressReturn(key);
    QVERIFY(Windows::hasForm4());
    QVERIFY(Windows::form4()->isVisible());
    QCOMPARE(Windows::form4()->Label2->text(), QString("NUEVO"));
    QCOMPARE(contest::rowCount("NUEVO"), 1);
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestKeyboard::enteringAListReadsItsFirstRow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("back"); // Shift+Tab
    QTest::newRow("main list, Shift+Tab from the callsign") << "Form1" << true;
    QTest::newRow("main list, Tab") << "Form1" << false;
    QTest::newRow("contest list, Tab") << "Form4" << false;
}

// A list entered by Tab has its first row (the newest QSO) as the current and chosen one, and a
// reader is told of it after the list itself; Down then goes to the second row. Once the
// keyboard has left the list no cell of it says it has the focus.
void TestKeyboard::enteringAListReadsItsFirstRow()
{
    QFETCH(QString, window);
    QFETCH(bool, back);
    ScreenReader reader;
    TestEnv env;
    QTreeView* list = nullptr;
    if (window == QLatin1String("Form1")) {
        list = startedMainWindow(env, 3)->ListView2;
    } else {
        contest::header("T");
        for (const char* call : {"LU1AAA", "LU2AAA", "LU3AAA"})
            contest::qso("T", call, "40m", "SSB", "1");
        list = openContestLogByKeys("T")->ListView2;
    }
    const QString newest = ScreenReader::cell(list, 0, 0);
    const QString second = ScreenReader::cell(list, 1, 0);
    ReaderEvents events;
    if (back)
        press(Qt::Key_Tab, Qt::ShiftModifier);
    else
        QVERIFY(tabTo(list));
    QVERIFY(list->hasFocus());
    QCOMPARE(list->currentIndex().row(), 0);
    QVERIFY(list->selectionModel()->isRowSelected(0, QModelIndex()));
    QCOMPARE(ScreenReader::focused(list), newest);
    const auto lastFocus = [&events] {
        QString last;
        for (const ReaderEvents::Heard& h : events.heard) {
            if (h.type == QAccessible::Focus)
                last = h.name;
        }
        return last;
    };
    QTRY_COMPARE(lastFocus(), newest);

    press(Qt::Key_Down);
    QCOMPARE(list->currentIndex().row(), 1);
    QCOMPARE(ScreenReader::focused(list), second);
    QAccessibleInterface* current = QAccessible::queryAccessibleInterface(list)->tableInterface()->cellAt(1, 0);
    QVERIFY(current->state().focused);
    press(Qt::Key_Tab);
    QVERIFY(!list->hasFocus());
    QVERIFY(!current->state().focused);
}

void TestKeyboard::aWindowOfLinesReadsItsCurrentLine_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("list");
    QTest::newRow("open-log list") << "Form3" << int(Qt::Key_A) << "List1";
    QTest::newRow("worked-before list") << "Form17" << int(Qt::Key_X) << "List1";
    QTest::newRow("backup list") << "Form15" << int(Qt::Key_F) << "ListView1";
}

// A window that opens with the keyboard in its list tells a reader of the current
// line after the list itself, the last focus a reader hears: the line is read, not only the
// list and its count.
void TestKeyboard::aWindowOfLinesReadsItsCurrentLine()
{
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(QString, list);
    ScreenReader reader;
    TestEnv env;
    MainWindow* main = startedMainWindow(env, 3);
    typeText(main->Corresponsal, "LU2ABC");
    QString line;
    QString lastFocus;
    ReaderEvents events;
    auto read = [&](QWidget* m) {
        auto* lines = m->findChild<QAbstractItemView*>(list);
        QTRY_VERIFY(lines && lines->hasFocus());
        QTest::qWait(50);
        line = ScreenReader::cell(lines, lines->currentIndex().row(), 0);
        for (const ReaderEvents::Heard& h : events.heard) {
            if (h.type == QAccessible::Focus)
                lastFocus = h.name;
        }
        press(Qt::Key_Escape);
    };
    if (window == QLatin1String("Form15")) { // the backup window does not hold the others
        press(Qt::Key(key), Qt::ControlModifier);
        QWidget* backup = Windows::form15();
        QVERIFY(QTest::qWaitForWindowActive(backup));
        read(backup);
    } else {
        WhenModal shown(window, read);
        press(Qt::Key(key), Qt::ControlModifier);
        QVERIFY(shown.seen());
    }
    QVERIFY(!line.isEmpty());
    QCOMPARE(lastFocus, line);
}

// Return on a satellite puts the keyboard in the name box of the "Editando ..." frame, which
// covers the list: Tab no longer reaches the list, and the boxes of both frames are named by
// their captions, the uplink frequency, which has none, by what it holds, apart from the band
// list beside it.
void TestKeyboard::satelliteEditFrameTakesTheKeyboard()
{
    ScreenReader reader;
    TestEnv env;
    MainWindow* w = startedMainWindow(env, 1);
    QVERIFY(tabTo(w->Check2));
    press(Qt::Key_Space);
    QString chosen;
    QString inNameBox;
    QString focused;
    QStringList walk;
    QStringList names;
    WhenModal editor("Form11", [&](QWidget* m) {
        auto* list = m->findChild<QListWidget*>("List1");
        if (!tabTo(list))
            return;
        press(Qt::Key_Down);
        chosen = list->currentItem()->text().section(';', 0, 0);
        press(Qt::Key_Return);
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        inNameBox = m->findChild<QLineEdit*>("Text2")->text();
        walk = tabWalk();
        for (const char* box : {"Text2", "Combo8", "Text5", "Combo7", "Combo6", "Text3", "Text1", "Combo1",
                                "Frec_new", "Combo2", "Combo3", "Text4"})
            names << QString("%1 %2").arg(box, ScreenReader::name(m->findChild<QWidget*>(box)));
        press(Qt::Key_Escape);
    });
    QVERIFY(tabTo(w->Command1));
    press(Qt::Key_Space);
    QVERIFY(editor.seen());
    QCOMPARE(focused, QString("Text2"));
    QCOMPARE(inNameBox, chosen);
    QVERIFY2(!walk.contains("List1"), qPrintable(walk.join(' ')));
    QVERIFY2(walk.contains("Command2") && walk.contains("Text3"), qPrintable(walk.join(' ')));
    QCOMPARE(names, (QStringList{"Text2 Nombre:", "Combo8 Subida:", "Text5 Frecuencia de Subida", "Combo7 Bajada:",
                                 "Combo6 Modo:", "Text3 Sub Tono:", "Text1 Nombre:", "Combo1 Subida:",
                                 "Frec_new Frecuencia de Subida",
                                 "Combo2 Bajada:", "Combo3 Modo:", "Text4 Sub Tono:"}));
    QCOMPARE(env.dialogs.texts(), QStringList());
}

// The controls a reader names as the eye reads them: the boxes of the record editor by their
// captions, the picture buttons and the satellite check box of the QSO edit window (the QRZ
// lookup as the main window's tip names it), the lists of logs, the worked-before list and its
// lines (their values, without the bars and blanks that line them up), the drop-down lists by
// their captions, not their values.
void TestKeyboard::namedAsTheEyeReadsThem()
{
    ScreenReader reader;
    TestEnv env;
    contest::header("T");
    contest::qso("T", "LU1AAA", "40m", "SSB", "1");
    MainWindow* main = startedMainWindow(env, 3);
    QStringList names;
    auto nameOf = [&names](QWidget* window, const char* control) {
        QWidget* w = window->findChild<QWidget*>(control);
        names << QString("%1 %2: %3").arg(window->objectName(), control, w ? ScreenReader::name(w) : "<none>");
    };
    QString qrzTip, qrzDescription;
    WhenModal edit("Form5", [&](QWidget* m) {
        for (const char* c : {"Command4", "Command3", "Command13", "Check1", "Combo2"})
            nameOf(m, c);
        auto* qrz = m->findChild<QWidget*>("Command13");
        qrzTip = qrz->toolTip();
        qrzDescription = QAccessible::queryAccessibleInterface(qrz)->text(QAccessible::Description);
        press(Qt::Key_Escape);
    });
    press(Qt::Key_F5);
    QVERIFY(edit.seen());
    QApplication::setActiveWindow(main);
    QVERIFY(QTest::qWaitForWindowActive(main));
    WhenModal chooser("Form3", [&](QWidget* m) {
        nameOf(m, "List1");
        press(Qt::Key_Escape);
    });
    press(Qt::Key_A, Qt::ControlModifier);
    QVERIFY(chooser.seen());
    QApplication::setActiveWindow(main);
    QVERIFY(QTest::qWaitForWindowActive(main));
    QString line;
    typeText(main->Corresponsal, "LU2ABC");
    WhenModal worked("Form17", [&](QWidget* m) {
        auto* list = m->findChild<QListWidget*>("List1");
        nameOf(m, "List1");
        line = ScreenReader::cell(list, 1, 0);
        press(Qt::Key_Escape);
    });
    press(Qt::Key_X, Qt::ControlModifier);
    QVERIFY(worked.seen());
    for (const char* c : {"Command15", "Combo1", "mhz", "Combo3"})
        nameOf(main, c);
    // The value of a drop-down list named by its caption is its chosen entry, which a reader
    // reads as the list's text.
    QApplication::setActiveWindow(main);
    QVERIFY(QTest::qWaitForWindowActive(main));
    QVERIFY(tabTo(main->Combo1));
    press(Qt::Key_Down);
    QAccessibleInterface* mode = QAccessible::queryAccessibleInterface(main->Combo1);
    QCOMPARE(mode->text(QAccessible::Value), QString("FM"));
    QCOMPARE(ScreenReader::listValue(main->Combo1), QString("FM"));
    nameOf(Windows::form2(), "Puerto");
    BackupWindow* backup = Windows::form15();
    nameOf(backup, "ListView1");

    ContestWindow* w = openContestLogByKeys("T");
    press(Qt::Key_F12);
    ContestRecordEditor* editor = Windows::form7();
    QVERIFY(editor->isVisible());
    for (const char* c : {"Text1", "Text2", "Text4", "Text5", "Combo1", "Combo2", "Text6", "Text7", "Text3"})
        nameOf(editor, c);
    for (const char* c : {"Combo1", "Combo2", "Combo3"})
        nameOf(w, c);
    QCOMPARE(names, (QStringList{"Form5 Command4: Tarjeta QSL", "Form5 Command3: Buscar Corresponsal en LdA",
                                 "Form5 Command13: Buscar Corresponsal en QRZ", "Form5 Check1: Satélite",
                                 "Form5 Combo2: Modo", "Form3 List1: Logs", "Form17 List1: QSOs con LU2ABC",
                                 "Form1 Command15: Pasos en AMSAT LU", "Form1 Combo1: Modo",
                                 "Form1 mhz: MHz", "Form1 Combo3: Satélite", "Form2 Puerto: Puerto", "Form15 ListView1: Logs",
                                 "Form7 Text1: Mi Señal Distintiva", "Form7 Text2: Corresponsal",
                                 "Form7 Text4: Fecha UTC", "Form7 Text5: Hora UTC", "Form7 Combo1: Banda",
                                 "Form7 Combo2: Modo", "Form7 Text6: Serie E", "Form7 Text7: Serie R",
                                 "Form7 Text3: KHz", "Form4 Combo1: Modo",
                                 "Form4 Combo2: Banda", "Form4 Combo3: Puerto"}));
    QVERIFY2(!line.contains('|') && !line.contains("  ") && line.contains("LU2ABC"), qPrintable(line));
    // The QRZ button keeps the tip the window shows; a reader is not told of HamQTH by it.
    QCOMPARE(qrzTip, QString("Buscar Corresponsal en HamQTH"));
    QVERIFY2(!qrzDescription.contains("HamQTH"), qPrintable(qrzDescription));
    QVERIFY(!backup->List1->isVisibleTo(backup)); // the out-of-sight work list is no one's to read
}

// The analysis by keys: the list of logs is named, its focus is on a log's name (never on the
// hidden column beside it), Return analyses the log and leaves the keyboard on the list, and
// Tab goes on to the results, each read with its column and caption.
void TestKeyboard::analysisByKeys()
{
    ScreenReader reader;
    TestEnv env;
    contest::header("A");
    contest::qso("A", "LU1AAA", "40m", "CW", "1");
    contest::qso("A", "LU2AAA", "40m", "CW", "2");
    contest::qso("A", "LU2AAA", "40m", "CW", "3");
    ContestAnalysisWindow* a = analysisListByKeys(env);
    QVERIFY(a);
    QCOMPARE(ScreenReader::name(a->ListView1), QString("Concursos"));
    QCOMPARE(ScreenReader::focused(a->ListView1), QString("A"));
    press(Qt::Key_Return);
    QCOMPARE(a->Label3->text(), QString("3"));
    QVERIFY(a->ListView1->hasFocus());
    QStringList results;
    for (const QString& control : tabWalk()) {
        if (auto* label = a->findChild<QLabel*>(control))
            results << ScreenReader::name(label);
    }
    QVERIFY2(results.contains("CW QSOs: 3"), qPrintable(results.join(" / ")));
    QVERIFY2(results.contains("CW Dupes: 1"), qPrintable(results.join(" / ")));
    QVERIFY2(results.contains("CW Mult's: 1"), qPrintable(results.join(" / ")));
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestKeyboard::heldAltOrCtrlIsNeverText_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    const int alt = int(Qt::AltModifier);
    const int ctrlAlt = int(Qt::ControlModifier | Qt::AltModifier);
    QTest::newRow("main window, callsign, Alt+A") << "Form1" << "Corresponsal" << "LU9TST" << int(Qt::Key_A) << alt;
    QTest::newRow("main window, callsign, Ctrl+Alt+A")
        << "Form1" << "Corresponsal" << "LU9TST" << int(Qt::Key_A) << ctrlAlt;
    QTest::newRow("main window, sent report, Alt+7") << "Form1" << "RSE" << "59" << int(Qt::Key_7) << alt;
    QTest::newRow("main window, remarks, Alt+A") << "Form1" << "Obs" << "73" << int(Qt::Key_A) << alt;
    QTest::newRow("contest window, callsign, Alt+A") << "Form4" << "Corresponsal" << "LU9TST" << int(Qt::Key_A) << alt;
    QTest::newRow("contest window, received exchange, Alt+7") << "Form4" << "RSR" << "12" << int(Qt::Key_7) << alt;
    QTest::newRow("contest window, own callsign, Ctrl+Alt+B")
        << "Form4" << "Text2" << "LU1ZZZ" << int(Qt::Key_B) << ctrlAlt;
    QTest::newRow("record editor, worked callsign, Alt+A") << "Form7" << "Text2" << "LU9TST" << int(Qt::Key_A) << alt;
    QTest::newRow("QSO edit window, remarks, Alt+A") << "Form5" << "Text8" << "73" << int(Qt::Key_A) << alt;
}

// A key held with Alt (or with Ctrl and Alt) is no text in an entry box: the selected text
// stays as it was, and leaving the box finds nothing to say.
void TestKeyboard::heldAltOrCtrlIsNeverText()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, mods);
    ScreenReader reader;
    TestEnv env;
    QString typed = QStringLiteral("(the box was not reached)");
    auto typeInto = [&](QWidget* w) {
        QApplication::setActiveWindow(w);
        if (!QTest::qWaitForWindowActive(w))
            QWARN("the window is not active");
        auto* e = w->findChild<QLineEdit*>(box);
        if (!tabTo(e))
            return;
        e->setText(text);
        e->selectAll();
        press(key, Qt::KeyboardModifiers(mods));
        typed = e->text();
        press(Qt::Key_Tab);
    };
    if (window == QLatin1String("Form1")) {
        typeInto(startedMainWindow(env, 1));
    } else if (window == QLatin1String("Form5")) {
        startedMainWindow(env, 1);
        WhenModal edit("Form5", typeInto);
        press(Qt::Key_F5);
        QVERIFY(edit.seen());
    } else {
        contest::header("T");
        contest::qso("T", "LU1AAA", "40m", "SSB", "1");
        ContestWindow* w = openContestLogByKeys("T");
        if (window == QLatin1String("Form7"))
            press(Qt::Key_F12);
        typeInto(window == QLatin1String("Form7") ? static_cast<QWidget*>(Windows::form7()) : w);
    }
    QCOMPARE(typed, text);
    QCOMPARE(env.dialogs.texts(), QStringList());
}

// A whole session without the mouse, from each window's first focus: a contest log opened from
// the chooser, three QSOs logged, band and mode changed, the second QSO opened from the contest
// list in the record editor and its received serial changed; then in the main window band and
// mode changed, a QSO stored, opened from the QSO list, and found and opened in the search.
void TestKeyboard::keyboardOnlySession()
{
    ScreenReader reader;
    TestEnv env;
    env.clock.current = QDateTime(QDate(2024, 6, 1), QTime(12, 0));
    contest::header("CQ");
    MainWindow* main = startedMainWindow(env, 1);

    // The contest.
    ContestWindow* w = openContestLogByKeys("CQ");
    QCOMPARE(w->Label2->text(), QString("CQ"));
    contest::tick(w->Timer2);
    QVERIFY(w->Corresponsal->hasFocus());
    QCOMPARE(w->Combo1->currentText(), QString("SSB"));
    QCOMPARE(w->Combo2->currentText(), QString("80m"));
    for (const auto& [call, received] : {std::pair{"LU1AAA", "5"}, {"LU2BBB", "7"}, {"LU3CCC", "9"}}) {
        typeText(w->Corresponsal, call);
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        QVERIFY(w->RSR->hasFocus());
        typeText(w->RSR, received);
        press(Qt::Key_Return);
        QVERIFY(w->Corresponsal->hasFocus());
    }
    QCOMPARE(contest::rowCount("CQ"), 4);
    QCOMPARE(w->RSE->text(), QString("4"));
    QVERIFY(tabTo(w->Combo1));
    press(Qt::Key_Down); // FM; the serial starts again at 1 (Yes, the default answer)
    QCOMPARE(w->Combo1->currentText(), QString("FM"));
    QCOMPARE(env.dialogs.texts(), QStringList{"Serie Incremental y cambia de modo ...\r\nComienza por serie 1?"});
    QVERIFY(tabTo(w->Combo2));
    press(Qt::Key_Down);
    QCOMPARE(w->Combo2->currentText(), QString("40m"));
    QCOMPARE(w->RSE->text(), QString("1"));
    QVERIFY(tabTo(w->ListView2));
    press(Qt::Key_Down); // the list is newest first: the second QSO is the second row
    press(Qt::Key_Return);
    ContestRecordEditor* editor = Windows::form7();
    QVERIFY(editor->isVisible());
    QApplication::setActiveWindow(editor);
    QVERIFY(QTest::qWaitForWindowActive(editor));
    QCOMPARE(editor->Text2->text(), QString("LU2BBB"));
    QVERIFY(tabTo(editor->Text7));
    typeText(editor->Text7, "77");
    QVERIFY(tabTo(editor->Command1));
    press(Qt::Key_Space);
    QVERIFY(!editor->isVisible());
    QList<ContestQsoRow> rows;
    QVERIFY(ContestStore::ContestQsos("CQ", &rows));
    QStringList received;
    for (const ContestQsoRow& r : rows)
        received << r.Estacion + " " + r.RSR;
    QCOMPARE(received, (QStringList{"LU3CCC 9", "LU2BBB 77", "LU1AAA 5"})); // newest first
    contest::activate(w);
    press(Qt::Key_S, Qt::ControlModifier); // "Salir de Concurso"
    QVERIFY(!Windows::hasForm4());

    // The main window, where the keyboard was left.
    QApplication::setActiveWindow(main);
    QVERIFY(QTest::qWaitForWindowActive(main));
    QVERIFY(main->Corresponsal->hasFocus());
    QVERIFY(tabTo(main->Combo1));
    press(Qt::Key_Down);
    QCOMPARE(main->Combo1->currentText(), QString("FM"));
    QVERIFY(main->Corresponsal->hasFocus());
    QVERIFY(tabTo(main->mhz));
    press(Qt::Key_Down);
    QCOMPARE(main->mhz->currentText(), QString("5"));
    QCOMPARE(main->Label7->text(), QString("60m"));
    QVERIFY(main->Corresponsal->hasFocus());
    typeText(main->Corresponsal, "EA4XYZ");
    for (int i = 0; i < 8 && !main->Corresponsal->text().isEmpty(); ++i)
        press(Qt::Key_Return);
    QCOMPARE(main->Label6->text(), QString("Log: Base 1, con 2 QSOs"));
    QCOMPARE(main->ListView2->topLevelItem(0)->text(2), QString("EA4XYZ"));

    press(Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(main->ListView2->hasFocus());
    QString fromList;
    WhenModal editFromList("Form5", [&](QWidget* m) {
        auto* edit = static_cast<QsoEditWindow*>(m);
        fromList = edit->Text2->text() + " " + edit->Combo2->currentText();
        press(Qt::Key_Escape);
    });
    press(Qt::Key_Return);
    QVERIFY(editFromList.seen());
    QCOMPARE(fromList, QString("EA4XYZ FM"));

    QApplication::setActiveWindow(main);
    QVERIFY(QTest::qWaitForWindowActive(main));
    QString found;
    QString fromSearch;
    WhenModal search("Form6", [&](QWidget* m) {
        auto* s = static_cast<SearchWindow*>(m);
        if (!tabTo(s->Text5))
            return;
        typeText(s->Text5, "EA4XYZ");
        press(Qt::Key_Return);
        found = s->Label6->text();
        if (!tabTo(s->ListView2))
            return;
        WhenModal edit("Form5", [&](QWidget* e) {
            fromSearch = static_cast<QsoEditWindow*>(e)->Text2->text();
            press(Qt::Key_Escape);
        });
        press(Qt::Key_Return);
        press(Qt::Key_Escape);
    });
    press(Qt::Key_B, Qt::ControlModifier);
    QVERIFY(search.seen());
    QCOMPARE(found, QString("1"));
    QCOMPARE(fromSearch, QString("EA4XYZ"));
    QCOMPARE(env.dialogs.texts(), QStringList{"Serie Incremental y cambia de modo ...\r\nComienza por serie 1?"});
}

void TestKeyboard::editWindowStartsInItsFirstBoxEveryTime_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("left by Guardar") << "Command1";
    QTest::newRow("left by Eliminar, answered No") << "Command2";
}

// The edit window, opened from the main list by Return and left by the button pressed with
// Return, opens on the next QSO in "Mi Señal Distintiva" again: one more Return saves nothing,
// and that QSO stays uploaded to LdA.
void TestKeyboard::editWindowStartsInItsFirstBoxEveryTime()
{
    QFETCH(QString, button);
    ScreenReader reader;
    TestEnv env;
    env.dialogs.answers << MsgResult::No; // the delete question
    MainWindow* w = startedMainWindow(env, 3);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(w->ListView2->hasFocus());
    press(Qt::Key_Down);
    QString firstFocus, secondFocus;
    bool leftByButton = false, stayed = false;
    WhenModal first("Form5", [&](QWidget* m) {
        firstFocus = focusedWidgetName();
        if (tabTo(m->findChild<QPushButton*>(button)))
            press(Qt::Key_Return);
        leftByButton = !m->isVisible();
    });
    press(Qt::Key_Return);
    QVERIFY(first.seen());
    QVERIFY(leftByButton);
    // The desktop gives the keyboard back to the main window; the list is where it was.
    showActive(w);
    if (!w->ListView2->hasFocus())
        w->ListView2->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_Down);
    const qint64 id = w->ListView2->currentItem()->text(1).toLongLong();
    WhenModal second("Form5", [&](QWidget* m) {
        secondFocus = focusedWidgetName();
        press(Qt::Key_Return);
        stayed = m->isVisible();
        press(Qt::Key_Escape);
    });
    press(Qt::Key_Return);
    QVERIFY(second.seen());
    QCOMPARE(firstFocus, QString("QLineEdit Text1"));
    QCOMPARE(secondFocus, QString("QLineEdit Text1"));
    QVERIFY(stayed);
    QSqlQuery q;
    QVERIFY(Db::select(q, "SELECT LdA FROM Tabla1 WHERE id=?", {id}) && q.next());
    QCOMPARE(q.value(0).toString(), QString("1"));
}

void TestKeyboard::windowShownAgainStartsWhereItFirstStarts_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("lateActivation");
    QTest::newRow("import window, after Cargar") << "Form12" << false;
    QTest::newRow("import window, after Cargar, made active late") << "Form12" << true;
    QTest::newRow("contest chooser, after a log opened") << "Form8" << false;
    QTest::newRow("Configuración, after Return in Diferencia UTC") << "Form2" << false;
}

// A window used and left, and shown again by the same keys, has the keyboard where it had it
// when it was first shown, not in the control it was left from.
void TestKeyboard::windowShownAgainStartsWhereItFirstStarts()
{
    QFETCH(QString, window);
    QFETCH(bool, lateActivation);
    ScreenReader reader;
    TestEnv env;
    MainWindow* w = startedMainWindow(env, 1);
    env.writeRaw("uno.adi", "<EOH>\r\n<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA1AA<QSO_DATE:8>20240315"
                            "<TIME_ON:4>1230<MODE:2>CW<BAND:3>20m<EOR>\r\n");
    QStringList focus; // at each showing
    QString left;      // the control the window was left from
    // Opens the window by its keys, notes where the keyboard is, and uses it the first time.
    auto open = [&](bool use) {
        if (window == "Form8") {
            showActive(w);
            press(Qt::Key_O, Qt::ControlModifier);
            ContestChooser* c = Windows::form8();
            if (!QTest::qWaitForWindowActive(c))
                return;
            focus << focusedWidgetName();
            if (!use)
                return;
            if (tabTo(c->Text1)) {
                typeText(c->Text1, "NUEVO");
                left = focusedWidgetName();
                press(Qt::Key_Return);
            }
            // The contest log opened on it is left at once.
            if (Windows::hasForm4() && Windows::form4()->isVisible()) {
                QApplication::setActiveWindow(Windows::form4());
                press(Qt::Key_S, Qt::ControlModifier);
            }
            return;
        }
        WhenModal modal(window, [&](QWidget* m) {
            focus << focusedWidgetName();
            if (!use) {
                m->hide();
                return;
            }
            if (auto* import = qobject_cast<AdifImportWindow*>(m)) {
                env.dialogs.files << env.file("uno.adi");
                if (tabTo(import->Command1))
                    press(Qt::Key_Return);
                if (tabTo(import->Command3)) {
                    left = focusedWidgetName();
                    press(Qt::Key_Return);
                }
            } else if (auto* settings = qobject_cast<SettingsWindow*>(m)) {
                if (tabTo(settings->Text3)) {
                    left = focusedWidgetName();
                    press(Qt::Key_Return);
                }
            }
        });
        showActive(w);
        press(window == "Form12" ? Qt::Key_I : Qt::Key_C, Qt::ControlModifier);
        if (!modal.seen())
            QWARN("the window did not come");
    };
    open(true);
    QVERIFY2(!left.isEmpty() && focus.size() == 1, qPrintable(focus.join(", ")));
    QWidget* used = window == "Form8" ? static_cast<QWidget*>(Windows::form8())
                  : window == "Form12" ? static_cast<QWidget*>(Windows::form12())
                                       : static_cast<QWidget*>(Windows::form2());
    QVERIFY2(!used->isVisible(), "the window was not left");
    QVERIFY(left != focus.first());
    if (lateActivation) {
        // The window system's word that the window was active comes after the window hid (a
        // message box before it closed, with its own activation), and then the main window's.
        QApplication::setActiveWindow(used);
        QApplication::setActiveWindow(w);
        pump();
    }
    open(false);
    qInfo("%s: first shown in %s, left from %s, shown again in %s", qPrintable(window), qPrintable(focus.value(0)),
          qPrintable(left), qPrintable(focus.value(1)));
    QCOMPARE(focus.value(1), focus.value(0));
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestKeyboard::keyboardTheProgramMovesIsTold_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("lastPage"); // the list on its last page first
    QTest::newRow("Page Down in the main list") << "PageDown" << false;
    QTest::newRow("End in the main list") << "End" << false;
    QTest::newRow("Page Up in the main list") << "PageUp" << true;
    QTest::newRow("Home in the main list") << "Home" << true;
    QTest::newRow("Return storing a contest QSO") << "Return" << false;
}

// Where the program moves the keyboard into the callsign box itself (a page of the main list
// shown by its keys, a contest QSO stored), a reader is told the box as the focus before anything
// else of it (told of its caret first, a reader takes the box silently), and nothing of the
// place left after it: the box is the last focus told, and the letters typed next are heard in it.
void TestKeyboard::keyboardTheProgramMovesIsTold()
{
    QFETCH(QString, key);
    QFETCH(bool, lastPage);
    ScreenReader reader;
    TestEnv env;
    QLineEdit* call = nullptr;
    const int pressed = key == QLatin1String("PageDown") ? Qt::Key_PageDown
                        : key == QLatin1String("End")    ? Qt::Key_End
                        : key == QLatin1String("PageUp") ? Qt::Key_PageUp
                        : key == QLatin1String("Home")   ? Qt::Key_Home
                                                         : Qt::Key_Return;
    if (pressed == Qt::Key_Return) {
        contest::header("T");
        startedMainWindow(env, 1);
        ContestWindow* w = openContestLogByKeys("T");
        QVERIFY(w);
        w->Corresponsal->setFocus(Qt::TabFocusReason);
        typeText(w->Corresponsal, "EA4ZZ");
        QVERIFY(tabTo(w->RSR));
        typeText(w->RSR, "5");
        call = w->Corresponsal;
    } else {
        MainWindow* w = startedMainWindow(env, 45);
        call = w->Corresponsal;
        if (lastPage) {
            press(Qt::Key_Tab, Qt::ShiftModifier);
            press(Qt::Key_End);
            QCOMPARE(w->txt_pagina->text(), QString("3"));
        }
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(w->ListView2->hasFocus());
    }
    ReaderEvents events;
    press(pressed);
    pump(400); // what a list tells after it has the keyboard
    QVERIFY(call->hasFocus());
    // Every focus and choice of a row told, and everything told of the box, in order.
    const QString box = call->objectName();
    QStringList told;
    for (const ReaderEvents::Heard& h : events.heard) {
        const bool focus = h.type == QAccessible::Focus;
        const bool chosen = h.type == QAccessible::SelectionAdd || h.type == QAccessible::Selection;
        if (focus || chosen || h.control == box)
            told << h.control + (focus ? " focus" : chosen ? " chosen" : " other");
    }
    const QString boxFocus = box + " focus";
    const qsizetype last = told.lastIndexOf(boxFocus);
    QVERIFY2(last >= 0, qPrintable(told.join(", ")));
    const QStringList ofBox = told.filter(QRegularExpression("^" + box + " "));
    QVERIFY2(ofBox.first() == boxFocus, qPrintable(told.join(", ")));
    for (const QString& after : told.mid(last + 1))
        QVERIFY2(after.startsWith(box + " "), qPrintable(told.join(", ")));
}

void TestKeyboard::windowsOpenOnTheFirstRowOfTheirList_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("list");
    QTest::newRow("Análisis (Ctrl+M)") << "Form13" << "ListView1";
    QTest::newRow("contest chooser (Ctrl+O)") << "Form8" << "ListView1";
    QTest::newRow("provinces award (Ctrl+P)") << "Form14" << "ListView2";
}

// A window that its key opens with the keyboard in a list opens on the list's first row, the
// current and chosen one, which a reader is told after the list (not the list's name alone);
// in Análisis, Return then analyses that log.
void TestKeyboard::windowsOpenOnTheFirstRowOfTheirList()
{
    QFETCH(QString, window);
    QFETCH(QString, list);
    ScreenReader reader;
    TestEnv env;
    for (const char* log : {"A", "B"}) {
        contest::header(log);
        contest::qso(log, "LU1AAA", "40m", "CW", "1");
    }
    startedMainWindow(env, 3);
    QString first, focused, lastFocus, analysed;
    int current = -1;
    bool chosen = false, keyboard = false;
    ReaderEvents events;
    const auto look = [&](QWidget* w) {
        auto* view = w->findChild<QTreeView*>(list);
        QVERIFY(view);
        QTRY_VERIFY(view->hasFocus());
        pump(400); // the row is told a moment after the list
        keyboard = true;
        first = ScreenReader::cell(view, 0, 0);
        current = view->currentIndex().row();
        chosen = view->selectionModel()->isRowSelected(0, QModelIndex());
        focused = ScreenReader::focused(view);
        for (const ReaderEvents::Heard& h : events.heard) {
            if (h.type == QAccessible::Focus)
                lastFocus = h.name;
        }
        if (auto* analysis = qobject_cast<ContestAnalysisWindow*>(w)) {
            press(Qt::Key_Return);
            analysed = analysis->Label3->text();
        }
    };
    if (window == QLatin1String("Form14")) {
        WhenModal shown(window, look);
        press(Qt::Key_P, Qt::ControlModifier);
        QVERIFY(shown.seen());
    } else {
        press(window == QLatin1String("Form13") ? Qt::Key_M : Qt::Key_O, Qt::ControlModifier);
        QWidget* w = window == QLatin1String("Form13") ? static_cast<QWidget*>(Windows::form13()) : Windows::form8();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        look(w);
        w->close();
    }
    QVERIFY(keyboard);
    QVERIFY(!first.isEmpty());
    QCOMPARE(current, 0);
    QVERIFY(chosen);
    QCOMPARE(focused, first);
    QCOMPARE(lastFocus, first);
    if (window == QLatin1String("Form13"))
        QCOMPARE(analysed, QString("1"));
}

QTEST_MAIN(TestKeyboard)

// Return typed at once after a file dialog closed by Esc reaches the import window before the
// window system has made it the active one again: Qt hands it to the window's focused button
// ("Abrir"), which it presses all the same.
void TestKeyboard::returnPressesTheButtonOfAWindowNotYetActive()
{
    TestEnv env;
    startedMainWindow(env, 1); // the program's key handling
    QDialog window;
    auto* open = new QPushButton(QStringLiteral("Abrir"), &window);
    open->setAutoDefault(false);
    int clicks = 0;
    QObject::connect(open, &QPushButton::clicked, [&clicks] { ++clicks; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    open->setFocus();
    QWidget other; // the window the window system still holds as the active one
    showActive(&other);
    QVERIFY(QApplication::activeWindow() != &window);
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(window.windowHandle(), &key);
    }
    QCOMPARE(clicks, 1);
}

#include "tst_keyboard.moc"
