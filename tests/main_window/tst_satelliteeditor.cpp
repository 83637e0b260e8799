#include "testsupport.h"

#include "screenreader.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "main_window/satelliteeditor.h"
#include "main_window/satellites.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {
MainWindow* started()
{
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->TickUtcClock();
    w->Check2->setChecked(true);
    return w;
}

// The editor on screen without a modal loop, as "Editar" leaves it loaded.
SatelliteEditor* editor()
{
    SatelliteEditor* e = Windows::form11();
    e->FillSatelliteEditor();
    showActive(e);
    return e;
}

void setText(QLineEdit* box, const QString& text)
{
    box->setFocus(Qt::OtherFocusReason);
    box->clear();
    typeText(box, text);
}
}

class TestSatelliteEditor : public QObject {
    Q_OBJECT
private slots:
    void addThroughTheWindow();
    void addAfterLastLineWithoutEnding();
    void addRefusals_data();
    void addRefusals();
    void frequencyChecks_data();
    void frequencyChecks();
    void frequencyBoxKeysAndLeaveCheck();
    void editAndAccept();
    void returnOnASatelliteIsToldInTheNameBox();
    void acceptChecksTheFrequency();
    void deleteAsksFirst();
    void editarReloadsAndCancelKeepsTheWindow();
    void addedNameWidensTheLogList();
    void nameIsTakenWithoutBlanksAround_data();
    void nameIsTakenWithoutBlanksAround();
};

void TestSatelliteEditor::addThroughTheWindow()
{
    TestEnv env;
    MainWindow* w = started();
    w->Combo3->setCurrentIndex(0);
    emit w->Combo3->activated(0);
    QStringList shown;
    ModalWatch watch([&](QWidget* m) {
        QCOMPARE(m->objectName(), QString("Form11"));
        QCOMPARE(m->windowTitle(), QString("Editar Satélites ..."));
        SatelliteEditor* e = Windows::form11();
        shown = listEntries(e->List1);
        QCOMPARE(e->Combo1->currentText(), QString("2m"));
        QCOMPARE(e->Combo2->currentText(), QString("70cm"));
        QCOMPARE(e->Combo3->currentText(), QString("FM"));
        setText(e->Text1, "iss");
        QTest::mouseClick(e->Command1, Qt::LeftButton);
        QVERIFY(e->isVisible()); // "Agregar" keeps the editor open
        QCOMPARE(e->List1->item(e->List1->count() - 1)->text(), QString("ISS;2m;70cm;FM; ; "));
        QVERIFY(e->Text1->text().isEmpty() && e->Frec_new->text().isEmpty());
        QCOMPARE(e->Text4->text(), QString(" "));
        QCOMPARE(w->Combo3->itemText(w->Combo3->count() - 1), QString("ISS"));
        QCOMPARE(w->Combo3->currentIndex(), -1);

        setComboText(e->Combo1, "70cm");
        setComboText(e->Combo2, "2m");
        setText(e->Text1, "xw-3");
        setText(e->Frec_new, "435.250");
        setText(e->Text4, "67.0");
        QTest::mouseClick(e->Command1, Qt::LeftButton);
    });
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QVERIFY(watch.seen());
    QCOMPARE(shown.size(), 16);
    QCOMPARE(shown.at(0), QString("AO-7;70cm;2m;SSB;100.4;"));
    QCOMPARE(shown.at(9), QString("LILACSAT-2;2m;70cm;SSB; ;"));
    QStringList expected = SatelliteFile::defaultLines();
    expected << "ISS;2m;70cm;FM; ; " << "XW-3;70cm;2m;FM;67.0;435.250";
    QCOMPARE(env.readFile("satelites.txt"), expected);
    QCOMPARE(w->Combo3->count(), 18);
    QCOMPARE(w->Combo3->currentText(), QString());
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestSatelliteEditor::addAfterLastLineWithoutEnding()
{
    TestEnv env;
    env.writeRaw("satelites.txt", "iss;2m;70cm;FM;67.0");
    started();
    SatelliteEditor* e = editor();
    setText(e->Text1, "iss"); // upper-cased, so not the hand-written lower-case entry
    QTest::mouseClick(e->Command1, Qt::LeftButton);
    QCOMPARE(env.readRaw("satelites.txt"), QByteArray("iss;2m;70cm;FM;67.0\r\nISS;2m;70cm;FM; ; \r\n"));
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestSatelliteEditor::addRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("down");
    QTest::addColumn<QString>("freq");
    QTest::addColumn<QString>("subTone");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    const QString semi = "El caracter \";\" no puede usarse en el nombre ni en el subtono!";
    QTest::newRow("no name") << "" << "2m" << "70cm" << "" << "" << "Falta el nombre del Satélite!" << "Text1";
    QTest::newRow("blank name") << "   " << "2m" << "70cm" << "" << "" << "Falta el nombre del Satélite!" << "Text1";
    QTest::newRow("; in name") << "NEW;X" << "2m" << "70cm" << "" << "" << semi << "Text1";
    QTest::newRow("; in sub-tone") << "NEW" << "2m" << "70cm" << "" << "67;0" << semi << "Text4";
    QTest::newRow("same bands") << "NEW" << "70cm" << "70cm" << "" << "" << "Banda de Subida igual a la de Bajada ?"
                                << "Combo2";
    QTest::newRow("format") << "NEW" << "2m" << "70cm" << "14.5900" << ""
                            << "El formato de la frecuencia es:\r\n\r\nMMM.KKK" << "Frec_new";
    QTest::newRow("band range") << "NEW" << "2m" << "70cm" << "149.000" << ""
                                << "La frecuencia es 149.000\r\nNo es de la banda de 2m!" << "Frec_new";
    QTest::newRow("listed name") << "ao-7" << "2m" << "70cm" << "" << ""
                                 << "el satélite AO-7 ya está en la lista!" << "";
    // satelites.txt holds one byte a character: other characters would come back as "?".
    const QString cannot = " tiene caracteres que no se pueden guardar en la lista de satélites (saltos de línea, "
                           "tabulaciones o signos como € y –). Escríbalo solo con letras, números y signos comunes.";
    QTest::newRow("name outside Latin-1") << "Ωsat" << "2m" << "70cm" << "" << ""
                                          << "El nombre del satélite" + cannot << "Text1";
    QTest::newRow("name outside Latin-1 once in capitals") << "µsat" << "2m" << "70cm" << "" << ""
                                                           << "El nombre del satélite" + cannot << "Text1";
    QTest::newRow("tab in name") << "NEW\tX" << "2m" << "70cm" << "" << "" << "El nombre del satélite" + cannot
                                 << "Text1";
    QTest::newRow("sub-tone outside Latin-1") << "NEW" << "2m" << "70cm" << "" << "67≈"
                                              << "El subtono" + cannot << "Text4";
}

void TestSatelliteEditor::addRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, up);
    QFETCH(QString, down);
    QFETCH(QString, freq);
    QFETCH(QString, subTone);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TestEnv env;
    started();
    const QByteArray before = env.readRaw("satelites.txt");
    SatelliteEditor* e = editor();
    e->Text1->setText(name);
    setComboText(e->Combo1, up);
    setComboText(e->Combo2, down);
    e->Frec_new->setText(freq);
    e->Text4->setText(subTone);
    QTest::mouseClick(e->Command1, Qt::LeftButton);
    pump();
    QCOMPARE(env.dialogs.texts(), QStringList{message});
    QCOMPARE(env.dialogs.messages.first().icon, MsgIcon::Exclamation);
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(env.readRaw("satelites.txt"), before);
    QCOMPARE(e->List1->count(), 16);
}

void TestSatelliteEditor::frequencyChecks_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("freq");
    QTest::addColumn<QString>("message");
    const QString f3 = "El formato de la frecuencia es:\r\n\r\nMMM.KKK";
    const QString f4 = "En 23 cm, el formato de la frecuencia es:\r\n\r\nMMMM.KKK";
    QTest::newRow("empty") << "2m" << "" << "";
    QTest::newRow("blanks") << "70cm" << " " << "";
    QTest::newRow("2m") << "2m" << "145.900" << "";
    QTest::newRow("2m low edge") << "2m" << "144.000" << "";
    QTest::newRow("2m high edge") << "2m" << "148.999" << "";
    QTest::newRow("2m above") << "2m" << "149.000" << "La frecuencia es 149.000\r\nNo es de la banda de 2m!";
    QTest::newRow("no point") << "2m" << "1459000" << f3;
    QTest::newRow("point misplaced") << "2m" << "1459.00" << f3;
    QTest::newRow("short") << "2m" << "145.9" << f3;
    QTest::newRow("question mark") << "2m" << "145.9?0" << f3;
    QTest::newRow("70cm edge") << "70cm" << "440.000" << "";
    QTest::newRow("70cm below") << "70cm" << "429.999" << "La frecuencia es 429.999\r\nNo es de la banda de 70m!";
    QTest::newRow("23cm") << "23cm" << "1267.500" << "";
    QTest::newRow("23cm short") << "23cm" << "1267.50" << f4;
    QTest::newRow("23cm as 70cm form") << "23cm" << "435.100" << f4;
    QTest::newRow("23cm above")
        << "23cm" << "1269.000"
        << "La frecuencia es 1269.000\r\nNo es de la banda de satélites en 23cm!\r\ndebe estar en 1267MHz";
}

void TestSatelliteEditor::frequencyChecks()
{
    QFETCH(QString, band);
    QFETCH(QString, freq);
    QFETCH(QString, message);
    QCOMPARE(CheckSatFrequency(band, freq), message);
}

void TestSatelliteEditor::frequencyBoxKeysAndLeaveCheck()
{
    TestEnv env;
    started();
    SatelliteEditor* e = editor();
    setText(e->Frec_new, "14a5.9x0;0");
    QCOMPARE(e->Frec_new->text(), QString("145.900"));
    QCOMPARE(e->Frec_new->maxLength(), 7);
    setComboText(e->Combo1, "23cm");
    QCOMPARE(e->Frec_new->maxLength(), 8);
    setComboText(e->Combo1, "2m");

    setText(e->Frec_new, "149.000");
    e->Text4->setFocus(Qt::TabFocusReason);
    pump();
    pump();
    QCOMPARE(env.dialogs.texts(), QStringList{"La frecuencia es 149.000\r\nNo es de la banda de 2m!"});
    QVERIFY(e->Frec_new->hasFocus());
}

void TestSatelliteEditor::editAndAccept()
{
    TestEnv env;
    env.writeFile("satelites.txt", QStringList(SatelliteFile::defaultLines()) << "X;6m;2m;FM; ;");
    MainWindow* w = started();
    SatelliteEditor* e = editor();
    doubleClickRow(e->List1, 0);
    QVERIFY(e->Frame3->isVisible());
    QCOMPARE(e->Frame3->geometry(), e->Frame2->geometry());
    QCOMPARE(e->Label2->text(), QString("0"));
    QCOMPARE((QStringList{e->Text2->text(), e->Combo8->currentText(), e->Combo7->currentText(),
                          e->Combo6->currentText(), e->Text3->text(), e->Text5->text()}),
             (QStringList{"AO-7", "70cm", "2m", "SSB", "100.4", ""}));
    QCOMPARE(e->Text5->maxLength(), 7);

    setText(e->Text3, "88.5");
    setText(e->Text5, "435.100");
    QTest::mouseClick(e->Command2, Qt::LeftButton);
    QVERIFY(!e->isVisible());
    QVERIFY(!e->Frame3->isVisible());
    const QStringList lines = env.readFile("satelites.txt");
    QCOMPARE(lines.size(), 17);
    QCOMPARE(lines.at(0), QString("AO-7;70cm;2m;SSB;88.5;435.100"));
    QCOMPARE(lines.at(1), QString("AO-73;70cm;2m;SSB; ;"));
    QCOMPARE(lines.at(9), QString("LILACSAT-2;2m;70cm;SSB; ;"));
    QCOMPARE(lines.at(11), QString("SO-50;2m;70cm;FM;67.0;"));
    QCOMPARE(lines.at(16), QString("X;6m;2m;FM; ;"));
    QCOMPARE(w->Combo3->count(), 17);
    QCOMPARE(w->Combo3->currentIndex(), -1);

    // A band written by hand shows as it is and is kept when the entry is saved unchanged.
    e->show();
    doubleClickRow(e->List1, 16);
    QCOMPARE(e->Combo8->currentText(), QString("6m"));
    QTest::mouseClick(e->Command2, Qt::LeftButton);
    QCOMPARE(env.readFile("satelites.txt").at(16), QString("X;6m;2m;FM; ; "));
    QVERIFY(env.dialogs.messages.isEmpty());
}

// Return on a satellite gives the keyboard to the name box of the "Editando ..." frame, with the
// satellite's name in it, and a reader is told of the box as the focus before any move of its
// caret (told of the caret first, Orca takes the box silently and says only the name).
void TestSatelliteEditor::returnOnASatelliteIsToldInTheNameBox()
{
    ScreenReader reader;
    TestEnv env;
    started();
    SatelliteEditor* e = editor();
    e->List1->setFocus(Qt::TabFocusReason);
    e->List1->setCurrentRow(0);
    QTest::keyClick(e->List1, Qt::Key_Down);
    pump();
    ReaderEvents events;
    QTest::keyClick(e->List1, Qt::Key_Return);
    pump();
    QVERIFY(e->Text2->hasFocus());
    QCOMPARE(e->Text2->text(), QString("AO-73"));
    QStringList told;
    for (const ReaderEvents::Heard& h : events.heard) {
        if (h.control == QLatin1String("Text2") &&
            (h.type == QAccessible::Focus || h.type == QAccessible::TextCaretMoved))
            told << (h.type == QAccessible::Focus ? "focus" : "caret");
    }
    QVERIFY2(told.value(0) == QLatin1String("focus"), qPrintable(told.join(' ')));
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestSatelliteEditor::acceptChecksTheFrequency()
{
    TestEnv env;
    env.writeFile("satelites.txt", {"ISS;2m;70cm;FM; ; ", "AO-7;70cm;2m;SSB;100.4"});
    started();
    SatelliteEditor* e = editor();
    doubleClickRow(e->List1, 0);
    QCOMPARE(e->Text5->text(), QString(" "));
    e->Text5->setText("449.000");
    QTest::mouseClick(e->Command2, Qt::LeftButton);
    QCOMPARE(env.dialogs.texts(), QStringList{"La frecuencia es 449.000\r\nNo es de la banda de 2m!"});
    QVERIFY(e->isVisible() && e->Frame3->isVisible());
    QCOMPARE(env.readFile("satelites.txt"), (QStringList{"ISS;2m;70cm;FM; ; ", "AO-7;70cm;2m;SSB;100.4"}));

    // A name the file cannot keep is refused, as when adding.
    env.dialogs.clear();
    e->Text5->setText(" ");
    setText(e->Text2, "Ωsat");
    QTest::mouseClick(e->Command2, Qt::LeftButton);
    QCOMPARE(env.dialogs.messages.size(), 1);
    QVERIFY(env.dialogs.lastText().startsWith("El nombre del satélite tiene caracteres que no se pueden guardar"));
    QVERIFY(e->Text2->hasFocus());
    QCOMPARE(env.readFile("satelites.txt"), (QStringList{"ISS;2m;70cm;FM; ; ", "AO-7;70cm;2m;SSB;100.4"}));

    // A box of blanks is no frequency; the entry's own name is no duplicate.
    env.dialogs.clear();
    e->Text2->setText("ISS");
    QTest::mouseClick(e->Command2, Qt::LeftButton);
    QVERIFY(env.dialogs.messages.isEmpty());
    QCOMPARE(env.readFile("satelites.txt"), (QStringList{"ISS;2m;70cm;FM; ; ", "AO-7;70cm;2m;SSB;100.4;"}));
}

void TestSatelliteEditor::deleteAsksFirst()
{
    TestEnv env;
    MainWindow* w = started();
    SatelliteEditor* e = editor();
    w->Combo3->setCurrentIndex(0);
    emit w->Combo3->activated(0);
    const QByteArray before = env.readRaw("satelites.txt");
    doubleClickRow(e->List1, 1);
    env.dialogs.answers = {MsgResult::No};
    QTest::mouseClick(e->Command4, Qt::LeftButton);
    QCOMPARE(env.dialogs.texts(), QStringList{"Elimina Satélite AO-73?"});
    const FakeDialogs::Message& asked = env.dialogs.messages.first();
    QCOMPARE(asked.icon, MsgIcon::Question);
    QCOMPARE(asked.buttons, MsgButtons::YesNo);
    QCOMPARE(asked.defaultButton, MsgResult::No);
    QCOMPARE(env.readRaw("satelites.txt"), before);
    QCOMPARE(e->List1->count(), 16);

    env.dialogs.answers = {MsgResult::Yes};
    QTest::mouseClick(e->Command4, Qt::LeftButton);
    QCOMPARE(env.readFile("satelites.txt").size(), 15);
    QCOMPARE(env.readFile("satelites.txt").at(1), QString("XW-2A;70cm;2m;SSB; ;"));
    QCOMPARE(e->List1->count(), 15);
    QCOMPARE(e->List1->item(1)->text(), QString("XW-2A;70cm;2m;SSB; ;"));
    QVERIFY(e->isVisible() && !e->Frame3->isVisible());
    QCOMPARE(w->Combo3->count(), 15);
    QCOMPARE(w->Combo3->findText("AO-73"), -1);
    QCOMPARE(w->Combo3->currentIndex(), -1);
}

void TestSatelliteEditor::editarReloadsAndCancelKeepsTheWindow()
{
    TestEnv env;
    MainWindow* w = started();
    int listed = 0;
    auto open = [&](std::function<void(SatelliteEditor*)> act) {
        ModalWatch watch([&](QWidget*) {
            SatelliteEditor* e = Windows::form11();
            listed = e->List1->count();
            act(e);
        });
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QVERIFY(watch.seen());
    };

    w->Combo3->setCurrentIndex(0);
    emit w->Combo3->activated(0);
    open([](SatelliteEditor* e) {
        doubleClickRow(e->List1, 0);
        QTest::mouseClick(e->Command3, Qt::LeftButton);
    });
    QCOMPARE(w->Combo3->currentIndex(), -1); // "Editar" reloaded the main list
    QVERIFY(!Windows::form11()->isVisible());
    QCOMPARE(listed, 16);

    // Hidden, not closed: the next opening keeps what the window held.
    env.writeFile("satelites.txt", {"ISS;2m;70cm;FM; ; "});
    open([](SatelliteEditor* e) { QVERIFY(!e->Frame3->isVisible()); QTest::mouseClick(e->Command3, Qt::LeftButton); });
    QCOMPARE(listed, 16);
    QCOMPARE(w->Combo3->count(), 1);
    // The close box unloads it: the next opening reads the file.
    open([](SatelliteEditor* e) { e->close(); });
    open([](SatelliteEditor* e) { e->close(); });
    QCOMPARE(listed, 1);
}

// A satellite added with a name longer than the others' widens the log list's satellite column at
// once, so its QSOs show the name whole.
void TestSatelliteEditor::addedNameWidensTheLogList()
{
    TestEnv env;
    MainWindow* w = started();
    QTreeWidget* list = w->ListView2;
    const QString name = "GREENCUBE IO-117";
    auto* row = new QTreeWidgetItem(list);
    row->setText(16, name);
    const QAbstractItemView* view = list;
    QVERIFY(list->columnWidth(16) < view->sizeHintForColumn(16));

    SatelliteEditor* e = editor();
    setText(e->Text1, name);
    QTest::mouseClick(e->Command1, Qt::LeftButton);
    QCOMPARE(w->Combo3->itemText(w->Combo3->count() - 1), name);
    QVERIFY2(list->columnWidth(16) >= view->sizeHintForColumn(16),
             qPrintable(QString("%1 px < %2 px").arg(list->columnWidth(16)).arg(view->sizeHintForColumn(16))));
}

void TestSatelliteEditor::nameIsTakenWithoutBlanksAround_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("typed") << "typed";
    QTest::newRow("pasted by Ctrl+V") << "Ctrl+V";
    QTest::newRow("pasted from the menu") << "menu";
}

// A name with blanks around it, typed or pasted, is added without them, on the list and in the
// file; the same name typed plainly is then refused as listed.
void TestSatelliteEditor::nameIsTakenWithoutBlanksAround()
{
    QFETCH(QString, how);
    TestEnv env;
    started();
    SatelliteEditor* e = editor();
    e->Text1->setFocus(Qt::OtherFocusReason);
    if (how == QLatin1String("typed")) {
        typeText(e->Text1, " rs-44 ");
    } else if (how == QLatin1String("Ctrl+V")) {
        QApplication::clipboard()->setText(" rs-44 ");
        QTest::keyClick(e->Text1, Qt::Key_V, Qt::ControlModifier);
    } else {
        pasteFromContextMenu(e->Text1, " rs-44 ");
    }
    QCOMPARE(e->Text1->text().trimmed(), QString("rs-44"));
    QTest::mouseClick(e->Command1, Qt::LeftButton);
    QCOMPARE(env.dialogs.texts(), QStringList());
    QCOMPARE(e->List1->item(e->List1->count() - 1)->text(), QString("RS-44;2m;70cm;FM; ; "));
    setText(e->Text1, "RS-44");
    QTest::mouseClick(e->Command1, Qt::LeftButton);
    QCOMPARE(env.dialogs.texts(), QStringList{"el satélite RS-44 ya está en la lista!"});
    QStringList expected = SatelliteFile::defaultLines();
    expected << "RS-44;2m;70cm;FM; ; ";
    QCOMPARE(env.readFile("satelites.txt"), expected);
}

QTEST_MAIN(TestSatelliteEditor)
#include "tst_satelliteeditor.moc"
