// The contest window's exports and the MasterCheck update.
#include "contest/cabrillowindow.h"
#include "contest/contestadif.h"
#include "contest/contestwindow.h"
#include "contest/mastercheckupdate.h"

#include <QTimer>

void ContestWindow::ExportCabrillo()
{
    BuildCabrilloQsoLines(this);
}

void ContestWindow::ExportContestAdif()
{
    ExportContestAdifFile(this);
}

void ContestWindow::UpdateMasterCheckFile()
{
    MasterList::UpdateMasterCheckFile(this);
}

void ContestWindow::CheckMasterCheckAge()
{
    // Once per activation of the window.
    Timer4->stop();
    MasterList::CheckMasterCheckAge(this);
}
