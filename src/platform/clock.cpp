#include "platform/clock.h"

#include <QThread>

void SystemClock::waitMs(qint64 ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}
