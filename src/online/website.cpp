#include "online/website.h"

namespace {
// No address is configured yet.
QString& address()
{
    static QString a;
    return a;
}
}

QString MakerWebSite()
{
    return address();
}

void SetMakerWebSite(const QString& a)
{
    address() = a.trimmed();
}
