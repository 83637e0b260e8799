#include "main_window/mainwindow.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "main_window/aboutwindow.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "settings/profileswindow.h"

#include <QFileInfo>
#include <QLabel>

void MainWindow::ShowAbout()
{
    Windows::form10()->exec();
}

// The manual beside the program, opened with the desktop's PDF viewer. Without the file
// nothing happens.
void MainWindow::OpenManual()
{
    const QString path = ProgramFolder::file(QLatin1String(kManualFile));
    if (QFileInfo::exists(path))
        OpenWithDesktop(this, path);
}

void MainWindow::OpenMakerWebSite()
{
    Windows::OpenServiceHomePage(this, Services::Web);
}

void MainWindow::ShowProfiles()
{
    Windows::form16()->exec();
}

void MainWindow::ScrollPicture()
{
    if (Image2->x() <= twips(-1000))
        Image2->move(twips(4080), Image2->y());
    Image2->move(Image2->x() - twips(30), Image2->y());
}
