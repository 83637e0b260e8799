#include "online/website.h"

#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/shell.h"

QString MakerWebSite()
{
    return Services::homePage(Services::Web);
}

void OpenServiceHomePage(QWidget* parent, Services::Service s)
{
    const QString address = Services::homePage(s);
    if (address.isEmpty())
        platform().dialogs->message(parent, Services::missingAddress(s), MsgIcon::Exclamation);
    else
        OpenWithDesktop(parent, address);
}
