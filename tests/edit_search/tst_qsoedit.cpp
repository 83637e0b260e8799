#include "testsupport.h"

#include "screenreader.h"

#include "app/windows.h"
#include "core/state.h"
#include "edit_search/qsoedit.h"
#include "edit_search/qsoeditwindow.h"
#include "edit_search/search.h"
#include "edit_search/searchwindow.h"
#include "main_window/mainwindow.h"
#include "main_window/qsolist.h"
#include "online/lookupwindow.h"
#include "online/webfixture.h"
#include "settings/settingswindow.h"
#include "store/database.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <optional>

namespace {
MainWindow* mainWindow()
{
    app().CurrentLogName = "Base 1";
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->ShowFirstPage();
    w->show();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        qWarning("main window not active");
    return w;
}

QTreeWidgetItem* rowOf(QTreeWidget* list, qint64 id)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(1) == QString::number(id))
            return list->topLevelItem(i);
    }
    return nullptr;
}

// The search list's row of the QSO id, -1 when it is not listed.
int rowOf(const QsoListView* list, qint64 id)
{
    for (int i = 0; i < list->rowCount(); ++i) {
        if (list->text(i, 1) == QString::number(id))
            return i;
    }
    return -1;
}

// Opens the QSO id of the main list by a double click and runs act in the open window.
bool editFromMainList(MainWindow* w, qint64 id, const std::function<void(QsoEditWindow*)>& act)
{
    QTreeWidgetItem* item = rowOf(w->ListView2, id);
    if (!item)
        return false;
    w->ListView2->setCurrentItem(item);
    const QPoint at = w->ListView2->visualItemRect(item).center();
    ModalWatch watch([&](QWidget* m) {
        QApplication::setActiveWindow(m);
        act(static_cast<QsoEditWindow*>(m));
    });
    QTest::mouseClick(w->ListView2->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w->ListView2->viewport(), Qt::LeftButton, {}, at);
    return watch.seen();
}

QSqlQuery rowInDb(qint64 id)
{
    QSqlQuery q;
    Db::select(q, "SELECT *, typeof(LdA) AS t FROM Tabla1 WHERE id=?", {id});
    q.next();
    return q;
}

// Types into a box as the operator does (the box has the focus) and leaves it with Tab.
void typeAndLeave(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    typeText(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
    pump();
}

}

class TestQsoEdit : public QObject {
    Q_OBJECT
private slots:
    void openFromMainListFillsEveryControl_data();
    void openFromMainListFillsEveryControl();
    void emptyLogOpensNothing();
    void f5AfterListEditCarriesNothingOver();
    void keyRulesAndLimits();
    void leavingBoxes_data();
    void leavingBoxes();
    void bandFollowsFrequencyOnlyAfterOpening();
    void outOfBandWarningGivesTheKhzBoxBack_data();
    void outOfBandWarningGivesTheKhzBoxBack();
    void outOfBandIsToldOnceForAFrequency();
    void saveFromMainListReloadsPageOnShow();
    void saveRefusals_data();
    void saveRefusals();
    void saveKeepsFrequencyNotEdited_data();
    void saveKeepsFrequencyNotEdited();
    void saveKeepsTimeNotChanged_data();
    void saveKeepsTimeNotChanged();
    void saveThatFailsChangesNothing();
    void saveOfAQsoDeletedMeanwhile();
    void saveKeepsRemarksNotTouched();
    void deleteFromMainList_data();
    void deleteFromMainList();
    void searchListOpensWithItsOwnLists();
    void searchListSaveAndDelete();
    void deleteThenExportShowsMainListAgain();
    void searchListRefreshWalksEveryRow();
    void lookupAnswerStaysWithItsQso_data();
    void lookupAnswerStaysWithItsQso();
    void longSearchListWithScreenReader();
    void leavingGivesTheFocusBackToTheRow_data();
    void leavingGivesTheFocusBackToTheRow();
};

void TestQsoEdit::openFromMainListFillsEveryControl_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("lda");
    QTest::addColumn<QString>("satellite");
    QTest::addColumn<QString>("mhz");
    QTest::addColumn<int>("mhzCount");
    QTest::addColumn<QString>("khz");
    QTest::addColumn<QString>("shownGrid");
    QTest::addColumn<QString>("ldaLabels");

    QTest::newRow("plain") << "SSB" << "14.200" << "FF78" << "" << "" << "14" << 30 << "200" << "FF78" << "NONO";
    QTest::newRow("imported mode, comma, lower-case locator")
        << "USB" << "14,074" << "ff78ab" << "1" << "" << "14" << 30 << "074" << "FF78AB" << "SINO";
    QTest::newRow("four kHz digits, confirmed") << "CW" << "3.5255" << "GF05TJ" << "2" << "" << "3" << 30 << "5255"
                                                << "GF05TJ" << "SISI";
    QTest::newRow("23 cm added, satellite") << "FM" << "1267.500" << "FF78a" << "0" << " AO-92 " << "1267" << 31
                                            << "500" << "FF78A" << "NONO";
    QTest::newRow("satellite of blanks, other LdA")
        << "DV IP" << "145" << "" << "7" << "   " << "145" << 30 << "" << "" << "NONO";
}

void TestQsoEdit::openFromMainListFillsEveryControl()
{
    QFETCH(QString, mode);
    QFETCH(QString, frequency);
    QFETCH(QString, grid);
    QFETCH(QString, lda);
    QFETCH(QString, satellite);
    QFETCH(QString, mhz);
    QFETCH(int, mhzCount);
    QFETCH(QString, khz);
    QFETCH(QString, shownGrid);
    QFETCH(QString, ldaLabels);

    TestEnv env;
    QsoRow r = testQso("LU7ABC");
    r.Modo = mode;
    r.Banda = "20m";
    r.Frecuencia = frequency;
    r.MiGrid = "GF05TJ";
    r.SuGrid = grid;
    r.LdA = lda;
    r.Nombre_Sat = satellite;
    const qint64 id = insertQso(r);
    MainWindow* w = mainWindow();

    QMap<QString, QVariant> seen;
    QVERIFY(editFromMainList(w, id, [&](QsoEditWindow* f) {
        seen["caption"] = f->windowTitle();
        seen["boxes"] = QStringList{f->Text1->text(), f->Text2->text(), f->Text3->text(), f->Text4->text(),
                                    f->Text5->text(), f->Text6->text(), f->Text7->text(), f->Text8->text()};
        seen["band"] = f->Label11->text();
        seen["modes"] = comboItems(f->Combo2);
        seen["mode"] = f->Combo2->currentText();
        seen["mhz"] = f->mhz->currentText();
        seen["mhzCount"] = f->mhz->count();
        seen["khz"] = f->Text9->text();
        seen["myGrid"] = f->Text10->text();
        seen["theirGrid"] = f->Text11->text();
        seen["satName"] = f->Text12->text();
        seen["satShown"] = !f->Text12->isHidden() && !f->Label5[1]->isHidden();
        seen["lda"] = f->subidoALda->text() + f->ConfALda->text();
        seen["opening"] = app().EditOpenedFromList;
        seen["focus"] = f->focusWidget() == f->Text1;
    }));
    QCOMPARE(seen["caption"].toString(), QString("Edición de QSO #%1").arg(id));
    QCOMPARE(seen["boxes"].toStringList(), QStringList({"LU1ZZZ", "LU7ABC", "LU2OPR", "15/08/2023", "09:05", "59",
                                                        "57", "obs LU7ABC"}));
    QCOMPARE(seen["band"].toString(), QString("20m"));
    QStringList modes = {"SSB", "CW", "FM", "DVoice", "DV IP", "Echo", "Echo IP"};
    if (!modes.contains(mode))
        modes << mode;
    QCOMPARE(seen["modes"].toStringList(), modes);
    QCOMPARE(seen["mode"].toString(), mode);
    QCOMPARE(seen["mhz"].toString(), mhz);
    QCOMPARE(seen["mhzCount"].toInt(), mhzCount);
    QCOMPARE(seen["khz"].toString(), khz);
    QCOMPARE(seen["myGrid"].toString(), QString("GF05TJ"));
    QCOMPARE(seen["theirGrid"].toString(), shownGrid);
    QCOMPARE(seen["satName"].toString(), satellite.trimmed());
    QCOMPARE(seen["satShown"].toBool(), !satellite.trimmed().isEmpty());
    QCOMPARE(seen["lda"].toString(), ldaLabels);
    QCOMPARE(seen["opening"].toBool(), false); // the window is up: the band follows the frequency again
    QCOMPARE(seen["focus"].toBool(), true);
    QCOMPARE(app().EditCallerForm, QString("Form1"));
    QVERIFY(env.dialogs.messages.isEmpty()); // the stored band is shown, no warning on opening
}

void TestQsoEdit::emptyLogOpensNothing()
{
    TestEnv env;
    // A log whose name holds ", con" and whose list still shows a row of a QSO deleted since.
    app().CurrentLogName = "Club, con amigos";
    QsoRow r = testQso("LU7ABC");
    r.NombreLog = "Club, con amigos";
    const qint64 id = insertQso(r);
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->ShowFirstPage();
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(Db::exec("DELETE FROM Tabla1 WHERE id=?", {id}));
    QVERIFY(QsoStore::insertPlaceholder("Club, con amigos"));
    QVERIFY(!editFromMainList(w, id, [](QsoEditWindow*) {}));
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestQsoEdit::f5AfterListEditCarriesNothingOver()
{
    TestEnv env;
    QsoRow full = testQso("LU1AAA");
    full.Frecuencia = "436.795";
    full.Banda = "70cm";
    full.MiGrid = "GF05TJ";
    full.SuGrid = "FF78AB";
    full.Nombre_Sat = "SO-50";
    full.LdA = "2";
    const qint64 first = insertQso(full);
    QsoRow bare = testQso("LU2BBB", "16/08/2023");
    bare.LdA = "";
    const qint64 second = insertQso(bare);
    MainWindow* w = mainWindow();
    QVERIFY(editFromMainList(w, first, [](QsoEditWindow* f) { f->hide(); }));

    w->Label4->setText(QString::number(second));
    QMap<QString, QVariant> seen;
    ModalWatch watch([&](QWidget* m) {
        auto* f = static_cast<QsoEditWindow*>(m);
        seen["all"] = QStringList{f->windowTitle(), f->Label11->text(), f->mhz->currentText(), f->Text9->text(),
                                  f->Text10->text(), f->Text11->text(), f->Text12->text(),
                                  f->subidoALda->text() + f->ConfALda->text()};
        seen["sat"] = f->Check1->isChecked() || !f->Text12->isHidden();
        seen["modes"] = comboItems(f->Combo2);
    });
    w->EditLastQso();
    QVERIFY(watch.seen());
    QCOMPARE(seen["all"].toStringList(),
             QStringList({QString("Edición de QSO #%1").arg(second), "40m", "7", "050", "", "", "", "NONO"}));
    QCOMPARE(seen["sat"].toBool(), false);
    QCOMPARE(seen["modes"].toStringList(), QStringList({"SSB", "FM", "CW", "Sat"}));
}

void TestQsoEdit::keyRulesAndLimits()
{
    TestEnv env;
    QsoRow r = testQso("LU7ABC");
    r.Obs = QString(60, QLatin1Char('x')); // longer than can be typed: never cut
    const qint64 id = insertQso(r);
    MainWindow* w = mainWindow();
    QMap<QString, QString> seen;
    QVERIFY(editFromMainList(w, id, [&](QsoEditWindow* f) {
        const QList<QPair<QLineEdit*, QString>> typed = {
            {f->Text2, "lu9x/pé-z"}, {f->Text10, "gf05tj9"}, {f->Text4, "1a2/03/20245"},
            {f->Text5, "12:3a4x5"},  {f->Text9, "1?a23"},    {f->Text6, "5 9+1"},
            {f->Text12, "ao-7 é"}};
        for (const auto& [box, text] : typed) {
            box->setFocus();
            box->clear();
            typeText(box, text);
            seen[box->objectName()] = box->text();
        }
        f->Text8->setFocus();
        f->Text8->end(false);
        typeText(f->Text8, "abc");
        seen["Text8"] = f->Text8->text();
        // Pasted text obeys the same rules and limits.
        f->Text11->setFocus();
        f->Text11->clear();
        QApplication::clipboard()->setText("gf05tjkk");
        f->Text11->paste();
        seen["paste"] = f->Text11->text();
        // The kHz box keeps digits alone, "?" left out too, pasted as typed.
        f->Text9->setFocus();
        f->Text9->clear();
        QApplication::clipboard()->setText("1?a2");
        QTest::keyClick(f->Text9, Qt::Key_V, Qt::ControlModifier);
        seen["kHz paste"] = f->Text9->text();
    }));
    QCOMPARE(seen["kHz paste"], QString("12"));
    QCOMPARE(seen["Text2"], QString("LU9X/PZ"));
    QCOMPARE(seen["Text10"], QString("GF05TJ"));
    QCOMPARE(seen["Text4"], QString("12/03/2024"));
    QCOMPARE(seen["Text5"], QString("12:34"));
    QCOMPARE(seen["Text9"], QString("123"));
    QCOMPARE(seen["Text6"], QString("5 9"));
    QCOMPARE(seen["Text12"], QString("ao-7 é"));
    QCOMPARE(seen["Text8"], QString(60, QLatin1Char('x')));
    QCOMPARE(seen["paste"], QString("GF05TJ"));
}

void TestQsoEdit::leavingBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("after");

    const QString date = "Error Fecha!\r\nFormato: DD/MM/AAAA";
    QTest::newRow("date ok") << "Text4" << "29/02/2020" << "" << "29/02/2020";
    QTest::newRow("date 8 characters") << "Text4" << "1/2/2020" << date << "1/2/2020";
    QTest::newRow("date impossible") << "Text4" << "31/02/2020" << date << "31/02/2020";
    QTest::newRow("date empty") << "Text4" << "" << date << "";
    QTest::newRow("time ok") << "Text5" << "23:59" << "" << "23:59";
    QTest::newRow("time 24") << "Text5" << "24:00" << "Error Hora!\r\nMayor de 23." << "24:00";
    QTest::newRow("time 60") << "Text5" << "12:60" << "Error Minutos!\r\nMayor de 59." << "12:60";
    QTest::newRow("time no colon") << "Text5" << "1234" << "Error Hora!\r\nFormato: HH:MM" << "1234";
    QTest::newRow("time of ?") << "Text5" << "??:??" << "Error Hora!\r\nFormato: HH:MM" << "??:??";
    QTest::newRow("own locator 4") << "Text10" << "GF05" << "Grilla incorrecta!" << "GF05";
    QTest::newRow("own locator 6") << "Text10" << "GF05TJ" << "" << "GF05TJ";
    QTest::newRow("worked locator 4") << "Text11" << "FF78" << "" << "FF78";
    QTest::newRow("worked locator 5") << "Text11" << "FF78A" << "Grilla incorrecta!" << "FF78A";
    QTest::newRow("kHz empty") << "Text9" << "" << "" << "000";
    QTest::newRow("kHz 5") << "Text9" << "5" << "" << "500";
    QTest::newRow("kHz 12") << "Text9" << "12" << "" << "120";
    QTest::newRow("kHz 123") << "Text9" << "123" << "" << "123";
}

void TestQsoEdit::leavingBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, after);

    TestEnv env;
    QsoRow r = testQso("LU7ABC");
    r.Frecuencia = "14.200";
    r.Banda = "20m";
    const qint64 id = insertQso(r);
    MainWindow* w = mainWindow();
    QString shown;
    bool focusBack = false;
    QVERIFY(editFromMainList(w, id, [&](QsoEditWindow* f) {
        auto* b = f->findChild<QLineEdit*>(box);
        typeAndLeave(b, text);
        pump();
        shown = b->text();
        focusBack = f->focusWidget() == b;
    }));
    QCOMPARE(env.dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(env.dialogs.messages.first().icon, MsgIcon::Exclamation);
    QCOMPARE(shown, after);
    QCOMPARE(focusBack, !message.isEmpty());
}

void TestQsoEdit::bandFollowsFrequencyOnlyAfterOpening()
{
    struct Case {
        QString mhz, khz, band, warning;
    };
    const QList<Case> cases = {
        {"3", "450", "80m", "3.450 KHz\r\n\r\nFuera de banda!"},
        {"3", "500", "80m", ""},
        {"10", "300", "30m", "10.300 KHz\r\n\r\nFuera de banda!"},
        {"10", "250", "30m", ""},
        {"24", "889", "12m", "24.889 KHz\r\n\r\nFuera de banda!"},
        {"24", "890", "12m", ""},
        {"1267", "500", "23cm", ""},
        {"220", "100", "1.25m", ""},
        {"145", "500", "2m", ""},
        {"99", "000", "", ""},
    };
    TestEnv env;
    QsoRow r = testQso("LU7ABC");
    r.Frecuencia = "3.450";
    r.Banda = "80m";
    const qint64 id = insertQso(r);
    MainWindow* w = mainWindow();
    QStringList bands, warnings;
    QString openedBand;
    bool khzFocus = false;
    QVERIFY(editFromMainList(w, id, [&](QsoEditWindow* f) {
        openedBand = f->Label11->text();
        // Choosing 3 again, as the operator does: the warning now comes, once.
        f->mhz->activated(f->mhz->currentIndex());
        pump();
        khzFocus = f->focusWidget() == f->Text9;
        warnings << env.dialogs.texts().join("|");
        for (const Case& c : cases) {
            env.dialogs.clear();
            if (f->mhz->findText(c.mhz) < 0)
                f->mhz->addItem(c.mhz);
            f->Text9->setText(c.khz);
            f->mhz->setCurrentText(c.mhz == f->mhz->currentText() ? c.mhz : c.mhz);
            f->mhz->activated(f->mhz->currentIndex());
            pump();
            bands << f->Label11->text();
            warnings << env.dialogs.texts().join("|");
        }
    }));
    QCOMPARE(openedBand, QString("80m"));
    QVERIFY(khzFocus);
    QCOMPARE(warnings.takeFirst(), QString("3.450 KHz\r\n\r\nFuera de banda!"));
    for (int i = 0; i < cases.size(); ++i) {
        QCOMPARE(bands.at(i), cases.at(i).band);
        QCOMPARE(warnings.at(i), cases.at(i).warning);
    }
}

void TestQsoEdit::outOfBandWarningGivesTheKhzBoxBack_data()
{
    QTest::addColumn<bool>("modal");
    QTest::newRow("message answered at once") << false;
    QTest::newRow("modal message box") << true;
}

// The operator types 450 over the kHz of a QSO on 3 MHz and leaves the box with Tab: after
// "Fuera de banda!" the kHz box has the focus again, not "Mi Grilla" that Tab moved to.
void TestQsoEdit::outOfBandWarningGivesTheKhzBoxBack()
{
    QFETCH(bool, modal);
    TestEnv env;
    QsoRow r = testQso("LU7ABC");
    r.Frecuencia = "3.650";
    r.Banda = "80m";
    const qint64 id = insertQso(r);
    MainWindow* w = mainWindow();
    std::optional<RealMessageBoxes> boxes;
    if (modal)
        boxes.emplace();
    QStringList texts;
    QString focused, band;
    QVERIFY(editFromMainList(w, id, [&](QsoEditWindow* f) {
        pump();
        QTest::mouseClick(f->Text9, Qt::LeftButton);
        f->Text9->selectAll();
        for (int key : {Qt::Key_4, Qt::Key_5, Qt::Key_0, Qt::Key_Tab})
            keyClickToWindow(f, key);
        pump();
        if (modal) {
            // The desktop gives the keyboard back to the window once the box has gone.
            QTRY_VERIFY(!boxes->texts.isEmpty());
            QApplication::setActiveWindow(f);
            pump();
        }
        texts = modal ? boxes->texts : env.dialogs.texts();
        focused = focusedWidgetName();
        band = f->Label11->text();
        f->close();
    }));
    qInfo("%s: the focus in %s", QTest::currentDataTag(), qPrintable(focused));
    QCOMPARE(texts, QStringList{"3.450 KHz\r\n\r\nFuera de banda!"});
    QCOMPARE(focused, QString("QLineEdit Text9"));
    QCOMPARE(band, QString("80m"));
}

// MHz 3 chosen with the arrow key while the kHz box holds 100: "Fuera de banda!" once, and the
// kHz box has the focus. Left by Tab or Shift+Tab as it is, it tells nothing more; another kHz
// out of the band is told again.
void TestQsoEdit::outOfBandIsToldOnceForAFrequency()
{
    TestEnv env;
    QsoRow r = testQso("LU7ABC");
    r.Frecuencia = "5.100";
    r.Banda = "60m";
    const qint64 id = insertQso(r);
    MainWindow* w = mainWindow();
    QStringList told;
    QStringList focus;
    QVERIFY(editFromMainList(w, id, [&](QsoEditWindow* f) {
        pump();
        f->mhz->setFocus(Qt::TabFocusReason);
        keyClickToWindow(f, Qt::Key_Up);
        pump();
        told << env.dialogs.texts().join("|");
        focus << focusedWidgetName();
        for (int key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            f->Text9->setFocus(Qt::TabFocusReason);
            env.dialogs.clear();
            QTest::keyClick(f->Text9, Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            pump();
            told << env.dialogs.texts().join("|");
            focus << focusedWidgetName();
        }
        f->Text9->setFocus(Qt::TabFocusReason);
        f->Text9->selectAll();
        env.dialogs.clear();
        for (int key : {Qt::Key_4, Qt::Key_5, Qt::Key_0, Qt::Key_Tab})
            keyClickToWindow(f, key);
        pump();
        told << env.dialogs.texts().join("|");
        focus << focusedWidgetName();
        f->close();
    }));
    QCOMPARE(told, (QStringList{"3.100 KHz\r\n\r\nFuera de banda!", "", "", "3.450 KHz\r\n\r\nFuera de banda!"}));
    QCOMPARE(focus, (QStringList{"QLineEdit Text9", "QLineEdit Text10", "QComboBox mhz", "QLineEdit Text9"}));
}

void TestQsoEdit::saveFromMainListReloadsPageOnShow()
{
    TestEnv env;
    env.addQsos("Base 1", 30);
    QsoRow r = testQso("LU7ABC", "01/01/2020", "10:00:00");
    r.Nombre_Sat = "";
    const qint64 id = insertQso(r); // the oldest: on page 2
    MainWindow* w = mainWindow();
    w->GoToNextLogPage();
    QCOMPARE(app().LogPageFirstRecord, 21);
    QVERIFY(rowOf(w->ListView2, id));

    QVERIFY(editFromMainList(w, id, [&](QsoEditWindow* f) {
        f->Text8->setText("it's o'k");
        f->Text2->setText("LU8XYZ/D");
        f->Text5->setText("11:22");
        f->Text7->setText("5");
        f->Text12->setText("ao-7");
        f->Command1->click();
        QVERIFY(!f->isVisible());
        // Hidden, not closed: the controls keep the QSO.
        QCOMPARE(f->windowTitle(), QString("Edición de QSO #%1").arg(id));
        QCOMPARE(f->Text8->text(), QString("it's o'k"));
        QCOMPARE(f->Text12->text(), QString("AO-7"));
    }));
    QVERIFY(env.dialogs.messages.isEmpty());
    QSqlQuery q = rowInDb(id);
    QCOMPARE(q.value("Obs").toString(), QString("it's o'k"));
    QCOMPARE(q.value("Estacion").toString(), QString("LU8XYZ/D"));
    QCOMPARE(q.value("Hora").toString(), QString("11:22"));
    QCOMPARE(q.value("RSR").toString(), QString("5"));
    QCOMPARE(q.value("Fecha").toString(), QString("2020-01-01"));
    QCOMPARE(q.value("Frecuencia").toString(), QString("7.050"));
    QCOMPARE(q.value("Nombre_Sat").toString(), QString("AO-7"));
    QCOMPARE(q.value("Argento").toString(), QString("Buenos Aires"));
    QCOMPARE(q.value("Nombre Log").toString(), QString("Base 1"));
    QCOMPARE(q.value("LdA").toString(), QString());
    QCOMPARE(q.value("t").toString(), QString("text")); // '' and not NULL
    // The page on show is reloaded with the edited row.
    QCOMPARE(app().LogPageFirstRecord, 21);
    QVERIFY(w->ListView2->isVisible());
    QTreeWidgetItem* item = rowOf(w->ListView2, id);
    QVERIFY(item);
    QCOMPARE(item->text(2), QString("LU8XYZ/D"));
    QCOMPARE(item->text(15), QString());
}

void TestQsoEdit::saveRefusals_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("focus");

    const int crit = int(MsgIcon::Critical), excl = int(MsgIcon::Exclamation);
    QTest::newRow("Sat without satellite") << "Combo2" << "Sat" << "Debe agregar el nombre del Satélite" << crit
                                           << "Text12";
    QTest::newRow("no worked callsign") << "Text2" << "" << "Falta el Corresponsal!" << excl << "Text2";
    QTest::newRow("own station") << "Text2" << "LU1ZZZ" << "QSO con la propia estación???" << crit << "Text2";
    QTest::newRow("operator") << "Text2" << "LU2OPR" << "QSO con el Operador???" << crit << "Text2";
    QTest::newRow("report sent of blanks") << "Text6" << "  " << "Reporte incorrecto!" << excl << "Text6";
    QTest::newRow("report received empty") << "Text7" << "" << "Reporte incorrecto!" << excl << "Text7";
    // The boxes' own checks run again, also for a box the operator never left.
    QTest::newRow("date") << "Text4" << "31/02/2020" << "Error Fecha!\r\nFormato: DD/MM/AAAA" << excl << "Text4";
    QTest::newRow("time") << "Text5" << "2?:00" << "Error Hora!\r\nFormato: HH:MM" << excl << "Text5";
    QTest::newRow("own locator") << "Text10" << "GF05" << "Grilla incorrecta!" << excl << "Text10";
    QTest::newRow("worked locator") << "Text11" << "FF7" << "Grilla incorrecta!" << excl << "Text11";
}

void TestQsoEdit::saveRefusals()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(int, icon);
    QFETCH(QString, focus);

    TestEnv env;
    const qint64 id = insertQso(testQso("LU7ABC"));
    MainWindow* w = mainWindow();
    bool visible = false;
    QString focused, satellite;
    QVERIFY(editFromMainList(w, id, [&](QsoEditWindow* f) {
        f->Text12->setText(field == "Combo2" ? "  " : "rs-44");
        if (field == "Combo2") {
            f->Combo2->addItem(value); // as a QSO stored with that mode shows it
            setComboText(f->Combo2, value);
        }
        else
            f->findChild<QLineEdit*>(field)->setText(value);
        f->Command1->click();
        pump();
        visible = f->isVisible();
        focused = f->focusWidget() ? f->focusWidget()->objectName() : QString();
        satellite = f->Text12->text();
    }));
    QCOMPARE(env.dialogs.texts(), QStringList{message});
    QCOMPARE(int(env.dialogs.messages.first().icon), icon);
    QVERIFY(visible);
    QCOMPARE(focused, focus);
    // The satellite name is upper-cased by the first test even when a later one fails.
    if (field != "Combo2")
        QCOMPARE(satellite, QString("RS-44"));
    QSqlQuery q = rowInDb(id);
    QCOMPARE(q.value("Estacion").toString(), QString("LU7ABC"));
    QCOMPARE(q.value("LdA").toString(), QString("1"));
}

void TestQsoEdit::saveKeepsFrequencyNotEdited_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typedKhz");
    QTest::addColumn<QString>("saved");
    QTest::newRow("five decimals") << "14.07415" << "" << "14.07415";
    QTest::newRow("no dot, kHz box passed through") << "14" << "tab" << "14";
    QTest::newRow("comma") << "14,074" << "" << "14,074";
    QTest::newRow("kHz typed") << "14.07415" << "2" << "14.200";
    QTest::newRow("kHz typed on no dot") << "14" << "074" << "14.074";
}

void TestQsoEdit::saveKeepsFrequencyNotEdited()
{
    QFETCH(QString, stored);
    QFETCH(QString, typedKhz);
    QFETCH(QString, saved);
    TestEnv env;
    QsoRow r = testQso("LU7ABC");
    r.Frecuencia = stored;
    r.Banda = "20m";
    const qint64 id = insertQso(r);
    MainWindow* w = mainWindow();
    QVERIFY(editFromMainList(w, id, [&](QsoEditWindow* f) {
        if (typedKhz == "tab") {
            f->Text9->setFocus();
            QTest::keyClick(f->Text9, Qt::Key_Tab);
            pump();
            QCOMPARE(f->Text9->text(), QString("000"));
        } else if (!typedKhz.isEmpty()) {
            f->Text9->setFocus();
            f->Text9->selectAll();
            typeText(f->Text9, typedKhz);
        }
        f->Command1->click();
    }));
    QCOMPARE(rowInDb(id).value("Frecuencia").toString(), saved);
    QCOMPARE(rowInDb(id).value("Banda").toString(), QString("20m"));
}

void TestQsoEdit::saveKeepsTimeNotChanged_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed"); // "" leaves the time box alone
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("saved");
    QTest::newRow("seconds kept") << "05:12:20" << "" << "05:12" << "05:12:20";
    QTest::newRow("same time typed again") << "05:12:20" << "05:12" << "05:12" << "05:12:20";
    QTest::newRow("time changed") << "05:12:20" << "05:13" << "05:12" << "05:13";
    QTest::newRow("stored as a date and time") << "1899-12-30 13:14:00" << "" << "13:14" << "1899-12-30 13:14:00";
    QTest::newRow("date and time changed") << "1899-12-30 13:14:00" << "13:15" << "13:14" << "13:15";
    QTest::newRow("stored with a fraction of a second") << "13:14:27.123" << "" << "13:14" << "13:14:27.123";
}

// A save writes the time box only when the operator changed it: the seconds of a stored time
// stay, and the QSO keeps its place among those of the same minute.
void TestQsoEdit::saveKeepsTimeNotChanged()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    TestEnv env;
    const qint64 before = insertQso(testQso("LU1AAA", "07/03/2024", "05:12:30"));
    QsoRow r = testQso("LU7ABC", "07/03/2024", stored);
    const qint64 id = insertQso(r);
    const qint64 after = insertQso(testQso("LU2BBB", "07/03/2024", "05:12:10"));
    MainWindow* w = mainWindow();
    QVERIFY(editFromMainList(w, id, [&](QsoEditWindow* f) {
        QCOMPARE(f->Text5->text(), shown);
        if (!typed.isEmpty())
            typeAndLeave(f->Text5, typed);
        typeAndLeave(f->Text8, "editado");
        f->Command1->click();
    }));
    QVERIFY(env.dialogs.messages.isEmpty());
    QCOMPARE(rowInDb(id).value("Obs").toString(), QString("editado"));
    QCOMPARE(rowInDb(id).value("Hora").toString(), saved);
    if (saved == "05:12:20") {
        // Newest first, the edited QSO still between those of 05:12:30 and 05:12:10.
        QStringList order;
        for (int i = 0; i < w->ListView2->topLevelItemCount(); ++i)
            order << w->ListView2->topLevelItem(i)->text(1);
        QCOMPARE(order, QStringList({QString::number(before), QString::number(id), QString::number(after)}));
    }
}

void TestQsoEdit::saveThatFailsChangesNothing()
{
    TestEnv env;
    const qint64 id = insertQso(testQso("LU7ABC"));
    MainWindow* w = mainWindow();
    QVERIFY(Db::exec("CREATE TRIGGER locked BEFORE UPDATE ON Tabla1 BEGIN SELECT RAISE(ABORT, 'bloqueada'); END"));
    bool visible = false;
    QString remarks;
    QVERIFY(editFromMainList(w, id, [&](QsoEditWindow* f) {
        f->Text8->setText("nuevo");
        f->Command1->click();
        visible = f->isVisible();
        remarks = f->Text8->text();
    }));
    QVERIFY(visible);
    QCOMPARE(remarks, QString("nuevo"));
    QCOMPARE(env.dialogs.messages.size(), 1);
    QVERIFY(env.dialogs.lastText().startsWith(QString("No se pudo guardar el QSO #%1").arg(id)));
    QVERIFY(env.dialogs.lastText().contains("bloqueada"));
    QCOMPARE(rowInDb(id).value("Obs").toString(), QString("obs LU7ABC"));
    QCOMPARE(rowInDb(id).value("LdA").toString(), QString("1"));
}

// The QSO is deleted while its window is open (from the search window, or another program):
// Guardar says it no longer exists, and the window stays with what was typed.
void TestQsoEdit::saveOfAQsoDeletedMeanwhile()
{
    TestEnv env;
    const qint64 id = insertQso(testQso("LU7ABC"));
    const qint64 other = insertQso(testQso("LU8XYZ"));
    MainWindow* w = mainWindow();
    bool visible = false;
    QString remarks;
    QVERIFY(editFromMainList(w, id, [&](QsoEditWindow* f) {
        QVERIFY(Db::exec("DELETE FROM Tabla1 WHERE id=?", {id}));
        typeAndLeave(f->Text8, "nuevo");
        f->Command1->click();
        visible = f->isVisible();
        remarks = f->Text8->text();
    }));
    QVERIFY(visible);
    QCOMPARE(remarks, QString("nuevo"));
    const QString said = QString("El QSO #%1 ya no existe: se borró después de abrirlo aquí.\r\n"
                                 "Los cambios no se guardaron.")
                             .arg(id);
    QCOMPARE(env.dialogs.texts(), QStringList{said});
    QCOMPARE(env.dialogs.messages.first().icon, MsgIcon::Exclamation);
    QVERIFY(!rowInDb(id).isValid());
    QCOMPARE(rowInDb(other).value("Obs").toString(), QString("obs LU8XYZ"));
}

// Remarks the operator did not touch are written back as they were stored, apostrophes too.
void TestQsoEdit::saveKeepsRemarksNotTouched()
{
    TestEnv env;
    QsoRow r = testQso("LU7ABC");
    r.Obs = "d'Artagnan 'Athos' ''";
    const qint64 id = insertQso(r);
    MainWindow* w = mainWindow();
    QVERIFY(editFromMainList(w, id, [&](QsoEditWindow* f) {
        QCOMPARE(f->Text8->text(), r.Obs);
        typeAndLeave(f->Text4, "16/08/2023");
        f->Command1->click();
        QCOMPARE(f->Text8->text(), r.Obs);
    }));
    QVERIFY(env.dialogs.messages.isEmpty());
    QCOMPARE(rowInDb(id).value("Fecha").toString(), QString("2023-08-16"));
    QCOMPARE(rowInDb(id).value("Obs").toString(), r.Obs);
    QTreeWidgetItem* item = rowOf(w->ListView2, id);
    QVERIFY(item);
    QCOMPARE(item->text(12), r.Obs);
}

void TestQsoEdit::deleteFromMainList_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestQsoEdit::deleteFromMainList()
{
    QFETCH(bool, yes);
    TestEnv env;
    env.addQsos("Base 1", 3);
    const qint64 id = insertQso(testQso("LU7ABC", "01/01/2030"));
    MainWindow* w = mainWindow();
    env.dialogs.answers = {yes ? MsgResult::Yes : MsgResult::No};
    bool hidden = false;
    QVERIFY(editFromMainList(w, id, [&](QsoEditWindow* f) {
        f->Command2->click();
        hidden = !f->isVisible();
    }));
    QVERIFY(hidden);
    QCOMPARE(env.dialogs.texts(),
             QStringList{QString("Elimina el QSO #%1?\r\n\r\nLos datos no se podrán recuperar!").arg(id)});
    const auto& m = env.dialogs.messages.first();
    QCOMPARE(m.icon, MsgIcon::Question);
    QCOMPARE(m.buttons, MsgButtons::YesNo);
    QCOMPARE(m.defaultButton, MsgResult::No);
    QCOMPARE(QsoStore::countQsos("Base 1"), yes ? 3 : 4);
    QVERIFY(w->ListView2->isVisible());
    QCOMPARE(w->ListView2->topLevelItemCount(), yes ? 3 : 4);
    QCOMPARE(rowOf(w->ListView2, id) != nullptr, !yes);
    QCOMPARE(w->Label6->text(), QString("Log: Base 1, con %1 QSOs").arg(yes ? 3 : 4));
}

namespace {
// The search window listing the QSOs of the log in use between two dates ("Buscar", oldest first).
SearchWindow* searchWindow()
{
    app().CurrentLogName = "Base 1";
    SearchWindow* w = Windows::newForm6();
    w->Text1->setText("01/01/2020");
    w->Text2->setText("31/12/2024");
    w->show();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        qWarning("search window not active");
    w->SearchLog();
    return w;
}

QStringList ids(const QsoListView* list)
{
    QStringList out;
    for (int i = 0; i < list->rowCount(); ++i)
        out << list->text(i, 1);
    return out;
}

// Opens the listed QSO id by a double click on its row and runs act in the edit window.
bool editFromSearch(SearchWindow* w, qint64 id, const std::function<void(QsoEditWindow*)>& act)
{
    const int row = rowOf(w->ListView2, id);
    if (row < 0)
        return false;
    const QModelIndex call = w->ListView2->model()->index(row, 2); // the first column shown
    w->ListView2->scrollTo(call);
    w->ListView2->setCurrentIndex(call);
    const QPoint at = w->ListView2->visualRect(call).center();
    ModalWatch watch([&](QWidget* m) { act(static_cast<QsoEditWindow*>(m)); });
    QTest::mouseClick(w->ListView2->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(w->ListView2->viewport(), Qt::LeftButton, {}, at);
    return watch.seen();
}
}

void TestQsoEdit::searchListOpensWithItsOwnLists()
{
    TestEnv env;
    QsoRow r = testQso("LU7ABC");
    r.Frecuencia = "1267.500";
    r.Banda = "23cm";
    r.Modo = "Echo";
    r.SuGrid = "ff78ab";
    r.Nombre_Sat = "AO-92";
    r.LdA = "2";
    const qint64 id = insertQso(r);
    SearchWindow* w = searchWindow();
    QStringList modes, boxes;
    int mhzCount = 0;
    QVERIFY(editFromSearch(w, id, [&](QsoEditWindow* f) {
        if (qEnvironmentVariableIsSet("TIRVANE_GRAB"))
            f->grab().save(qEnvironmentVariable("TIRVANE_GRAB"));
        modes = comboItems(f->Combo2);
        mhzCount = f->mhz->count();
        boxes = QStringList{f->windowTitle(), f->Text1->text(), f->Text2->text(), f->Text3->text(),
                            f->Text4->text(), f->Text5->text(), f->Text6->text(), f->Text7->text(),
                            f->Text8->text(), f->Label11->text(), f->mhz->currentText(), f->Text9->text(),
                            f->Combo2->currentText(), f->Text11->text(), f->Text12->text(),
                            f->subidoALda->text() + f->ConfALda->text()};
    }));
    QCOMPARE(modes, QStringList({"SSB", "CW", "FM", "DVoice", "Echo"}));
    QCOMPARE(mhzCount, 34);
    QCOMPARE(boxes, QStringList({QString("Edición de QSO #%1").arg(id), "LU1ZZZ", "LU7ABC", "LU2OPR", "15/08/2023",
                                 "09:05", "59", "57", "obs LU7ABC", "23cm", "1267", "500", "Echo", "FF78AB", "AO-92",
                                 "SISI"}));
    QCOMPARE(app().EditCallerForm, QString("Form6"));
}

void TestQsoEdit::searchListSaveAndDelete()
{
    TestEnv env;
    const qint64 a = insertQso(testQso("LU1AAA", "01/01/2023"));
    const qint64 b = insertQso(testQso("LU2BBB", "02/01/2023"));
    const qint64 c = insertQso(testQso("LU3CCC", "03/01/2023"));
    MainWindow* main = Windows::form1();
    SearchWindow* w = searchWindow();
    const QStringList all = {QString::number(a), QString::number(b), QString::number(c)};
    QCOMPARE(ids(w->ListView2), all);
    QCOMPARE(w->Label6->text(), QString("3"));

    // Save: only that row is rewritten, in its place; the date boxes are emptied.
    QVERIFY(editFromSearch(w, b, [](QsoEditWindow* f) {
        f->Text8->setText("cambiado");
        f->Command1->click();
    }));
    QCOMPARE(ids(w->ListView2), all);
    QCOMPARE(w->ListView2->text(1, 12), QString("cambiado"));
    QCOMPARE(w->ListView2->text(1, 15), QString()); // LdA emptied by the save
    QCOMPARE(w->ListView2->text(1, 0), QString("nombre1"));
    QCOMPARE(w->ListView2->text(0, 15), QString("1"));
    QVERIFY(w->Text1->text().isEmpty() && w->Text2->text().isEmpty());
    QCOMPARE(w->Label6->text(), QString("3"));
    QVERIFY(w->ListView2->isVisible() && !w->Label13->isVisible());

    // Delete with No: nothing deleted, the row rewritten from the database.
    env.dialogs.answers = {MsgResult::No};
    QStringList stale = w->ListView2->cells(0);
    stale[2] = "STALE";
    w->ListView2->rows()->setCells(0, stale);
    QVERIFY(editFromSearch(w, a, [](QsoEditWindow* f) { f->Command2->click(); }));
    QCOMPARE(w->ListView2->text(0, 2), QString("LU1AAA"));
    QCOMPARE(w->Label6->text(), QString("3"));

    // Delete with Yes: the row leaves the list, the count drops, and the main list is emptied.
    env.dialogs.answers = {MsgResult::Yes};
    QVERIFY(editFromSearch(w, c, [](QsoEditWindow* f) { f->Command2->click(); }));
    QCOMPARE(ids(w->ListView2), QStringList({QString::number(a), QString::number(b)}));
    QCOMPARE(w->Label6->text(), QString("2"));
    QCOMPARE(app().ListedQsoCount, 2);
    QVERIFY(!main->ListView2->isVisibleTo(main));
    QCOMPARE(main->ListView2->topLevelItemCount(), 0);
    QVERIFY(w->Command1->isEnabled());

    // Deleting the last listed rows disables the export and the uploads.
    for (qint64 id : {a, b}) {
        env.dialogs.answers = {MsgResult::Yes};
        QVERIFY(editFromSearch(w, id, [](QsoEditWindow* f) { f->Command2->click(); }));
    }
    QCOMPARE(w->ListView2->rowCount(), 0);
    QCOMPARE(w->Label6->text(), QString("0"));
    QVERIFY(!w->Command1->isEnabled() && !w->Command6->isEnabled() && !w->Command8->isEnabled());
}

void TestQsoEdit::deleteThenExportShowsMainListAgain()
{
    TestEnv env;
    env.addQsos("Base 1", 25); // LU1ABC oldest .. LU25ABC newest
    MainWindow* main = mainWindow();
    main->SetFileMenuEnabled("1");
    main->GoToNextLogPage();
    QCOMPARE(main->txt_pagina->text(), QString("2"));
    QSqlQuery q;
    QVERIFY(Db::select(q, "SELECT id FROM Tabla1 WHERE Estacion='LU25ABC'") && q.next());
    const qint64 newest = q.value(0).toLongLong();

    // Buscar/Exportar, a double click, Eliminar and Yes, then Exportar ADIF (no QSLMSG, the
    // saved file not opened): the export hides the window.
    env.dialogs.answers = {MsgResult::Yes, MsgResult::No, MsgResult::No};
    env.dialogs.files = {env.file("busqueda.adi")};
    bool hiddenByExport = false;
    ModalWatch watch([&](QWidget* m) {
        auto* w = qobject_cast<SearchWindow*>(m);
        QVERIFY(w);
        QVERIFY(editFromSearch(w, newest, [](QsoEditWindow* f) { f->Command2->click(); }));
        w->Command1->click();
        hiddenByExport = !w->isVisible();
    });
    main->eadif->trigger();
    QVERIFY(watch.seen());
    QVERIFY(hiddenByExport);
    QVERIFY(QFile::exists(env.file("busqueda.adi")));
    // The main list is back at page 1 with the new count.
    QVERIFY(main->ListView2->isVisibleTo(main));
    QCOMPARE(main->txt_pagina->text(), QString("1"));
    QCOMPARE(main->Label6->text(), QString("Log: Base 1, con 24 QSOs"));
    QCOMPARE(main->ListView2->topLevelItemCount(), 20);
    QCOMPARE(main->ListView2->topLevelItem(0)->text(2), QString("LU24ABC"));
}

void TestQsoEdit::searchListRefreshWalksEveryRow()
{
    TestEnv env;
    app().CurrentLogName = "Base 1";
    const qint64 last = insertQso(testQso("LU9ZZZ"));
    const qint64 emptied = insertQso(testQso("LU8YYY"));
    QsoListView list(Search::Headers());
    QList<int> counts;
    SearchListView view;
    view.list = &list;
    view.setCount = [&](int n) { counts << n; };
    QsoRow filler = testQso("LU1AAA");
    QsoRowTable rows;
    for (int i = 0; i < 10005; ++i) {
        filler.id = 100000 + i;
        rows.append(QsoListCells(filler));
    }
    QsoRow r = testQso("LU8YYY");
    r.id = emptied;
    rows.append(QsoListCells(r));
    r.id = last;
    rows.append(QsoListCells(r));
    list.rows()->setRows(std::move(rows));

    // A QSO deleted elsewhere leaves the list, also beyond the 10,000th row.
    QVERIFY(Db::exec("DELETE FROM Tabla1 WHERE id=?", {last}));
    RefreshSearchListRow(view, last);
    QCOMPARE(list.rowCount(), 10006);
    // So does a QSO left without a worked callsign.
    QVERIFY(Db::exec("UPDATE Tabla1 SET Estacion='' WHERE id=?", {emptied}));
    RefreshSearchListRow(view, emptied);
    QCOMPARE(list.rowCount(), 10005);
    QCOMPARE(counts, QList<int>({10006, 10005}));
}

void TestQsoEdit::lookupAnswerStaysWithItsQso_data()
{
    QTest::addColumn<bool>("qrz");
    QTest::addColumn<QString>("close");   // how the asking window ends before the answer: "", "esc", "guardar"
    QTest::addColumn<QString>("reopen");  // the QSO on show when the answer comes: "", "same", "other"
    QTest::addColumn<QString>("message"); // why nothing is copied; empty: copied

    const QString closed = QString::fromUtf8("La ventana que pidió esta búsqueda ya está cerrada.");
    const QString other = QString::fromUtf8("La ventana de edición ahora muestra otro QSO.");
    const QString reopened = QString::fromUtf8("La ventana que pidió esta búsqueda se cerró; busque de nuevo.");
    QTest::newRow("LdA, still open") << false << "" << "" << "";
    QTest::newRow("LdA, Esc") << false << "esc" << "" << closed;
    QTest::newRow("LdA, Esc, another QSO opened") << false << "esc" << "other" << other;
    QTest::newRow("LdA, Guardar, the same QSO opened again") << false << "guardar" << "same" << reopened;
    QTest::newRow("QRZ, still open") << true << "" << "" << "";
    QTest::newRow("QRZ, Guardar") << true << "guardar" << "" << closed;
    QTest::newRow("QRZ, Esc, another QSO opened") << true << "esc" << "other" << other;
    QTest::newRow("QRZ, Esc, the same QSO opened again") << true << "esc" << "same" << reopened;
}

// A slow lookup answer belongs to the edit window that asked, while it shows the QSO it
// asked about; otherwise "Nombre" and "Grilla" copy nothing, say why and stay enabled.
void TestQsoEdit::lookupAnswerStaysWithItsQso()
{
    QFETCH(bool, qrz);
    QFETCH(QString, close);
    QFETCH(QString, reopen);
    QFETCH(QString, message);

    TestEnv env;
    FakeWebServer qrzServer;
    FakeWebServer ldaServer;
    startTls(qrzServer);
    startPlain(ldaServer);
    trustTestCertificate();
    writeServices(env, {{"QRZ", qrzServer.base()}, {"LdA", ldaServer.base()}});
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";
    qrzServer.script("/xml/", {FakeWebServer::text(xml + "<Session><Key>k3y</Key></Session>", "text/xml")});
    qrzServer.script("/xml/current/", {FakeWebServer::silence()});
    ldaServer.script("/php/vodadoza_lda.php", {FakeWebServer::silence()});
    FakeWebServer& server = qrz ? qrzServer : ldaServer;
    const QByteArray answer =
        xml + (qrz ? "<Callsign><call>LU2RED</call><fname>Rojo</fname><name>G\xc3\xb3mez</name><grid>FF88CD</grid></Callsign>"
                   : "<lda><call>LU2RED</call><name>Rojo G\xc3\xb3mez</name><grid>FF88CD</grid></lda>");

    const qint64 red = insertQso(testQso("LU2RED"));
    const qint64 other = insertQso(testQso("LU2500", "16/08/2023"));
    MainWindow* w = mainWindow();
    app().ClockStarted = true;
    Windows::form2()->Text5->setText("user");
    Windows::form2()->Text6->setText("pass");
    LookupWindow* f33 = Windows::form33();

    // The answer comes, and the operator presses "Nombre" and "Grilla".
    auto answerAndCopy = [&] {
        server.release(FakeWebServer::text(answer, "text/xml"));
        QTRY_VERIFY(f33->isVisible());
        f33->Command1->click();
        f33->Command4->click();
        const QStringList told = message.isEmpty() ? QStringList() : QStringList{message, message};
        QCOMPARE(env.dialogs.texts(), told);
        if (!message.isEmpty())
            QCOMPARE(env.dialogs.messages.at(0).icon, MsgIcon::Exclamation);
        QCOMPARE(f33->Command1->isEnabled(), !message.isEmpty());
        QCOMPARE(f33->Command4->isEnabled(), !message.isEmpty());
        QTest::keyClick(f33->Text1, Qt::Key_Escape);
    };
    // The edit window on show gets the answer and is saved.
    auto answerAndSave = [&](QsoEditWindow* f) {
        answerAndCopy();
        f->Command1->click();
        QVERIFY(!f->isVisible());
    };

    QVERIFY(editFromMainList(w, red, [&](QsoEditWindow* f) {
        (qrz ? f->Command13 : f->Command3)->click();
        QTRY_COMPARE(server.held(), 1);
        if (close == "esc")
            QTest::keyClick(f->Text2, Qt::Key_Escape);
        else if (close == "guardar")
            f->Command1->click();
        else
            answerAndSave(f);
        QVERIFY(!f->isVisible());
    }));
    qint64 shown = red;
    if (reopen.isEmpty()) {
        if (!close.isEmpty())
            answerAndCopy();
    } else {
        shown = reopen == "same" ? red : other;
        QVERIFY(editFromMainList(w, shown, answerAndSave));
    }
    QCOMPARE(env.dialogs.messages.size(), message.isEmpty() ? 0 : 2);
    QCOMPARE(w->Obs->text(), QString()); // the entry line never gets it either
    QCOMPARE(w->Text2->text(), QString());

    QSqlQuery q = rowInDb(shown);
    QCOMPARE(q.value("Estacion").toString(), QString(shown == red ? "LU2RED" : "LU2500"));
    QCOMPARE(q.value("Obs").toString(),
             message.isEmpty() ? QString::fromUtf8("Rojo Gómez") : QString(shown == red ? "obs LU2RED" : "obs LU2500"));
    QCOMPARE(q.value("SuGrid").toString(), QString(message.isEmpty() ? "FF88CD" : ""));
}

namespace {
// Where a screen reader reads the list otherwise than it stands (every cell but the two zero-wide
// ones); empty when every cell is read right.
QString misread(QsoListView* list)
{
    const QList<QStringList> read = ScreenReader::readAll(list);
    if (read.size() != list->rowCount())
        return QString("%1 rows read of %2").arg(read.size()).arg(list->rowCount());
    for (int r = 0; r < read.size(); ++r) {
        if (read.at(r) != list->cells(r).mid(2))
            return QString("row %1 read as %2").arg(r).arg(read.at(r).join('|'));
    }
    return {};
}

// Runs act when the widget is hidden, for as long as the object lives.
class WhenHidden : public QObject {
public:
    WhenHidden(QWidget* w, std::function<void()> act) : m_act(std::move(act)) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide)
            m_act();
        return false;
    }

private:
    std::function<void()> m_act;
};

qint64 msOf(const std::function<void()>& step)
{
    QElapsedTimer t;
    t.start();
    step();
    return t.elapsed();
}
}

void TestQsoEdit::longSearchListWithScreenReader()
{
    // A screen reader has read every cell of a list of 10,000 QSOs (the list then keeps an
    // interface for each). A delete, a sort and a search again each take well under a
    // second; the bound only tells them from the minutes a delete once ran for, with room for
    // a machine busy many times over (their speed is bench_screenreader's). The chosen row
    // follows its QSO as without a reader, and the reader then reads the list as it stands.
    constexpr qint64 kBoundMs = 30000;
    TestEnv env;
    env.addQsos("Base 1", 10000);
    SearchWindow* w = searchWindow();
    QsoListView* list = w->ListView2;
    QCOMPARE(list->rowCount(), 10000);
    ScreenReader reader;
    QCOMPARE(misread(list), QString());

    // Eliminar and Yes on the QSO of row 5000: the row after it is chosen in its place.
    const QString deleted = list->text(5000, 1);
    const QString after = list->text(5001, 1);
    env.dialogs.answers = {MsgResult::Yes};
    qint64 ms = -1;
    QVERIFY(editFromSearch(w, deleted.toLongLong(), [&](QsoEditWindow* f) { ms = msOf([f] { f->Command2->click(); }); }));
    QVERIFY2(ms >= 0 && ms < kBoundMs, qPrintable(QString("delete: %1 ms").arg(ms)));
    QCOMPARE(list->rowCount(), 9999);
    QCOMPARE(rowOf(list, deleted.toLongLong()), -1);
    QCOMPARE(chosenRow(list), 5000);
    QCOMPARE(list->text(5000, 1), after);
    QCOMPARE(w->Label6->text(), QString("9999"));
    QCOMPARE(misread(list), QString());

    // A click on the "Estación" header sorts the list by callsign; the chosen QSO stays chosen.
    ms = msOf([w] { w->ListView2->header()->sectionClicked(2); });
    QVERIFY2(ms < kBoundMs, qPrintable(QString("sort: %1 ms").arg(ms)));
    QCOMPARE(list->text(0, 2), QString("LU9ABC")); // descending, as text
    QVERIFY(chosenRow(list) >= 0);
    QCOMPARE(list->text(chosenRow(list), 1), after);
    QCOMPARE(misread(list), QString());

    // A save rewrites its row; "Buscar" lists the log afresh.
    QVERIFY(editFromSearch(w, after.toLongLong(), [&](QsoEditWindow* f) {
        f->Text8->setText("cambiado");
        ms = msOf([f] { f->Command1->click(); });
    }));
    QVERIFY2(ms >= 0 && ms < kBoundMs, qPrintable(QString("save: %1 ms").arg(ms)));
    QCOMPARE(ScreenReader::cell(list, rowOf(list, after.toLongLong()), 12 - 2), QString("cambiado"));
    ms = msOf([w] { w->SearchLog(); });
    QVERIFY2(ms < kBoundMs, qPrintable(QString("Buscar: %1 ms").arg(ms)));
    QCOMPARE(misread(list), QString());
}

void TestQsoEdit::leavingGivesTheFocusBackToTheRow_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<bool>("reader");
    QTest::addColumn<bool>("saved"); // Guardar; else Eliminar answered No
    QTest::newRow("main list") << "Form1" << false << true;
    QTest::newRow("search list") << "Form6" << false << true;
    QTest::newRow("F5 in the entry line") << "F5" << false << true;
    QTest::newRow("main list, screen reader on from the start") << "Form1" << true << true;
    QTest::newRow("search list, screen reader on from the start") << "Form6" << true << true;
    QTest::newRow("main list, delete answered No") << "Form1" << true << false;
    QTest::newRow("search list, delete answered No") << "Form6" << true << false;
    QTest::newRow("F5, delete answered No") << "F5" << false << false;
}

// After "Guardar", or "Eliminar" answered No, the focus is back in the list the QSO was opened
// from, on the QSO's row, where the operator left it (not on the list's first row, which a
// Return would then open, nor in the first filter box of the search window). A screen reader,
// on before the windows were made, is given a cell of that row the operator sees as the focused
// one: its callsign, not the zero-wide "Indice".
void TestQsoEdit::leavingGivesTheFocusBackToTheRow()
{
    QFETCH(QString, caller);
    QFETCH(bool, reader);
    QFETCH(bool, saved);
    TestEnv env;
    std::optional<ScreenReader> screenReader;
    if (reader)
        screenReader.emplace();
    insertQso(testQso("LU1AAA", "01/01/2023"));
    const qint64 id = insertQso(testQso("LU2BBB", "02/01/2023"));
    insertQso(testQso("LU3CCC", "03/01/2023"));
    env.dialogs.answers << MsgResult::No; // "Elimina el QSO #n?"
    // As on a desktop: the edit window is the active one while it is up, and when it goes the
    // window manager gives the activation back to the window of the list, which the program
    // sees the next time it lets events run.
    QWidget* back = caller == "Form6" ? static_cast<QWidget*>(searchWindow()) : mainWindow();
    const auto leave = [back, saved](QsoEditWindow* f) {
        QApplication::setActiveWindow(f);
        f->Text8->setFocus();
        f->Text8->setText("cambiado");
        WhenHidden whenHidden(f, [back] { QTimer::singleShot(0, back, [back] { QApplication::setActiveWindow(back); }); });
        (saved ? f->Command1 : f->Command2)->click();
    };
    QAbstractItemView* list = nullptr; // the list of the opening, and the QSO's row in it
    QWidget* focus = nullptr;          // where the focus ends
    if (caller == "Form1") {
        auto* w = static_cast<MainWindow*>(back);
        QVERIFY(editFromMainList(w, id, leave));
        focus = list = w->ListView2;
    } else if (caller == "Form6") {
        auto* w = static_cast<SearchWindow*>(back);
        QVERIFY(editFromSearch(w, id, leave));
        focus = list = w->ListView2;
    } else {
        // F5 opens no list's row: the focus stays in the entry line, where the key was pressed.
        auto* w = static_cast<MainWindow*>(back);
        w->Label4->setText(QString::number(id));
        w->Corresponsal->setFocus();
        ModalWatch watch([&](QWidget* m) { leave(static_cast<QsoEditWindow*>(m)); });
        QTest::keyClick(w->Corresponsal, Qt::Key_F5);
        QVERIFY(watch.seen());
        focus = w->Corresponsal;
    }
    QCOMPARE(env.dialogs.texts(), saved ? QStringList()
                                        : QStringList{QString("Elimina el QSO #%1?\r\n\r\nLos datos no se podrán "
                                                              "recuperar!").arg(id)});
    // (The platform of the tests may hand the activation to the gone edit window once more,
    // late: the list's window ends active, as on a desktop.)
    pump();
    QApplication::setActiveWindow(back);
    pump();
    QVERIFY2(QApplication::focusWidget() == focus,
             qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString("nothing")));
    if (list) {
        int row = -1;
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            if (list->model()->index(r, 1).data().toString() == QString::number(id))
                row = r;
        }
        QCOMPARE(list->model()->index(row, 12).data().toString() == QLatin1String("cambiado"), saved);
        QCOMPARE(list->currentIndex().row(), row);
        QVERIFY(list->selectionModel()->isRowSelected(row, QModelIndex()));
        if (reader)
            QCOMPARE(ScreenReader::focused(list), QString("LU2BBB"));
    }
}

QTEST_MAIN(TestQsoEdit)
#include "tst_qsoedit.moc"
