#include "platform/platform.h"

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/guardedfiles.h"
#include "platform/shell.h"
#include "platform/web.h"

#include <QCoreApplication>

Platform& platform()
{
    static Platform p;
    return p;
}

void installRealPlatform()
{
    Platform& p = platform();
    if (!p.dialogs) {
        static QtDialogs dialogs;
        p.dialogs = &dialogs;
    }
    if (!p.clock) {
        static SystemClock clock;
        p.clock = &clock;
    }
    if (!p.shell) {
        static DesktopShell shell;
        p.shell = &shell;
    }
    if (!p.web) {
        p.web = new WebClient(QCoreApplication::instance());
    }
    // The serial lines and the audio player are installed beside their implementations.
    installRealDevices();
}

bool OpenWithDesktop(QWidget* parent, const QString& pathOrUrl)
{
    Shell* shell = platform().shell;
    if (!shell)
        return false;
    // The program's own base is handed to no other program.
    if (!pathOrUrl.contains(QLatin1String("://")) && GuardedFiles::isGuarded(pathOrUrl)) {
        if (platform().dialogs)
            platform().dialogs->refuseGuardedFile(parent, pathOrUrl);
        return false;
    }
    if (shell->openFile(pathOrUrl))
        return true;
    if (platform().dialogs)
        platform().dialogs->message(parent,
                                    QStringLiteral("No se pudo abrir\r\n%1\r\n\r\nEl escritorio no tiene un programa "
                                                   "para abrirlo.")
                                        .arg(pathOrUrl),
                                    MsgIcon::Exclamation);
    return false;
}
