#include "online/version.h"

#include <QRegularExpression>

QString VersionCheck::FirstLine(const QString& text)
{
    qsizetype end = text.size();
    for (QChar c : {QLatin1Char('\r'), QLatin1Char('\n')}) {
        const qsizetype at = text.indexOf(c);
        if (at >= 0 && at < end)
            end = at;
    }
    return text.left(end);
}

bool VersionCheck::ParseVersion(const QString& line, Version* v)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,9})\\.(\\d{1,9})\\.(\\d{1,9})(?!\\d)"));
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch())
        return false;
    v->major = m.captured(1).toInt();
    v->minor = m.captured(2).toInt();
    v->patch = m.captured(3).toInt();
    return true;
}

bool VersionCheck::IsNewer(const Version& web, const Version& local)
{
    if (web.major != local.major)
        return web.major > local.major;
    if (web.minor != local.minor)
        return web.minor > local.minor;
    return web.patch > local.patch;
}

QString VersionCheck::VersionMessage(const QString& local, const QString& webLine, bool newer)
{
    return QStringLiteral("Su versión: ") + local + QStringLiteral("\r\nen la Web: ") + webLine +
           QStringLiteral("\r\n\r\n") + (newer ? QStringLiteral("debe actualizar!") : QStringLiteral("está actualizado"));
}
