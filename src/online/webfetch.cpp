#include "online/webfetch.h"

#include "platform/platform.h"
#include "platform/web.h"

void FetchUrlText(const QUrl& url, std::function<void(const WebAnswer&)> done)
{
    platform().web->get(QStringLiteral("Inet1"), url, std::move(done), WebClient::kDefaultTimeoutMs,
                        WebClient::Secret::None);
}
