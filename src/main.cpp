#include "app/translation.h"
#include "app/windows.h"
#include "core/programfolder.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "store/database.h"
#include "ui/widgets.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication a(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tirvane"));
    installRealPlatform();
    InstallQtTranslation(); // Qt's own texts in Spanish; English when the file is missing
    WatchTheApplication();
    const QString dir = ProgramFolder::resolve(QApplication::arguments());
    QString error;
    // The folder is taken before any file in it is touched: a second start on a folder in use
    // says so and ends.
    if (!ProgramFolder::create(dir, &error)) {
        platform().dialogs->message(nullptr, error, MsgIcon::Critical);
        return 1;
    }
    ProgramFolder::Lock lock(dir);
    if (!lock.take(&error)) {
        platform().dialogs->message(nullptr, error, MsgIcon::Exclamation);
        return 1;
    }
    if (!ProgramFolder::prepare(dir, &error)) {
        platform().dialogs->message(nullptr, error, MsgIcon::Critical);
        return 1;
    }
    ProgramFolder::set(dir);
    // The log database is created at the first start; a file that cannot be opened is
    // reported and the program goes on without it.
    if (!Db::open(&error))
        platform().dialogs->message(nullptr, error, MsgIcon::Critical);
    Windows::startMainWindow();
    const int code = a.exec();
    Db::close(); // checkpoints the write-ahead log into base0.db
    return code;
}
