#pragma once
#include <QMainWindow>
#include <QVector>

#include "settings/layout.h"
#include "store/database.h"
#include "store/logpage.h"
#include "ui/widgets.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QIcon;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class AudioPlayer;
class CallsignLookup;
class Announcer;
class EntryBoxes;
class QPlainTextEdit;

// The main window Form1: the entry line, the log list with its paging, the menus.
// Controls are laid out at fixed design positions for a 1366 x 768 screen.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // QSOs on a page of the log list.
    static constexpr int kLogPageSize = 20;

    // --- Menus ---
    QMenu* archivo = nullptr;   // "Archivo"
    QMenu* ayuy = nullptr;      // "Ayuda"
    QAction* conf = nullptr;    // "Configuración" Ctrl+C
    QAction* alog = nullptr;    // "Abrir Log" Ctrl+A
    QAction* nuevo = nullptr;   // "Nuevo Log" Ctrl+N
    QAction* borralog = nullptr; // "Borrar Log"
    QAction* eadif = nullptr;   // "Buscar/Exportar" Ctrl+B
    QAction* iadif = nullptr;   // "Importar ADIF" Ctrl+I
    QAction* ppeerr = nullptr;  // "Perfiles" (hidden)
    QMenu* hbackup = nullptr;   // "Hacer BackUp"
    QAction* badif = nullptr;   // "ADIF" Ctrl+F: the backup window
    QAction* badeda = nullptr;  // "Base de Datos" Ctrl+D: the dated copy of the database
    QAction* lda2 = nullptr;    // "Log de Argentina" (hidden, no action)
    QMenu* lados = nullptr;     // "Log de Argentina" (hidden, disabled)
    QAction* suych = nullptr;   // "Subir y Chequear Confirmaciones" Ctrl+Q (disabled)
    QAction* ssub = nullptr;    // "Sólo Subir" Ctrl+U (disabled, no action)
    QAction* parg = nullptr;    // "Provincias Argentinas" Ctrl+P
    QAction* cabro = nullptr;   // "Concursos" Ctrl+O
    QAction* anacal = nullptr;  // "Análisis de Concurso" Ctrl+M
    QAction* salir = nullptr;   // "Salir" Ctrl+S
    QAction* acerca = nullptr;  // "Acerca de ..." Ctrl+R
    QAction* Ayuda = nullptr;   // "Ayuda" Ctrl+Y: the manual
    QAction* ac = nullptr;      // "Actualizaciones" Ctrl+Z: version check

    // --- Entry line (Frame1) ---
    QGroupBox* Frame1 = nullptr;
    QLineEdit* Corresponsal = nullptr;
    QLineEdit* Fecha = nullptr;
    QLineEdit* Hora = nullptr;
    QLineEdit* RSE = nullptr;
    QLineEdit* RSR = nullptr;
    QComboBox* Combo1 = nullptr;   // mode
    QComboBox* mhz = nullptr;      // whole MHz
    QLineEdit* Text1 = nullptr;    // kHz
    QLineEdit* Text2 = nullptr;    // worked station's locator
    QLineEdit* Obs = nullptr;      // remarks
    QLabel* Label7 = nullptr;      // band
    QLabel* Label18 = nullptr;     // country
    QPushButton* Command7 = nullptr;  // "?" worked before
    QPushButton* Command13 = nullptr; // "Q" QRZ lookup
    QPushButton* Command14 = nullptr; // "L" LdA lookup
    QCheckBox* Check1 = nullptr;   // "QTR manual"
    ClickLabel* Label11 = nullptr; // "LU" / "UTC"
    QCheckBox* Check2 = nullptr;   // "Vía Satélite"
    QCheckBox* Check3 = nullptr;   // "No Borrar"
    QComboBox* Combo2 = nullptr;   // hidden band list
    QPushButton* Command2 = nullptr; // "Ingresar QSO"
    QVector<QLabel*> Label1;       // field captions, Label1(0) .. Label1(11)
    QLabel* Label5 = nullptr;      // keyboard hint

    // --- Station (Frame3) ---
    QGroupBox* Frame3 = nullptr;
    QLabel* Label2 = nullptr;      // own callsign
    QLabel* Label3 = nullptr;      // operator
    QLabel* Label8 = nullptr;      // own locator
    QLabel* Label4 = nullptr;      // hidden: id of the last QSO inserted

    // --- Satellite (Frame2) ---
    QGroupBox* Frame2 = nullptr;
    QComboBox* Combo3 = nullptr;
    QLabel* Subida = nullptr;
    QLabel* Bajada = nullptr;
    QLabel* Modo = nullptr;
    QLabel* Subtono = nullptr;
    QPushButton* Command1 = nullptr;  // "Editar" satellites
    QPushButton* Command15 = nullptr; // satellite passes page

    // --- Transmitter and recorded message (Frame4) ---
    QGroupBox* Frame4 = nullptr;
    QLabel* Label13 = nullptr;     // "Tx"
    QFrame* sFondo = nullptr;      // playback bar background
    QFrame* sPorcentaje = nullptr; // playback bar
    AudioPlayer* MMControl1 = nullptr;

    // --- Log list and paging (Frame5) ---
    QGroupBox* Frame5 = nullptr;
    QTreeWidget* ListView2 = nullptr;
    QLabel* Label6 = nullptr;      // "Log: <name>, con <n> QSOs"
    QLabel* Label9 = nullptr;      // "Cargando log ..."
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* txt_pagina = nullptr;
    QLabel* txt_total = nullptr;
    QVector<QLabel*> Label10;      // "Página:", "Total:", "Página"
    QPushButton* anterior = nullptr; // "Primera"
    QPushButton* menos = nullptr;    // "Anterior"
    QPushButton* mas = nullptr;      // "Siguiente"
    QPushButton* ultima = nullptr;   // "Ultima"
    QLineEdit* Text3 = nullptr;      // page box
    QPushButton* Command8 = nullptr; // "Ir"
    QPushButton* Command11 = nullptr; // hidden reload

    // --- Pictures and hidden maintenance buttons ---
    ClickLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPushButton* Command3 = nullptr; // hidden: schema upgrade
    QPushButton* Command5 = nullptr; // hidden: "Hacer Tabla!"
    QPushButton* Command9 = nullptr; // hidden: presence notice
    QPushButton* Command10 = nullptr; // hidden: home page, then the closing countdown

    // --- Timers ---
    QTimer* Timer1 = nullptr; // clock, 1000 ms
    QTimer* Timer2 = nullptr; // second stage of start-up, 900 ms, once
    QTimer* Timer3 = nullptr; // manual-time signal, 250 ms
    QTimer* Timer4 = nullptr; // version check at start-up, 5000 ms (never started)
    QTimer* Timer5 = nullptr; // presence notice, 5000 ms
    QTimer* Timer6 = nullptr; // closing countdown, 200 ms
    QTimer* Timer7 = nullptr; // presence delay, 20000 ms
    QTimer* Timer9 = nullptr; // picture scroll, 150 ms (never enabled)

    // --- Start-up ---
    void InitMainWindow();
    void StartupLoadOrFirstRun();
    void SetFileMenuEnabled(const QString& state);

    // --- Log list and paging ---
    // Lists the page of CurrentLogName that starts at QSO startRow (1-based).
    void LoadLogPage(int startRow);
    void GoToFirstLogPage();
    void GoToPreviousLogPage();
    void GoToNextLogPage();
    void ShowLastPage();
    void GoToLogPage();
    void ReloadLogPage();
    void SortLogList(int column);
    // Hidden maintenance buttons Command3 and Command5.
    void UpgradeSchemaNow();
    void EmptyAllTables();
    // Empties the list and loads the page that starts at QSO 1.
    void ShowFirstPage();

    // --- Clock and entry-time mode ---
    void TickUtcClock();
    void ToggleManualTime();
    void ToggleLocalUtcTime();
    void FillDateTimeFromClock(int hours);
    // Whether a typed date and time are local time: manual time with the label at "LU".
    bool TypedTimeIsLocal() const;
    // The time box is named to a screen reader as "Hora LU" or "Hora UTC", by that choice.
    void NameTimeBoxByChoice();
    double UtcDifference() const; // hours from the settings window

    // --- Entry line ---
    void UpdateCallsignAids();
    bool ValidateCallsign();
    bool ValidateDateField();
    bool ValidateTimeField();
    void SetDefaultReports();
    bool ValidateReport(QLineEdit* box);
    void KhzAutoAdvance();
    bool PadKhzAndCheckBand();    // false after an out-of-band warning
    void CheckFrequencyBand();
    void CheckTheirGridCharAsTyped();
    bool CheckTheirGridLength();
    // Sets the band caption; true when it warned that the kHz lie outside the band.
    bool SetBandFromFrequency(const QString& mhzText, const QString& khzText);
    // Runs the leave check of the entry box that has the focus, which a click on a control that
    // takes no focus ("Ingresar QSO", the check boxes) would otherwise skip; false when it refused,
    // and while a leave check is still showing its message.
    bool CheckFocusedField();

    // --- Keyboard and storing a QSO ---
    bool HandleMainKeys(QKeyEvent* e);
    // Runs a paging operation for its key; whether the key is used up (pressed at the log list).
    bool turnPage(void (MainWindow::*turn)());
    void EnterWalk();
    void EnterQso();
    void PlayCqMessage();
    void StopCqMessage();
    void ShowPlaybackProgress();
    void EditLastQso();
    void EditSelectedQso();
    void ClearCallsign();
    // The checks every Enter makes; shows the first fault and returns true when refused.
    bool EntryLineRefused();
    // Stores the entry line's QSO into the log in use and clears it for the next one.
    void StoreEntryLine();
    void EndCqMessage();

    // --- Logs as named sets ---
    void ShowOpenLogDialog();
    void CreateNewLog();
    void DeleteCurrentLog();

    // --- Shutdown and last-used values ---
    void ExitProgram();
    void StartShutdownSequence();
    void ShutdownCountdown();
    void SaveEntryMemoryFiles();
    void SaveMemIni();
    void StartPresenceAfterDelay();
    void AnnouncePresenceOn();
    void NavigateHomeAndStartShutdownPing();
    // Leaves the program after the confirmation (writeConfig: the close box writes config.ini).
    void ConfirmedExit(bool writeConfig);

    // --- Window scaling: the design layout captured at load, applied on every resize ---
    WindowLayout MainWindowLayout;
    void RelayoutMainWindow();
    // Sizes and places the window for a screen's available area (without its panels).
    void FitMainWindowToArea(const QRect& available);

    // --- Help menu, the maker's web page, the profile names ---
    void ShowAbout();
    void OpenManual();
    void OpenMakerWebSite();
    void ShowProfiles();
    void ScrollPicture(); // Timer9: Image2 across its frame (the timer is never started)

    // --- Colours (the settings window's dark scheme) ---
    void ApplyMainWindowColours(quint32 colour);

    // --- Satellite mode and the satellite list ---
    void StartupSatelliteList();  // writes the default list when missing, loads it, restores the last one
    // Refills Combo3 and its four labels from satelites.txt; no satellite is chosen afterwards.
    void LoadSatelliteList();
    // The satellite chosen in Combo3: its labels, memsat.ini, and once the clock runs its
    // uplink frequency and mode in the entry line.
    void SelectSatellite();
    // Check2 ticked: locks mode, MHz and kHz and keeps their texts; cleared: gives them back.
    void ToggleSatelliteMode();
    void EditSatelliteList();
    void ShowSatellitePasses();
    QString SatSavedModeText;
    QString SatSavedMhzText;
    QString SatSavedKhzText;

    // --- Worked-before list, window scaling and the lookups ---
    void ShowWorkedBefore();
    void CaptureMainLayout();     // records the design layout and fits the window to the screen
    void StartQrzLookup();
    void StartLdaLookup();
    // The lookups' own controls: Timer8 (the LdA answer's second), the hidden trace Text4,
    // the hidden HamQTH button Command12, and the lookups themselves.
    void buildLookupControls();
    QTimer* Timer8 = nullptr;
    QTimer* Timer10 = nullptr;   // 2 ms, paces the LdA check run
    QPlainTextEdit* Text4 = nullptr;
    QPushButton* Command12 = nullptr;
    CallsignLookup* Lookups = nullptr;

    // Reports a failure to the operator (database, file) and goes on.
    void reportError(const QString& text);
    // Gives the focus to a control when it can take it; nothing happens otherwise.
    static void focusIfPossible(QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void buildMenus();
    void buildEntryLine();
    void buildStationAndSatellite();
    void buildLogList();
    void buildTimers();
    void connectHandlers();
    void buildEntryBoxes();
    bool entryFieldEvent(QObject* watched, QEvent* event);
    void markFocus(QWidget* w, int field);
    void unmarkFocus(QWidget* w);
    void setPagingButtons(int n, int page, int pages);
    void applyPagingRuleForTarget();
    bool readLogPage(const QString& log, int startRow, int n, LogPage::Page* page, QString* error);

    // The page on show, to read the next or previous page from its first and last row.
    struct ShownPage {
        QString log;
        Db::ChangeStamp stamp; // nothing written since it was read
        int firstRow = 0;
        LogPage::Key first, last;
        bool valid = false;
    } m_shown;
    void applyUplinkCaption();
    void setSatelliteMhz(const QString& mhzText);
    static QIcon SatellitePicture();

    QString m_memIniFile;         // mem.ini as last written, to skip writing the same lines again
    QStringList m_memIniLines;
    bool m_loading = false;       // a log page is being loaded
    int m_pendingLoadStart = 0;   // a load asked for during a load
    ListSort m_sort;              // column-header sort of the log list
    bool m_closing = false;       // the closing countdown runs
    EntryBoxes* m_boxes = nullptr; // the key rules and leave checks of the entry boxes
    // What a reader is told without a focus move: the country or province, the band.
    Announcer* m_countrySaid = nullptr;
    Announcer* m_bandSaid = nullptr;
    Announcer* m_timeChoiceSaid = nullptr; // LU or UTC
    Announcer* m_checkSaid = nullptr;      // the new state of a check box of the entry line
    QVector<QWidget*> m_entryFields;
    void relayoutNow();
    QRect m_designGeometry;       // the window's place and size on the design screen
    int m_listRoom = 0;           // height the window grew by for its log list when fitted
    QSize m_fittedSize;           // the size it was fitted to, that height included
};
