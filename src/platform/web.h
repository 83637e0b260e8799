#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>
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
    int status = 0;     // HTTP status, 0 when no answer began
    QString text;       // page text
    QString error;      // why it failed (Spanish), empty when ok
    QUrl url;           // the address asked for
    // The whole request left, but no whole answer came back: the connection closed or broke,
    // the answer was cut off, or the time ran out. The server may have acted on it.
    bool answerLost = false;
};

// HTTP GET over plain connections or TLS with the server's certificate checked. Each command
// sends on its own channel: a new request replaces the channel's request in flight, whose
// answer is dropped; channels never touch each other's requests. Connections to a server
// are kept alive between requests (not those of Resend::Never). A request without answer
// within its time-out fails. A request counts as sent once every byte of it was written to its
// connection (after the TLS handshake where there is one), or once an answer to it began; one
// of Resend::Never, for which Qt tells no such moment, once its own connection stands (after
// the handshake) or, over plain http, once that connection is being made.
class WebClient : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const WebAnswer&)>;
    static constexpr int kDefaultTimeoutMs = 15000;
    // Whether a request carries a password or a session key. One that does goes to the
    // address asked for and nowhere else: it follows no redirect. Any other follows up to
    // kMaxRedirects, on the same scheme or from http to https, never from https to http.
    enum class Secret { Carried, None };
    static constexpr int kMaxRedirects = 5;
    // Whether the network layer may send the request again by itself. Qt's does, up to three
    // times and on a new connection too, when a connection closes before the answer. An upload
    // must not be repeated (the server may have taken it the first time): a request sent with
    // Resend::Never leaves once, on a connection opened for it alone and closed after its
    // answer, so it never goes out on a connection the server has already dropped; a
    // connection that closes before its answer ends it with answerLost.
    enum class Resend { Allowed, Never };

    explicit WebClient(QObject* parent = nullptr);
    ~WebClient() override;

    // Sends the request; done runs once, with the answer or the failure, unless the request
    // is replaced or cancelled first. timeoutMs 0: no time-out of the client's own.
    void get(const QString& channel, const QUrl& url, Done done, int timeoutMs = kDefaultTimeoutMs,
             Secret secret = Secret::Carried, Resend resend = Resend::Allowed);
    // Drops the channel's request in flight; its done never runs.
    void cancel(const QString& channel);
    bool busy(const QString& channel) const;
    // The channel's request in flight has left whole for its server (its connection stood and
    // every byte of it was written); false when there is none.
    bool sent(const QString& channel) const;

    // Only requests to this machine leave the client, redirects included; any other fails
    // at once (tests).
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
        QUrl url;               // the address asked for
        QUrl at;                // the address now asked, after the redirects followed
        Secret secret = Secret::Carried;
        Resend resend = Resend::Allowed;
        int hops = 0;           // redirects followed
        quint64 serial = 0;
        bool sent = false;      // the request to `at` has left whole
    };
    // The channel's request of this serial, if it is still in flight.
    Pending* current(const QString& channel, quint64 serial);
    void finished(const QString& channel, quint64 serial);
    // Sends the channel's request to this address: the one asked for, or where a redirect leads.
    void send(const QString& channel, const QUrl& url);
    // Why the redirect answered to the channel's request is not followed; empty when it is.
    // target: where it leads.
    QString redirectRefused(const Pending& p, QNetworkReply* reply, int status, QUrl* target) const;
    void fail(const QString& channel, const QString& error, bool timedOut, int status = 0);
    void drop(Pending& p);

    QNetworkAccessManager* m_nam;
    QHash<QString, Pending> m_pending;
    quint64 m_serial = 0;
    bool m_loopbackOnly = false;
};
