#pragma once
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include "platform/heldkeys.h"

class QWidget;

// Tells a top-level window that the window system has taken the keyboard from it. Qt reports
// nearly every such move as the window's deactivation, but under X11 not this one: the keyboard
// given to another window of the program that a modal window keeps blocked. Qt then only asks
// for the keyboard back for the modal window, sends no event, and drops the keys that go on to
// the blocked window (the release of a key held down among them). The watch sees the X11
// focus-out of its window itself, before Qt handles it.
class KeyboardWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit KeyboardWatch(QWidget* window);
    ~KeyboardWatch() override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void keyboardLost();

private:
    QPointer<QWidget> m_window;
};

// From the first call on, the program's windows keep the keyboard as windows close. A window of
// the program that the window system gives the keyboard to while none of the program is active
// becomes the active one once no popup is open: Qt passes over the window system's word while a
// popup is open, such as the list of completions of a file dialog's name box, which stays up a
// moment after its dialog closes; the window beneath then had the keyboard without being active,
// its focus was never told, and a screen reader heard none of its keys. And when a window that
// had the keyboard closes, and no window has it afterwards, the window beneath asks for it: a
// window manager gives it to the window beneath, but to none when that one closes too before it
// is done (a message box answered, then the window it asked for). The window beneath is the
// window's nearest owner still shown; for a window of its own, such as the contest window, the
// program's window that had the keyboard before it (the window manager would give the keyboard
// to the window it gave it to last: another program's, when the operator visited one
// meanwhile). Safe to call more than once.
void ActivateWindowWithKeyboard();

// A key the window system addressed to a window of the program that has closed since. Qt takes
// a dialog's window from the window system as it gives its answer, while the keys typed at once
// after it are still on their way to that window, and drops every key whose window is gone. The
// key is addressed instead to the window that has the keyboard now: an open popup, a dialog
// up, else the window the closed one stood over. message is an xcb event; true when it was
// such a key and has been readdressed. ActivateWindowWithKeyboard() has every key go so.
bool ReaddressKeyOfAClosedWindow(void* message);
