// Keys typed while the program acts on a dialog's answer wait, then land once and in order where
// the code put the focus; a dialog that comes up meanwhile gets them; presses and releases stay
// paired. The keys come as the window system hands them to the program: to a window.
#include "testsupport.h"

#include "platform/dialogs.h"
#include "platform/heldkeys.h"
#include "platform/keyboardwatch.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A window of two boxes, active, the keyboard in the first.
struct TwoBoxes {
    QWidget window;
    QLineEdit* first = new QLineEdit(&window);
    QLineEdit* second = new QLineEdit(&window);
    TwoBoxes()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        showActive(&window);
        first->setFocus();
        pump();
    }
};

// Each press and release a widget is given, "+A" and "-A".
class KeyLog : public QObject {
public:
    explicit KeyLog(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
            const auto* k = static_cast<QKeyEvent*>(e);
            log << (e->type() == QEvent::KeyPress ? QStringLiteral("+") : QStringLiteral("-")) + QKeySequence(k->key()).toString();
        }
        return false;
    }
    QStringList log;
};

void typeToWindow(QWidget* window, const char* text)
{
    for (const char* c = text; *c; ++c)
        keyClickToWindow(window, QChar(QLatin1Char(*c)).toUpper().unicode());
}
}

class TestHeldKeys : public QObject {
    Q_OBJECT
private slots:
    // As the program starts: its windows keep the keyboard as windows close, before any key is held.
    void initTestCase() { ActivateWindowWithKeyboard(); }
    void keysWaitForTheCodeThenLandWhereItPutTheFocus();
    void keysGoToADialogThatComesUpMeanwhile();
    void keysWaitForTheDialogTheyWereTypedIn();
    void pressesAndReleasesStayPaired();
    void keysAfterAMessageBoxLandInTheBoxTheCallerChose();
    void keysLandBeneathTheWindowThatAskedWhenItClosesToo();
    void keysToTheCompletionsOfAClosedDialogWait();
};

// Keys typed while a KeysHeld lives (the file read, the answer acted on) wait; at its end, and
// once the program's loop runs again, they land in their order where the code left the focus.
void TestHeldKeys::keysWaitForTheCodeThenLandWhereItPutTheFocus()
{
    TwoBoxes w;
    {
        KeysHeld held;
        typeToWindow(&w.window, "lu1");
        {
            KeysHeld inner; // a dialog's hold within the code's own
            typeToWindow(&w.window, "ab");
        }
        pump(); // the loop runs inside the code (a progress shown): the keys still wait
        typeToWindow(&w.window, "c");
        QCOMPARE(w.first->text(), QString());
        w.second->setFocus();
    }
    // Typed after the end, before the loop ran: after the others.
    keyToWindow(&w.window, QEvent::KeyPress, Qt::Key_X);
    keyToWindow(&w.window, QEvent::KeyRelease, Qt::Key_X);
    QCOMPARE(w.second->text(), QString());
    pump();
    QCOMPARE(w.first->text(), QString());
    QCOMPARE(w.second->text(), QString("lu1abcx"));
}

// A dialog that comes up while keys wait gets them first, then the keys typed into it.
void TestHeldKeys::keysGoToADialogThatComesUpMeanwhile()
{
    TwoBoxes w;
    QString typedInTheDialog;
    {
        KeysHeld held;
        typeToWindow(&w.window, "lu");
        QDialog dialog(&w.window);
        auto* box = new QLineEdit(&dialog);
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            box->setFocus();
            typeToWindow(&dialog, "2");
            typedInTheDialog = box->text();
            dialog.accept();
        });
        dialog.exec();
    }
    pump();
    QCOMPARE(typedInTheDialog, QString("lu2"));
    QCOMPARE(w.first->text(), QString());
}

// A dialog up before the keys began to wait (the import window, modal while it reads the file
// the operator chose) is no dialog that came up: the keys typed into it wait like any other.
void TestHeldKeys::keysWaitForTheDialogTheyWereTypedIn()
{
    TwoBoxes w;
    QDialog dialog(&w.window);
    auto* box = new QLineEdit(&dialog);
    dialog.setModal(true);
    showActive(&dialog);
    box->setFocus();
    pump();
    QLineEdit* later = new QLineEdit(&dialog);
    later->hide();
    {
        KeysHeld held;
        typeToWindow(&dialog, "lu1");
        QCOMPARE(box->text(), QString());
        later->show(); // what the reading ends with: the keyboard put elsewhere
        later->setFocus();
    }
    pump();
    QCOMPARE(box->text(), QString());
    QCOMPARE(later->text(), QString("lu1"));
}

// A release goes where its press went: one whose press went to a dialog since gone is dropped,
// one whose press the window had before the keys began to wait reaches it (a key held down, as
// the contest's hand key, is never left down), and a press that waited takes its release along.
void TestHeldKeys::pressesAndReleasesStayPaired()
{
    TwoBoxes w;
    KeyLog log(w.first);
    keyToWindow(&w.window, QEvent::KeyPress, Qt::Key_Down); // held down before
    {
        auto* gone = new QWidget;
        showActive(gone);
        keyToWindow(gone, QEvent::KeyPress, Qt::Key_Return); // its press to a dialog
        KeysHeld held;
        delete gone;
        showActive(&w.window);
        keyToWindow(&w.window, QEvent::KeyRelease, Qt::Key_Return);
        keyToWindow(&w.window, QEvent::KeyRelease, Qt::Key_Down);
        keyToWindow(&w.window, QEvent::KeyPress, Qt::Key_A);
        keyToWindow(&w.window, QEvent::KeyRelease, Qt::Key_A);
    }
    pump();
    QCOMPARE(log.log, (QStringList{"+Down", "-Down", "+A", "-A"}));
}

// The real message box: keys the window system gives its window after it has gone (Qt has not
// yet heard that the keyboard left it) land in the box the caller puts the focus in after the
// answer, whole.
void TestHeldKeys::keysAfterAMessageBoxLandInTheBoxTheCallerChose()
{
    TwoBoxes w;
    QtDialogs dialogs;
    QTimer::singleShot(0, &w.window, [] {
        QVERIFY(QTest::qWaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }));
        QWidget* box = QApplication::activeModalWidget();
        keyToWindow(box, QEvent::KeyPress, Qt::Key_Return);
        // The box goes with the Return; what follows reaches its window all the same.
        typeToWindow(box, "lu1abc");
    });
    dialogs.QtDialogs::message(&w.window, QStringLiteral("Falta el Corresponsal!"), MsgIcon::Exclamation,
                             MsgButtons::Ok, MsgResult::Ok, QString());
    w.second->setFocus(); // where the caller sends the keyboard
    QTRY_COMPARE(w.second->text(), QString("lu1abc"));
    QCOMPARE(w.first->text(), QString());
}

// "Elimina el QSO?" answered No, and the edit window that asked it closes at once: the keys
// typed after the answer land in the window beneath the edit window (the main list), where the
// caller put the focus, though the window beneath the box is gone.
void TestHeldKeys::keysLandBeneathTheWindowThatAskedWhenItClosesToo()
{
    TwoBoxes w;
    QDialog edit(&w.window);
    showActive(&edit);
    QtDialogs dialogs;
    QTimer::singleShot(0, &edit, [] {
        QVERIFY(QTest::qWaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }));
        QWidget* box = QApplication::activeModalWidget();
        keyToWindow(box, QEvent::KeyPress, Qt::Key_Escape);
        typeToWindow(box, "lu1abc");
    });
    dialogs.QtDialogs::message(&edit, QStringLiteral("Elimina el QSO #2?"), MsgIcon::Question, MsgButtons::YesNo,
                               MsgResult::No, QString());
    edit.hide();
    QApplication::setActiveWindow(&edit); // the window system's word on the edit window, late
    w.second->setFocus();
    QTRY_COMPARE(w.second->text(), QString("lu1abc"));
    QCOMPARE(w.first->text(), QString());
}

// The completions of a file dialog's name box are still up as the dialog's answer closes it, and
// the keys typed at once (Tab, Return) go to the list, gone by then: they wait with the others
// and land where the code that asked puts the focus, not in the window beneath at once.
void TestHeldKeys::keysToTheCompletionsOfAClosedDialogWait()
{
    TwoBoxes w;
    QDialog dialog(&w.window);
    auto* name = new QLineEdit(&dialog);
    showActive(&dialog);
    name->setFocus();
    QWidget completions(nullptr, Qt::Popup); // as QCompleter makes its list
    completions.setFocusProxy(name);
    completions.show();
    pump();
    {
        KeysHeld held;
        completions.hide();
        dialog.hide();
        typeToWindow(&completions, "ab");
        QCOMPARE(w.first->text(), QString());
        w.second->setFocus();
    }
    pump();
    QCOMPARE(w.first->text(), QString());
    QCOMPARE(w.second->text(), QString("ab"));
}

QTEST_MAIN(TestHeldKeys)
#include "tst_heldkeys.moc"
