#include "platform/heldkeys.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstring>
#include <memory>
#include <utility>

void HandKeyTo(QWidget* window, const QKeyEvent& key)
{
    QWidget* receiver = window->focusWidget() ? window->focusWidget() : window;
    // Sent, not posted: a key press tries the shortcuts first, as one from the window system.
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                   key.nativeModifiers(), key.text(), key.isAutoRepeat(), ushort(key.count()));
    QCoreApplication::sendEvent(receiver, &copy);
}

QWidget* WindowBeneath(QWidget* window, QWidget* activeBefore)
{
    for (QWidget* w = window->parentWidget(); w; w = w->parentWidget()) {
        if (w->window()->isVisible())
            return w->window();
    }
    return activeBefore && activeBefore != window && activeBefore->isVisible() ? activeBefore : nullptr;
}

namespace {
QWidget* widgetOf(QObject* window)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() == window)
            return w;
    }
    return nullptr;
}

QWidget* shown(QWidget* w)
{
    return w && w->isVisible() ? w : nullptr;
}

// The window a popup belongs to is shown: its parent's, or for a completion list (no parent)
// the window of the box it completes, its focus proxy.
bool ownerShown(const QWidget* popup)
{
    const QWidget* owner = popup->parentWidget() ? popup->parentWidget() : popup->focusProxy();
    return owner && owner->window()->isVisible();
}

// The keys held while a KeysHeld lives, and where each key's press went.
class HeldKeys : public QObject {
public:
    static HeldKeys& instance()
    {
        static QPointer<HeldKeys> keys;
        if (!keys)
            keys = new HeldKeys;
        return *keys;
    }
    void begin()
    {
        if (m_scopes++ > 0)
            return;
        // The windows up when the keys began to wait: a dialog among them (the import window,
        // modal while it reads a file) is where the keys wait for, not one that came up.
        m_shownBefore.clear();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible())
                m_shownBefore.append(w);
        }
    }
    void end()
    {
        if (--m_scopes == 0)
            handOnLater();
    }
    void setBeneath(QWidget* window) { m_beneath = window; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (!event->spontaneous() ||
            (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride))
            return false;
        const bool holding = m_scopes > 0 || !m_keys.isEmpty();
        QWidget* modal = shown(QApplication::activeModalWidget());
        if (holding && m_shownBefore.contains(modal))
            modal = nullptr; // up before the keys began to wait: they wait for it too
        if (type == QEvent::ShortcutOverride) {
            // No shortcut for a key that waits: the key comes as a key press, and is held.
            if (!holding || !watched->isWidgetType() || (modal && static_cast<QWidget*>(watched)->window() == modal))
                return false;
            event->accept();
            return true;
        }
        if (!watched->isWindowType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        QWidget* window = widgetOf(watched);
        // An open popup has the keyboard to itself, and a closed one hands its keys to the
        // window it stood over. A closed one whose window has closed too (the completions of a
        // file dialog's name box, typed into at once after the dialog's answer) leaves them to
        // wait with the others.
        if (window && window->windowType() == Qt::Popup && (window->isVisible() || !holding || ownerShown(window)))
            return false;
        if (modal && window == modal) {
            // A dialog that came up has the keyboard: the keys that wait go to it first.
            handOn(modal);
            noteDelivered(*key, modal);
            return false;
        }
        if (holding || !shown(window)) {
            // The window is hidden when Qt has not yet heard that the keyboard left it.
            m_keys.append({watched, std::shared_ptr<QKeyEvent>(key->clone())});
            if (m_scopes == 0)
                handOnLater();
            return true;
        }
        noteDelivered(*key, window);
        return false;
    }

private:
    struct Key {
        QPointer<QObject> window;
        std::shared_ptr<QKeyEvent> event;
    };
    HeldKeys()
        : QObject(qApp)
    {
        qApp->installEventFilter(this); // the latest filter: it sees the keys before the others
    }
    static quint32 idOf(const QKeyEvent& key) { return key.nativeScanCode() ? key.nativeScanCode() : quint32(key.key()); }
    void noteDelivered(const QKeyEvent& key, QWidget* window)
    {
        if (key.type() == QEvent::KeyPress)
            m_pressedIn[idOf(key)] = window;
        else
            m_pressedIn.remove(idOf(key));
    }
    void handOnLater()
    {
        QTimer::singleShot(0, this, [this] {
            if (m_scopes == 0)
                handOn(nullptr);
        });
    }
    // Where keys go now: the open popup, the dialog up, the active window, the window beneath
    // the last one closed, the key's own window; when the one beneath or the key's own has
    // closed too (the edit window after "Elimina el QSO?"), the nearest of its owners still
    // shown. None when all are hidden.
    QWidget* target(const Key& k) const
    {
        for (QWidget* w : {QApplication::activePopupWidget(), QApplication::activeModalWidget(),
                           QApplication::activeWindow(), widgetOf(QGuiApplication::focusWindow())}) {
            if (shown(w))
                return w;
        }
        for (QWidget* w : {m_beneath.data(), widgetOf(k.window.data())}) {
            if (QWidget* open = w ? (w->isVisible() ? w : WindowBeneath(w, nullptr)) : nullptr)
                return open;
        }
        return nullptr;
    }
    // The keys held, in their order, into the window given, else where keys go now.
    void handOn(QWidget* into)
    {
        const QList<Key> keys = std::exchange(m_keys, {});
        for (const Key& k : keys) {
            QWidget* window = into ? into : target(k);
            if (k.event->type() == QEvent::KeyRelease) {
                // Where its press went; nowhere when the program never handed its press on.
                window = shown(m_pressedIn.take(idOf(*k.event)).data());
            } else {
                m_pressedIn[idOf(*k.event)] = window;
            }
            if (window)
                HandKeyTo(window, *k.event);
        }
    }

    int m_scopes = 0;
    QList<Key> m_keys;
    QHash<quint32, QPointer<QWidget>> m_pressedIn;
    QPointer<QWidget> m_beneath;
    QList<QPointer<QWidget>> m_shownBefore;
};

// The X11 keyboard grabbed for a window until the window manager has given it the keyboard.
class KeyboardKept : public QObject, public QAbstractNativeEventFilter {
public:
    static void keep(QWidget* window, bool hidden)
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !window || !window->isVisible() ||
            !window->windowHandle())
            return;
        if (hidden) {
            if (s_kept && s_kept->m_window == window)
                window->windowHandle()->requestActivate();
            return;
        }
        if (s_kept)
            s_kept->release();
        if (!window->windowHandle()->setKeyboardGrabEnabled(true))
            return;
        s_kept = new KeyboardKept(window);
    }
    // Destroys the window once the keyboard has come; true when it is kept for that.
    static bool destroyWhenReleased(QWidget* window)
    {
        if (!s_kept)
            return false;
        s_kept->m_retired.append(window);
        return true;
    }
    // The window closes too before the window system has given it the keyboard (the edit
    // window, at once after "Elimina el QSO?"): the window system would let the keyboard go
    // with it, so it is kept for the window beneath that one first.
    void keptWindowCloses()
    {
        if (s_kept != this || !m_window)
            return;
        if (QWidget* beneath = WindowBeneath(m_window, nullptr))
            KeepKeyboardFor(beneath, false);
        else
            release();
    }
    // A popup that was open as the dialog closed (the completions of a file dialog's name box)
    // lets the window system's keyboard go as it closes, the hold kept here with it: it is taken
    // again at once.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && s_kept == this && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->windowType() == Qt::Popup && !QApplication::activePopupWidget() &&
            m_window && m_window->isVisible() && m_handle)
            m_handle->setKeyboardGrabEnabled(true);
        return false;
    }
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (!message || eventType != "xcb_generic_event_t")
            return false;
        X11FocusEvent e;
        std::memcpy(&e, message, sizeof e);
        // The window system gave the keyboard to a window of the program, not for a grab's sake.
        if ((e.responseType & 0x7f) != X11FocusEvent::FocusIn || e.detail >= X11FocusEvent::DetailPointer ||
            (e.mode != X11FocusEvent::ModeNormal && e.mode != X11FocusEvent::ModeWhileGrabbed))
            return false;
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            if (w->isVisible() && w->handle() && quint32(w->winId()) == e.window) {
                QTimer::singleShot(0, this, &KeyboardKept::release);
                break;
            }
        }
        return false;
    }

private:
    explicit KeyboardKept(QWidget* window)
        : QObject(qApp), m_window(window), m_handle(window->windowHandle())
    {
        // Told as the window is about to leave the screen, before the window system lets the
        // keyboard go with it.
        connect(m_handle, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible)
                keptWindowCloses();
        });
        qApp->installEventFilter(this);
        QCoreApplication::instance()->installNativeEventFilter(this);
        QTimer::singleShot(kMostMs, this, &KeyboardKept::release);
    }
    ~KeyboardKept() override
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
        if (s_kept == this)
            s_kept = nullptr;
        destroyRetired();
    }
    // The keys the window system sent the closed windows before the keyboard came may still be
    // on their way through Qt: the windows stay a while longer for them.
    void destroyRetired()
    {
        for (const QPointer<QWidget>& w : std::exchange(m_retired, {})) {
            if (w)
                QTimer::singleShot(kRetiredMs, w, &QObject::deleteLater);
        }
    }
    void release()
    {
        if (s_kept != this)
            return;
        s_kept = nullptr;
        // A popup shown meanwhile grabbed the keyboard for itself, and lets it go as it closes.
        if (m_handle && !QApplication::activePopupWidget())
            m_handle->setKeyboardGrabEnabled(false);
        destroyRetired();
        deleteLater();
    }
    // Longest the keyboard is kept: the window manager of a busy machine may take seconds.
    static constexpr int kMostMs = 3000;
    static constexpr int kRetiredMs = 1000;
    static inline KeyboardKept* s_kept = nullptr;
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    QList<QPointer<QWidget>> m_retired;
};
}

void DestroyOnceSettled(QWidget* window)
{
    if (window && (window->isVisible() || !KeyboardKept::destroyWhenReleased(window)))
        delete window;
}

KeysHeld::KeysHeld()
{
    HeldKeys::instance().begin();
}

KeysHeld::~KeysHeld()
{
    HeldKeys::instance().end();
}

void KeepKeyboardFor(QWidget* window, bool hidden)
{
    if (!hidden)
        HeldKeys::instance().setBeneath(window);
    KeyboardKept::keep(window, hidden);
}
