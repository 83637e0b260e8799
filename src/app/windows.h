#pragma once
#include <QtGlobal>

class QCheckBox;
class QString;
class QTimer;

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
bool hasForm15();
ProfilesWindow* form16();
WorkedBeforeWindow* form17();
ClosingWindow* form18();
// The provinces window in its design state: a loaded one is deleted first.
ProvincesWindow* newForm14();
bool hasForm14();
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
// Creates and shows the main window, which runs the start-up.
void startMainWindow();
// Deletes every window (tests, and the end of the program).
void destroyAll();
}
