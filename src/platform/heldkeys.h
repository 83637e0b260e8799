#pragma once
#include <QtGlobal>

class QKeyEvent;
class QWidget;

// While one lives, the keys the operator types wait, and once the last one has ended (and the
// program's loop runs again) they act, in the order typed, where the code that asked for them
// put the focus: the answer to a dialog has been acted on, a file read and analysed. A key
// for a dialog that comes up meanwhile goes to it at once, the waiting keys before it, since
// the dialog is where the keyboard is. A key's release goes where its press went; a release
// whose press the program never handed on is dropped.
class KeysHeld {
public:
    KeysHeld();
    ~KeysHeld();
    KeysHeld(const KeysHeld&) = delete;
    KeysHeld& operator=(const KeysHeld&) = delete;
};

// The window system's keyboard kept for a window of the program while the window above it
// closes: every key typed reaches the program until the window system has given the window
// the keyboard (under X11 the keyboard belongs to no window between the two, and keys typed
// then are lost). Asks the window system to give it the keyboard, and lets the keyboard go
// once it has, or after a few seconds. Call before the window above is hidden, and again
// (with hidden true) once it is. Does nothing where the window system has no such hold.
void KeepKeyboardFor(QWidget* window, bool hidden);

// Destroys a window of the program that has been closed, once the window system's events for
// it have come: while the keyboard is kept for the window beneath, keys typed as it closed are
// still on their way to it (Qt drops a key whose window is gone), and the keys wait for it.
// At once where nothing is kept.
void DestroyOnceSettled(QWidget* window);

// The window that has the keyboard after a window of the program closes: the window's nearest
// owner still shown, else the one of the program active before it.
QWidget* WindowBeneath(QWidget* window, QWidget* activeBefore);

// Hands a key to a window as the window system would: to its open popup, else to the widget
// with the focus in it, shortcuts included.
void HandKeyTo(QWidget* window, const QKeyEvent& key);

// The head of an X11 focus event as xcb hands it to the native event filters
// (xcb_focus_in_event_t; a focus-out has the same shape).
struct X11FocusEvent {
    enum : quint8 { FocusIn = 9, FocusOut = 10 };
    enum : quint8 { DetailInferior = 2, DetailNonlinear = 3, DetailPointer = 5 };
    enum : quint8 { ModeNormal = 0, ModeGrab = 1, ModeUngrab = 2, ModeWhileGrabbed = 3 };
    quint8 responseType; // the top bit marks an event sent by another client
    quint8 detail;
    quint16 sequence;
    quint32 window;
    quint8 mode;
    quint8 pad[3];
};

// The head of an X11 key event as xcb hands it to the native event filters
// (xcb_key_press_event_t; a release has the same shape).
struct X11KeyEvent {
    enum : quint8 { KeyPress = 2, KeyRelease = 3 };
    quint8 responseType; // the top bit marks an event sent by another client
    quint8 keycode;
    quint16 sequence;
    quint32 time;
    quint32 root;
    quint32 window; // the window the key is addressed to
    quint32 child;
};
