#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

class QTcpSocket;

// An HTTP server on 127.0.0.1 for tests, plain or TLS with a given certificate. It records
// every request and answers from a script; connections stay open between requests unless
// an answer closes them.
class FakeWebServer : public QTcpServer {
    Q_OBJECT
public:
    struct Reply {
        int status = 200;
        QByteArray contentType = "text/plain; charset=utf-8";
        QByteArray body;
        bool silent = false; // kept without answer until release()
        QByteArray raw;      // when set: sent as it is, status line and headers included
        bool close = false;  // the connection is closed once the answer is written
        QByteArray location; // a Location header (a redirect)
    };
    struct Request {
        QByteArray target;   // "/path?query" as sent
        QByteArray path;     // before "?"
        QByteArray query;    // after "?", still encoded
        int connection = 0;  // number of the connection it came on (1, 2, ...)
    };

    explicit FakeWebServer(QObject* parent = nullptr);
    // Serves TLS with this certificate and key (PEM files).
    bool useTls(const QString& certificateFile, const QString& keyFile);
    // Listens on 127.0.0.1 on a free port.
    bool start();
    // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>".
    QString base() const;

    // The answers of a path, taken in order; the last one stays for every later request.
    void script(const QByteArray& path, const QList<Reply>& replies);
    static Reply text(const QByteArray& body, const QByteArray& contentType = "text/plain; charset=utf-8");
    static Reply silence();
    // An answer written byte for byte (a broken one, say).
    static Reply raw(const QByteArray& response);
    // These bytes of an answer, then the connection closed; without bytes, closed unanswered.
    static Reply closing(const QByteArray& written = {});
    // A redirect to this address, with no body.
    static Reply redirect(const QByteArray& location, int status = 302);
    // Answers the requests kept silent, oldest first (the socket may be gone meanwhile).
    void release(const Reply& reply);
    // Answers the oldest request kept silent only.
    void releaseOldest(const Reply& reply);

    QList<Request> requests;
    int connections = 0;
    int held() const { return int(m_held.size()); }

signals:
    void requestSeen();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void readFrom(QTcpSocket* socket, int connection);
    void send(QTcpSocket* socket, const Reply& reply);

    bool m_tls = false;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QMap<QByteArray, QList<Reply>> m_script;
    QList<QPointer<QTcpSocket>> m_held;
    QMap<QTcpSocket*, QByteArray> m_buffers;
};

// Trusts the certificate of the PEM file as the system's own certificates are trusted (the
// process's default TLS configuration, which the web client starts from), for the rest of the
// process. False when the file cannot be read or holds no certificate.
bool TrustCertificateFile(const QString& pemFile);
