#include "testsupport.h"

#include "app/translation.h"
#include "app/windows.h"
#include "edit_search/qsoeditwindow.h"
#include "main_window/mainwindow.h"
#include "platform/dialogs.h"
#include "settings/settingswindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {
// Tab, CR, LF, NUL and ESC around plain text, as copied from a mail or a web page.
QString withControlCharacters()
{
    return QStringLiteral("Club\t2024\r\nEstacion=XX9XX") + QChar(0) + QChar(27);
}

QWidget* showWindow(const QString& form)
{
    QWidget* w = nullptr;
    if (form == QLatin1String("Form1"))
        w = Windows::form1();
    else if (form == QLatin1String("Form2"))
        w = Windows::form2();
    else if (form == QLatin1String("Form5"))
        w = Windows::form5();
    w->show();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    return w;
}
}

// Behaviour every text box of the program shares, whatever window it belongs to.
class TestTextBoxes : public QObject {
    Q_OBJECT
private slots:
    void pastedControlCharactersAreCleaned_data();
    void pastedControlCharactersAreCleaned();
    void inputBoxCleansPastedControlCharacters();
    void qtOwnTextsAreSpanish();
};

void TestTextBoxes::pastedControlCharactersAreCleaned_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("box");
    QTest::newRow("main window remarks") << "Form1" << "Obs";
    QTest::newRow("settings, QRZ user") << "Form2" << "Text5";
    QTest::newRow("QSO editor, remarks") << "Form5" << "Text8";
}

// A tab or a line break between characters becomes a blank; at either end of the box's text, and
// every other control character, it goes.
void TestTextBoxes::pastedControlCharactersAreCleaned()
{
    QFETCH(QString, form);
    QFETCH(QString, box);
    TestEnv env;
    QWidget* w = showWindow(form);
    auto* e = w->findChild<QLineEdit*>(box);
    QVERIFY(e);
    e->setMaxLength(100);
    e->clear();
    e->setFocus();
    pasteFromContextMenu(e, withControlCharacters());
    QCOMPARE(e->text(), QString("Club 2024 Estacion=XX9XX"));
    QCOMPARE(e->cursorPosition(), e->text().size());
    // Ctrl+V too; the text around the caret stays as it was.
    e->setCursorPosition(4);
    QApplication::clipboard()->setText(QStringLiteral(" \t-"));
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e->text(), QString("Club  - 2024 Estacion=XX9XX"));
    QCOMPARE(e->cursorPosition(), 7);
    // A line break before the end of the box's text, pasted from the menu, is a blank.
    e->setCursorPosition(4);
    pasteFromContextMenu(e, QStringLiteral("\r\n"));
    QCOMPARE(e->text(), QString("Club   - 2024 Estacion=XX9XX"));
    // A short box keeps room for the characters that count.
    e->clear();
    e->setMaxLength(6);
    pasteFromContextMenu(e, QStringLiteral("\r\nLU1ABC\r\n"));
    QCOMPARE(e->text(), QString("LU1ABC"));
}

void TestTextBoxes::inputBoxCleansPastedControlCharacters()
{
    TestEnv env;
    Windows::form1(); // the program's windows are made
    QtDialogs real;
    ModalWatch watch([](QWidget* m) {
        auto* e = m->findChild<QLineEdit*>();
        QApplication::clipboard()->setText(QStringLiteral("Prueba\rEstacion=XX9XX"));
        e->paste();
        static_cast<QDialog*>(m)->accept();
    });
    QCOMPARE(real.input(nullptr, QStringLiteral("Ingrese el nombre del nuevo Log"), QString(), QString()), QString("Prueba Estacion=XX9XX"));
    QVERIFY(watch.seen());
}

void TestTextBoxes::qtOwnTextsAreSpanish()
{
    QVERIFY(InstallQtTranslation());
    QLineEdit box;
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text().section(QLatin1Char('\t'), 0, 0);
    QVERIFY2(texts.contains(QStringLiteral("&Pegar")), qPrintable(texts.join(", ")));
    QVERIFY2(texts.contains(QStringLiteral("&Deshacer")), qPrintable(texts.join(", ")));

    QStringList buttons;
    QtDialogs real;
    ModalWatch watch([&](QWidget* m) {
        for (QPushButton* b : m->findChildren<QPushButton*>())
            buttons << b->text();
        static_cast<QDialog*>(m)->reject();
    });
    real.input(nullptr, QStringLiteral("Ingrese el nombre del nuevo Log"), QString(), QString());
    QVERIFY(watch.seen());
    QVERIFY2(buttons.contains(QStringLiteral("Cancelar")), qPrintable(buttons.join(", ")));
    QVERIFY2(buttons.contains(QStringLiteral("Aceptar")), qPrintable(buttons.join(", ")));
}

QTEST_MAIN(TestTextBoxes)
#include "tst_textboxes.moc"
