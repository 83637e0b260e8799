#include "ui/activation.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

namespace {
bool isProgramWindow(const QWidget* w)
{
    static const QRegularExpression form(QStringLiteral("^Form\\d+$"));
    return w && form.match(w->objectName()).hasMatch();
}

class ActivationWatch : public QObject {
public:
    ActivationWatch(QWidget* window, std::function<void()> handler, bool modeless)
        : QObject(window), m_window(window), m_handler(std::move(handler)), m_modeless(modeless)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            m_wasAway = false;
            if (!event->spontaneous()) // not a restore by the desktop
                m_handler();
            break;
        case QEvent::WindowDeactivate: {
            // Qt has already made the new window the active one.
            QWidget* next = QApplication::activeWindow();
            m_wasAway = next != m_window && isProgramWindow(next);
            m_away = m_wasAway ? next : nullptr;
            break;
        }
        case QEvent::WindowActivate: {
            // A program window took over and has closed since (a modeless window: or the
            // operator came back from it).
            const bool back = m_wasAway && (m_modeless || !m_away || !m_away->isVisible());
            m_wasAway = false;
            if (back)
                m_handler();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    QWidget* m_window;
    std::function<void()> m_handler;
    QPointer<QWidget> m_away;
    bool m_wasAway = false;
    bool m_modeless = false;
};
}

void OnWindowActivation(QWidget* window, std::function<void()> handler)
{
    new ActivationWatch(window, std::move(handler), false);
}

void OnModelessWindowActivation(QWidget* window, std::function<void()> handler)
{
    new ActivationWatch(window, std::move(handler), true);
}
