#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

#include "core/services.h"

class QCheckBox;
class QTimer;
class QAbstractItemView;
struct QsoRow;
class CallsignLookup;

class MainWindow;
class SettingsWindow;
class OpenLogWindow;
class ContestWindow;
class ContestChooser;
class CabrilloWindow;
class QsoEditWindow;
class SearchWindow;
class AboutWindow;
class ProfilesWindow;
class ClosingWindow;
class ProvincesWindow;
class SatelliteEditor;
class WorkedBeforeWindow;
class BackupWindow;
class LookupWindow;
class ContestRecordEditor;
class ContestAnalysisWindow;
class AdifImportWindow;
class QObject;
class QWidget;

// The program's windows: one instance each, made on first use.
namespace Windows {
MainWindow* form1();
// The main window as the parent of a message box.
QWidget* mainWidget();
SettingsWindow* form2();
OpenLogWindow* form3();
ContestWindow* form4();
QsoEditWindow* form5();
ContestRecordEditor* form7();
SearchWindow* form6();
// The search window in its design state: a loaded one is deleted first.
SearchWindow* newForm6();
bool hasForm6();
AboutWindow* form10();
SatelliteEditor* form11();
AdifImportWindow* form12();
BackupWindow* form15();
ProfilesWindow* form16();
WorkedBeforeWindow* form17();
ClosingWindow* form18();
// The provinces window in its design state: a loaded one is deleted first.
ProvincesWindow* newForm14();
LookupWindow* form33();
ContestAnalysisWindow* form13();
ContestChooser* form8();
// The Cabrillo header dialog: one instance, hidden between exports.
CabrilloWindow* form9();
bool hasForm4();
// A contest window that is being closed: the next use makes a new one.
void releaseForm4(ContestWindow* w);
// What the settings show on the main window and keep of it:
// its station line, callsign (Label2), operator (Label3), locator (Label8) and the log in use
// as the title of Frame1;
void ShowStation(const QString& call, const QString& oper, const QString& grid, const QString& log);
// its "No Borrar" box (Check3), which config.ini keeps;
QCheckBox* keepRemarksBox();
// the timer of its presence notice (Timer7);
QTimer* presenceTimer();
// its colours (MainWindow::ApplyMainWindowColours).
void ApplyMainWindowColours(quint32 colour);
// PTT on or off on the "Tx" indicators of the contest window (Label8) and the main window
// (Label13), each made when missing.
void ShowTx(bool on);
// The PTT line's port (settings/ptt.h) let go, at the end of the program.
void ReleasePttPort();

// What the windows of the lower folders open or run in the folders above them (the order of
// the window folders is in docs/ARCHITECTURE.md).
// The main window's menus, buttons and timers, each calling the function of the same name:
void OpenSearchExport();
void ShowAdifBackupWindow();
void BackupDatabaseFile(QWidget* owner);
void OpenAdifImport();
void CheckForUpdatesNow(QWidget* parent);
void CheckVersionAtStartup(QWidget* parent);
void OpenContestLogChooser();
void OpenProvincesAward();
void UploadLogToLdaAndCheck();
void MarkUploadTick();
void ShowContestAnalysis();
void OpenServiceHomePage(QWidget* parent, Services::Service s);
QString MakerWebSite();
bool SendPresenceNotice(const QString& callsign, const QString& command);
bool SendPresenceNotice(const QString& callsign, const QString& command, std::function<void()> gone,
                        int timeoutMs);
// the hidden master-list merge frame (contest/mastermerge.h) on the main window;
void AddMasterMergeFrame(QWidget* parent);
// the master call list (master.txt) loaded at start-up, its count shown on the contest window
// (Frame2) when it loads;
void LoadMasterCallList(const QString& path);
// the leftovers of a database copy cut short, removed at start-up;
void RemoveBackupLeftovers();
// the entities of the provinces award (the usual values of a log list column);
const QStringList& ProvinceEntities();
// the QSO edit window (Form5): a row opened from the main window's F5, or the row selected in
// a list;
void EditQsoFromF5(const QsoRow& row);
void EditQsoFromList(QAbstractItemView* list, const QString& callerForm);
// the contest record editor (Form7) on the QSO selected in the contest window's list;
void EditSelectedContestQso();
// the callsign lookups the main window owns (MainWindow::Lookups), made with its Timer8 and
// Command12 wired, and a QRZ or LdA lookup from the main window or the QSO edit window.
CallsignLookup* NewCallsignLookup(MainWindow* main);
void StartQrzLookup(CallsignLookup* lookups, bool fromEditWindow, const QString& callsign);
void StartLdaLookup(CallsignLookup* lookups, bool fromEditWindow, const QString& callsign);
// The search window's buttons: the provinces table of its results, and the end of a running
// upload when it closes.
void BuildProvinceBandTable();
void EndUploadRun(QObject* searchWindow);

// Creates and shows the main window, which runs the start-up.
void startMainWindow();
// Deletes every window (tests: the next test starts with none).
void destroyAll();
}
