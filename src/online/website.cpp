#include "online/website.h"

#include "online/services.h"

QString MakerWebSite()
{
    return Services::homePage(Services::Web);
}
