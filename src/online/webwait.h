#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/web.h"

class QProgressBar;
class QTimer;

// The ready-state wait: the request goes out on its channel while the one-second timer
// counts WebWaitSeconds onto a progress bar. The answer, a failure, or the fifteenth second
// ends it; no event loop runs inside, the reply and the ticks drive it. Every wait counts on
// the settings window's one-second timer: CountSecond reaches the one that is waiting.
class ReadyStateWait : public QObject {
    Q_OBJECT
public:
    static constexpr int kLimitSeconds = 15;
    ReadyStateWait(QTimer* secondTimer, QObject* parent);
    // A wait that goes away drops its request: its answer finds no one.
    ~ReadyStateWait() override;

    // done receives the answer, the failure, or a timed-out answer after 15 seconds.
    void WaitForReadyState(const QString& channel, const QUrl& url, QProgressBar* bar, WebClient::Done done,
                           WebClient::Secret secret = WebClient::Secret::Carried,
                           WebClient::Resend resend = WebClient::Resend::Allowed);
    // The timer ticked and WebWaitSeconds was counted.
    void secondCounted();
    bool waiting() const { return !m_channel.isEmpty(); }
    // One tick of the one-second timer: WebWaitSeconds counted, every wait told.
    static void CountSecond();

private:
    void end();
    QPointer<QTimer> m_timer;
    QPointer<QProgressBar> m_bar;
    QString m_channel;
    QUrl m_url;
    WebClient::Done m_done;
};
