#include "online/webwait.h"

#include "core/state.h"
#include "platform/platform.h"

#include <QProgressBar>
#include <QTimer>

namespace {
QList<ReadyStateWait*>& allWaits()
{
    static QList<ReadyStateWait*> waits;
    return waits;
}
}

ReadyStateWait::ReadyStateWait(QTimer* secondTimer, QObject* parent)
    : QObject(parent), m_timer(secondTimer)
{
    allWaits().append(this);
}

ReadyStateWait::~ReadyStateWait()
{
    allWaits().removeAll(this);
    if (waiting()) {
        platform().web->cancel(m_channel);
        end();
    }
}

void ReadyStateWait::CountSecond()
{
    ++app().WebWaitSeconds;
    const QList<ReadyStateWait*> waits = allWaits();
    for (ReadyStateWait* w : waits) {
        if (allWaits().contains(w))
            w->secondCounted();
    }
}

void ReadyStateWait::WaitForReadyState(const QString& channel, const QUrl& url, QProgressBar* bar,
                                       WebClient::Done done, WebClient::Secret secret, WebClient::Resend resend)
{
    if (waiting())
        platform().web->cancel(m_channel);
    m_channel = channel;
    m_url = url;
    m_bar = bar;
    m_done = std::move(done);
    app().WebWaitSeconds = 0;
    if (m_timer)
        m_timer->start();
    if (m_bar)
        m_bar->setValue(0);
    // The seconds counted here are the only time-out of this wait.
    platform().web->get(channel, url, [this](const WebAnswer& a) {
        WebClient::Done d = std::move(m_done);
        end();
        if (d)
            d(a);
    }, 0, secret, resend);
}

void ReadyStateWait::secondCounted()
{
    if (!waiting())
        return;
    const int seconds = app().WebWaitSeconds;
    if (m_bar)
        m_bar->setValue(qMin(seconds, m_bar->maximum()));
    if (seconds < kLimitSeconds)
        return;
    platform().web->cancel(m_channel);
    WebAnswer a;
    a.timedOut = true;
    a.url = m_url;
    a.error = QStringLiteral("el servidor no respondió a tiempo");
    WebClient::Done d = std::move(m_done);
    end();
    if (d)
        d(a);
}

void ReadyStateWait::end()
{
    m_channel.clear();
    // The timer is shared: it stops when no other wait counts on it.
    bool othersWait = false;
    for (const ReadyStateWait* w : allWaits())
        othersWait = othersWait || (w->waiting() && w->m_timer == m_timer);
    if (m_timer && !othersWait)
        m_timer->stop();
    app().WebWaitSeconds = 0;
}
