#include "ui/windowfocus.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>

namespace {
class FreshFocus : public QObject {
public:
    FreshFocus()
        : QObject(qApp)
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The program hides the window (the desktop minimising it is no closing).
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow()) {
                if (QWidget* last = dialog->focusWidget())
                    last->clearFocus();
            }
        }
        return false;
    }
};
}

void FocusShownDialogsAfresh()
{
    static QPointer<FreshFocus> watch;
    if (!watch && qApp)
        watch = new FreshFocus;
}
