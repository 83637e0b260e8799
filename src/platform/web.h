#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The answer to one GET: the page text (an HTML page without its markup, any other answer
// as it comes), or why it failed.
struct WebAnswer {
    bool ok = false;
    bool timedOut = false;
    int status = 0;     // HTTP status, 0 when no answer came
    QString text;       // page text
    QString error;      // why it failed (Spanish), empty when ok
    QUrl url;           // the address asked for
};

// HTTP GET over plain connections or TLS with the server's certificate checked. Each command
// sends on its own channel: a new request replaces the channel's request in flight, whose
// answer is dropped; channels never touch each other's requests. Connections to a server
// are kept alive between requests. A request without answer within its time-out fails.
class WebClient : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const WebAnswer&)>;
    static constexpr int kDefaultTimeoutMs = 15000;

    explicit WebClient(QObject* parent = nullptr);
    ~WebClient() override;

    // Sends the request; done runs once, with the answer or the failure, unless the request
    // is replaced or cancelled first. timeoutMs 0: no time-out of the client's own.
    void get(const QString& channel, const QUrl& url, Done done, int timeoutMs = kDefaultTimeoutMs);
    // Drops the channel's request in flight; its done never runs.
    void cancel(const QString& channel);
    bool busy(const QString& channel) const;

    // Certificates trusted besides the system's (a test server's own).
    void addTrustedCertificates(const QList<QSslCertificate>& certificates);
    // Only requests to this machine leave the client; any other fails at once (tests).
    void setLoopbackOnly(bool on) { m_loopbackOnly = on; }
    // Lets the channel's time-out expire now, as if its time had run out (tests).
    void expire(const QString& channel);

    // The text of a page: HTML without its markup, any other body decoded as it comes.
    static QString pageText(const QByteArray& body, const QByteArray& contentType);

private:
    struct Pending {
        QPointer<QNetworkReply> reply;
        QPointer<QTimer> timer;
        Done done;
        QUrl url;
        quint64 serial = 0;
    };
    void finished(const QString& channel, quint64 serial);
    void fail(const QString& channel, const QString& error, bool timedOut);
    void drop(Pending& p);

    QNetworkAccessManager* m_nam;
    QHash<QString, Pending> m_pending;
    QList<QSslCertificate> m_trusted;
    quint64 m_serial = 0;
    bool m_loopbackOnly = false;
};
