#include "ui/buttonlabel.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {
class ButtonLabelInterface : public QAccessibleWidget {
public:
    explicit ButtonLabelInterface(ButtonLabel* label) : QAccessibleWidget(label, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            emit static_cast<ButtonLabel*>(widget())->clicked();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* buttonLabelFactory(const QString&, QObject* object)
{
    auto* label = qobject_cast<ButtonLabel*>(object);
    return label ? new ButtonLabelInterface(label) : nullptr;
}
}

ButtonLabel::ButtonLabel(QWidget* parent)
    : ClickLabel(parent)
{
    // Installed before any reader asks for the label (a second install is ignored).
    QAccessible::installFactory(buttonLabelFactory);
    setFocusPolicy(Qt::TabFocus);
}

void ButtonLabel::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier) {
        if (!e->isAutoRepeat())
            emit clicked();
        return;
    }
    ClickLabel::keyPressEvent(e);
}

void ButtonLabel::paintEvent(QPaintEvent* e)
{
    ClickLabel::paintEvent(e);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = contentsRect().adjusted(1, 1, -1, -1);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}
