#include "ui/announce.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>

namespace {
const char* const kStatusRole = "readerStatusRole";

// A label as a status line or an alert: named by its text, whatever frame it stands in.
class StatusLine : public QAccessibleWidget {
public:
    StatusLine(QLabel* label, QAccessible::Role role) : QAccessibleWidget(label, role) {}

    QString text(QAccessible::Text t) const override
    {
        const auto* label = static_cast<const QLabel*>(widget());
        if (t == QAccessible::Name)
            return label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* statusFactory(const QString&, QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    const QVariant role = label ? label->property(kStatusRole) : QVariant();
    return role.isValid() ? new StatusLine(label, QAccessible::Role(role.toInt())) : nullptr;
}

QString shownText(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* box = qobject_cast<const QLineEdit*>(control))
        return box->text();
    return {};
}
}

void ReadAsStatus(QLabel* label, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(statusFactory);
        return true;
    }();
    Q_UNUSED(installed);
    label->setProperty(kStatusRole, int(role));
    // An interface Qt made for the label before (a reader on as the window is made hears of its
    // first text) is let go, so that the reader is given the status line.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label);
    if (made && !dynamic_cast<StatusLine*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void Announce(QWidget* control)
{
    if (!QAccessible::isActive() || !control->isVisible() || shownText(control).isEmpty())
        return;
    QAccessibleEvent alert(control, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void SetAnnouncedText(QLabel* label, const QString& text)
{
    if (label->text() == text)
        return;
    label->setText(text);
    Announce(label);
}

void ShowAnnounced(QWidget* control)
{
    if (!control->isHidden())
        return;
    control->setVisible(true);
    Announce(control);
}
