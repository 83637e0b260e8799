// The X11 focus events that tell a window it lost the keyboard, and those that do not; and the
// program's windows keeping the keyboard as windows close, whatever comes first (the window
// system's word or the program's next step).
#include <QtTest>

#include "platform/keyboardwatch.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <qpa/qwindowsysteminterface.h>
#include <QSignalSpy>
#include <QWidget>

#include <cstring>

class TestKeyboardWatch : public QObject {
    Q_OBJECT
private slots:
    void focusEvents_data();
    void focusEvents();
    void init();
    void keyboardGivenWhileAPopupIsOpen();
    void windowBeneathClosesBeforeTheKeyboardComes();
    void windowOfItsOwnLeavesTheKeyboardToTheOneActiveBefore();
    void keyToAClosedPopupGoesToItsWindow_data();
    void keyToAClosedPopupGoesToItsWindow();
    void keyThatClosedAPopupStaysItsOwn();
    void keyToAClosedWindowGoesWhereTheKeyboardIs_data();
    void keyToAClosedWindowGoesWhereTheKeyboardIs();
    void anotherProgramKeepsTheKeyboardAfterTheHandOver_data();
    void anotherProgramKeepsTheKeyboardAfterTheHandOver();
};

namespace {
// The window system gives the keyboard to the window (none: to no window of the program, or to
// another program's), as the platform tells it.
void windowSystemGives(QWidget* window)
{
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(
        window ? window->windowHandle() : nullptr);
}

// The program runs its loop until nothing it queued is left (what it does "later").
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A window shown, and given the keyboard by the window system.
void shownWithKeyboard(QWidget* window)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    windowSystemGives(window);
    settle();
    QCOMPARE(QApplication::activeWindow(), window);
}
}

void TestKeyboardWatch::init()
{
    ActivateWindowWithKeyboard();
}

// A file dialog closes while the completions of its name box are still up: the window system
// gives the keyboard to the window beneath (the import window, modal), and Qt, a popup being
// open, passes over it. When the popup closes, the window beneath becomes the active one; and
// when the operator then turns to another program, the keyboard stays there.
void TestKeyboardWatch::keyboardGivenWhileAPopupIsOpen()
{
    QWidget main;
    shownWithKeyboard(&main);
    QDialog window(&main);
    window.setModal(true);
    shownWithKeyboard(&window);
    QDialog dialog(&window);
    shownWithKeyboard(&dialog);
    QWidget popup(&dialog, Qt::Popup);
    popup.show();
    settle();
    // The window system keeps the keyboard in the dialog beneath its popup, which grabs it.
    windowSystemGives(&dialog);
    settle();
    QCOMPARE(QApplication::activePopupWidget(), &popup);
    dialog.hide();
    windowSystemGives(&window);
    settle();
    QVERIFY(QApplication::activeWindow() != &window); // Qt passed over it
    popup.hide();
    settle();
    QCOMPARE(QApplication::activeWindow(), &window);
    windowSystemGives(nullptr); // another program's window
    settle();
    QVERIFY(!QApplication::activeWindow());
}

// A message box is answered, the window system takes the keyboard from it, and the window that
// asked it closes too before the window system gives the keyboard to any (the edit window after
// "Elimina el QSO?"): the window beneath that one asks for the keyboard and has it.
void TestKeyboardWatch::windowBeneathClosesBeforeTheKeyboardComes()
{
    QWidget main;
    shownWithKeyboard(&main);
    QDialog edit(&main);
    shownWithKeyboard(&edit);
    QDialog box(&edit);
    shownWithKeyboard(&box);
    box.hide();
    windowSystemGives(nullptr);
    edit.hide();
    settle();
    QCOMPARE(QApplication::activeWindow(), &main);
}

// A window of its own (the contest window, which no window owns) closes with the keyboard, and
// the window system gives it to none of the program (to another program the operator visited
// meanwhile): the window of the program that had the keyboard before it asks for it.
void TestKeyboardWatch::windowOfItsOwnLeavesTheKeyboardToTheOneActiveBefore()
{
    QWidget main;
    shownWithKeyboard(&main);
    QWidget other; // another window of the program, behind
    shownWithKeyboard(&other);
    shownWithKeyboard(&main);
    QWidget contest;
    shownWithKeyboard(&contest);
    contest.hide();
    windowSystemGives(nullptr);
    settle();
    QCOMPARE(QApplication::activeWindow(), &main);
}

// Once the window beneath has the keyboard after a window closed with it, the operator turns to
// another program: the keyboard stays there, whether the window system told the program of the
// window beneath before its next step or after it, and whether that window is modal (the
// import window) or not.
void TestKeyboardWatch::anotherProgramKeepsTheKeyboardAfterTheHandOver_data()
{
    QTest::addColumn<bool>("toldFirst");
    QTest::addColumn<bool>("modal");
    QTest::newRow("told first") << true << false;
    QTest::newRow("told after the next step") << false << false;
    QTest::newRow("a modal window beneath, told first") << true << true;
    QTest::newRow("a modal window beneath, told after the next step") << false << true;
}

void TestKeyboardWatch::anotherProgramKeepsTheKeyboardAfterTheHandOver()
{
    QFETCH(bool, toldFirst);
    QFETCH(bool, modal);
    QWidget main;
    shownWithKeyboard(&main);
    QDialog window(&main);
    window.setModal(modal);
    shownWithKeyboard(&window);
    QDialog box(&window);
    shownWithKeyboard(&box);
    box.hide(); // closed with the keyboard
    if (!toldFirst)
        settle(); // the program's next step comes before the window system's word
    windowSystemGives(&window);
    settle();
    QCOMPARE(QApplication::activeWindow(), &window);
    for (int turn = 1; turn <= 2; ++turn) {
        windowSystemGives(nullptr); // the operator turns to another program's window
        settle();
        QVERIFY2(!QApplication::activeWindow(), qPrintable(QStringLiteral("turn %1").arg(turn)));
        QVERIFY(!QGuiApplication::focusWindow());
        windowSystemGives(&window); // and back
        settle();
        QCOMPARE(QApplication::activeWindow(), &window);
    }
}

void TestKeyboardWatch::focusEvents_data()
{
    QTest::addColumn<QByteArray>("eventType");
    QTest::addColumn<int>("responseType");
    QTest::addColumn<int>("detail");
    QTest::addColumn<bool>("otherWindow");
    QTest::addColumn<bool>("lost");
    const QByteArray xcb("xcb_generic_event_t");
    QTest::newRow("focus out") << xcb << 10 << 3 << false << true;
    QTest::newRow("focus out to an ancestor") << xcb << 10 << 0 << false << true;
    QTest::newRow("focus out sent by another client") << xcb << (10 | 0x80) << 3 << false << true;
    QTest::newRow("focus out of another window") << xcb << 10 << 3 << true << false;
    QTest::newRow("the pointer's window, not the keyboard's") << xcb << 10 << 5 << false << false;
    QTest::newRow("to a window inside this one") << xcb << 10 << 2 << false << false;
    QTest::newRow("focus in") << xcb << 9 << 3 << false << false;
    QTest::newRow("another system's event") << QByteArray("windows_generic_MSG") << 10 << 3 << false << false;
}

void TestKeyboardWatch::focusEvents()
{
    QFETCH(QByteArray, eventType);
    QFETCH(int, responseType);
    QFETCH(int, detail);
    QFETCH(bool, otherWindow);
    QFETCH(bool, lost);
    QWidget window, other;
    window.show();
    other.show();
    auto* watch = new KeyboardWatch(&window);
    QSignalSpy spy(watch, &KeyboardWatch::keyboardLost);

    alignas(X11FocusEvent) unsigned char bytes[36];
    std::memset(bytes, 0, sizeof bytes);
    X11FocusEvent e{};
    e.responseType = quint8(responseType);
    e.detail = quint8(detail);
    e.window = quint32((otherWindow ? other : window).winId());
    std::memcpy(bytes, &e, sizeof e);
    qintptr result = 0;
    // Qt goes on handling every event as ever.
    QVERIFY(!QAbstractEventDispatcher::instance()->filterNativeEvent(eventType, bytes, &result));
    QCOMPARE(spy.size(), lost ? 1 : 0);

    // Gone with its window, the watch is no longer asked.
    delete watch;
    QVERIFY(!QAbstractEventDispatcher::instance()->filterNativeEvent(eventType, bytes, &result));
}

// The completions of a file dialog's name box, shown and hidden at each letter, were left Qt's
// keyboard window once hidden (the window system's focus events of their grab came late): the
// letters typed on go to the name box, not to the hidden list.
void TestKeyboardWatch::keyToAClosedPopupGoesToItsWindow_data()
{
    QTest::addColumn<bool>("parented");
    QTest::newRow("a popup of the box") << true;
    // As QCompleter makes its list: no parent, the box it completes its focus proxy.
    QTest::newRow("a completion list, its box its focus proxy") << false;
}

void TestKeyboardWatch::keyToAClosedPopupGoesToItsWindow()
{
    QFETCH(bool, parented);
    QDialog dialog;
    auto* name = new QLineEdit(&dialog);
    shownWithKeyboard(&dialog);
    name->setFocus();
    QWidget popup(parented ? name : nullptr, Qt::Popup);
    if (!parented)
        popup.setFocusProxy(name);
    popup.show();
    settle();
    popup.hide();
    settle();
    for (const char* letter : {"a", "b"}) {
        const int key = Qt::Key_A + (letter[0] - 'a');
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            popup.windowHandle(), QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(letter));
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            popup.windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier, QString::fromLatin1(letter));
    }
    QCOMPARE(name->text(), QStringLiteral("ab"));
}

// Return in a dropped-down list chooses its entry and closes the list, as Qt asks the list
// before it hands the key over; handed over after that, to the list gone, the key is used up:
// the window beneath never sees it (the contest window would have stored the QSO).
void TestKeyboardWatch::keyThatClosedAPopupStaysItsOwn()
{
    QDialog dialog;
    auto* list = new QComboBox(&dialog);
    list->addItems({QStringLiteral("SSB"), QStringLiteral("FM"), QStringLiteral("CW")});
    shownWithKeyboard(&dialog);
    list->setFocus();
    struct ReturnsSeen : QObject {
        QWidget* window = nullptr;
        int count = 0;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return &&
                o->isWidgetType() && static_cast<QWidget*>(o)->window() == window)
                ++count;
            return false;
        }
    } seen;
    seen.window = &dialog;
    qApp->installEventFilter(&seen);
    list->showPopup();
    settle();
    QWidget* popup = list->view()->window();
    QVERIFY(popup->isVisible());
    list->view()->setCurrentIndex(list->model()->index(2, 0));
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            popup->windowHandle(), type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    settle();
    qApp->removeEventFilter(&seen);
    QVERIFY(!popup->isVisible());
    QCOMPARE(list->currentText(), QStringLiteral("CW"));
    QCOMPARE(seen.count, 0);
}

void TestKeyboardWatch::keyToAClosedWindowGoesWhereTheKeyboardIs_data()
{
    QTest::addColumn<QString>("closing");
    QTest::addColumn<QString>("goesTo");
    QTest::newRow("a message box answered") << "box answered" << "main";
    QTest::newRow("a second box up at once") << "second box up" << "second box";
    QTest::newRow("a window of its own closed") << "own window closed" << "main";
    QTest::newRow("a window the program never knew") << "unknown window" << "main";
    QTest::newRow("a window still there") << "window still there" << "";
    QTest::newRow("not a key: a focus event") << "focus event" << "";
}

// Keys typed at once after a dialog's answer come addressed to the dialog's window, which Qt
// has taken from the window system as the dialog closed (and would drop them): they go to the
// window that has the keyboard now. Others are left as they are.
void TestKeyboardWatch::keyToAClosedWindowGoesWhereTheKeyboardIs()
{
    QFETCH(QString, closing);
    QFETCH(QString, goesTo);
    QWidget main;
    shownWithKeyboard(&main);
    QDialog box(&main);
    QDialog second(&main);
    second.setModal(true); // as a message box
    QWidget own;
    quint32 addressed = quint32(main.winId());
    if (closing == QLatin1String("box answered") || closing == QLatin1String("second box up")) {
        shownWithKeyboard(&box);
        addressed = quint32(box.winId());
        box.accept();
        QVERIFY(!box.windowHandle() || !box.windowHandle()->handle()); // Qt took its window away
        if (closing == QLatin1String("second box up"))
            shownWithKeyboard(&second);
    } else if (closing == QLatin1String("own window closed")) {
        shownWithKeyboard(&own);
        addressed = quint32(own.winId());
        own.close();
    } else if (closing == QLatin1String("unknown window")) {
        addressed = 0x7ffffff0;
    }
    X11KeyEvent key{};
    key.responseType = closing == QLatin1String("focus event") ? 9 : X11KeyEvent::KeyPress;
    key.keycode = 46;
    key.window = addressed;
    key.child = addressed;
    const QMap<QString, QWidget*> windows{{"main", &main}, {"second box", &second}};
    QCOMPARE(ReaddressKeyOfAClosedWindow(&key), !goesTo.isEmpty());
    QCOMPARE(key.window, goesTo.isEmpty() ? addressed : quint32(windows.value(goesTo)->winId()));
    QCOMPARE(key.keycode, quint8(46));
}

QTEST_MAIN(TestKeyboardWatch)
#include "tst_keyboardwatch.moc"
