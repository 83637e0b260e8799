#include "app/windows.h"

#include "contest/cabrillowindow.h"
#include "contest/contestanalysis.h"
#include "contest/contestchooser.h"
#include "contest/contestwindow.h"
#include "contest/mastercheckupdate.h"
#include "contest/mastermerge.h"
#include "contest/recordeditor.h"
#include "core/state.h"
#include "edit_search/qsoedit.h"
#include "edit_search/qsoeditwindow.h"
#include "edit_search/searchwindow.h"
#include "import_backup/backup.h"
#include "import_backup/backupwindow.h"
#include "import_backup/importwindow.h"
#include "main_window/aboutwindow.h"
#include "main_window/closingwindow.h"
#include "main_window/mainwindow.h"
#include "main_window/openlogwindow.h"
#include "main_window/satelliteeditor.h"
#include "main_window/workedbefore.h"
#include "online/ldacheck.h"
#include "online/lookups.h"
#include "online/lookupwindow.h"
#include "online/presence.h"
#include "online/provinces.h"
#include "online/provinceswindow.h"
#include "online/updates.h"
#include "online/uploads.h"
#include "online/website.h"
#include "rules/band.h"
#include "settings/layout.h"
#include "settings/profileswindow.h"
#include "settings/ptt.h"
#include "settings/settingswindow.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {
QPointer<MainWindow> g_form1;
QPointer<SettingsWindow> g_form2;
QPointer<OpenLogWindow> g_form3;
QPointer<ContestWindow> g_form4;
QPointer<QsoEditWindow> g_form5;
QPointer<ContestRecordEditor> g_form7;
QPointer<ContestAnalysisWindow> g_form13;
QPointer<SearchWindow> g_form6;
QPointer<ContestChooser> g_form8;
QPointer<CabrilloWindow> g_form9;
QPointer<AboutWindow> g_form10;
QPointer<SatelliteEditor> g_form11;
QPointer<AdifImportWindow> g_form12;
QPointer<BackupWindow> g_form15;
QPointer<ProfilesWindow> g_form16;
QPointer<WorkedBeforeWindow> g_form17;
QPointer<ClosingWindow> g_form18;
QPointer<ProvincesWindow> g_form14;
QPointer<LookupWindow> g_form33;

template <typename T>
T* get(QPointer<T>& p, bool child)
{
    if (!p) {
        WatchTheApplication();
        MainWindow* owner = child ? Windows::form1() : nullptr;
        p = new T(owner);
    }
    return p.data();
}

// A window of the contest window: owned by the contest window open now, so that it opens over
// it and the desktop keeps the contest window above the main window while it is up. One left
// hidden from a contest window closed since went with it, and is made anew.
template <typename T>
T* overContestWindow(QPointer<T>& p)
{
    T* w = get(p, true);
    if (g_form4 && w->parentWidget() != g_form4.data() && !w->isVisible())
        w->setParent(g_form4.data(), w->windowFlags());
    return w;
}
}

MainWindow* Windows::form1()
{
    if (!g_form1) {
        WatchTheApplication();
        g_form1 = new MainWindow;
    }
    return g_form1.data();
}

SettingsWindow* Windows::form2() { return get(g_form2, true); }
OpenLogWindow* Windows::form3() { return get(g_form3, true); }
ContestWindow* Windows::form4() { return get(g_form4, false); }

QWidget* Windows::mainWidget() { return form1(); }

void Windows::ShowStation(const QString& call, const QString& oper, const QString& grid, const QString& log)
{
    MainWindow* m = form1();
    m->Label2->setText(call);
    m->Label3->setText(oper);
    m->Label8->setText(grid);
    m->Frame1->setTitle(log);
}

QCheckBox* Windows::keepRemarksBox() { return form1()->Check3; }
QTimer* Windows::presenceTimer() { return form1()->Timer7; }
void Windows::ApplyMainWindowColours(quint32 colour) { form1()->ApplyMainWindowColours(colour); }

void Windows::ShowTx(bool on)
{
    QLabel* contest = form4()->Label8;
    QLabel* main = form1()->Label13;
    ShowTxLabel(contest, on);
    ShowTxLabel(main, on);
}
QsoEditWindow* Windows::form5() { return get(g_form5, true); }
ContestRecordEditor* Windows::form7() { return overContestWindow(g_form7); }
ContestAnalysisWindow* Windows::form13() { return get(g_form13, true); }
SearchWindow* Windows::form6() { return get(g_form6, true); }
SearchWindow* Windows::newForm6()
{
    delete g_form6.data();
    return form6();
}
bool Windows::hasForm6() { return !g_form6.isNull(); }
AboutWindow* Windows::form10() { return get(g_form10, true); }
SatelliteEditor* Windows::form11() { return get(g_form11, true); }
AdifImportWindow* Windows::form12() { return get(g_form12, true); }
BackupWindow* Windows::form15() { return get(g_form15, true); }
ProfilesWindow* Windows::form16() { return get(g_form16, true); }
WorkedBeforeWindow* Windows::form17() { return get(g_form17, true); }
ClosingWindow* Windows::form18() { return get(g_form18, true); }
ProvincesWindow* Windows::newForm14()
{
    delete g_form14.data();
    return get(g_form14, true);
}
LookupWindow* Windows::form33() { return get(g_form33, true); }
ContestChooser* Windows::form8() { return get(g_form8, true); }
CabrilloWindow* Windows::form9() { return overContestWindow(g_form9); }
bool Windows::hasForm4() { return !g_form4.isNull(); }

void Windows::releaseForm4(ContestWindow* w)
{
    if (g_form4 == w)
        g_form4.clear();
}

void Windows::ReleasePttPort() { ::ReleasePttPort(); }

void Windows::OpenSearchExport() { ::OpenSearchExport(); }
void Windows::ShowAdifBackupWindow() { ::ShowAdifBackupWindow(); }
void Windows::BackupDatabaseFile(QWidget* owner) { ::BackupDatabaseFile(owner); }
void Windows::OpenAdifImport() { AdifImportWindow::OpenAdifImport(); }
void Windows::CheckForUpdatesNow(QWidget* parent) { ::CheckForUpdatesNow(parent); }
void Windows::CheckVersionAtStartup(QWidget* parent) { ::CheckVersionAtStartup(parent); }
void Windows::OpenContestLogChooser() { ::OpenContestLogChooser(); }
void Windows::OpenProvincesAward() { ::OpenProvincesAward(); }
void Windows::UploadLogToLdaAndCheck() { ::UploadLogToLdaAndCheck(); }
void Windows::MarkUploadTick() { ::MarkUploadTick(); }
void Windows::ShowContestAnalysis() { ::ShowContestAnalysis(); }
void Windows::OpenServiceHomePage(QWidget* parent, Services::Service s) { ::OpenServiceHomePage(parent, s); }
QString Windows::MakerWebSite() { return ::MakerWebSite(); }

bool Windows::SendPresenceNotice(const QString& callsign, const QString& command)
{
    return ::SendPresenceNotice(callsign, command);
}

bool Windows::SendPresenceNotice(const QString& callsign, const QString& command, std::function<void()> gone,
                                 int timeoutMs)
{
    return ::SendPresenceNotice(callsign, command, std::move(gone), timeoutMs);
}

void Windows::AddMasterMergeFrame(QWidget* parent) { new MasterMergeFrame(parent); }

void Windows::RemoveBackupLeftovers() { Backup::RemoveCopyLeftovers(); }

void Windows::LoadMasterCallList(const QString& path)
{
    if (MasterList::LoadMasterCallList(path))
        form4()->Frame2->setTitle(QStringLiteral("MasterCheck (%1)").arg(app().MasterCallCount));
}

const QStringList& Windows::ProvinceEntities() { return ProvinceAward::Entities(); }

void Windows::EditQsoFromF5(const QsoRow& row)
{
    QsoEditWindow* editor = form5();
    editor->FillFromRow(row, F5EditModes(), MhzListValues());
    app().EditCallerForm = QStringLiteral("Form1");
    editor->exec();
}

void Windows::EditQsoFromList(QAbstractItemView* list, const QString& callerForm) { ::EditQsoFromList(list, callerForm); }

void Windows::EditSelectedContestQso() { ::EditSelectedContestQso(); }

CallsignLookup* Windows::NewCallsignLookup(MainWindow* main)
{
    auto* lookups = new CallsignLookup(main);
    QObject::connect(main->Timer8, &QTimer::timeout, lookups, &CallsignLookup::EndLookupDelay);
    QObject::connect(main->Command12, &QPushButton::clicked, lookups, &CallsignLookup::HamQthLogin);
    return lookups;
}

namespace {
LookupOrigin originOf(bool fromEditWindow)
{
    return fromEditWindow ? LookupOrigin::EditWindow : LookupOrigin::MainWindow;
}
}

void Windows::StartQrzLookup(CallsignLookup* lookups, bool fromEditWindow, const QString& callsign)
{
    lookups->StartQrzLookup(originOf(fromEditWindow), callsign);
}

void Windows::StartLdaLookup(CallsignLookup* lookups, bool fromEditWindow, const QString& callsign)
{
    lookups->StartLdaLookup(originOf(fromEditWindow), callsign);
}

void Windows::BuildProvinceBandTable() { ::BuildProvinceBandTable(); }

void Windows::EndUploadRun(QObject* searchWindow)
{
    if (auto* run = searchWindow->findChild<UploadRun*>())
        run->end();
}

void Windows::startMainWindow()
{
    MainWindow* w = form1();
    w->InitMainWindow();
    w->show();
    w->Timer1->start();
    w->Timer2->start();
    w->Timer7->start();
}

void Windows::destroyAll()
{
    delete g_form33.data();
    delete g_form18.data();
    delete g_form14.data();
    delete g_form6.data();
    delete g_form17.data();
    delete g_form16.data();
    delete g_form12.data();
    delete g_form15.data();
    delete g_form11.data();
    delete g_form9.data();
    delete g_form8.data();
    delete g_form10.data();
    delete g_form5.data();
    delete g_form7.data();
    delete g_form13.data();
    delete g_form3.data();
    delete g_form2.data();
    delete g_form4.data();
    delete g_form1.data();
}
