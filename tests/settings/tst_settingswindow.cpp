#include "testsupport.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "settings/ptt.h"
#include "settings/settingswindow.h"
#include "ui/lifecycle.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {
// The settings window on screen and active, as after opening it from the menu.
SettingsWindow* shownWindow()
{
    SettingsWindow* f = Windows::form2();
    f->show();
    QApplication::setActiveWindow(f);
    if (!QTest::qWaitForWindowActive(f))
        qWarning("settings window not active");
    return f;
}

void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    typeText(box, text);
}

// A valid set of station values.
void fillValid(SettingsWindow* f)
{
    f->Text1->setText("LU1ABC");
    f->Text2->setText("");
    f->Text3->setText("-3");
    f->Text4->setText("GF05TJ");
}
}

class TestSettingsWindow : public QObject {
    Q_OBJECT
private slots:
    void controlsAtFirstLoad();
    void guardarRefuses_data();
    void guardarRefuses();
    void guardarAccepts_data();
    void guardarAccepts();
    void enterSavesFromAnyBox();
    void cancelarSavesTheEdits();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
    void closeBoxAndEscapeDoNothing();
    void firstRunSaved();
    void firstRunCancelEndsTheProgram();
    void menuEntryRereadsTheFile();
    void keyFilters_data();
    void keyFilters();
    void pastedTextObeysTheRules();
    void gridLengthCheckedWhenLeft();
    void rtsAndDtrExcludeEachOther();
    void darkScheme();
    void passwordShownWhileHeld();
};

void TestSettingsWindow::controlsAtFirstLoad()
{
    TestEnv env;
    SettingsWindow* f = Windows::form2();
    QCOMPARE(f->objectName(), QString("Form2"));
    QCOMPARE(f->windowTitle(), QString("Configuración"));
    QCOMPARE(f->Text3->text(), QString("-3"));
    QCOMPARE(f->Text1->maxLength(), 15);
    QCOMPARE(f->Text4->maxLength(), 6);
    QCOMPARE(f->Text6->echoMode(), QLineEdit::Password);
    QCOMPARE(f->Puerto->count(), 0); // only ReadConfigFile fills the lists
    QVERIFY(!f->panta->isChecked() && !f->RTS->isChecked() && !f->DTR->isChecked());
    QVERIFY(f->Command6->isEnabled());
    QVERIFY(!f->Command7->isEnabled());
    QCOMPARE(f->Command7->toolTip(), QString("Detener"));
    for (const char* name : {"Text1", "Text5", "Puerto", "Command8", "Label6", "Label7", "sFondo"})
        QVERIFY2(f->findChild<QWidget*>(name), name);
    // The controls out of sight are there but never seen.
    f->show();
    for (QWidget* w : QList<QWidget*>{f->user_lda, f->pass_lda, f->Command4, f->Combo1, f->Combo2, f->ProgressBar1})
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    QVERIFY(f->Text1->isVisible());
}

void TestSettingsWindow::guardarRefuses_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    const int excl = int(MsgIcon::Exclamation);
    const int crit = int(MsgIcon::Critical);
    QTest::newRow("no station") << "Text1" << "" << "La Señal Distintiva de la Estación es obligatiria!" << excl;
    QTest::newRow("digits only") << "Text1" << "1234" << "1234 no es una señal distintiva!" << crit;
    QTest::newRow("letters only") << "Text1" << "LUABC" << "LUABC no es una señal distintiva!" << crit;
    QTest::newRow("operator letters") << "Text2" << "LU" << "LU no es una señal distintiva!" << crit;
    const QString utc = "Diferencia UTC incorrecta! Escriba las horas enteras, de -12 a 14.";
    for (const char* v : {"--", "5-", "?", "", "15", "-13", "1?"})
        QTest::newRow(qPrintable(QString("UTC '%1'").arg(v))) << "Text3" << v << utc << excl;
    QTest::newRow("grid of 4") << "Text4" << "GF05" << "Grilla incorrecta!" << excl;
    QTest::newRow("grid of 1") << "Text4" << "G" << "Grilla incorrecta!" << excl;
    const QString cannotHold = " tiene caracteres que no se pueden guardar en la configuración (saltos de línea, "
                               "tabulaciones o signos como € y –). Escríbalo solo con letras, números y signos comunes.";
    QTest::newRow("eQSL user with a line break")
        << "Text9" << "op\rEstacion=XX9XX" << "El Usuario de eQSL" + cannotHold << excl;
    QTest::newRow("QRZ user outside Latin-1") << "Text5" << "usuario€" << "El Usuario de QRZ.com" + cannotHold << excl;
    QTest::newRow("LdA user with a dash") << "Text8" << "Club – Norte"
                                          << "El Usuario de Log de Argentina" + cannotHold << excl;
    QTest::newRow("station with a line break")
        << "Text1" << "LU1ABC\nX" << "La Señal Distintiva de la Estación" + cannotHold << excl;
    QTest::newRow("QRZ password") << "Text6" << QString(QChar(184)) + "abc"
                                  << "La Contraseña de QRZ.com tiene caracteres que no se pueden guardar! Use otra "
                                     "contraseña."
                                  << excl;
    QTest::newRow("eQSL password") << "Text10" << "abc" + QString(QChar(255))
                                   << "La Contraseña de eQSL tiene caracteres que no se pueden guardar! Use otra "
                                      "contraseña."
                                   << excl;
}

void TestSettingsWindow::guardarRefuses()
{
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(int, icon);
    TestEnv env;
    SettingsWindow* f = shownWindow();
    fillValid(f);
    auto* edit = f->findChild<QLineEdit*>(box);
    QVERIFY(edit);
    edit->setText(value);
    f->Text5->setFocus();
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    QCOMPARE(env.dialogs.texts(), QStringList{message});
    QCOMPARE(int(env.dialogs.messages.first().icon), icon);
    QVERIFY(f->isVisible());
    QCOMPARE(f->focusWidget(), edit);
    QVERIFY(!QFile::exists(env.file("config.ini")));
}

void TestSettingsWindow::guardarAccepts_data()
{
    QTest::addColumn<QString>("utc");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("op");
    QTest::newRow("-3") << "-3" << "GF05TJ" << "";
    QTest::newRow("-12, no grid") << "-12" << "" << "lu9op";
    QTest::newRow("14") << "14" << "FF10AA" << "LU9OP/P";
    QTest::newRow("0") << "0" << "" << "";
}

void TestSettingsWindow::guardarAccepts()
{
    QFETCH(QString, utc);
    QFETCH(QString, grid);
    QFETCH(QString, op);
    TestEnv env;
    SettingsWindow* f = shownWindow();
    fillValid(f);
    f->Text3->setText(utc);
    f->Text4->setText(grid);
    f->Text2->setText(op);
    app().FirstRun = true;
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    QVERIFY(env.dialogs.messages.isEmpty());
    QVERIFY(f->isHidden());
    QVERIFY(!app().FirstRun);
    QVERIFY(Windows::form1()->Timer7->isActive()); // the presence notice goes out again
    const QStringList lines = env.readFile("config.ini");
    QCOMPARE(lines.size(), 20);
    QCOMPARE(lines.at(2), "DiferUTC=" + utc);
    QCOMPARE(lines.at(1), "Operador=" + op.toUpper());
    QCOMPARE(Windows::form1()->Label8->text(), grid);
}

void TestSettingsWindow::enterSavesFromAnyBox()
{
    TestEnv env;
    SettingsWindow* f = shownWindow();
    fillValid(f);
    f->Text9->setFocus();
    QTest::keyClick(f->Text9, Qt::Key_Return);
    QVERIFY(f->isHidden());
    QCOMPARE(env.readFile("config.ini").value(0), QString("Estacion=LU1ABC"));

    // Enter in the grid box with a short grid is refused once.
    QFile::remove(env.file("config.ini"));
    f = shownWindow();
    f->Text4->setText("GF0");
    f->Text4->setFocus();
    QTest::keyClick(f->Text4, Qt::Key_Enter);
    pump();
    QCOMPARE(env.dialogs.texts(), QStringList{"Grilla incorrecta!"});
    QVERIFY(f->isVisible());
    QVERIFY(!QFile::exists(env.file("config.ini")));
}

void TestSettingsWindow::cancelarSavesTheEdits()
{
    TestEnv env;
    MainWindow* m = Windows::form1();
    m->Timer7->start();
    SettingsWindow* f = shownWindow();
    fillValid(f);
    typeInto(f->Text5, "usuario");
    QTest::mouseClick(f->Command2, Qt::LeftButton);
    QVERIFY(f->isHidden());
    QVERIFY(!m->Timer7->isActive()); // the waiting presence notice is cancelled
    QCOMPARE(env.readFile("config.ini").value(9), QString("HAMQuser=usuario"));

    // Cancelar makes the same checks as Guardar.
    f = shownWindow();
    f->Text1->setText("LUABC");
    QTest::mouseClick(f->Command2, Qt::LeftButton);
    QCOMPARE(env.dialogs.lastText(), QString("LUABC no es una señal distintiva!"));
    QVERIFY(f->isVisible());
    QCOMPARE(env.readFile("config.ini").value(0), QString("Estacion=LU1ABC"));
}

void TestSettingsWindow::failedSaveChangesNothing_data()
{
    QTest::addColumn<QString>("log"); // the log in use, as config.ini holds it
    QTest::newRow("a log in use") << "Diario";
    QTest::newRow("no log in use yet") << "";
}

// A save that cannot reach the disk changes nothing in memory: after "Guardar" the window stays
// open with the edits and the main window shows what config.ini holds; "Cancelar", failing as
// well, leaves the settings as they were when the window was opened.
void TestSettingsWindow::failedSaveChangesNothing()
{
    QFETCH(QString, log);
    TestEnv env;
    QStringList lines{"Estacion=LU1ABC", "Operador=LU2OLD", "DiferUTC=-3", "GridLoca=GF05TJ", "Pantalla=0"};
    if (!log.isEmpty())
        lines << "LogenUso=" + log;
    env.writeFile("config.ini", lines);
    const QByteArray saved = env.readRaw("config.ini");
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->show();
    ReadConfigFile();
    const QColor light = backColour(w->Frame1);
    SettingsWindow* f = Windows::form2();

    bool openAfterGuardar = false;
    bool presenceAfterGuardar = true;
    QString editAfterGuardar, shownAfterGuardar;
    QTimer::singleShot(0, [&] {
        typeInto(f->Text2, "9");
        f->Text4->setText("FF10AA");
        f->panta->setChecked(true);
        {
            FullDisk full;
            QTest::mouseClick(f->Command1, Qt::LeftButton);
        }
        openAfterGuardar = f->isVisible();
        presenceAfterGuardar = w->Timer7->isActive();
        editAfterGuardar = f->Text2->text();
        shownAfterGuardar = w->Label3->text() + " " + w->Label8->text() + " " + w->Frame1->title();
        FullDisk full;
        QTest::mouseClick(f->Command2, Qt::LeftButton);
    });
    w->Timer7->stop();
    w->conf->setEnabled(true);
    w->conf->trigger();

    const QString failed = QString::fromUtf8("No se pudo guardar la configuración.\r\nNo se pudo escribir el archivo ")
                           + env.file("config.ini")
                           + QString::fromUtf8(":\nel archivo superó el tamaño máximo que admite el disco");
    const QStringList texts = env.dialogs.texts();
    QCOMPARE(texts.filter("No se pudo guardar la configuración"), (QStringList{failed, failed}));
    QVERIFY(openAfterGuardar);
    QCOMPARE(editAfterGuardar, QString("LU2OLD9"));
    QCOMPARE(shownAfterGuardar, "LU2OLD GF05TJ " + log);
    QVERIFY(!presenceAfterGuardar); // no presence notice for settings that were not kept
    QVERIFY(f->isHidden());
    QCOMPARE(f->Text2->text(), QString("LU2OLD"));
    QCOMPARE(f->Text4->text(), QString("GF05TJ"));
    QVERIFY(!f->panta->isChecked());
    QCOMPARE(backColour(w->Frame1), light);
    QCOMPARE(w->Label3->text() + " " + w->Label8->text() + " " + w->Frame1->title(), "LU2OLD GF05TJ " + log);
    QCOMPARE(app().CurrentLogName, log);
    QCOMPARE(env.readRaw("config.ini"), saved);
}

void TestSettingsWindow::closeBoxAndEscapeDoNothing()
{
    TestEnv env;
    SettingsWindow* f = shownWindow();
    QVERIFY(!f->close());
    QVERIFY(f->isVisible());
    f->Text1->setFocus();
    QTest::keyClick(f->Text1, Qt::Key_Escape);
    QVERIFY(f->isVisible());
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestSettingsWindow::firstRunSaved()
{
    TestEnv env;
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->show();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        SettingsWindow* f = Windows::form2();
        seen = f->isVisible() && f->isModal() && app().FirstRun && !w->archivo->isEnabled();
        QCOMPARE(f->Puerto->count(), 0);
        f->Text1->setText("lu1abc");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
    });
    w->StartupLoadOrFirstRun();
    QVERIFY(seen);
    QVERIFY(!app().FirstRun);
    QVERIFY(!ProgramEnded());
    QVERIFY(w->archivo->isEnabled());
    QCOMPARE(env.readFile("config.ini").value(0), QString("Estacion=LU1ABC"));
    QCOMPARE(env.readFile("config.ini").value(16), QString("Puerto  ="));
    QCOMPARE(w->Label2->text(), QString("LU1ABC"));
}

void TestSettingsWindow::firstRunCancelEndsTheProgram()
{
    TestEnv env;
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->show();
    QTimer::singleShot(0, [&] {
        SettingsWindow* f = Windows::form2();
        f->Text1->setText("LU1ABC");
        QTest::mouseClick(f->Command2, Qt::LeftButton);
    });
    w->StartupLoadOrFirstRun();
    QVERIFY(ProgramEnded());
    QVERIFY(!QFile::exists(env.file("config.ini")));
    QVERIFY(!w->archivo->isEnabled());
    QVERIFY(w->isHidden());
    QVERIFY(Windows::form2()->isHidden());
}

void TestSettingsWindow::menuEntryRereadsTheFile()
{
    TestEnv env;
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->show();
    env.writeFile("config.ini", {"Estacion=LU5XYZ", "DiferUTC=-4", "Pantalla=1"});
    SettingsWindow* f = Windows::form2();
    f->Text1->setText("typed, not saved");
    QString shown;
    QTimer::singleShot(0, [&] {
        shown = f->Text1->text() + " " + f->Text3->text();
        QTest::mouseClick(f->Command1, Qt::LeftButton);
    });
    w->conf->setEnabled(true);
    w->conf->trigger();
    QCOMPARE(shown, QString("LU5XYZ -4"));
    QVERIFY(f->isHidden());
    QVERIFY(f->panta->isChecked());
    QCOMPARE(backColour(w->Frame1), QColor(64, 64, 64));
}

void TestSettingsWindow::keyFilters_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("grid FF10AA") << "Text4" << "ff10aa" << "FF10AA";
    QTest::newRow("grid digit first") << "Text4" << "1FF" << "FF";
    QTest::newRow("grid letter third") << "Text4" << "FFA10" << "FF10";
    QTest::newRow("grid seventh") << "Text4" << "FF10AAB" << "FF10AA";
    QTest::newRow("grid ? and blank") << "Text4" << "F? F" << "FF";
    QTest::newRow("UTC -10") << "Text3" << "-10" << "-10";
    QTest::newRow("UTC + and .") << "Text3" << "+5.5" << "55";
    QTest::newRow("UTC ?") << "Text3" << "?" << "?";
    QTest::newRow("UTC letters") << "Text3" << "a-b3" << "-3";
    QTest::newRow("callsign") << "Text1" << "lu1abc/p" << "LU1ABC/P";
    QTest::newRow("callsign drops") << "Text1" << "lu-1 ñ.a" << "LU1A";
    QTest::newRow("operator") << "Text2" << "ea4?x" << "EA4?X";
}

void TestSettingsWindow::keyFilters()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TestEnv env;
    SettingsWindow* f = shownWindow();
    auto* edit = f->findChild<QLineEdit*>(box);
    edit->clear();
    typeInto(edit, typed);
    QCOMPARE(edit->text(), shown);
    // Backspace still works, and Ctrl+V brings back what it took.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), shown.left(shown.size() - 1));
    QApplication::clipboard()->setText(shown.right(1).toLower());
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), shown);
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestSettingsWindow::pastedTextObeysTheRules()
{
    TestEnv env;
    SettingsWindow* f = shownWindow();
    const QPair<QLineEdit*, QPair<QString, QString>> cases[] = {
        {f->Text1, {"lu 1-abc", "LU1ABC"}}, {f->Text2, {"ea.4/x", "EA4/X"}}, {f->Text3, {"a-5", "-5"}}};
    for (const auto& c : cases) {
        c.first->clear();
        c.first->setFocus();
        QApplication::clipboard()->setText(c.second.first);
        c.first->paste();
        QCOMPARE(c.first->text(), c.second.second);
    }
}

void TestSettingsWindow::gridLengthCheckedWhenLeft()
{
    TestEnv env;
    SettingsWindow* f = shownWindow();
    typeInto(f->Text4, "GF05");
    QTest::keyClick(f->Text4, Qt::Key_Tab);
    pump();
    QCOMPARE(env.dialogs.texts(), QStringList{"Grilla incorrecta!"});
    QCOMPARE(f->focusWidget(), f->Text4);

    // Six characters or none leave quietly.
    env.dialogs.clear();
    typeInto(f->Text4, "TJ");
    QTest::keyClick(f->Text4, Qt::Key_Tab);
    pump();
    QVERIFY(env.dialogs.messages.isEmpty());
    QVERIFY(f->focusWidget() != f->Text4);
}

void TestSettingsWindow::rtsAndDtrExcludeEachOther()
{
    TestEnv env;
    SettingsWindow* f = shownWindow();
    QTest::mouseClick(f->RTS, Qt::LeftButton);
    QVERIFY(f->RTS->isChecked() && !f->DTR->isChecked());
    QCOMPARE(ConfiguredPttLine(), QString("RTS"));
    QTest::mouseClick(f->DTR, Qt::LeftButton);
    QVERIFY(!f->RTS->isChecked() && f->DTR->isChecked());
    QCOMPARE(ConfiguredPttLine(), QString("DTR"));
    f->RTS->setChecked(true); // from code, as the configuration reader does
    QVERIFY(!f->DTR->isChecked());
    QTest::mouseClick(f->RTS, Qt::LeftButton); // clearing the ticked one ticks neither
    QVERIFY(!f->RTS->isChecked() && !f->DTR->isChecked());
    QCOMPARE(ConfiguredPttLine(), QString("DTR"));
}

void TestSettingsWindow::darkScheme()
{
    TestEnv env;
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->resize(w->size());
    const QImage normal = w->grab().toImage();
    const QColor entryBox = backColour(w->Corresponsal);
    const QColor tx = backColour(w->Label13);
    const QColor button = w->Command2->palette().color(QPalette::Button);
    SettingsWindow* f = shownWindow();
    const QPoint onBox(8, f->panta->height() / 2);
    QTest::mouseClick(f->panta, Qt::LeftButton, {}, onBox);
    QVERIFY(f->panta->isChecked());
    const QColor dark(64, 64, 64);
    for (QWidget* c : QList<QWidget*>{w, w->Frame1, w->Frame5, w->Check1, w->Check3, w->Label1[3], w->Label1[11],
                                      w->Label6, w->Label8, w->Label10[2], w->txt_total, w->Subtono, w->Label9})
        QVERIFY2(backColour(c) == dark && c->autoFillBackground(), qPrintable(c->objectName()));
    QCOMPARE(w->ListView2->palette().color(QPalette::Base), QColor(192, 192, 192));
    // Text boxes, buttons and the Tx indicator keep their colours.
    QCOMPARE(backColour(w->Corresponsal), entryBox);
    QCOMPARE(w->Corresponsal->palette().color(QPalette::Base), entryBox);
    QCOMPARE(backColour(w->Label13), tx);
    QCOMPARE(w->Command2->palette().color(QPalette::Button), button);
    QCOMPARE(w->Combo1->palette().color(QPalette::Base), QApplication::palette(w->Combo1).color(QPalette::Base));
    QCOMPARE(w->menuBar()->palette().color(QPalette::Window), QApplication::palette(w->menuBar()).color(QPalette::Window));

    QTest::mouseClick(f->panta, Qt::LeftButton, {}, onBox);
    const QColor face = colourFromWin(0x8000000F);
    for (QWidget* c : QList<QWidget*>{w, w->Frame1, w->Check2, w->Label1[0], w->Label10[0]})
        QVERIFY2(backColour(c) == face, qPrintable(c->objectName()));
    QCOMPARE(w->ListView2->palette().color(QPalette::Base), colourFromWin(0x80000005));
    // Off again, the window looks as it did before: no caption paints a patch over its frame.
    QVERIFY(w->grab().toImage() == normal);
}

void TestSettingsWindow::passwordShownWhileHeld()
{
    TestEnv env;
    SettingsWindow* f = shownWindow();
    f->Text7->setText("secreto");
    for (auto [picture, box] : {std::pair<QWidget*, QLineEdit*>{f->Image1, f->Text6}, {f->Image2, f->Text7},
                                {f->Image3, f->Text10}, {f->Command3, f->pass_lda}}) {
        QTest::mousePress(picture, Qt::RightButton);
        QVERIFY2(box->echoMode() == QLineEdit::Normal, qPrintable(picture->objectName()));
        QTest::mouseRelease(picture, Qt::RightButton);
        QCOMPARE(box->echoMode(), QLineEdit::Password);
    }
}

QTEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
