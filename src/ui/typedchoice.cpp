#include "ui/typedchoice.h"

#include "ui/announce.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>

namespace {
// Shift, Ctrl and the like pressed alone: a part of the key that follows.
bool modifierAlone(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}
}

TypedChoice::TypedChoice(QComboBox* list, std::function<void()> chosen)
    : QObject(list), m_list(list), m_chosen(std::move(chosen))
{
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &TypedChoice::pauseTimedOut);
    connect(list, &QComboBox::currentIndexChanged, this, &TypedChoice::listChanged);
    // Before the windows' own filters, which act on a key where the keyboard is: a key that
    // ends the choice acts where the choice sends the keyboard.
    qApp->installEventFilter(this);
}

TypedChoice::~TypedChoice()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TypedChoice::searchKey(const QKeyEvent* key)
{
    // Space drops the list down, as ever.
    const QString text = key->text();
    return text.size() == 1 && text.at(0).isPrint() && key->key() != Qt::Key_Space &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

int TypedChoice::find(const QString& typed, bool goingOn) const
{
    const int count = m_list->count();
    if (typed.isEmpty() || count == 0)
        return -1;
    // The same letter again goes on to the next entry that begins with it; a new search starts
    // after the entry shown, a longer one at it.
    const bool sameLetter = typed.size() > 1 && typed.count(typed.at(0)) == typed.size();
    const QString sought = sameLetter ? typed.left(1) : typed;
    const int start = qMax(0, m_list->currentIndex() + (goingOn && !sameLetter ? 0 : 1));
    for (int i = 0; i < count; ++i) {
        const int row = (start + i) % count;
        if (m_list->itemText(row).startsWith(sought, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

bool TypedChoice::pausedBefore(const QKeyEvent* key) const
{
    // By the keys' own times where the window system gives them: a busy program may handle keys
    // typed together well apart, or two typed apart at once.
    const int interval = QApplication::keyboardInputInterval();
    if (m_lastStamp && key->timestamp() >= m_lastStamp)
        return key->timestamp() - m_lastStamp > quint64(interval);
    return !m_sinceKey.isValid() || m_sinceKey.elapsed() > interval;
}

void TypedChoice::pauseTimedOut()
{
    // Keys typed before the pause ended may still wait to be handled: they come first.
    const quint64 last = m_lastStamp;
    QCoreApplication::processEvents();
    if (m_pause.isActive() || !m_waiting || m_lastStamp != last)
        return;
    finish(End::Pause);
}

bool TypedChoice::takesWhileWaiting(const QKeyEvent* key) const
{
    if (!searchKey(key) || !m_held.empty())
        return false;
    return find(m_typed + key->text(), true) >= 0 || find(key->text(), false) >= 0;
}

void TypedChoice::typed(const QKeyEvent* key)
{
    const bool goingOn = !m_typed.isEmpty() && !pausedBefore(key);
    const QString search = goingOn ? m_typed + key->text() : key->text();
    m_sinceKey.start();
    m_lastStamp = key->timestamp();
    m_typed = search;
    const int row = find(search, goingOn);
    if (row >= 0) {
        if (!m_waiting)
            m_before = m_list->currentIndex();
        const int shown = m_list->currentIndex();
        m_searching = true;
        m_list->setCurrentIndex(row);
        m_searching = false;
        // A reader hears of the new value from Qt only as a change of the list's name, which it
        // leaves unsaid for a drop-down list.
        if (row != shown && QAccessible::isActive())
            Announcer::of(m_list->window())->say(m_list->currentText());
        m_waiting = true;
        m_pause.start(QApplication::keyboardInputInterval());
    } else if (m_waiting) {
        m_held.push_back({std::unique_ptr<QKeyEvent>(key->clone()), false});
        m_pause.start(QApplication::keyboardInputInterval());
    }
    // Otherwise the search found nothing, and the list stays as it was.
}

void TypedChoice::listChanged()
{
    if (m_searching)
        return;
    // Chosen otherwise (the mouse, the arrows, code): that choice is the one made.
    m_waiting = false;
    m_pause.stop();
    m_held.clear();
    m_typed.clear();
    m_chosen();
}

void TypedChoice::finish(End how)
{
    if (!m_waiting)
        return;
    // The list dropped down meanwhile: the choice waits for it.
    if (how == End::Pause && m_list->view()->isVisible()) {
        m_pause.start(QApplication::keyboardInputInterval());
        return;
    }
    m_waiting = false;
    m_pause.stop();
    m_typed.clear();
    std::vector<Held> held = std::move(m_held);
    m_held.clear();
    // Typing that found the entry already chosen chose nothing: the list keeps the keyboard.
    if (m_list->currentIndex() == m_before)
        return;
    QPointer<QComboBox> list = m_list;
    m_chosen();
    // After a pause the held letters were the list's search, which found nothing.
    if (how != End::Key || !list)
        return;
    for (Held& h : held) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus == list)
            return;
        h.press->setAccepted(true);
        QCoreApplication::sendEvent(focus, h.press.get());
        if (h.released) {
            QKeyEvent release(QEvent::KeyRelease, h.press->key(), h.press->modifiers(), h.press->text());
            QCoreApplication::sendEvent(focus, &release);
        }
    }
}

bool TypedChoice::endsTheChoice(const QKeyEvent* key) const
{
    return m_waiting && !modifierAlone(key) && (pausedBefore(key) || !takesWhileWaiting(key));
}

bool TypedChoice::handOn(QKeyEvent* key)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus == m_list)
        return false;
    std::unique_ptr<QKeyEvent> again(key->clone());
    again->setAccepted(true);
    QCoreApplication::sendEvent(focus, again.get());
    return true;
}

bool TypedChoice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Asked before the key is handed to anyone: a key that ends the choice then goes where
        // the choice sends the keyboard, a window's shortcut too.
        auto* key = static_cast<QKeyEvent*>(event);
        m_endedBy = {};
        if (endsTheChoice(key)) {
            m_endedBy = {key->timestamp(), key->key()};
            finish(pausedBefore(key) ? End::Pause : End::Key);
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key sent to the list itself is asked of the list too, and comes to it after that
        // ended the choice: it goes on to the keyboard.
        if (m_endedBy.key && m_endedBy.key == key->key() && m_endedBy.timestamp == key->timestamp()) {
            m_endedBy = {};
            if (handOn(key))
                return true;
        } else if (endsTheChoice(key)) {
            finish(pausedBefore(key) ? End::Pause : End::Key);
            if (handOn(key))
                return true;
        }
        // The list kept the keyboard (the typing chose the entry it had): the key is its own.
        if (!searchKey(key) || m_list->view()->isVisible())
            return false;
        typed(key);
        return true;
    }
    case QEvent::KeyRelease: {
        // A held letter's release goes with it.
        auto* key = static_cast<QKeyEvent*>(event);
        for (Held& h : m_held) {
            if (!h.released && h.press->key() == key->key()) {
                h.released = true;
                return true;
            }
        }
        return false;
    }
    case QEvent::FocusOut: {
        // Left for another control: the choice is made, once the focus has moved (not inside
        // its move). A message box or the list's own drop-down takes the keyboard for a while
        // only.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (m_waiting && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            QTimer::singleShot(0, this, [this] { finish(End::Left); });
        return false;
    }
    default:
        return false;
    }
}
