#pragma once
#include <QDateTime>

// The settings window's local-to-UTC difference in whole hours; a text that is no number
// counts as 0.
int ConfiguredUtcDifference();
// The local clock's whole minute moved by minus hours (UTC for the configured difference).
// The sum is made on plain calendar time, so no daylight-saving rule of this machine gets in
// the way; the date rolls over with the hours.
QDateTime ClockMinuteShifted(int hours);
