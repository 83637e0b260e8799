#include "testsupport.h"

#include "app/windows.h"
#include "core/state.h"
#include "edit_search/qsoeditwindow.h"
#include "main_window/mainwindow.h"
#include "rules/country.h"
#include "store/database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {
MainWindow* mainWindow(const QString& log = QStringLiteral("Base 1"))
{
    app().CurrentLogName = log;
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->ShowFirstPage();
    return w;
}

}

class TestF5 : public QObject {
    Q_OBJECT
private slots:
    void f5RightAfterStoringOpensThatQso();
    void withoutStoredIdOpensNewestOfLog();
    void fillsEveryControlFromRow_data();
    void fillsEveryControlFromRow();
    void nothingOfEarlierQsoStays();
    void emptyLogShowsMessage();
    void countOfTheLoadNotTheCaption_data();
    void countOfTheLoadNotTheCaption();
    void idOutsideLogOpensNothing_data();
    void idOutsideLogOpensNothing();
    void escClosesAndResets();
    void captionId_data();
    void captionId();
};

void TestF5::f5RightAfterStoringOpensThatQso()
{
    TestEnv env;
    env.addQsos("Base 1", 3);
    MainWindow* w = mainWindow();
    SetDxccTable({"LU;LU;SA;13;14;Argentina"});
    app().ClockStarted = true;
    w->Label2->setText("LU1ZZZ");
    w->Label3->setText("LU2OPR");
    w->Label8->setText("GF05AA");
    // An old date: the stored QSO is not the newest of the log.
    w->Fecha->setText("02/03/2020");
    w->Hora->setText("10:15");
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->Corresponsal->setFocus();
    typeText(w->Corresponsal, "LU9XYZ");
    w->RSE->setText("59");
    w->RSR->setText("58");
    w->Obs->setText("hola");
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    pump();
    const qint64 id = w->Label4->text().toLongLong();
    QVERIFY(id > 3);
    QCOMPARE(w->Label6->text(), QString("Log: Base 1, con 4 QSOs"));

    QString caption, callsign, date, time, remarks, rsr;
    ModalWatch watch([&](QWidget* m) {
        auto* f = qobject_cast<QsoEditWindow*>(m);
        QVERIFY(f);
        caption = f->windowTitle();
        callsign = f->Text2->text();
        date = f->Text4->text();
        time = f->Text5->text();
        remarks = f->Text8->text();
        rsr = f->Text7->text();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QVERIFY(watch.seen());
    QCOMPARE(caption, QString("Edición de QSO #%1").arg(id));
    QCOMPARE(callsign, QString("LU9XYZ"));
    QCOMPARE(date, QString("02/03/2020"));
    QCOMPARE(time, QString("10:15"));
    QCOMPARE(remarks, QString("hola"));
    QCOMPARE(rsr, QString("58"));
    QCOMPARE(app().EditCallerForm, QString("Form1"));
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestF5::withoutStoredIdOpensNewestOfLog()
{
    TestEnv env;
    // Inserted out of order: the newest by date and time is neither the first nor the last row.
    insertQso(testQso("LU1AAA", "05/01/2024", "10:00:00"));
    const qint64 newest = insertQso(testQso("LU2BBB", "05/01/2024", "23:59:00"));
    insertQso(testQso("LU3CCC", "31/12/2023", "23:59:59"));
    insertQso(testQso("LU4DDD", "06/01/2024", "00:00:00", "Otro"));
    insertQso(testQso("LU5EEE", "04/01/2024", "12:00:00"));
    MainWindow* w = mainWindow();
    QVERIFY(w->Label4->text().isEmpty());

    QString caption, callsign;
    ModalWatch watch([&](QWidget* m) {
        auto* f = static_cast<QsoEditWindow*>(m);
        caption = f->windowTitle();
        callsign = f->Text2->text();
    });
    w->EditLastQso();
    QVERIFY(watch.seen());
    QCOMPARE(caption, QString("Edición de QSO #%1").arg(newest));
    QCOMPARE(callsign, QString("LU2BBB"));
}

void TestF5::fillsEveryControlFromRow_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("lda");
    QTest::addColumn<QString>("satellite");
    QTest::addColumn<QStringList>("modeItems");
    QTest::addColumn<QString>("mhz");
    QTest::addColumn<int>("mhzCount");
    QTest::addColumn<QString>("khz");
    QTest::addColumn<QString>("uploaded");
    QTest::addColumn<QString>("confirmed");

    const QStringList base = {"SSB", "FM", "CW", "Sat"};
    QTest::newRow("plain") << "SSB" << "14.200" << "1" << "" << base << "14" << 30 << "200" << "SI" << "NO";
    QTest::newRow("mode appended") << "DVoice" << "7.050" << "2" << "" << (base + QStringList{"DVoice"}) << "7" << 30
                                   << "050" << "SI" << "SI";
    QTest::newRow("letter case counts") << "ssb" << "3.650" << "0" << "" << (base + QStringList{"ssb"}) << "3" << 30
                                        << "650" << "NO" << "NO";
    QTest::newRow("four kHz digits") << "CW" << "3.5255" << "" << "" << base << "3" << 30 << "5255" << "NO" << "NO";
    QTest::newRow("MHz not offered is added") << "Sat" << "1267.500" << " 2 " << "  AO-92 " << base << "1267" << 31
                                              << "500" << "SI" << "SI";
    QTest::newRow("no dot") << "FM" << "145" << "7" << "" << base << "145" << 30 << "" << "NO" << "NO";
    QTest::newRow("no frequency") << "FM" << "" << "x" << "" << base << "" << 30 << "" << "NO" << "NO";
}

void TestF5::fillsEveryControlFromRow()
{
    QFETCH(QString, mode);
    QFETCH(QString, frequency);
    QFETCH(QString, lda);
    QFETCH(QString, satellite);
    QFETCH(QStringList, modeItems);
    QFETCH(QString, mhz);
    QFETCH(int, mhzCount);
    QFETCH(QString, khz);
    QFETCH(QString, uploaded);
    QFETCH(QString, confirmed);

    TestEnv env;
    QsoRow r = testQso("LU7ABC", "15/08/2023", "09:05:33");
    r.Modo = mode;
    r.Banda = "20m";
    r.Frecuencia = frequency;
    r.LdA = lda;
    r.Nombre_Sat = satellite;
    r.MiGrid = "GF05TJ";
    r.SuGrid = "FF78";
    const qint64 id = insertQso(r);
    MainWindow* w = mainWindow();
    w->Label4->setText(QString::number(id));

    QMap<QString, QVariant> seen;
    ModalWatch watch([&](QWidget* m) {
        auto* f = static_cast<QsoEditWindow*>(m);
        seen["caption"] = f->windowTitle();
        seen["Text1"] = f->Text1->text();
        seen["Text2"] = f->Text2->text();
        seen["Text3"] = f->Text3->text();
        seen["Text4"] = f->Text4->text();
        seen["Text5"] = f->Text5->text();
        seen["Text6"] = f->Text6->text();
        seen["Text7"] = f->Text7->text();
        seen["Text8"] = f->Text8->text();
        seen["band"] = f->Label11->text();
        seen["modes"] = comboItems(f->Combo2);
        seen["mode"] = f->Combo2->currentText();
        seen["mhz"] = f->mhz->currentText();
        seen["mhzCount"] = f->mhz->count();
        seen["khz"] = f->Text9->text();
        seen["myGrid"] = f->Text10->text();
        seen["theirGrid"] = f->Text11->text();
        seen["satTicked"] = f->Check1->isChecked();
        seen["satName"] = f->Text12->text();
        seen["satShown"] = !f->Text12->isHidden() && !f->Label5[1]->isHidden();
        seen["uploaded"] = f->subidoALda->text();
        seen["confirmed"] = f->ConfALda->text();
    });
    w->EditLastQso();
    QVERIFY(watch.seen());

    QCOMPARE(seen["caption"].toString(), QString("Edición de QSO #%1").arg(id));
    QCOMPARE(seen["Text1"].toString(), QString("LU1ZZZ"));
    QCOMPARE(seen["Text2"].toString(), QString("LU7ABC"));
    QCOMPARE(seen["Text3"].toString(), QString("LU2OPR"));
    QCOMPARE(seen["Text4"].toString(), QString("15/08/2023"));
    QCOMPARE(seen["Text5"].toString(), QString("09:05"));
    QCOMPARE(seen["Text6"].toString(), QString("59"));
    QCOMPARE(seen["Text7"].toString(), QString("57"));
    QCOMPARE(seen["Text8"].toString(), QString("obs LU7ABC"));
    QCOMPARE(seen["band"].toString(), QString("20m"));
    QCOMPARE(seen["modes"].toStringList(), modeItems);
    QCOMPARE(seen["mode"].toString(), mode);
    QCOMPARE(seen["mhz"].toString(), mhz);
    QCOMPARE(seen["mhzCount"].toInt(), mhzCount);
    QCOMPARE(seen["khz"].toString(), khz);
    QCOMPARE(seen["myGrid"].toString(), QString("GF05TJ"));
    QCOMPARE(seen["theirGrid"].toString(), QString("FF78"));
    QCOMPARE(seen["satTicked"].toBool(), !satellite.trimmed().isEmpty());
    QCOMPARE(seen["satName"].toString(), satellite.trimmed());
    QCOMPARE(seen["satShown"].toBool(), !satellite.trimmed().isEmpty());
    QCOMPARE(seen["uploaded"].toString(), uploaded);
    QCOMPARE(seen["confirmed"].toString(), confirmed);
}

void TestF5::nothingOfEarlierQsoStays()
{
    TestEnv env;
    QsoRow full = testQso("LU1AAA", "01/01/2024", "10:00:00");
    full.Modo = "FM";
    full.Banda = "70cm";
    full.Frecuencia = "436.795";
    full.MiGrid = "GF05TJ";
    full.SuGrid = "FF78AB";
    full.Nombre_Sat = "SO-50";
    full.LdA = "2";
    const qint64 first = insertQso(full);
    QsoRow bare = testQso("LU2BBB", "02/01/2024", "11:00:00");
    bare.Frecuencia = "7.050";
    bare.LdA = "";
    bare.Obs = "";
    const qint64 second = insertQso(bare);
    MainWindow* w = mainWindow();

    // The first opening ends by hiding the window, as saving does: its controls stay loaded.
    w->Label4->setText(QString::number(first));
    ModalWatch hideIt([](QWidget* m) { m->hide(); });
    w->EditLastQso();
    QVERIFY(hideIt.seen());
    QsoEditWindow* f = Windows::form5();
    QCOMPARE(f->Text12->text(), QString("SO-50"));

    w->Label4->setText(QString::number(second));
    QMap<QString, QVariant> seen;
    ModalWatch watch([&](QWidget*) {
        seen["caption"] = f->windowTitle();
        seen["band"] = f->Label11->text();
        seen["mhz"] = f->mhz->currentText();
        seen["khz"] = f->Text9->text();
        seen["grids"] = f->Text10->text() + f->Text11->text();
        seen["sat"] = f->Check1->isChecked() || !f->Text12->text().isEmpty() || !f->Text12->isHidden();
        seen["lda"] = f->subidoALda->text() + f->ConfALda->text();
        seen["remarks"] = f->Text8->text();
        seen["mode"] = f->Combo2->currentText();
    });
    w->EditLastQso();
    QVERIFY(watch.seen());
    QCOMPARE(seen["caption"].toString(), QString("Edición de QSO #%1").arg(second));
    QCOMPARE(seen["band"].toString(), QString("40m"));
    QCOMPARE(seen["mhz"].toString(), QString("7"));
    QCOMPARE(seen["khz"].toString(), QString("050"));
    QCOMPARE(seen["grids"].toString(), QString());
    QCOMPARE(seen["sat"].toBool(), false);
    QCOMPARE(seen["lda"].toString(), QString("NONO"));
    QCOMPARE(seen["remarks"].toString(), QString());
    QCOMPARE(seen["mode"].toString(), QString("SSB"));
}

void TestF5::emptyLogShowsMessage()
{
    TestEnv env;
    QsoStore::insertPlaceholder("Base 1");
    env.addQsos("Otro", 2);
    MainWindow* w = mainWindow();
    QCOMPARE(w->Label6->text(), QString("Log: Base 1, con 0 QSOs"));
    // Even with an id remembered from another log.
    w->Label4->setText("1");
    ModalWatch watch([](QWidget*) {});
    w->EditLastQso();
    pump(30);
    QVERIFY(!watch.seen());
    QCOMPARE(env.dialogs.texts(), QStringList{"No hay QSOs para Editar!"});
    QCOMPARE(env.dialogs.messages.first().icon, MsgIcon::Exclamation);
    QVERIFY(app().EditCallerForm.isEmpty());
}

void TestF5::countOfTheLoadNotTheCaption_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("qsos");
    QTest::newRow("QSOs in a log named with ', con '") << "Club, con amigos" << 2;
    QTest::newRow("no QSOs in a log named like a count") << "Prueba, con 5 QSOs" << 0;
}

// F5 takes the log's QSO count from the list's last load, whatever the log's name says.
void TestF5::countOfTheLoadNotTheCaption()
{
    QFETCH(QString, log);
    QFETCH(int, qsos);
    TestEnv env;
    QsoStore::insertPlaceholder(log);
    env.addQsos(log, qsos);
    MainWindow* w = mainWindow(log);
    QCOMPARE(w->Label6->text(), QString("Log: %1, con %2 QSOs").arg(log).arg(qsos));
    ModalWatch hideIt([](QWidget* m) { m->hide(); });
    w->EditLastQso();
    pump(30);
    QCOMPARE(hideIt.seen(), qsos > 0);
    QCOMPARE(env.dialogs.texts(), qsos > 0 ? QStringList() : QStringList{"No hay QSOs para Editar!"});
}

void TestF5::idOutsideLogOpensNothing_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("QSO of another log") << false;
    QTest::newRow("QSO deleted since") << true;
}

void TestF5::idOutsideLogOpensNothing()
{
    QFETCH(bool, deleted);
    TestEnv env;
    env.addQsos("Base 1", 2);
    const qint64 other = insertQso(testQso("LU9OTR", "01/01/2024", "10:00:00", "Otro"));
    const qint64 own = insertQso(testQso("LU9OWN", "01/01/2024", "10:00:00"));
    const qint64 id = deleted ? own : other;
    if (deleted)
        QVERIFY(Db::exec("DELETE FROM Tabla1 WHERE id=?", {own}));
    MainWindow* w = mainWindow();
    w->Label4->setText(QString::number(id));
    ModalWatch watch([](QWidget*) {});
    w->EditLastQso();
    pump(30);
    QVERIFY(!watch.seen());
    QCOMPARE(env.dialogs.texts(), QStringList{QString("El QSO #%1 no está en el log Base 1!").arg(id)});
}

void TestF5::escClosesAndResets()
{
    TestEnv env;
    QsoRow r = testQso("LU7ABC", "15/08/2023", "09:05:33");
    r.Nombre_Sat = "AO-7";
    r.LdA = "2";
    const qint64 id = insertQso(r);
    MainWindow* w = mainWindow();
    w->Label4->setText(QString::number(id));

    bool fixedSize = false, buttons = false;
    ModalWatch watch([&](QWidget* m) {
        auto* f = static_cast<QsoEditWindow*>(m);
        fixedSize = f->minimumSize() == f->maximumSize();
        buttons = f->Command1->text() == "Guardar" && f->Command2->text() == "Eliminar";
        f->Text8->setFocus();
        QTest::keyClick(f->Text8, Qt::Key_Escape);
    });
    w->EditLastQso();
    QVERIFY(watch.seen());
    QVERIFY(fixedSize);
    QVERIFY(buttons);
    QsoEditWindow* f = Windows::form5();
    QVERIFY(!f->isVisible());
    // Closed: back to the design state for the next opening.
    QCOMPARE(f->windowTitle(), QString("Edición de QSO"));
    QCOMPARE(f->Text2->text(), QString());
    QCOMPARE(f->Label11->text(), QString("Banda"));
    QCOMPARE(f->ConfALda->text(), QString("NO"));
    QCOMPARE(f->Combo2->count(), 0);
    QCOMPARE(f->mhz->count(), 0);
    QVERIFY(!f->Check1->isChecked());
    QVERIFY(!f->Text12->isHidden());
}

void TestF5::captionId_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<qint64>("id");
    QTest::newRow("id") << "Edición de QSO #123" << qint64(123);
    QTest::newRow("nothing follows") << "Edición de QSO #" << qint64(0);
    QTest::newRow("design caption") << "Edición de QSO" << qint64(0);
    QTest::newRow("large") << "Edición de QSO #4294967297" << qint64(4294967297LL);
}

void TestF5::captionId()
{
    QFETCH(QString, caption);
    QFETCH(qint64, id);
    TestEnv env;
    QsoEditWindow* f = Windows::form5();
    f->setWindowTitle(caption);
    QCOMPARE(f->CaptionId(), id);
}

QTEST_MAIN(TestF5)
#include "tst_f5.moc"
