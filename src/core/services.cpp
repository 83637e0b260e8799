#include "core/services.h"

#include "formats/textfile.h"

#include <QDir>
#include <QRegularExpression>

namespace {
struct Default {
    Services::Service service;
    const char* key;
    const char* address;
};
// LdA and the maker's site have no known address: the operator writes them in.
constexpr Default kDefaults[] = {
    {Services::QRZ, "QRZ", "https://xmldata.qrz.com"},
    {Services::HamQTH, "HamQTH", "https://www.hamqth.com"},
    {Services::eQSL, "eQSL", "https://www.eqsl.cc"},
    {Services::LdA, "LdA", ""},
    {Services::Web, "Web", ""},
};
}

namespace {
QString& programFolder()
{
    static QString dir;
    return dir;
}
}

void Services::setFolder(const QString& folder)
{
    programFolder() = folder;
}

QString Services::key(Service s)
{
    for (const Default& d : kDefaults) {
        if (d.service == s)
            return QLatin1String(d.key);
    }
    return {};
}

bool Services::writeDefaultsIfMissing(const QString& folder, QString* error)
{
    const QString path = QDir(folder).filePath(QLatin1String(kFile));
    if (TextFile::exists(path))
        return true;
    QStringList lines;
    for (const Default& d : kDefaults)
        lines << QLatin1String(d.key) + QLatin1Char('=') + QLatin1String(d.address);
    return TextFile::writeLines(path, lines, error);
}

QString Services::baseAddress(Service s)
{
    QByteArray bytes;
    if (!TextFile::readBytes(programFolder() + QLatin1Char('/') + QLatin1String(kFile), &bytes))
        return {};
    // The operator edits the file with any editor: LF, CR LF or CR line ends, and perhaps the
    // UTF-8 mark at its start.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QStringList lines =
        QString::fromUtf8(bytes).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    const QString wanted = key(s);
    QString found;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || line.trimmed().startsWith(QLatin1Char(';')))
            continue;
        if (line.left(eq).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            found = line.mid(eq + 1).trimmed();
    }
    while (found.endsWith(QLatin1Char('/')))
        found.chop(1);
    return found;
}

QString Services::homePage(Service s)
{
    return baseAddress(s);
}

QString Services::missingAddress(Service s)
{
    return QStringLiteral("No hay dirección para %1 en %2: escríbala allí (%1=https://...).")
        .arg(key(s), QLatin1String(kFile));
}

bool Services::buildUrl(const Request& r, QUrl* url, QString* why)
{
    const QString base = baseAddress(r.service);
    const QString name = key(r.service);
    if (base.isEmpty()) {
        *why = missingAddress(r.service);
        return false;
    }
    const QUrl parsed(base);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        *why = QStringLiteral("La dirección de %1 en %2 no es válida: %3").arg(name, QLatin1String(kFile), base);
        return false;
    }
    if (r.secret && scheme != QLatin1String("https")) {
        *why = QStringLiteral("La dirección de %1 en %2 no es segura (%3): la contraseña solo se envía a una "
                              "dirección https://.")
                   .arg(name, QLatin1String(kFile), base);
        return false;
    }
    QString text = base + r.path;
    for (int i = 0; i < r.query.size(); ++i) {
        text += i == 0 ? QLatin1Char('?') : r.separator;
        text += r.query.at(i).first + QLatin1Char('=') + PercentEncodePassword(r.query.at(i).second);
    }
    *url = QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
    if (!url->isValid()) {
        *why = QStringLiteral("La dirección de %1 en %2 no es válida: %3").arg(name, QLatin1String(kFile), base);
        return false;
    }
    return true;
}

QString PercentEncodePassword(const QString& text)
{
    // The nineteen reserved characters, "%" first so that the codes put in are kept.
    static const struct {
        QChar c;
        const char* code;
    } kSteps[] = {{u'%', "%25"}, {u'!', "%21"}, {u'*', "%2A"}, {u'\'', "%27"}, {u'(', "%28"}, {u')', "%29"},
                  {u';', "%3B"}, {u':', "%3A"}, {u'@', "%40"}, {u'&', "%26"}, {u'=', "%3D"}, {u'+', "%2B"},
                  {u'$', "%24"}, {u',', "%2C"}, {u'/', "%2F"}, {u'?', "%3F"}, {u'#', "%23"}, {u'[', "%5B"},
                  {u']', "%5D"}};
    QString out = text;
    for (const auto& step : kSteps)
        out.replace(step.c, QLatin1String(step.code));
    // Then everything else that is not unreserved, the inserted codes excepted.
    QString result;
    const QByteArray bytes = out.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char b = bytes.at(i);
        const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-'
                                || b == '.' || b == '_' || b == '~';
        if (unreserved || b == '%')
            result += QLatin1Char(b);
        else
            result += QStringLiteral("%%1").arg(uchar(b), 2, 16, QLatin1Char('0')).toUpper();
    }
    return result;
}
