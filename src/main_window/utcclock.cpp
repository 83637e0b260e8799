#include "main_window/utcclock.h"

#include "app/windows.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "rules/entry_rules.h"
#include "settings/settingswindow.h"

#include <QLineEdit>

int ConfiguredUtcDifference()
{
    return qRound(LeadingNumber(Windows::form2()->Text3->text()));
}

QDateTime ClockMinuteShifted(int hours)
{
    const QDateTime now = platform().clock->now();
    const QDateTime t(now.date(), QTime(now.time().hour(), now.time().minute()), Qt::UTC);
    return t.addSecs(-3600LL * hours);
}
