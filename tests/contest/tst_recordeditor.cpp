#include "contestfixture.h"

#include "contest/recordeditor.h"

#include <QComboBox>

using namespace contest;

namespace {
// A log of four QSOs: ids rise with the time, so the list shows the 14:03 QSO on top.
void fourQsos(const QString& log = "T", const QString& type = "Incremental")
{
    header(log, type);
    qso(log, "LU1AAA", "80m", "SSB", "1", type, "20240601", "1400");
    qso(log, "LU2BBB", "20m", "CW", "2", type, "20240601", "1401");
    qso(log, "LU3CCC", "40m", "SSB", "3", type, "20240601", "1402");
    qso(log, "LU4DDD", "80m", "CW", "4", type, "20240601", "1403");
}

ContestRecordEditor* editRow(ContestWindow* w, int row)
{
    QTreeWidgetItem* item = w->ListView2->topLevelItem(row);
    if (!item)
        return nullptr;
    const QPoint at = w->ListView2->visualItemRect(item).center();
    QTest::mouseClick(w->ListView2->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w->ListView2->viewport(), Qt::LeftButton, {}, at);
    pump();
    return Windows::form7();
}

ContestQsoRow stored(qint64 id)
{
    ContestQsoRow r;
    ContestRecords::read(id, &r);
    return r;
}

QStringList rowValues(const ContestQsoRow& r)
{
    return {r.Modo, r.Banda, r.MyCall, r.Estacion, r.Fecha, r.Hora, r.RSE, r.RSR, r.Frecuencia, r.LdA,
            r.Nombre_Sat, r.NombreLog, r.Obs};
}

// Leaves a box with Tab, as the operator does, and lets the check run.
void leave(QLineEdit* box)
{
    box->setFocus();
    pump();
    QTest::keyClick(box, Qt::Key_Tab);
    pump();
}
}

class TestRecordEditor : public QObject {
    Q_OBJECT
private slots:
    void doubleClickOpensTheRow();
    void untouchedSaveWritesTheSameValues();
    void bandChangeTouchesOnlyThatRow();
    void boxChecks_data();
    void boxChecks();
    void saveRefusesWhatTheChecksRefuse_data();
    void saveRefusesWhatTheChecksRefuse();
    void exchangeFilter_data();
    void exchangeFilter();
    void deleteAnsweredNoAndYes();
    void escapeClosesWithoutSaving();
    void f12OpensTheNewestQso();
    void f12InALogWithoutQsos();
};

void TestRecordEditor::doubleClickOpensTheRow()
{
    TestEnv env;
    fourQsos();
    ContestWindow* w = openLog("T");
    QVERIFY(w);
    // No row selected: a double click on the empty place opens nothing.
    EditSelectedContestQso();
    QVERIFY(!Windows::form7()->isVisible());

    ContestRecordEditor* e = editRow(w, 2);
    const QString id = w->ListView2->topLevelItem(2)->text(1);
    QVERIFY(e->isVisible());
    QVERIFY(e->isModal());
    QCOMPARE(e->windowTitle(), "Edición de Registro #" + id);
    QCOMPARE(e->CaptionId(), id.toLongLong());
    QCOMPARE(e->Label11->text(), QString("3"));
    QVERIFY(!e->Label11->isVisible());
    QCOMPARE(e->Combo1->currentText(), QString("20m"));
    QCOMPARE(e->Combo1->count(), 8);
    QCOMPARE(e->Combo2->currentText(), QString("CW"));
    QCOMPARE(e->Combo2->count(), 3);
    QCOMPARE(e->Text1->text(), QString("LU1ZZZ"));
    QCOMPARE(e->Text2->text(), QString("LU2BBB"));
    QCOMPARE(e->Text4->text(), QString("20240601"));
    QCOMPARE(e->Text5->text(), QString("1401"));
    QCOMPARE(e->Text6->text(), QString("2"));
    QCOMPARE(e->Text7->text(), QString("100"));
    QCOMPARE(e->Text3->text(), QString("3650")); // the stored frequency
    QCOMPARE(e->Label3->text(), QString("T"));
    QCOMPARE(e->Label10->text(), QString("Incremental"));
    QCOMPARE(app().ContestWindowFilling, -1);
    QCOMPARE(e->findChild<QPushButton*>("Command1")->text(), QString("Guardar"));
    QCOMPARE(e->findChild<QPushButton*>("Command2")->text(), QString("Eliminar"));
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestRecordEditor::untouchedSaveWritesTheSameValues()
{
    TestEnv env;
    fourQsos();
    ContestWindow* w = openLog("T");
    tick(w->Timer2);
    // The window shows SSB while the log's last QSO is CW: the return from the editor
    // selects CW without running the mode handler (which would ask to restart the serial).
    {
        const QSignalBlocker quiet(w->Combo1);
        setComboText(w->Combo1, "SSB");
    }
    w->RSE->setText("25");
    ContestRecordEditor* e = editRow(w, 2);
    const qint64 id = e->CaptionId();
    const QStringList before = rowValues(stored(id));
    QTest::mouseClick(e->Command1, Qt::LeftButton);
    pump();
    QVERIFY(!e->isVisible());
    QCOMPARE(rowValues(stored(id)), before);
    QCOMPARE(stored(id).Frecuencia, QString("3650"));
    // The list is loaded again with the same row selected.
    QCOMPARE(w->ListView2->topLevelItemCount(), 4);
    QCOMPARE(w->ListView2->currentItem(), w->ListView2->topLevelItem(2));
    QVERIFY(w->ListView2->currentItem()->isSelected());
    // The contest window's activation ran with its handlers quiet.
    QCOMPARE(app().ContestWindowFilling, 0);
    QCOMPARE(w->Combo1->currentText(), QString("CW"));
    QCOMPARE(w->RSE->text(), QString("5"));
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestRecordEditor::bandChangeTouchesOnlyThatRow()
{
    TestEnv env;
    fourQsos();
    Db::exec("UPDATE Tabla2 SET Obs='nota', Operador='OP1'");
    ContestWindow* w = openLog("T");
    QList<ContestQsoRow> all;
    ContestStore::ContestQsos("T", &all);
    ContestRecordEditor* e = editRow(w, 1);
    const qint64 id = e->CaptionId();
    QVERIFY(setComboText(e->Combo1, "40m"));
    e->Text7->setText("077");
    QTest::mouseClick(e->Command1, Qt::LeftButton);
    pump();
    for (const ContestQsoRow& r : all) {
        ContestQsoRow expected = r;
        if (r.id == id) {
            expected.Banda = "40m";
            expected.RSR = "077";
        }
        QCOMPARE(rowValues(stored(r.id)), rowValues(expected));
    }
    QSqlQuery q;
    Db::select(q, "SELECT Operador FROM Tabla2 WHERE id=?", {id});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("OP1"));
    QCOMPARE(w->ListView2->topLevelItem(1)->text(2), QString("40m"));
    QCOMPARE(w->ListView2->topLevelItem(1)->text(11), QString("077"));
}

void TestRecordEditor::boxChecks_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("date month 13") << "Text4" << "20241301" << QStringList{"Error en la fecha, mes 13!"};
    QTest::newRow("date day 32") << "Text4" << "20240132" << QStringList{"Error en la fecha, día 32!"};
    QTest::newRow("date 7 characters") << "Text4" << "2024011" << QStringList{"Error en la fecha, formato DDMMAAAA!"};
    QTest::newRow("date empty") << "Text4" << ""
                                << QStringList{"Error en la fecha, formato DDMMAAAA!", "Error en la fecha, día 0!"};
    QTest::newRow("date 31 February") << "Text4" << "20240231" << QStringList{"Error en la fecha, día 31!"};
    QTest::newRow("date 29 February, no leap year") << "Text4" << "20230229" << QStringList{"Error en la fecha, día 29!"};
    QTest::newRow("date 29 February, leap year") << "Text4" << "20240229" << QStringList{};
    QTest::newRow("date 31 April") << "Text4" << "20240431" << QStringList{"Error en la fecha, día 31!"};
    QTest::newRow("time 2575") << "Text5" << "2575"
                               << QStringList{"Error en la HORA 25!", "Error en los MINUTOS 75!"};
    QTest::newRow("time 930") << "Text5" << "930"
                              << QStringList{"Error en la HORA, formato HHMM!", "Error en la HORA 93!"};
    QTest::newRow("time 2359") << "Text5" << "2359" << QStringList{};
    QTest::newRow("time empty") << "Text5" << "" << QStringList{"Error en la HORA, formato HHMM!"};
    // "?" passes the digit keys; the hour and minute checks read leading digits only.
    QTest::newRow("time 1?30") << "Text5" << "1?30" << QStringList{"Error en la HORA, formato HHMM!"};
    QTest::newRow("date ?0240601") << "Text4" << "?0240601" << QStringList{"Error en la fecha, formato DDMMAAAA!"};
    QTest::newRow("kHz 999") << "Text3" << "999" << QStringList{"999 KHz NO ES BANDA DE CONCURSO!"};
    QTest::newRow("kHz 150 MHz") << "Text3" << "150000" << QStringList{};
    QTest::newRow("kHz one more") << "Text3" << "150001" << QStringList{"150001 KHz NO ES BANDA DE CONCURSO!"};
    QTest::newRow("kHz 1 MHz") << "Text3" << "1000" << QStringList{};
    QTest::newRow("kHz empty") << "Text3" << "" << QStringList{"Ingrese la frecuencia en KHZ!"};
}

void TestRecordEditor::boxChecks()
{
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(QStringList, messages);
    TestEnv env;
    fourQsos();
    ContestWindow* w = openLog("T");
    ContestRecordEditor* e = editRow(w, 0);
    auto* b = e->findChild<QLineEdit*>(box);
    b->setText(value);
    leave(b);
    QCOMPARE(env.dialogs.texts(), messages);
    for (const auto& m : env.dialogs.messages)
        QCOMPARE(m.icon, MsgIcon::Exclamation);
    // A failing box keeps its value and gets the focus back.
    QCOMPARE(b->text(), value);
    QCOMPARE(b->hasFocus(), !messages.isEmpty());
}

void TestRecordEditor::saveRefusesWhatTheChecksRefuse_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("focusThere"); // the focus is in the box when Guardar is clicked
    QTest::newRow("31 February, typed") << "Text4" << "20240231" << QStringList{"Error en la fecha, día 31!"} << true;
    QTest::newRow("month 13, typed") << "Text4" << "20241301" << QStringList{"Error en la fecha, mes 13!"} << true;
    QTest::newRow("month 13, elsewhere") << "Text4" << "20241301" << QStringList{"Error en la fecha, mes 13!"} << false;
    QTest::newRow("time 2575, typed") << "Text5" << "2575"
                                      << QStringList{"Error en la HORA 25!", "Error en los MINUTOS 75!"} << true;
    QTest::newRow("time 1?30, elsewhere") << "Text5" << "1?30" << QStringList{"Error en la HORA, formato HHMM!"} << false;
    QTest::newRow("kHz empty, elsewhere") << "Text3" << "" << QStringList{"Ingrese la frecuencia en KHZ!"} << false;
    QTest::newRow("kHz 999, typed") << "Text3" << "999" << QStringList{"999 KHz NO ES BANDA DE CONCURSO!"} << true;
}

void TestRecordEditor::saveRefusesWhatTheChecksRefuse()
{
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(QStringList, messages);
    QFETCH(bool, focusThere);
    TestEnv env;
    fourQsos();
    ContestWindow* w = openLog("T");
    ContestRecordEditor* e = editRow(w, 0);
    const qint64 id = e->CaptionId();
    const QStringList before = rowValues(stored(id));
    e->Text2->setText("LU9XYZ");
    auto* b = e->findChild<QLineEdit*>(box);
    b->setText(value);
    (focusThere ? b : e->Text2)->setFocus();
    pump();
    QTest::mouseClick(e->Command1, Qt::LeftButton);
    pump();
    QCOMPARE(env.dialogs.texts(), messages);
    QCOMPARE(rowValues(stored(id)), before);
    QVERIFY(e->isVisible());
    QVERIFY(b->hasFocus());

    // Mended, the same click saves.
    env.dialogs.clear();
    b->setText(box == "Text4" ? "20240228" : box == "Text5" ? "2230" : "7010");
    QTest::mouseClick(e->Command1, Qt::LeftButton);
    pump();
    QCOMPARE(env.dialogs.texts(), QStringList());
    QVERIFY(!e->isVisible());
    QCOMPARE(stored(id).Estacion, QString("LU9XYZ"));
}

void TestRecordEditor::exchangeFilter_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Incremental drops letters") << "Incremental" << "a1b2?" << "12?";
    QTest::newRow("Fija upper-cases") << "Fija" << "ba-1" << "BA1";
}

void TestRecordEditor::exchangeFilter()
{
    QFETCH(QString, type);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TestEnv env;
    fourQsos("T", type);
    ContestWindow* w = openLog("T");
    ContestRecordEditor* e = editRow(w, 0);
    for (QLineEdit* b : {e->Text6, e->Text7}) {
        b->clear();
        b->setFocus();
        QTest::keyClicks(b, typed);
        QCOMPARE(b->text(), shown);
    }
    // Callsign and digit boxes.
    e->Text2->clear();
    e->Text2->setFocus();
    QTest::keyClicks(e->Text2, "lu1-x/p");
    QCOMPARE(e->Text2->text(), QString("LU1X/P"));
    e->Text5->clear();
    e->Text5->setFocus();
    QTest::keyClicks(e->Text5, "1a2:3");
    QCOMPARE(e->Text5->text(), QString("123"));
}

void TestRecordEditor::deleteAnsweredNoAndYes()
{
    TestEnv env;
    fourQsos();
    ContestWindow* w = openLog("T");
    ContestRecordEditor* e = editRow(w, 1);
    const qint64 id = e->CaptionId();
    env.dialogs.answers = {MsgResult::No};
    QTest::mouseClick(e->Command2, Qt::LeftButton);
    pump();
    QCOMPARE(env.dialogs.texts(), QStringList{"Elimina el QSO con LU3CCC?"});
    QCOMPARE(env.dialogs.messages.at(0).icon, MsgIcon::Question);
    QCOMPARE(env.dialogs.messages.at(0).buttons, MsgButtons::YesNo);
    QCOMPARE(env.dialogs.messages.at(0).defaultButton, MsgResult::No);
    QVERIFY(!e->isVisible());
    QCOMPARE(rowCount("T"), 5);

    e = editRow(w, 1);
    env.dialogs.answers = {MsgResult::Yes};
    QTest::mouseClick(e->Command2, Qt::LeftButton);
    pump();
    QVERIFY(!e->isVisible());
    QCOMPARE(rowCount("T"), 4);
    QCOMPARE(stored(id).id, 0);
    QCOMPARE(w->ListView2->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(w->ListView2->topLevelItem(i)->text(1) != QString::number(id));
    QCOMPARE(w->Label9->text(), QString("3 QSOs "));
}

void TestRecordEditor::escapeClosesWithoutSaving()
{
    TestEnv env;
    fourQsos();
    ContestWindow* w = openLog("T");
    for (const char* boxName : {"Text2", "Text6", "Combo1"}) {
        ContestRecordEditor* e = editRow(w, 0);
        const qint64 id = e->CaptionId();
        const QStringList before = rowValues(stored(id));
        e->Text2->setText("LU9XYZ");
        auto* b = e->findChild<QWidget*>(boxName);
        b->setFocus();
        QPointer<ContestRecordEditor> guard(e);
        QTest::keyClick(b, Qt::Key_Escape);
        pump();
        QTest::qWait(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(guard.isNull(), boxName); // unloaded
        QCOMPARE(rowValues(stored(id)), before);
    }
    // The next opening starts from the design state.
    QCOMPARE(Windows::form7()->Label11->text(), QString("Label11"));
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestRecordEditor::f12OpensTheNewestQso()
{
    TestEnv env;
    header("T");
    qso("T", "LU1AAA", "80m", "SSB", "1", "Incremental", "20240601", "1400");
    const qint64 newest = qso("T", "LU2BBB", "20m", "CW", "1", "Incremental", "20240602", "0010");
    qso("T", "LU3CCC", "40m", "SSB", "2", "Incremental", "20240601", "2359"); // stored last, older
    ContestWindow* w = openLog("T");
    tick(w->Timer2);
    w->Corresponsal->setFocus();
    QTest::keyClick(w->Corresponsal, Qt::Key_F12);
    pump();
    ContestRecordEditor* e = Windows::form7();
    QVERIFY(e->isVisible());
    QCOMPARE(e->CaptionId(), newest);
    QCOMPARE(e->Text2->text(), QString("LU2BBB"));
    QCOMPARE(e->Label11->text(), QString("Label11"));
    QCOMPARE(app().ContestWindowFilling, -1);
    QCOMPARE(w->Corresponsal->text(), QString());

    e->Text6->setText("9");
    QTest::mouseClick(e->Command1, Qt::LeftButton);
    pump();
    QCOMPARE(stored(newest).RSE, QString("9"));
    // The saved QSO is the one selected.
    QVERIFY(w->ListView2->currentItem());
    QCOMPARE(w->ListView2->currentItem()->text(1), QString::number(newest));
    QCOMPARE(app().ContestWindowFilling, 0);
    QCOMPARE(env.dialogs.texts(), QStringList());
}

void TestRecordEditor::f12InALogWithoutQsos()
{
    TestEnv env;
    header("T");
    ContestWindow* w = openLog("T");
    w->Corresponsal->setFocus();
    QTest::keyClick(w->Corresponsal, Qt::Key_F12);
    pump();
    QVERIFY(!Windows::form7()->isVisible());
    QCOMPARE(app().ContestWindowFilling, 0);
    QCOMPARE(env.dialogs.texts(), QStringList());
}

QTEST_MAIN(TestRecordEditor)
#include "tst_recordeditor.moc"
