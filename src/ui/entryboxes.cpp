#include "ui/entryboxes.h"

#include "rules/entry_rules.h"
#include "ui/widgets.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

EntryBoxes::EntryBoxes(QWidget* window)
    : QObject(window)
    , m_window(window)
{
}

void EntryBoxes::add(QLineEdit* box, std::optional<KeyRule> rule, Check check)
{
    add(box, rule ? Rule([rule] { return rule; }) : Rule(), std::move(check));
}

void EntryBoxes::add(QLineEdit* box, Rule rule, Check check)
{
    if (rule)
        KeepEditedTextToRule(box, rule); // pasted or dropped text obeys the same rule as typed keys
    m_boxes.insert(box, Box{std::move(rule), std::move(check)});
}

void EntryBoxes::afterCheck(std::function<void(QWidget*)> after)
{
    m_after = std::move(after);
}

bool EntryBoxes::filter(QObject* watched, QEvent* event)
{
    const auto it = m_boxes.constFind(watched);
    if (it == m_boxes.constEnd())
        return false;
    auto* box = static_cast<QLineEdit*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        return FilterKeyEvent(box, static_cast<QKeyEvent*>(event), it->rule ? it->rule() : std::nullopt);
    case QEvent::FocusOut: {
        // Leaving for a message box, another window or a popup of the window is no leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // The check runs once the focus has moved on, so that a refusal can give it back.
        QTimer::singleShot(0, this, [this, box] {
            if (!m_checking && !box->hasFocus() && m_window->isVisible())
                check(box);
        });
        return false;
    }
    default:
        return false;
    }
}

bool EntryBoxes::check(QWidget* box)
{
    if (m_checking)
        return false;
    const auto it = m_boxes.constFind(box);
    if (it == m_boxes.constEnd())
        return true;
    m_checking = true;
    const bool passed = !it->check || it->check();
    m_checking = false;
    if (m_after)
        m_after(box);
    return passed;
}

void EntryBoxes::tell(const std::function<void()>& message)
{
    const bool was = m_checking;
    m_checking = true;
    message();
    m_checking = was;
}
