#include "platform/keyboardwatch.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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

namespace {
// Watches the popups of the whole application close, and the keyboard move between windows.
class KeyboardWindowActivation : public QObject {
public:
    KeyboardWindowActivation()
        : QObject(qApp)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &KeyboardWindowActivation::later);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->windowType() == Qt::Popup)
            later();
        return false;
    }

private:
    void later() { QTimer::singleShot(0, this, &KeyboardWindowActivation::activate); }
    static void activate()
    {
        QWindow* keyboard = QGuiApplication::focusWindow();
        if (!keyboard || QApplication::activeWindow() || QApplication::activePopupWidget())
            return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->windowHandle() == keyboard) {
                if (w->isVisible())
                    QApplication::setActiveWindow(w);
                return;
            }
        }
    }
};
}

void ActivateWindowWithKeyboard()
{
    static QPointer<KeyboardWindowActivation> watch;
    if (!watch && qApp)
        watch = new KeyboardWindowActivation;
}
