#include "platform/web.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTimer>

namespace {
bool isLoopback(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}

const QString kInvalidAnswer = QStringLiteral("respuesta no válida");
const QString kDowngrade = QStringLiteral("el servidor redirigió a una dirección no segura (http)");
const QString kNoAnswerInTime = QStringLiteral("el servidor no respondió a tiempo");

QString notAllowedHere(const QUrl& url)
{
    return QStringLiteral("la dirección %1 no está permitida aquí").arg(url.host());
}

bool isDowngrade(const QUrl& from, const QUrl& to)
{
    return from.scheme() == QLatin1String("https") && to.scheme() == QLatin1String("http");
}

// Errors that break a connection off, before its answer or in the middle of it.
bool breaksOff(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Why a request failed, in words an operator understands (never the transport's English).
// status: that of the answer, 0 when none began.
QString failureText(QNetworkReply* reply, int status)
{
    if (status > 0 && (status < 200 || status > 299))
        return QStringLiteral("el servidor respondió con el código %1").arg(status);
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("el servidor rechazó la conexión");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("no se encontró el servidor %1").arg(reply->url().host());
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("el certificado del servidor no es válido (%1)").arg(reply->errorString());
    case QNetworkReply::RemoteHostClosedError:
        // Closed before the status line and headers, or after them in the middle of the body.
        return status > 0 ? QStringLiteral("la respuesta del servidor llegó cortada")
                          : QStringLiteral("el servidor cerró la conexión sin responder");
    case QNetworkReply::ContentReSendError:
        // Closed before the answer: Qt would have sent the request again (Resend::Never).
        return QStringLiteral("el servidor cerró la conexión sin responder");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return kNoAnswerInTime;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("no hay conexión con la red");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return QStringLiteral("falló el proxy de la red");
    default:
        // A body that cannot be read (broken compression, a protocol fault) and the rest.
        return kInvalidAnswer;
    }
}

// The body of a Resend::Never request: empty ("Content-Length: 0"), and it cannot be read a
// second time. Before Qt sends a request again by itself it rewinds the request's body, and
// where that fails it ends the request with ContentReSendError instead: so the request leaves
// once. (Qt 6.4 resends whatever the method; request attributes, "Connection: close" and a new
// connection change nothing.)
class OnceOnlyBody : public QIODevice {
public:
    OnceOnlyBody() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    bool atEnd() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

// A body that is no text: control characters other than line and page breaks and tabs.
bool isBinary(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != '\v')
            return true;
    }
    return false;
}
}

WebClient::WebClient(QObject* parent)
    : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
}

WebClient::~WebClient()
{
    for (Pending& p : m_pending)
        drop(p);
}

void WebClient::drop(Pending& p)
{
    if (QTimer* t = p.timer.data()) {
        t->stop();
        t->deleteLater(); // may be the timer whose tick is running
    }
    if (QNetworkReply* r = p.reply.data()) {
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
    p.reply = nullptr;
    p.done = nullptr;
}

void WebClient::cancel(const QString& channel)
{
    auto it = m_pending.find(channel);
    if (it == m_pending.end())
        return;
    drop(*it);
    m_pending.erase(it);
}

bool WebClient::busy(const QString& channel) const
{
    return m_pending.contains(channel);
}

bool WebClient::sent(const QString& channel) const
{
    const auto it = m_pending.constFind(channel);
    return it != m_pending.constEnd() && it->sent;
}

WebClient::Pending* WebClient::current(const QString& channel, quint64 serial)
{
    auto it = m_pending.find(channel);
    return it != m_pending.end() && it->serial == serial ? &*it : nullptr;
}

void WebClient::get(const QString& channel, const QUrl& url, Done done, int timeoutMs, Secret secret, Resend resend)
{
    cancel(channel);
    Pending& p = m_pending[channel];
    p.done = std::move(done);
    p.url = url;
    p.secret = secret;
    p.resend = resend;
    p.serial = ++m_serial;
    const quint64 serial = p.serial;

    // A request that cannot leave fails once the caller has returned, like any other.
    QString refused;
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        refused = QStringLiteral("la dirección %1 no es válida").arg(url.toString());
    else if (m_loopbackOnly && !isLoopback(url))
        refused = notAllowedHere(url);
    if (!refused.isEmpty()) {
        QTimer::singleShot(0, this, [this, channel, serial, refused] {
            if (current(channel, serial))
                fail(channel, refused, false);
        });
        return;
    }
    send(channel, url);
    if (timeoutMs > 0) {
        p.timer = new QTimer(this);
        p.timer->setSingleShot(true);
        p.timer->setInterval(timeoutMs);
        connect(p.timer, &QTimer::timeout, this, [this, channel, serial] {
            if (current(channel, serial))
                fail(channel, kNoAnswerInTime, true);
        });
        p.timer->start();
    }
}

void WebClient::send(const QString& channel, const QUrl& url)
{
    Pending& p = m_pending[channel];
    const quint64 serial = p.serial;
    p.at = url;
    p.sent = false;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A redirect comes back as the answer: finished() weighs it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (url.scheme() == QLatin1String("https")) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        request.setSslConfiguration(ssl);
    }
    // The request has left once its last byte is written to the connection; an answer that
    // begins says so too.
    auto left = &QNetworkReply::requestSent;
    if (p.resend == Resend::Never) {
        // A connection of its own, which no request before it has used and none after it will
        // (the server is asked to close it after the answer).
        request.setRawHeader("Connection", "close");
        request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        // A network manager of its own keeps its connection: it goes when the reply does.
        auto* nam = new QNetworkAccessManager(this);
        auto* body = new OnceOnlyBody;
        p.reply = nam->sendCustomRequest(request, "GET", body);
        body->setParent(p.reply);
        connect(p.reply, &QObject::destroyed, nam, &QObject::deleteLater);
        // Qt signals requestSent for a request without a body only. The request is written as
        // soon as its new connection stands: after the handshake over TLS; over plain http
        // nothing tells that moment, so it counts from the start of the connection (a time-out
        // before the connection stood is then taken as possibly sent, the cautious side).
        left = url.scheme() == QLatin1String("https") ? &QNetworkReply::encrypted
                                                      : &QNetworkReply::socketStartedConnecting;
    } else {
        p.reply = m_nam->get(request);
    }
    connect(p.reply, &QNetworkReply::finished, this, [this, channel, serial] { finished(channel, serial); });
    for (auto signal : {left, &QNetworkReply::metaDataChanged}) {
        connect(p.reply, signal, this, [this, channel, serial] {
            if (Pending* q = current(channel, serial))
                q->sent = true;
        });
    }
}

void WebClient::expire(const QString& channel)
{
    if (m_pending.contains(channel))
        fail(channel, kNoAnswerInTime, true);
}

void WebClient::fail(const QString& channel, const QString& error, bool timedOut, int status)
{
    Pending p = m_pending.take(channel);
    WebAnswer a;
    a.timedOut = timedOut;
    a.answerLost = timedOut && p.sent;
    a.status = status;
    a.error = error;
    a.url = p.url;
    Done done = std::move(p.done);
    drop(p);
    if (done)
        done(a);
}

QString WebClient::redirectRefused(const Pending& p, QNetworkReply* reply, int status, QUrl* target) const
{
    *target = p.at.resolved(QUrl::fromEncoded(reply->rawHeader("Location").trimmed()));
    if (isDowngrade(p.at, *target))
        return kDowngrade;
    if (p.secret == Secret::Carried)
        return failureText(reply, status); // the redirect stands as the answer
    if (p.hops >= kMaxRedirects)
        return QStringLiteral("el servidor redirigió demasiadas veces");
    if (!target->isValid() || (target->scheme() != QLatin1String("http") && target->scheme() != QLatin1String("https")))
        return kInvalidAnswer;
    if (m_loopbackOnly && !isLoopback(*target))
        return notAllowedHere(*target);
    return {};
}

void WebClient::finished(const QString& channel, quint64 serial)
{
    Pending* q = current(channel, serial);
    if (!q)
        return;
    QNetworkReply* reply = q->reply.data();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && isRedirect(status) && reply->hasRawHeader("Location")) {
        QUrl target;
        const QString refused = redirectRefused(*q, reply, status, &target);
        if (!refused.isEmpty()) {
            fail(channel, refused, false, status);
            return;
        }
        ++q->hops;
        reply->disconnect(this);
        reply->deleteLater();
        send(channel, target);
        return;
    }
    Pending p = m_pending.take(channel);
    WebAnswer a;
    a.url = p.url;
    a.status = status;
    if (reply->error() == QNetworkReply::NoError && a.status >= 200 && a.status <= 299) {
        a.text = pageText(reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
        a.ok = !isBinary(a.text);
        if (!a.ok) {
            a.text.clear();
            a.error = kInvalidAnswer;
        }
    } else {
        a.error = failureText(reply, a.status);
        // An error status is the server's whole verdict, also when its body was cut off. A
        // request Qt meant to send again had left.
        const bool sent = p.sent || reply->error() == QNetworkReply::ContentReSendError;
        a.answerLost = sent && breaksOff(reply->error()) && (a.status == 0 || (a.status >= 200 && a.status <= 299));
    }
    Done done = std::move(p.done);
    drop(p);
    if (done)
        done(a);
}

QString WebClient::pageText(const QByteArray& body, const QByteArray& contentType)
{
    static const QRegularExpression charsetRe(QStringLiteral("charset\\s*=\\s*\"?([A-Za-z0-9_\\-]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QString type = QString::fromLatin1(contentType);
    const QRegularExpressionMatch m = charsetRe.match(type);
    QString text;
    bool decoded = false;
    if (m.hasMatch()) {
        QStringDecoder d(m.captured(1).toLatin1().constData());
        if (d.isValid()) {
            text = d.decode(body);
            decoded = !d.hasError();
        }
    }
    if (!decoded) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(body);
        if (utf8.hasError())
            text = QString::fromLatin1(body);
    }
    if (!type.contains(QLatin1String("html"), Qt::CaseInsensitive))
        return text;
    // An XML answer keeps its tags also when its server calls it a web page (a PHP script that sets no
    // type of its own answers as text/html).
    qsizetype start = 0;
    while (start < text.size() && (text.at(start).isSpace() || text.at(start) == QChar(0xFEFF)))
        ++start;
    if (QStringView(text).mid(start).startsWith(QLatin1String("<?xml")))
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}
