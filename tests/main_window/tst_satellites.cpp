#include "testsupport.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "main_window/satellites.h"
#include "rules/country.h"
#include "store/database.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {
MainWindow* started(TestEnv& env, bool clock = true)
{
    Q_UNUSED(env);
    QsoStore::insertPlaceholder("Base 1");
    app().CurrentLogName = "Base 1";
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    if (clock)
        w->TickUtcClock();
    return w;
}

MainWindow* shown(TestEnv& env)
{
    MainWindow* w = started(env);
    SetDxccTable({"LU;LU;SA;13;14;Argentina"});
    w->Label2->setText("LU1ZZZ");
    w->Label3->setText("LU2OPR");
    showActive(w);
    w->Corresponsal->setFocus(Qt::TabFocusReason);
    pump();
    return w;
}

// The operator's choice of a satellite in the list (also of the one already chosen).
void choose(MainWindow* w, const QString& name)
{
    const int i = w->Combo3->findText(name);
    QVERIFY2(i >= 0, qPrintable(name));
    w->Combo3->setCurrentIndex(i);
    emit w->Combo3->activated(i);
}

QStringList labels(MainWindow* w)
{
    return {w->Subida->text(), w->Bajada->text(), w->Modo->text(), w->Subtono->text()};
}

QStringList entry(MainWindow* w)
{
    return {w->Combo1->currentText(), w->mhz->currentText(), w->Text1->text(), w->Label7->text()};
}

QStringList items(QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}
}

class TestSatellites : public QObject {
    Q_OBJECT
private slots:
    void defaultListOnFirstStart();
    void satelliteLines_data();
    void satelliteLines();
    void uplinkParts_data();
    void uplinkParts();
    void choosingAgainRunsAgain();
    void choosingBeforeTheClockTicks();
    void leavingGivesBackTheEarlierValues();
    void leavingChecksTheFrequencyTheBoxesEndWith_data();
    void leavingChecksTheFrequencyTheBoxesEndWith();
    void enteringWithNoSatelliteChosen();
    void satelliteQsoStoredThroughTheWindow();
    void choosingMarksTheCallsignBox_data();
    void choosingMarksTheCallsignBox();
    void startupRestoresSatelliteMode();
    void lastSatelliteNotInTheList();
    void unreadableListIsReported();
    void passesPage();
};

void TestSatellites::defaultListOnFirstStart()
{
    TestEnv env;
    MainWindow* w = started(env, false);
    QCOMPARE(env.readRaw("satelites.txt"),
             QByteArray("AO-7;70cm;2m;SSB;100.4\r\nAO-73;70cm;2m;SSB; \r\nXW-2A;70cm;2m;SSB; \r\n"
                        "XW-2B;70cm;2m;SSB; \r\nXW-2C;70cm;2m;SSB; \r\nXW-2D;70cm;2m;SSB; \r\n"
                        "XW-2F;70cm;2m;SSB; \r\nCAS-4A;70cm;2m;SSB; \r\nCAS-4B;70cm;2m;SSB; \r\n"
                        "LILACSAT-2;2m;70cm;SSB;\r\nFO-29;2m;70cm;SSB; \r\nSO-50;2m;70cm;FM;67.0\r\n"
                        "AO-85;70cm;2m;FM;67.0\r\nIO-86;2m;70cm;FM;88.5\r\nAO-91;70cm;2m;FM;67.0\r\n"
                        "AO-92;70cm;2m;FM;67.0\r\n"));
    QCOMPARE(items(w->Combo3),
             (QStringList{"AO-7", "AO-73", "XW-2A", "XW-2B", "XW-2C", "XW-2D", "XW-2F", "CAS-4A", "CAS-4B",
                          "LILACSAT-2", "FO-29", "SO-50", "AO-85", "IO-86", "AO-91", "AO-92"}));
    QCOMPARE(w->Combo3->currentIndex(), -1);
    QCOMPARE(w->Combo3->currentText(), QString());
    QCOMPARE(labels(w), (QStringList{"Subida:70cm", "Bajada:2m", "Modo:FM", "SubTono:67.0"}));
    QVERIFY(w->Frame2->isHidden() && w->Command15->isHidden());
    QCOMPARE(w->Frame2->parentWidget(), w->Frame1);
    QCOMPARE(w->Command15->toolTip(), QString("Pasos en AMSAT LU"));
    QVERIFY(!QFile::exists(env.file("memsat.ini")));
    QVERIFY(env.dialogs.messages.isEmpty());

    // Ticking the box shows the frame and the passes button and locks the three boxes.
    w->Check2->setChecked(true);
    QVERIFY(!w->Frame2->isHidden() && !w->Command15->isHidden());
    QVERIFY(!w->Combo1->isEnabled() && !w->mhz->isEnabled() && !w->Text1->isEnabled());
}

void TestSatellites::satelliteLines_data()
{
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("shown");   // Subida, Bajada, Modo, SubTono
    QTest::addColumn<QStringList>("entered"); // mode, MHz, kHz, band

    const QStringList defaults = SatelliteFile::defaultLines();
    QTest::newRow("five fields, sub-tone") << defaults << 0
        << QStringList{"Subida: 70cm ", "Bajada: 2m", "Modo: SSB", "SubTono: 100.4"}
        << QStringList{"SSB", "435", "550", "70cm"};
    QTest::newRow("2 m uplink, FM") << defaults << 11
        << QStringList{"Subida: 2m ", "Bajada: 70cm", "Modo: FM", "SubTono: 67.0"}
        << QStringList{"FM", "145", "550", "2m"};
    QTest::newRow("no sub-tone") << defaults << 9
        << QStringList{"Subida: 2m ", "Bajada: 70cm", "Modo: SSB", "SubTono: "}
        << QStringList{"SSB", "145", "550", "2m"};
    QTest::newRow("six fields") << QStringList{"X;2m;70cm;FM;67.0;145.850"} << 0
        << QStringList{"Subida: 2m 145.850", "Bajada: 70cm", "Modo: FM", "SubTono: 67.0"}
        << QStringList{"FM", "145", "850", "2m"};
    QTest::newRow("blank frequency") << QStringList{"Y;70cm;2m;SSB; ; "} << 0
        << QStringList{"Subida: 70cm  ", "Bajada: 2m", "Modo: SSB", "SubTono:  "}
        << QStringList{"SSB", "435", "550", "70cm"};
    QTest::newRow("five fields under six")
        << QStringList{"A;2m;70cm;FM;67.0;145.850", "B;70cm;2m;FM;88.5"} << 1
        << QStringList{"Subida: 70cm ", "Bajada: 2m", "Modo: FM", "SubTono: 88.5"}
        << QStringList{"FM", "435", "550", "70cm"};
    QTest::newRow("two lines with one name: the first")
        << QStringList{"D;2m;70cm;FM;67.0;145.900", "D;70cm;2m;SSB; ;435.300"} << 1
        << QStringList{"Subida: 2m 145.900", "Bajada: 70cm", "Modo: FM", "SubTono: 67.0"}
        << QStringList{"FM", "145", "900", "2m"};
    QTest::newRow("23 cm uplink") << QStringList{"E;23cm;70cm;FM; ;1267.500"} << 0
        << QStringList{"Subida: 23cm 1267.500", "Bajada: 70cm", "Modo: FM", "SubTono:  "}
        << QStringList{"FM", "1267", "500", "23cm"};
    QTest::newRow("uplink at 440 MHz") << QStringList{"F;70cm;2m;SSB; ;440.000"} << 0
        << QStringList{"Subida: 70cm 440.000", "Bajada: 2m", "Modo: SSB", "SubTono:  "}
        << QStringList{"SSB", "440", "000", "70cm"};
}

void TestSatellites::satelliteLines()
{
    QFETCH(QStringList, file);
    QFETCH(int, index);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, entered);
    TestEnv env;
    env.writeFile("satelites.txt", file);
    MainWindow* w = started(env);
    w->Check2->setChecked(true);
    w->Combo3->setCurrentIndex(index);
    emit w->Combo3->activated(index);
    QCOMPARE(labels(w), shown);
    QCOMPARE(entry(w), entered);
    QCOMPARE(env.readFile("memsat.ini"), QStringList{w->Combo3->itemText(index)});
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestSatellites::uplinkParts_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("mhz");
    QTest::addColumn<QString>("khz");
    QTest::newRow("70 cm") << "Subida: 70cm 435.100" << "435" << "100";
    QTest::newRow("70 cm, none") << "Subida: 70cm " << "435" << "550";
    QTest::newRow("2 m, blank") << "Subida: 2m  " << "145" << "550";
    QTest::newRow("23 cm") << "Subida: 23cm 1267.500" << "1267" << "500";
    QTest::newRow("23 cm, none") << "Subida: 23cm " << "" << "";
    QTest::newRow("loaded list, none chosen") << "Subida:70cm" << "" << "";
    QTest::newRow("hand-written short kHz") << "Subida: 2m 145.85" << "" << "";
}

void TestSatellites::uplinkParts()
{
    QFETCH(QString, caption);
    QFETCH(QString, mhz);
    QFETCH(QString, khz);
    const UplinkParts p = UplinkPartsFromCaption(caption);
    QCOMPARE(p.mhz, mhz);
    QCOMPARE(p.khz, khz);
}

void TestSatellites::choosingAgainRunsAgain()
{
    TestEnv env;
    MainWindow* w = started(env);
    w->Check2->setChecked(true);
    choose(w, "AO-7");
    w->Text1->setText("123");
    choose(w, "AO-7");
    QCOMPARE(w->Text1->text(), QString("550"));
}

void TestSatellites::choosingBeforeTheClockTicks()
{
    TestEnv env;
    MainWindow* w = started(env, false);
    setComboText(w->Combo1, "CW");
    setComboText(w->mhz, "7");
    w->Text1->setText("025");
    const QStringList before = entry(w);
    choose(w, "AO-7");
    QCOMPARE(labels(w), (QStringList{"Subida: 70cm ", "Bajada: 2m", "Modo: SSB", "SubTono: 100.4"}));
    QCOMPARE(env.readFile("memsat.ini"), QStringList{"AO-7"});
    QCOMPARE(entry(w), before);

    w->TickUtcClock();
    choose(w, "AO-7");
    QCOMPARE(entry(w), (QStringList{"SSB", "435", "550", "70cm"}));
}

void TestSatellites::leavingGivesBackTheEarlierValues()
{
    TestEnv env;
    env.writeFile("satelites.txt", QStringList(SatelliteFile::defaultLines()) << "E;23cm;70cm;FM; ;1267.500");
    MainWindow* w = started(env);
    choose(w, "AO-73"); // a 70 cm satellite without frequency chosen before entering
    setComboText(w->Combo1, "CW");
    setComboText(w->mhz, "7");
    w->Text1->setText("025");
    QCOMPARE(w->Label7->text(), QString("40m"));

    w->Check2->setChecked(true);
    QCOMPARE(entry(w), (QStringList{"CW", "435", "550", "70cm"})); // the mode box keeps its text
    choose(w, "SO-50");
    choose(w, "E");
    QCOMPARE(entry(w), (QStringList{"FM", "1267", "500", "23cm"}));

    w->Check2->setChecked(false);
    QCOMPARE(entry(w), (QStringList{"CW", "7", "025", "40m"}));
    QCOMPARE(w->RSE->text(), QString("599"));
    QVERIFY(w->Combo1->isEnabled() && w->mhz->isEnabled() && w->Text1->isEnabled());
    QVERIFY(w->Frame2->isHidden() && w->Command15->isHidden());
    QCOMPARE(w->mhz->count(), 30); // the 23 cm entry goes with satellite mode
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestSatellites::leavingChecksTheFrequencyTheBoxesEndWith_data()
{
    QTest::addColumn<QString>("mhz");
    QTest::addColumn<QString>("khz");
    QTest::addColumn<QString>("band");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("10.100, in the band") << "10" << "100" << "30m" << QStringList();
    QTest::newRow("10.300, out of the band") << "10" << "300" << "30m"
                                             << QStringList{"10.300 KHz\r\n\r\nFuera de banda!"};
    QTest::newRow("3.450, out of the band") << "3" << "450" << "80m"
                                            << QStringList{"3.450 KHz\r\n\r\nFuera de banda!"};
    QTest::newRow("3.700, in the band") << "3" << "700" << "80m" << QStringList();
}

// Satellite mode ticked and cleared with the mouse, a satellite chosen in between: the
// frequency given back is checked as the boxes then show it, not with the satellite's kHz.
void TestSatellites::leavingChecksTheFrequencyTheBoxesEndWith()
{
    QFETCH(QString, mhz);
    QFETCH(QString, khz);
    QFETCH(QString, band);
    QFETCH(QStringList, said);
    TestEnv env;
    MainWindow* w = shown(env);
    w->Text1->clear();
    setComboText(w->mhz, mhz);
    w->Text1->setText(khz);
    QTest::mouseClick(w->Check2, Qt::LeftButton);
    QVERIFY(w->Check2->isChecked());
    choose(w, "AO-7");
    QCOMPARE(w->Text1->text(), QString("550"));
    env.dialogs.clear();
    QTest::mouseClick(w->Check2, Qt::LeftButton);
    QVERIFY(!w->Check2->isChecked());
    QCOMPARE(env.dialogs.texts(), said);
    QCOMPARE(entry(w), (QStringList{"SSB", mhz, khz, band}));
}

void TestSatellites::enteringWithNoSatelliteChosen()
{
    TestEnv env;
    MainWindow* w = started(env);
    setComboText(w->mhz, "7");
    w->Text1->setText("025");
    w->Check2->setChecked(true);
    QCOMPARE(entry(w), (QStringList{"SSB", "7", "025", "40m"}));
    QVERIFY(!w->Frame2->isHidden());
}

void TestSatellites::satelliteQsoStoredThroughTheWindow()
{
    TestEnv env;
    MainWindow* w = shown(env);
    w->Fecha->setText("02/03/2024");
    w->Hora->setText("14:05");
    QTest::mouseClick(w->Check2, Qt::LeftButton);
    QVERIFY(w->Check2->isChecked());
    w->Corresponsal->setFocus(Qt::TabFocusReason);
    typeText(w->Corresponsal, "lu1abc");
    QTest::keyClick(w->Corresponsal, Qt::Key_Return);
    pump();
    QCOMPARE(env.dialogs.texts(), QStringList{"Elija un satélite!"});
    QVERIFY(w->Combo3->hasFocus());

    // The operator picks SO-50 with the keyboard.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(w->Combo3, Qt::Key_Down);
    pump();
    QCOMPARE(w->Combo3->currentText(), QString("SO-50"));
    QVERIFY(w->Corresponsal->hasFocus());
    QCOMPARE(entry(w), (QStringList{"FM", "145", "550", "2m"}));
    // The walk passes the locked kHz box: callsign, reports, locator, remarks, stored.
    QTest::keyClick(w->Corresponsal, Qt::Key_Return);
    QVERIFY(w->RSE->hasFocus());
    QTest::keyClick(w->RSE, Qt::Key_Return);
    QVERIFY(w->RSR->hasFocus());
    QTest::keyClick(w->RSR, Qt::Key_Return);
    QVERIFY(w->Text2->hasFocus());
    QTest::keyClick(w->Text2, Qt::Key_Return);
    QVERIFY(w->Obs->hasFocus());
    QTest::keyClick(w->Obs, Qt::Key_Return);
    pump();
    QCOMPARE(env.dialogs.texts(), QStringList{"Elija un satélite!"});
    QSqlQuery q;
    QVERIFY(Db::select(q, "SELECT * FROM Tabla1 WHERE [Modo]<>''"));
    QVERIFY(q.next());
    const QsoRow r = QsoStore::fromQuery(q);
    QCOMPARE(r.Estacion, QString("LU1ABC"));
    QCOMPARE(r.Nombre_Sat, QString("SO-50"));
    QCOMPARE(r.Modo, QString("FM"));
    QCOMPARE(r.Banda, QString("2m"));
    QCOMPARE(r.Frecuencia, QString("145.550"));
    QVERIFY(!q.next());
}

void TestSatellites::choosingMarksTheCallsignBox_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::newRow("keyboard") << false;
    QTest::newRow("list opened with the mouse") << true;
}

// The focus comes back to the callsign box with its light-blue mark, as when it is entered.
void TestSatellites::choosingMarksTheCallsignBox()
{
    QFETCH(bool, mouse);
    TestEnv env;
    MainWindow* w = shown(env);
    QTest::mouseClick(w->Check2, Qt::LeftButton);
    QVERIFY(w->Corresponsal->hasFocus());
    QTest::mouseClick(w->Combo3, Qt::LeftButton); // the list takes the focus
    pump();
    if (mouse) {
        QAbstractItemView* view = w->Combo3->view();
        QTRY_VERIFY(view->isVisible());
        const QModelIndex so50 = view->model()->index(w->Combo3->findText("SO-50"), 0);
        view->scrollTo(so50);
        QTest::qWait(QApplication::doubleClickInterval() + 50); // the list takes no click sooner
        const QPoint at = view->visualRect(so50).center();
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    } else {
        w->Combo3->hidePopup();
        QTest::keyClick(w->Combo3, Qt::Key_Down);
    }
    pump();
    pump();
    QCOMPARE(w->Combo3->currentText(), QString(mouse ? "SO-50" : "AO-7"));
    QVERIFY(w->Corresponsal->hasFocus());
    QCOMPARE(app().ActiveEntryField, 1);
    QCOMPARE(backColour(w->Corresponsal), QColor(192, 192, 255));
    QCOMPARE(backColour(w->Text2), QColor(Qt::white));
}

void TestSatellites::startupRestoresSatelliteMode()
{
    TestEnv env;
    env.writeFile("memqSat.cfg", {"1"});
    env.writeFile("memsat.ini", {"SO-50"});
    env.writeFile("memModo.cfg", {"CW"});
    env.writeFile("memMhz.cfg", {"7"});
    env.writeFile("memKhz.cfg", {"025"});
    MainWindow* w = started(env, false);
    QVERIFY(w->Check2->isChecked());
    QVERIFY(!w->Frame2->isHidden() && !w->Command15->isHidden());
    QCOMPARE(w->Combo3->currentText(), QString("SO-50"));
    QCOMPARE(labels(w), (QStringList{"Subida: 2m ", "Bajada: 70cm", "Modo: FM", "SubTono: 67.0"}));
    QCOMPARE(entry(w).mid(0, 3), (QStringList{"CW", "145", "550"}));
    QVERIFY(!w->mhz->isEnabled());

    w->TickUtcClock();
    w->Check2->setChecked(false);
    QCOMPARE(entry(w).mid(0, 3), (QStringList{"CW", "7", "025"}));
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestSatellites::lastSatelliteNotInTheList()
{
    TestEnv env;
    env.writeFile("memsat.ini", {"NO-SUCH"});
    MainWindow* w = started(env, false);
    QCOMPARE(w->Combo3->currentIndex(), -1);
    QCOMPARE(w->Subida->text(), QString("Subida:70cm"));

    // A chosen name the file no longer carries changes nothing.
    w->TickUtcClock();
    w->Check2->setChecked(true);
    env.writeFile("satelites.txt", {"AO-7;70cm;2m;SSB;100.4"});
    const QStringList before = entry(w);
    choose(w, "SO-50");
    QCOMPARE(w->Subida->text(), QString("Subida:70cm"));
    QCOMPARE(entry(w), before);
    QCOMPARE(env.readFile("memsat.ini"), QStringList{"NO-SUCH"});
}

void TestSatellites::unreadableListIsReported()
{
    TestEnv env;
    QDir(env.dir()).mkdir("satelites.txt"); // cannot be written nor read as a file
    MainWindow* w = started(env, false);
    QCOMPARE(w->Combo3->count(), 0);
    QCOMPARE(env.dialogs.messages.size(), 1);
    QVERIFY(env.dialogs.lastText().contains("satelites.txt"));
    QCOMPARE(env.readFile("debug.txt"), (QStringList{"1", "2", "3", "4"})); // start-up goes on
}

void TestSatellites::passesPage()
{
    TestEnv env;
    MainWindow* w = started(env);
    w->Check2->setChecked(true);
    w->Command15->click();
    QCOMPARE(env.shell.opened, QStringList{"http://www.amsat.org.ar/pass.htm"});
}

QTEST_MAIN(TestSatellites)
#include "tst_satellites.moc"
