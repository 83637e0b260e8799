#pragma once
#include <QDateTime>
#include <QElapsedTimer>

// The current local time, and the keyer's monotonic milliseconds.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;       // local time
    virtual qint64 monotonicMs() const = 0;
    virtual void waitMs(qint64 ms) = 0;
};

class SystemClock : public Clock {
public:
    SystemClock() { m_timer.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 monotonicMs() const override { return m_timer.elapsed(); }
    void waitMs(qint64 ms) override;
private:
    QElapsedTimer m_timer;
};

// For tests: time stands still until set or advanced.
class FakeClock : public Clock {
public:
    QDateTime current = QDateTime(QDate(2024, 6, 1), QTime(12, 0, 0));
    qint64 monotonic = 0;
    QDateTime now() const override { return current; }
    qint64 monotonicMs() const override { return monotonic; }
    void waitMs(qint64 ms) override { monotonic += ms; }
};
