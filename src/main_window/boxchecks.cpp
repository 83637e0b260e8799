#include "main_window/boxchecks.h"

#include "platform/dialogs.h"
#include "platform/platform.h"
#include "rules/entry_rules.h"
#include "ui/widgets.h"

#include <QLineEdit>

bool CheckCallLooksValid(QWidget* window, QLineEdit* box)
{
    const QString text = box->text();
    if (HasLetterAndDigit(text))
        return true;
    platform().dialogs->message(window, text + QStringLiteral(" NO Parece ser una Señal distintiva Válida!"),
                                MsgIcon::Exclamation);
    FocusIfPossible(box);
    return false;
}

bool CheckTimeBox(QWidget* window, QLineEdit* box)
{
    const QString text = FormatTimeHhMm(box->text());
    box->setText(text);
    if (IsInvalidTime(text) == 0)
        return true;
    platform().dialogs->message(window, QStringLiteral("la Hora %1 no es válida!\r\n\r\nFormato: hh:mm").arg(text),
                                MsgIcon::Exclamation);
    FocusIfPossible(box);
    return false;
}
