#include "online/presence.h"

#include "core/services.h"
#include "core/state.h"
#include "platform/platform.h"
#include "platform/web.h"

bool SendPresenceNotice(const QString& callsign, const QString& command, std::function<void()> gone, int timeoutMs)
{
    if (callsign.isEmpty())
        return false;
    const QString version = app().ProgramVersion.isEmpty() ? QString::fromLatin1(kProgramVersion) : app().ProgramVersion;
    QUrl url;
    QString why;
    const Services::Request request{Services::Web, QStringLiteral("/vodadoza.php"),
                                    {{QStringLiteral("qrz"), callsign},
                                     {QStringLiteral("prog"), QStringLiteral("VODadoza Tirvane 2")},
                                     {QStringLiteral("ver"), version},
                                     {QStringLiteral("comando"), command}}};
    if (!Services::buildUrl(request, &url, &why))
        return false; // no address for the site: nothing is sent, silently
    platform().web->get(
        QStringLiteral("WebBrowser1"), url,
        [gone](const WebAnswer&) {
            if (gone)
                gone();
        },
        timeoutMs, WebClient::Secret::None);
    return true;
}
