#pragma once
// Fake servers on 127.0.0.1 named in servicios.ini, and reading back what they were sent.
#include "core/services.h"
#include "fakes/fakeweb.h"
#include "platform/platform.h"
#include "platform/web.h"
#include "testsupport.h"


inline QString fixture(const QString& name)
{
    return QStringLiteral(TIRVANE_FIXTURES "/web/") + name;
}

// The test certificate, trusted as the system's own certificates are (for the rest of the test
// program: the servers with the other certificate stay unknown).
inline void trustTestCertificate()
{
    QVERIFY(TrustCertificateFile(fixture("server.crt")));
}

// A server with the trusted certificate ("server") or one the client does not know ("other").
inline void startTls(FakeWebServer& s, const QString& certificate = QStringLiteral("server"))
{
    QVERIFY(s.useTls(fixture(certificate + ".crt"), fixture(certificate + ".key")));
    QVERIFY(s.start());
}

inline void startPlain(FakeWebServer& s)
{
    QVERIFY(s.start());
}

// servicios.ini with the given addresses (the others empty).
inline void writeServices(const TestEnv& env, const QMap<QString, QString>& addresses)
{
    QStringList lines;
    for (const char* key : {"QRZ", "HamQTH", "eQSL", "LdA", "Web"})
        lines << QString::fromLatin1(key) + "=" + addresses.value(QString::fromLatin1(key));
    env.writeFile(Services::kFile, lines);
}

// The keys of a query in order, with the separators between them, and the values decoded.
struct SentQuery {
    QStringList keys;
    QStringList values;
    QString separators;
};

inline SentQuery decodeQuery(const QByteArray& query)
{
    SentQuery q;
    QByteArray part;
    auto take = [&q](const QByteArray& p) {
        const qsizetype eq = p.indexOf('=');
        q.keys << QString::fromUtf8(p.left(eq));
        q.values << QString::fromUtf8(QByteArray::fromPercentEncoding(p.mid(eq + 1)));
    };
    for (char c : query) {
        if (c == '&' || c == ';') {
            take(part);
            part.clear();
            q.separators += QLatin1Char(c);
        } else {
            part += c;
        }
    }
    if (!query.isEmpty())
        take(part);
    return q;
}
