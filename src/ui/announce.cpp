#include "ui/announce.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QTimer>

namespace {
// An announcer to readers: a notification named by what it told last.
class NotificationInterface : public QAccessibleWidget {
public:
    explicit NotificationInterface(Announcer* announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const Announcer*>(widget())->told();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* notificationFactory(const QString&, QObject* object)
{
    auto* announcer = qobject_cast<Announcer*>(object);
    return announcer ? new NotificationInterface(announcer) : nullptr;
}
}

Announcer::Announcer(QWidget* parent, const QString& name, Pace pace)
    : QWidget(parent), m_pace(pace), m_timer(new QTimer(this)), m_shown(new QTimer(this))
{
    // Made after the application, before any announcer is asked for its interface: the factory
    // is asked before Qt's own, which would make a plain widget of it.
    QAccessible::installFactory(notificationFactory);
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // One point in the corner, which it does not paint: inside the window, as what a reader is
    // offered as shown is.
    setGeometry(0, 0, 1, 1);
    setVisible(false);
    m_timer->setSingleShot(true);
    m_timer->setInterval(pace == Pace::Settled ? kSettleMs : 0);
    connect(m_timer, &QTimer::timeout, this, &Announcer::tell);
    m_shown->setSingleShot(true);
    m_shown->setInterval(kShownMs);
    // Out of the view, not nameless: a reader behind with its events (a busy machine) reads the
    // name as it comes to the one that showed it, and the label still shows that text.
    connect(m_shown, &QTimer::timeout, this, [this] {
        if (!isHidden())
            setVisible(false);
    });
    window()->installEventFilter(this);
}

bool Announcer::eventFilter(QObject* watched, QEvent* event)
{
    // A window shown again does not tell its last text again: the notification leaves the view
    // with the window. It keeps its name, as after its time in view: a reader behind with its
    // events (the import's result, told as the window closes) still reads the text.
    if (watched == window() && event->type() == QEvent::Hide) {
        m_shown->stop();
        if (!isHidden())
            setVisible(false);
    }
    return false;
}

Announcer* Announcer::of(QWidget* window)
{
    static const QString name = QStringLiteral("windowSaid");
    auto* own = window->findChild<Announcer*>(name, Qt::FindDirectChildrenOnly);
    return own ? own : new Announcer(window, name, Pace::Now);
}

void Announcer::say(const QString& text)
{
    // No reader, nothing to tell: not a widget shown, not a timer started.
    if (text.isEmpty() || !QAccessible::isActive()) {
        m_pending.clear();
        m_timer->stop();
        if (text.isEmpty())
            withdraw();
        return;
    }
    m_pending = text;
    // Now: the first text of an event starts the wait, later ones replace it; Settled: each
    // text starts it again.
    if (m_pace == Pace::Settled || !m_timer->isActive())
        m_timer->start();
}

void Announcer::tell()
{
    // A window gone before its text was told does not tell it when it comes back.
    if (m_pending.isEmpty() || !window()->isVisible() || !QAccessible::isActive())
        return;
    m_told = m_pending;
    m_pending.clear();
    // A reader speaks a notification as it comes into view: it leaves the view and comes back.
    if (!isHidden())
        setVisible(false);
    setVisible(true);
    m_shown->start();
}

void Announcer::withdraw()
{
    m_shown->stop();
    m_told.clear();
    if (!isHidden())
        setVisible(false);
}

void SetAnnouncedText(QLabel* label, const QString& text, Announcer* announcer)
{
    if (label->text() == text)
        return;
    label->setText(text);
    if (label->isVisible())
        announcer->say(text);
}

void ShowAnnounced(QLabel* label, Announcer* announcer)
{
    if (!label->isHidden())
        return;
    label->setVisible(true);
    if (label->isVisible())
        announcer->say(label->text());
}

