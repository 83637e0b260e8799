#include "fakes/fakeweb.h"

#include <QFile>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>

bool TrustCertificateFile(const QString& pemFile)
{
    QFile f(pemFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(f.readAll(), QSsl::Pem);
    if (certificates.isEmpty())
        return false;
    QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    for (const QSslCertificate& c : certificates)
        if (!trusted.caCertificates().contains(c))
            trusted.addCaCertificates({c});
    QSslConfiguration::setDefaultConfiguration(trusted);
    return true;
}

FakeWebServer::FakeWebServer(QObject* parent)
    : QTcpServer(parent)
{
}

bool FakeWebServer::useTls(const QString& certificateFile, const QString& keyFile)
{
    QFile c(certificateFile);
    QFile k(keyFile);
    if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly))
        return false;
    m_certificate = QSslCertificate(c.readAll(), QSsl::Pem);
    m_key = QSslKey(k.readAll(), QSsl::Rsa, QSsl::Pem);
    m_tls = !m_certificate.isNull() && !m_key.isNull();
    return m_tls;
}

bool FakeWebServer::start()
{
    return listen(QHostAddress::LocalHost, 0);
}

QString FakeWebServer::base() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(serverPort());
}

void FakeWebServer::script(const QByteArray& path, const QList<Reply>& replies)
{
    m_script[path] = replies;
}

FakeWebServer::Reply FakeWebServer::text(const QByteArray& body, const QByteArray& contentType)
{
    Reply r;
    r.body = body;
    r.contentType = contentType;
    return r;
}

FakeWebServer::Reply FakeWebServer::silence()
{
    Reply r;
    r.silent = true;
    return r;
}

FakeWebServer::Reply FakeWebServer::raw(const QByteArray& response)
{
    Reply r;
    r.raw = response;
    return r;
}

FakeWebServer::Reply FakeWebServer::closing(const QByteArray& written)
{
    Reply r;
    r.raw = written;
    r.close = true;
    return r;
}

FakeWebServer::Reply FakeWebServer::redirect(const QByteArray& location, int status)
{
    Reply r;
    r.status = status;
    r.location = location;
    return r;
}

void FakeWebServer::incomingConnection(qintptr descriptor)
{
    const int number = ++connections;
    QTcpSocket* socket = nullptr;
    if (m_tls) {
        auto* s = new QSslSocket(this);
        s->setSocketDescriptor(descriptor);
        s->setLocalCertificate(m_certificate);
        s->setPrivateKey(m_key);
        s->setPeerVerifyMode(QSslSocket::VerifyNone);
        s->startServerEncryption();
        socket = s;
    } else {
        socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, number] { readFrom(socket, number); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        m_buffers.remove(socket);
        socket->deleteLater();
    });
}

void FakeWebServer::readFrom(QTcpSocket* socket, int connection)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        buffer.remove(0, end + 4);
        const QList<QByteArray> words = head.left(head.indexOf("\r\n") < 0 ? head.size() : head.indexOf("\r\n")).split(' ');
        Request r;
        r.target = words.value(1);
        const qsizetype q = r.target.indexOf('?');
        r.path = q < 0 ? r.target : r.target.left(q);
        r.query = q < 0 ? QByteArray() : r.target.mid(q + 1);
        r.connection = connection;
        requests << r;
        Reply reply;
        QList<Reply>& list = m_script[r.path];
        if (list.isEmpty())
            reply = text("OK");
        else
            reply = list.size() > 1 ? list.takeFirst() : list.first();
        if (reply.silent)
            m_held << socket;
        else
            send(socket, reply);
        emit requestSeen();
        if (socket->state() != QAbstractSocket::ConnectedState)
            return; // closed: its buffer is gone
    }
}

void FakeWebServer::send(QTcpSocket* socket, const Reply& reply)
{
    if (!reply.raw.isEmpty() || reply.close) {
        socket->write(reply.raw);
        socket->flush();
        if (reply.close)
            socket->disconnectFromHost();
        return;
    }
    const char* reason = reply.status < 300 ? " OK" : reply.status < 400 ? " Found" : " Error";
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + reason + "\r\n";
    if (!reply.location.isEmpty())
        out += "Location: " + reply.location + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Connection: keep-alive\r\n\r\n";
    out += reply.body;
    socket->write(out);
    socket->flush();
}

void FakeWebServer::release(const Reply& reply)
{
    const QList<QPointer<QTcpSocket>> held = m_held;
    m_held.clear();
    for (const QPointer<QTcpSocket>& s : held) {
        if (s && s->state() == QAbstractSocket::ConnectedState)
            send(s.data(), reply);
    }
}

void FakeWebServer::releaseOldest(const Reply& reply)
{
    if (m_held.isEmpty())
        return;
    const QPointer<QTcpSocket> s = m_held.takeFirst();
    if (s && s->state() == QAbstractSocket::ConnectedState)
        send(s.data(), reply);
}
