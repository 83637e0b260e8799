#include "contestfixture.h"

#include "contest/contestanalysis.h"
#include "rules/country.h"

#include <QCheckBox>
#include <QListWidget>
#include <QProgressBar>

using namespace contest;

namespace {
// One contest QSO: "mode|call|rsr|hhmm" on 20240601, band 40m, or "mode|call|rsr|hhmm|band|yyyymmdd".
void row(const QString& log, const QString& ownCall, const QString& line)
{
    const QStringList f = line.split('|');
    ContestQsoRow r;
    r.Modo = f[0];
    r.Estacion = f[1];
    r.RSR = f[2];
    r.Hora = f[3];
    r.Banda = f.size() > 4 ? f[4] : "40m";
    r.Fecha = f.size() > 5 ? f[5] : "20240601";
    r.MyCall = ownCall;
    r.RSE = "1";
    r.NombreLog = r.LdA = log;
    r.Nombre_Sat = "Incremental";
    ContestStore::insert(r, nullptr);
}

void prefixTable()
{
    SetDxccTable({"LU;LU;SA;13;14;Argentina", "CX;CX;SA;13;14;Uruguay", "PY;PY;SA;11;15;Brazil",
                  "EA;EA;EU;14;37;Spain", "OA;OA;SA;10;12;Peru"});
}

ContestAnalysisWindow* openAnalysis()
{
    MainWindow* m = mainWindow();
    m->anacal->trigger();
    pump();
    return Windows::form13();
}

bool analyse(ContestAnalysisWindow* w, const QString& log)
{
    for (int i = 0; i < w->ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = w->ListView1->topLevelItem(i);
        if (item->text(1) != log)
            continue;
        const QPoint at = w->ListView1->visualItemRect(item).center();
        QTest::mouseClick(w->ListView1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w->ListView1->viewport(), Qt::LeftButton, {}, at);
        pump();
        return true;
    }
    return false;
}

// QSOs, time, rate, dupes, mults of CW, then of PHONE.
QStringList figures(ContestAnalysisWindow* w)
{
    return {w->Label3->text(),  w->Label4->text(), w->Label5->text(), w->Label11->text(), w->Label6->text(),
            w->Label10->text(), w->Label9->text(), w->Label8->text(), w->Label12->text(), w->Label7->text()};
}
}

class TestContestAnalysis : public QObject {
    Q_OBJECT
private slots:
    void analysis_data();
    void analysis();
    void regionOfCall_data();
    void regionOfCall();
    void listingEscAndMenuAgain();
};

void TestContestAnalysis::analysis_data()
{
    QTest::addColumn<QString>("ownCall");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("option"); // "country", "serie" or "" (none chosen)
    QTest::addColumn<bool>("valenPropios");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("cwMults");
    QTest::addColumn<QStringList>("phoneMults");

    QStringList ten;
    const char* times[] = {"1400", "1403", "1406", "1410", "1413", "1416", "1420", "1423", "1426", "1430"};
    for (int i = 0; i < 10; ++i)
        ten << QString("CW|LU%1AAA|001|%2").arg(i).arg(times[i]);
    QTest::newRow("10 CW QSOs in 30 minutes") << "LU1ZZZ" << ten << "serie" << false
        << QStringList{"10", "30 min.", "20 QSOs/h.", "0", "1", "", "", "", "", ""} << QStringList{"001"}
        << QStringList{};
    QStringList seven;
    for (int i = 0; i < 7; ++i)
        seven << QString("SSB|LU%1AAA|%1|%2").arg(i).arg(i == 6 ? "1450" : QString("14%1").arg(i * 7, 2, 10, QChar('0')));
    QTest::newRow("7 SSB QSOs in 50 minutes") << "LU1ZZZ" << seven << "serie" << false
        << QStringList{"0", "", "", "", "", "7", "50 min.", "8 QSOs/h.", "0", "7"} << QStringList{}
        << QStringList{"0", "1", "2", "3", "4", "5", "6"};
    QTest::newRow("one QSO") << "LU1ZZZ" << QStringList{"CW|LU1AAA|5|1400"} << "serie" << false
        << QStringList{"1", "", "", "0", "1", "", "", "", "", ""} << QStringList{"5"} << QStringList{};
    QTest::newRow("all in one minute") << "LU1ZZZ"
        << QStringList{"CW|LU1AAA|5|1400", "CW|LU2AAA|6|1400", "CW|LU3AAA|7|1400"} << "serie" << false
        << QStringList{"3", "0 min.", " QSOs/h.", "0", "3", "", "", "", "", ""} << QStringList{"5", "6", "7"}
        << QStringList{};
    QTest::newRow("dupes across bands and modes") << "LU1ZZZ"
        << QStringList{"CW|LU1AAA|5|1400|40m", "CW|LU1AAA|5|1410|20m", "SSB|LU1AAA|5|1420|40m",
                       "SSB|LU2BBB|5|1430|40m", "SSB|LU2BBB|5|1440|40m"}
        << "serie" << false
        << QStringList{"2", "10 min.", "12 QSOs/h.", "1", "1", "3", "20 min.", "9 QSOs/h.", "1", "1"}
        << QStringList{"5"} << QStringList{"5"};
    QTest::newRow("FM in count and time only") << "LU1ZZZ"
        << QStringList{"SSB|LU1AAA|A|1400", "FM|LU1AAA|B|1420", "FM|LU2BBB|C|1430"} << "serie" << false
        << QStringList{"0", "", "", "", "", "3", "30 min.", "6 QSOs/h.", "0", "1"} << QStringList{}
        << QStringList{"A"};
    const QStringList argentine = {"CW|LU5AAA|1|1400", "CW|LU6DBB|1|1401", "CW|EA1XX|1|1402", "CW|LU7ABC|1|1403"};
    QTest::newRow("own province left out") << "LU1AZZ" << argentine << "country" << false
        << QStringList{"4", "3 min.", "80 QSOs/h.", "0", "2", "", "", "", "", ""}
        << QStringList{"Buenos Aires", "Spain"} << QStringList{};
    QTest::newRow("Valen Propios") << "LU1AZZ" << argentine << "country" << true
        << QStringList{"4", "3 min.", "80 QSOs/h.", "0", "3", "", "", "", "", ""}
        << QStringList{"Capital", "Buenos Aires", "Spain"} << QStringList{};
    QTest::newRow("own country Brazil left out") << "PY1ZZ"
        << QStringList{"SSB|PY2AA|1|1400", "SSB|CX1AA|1|1410", "SSB|OA4AA|1|1420"} << "country" << false
        << QStringList{"0", "", "", "", "", "3", "20 min.", "9 QSOs/h.", "0", "2"} << QStringList{}
        << QStringList{"Uruguay", "Peru"};
    QTest::newRow("own country Peru left out") << "OA4ZZ"
        << QStringList{"SSB|PY2AA|1|1400", "SSB|OA4AA|1|1420"} << "country" << false
        << QStringList{"0", "", "", "", "", "2", "20 min.", "6 QSOs/h.", "0", "1"} << QStringList{}
        << QStringList{"Brazil"};
    QTest::newRow("Serie Recibida: 001 and 1 are two") << "LU1ZZZ"
        << QStringList{"CW|LU1AAA|001|1400", "CW|LU2AAA|1|1410", "CW|LU3AAA|001|1420"} << "serie" << false
        << QStringList{"3", "20 min.", "9 QSOs/h.", "0", "2", "", "", "", "", ""} << QStringList{"001", "1"}
        << QStringList{};
    QTest::newRow("no option: received exchange") << "LU1ZZZ"
        << QStringList{"CW|LU1AAA|BA|1400", "CW|LU2AAA|CF|1410"} << "" << false
        << QStringList{"2", "10 min.", "12 QSOs/h.", "0", "2", "", "", "", "", ""} << QStringList{"BA", "CF"}
        << QStringList{};
    QTest::newRow("empty values add no multiplier") << "LU1ZZZ"
        << QStringList{"CW|ZZ9ZZ|1|1400", "CW|EA1XX|1|1410", "SSB|LU2DBB||1420"} << "country" << false
        << QStringList{"2", "10 min.", "12 QSOs/h.", "0", "1", "1", "", "", "0", "1"} << QStringList{"Spain"}
        << QStringList{"Buenos Aires"};
    QTest::newRow("empty received exchange") << "LU1ZZZ"
        << QStringList{"CW|LU1AAA||1400", "CW|LU2AAA|7|1410"} << "serie" << false
        << QStringList{"2", "10 min.", "12 QSOs/h.", "0", "1", "", "", "", "", ""} << QStringList{"7"}
        << QStringList{};
    QTest::newRow("a QSO that is no moment counts but for the span") << "LU1ZZZ"
        << QStringList{"CW|LU1AAA|1|1400", "CW|LU2AAA|2|2575", "CW|LU3AAA|3|1430", "CW|LU4AAA|4|1400|40m|20241301"}
        << "serie" << false
        << QStringList{"4", "30 min.", "8 QSOs/h.", "0", "4", "", "", "", "", ""} << QStringList{"1", "3", "2", "4"}
        << QStringList{};
    QTest::newRow("across midnight") << "LU1ZZZ"
        << QStringList{"CW|LU1AAA|1|2350|40m|20240601", "CW|LU2AAA|1|0020|40m|20240602"} << "serie" << false
        << QStringList{"2", "30 min.", "4 QSOs/h.", "0", "1", "", "", "", "", ""} << QStringList{"1"} << QStringList{};
}

void TestContestAnalysis::analysis()
{
    QFETCH(QString, ownCall);
    QFETCH(QStringList, rows);
    QFETCH(QString, option);
    QFETCH(bool, valenPropios);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, cwMults);
    QFETCH(QStringList, phoneMults);
    TestEnv env;
    prefixTable();
    header("TEST");
    for (const QString& r : rows)
        row("TEST", ownCall, r);
    ContestAnalysisWindow* w = openAnalysis();
    QVERIFY(w->isVisible());
    if (option == "country")
        w->Option1->setChecked(true);
    else if (option == "serie")
        w->Option2->setChecked(true);
    w->Check1->setChecked(valenPropios);
    QVERIFY(analyse(w, "TEST"));
    QCOMPARE(figures(w), expected);
    QCOMPARE(listEntries(w->List1), cwMults);
    QCOMPARE(listEntries(w->List3), phoneMults);
    QCOMPARE(w->Label13->text(), ownCall);
    QCOMPARE(w->ProgressBar1->value(), 100);
    QVERIFY(w->ListView1->isEnabled());
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestContestAnalysis::regionOfCall_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("region");
    QTest::newRow("LU, suffix from the fourth character") << "LU1AZZ" << "Capital";
    QTest::newRow("AY") << "AY1DAA" << "Buenos Aires";
    QTest::newRow("portable") << "LU1AZZ/D" << "Buenos Aires";
    QTest::newRow("CX") << "CX2ABC" << "Uruguay";
    QTest::newRow("CW") << "CW5X" << "Uruguay";
    QTest::newRow("PU") << "PU2ABC" << "Brazil";
    QTest::newRow("3G") << "3G1ABC" << "Chile";
    QTest::newRow("CE") << "CE3ABC" << "Chile";
    QTest::newRow("ZP") << "ZP5AA" << "Paraguay";
    QTest::newRow("OA") << "OA4AA" << "Peru";
    QTest::newRow("no suffix letter") << "LU1" << "";
}

void TestContestAnalysis::regionOfCall()
{
    QFETCH(QString, call);
    QFETCH(QString, region);
    QCOMPARE(RegionOfCall(call), region);
}

void TestContestAnalysis::listingEscAndMenuAgain()
{
    TestEnv env;
    prefixTable();
    header("SOLO CABECERA");
    header("A1", "Fija");
    row("A1", "LU1ZZZ", "CW|LU1AAA|BA|1400");
    row("A1", "LU1ZZZ", "CW|LU1AAA|BA|1401");
    header("B2");
    row("B2", "LU1ZZZ", "SSB|LU1AAA|1|1400");

    MainWindow* m = mainWindow();
    QCOMPARE(m->anacal->text(), QString("Análisis de Concurso"));
    QApplication::setActiveWindow(m);
    QVERIFY(QTest::qWaitForWindowActive(m));
    m->Corresponsal->setFocus();
    QTest::keyClick(m->Corresponsal, Qt::Key_M, Qt::ControlModifier);
    pump();
    ContestAnalysisWindow* w = Windows::form13();
    QVERIFY(w->isVisible());
    QVERIFY(w->isModal());
    QCOMPARE(w->windowTitle(), QString("Análisis"));
    QCOMPARE(w->ListView1->columnCount(), 4);
    QCOMPARE(w->ListView1->headerItem()->text(3), QString("QSOSs"));
    QCOMPARE(w->ListView1->columnWidth(0), 0);
    QCOMPARE(w->ListView1->topLevelItemCount(), 2); // the header-only log is not listed
    QCOMPARE(w->ListView1->topLevelItem(0)->text(0), QString("nombre2"));
    QCOMPARE((QStringList{w->ListView1->topLevelItem(0)->text(1), w->ListView1->topLevelItem(0)->text(2),
                          w->ListView1->topLevelItem(0)->text(3)}),
             (QStringList{"A1", "Fija", "2"}));
    QVERIFY(!w->List2->isVisible());
    QVERIFY(!w->List4->isVisible());
    QVERIFY(!w->Command1->isVisible());
    // The window opens on its first log, chosen; a double click while no row is selected does
    // nothing.
    QVERIFY(w->ListView1->topLevelItem(0)->isSelected());
    w->ListView1->clearSelection();
    w->AnalyseContestLog();
    QCOMPARE(w->Label13->text(), QString());

    w->Option2->setChecked(true);
    QVERIFY(analyse(w, "A1"));
    QCOMPARE(w->Label3->text(), QString("2"));
    QCOMPARE(w->Label10->text(), QString()); // no phone QSO: an empty PHONE label
    QCOMPARE(w->Label11->text(), QString("1"));
    QCOMPARE(listEntries(w->List2), QStringList{"LU1AAA"});

    // Another log: nothing carries over.
    QVERIFY(analyse(w, "B2"));
    QCOMPARE(figures(w), (QStringList{"0", "", "", "", "", "1", "", "", "0", "1"}));
    QCOMPARE(listEntries(w->List1), QStringList());

    // Esc hides it; the menu shows it again with the logs listed once and the choices kept.
    w->ListView1->setFocus();
    QTest::keyClick(w->ListView1, Qt::Key_Escape);
    pump();
    QVERIFY(!w->isVisible());
    m->anacal->trigger();
    pump();
    QVERIFY(w->isVisible());
    QCOMPARE(Windows::form13(), w);
    QCOMPARE(w->ListView1->topLevelItemCount(), 2);
    QVERIFY(w->Option2->isChecked());
    QCOMPARE(env.dialogs.texts(), QStringList());
}

QTEST_MAIN(TestContestAnalysis)
#include "tst_contestanalysis.moc"
