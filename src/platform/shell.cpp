#include "platform/shell.h"

#include "platform/dialogs.h"
#include "platform/platform.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

bool DesktopShell::openFile(const QString& pathOrUrl)
{
    const QUrl url = pathOrUrl.contains(QLatin1String("://")) ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

bool DesktopShell::startProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool OpenWithDesktop(QWidget* parent, const QString& pathOrUrl)
{
    Shell* shell = platform().shell;
    if (!shell)
        return false;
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
