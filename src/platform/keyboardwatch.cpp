#include "platform/keyboardwatch.h"
#include "platform/heldkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstring>
#include <utility>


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
// The window a hidden window stands over: the nearest of its owners still shown.
QWidget* shownOwner(QWidget* window)
{
    return WindowBeneath(window, nullptr);
}

// Watches the windows and popups of the whole application close, and the keyboard move
// between windows.
class KeyboardWindowActivation : public QObject, public QAbstractNativeEventFilter {
public:
    KeyboardWindowActivation()
        : QObject(qApp)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &KeyboardWindowActivation::later);
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            qApp->installNativeEventFilter(this);
    }
    ~KeyboardWindowActivation() override
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (message && eventType == "xcb_generic_event_t")
            readdressKeyOfAClosedWindow(message);
        return false; // Qt handles the event as ever, a key readdressed included
    }
    // See ReaddressKeyOfAClosedWindow().
    bool readdressKeyOfAClosedWindow(void* message)
    {
        X11KeyEvent key;
        std::memcpy(&key, message, sizeof key);
        const quint8 type = key.responseType & 0x7f;
        if (type != X11KeyEvent::KeyPress && type != X11KeyEvent::KeyRelease)
            return false;
        for (QWindow* w : QGuiApplication::allWindows()) {
            if (w->handle() && quint32(w->winId()) == key.window)
                return false; // its window is there: Qt hands the key on itself
        }
        QWidget* closed = nullptr;
        for (const auto& [id, w] : std::as_const(m_closed)) {
            if (id == key.window)
                closed = w;
        }
        QWidget* to = windowForKeysAfter(closed);
        const WId id = to ? to->internalWinId() : 0;
        if (!id)
            return false;
        key.window = quint32(id);
        key.child = 0;
        std::memcpy(message, &key, sizeof key);
        return true;
    }
    // The window beneath a window: its nearest owner still shown; for a window of its own (the
    // contest window), the one of the program that had the keyboard before it and is still
    // shown. The window manager, when the window closes, gives the keyboard to the window
    // it gave it to last, which may be another program's the operator visited meanwhile.
    QWidget* windowBeneath(QWidget* window) const
    {
        if (QWidget* owner = window ? shownOwner(window) : nullptr)
            return owner;
        for (qsizetype i = m_activeBefore.size() - 1; i >= 0; --i) {
            QWidget* w = m_activeBefore.at(i);
            if (w && w != window && w->isVisible())
                return w;
        }
        return nullptr;
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType())
            noteKeyAtAPopup(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWindowType() &&
            event->spontaneous())
            return keyToAClosedPopup(static_cast<QWindow*>(watched), static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            remember(static_cast<QWidget*>(watched));
        if (event->type() != QEvent::Hide || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && w->internalWinId())
            rememberClosed(w);
        if (w->windowType() == Qt::Popup) {
            later();
        } else if (w->isWindow() && !event->spontaneous()) {
            // The keyboard was in the window, or in one closed just before it that the window
            // system has not yet taken it from.
            QWindow* keyboard = QGuiApplication::focusWindow();
            if (keyboard && (keyboard == w->windowHandle() || !keyboard->isVisible())) {
                m_handOver = true;
                m_beneath = windowBeneath(w);
                later();
            }
        }
        return false;
    }

private:
    // A popup that grabbed the keyboard (the completions of a file dialog's name box, shown and
    // hidden at each letter typed) can be left Qt's keyboard window once hidden, on a busy
    // machine: the window system's focus events of its grab come after it has gone. Qt then
    // hands every key to the hidden popup, and the file name typed is lost. Such a key goes to
    // the window the popup stood over, as the window system meant it; true when it went.
    //
    // A key the open popup took as it came, before it was handed over (a drop-down list takes
    // Return so, and closes with its entry chosen), is the popup's: Qt hands it over all the
    // same once the popup is gone, and it is used up there, never passed on to the window (the
    // Return that chose a mode in the contest window's list would store the QSO).
    bool keyToAClosedPopup(QWindow* window, QKeyEvent* key)
    {
        QWidget* popup = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->windowHandle() == window) {
                popup = w;
                break;
            }
        }
        if (!popup || popup->windowType() != Qt::Popup || popup->isVisible())
            return false;
        if (key->type() == QEvent::KeyPress && m_takenByPopup.window == window &&
            m_takenByPopup.timestamp == key->timestamp() && m_takenByPopup.key == key->key()) {
            m_takenByPopup = {};
            return true;
        }
        // A completion list has no parent: the box it completes is its focus proxy.
        QWidget* owner = shownOwner(popup);
        if (!owner && popup->focusProxy() && popup->focusProxy()->window()->isVisible())
            owner = popup->focusProxy()->window();
        for (qsizetype i = m_activeBefore.size() - 1; !owner && i >= 0; --i)
            if (QWidget* w = m_activeBefore.at(i); w && w != popup && w->isVisible())
                owner = w;
        if (!owner || !owner->windowHandle() || owner->windowHandle() == window)
            return false;
        if (QApplication::activeWindow() != owner && !QApplication::activePopupWidget())
            QApplication::setActiveWindow(owner);
        HandKeyTo(owner, *key);
        return true;
    }
    // Qt asks the keyboard's widget whether it takes a key before handing the key over: a
    // popup that is open then may take it.
    void noteKeyAtAPopup(QWidget* widget, const QKeyEvent* key)
    {
        QWidget* window = widget->window();
        if (window->windowType() == Qt::Popup && window->isVisible() && window->windowHandle())
            m_takenByPopup = {window->windowHandle(), key->timestamp(), key->key()};
    }
    // Where the keys addressed to a window that closed go: to an open popup, a dialog up, else
    // the window the closed one stood over (for a window not known, the program's window that
    // had the keyboard last).
    QWidget* windowForKeysAfter(QWidget* closed) const
    {
        for (QWidget* w : {QApplication::activePopupWidget(), QApplication::activeModalWidget()}) {
            if (w && w != closed && w->isVisible())
                return w;
        }
        if (closed)
            return windowBeneath(closed);
        if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
            return active;
        return windowBeneath(nullptr);
    }
    // The window system's windows of the last windows hidden: Qt takes such a window from the
    // window system as the widget closes, and keys may still come addressed to it.
    void rememberClosed(QWidget* window)
    {
        const quint32 id = quint32(window->internalWinId());
        m_closed.removeIf([id](const std::pair<quint32, QPointer<QWidget>>& c) { return c.first == id || !c.second; });
        m_closed.append({id, window});
        if (m_closed.size() > kClosedKept)
            m_closed.removeFirst();
    }
    // The windows that had the keyboard, the latest last, each once.
    void remember(QWidget* window)
    {
        m_activeBefore.removeIf([window](const QPointer<QWidget>& w) { return !w || w == window; });
        m_activeBefore.append(window);
    }
    void later() { QTimer::singleShot(0, this, &KeyboardWindowActivation::activate); }
    void activate()
    {
        if (QWidget* active = QApplication::activeWindow()) {
            if (active->isVisible()) { // the keyboard found its window
                m_handOver = false;
                m_beneath = nullptr;
            }
            return;
        }
        if (QApplication::activePopupWidget())
            return;
        // The window system has given the keyboard to a window that Qt passed over.
        QWindow* keyboard = QGuiApplication::focusWindow();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (keyboard && w->windowHandle() == keyboard && w->isVisible()) {
                m_handOver = false;
                m_beneath = nullptr;
                QApplication::setActiveWindow(w);
                return;
            }
        }
        // The keyboard went with a window that closed, and the window manager gave it to none
        // (it gives it to the window beneath, unless that one closes too before it is done):
        // the window beneath asks for it, a modal one first. Only then: when the keyboard went
        // to another program, it stays there.
        if (!m_handOver)
            return;
        m_handOver = false;
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* beneath = modal && modal->isVisible() ? modal : m_beneath.data();
        if (beneath && !beneath->isVisible()) // it closed too: the one beneath it
            beneath = windowBeneath(beneath);
        m_beneath = nullptr;
        if (beneath && beneath->isVisible() && (!keyboard || !keyboard->isVisible()))
            beneath->activateWindow();
    }
    bool m_handOver = false; // a window of the program closed with the keyboard
    QPointer<QWidget> m_beneath; // the window beneath the last one closed with the keyboard
    QList<QPointer<QWidget>> m_activeBefore;
    static constexpr qsizetype kClosedKept = 16;
    QList<std::pair<quint32, QPointer<QWidget>>> m_closed;
    struct KeyAtPopup {
        QPointer<QWindow> window;
        quint64 timestamp = 0;
        int key = 0;
    };
    KeyAtPopup m_takenByPopup; // the last key asked of an open popup
};
}

namespace {
KeyboardWindowActivation* keyboardWindowActivation()
{
    static QPointer<KeyboardWindowActivation> watch;
    if (!watch && qApp)
        watch = new KeyboardWindowActivation;
    return watch;
}
}

void ActivateWindowWithKeyboard()
{
    keyboardWindowActivation();
}

bool ReaddressKeyOfAClosedWindow(void* message)
{
    KeyboardWindowActivation* watch = keyboardWindowActivation();
    return watch && message && watch->readdressKeyOfAClosedWindow(message);
}
