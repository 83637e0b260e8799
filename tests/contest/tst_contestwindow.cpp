#include "contestfixture.h"

#include "contest/cabrillowindow.h"
#include "contest/recordeditor.h"
#include "settings/settingswindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

using namespace contest;

class TestContestWindow : public QObject {
    Q_OBJECT
private slots:
    void concursosOnAnEmptyBase();
    void ctrlOOpensTheChooser();
    void createLog_data();
    void createLog();
    void createLogCleansTheName_data();
    void createLogCleansTheName();
    void chooserCloseBoxForgetsTheChoice();
    void openListsNewestFirst();
    void returnOnAChosenLogOpensItAsADoubleClick_data();
    void returnOnAChosenLogOpensItAsADoubleClick();
    void activationTakesModeBandAndSerial();
    void activationOfAFixedExchangeLog();
    void keyerFilesOnActivation_data();
    void keyerFilesOnActivation();
    void darkSchemeFromFile();
    void returnFromAnotherWindowRedoesTheSetUp();
    void clockAcrossNewYear();
    void manualTimeOnAndOff();
    void leaving_data();
    void leaving();
    void leaveMenuWritesBeforeTheQuestion();
    void unwritableSettingsAreReported();
    void newWindowNamesTheMasterCheckCount();
    void masterCheckColumnWidth();
    void contestDialogsOpenOverTheContestWindow_data();
    void contestDialogsOpenOverTheContestWindow();
};

void TestContestWindow::concursosOnAnEmptyBase()
{
    TestEnv env;
    ContestChooser* c = useMenu();
    QVERIFY(c->isVisible());
    QCOMPARE(c->windowTitle(), QString("Logs de Concursos ..."));
    QCOMPARE(c->ListView1->topLevelItemCount(), 0);
    QCOMPARE(c->ListView1->columnCount(), 4);
    QCOMPARE(c->ListView1->headerItem()->text(3), QString("QSOSs"));
    QVERIFY(c->Option1->isChecked());

    // The contest window is ready but not shown.
    QVERIFY(Windows::hasForm4());
    ContestWindow* w = Windows::form4();
    QVERIFY(!w->isVisible());
    QCOMPARE(app().ContestWindowFilling, -1);
    QCOMPARE(w->Combo1->currentText(), QString("SSB"));
    QCOMPARE(w->Combo1->count(), 3);
    QCOMPARE(w->mhz->currentText(), QString("3"));
    QCOMPARE(w->mhz->count(), 8);
    QCOMPARE(w->Text1->text(), QString("650"));
    QCOMPARE(w->Text2->text(), QString("LU1ZZZ"));

    // A double click on the empty list opens nothing, nor does Return in it.
    c->OpenContestLog();
    QVERIFY(!w->isVisible());
    QVERIFY(c->isVisible());
    QApplication::setActiveWindow(c);
    QVERIFY(QTest::qWaitForWindowActive(c));
    c->ListView1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(c->ListView1, Qt::Key_Return);
    pump();
    QVERIFY(!w->isVisible());
    QVERIFY(c->isVisible());

    // Used twice: the contest list has its twelve columns, no more.
    useMenu();
    QCOMPARE(w->ListView2->columnCount(), 12);
    QCOMPARE(w->ListView2->headerItem()->text(9), QString("Corresponsal"));
    QCOMPARE(w->ListView2->columnWidth(1), 0);
    // Widths in twips, scaled as the window is for this screen.
    const QSize area = LayoutArea(w)->size();
    const double s = std::min(double(area.width()) / (13170 / 15), double(area.height()) / (7725 / 15));
    QCOMPARE(w->ListView2->columnWidth(9), qRound(2000 / 15 * s));
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestContestWindow::ctrlOOpensTheChooser()
{
    TestEnv env;
    MainWindow* m = mainWindow();
    QCOMPARE(m->cabro->text(), QString("Concursos"));
    QVERIFY(m->archivo->actions().contains(m->cabro));
    QApplication::setActiveWindow(m);
    QVERIFY(QTest::qWaitForWindowActive(m));
    m->Corresponsal->setFocus();
    QTest::keyClick(m->Corresponsal, Qt::Key_O, Qt::ControlModifier);
    pump();
    QVERIFY(Windows::form8()->isVisible());
    QVERIFY(m->Corresponsal->text().isEmpty());
}

void TestContestWindow::createLog_data()
{
    QTest::addColumn<bool>("fija");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("rse");
    QTest::addColumn<QString>("label4");
    QTest::newRow("Incremental") << false << "Incremental" << "1" << "0";
    QTest::newRow("Fija") << true << "Fija" << "" << "";
}

void TestContestWindow::createLog()
{
    QFETCH(bool, fija);
    QFETCH(QString, type);
    QFETCH(QString, rse);
    QFETCH(QString, label4);
    TestEnv env;
    ContestWindow* w = contest::createLog("cq ww", fija);
    QVERIFY(!Windows::form8()->isVisible());
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowModality(), Qt::ApplicationModal);
    QCOMPARE(w->Label2->text(), QString("CQ WW"));
    QCOMPARE(w->Label3->text(), type);
    QCOMPARE(w->RSE->text(), rse);
    QCOMPARE(w->Label4->text(), label4);
    QCOMPARE(w->Label9->text(), QString("0 QSOs "));
    QCOMPARE(w->Combo2->currentText(), QString("80m"));
    QCOMPARE(w->Combo1->currentText(), QString("SSB"));
    QCOMPARE(app().ContestWindowFilling, 0);
    QCOMPARE(w->ListView2->topLevelItemCount(), 0);
    // The log's list stands in its frame, with the hidden earlier contacts inside it.
    QCOMPARE(w->Frame3->title(), QString("Log ..."));
    QVERIFY(w->ListView2->isVisible());
    QCOMPARE(w->Frame4->parentWidget(), w->Frame3);
    QVERIFY(w->Frame3->geometry().contains(w->ListView2->geometry().translated(w->Frame3->pos())));
    // The header row: only the name, twice, and the type; empty texts elsewhere.
    QSqlQuery q;
    QVERIFY(Db::select(q, "SELECT Modo, Estacion, [Nombre Log], LdA, Nombre_Sat FROM Tabla2"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString());
    QVERIFY(!q.value(0).isNull());
    QCOMPARE(q.value(2).toString(), QString("CQ WW"));
    QCOMPARE(q.value(3).toString(), QString("CQ WW"));
    QCOMPARE(q.value(4).toString(), type);
    QVERIFY(!q.next());

    // Left and chosen again: listed with its type and no QSO.
    w->close();
    ContestChooser* c = useMenu();
    QCOMPARE(c->ListView1->topLevelItemCount(), 1);
    QTreeWidgetItem* item = c->ListView1->topLevelItem(0);
    QCOMPARE(item->text(0), QString("nombre2"));
    QCOMPARE(item->text(1), QString("CQ WW"));
    QCOMPARE(item->text(2), type);
    QCOMPARE(item->text(3), QString("0"));
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestContestWindow::createLogCleansTheName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("warned");
    QTest::newRow("lower case with apostrophe") << "cq' ww" << "CQ WW" << true;
    QTest::newRow("blanks around") << "  cq ww " << "CQ WW" << true;
    QTest::newRow("lone apostrophe") << "'" << "" << false;
    QTest::newRow("blanks only") << "   " << "" << false;
}

void TestContestWindow::createLogCleansTheName()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, warned);
    TestEnv env;
    header("CQ WW");
    ContestChooser* c = useMenu();
    c->Text1->setFocus();
    typeText(c->Text1, typed);
    QTest::mouseClick(c->Command1, Qt::LeftButton);
    pump();
    QCOMPARE(c->Text1->text(), shown);
    QVERIFY(c->isVisible());
    QVERIFY(!Windows::form4()->isVisible());
    if (warned) {
        QCOMPARE(env.dialogs.texts(),
                 QStringList{"Ya existe un concurso creado con el nombre CQ WW\r\n\r\nElija otro nombre!"});
        QCOMPARE(env.dialogs.messages.first().icon, MsgIcon::Exclamation);
    } else {
        QCOMPARE(env.dialogs.texts(), QStringList());
    }
    QSqlQuery q;
    QVERIFY(Db::select(q, "SELECT COUNT(*) FROM Tabla2"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1); // nothing written
}

void TestContestWindow::chooserCloseBoxForgetsTheChoice()
{
    TestEnv env;
    ContestChooser* c = useMenu();
    c->Option2->setChecked(true);
    c->hide();
    QVERIFY(useMenu()->Option2->isChecked()); // kept while loaded
    useMenu()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(useMenu()->Option1->isChecked());
    QVERIFY(!Windows::form4()->isVisible());
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestContestWindow::openListsNewestFirst()
{
    TestEnv env;
    env.clock.current = QDateTime(QDate(2024, 6, 1), QTime(9, 5));
    header("T");
    header("ZZ", "Fija");
    const qint64 first = qso("T", "LU1AAA", "40m", "FM", "7");
    qso("T", "LU2AAA", "40m", "SSB", "8");
    const qint64 last = qso("T", "LU3AAA", "20m", "CW", "9");
    ContestChooser* c = useMenu();
    QCOMPARE(c->ListView1->topLevelItem(0)->text(3), QString("3"));
    QCOMPARE(c->ListView1->topLevelItem(1)->text(2), QString("Fija"));
    ContestWindow* w = openLog("T");
    QVERIFY(w && w->isVisible());
    QVERIFY(!c->isVisible());
    QVERIFY(w->Corresponsal->hasFocus());
    QCOMPARE(w->Label2->text(), QString("T"));
    QCOMPARE(w->Label3->text(), QString("Incremental"));
    QCOMPARE(w->Label9->text(), QString("3 QSOs "));
    QCOMPARE(w->Label4->text(), QString("7")); // the oldest QSO's exchange
    QCOMPARE(w->ListView2->topLevelItemCount(), 3);
    QTreeWidgetItem* top = w->ListView2->topLevelItem(0);
    const QStringList expected = {"nombre1", QString::number(last), "20m", "CW", "20240601", "1200", "LU1ZZZ",
                                  "599", "9", "LU3AAA", "599", "100"};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(top->text(i), expected[i]);
    QCOMPARE(top->foreground(2).color(), QColor(0, 64, 0));
    QTreeWidgetItem* bottom = w->ListView2->topLevelItem(2);
    QCOMPARE(bottom->text(1), QString::number(first));
    QCOMPARE(bottom->text(7), QString("59")); // FM
    QCOMPARE(bottom->text(10), QString("59"));
    // The local date and time until the clock's next tick.
    QCOMPARE(w->Fecha->text(), QString("01/06/2024"));
    QCOMPARE(w->Hora->text(), QString("09:05"));
}

void TestContestWindow::returnOnAChosenLogOpensItAsADoubleClick_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("qsos");
    QTest::newRow("double click") << "double click" << "T" << "Fija" << 2;
    QTest::newRow("Return on the log chosen with Down") << "Down, Return" << "T" << "Fija" << 2;
    QTest::newRow("Enter of the keypad on the log chosen with Down") << "Down, Enter" << "T" << "Fija" << 2;
    QTest::newRow("Return on the log the focus came to") << "Return" << "A" << "Incremental" << 0;
}

// The chooser's list of logs from the keyboard: the focus comes to it with Tab, the arrows choose
// a log and Return (or the keypad's Enter) opens it as a double click does; the log the focus
// comes to first is opened by Return as it stands.
void TestContestWindow::returnOnAChosenLogOpensItAsADoubleClick()
{
    QFETCH(QString, way);
    QFETCH(QString, log);
    QFETCH(QString, type);
    QFETCH(int, qsos);
    TestEnv env;
    env.clock.current = QDateTime(QDate(2024, 6, 1), QTime(9, 5));
    header("A");
    header("T", "Fija");
    qso("T", "LU1AAA", "40m", "FM", "BA", "Fija");
    qso("T", "LU2AAA", "20m", "CW", "BA", "Fija");
    ContestChooser* c = useMenu();
    QApplication::setActiveWindow(c);
    QVERIFY(QTest::qWaitForWindowActive(c));
    if (way == QLatin1String("double click")) {
        QVERIFY(doubleClickLog(c, "T"));
    } else {
        c->Text1->setFocus();
        for (int i = 0; i < 4 && !c->ListView1->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(c->ListView1->hasFocus());
        for (const QString& key : way.split(", ")) {
            if (key == QLatin1String("Down"))
                QTest::keyClick(c->ListView1, Qt::Key_Down);
            else if (key == QLatin1String("Enter"))
                QTest::keyClick(c->ListView1, Qt::Key_Enter, Qt::KeypadModifier);
            else
                QTest::keyClick(c->ListView1, Qt::Key_Return);
        }
        pump();
    }
    ContestWindow* w = activate(Windows::form4());
    QVERIFY(!c->isVisible());
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowModality(), Qt::ApplicationModal);
    QCOMPARE(w->Label2->text(), log);
    QCOMPARE(w->Label3->text(), type);
    QCOMPARE(w->ListView2->topLevelItemCount(), qsos);
    QCOMPARE(w->Label9->text(), QString("%1 QSOs ").arg(qsos));
    QCOMPARE(w->Fecha->text(), QString("01/06/2024"));
    QCOMPARE(w->Hora->text(), QString("09:05"));
    QCOMPARE(w->RSE->text(), QString(type == QLatin1String("Fija") ? "BA" : "1"));
    QVERIFY(w->Corresponsal->hasFocus());
    QCOMPARE(app().ContestWindowFilling, 0);
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestContestWindow::activationTakesModeBandAndSerial()
{
    TestEnv env;
    header("T");
    qso("T", "LU1AAA", "20m", "CW", "56");
    qso("T", "LU2AAA", "20m", "CW", "57");
    ContestWindow* w = openLog("T");
    QCOMPARE(w->Combo2->currentText(), QString("20m"));
    QCOMPARE(w->Combo1->currentText(), QString("CW"));
    QCOMPARE(w->RSE->text(), QString("58"));
    QCOMPARE(env.dialogs.texts(), QStringList()); // the mode was set while filling: no question
    QCOMPARE(w->HScroll1->value(), 20);
    QCOMPARE(w->macros[3]->text(), QString("F4-LU1ZZZ"));
    QCOMPARE(w->sPorcentaje->width(), 0);

    // The panel follows on Timer2's single tick.
    QVERIFY(w->Timer2->isActive());
    QCOMPARE(w->Timer2->interval(), 500);
    QVERIFY(!w->Frame1->isVisible());
    tick(w->Timer2);
    QVERIFY(!w->Timer2->isActive());
    QVERIFY(w->Frame1->isVisible());
    QVERIFY(w->Label13->isHidden());
    QVERIFY(w->Label8->isHidden());
    QVERIFY(w->sFondo->isHidden());
}

void TestContestWindow::activationOfAFixedExchangeLog()
{
    TestEnv env;
    header("F", "Fija");
    qso("F", "LU1AAA", "40m", "SSB", "BA", "Fija");
    qso("F", "LU2AAA", "15m", "SSB", "XX", "Fija");
    ContestWindow* w = openLog("F");
    QCOMPARE(w->Label3->text(), QString("Fija"));
    QCOMPARE(w->RSE->text(), QString("BA"));
    QCOMPARE(w->Combo2->currentText(), QString("15m"));
    tick(w->Timer2);
    QVERIFY(!w->Frame1->isVisible());
    QVERIFY(w->Label13->isVisible());
    QVERIFY(w->sFondo->isVisible());
}

void TestContestWindow::keyerFilesOnActivation_data()
{
    QTest::addColumn<QStringList>("varCW");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("dtr");
    QTest::newRow("missing") << QStringList() << "COM1" << true;
    QTest::newRow("COM4 on RTS") << QStringList{"COM4", "0"} << "COM4" << false;
    QTest::newRow("COM20 on DTR") << QStringList{"COM20", " 1 "} << "COM20" << true;
    QTest::newRow("line not a number") << QStringList{"COM5", "x"} << "COM5" << false;
    QTest::newRow("second line missing") << QStringList{"COM4"} << "COM1" << true;
    QTest::newRow("port not listed") << QStringList{"COM33", "0"} << "COM1" << true;
}

void TestContestWindow::keyerFilesOnActivation()
{
    QFETCH(QStringList, varCW);
    QFETCH(QString, port);
    QFETCH(bool, dtr);
    TestEnv env;
    if (!varCW.isEmpty())
        env.writeFile("varCW.cfg", varCW);
    ContestWindow* w = contest::createLog("T");
    QCOMPARE(w->Combo3->count(), 20);
    QCOMPARE(w->Combo3->itemText(0), QString("COM1"));
    QCOMPARE(w->Combo3->currentText(), port);
    QCOMPARE(w->Check3->isChecked(), dtr);
    QCOMPARE(w->Check4->isChecked(), !dtr);
    QVERIFY(!w->Check7->isChecked());
}

void TestContestWindow::darkSchemeFromFile()
{
    TestEnv env;
    env.writeFile("varOsc.cfg", {"1"});
    ContestWindow* w = contest::createLog("T");
    activate(w);
    QVERIFY(w->Check7->isChecked());
    QCOMPARE(backColour(w->ListView2), QColor(128, 128, 128));
    QCOMPARE(backColour(w->Frame3), QColor(128, 128, 128));
    QCOMPARE(w->palette().color(QPalette::Window), QColor(128, 128, 128));
    QVERIFY(w->Corresponsal->hasFocus());
    // Unticked by hand: the light scheme.
    w->Check7->setChecked(false);
    QCOMPARE(backColour(w->ListView2), QColor(Qt::white));
    QCOMPARE(backColour(w->Label2), colourFromWin(0x8000000Fu));
}

void TestContestWindow::returnFromAnotherWindowRedoesTheSetUp()
{
    TestEnv env;
    header("T");
    qso("T", "LU1AAA", "40m", "SSB", "3");
    ContestWindow* w = openLog("T");
    tick(w->Timer2);
    setComboText(w->Combo3, "COM9");
    w->HScroll1->setValue(30);

    // A message box or a file dialogue is no window of the program: nothing is redone.
    {
        QDialog box(w);
        box.show();
        pump();
        box.hide();
        pump();
    }
    QCOMPARE(w->HScroll1->value(), 30);
    // Nor is the desktop giving the focus back from another program.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w, &activate);
    QCOMPARE(w->HScroll1->value(), 30);

    // Another of the program's windows shown over it and closed.
    {
        QDialog editor(w);
        editor.setObjectName("Form7");
        editor.show();
        pump();
        editor.hide();
        pump();
    }
    QCOMPARE(w->Combo3->count(), 20);
    QStringList ports;
    for (int i = 0; i < w->Combo3->count(); ++i)
        ports << w->Combo3->itemText(i);
    QCOMPARE(ports.removeDuplicates(), 0);
    // The port the operator chose was written when chosen, so it is the one read back.
    QCOMPARE(w->Combo3->currentText(), QString("COM9"));
    QCOMPARE(w->Combo2->count(), 8);
    QCOMPARE(w->Combo2->currentText(), QString("40m"));
    QCOMPARE(w->HScroll1->value(), 20);
    QCOMPARE(w->RSE->text(), QString("4"));
    QVERIFY(w->Timer2->isActive());
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestContestWindow::clockAcrossNewYear()
{
    TestEnv env;
    Windows::form2()->Text3->setText("-3");
    env.clock.current = QDateTime(QDate(2024, 12, 31), QTime(21, 59, 40));
    ContestWindow* w = contest::createLog("T");
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->Timer1->interval(), 1000);
    tick(w->Timer1);
    QCOMPARE(w->Fecha->text(), QString("01/01/2025"));
    QCOMPARE(w->Hora->text(), QString("00:59"));
    QVERIFY(!w->Fecha->isEnabled());
}

void TestContestWindow::manualTimeOnAndOff()
{
    TestEnv env;
    ContestWindow* w = contest::createLog("T");
    QTest::mouseClick(w->Check2, Qt::LeftButton);
    QVERIFY(w->Check2->isChecked());
    QVERIFY(w->Timer3->isActive());
    QCOMPARE(w->Timer3->interval(), 250);
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(w->Fecha->isEnabled());
    QVERIFY(w->Hora->isEnabled());
    const QColor face = colourFromWin(0x8000000Fu);
    tick(w->Timer3);
    const QColor first = backColour(w->Check2);
    tick(w->Timer3);
    const QColor second = backColour(w->Check2);
    QVERIFY(first != second);
    QVERIFY((first == QColor(Qt::white) && second == face) || (first == face && second == QColor(Qt::white)));

    QTest::mouseClick(w->Check2, Qt::LeftButton);
    QVERIFY(!w->Timer3->isActive());
    QVERIFY(w->Timer1->isActive());
    QVERIFY(!w->Fecha->isEnabled());
    QVERIFY(!w->Hora->isEnabled());
    QCOMPARE(backColour(w->Check2), face);
}

void TestContestWindow::leaving_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("call, No") << "LU1AAA" << int(MsgResult::No) << false;
    QTest::newRow("call, Yes") << "LU1AAA" << int(MsgResult::Yes) << true;
    QTest::newRow("no call") << "" << -1 << true;
}

void TestContestWindow::leaving()
{
    QFETCH(QString, call);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    TestEnv env;
    ContestWindow* w = contest::createLog("T");
    w->Check4->setChecked(true); // RTS
    w->Corresponsal->setText(call);
    if (answer >= 0)
        env.dialogs.answers << MsgResult(answer);
    QPointer<ContestWindow> alive(w);
    w->close();
    pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (call.isEmpty()) {
        QCOMPARE(env.dialogs.texts(), QStringList());
    } else {
        QCOMPARE(env.dialogs.texts(), QStringList{"LU1AAA sin registrar, lo descarta?"});
        const auto& m = env.dialogs.messages.first();
        QCOMPARE(m.icon, MsgIcon::Question);
        QCOMPARE(m.buttons, MsgButtons::YesNo);
        QCOMPARE(m.defaultButton, MsgResult::No);
    }
    if (closed) {
        QVERIFY(alive.isNull());
        QCOMPARE(env.readFile("varCW.cfg"), (QStringList{"COM1", "0"}));
        QCOMPARE(env.readFile("varOsc.cfg"), QStringList{"0"});
        QCOMPARE(env.readRaw("varOsc.cfg"), QByteArray("0\r\n"));
    } else {
        QVERIFY(alive && alive->isVisible());
        QCOMPARE(alive->Corresponsal->text(), call);
        // Only what the tick of RTS wrote at once; the close itself wrote nothing.
        QCOMPARE(env.readFile("varCW.cfg"), (QStringList{"COM1", "0"}));
        QVERIFY(!QFile::exists(env.file("varOsc.cfg")));
    }
}

void TestContestWindow::leaveMenuWritesBeforeTheQuestion()
{
    TestEnv env;
    ContestWindow* w = contest::createLog("T");
    QCOMPARE(w->sdc->text(), QString("Salir de Concurso"));
    QCOMPARE(w->sdc->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(w->opera->title(), QString("Operaciones"));
    w->Check7->setChecked(true);
    w->Corresponsal->setText("LU1AAA");
    env.dialogs.answers << MsgResult::No;
    w->sdc->trigger();
    pump();
    QVERIFY(w->isVisible());
    QCOMPARE(env.readFile("varCW.cfg"), (QStringList{"COM1", "1"}));
    QCOMPARE(env.readFile("varOsc.cfg"), QStringList{"1"});
}

void TestContestWindow::unwritableSettingsAreReported()
{
    TestEnv env;
    QVERIFY(QDir(env.dir()).mkdir("varCW.cfg")); // a folder where the file should be
    ContestWindow* w = contest::createLog("T");
    QPointer<ContestWindow> alive(w);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(env.dialogs.texts().size(), 1);
    QVERIFY2(env.dialogs.lastText().contains("varCW.cfg"), qPrintable(env.dialogs.lastText()));
    QVERIFY(alive.isNull()); // the window goes all the same
    QCOMPARE(env.readFile("varOsc.cfg"), QStringList{"0"}); // the other file is written
}

void TestContestWindow::newWindowNamesTheMasterCheckCount()
{
    TestEnv env;
    env.writeFile("master.txt", {"LU1AAA", "LU2BBB"});
    app().MasterCallCount = 2;
    ContestWindow* w = contest::createLog("T");
    QCOMPARE(w->Frame2->title(), QString("MasterCheck (2)"));
    // The shipped list has tens of thousands of calls: the caption shows its count whole.
    w->Frame2->setTitle("MasterCheck (85459)");
    QVERIFY(QFontMetrics(w->Frame2->font()).horizontalAdvance(w->Frame2->title()) <= w->Frame2->width() - 8);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ContestWindow* again = openLog("T");
    QVERIFY(again != nullptr);
    QCOMPARE(again->Frame2->title(), QString("MasterCheck (2)"));
    QCOMPARE(again->Label2->text(), QString("T"));
}

void TestContestWindow::masterCheckColumnWidth()
{
    TestEnv env;
    ContestWindow* w = contest::createLog("T");
    // Laid out for its design client size, then fitted to the screen.
    QCOMPARE(w->ContestWindowLayout.at(0).Width, qint16(13170 / 15));
    QCOMPARE(w->ContestWindowLayout.at(0).Height, qint16(7725 / 15));
    w->Check8->setChecked(false);
    w->Check8->setChecked(true);
    QCOMPARE(w->width(), 13170 / 15);
    w->Check8->setChecked(false);
    QCOMPARE(w->width(), 11265 / 15);
}

void TestContestWindow::contestDialogsOpenOverTheContestWindow_data()
{
    QTest::addColumn<bool>("header");
    QTest::newRow("Edición de Registro, Return on a row") << false;
    QTest::newRow("Encabezado, Ctrl+C") << true;
}

// The record editor and the Cabrillo header open over the contest window they were asked from:
// it is their owner, which the desktop keeps them above and raises with them (owned by the main
// window, they raised the main window over the contest window). So again after the contest
// window was left and another opened.
void TestContestWindow::contestDialogsOpenOverTheContestWindow()
{
    QFETCH(bool, header);
    TestEnv env;
    contest::header("T");
    qso("T", "LU1AAA", "40m", "SSB", "1");
    QStringList owners;
    for (int opening = 0; opening < 2; ++opening) {
        ContestWindow* w = openLog("T");
        QVERIFY(w);
        QDialog* dialog = nullptr;
        if (header) {
            QTest::keyClick(w->Corresponsal, Qt::Key_C, Qt::ControlModifier);
            dialog = Windows::form9();
        } else {
            w->ListView2->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w->ListView2, Qt::Key_Down);
            QTest::keyClick(w->ListView2, Qt::Key_Return);
            dialog = Windows::form7();
        }
        pump();
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->windowHandle());
        owners << (dialog->windowHandle()->transientParent() == w->windowHandle() ? "contest window"
                   : dialog->windowHandle()->transientParent() == Windows::form1()->windowHandle() ? "main window"
                                                                                                  : "other");
        dialog->hide();
        pump();
        activate(w);
        QTest::keyClick(w->Corresponsal, Qt::Key_S, Qt::ControlModifier);
        pump();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCOMPARE(owners, QStringList({"contest window", "contest window"}));
    QCOMPARE(env.dialogs.texts(), QStringList());
}

QTEST_MAIN(TestContestWindow)

#include "tst_contestwindow.moc"
