#include "app/programfolder.h"
#include "app/windows.h"
#include "platform/dialogs.h"
#include "platform/platform.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication a(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tirvane"));
    installRealPlatform();
    const QString dir = ProgramFolder::resolve(QApplication::arguments());
    QString error;
    if (!ProgramFolder::prepare(dir, &error)) {
        platform().dialogs->message(nullptr, error, MsgIcon::Critical);
        return 1;
    }
    ProgramFolder::set(dir);
    Windows::startMainWindow();
    return a.exec();
}
