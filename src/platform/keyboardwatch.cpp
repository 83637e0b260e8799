#include "platform/keyboardwatch.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstring>

KeyboardWatch::KeyboardWatch(QWidget* window)
    : QObject(window), m_window(window)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

KeyboardWatch::~KeyboardWatch()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool KeyboardWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!message || eventType != "xcb_generic_event_t" || !m_window)
        return false;
    X11FocusEvent e;
    std::memcpy(&e, message, sizeof e);
    if ((e.responseType & 0x7f) != X11FocusEvent::FocusOut)
        return false;
    // A window that has no window system's window yet has had no keyboard either. The
    // pointer's move tells nothing of the keyboard, nor the keyboard's going to a window
    // inside this one.
    const WId id = m_window->internalWinId();
    if (!id || e.window != quint32(id) || e.detail == X11FocusEvent::DetailPointer ||
        e.detail == X11FocusEvent::DetailInferior)
        return false;
    emit keyboardLost();
    return false; // Qt handles the event as ever
}
