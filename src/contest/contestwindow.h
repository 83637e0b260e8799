#pragma once
#include <QMainWindow>
#include <QSet>
#include <QVector>
#include <memory>

#include "settings/layout.h"
#include "ui/widgets.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollBar;
class QTextEdit;
class QTimer;
class QTreeWidget;
class Announcer;
class AudioPlayer;
class CwKeyer;
class EntryBoxes;
class SerialLine;
struct ContestQsoRow;

// The contest window Form4 ("Concurso"): one contest log at a time, with its entry line, the
// log's QSOs newest first, the earlier contacts with the typed station, the MasterCheck
// column and below either the CW panel or the recorded-message panel. Controls stand at
// fixed design places for a 1366 x 768 screen. The window is made by the chooser (or by
// start-up and the PTT indicators, which reach its MasterCheck frame and "Tx" label),
// shown modally, and destroyed when it is left.
class ContestWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ContestWindow(QWidget* parent = nullptr);
    ~ContestWindow() override;

    // --- Menu "Operaciones" ---
    QMenu* opera = nullptr;
    QAction* eca = nullptr; // "Exportar Cabrillo" Ctrl+C
    QAction* ead = nullptr; // "Exportar ADIF" Ctrl+A
    QAction* elo = nullptr; // "Eliminar Log" Ctrl+E
    QAction* tbp = nullptr; // "Transferir a Base Principal" Ctrl+T
    QAction* amc = nullptr; // "Actualización MasterCheck" Ctrl+M
    QAction* div = nullptr; // separator
    QAction* sdc = nullptr; // "Salir de Concurso" Ctrl+S

    // --- Log name, serial type, count ---
    QVector<QLabel*> Label5;  // "Concurso:", "Serie Tipo:"
    QLabel* Label2 = nullptr; // contest log name
    QLabel* Label3 = nullptr; // serial type, "Incremental" or "Fija"
    QLabel* Label4 = nullptr; // hidden: fixed exchange of the log's oldest QSO
    QLabel* Label9 = nullptr; // "<n> QSOs "

    // --- Entry line ---
    QVector<QLabel*> Label1;  // captions; Label1(5) "MHz" and Label1(10) "KHz" hidden
    QLineEdit* Text2 = nullptr;        // own callsign
    QLineEdit* Fecha = nullptr;        // dd/mm/yyyy, UTC
    QLineEdit* Hora = nullptr;         // hh:mm, UTC
    QLineEdit* Corresponsal = nullptr; // worked callsign
    QLineEdit* RSE = nullptr;          // sent exchange
    QLineEdit* RSR = nullptr;          // received exchange
    QComboBox* Combo1 = nullptr;       // mode
    QComboBox* Combo2 = nullptr;       // band
    QComboBox* mhz = nullptr;          // hidden: whole MHz
    QLineEdit* Text1 = nullptr;        // hidden: kHz
    QLabel* Label6 = nullptr;          // hidden: band of the MHz list
    QCheckBox* Check2 = nullptr;       // "QTR Manual"
    QCheckBox* Check7 = nullptr;       // "&Fondo Oscuro"
    QCheckBox* Check8 = nullptr;       // hidden: "MasterCheck" column
    QCheckBox* Check1 = nullptr;       // hidden: "Num inc."
    QLabel* Label7 = nullptr;          // hidden: "DUPLICADO"
    QGroupBox* Frame5 = nullptr;       // "Multiplicador CAHF"
    QLabel* Label11 = nullptr;         // country or province of the call

    // --- Lists ---
    QGroupBox* Frame3 = nullptr;       // "Log ..."
    QTreeWidget* ListView2 = nullptr;  // the log's QSOs, newest first
    QGroupBox* Frame4 = nullptr;       // hidden: earlier contacts
    QTreeWidget* ListView1 = nullptr;  // earlier contacts with the typed station

    // --- MasterCheck ---
    QGroupBox* Frame2 = nullptr;       // "MasterCheck"
    QTextEdit* MCheck = nullptr;
    QListWidget* List1 = nullptr;      // hidden work lists
    QListWidget* List2 = nullptr;

    // --- CW panel ---
    QGroupBox* Frame1 = nullptr;       // hidden: "Macros CW"
    QVector<ClickLabel*> macros;       // macros(0) .. macros(6)
    QCheckBox* Check3 = nullptr;       // "DTR"
    QCheckBox* Check4 = nullptr;       // "RTS"
    QCheckBox* Check5 = nullptr;       // "0T-9N"
    QCheckBox* Check6 = nullptr;       // "Peso"
    QComboBox* Combo3 = nullptr;       // keyer port
    QScrollBar* HScroll1 = nullptr;    // speed, 10 to 40 wpm
    QLabel* LabelVel = nullptr;
    QLabel* Label10 = nullptr;         // text keyed so far
    std::unique_ptr<SerialLine> MSComm1; // the keyer's port, opened by the port choice
    QLabel* Image1 = nullptr;          // key indicator
    QLabel* Image2 = nullptr;
    ClickLabel* Picture1 = nullptr;    // manual key

    // --- Voice panel ---
    QLabel* Label13 = nullptr;         // "Llamador CQ (F1)"
    QLabel* Label8 = nullptr;          // "Tx"
    QFrame* sFondo = nullptr;
    QFrame* sPorcentaje = nullptr;
    AudioPlayer* MMControl1 = nullptr;

    // --- Hidden buttons of the exports, the transfer and the deletion ---
    QVector<QPushButton*> Command;     // Command1 .. Command4 at 1 .. 4

    // --- Timers ---
    QTimer* Timer1 = nullptr; // contest clock, 1000 ms
    QTimer* Timer2 = nullptr; // panel switch, 500 ms, once
    QTimer* Timer3 = nullptr; // "QTR Manual" blink, 250 ms
    QTimer* Timer4 = nullptr; // MasterCheck age, 5000 ms

    // --- The window ---
    // The design layout captured at load, applied on every resize.
    WindowLayout ContestWindowLayout;
    void CaptureContestLayout();
    // The lists' column widths follow the window's scale (their set widths are the design).
    void ScaleContestListColumns();
    void RelayoutContestWindow();
    void SetUpContestWindow();
    void TickContestUtcClock();
    void ToggleContestManualTime();
    void BlinkContestManualTime();
    void ShowCwOrVoicePanel();
    void ApplyPanelForMode();
    void ToggleContestDarkBackground();
    void SetContestWindowDark();
    void SetContestWindowLight();
    void ToggleMasterCheckColumn();
    // The close request: true when the window may close (settings then written).
    bool ConfirmLeaveContest();
    void LeaveContest();

    // --- Contest list and earlier contacts ---
    void LoadContestLogIntoList(const QString& log);
    void AddContestRowToList(const QString& log, const ContestQsoRow& row);
    bool ShowPreviousContestContacts(const QString& call, const QString& mode, const QString& band);
    // ListView1 emptied of its rows and given its columns: a reader is offered them with no rows.
    void SetEarlierContactsColumns();
    // Label9: the open log's QSOs.
    void SetContestCount(int qsos);
    // A reader is told the count, with the serial to send next in a log of serials.
    void AnnounceContestCount();

    // --- Entry line ---
    void UpdateContestCallAids();
    bool ValidateContestCall();
    bool ValidateContestOwnCall();
    bool ValidateContestDate();
    bool ValidateContestTime();
    void LabelOwnCallMacroKey();
    void MarkContestTimeFocus();
    void PadContestKhz();
    void ShowContestBandForMhz();
    void ChangeContestMode();
    void ChangeContestBand();
    void FocusContestCallsign();
    int ValidateContestEntry();
    void StoreContestQsoOnEnter();

    // --- CW keyer, speed and macros ---
    std::unique_ptr<CwKeyer> Keyer;    // keys on MSComm1
    void OpenCwPort();
    void SelectCwDtrLine();
    void SelectCwRtsLine();
    void DisableKeyerPortControls();
    void EnableKeyerPortControls();
    void SetCwSpeed();
    // The text of macro index (0 for F1 .. 6 for F7), as appended to the send queue.
    QString CwMacroText(int index) const;
    void SendCwMacro(int index);
    // Hand key (Down arrow): closed on the key-down, opened on the key-up.
    void CwKeyDown();
    void CwKeyUp();
    // The Down arrow's presses and releases: a held key repeats as release and press pairs,
    // through which the hand key stays closed.
    void HandKeyPressed(QKeyEvent* e);
    void HandKeyReleased(QKeyEvent* e);

    // --- Keyboard and voice message ---
    bool HandleContestKeys(QKeyEvent* e);
    void ReleaseManualKeyAndCtrl(QKeyEvent* e);
    void PlayContestVoiceMessage();
    // Esc: stops CW, PTT, the player.
    void StopContestTransmission();
    void ShowContestPlaybackProgress();
    void EndContestVoiceMessage();
    bool CwPanelShown() const;
    bool VoicePanelShown() const;
    // Leaving the window: the run stops, the key line opens, PTT drops, the player stops.
    void StopKeyerAndTransmitter();

    // --- MasterCheck ---
    void ShowMasterCheckMatches(const QString& call);
    void AppendMasterCheckCall(const QColor& colour, const QString& call);
    void AppendMasterCheckText(const QColor& colour, const QString& text, const QString& mode);
    // The call on a line of MCheck (counted from 0) into the call box.
    void PickMasterCheckCall(int line);
    void CheckMasterCheckAge();
    void ExportCabrillo();
    void ExportContestAdif();
    void DeleteContestLog();
    void TransferContestLog();
    void UpdateMasterCheckFile();

    // Gives the focus to a control when it can take it.
    static void focusIfPossible(QWidget* w);
    void reportError(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void buildMenu();
    void buildEntryLine();
    void buildLists();
    void buildPanels();
    void buildTimers();
    void buildKeyer();
    void connectHandlers();
    void buildEntryBoxes();
    bool entryFieldEvent(QObject* watched, QEvent* event);
    void setSchemeColour(const QColor& colour);
    void saveKeyerSettings();
    // Writes varCW.cfg with the port and line on show; a failure is reported.
    void saveCwPortChoice();
    // Keying with no keyer port open moves no line: the operator is told, once until a port
    // opens. True when it was told now.
    bool tellWhenNoKeyerPort();
    bool watchOtherWindow(QObject* watched, QEvent* event);

    QVector<QWidget*> m_entryFields; // Fecha, Hora, Corresponsal, RSE, RSR: fields 1 to 5
    EntryBoxes* m_boxes = nullptr;   // the key rules and leave checks of the entry boxes
    bool m_shownOnce = false;
    int m_qsoCount = 0;
    // Label9's text and its name to readers, from the count, the log's kind and the serial.
    void RenewContestCount();
    // What a reader is told without a focus move: "DUPLICADO", the multiplier, the count.
    Announcer* m_duplicateSaid = nullptr;
    Announcer* m_multiplierSaid = nullptr;
    Announcer* m_countSaid = nullptr;
    Announcer* m_speedSaid = nullptr;
    QSet<QObject*> m_windowsOver;    // the program's windows shown over this one
    bool m_activating = false;       // the set-up of an activation is running
    bool m_keyerStopped = false;
    bool m_noKeyerPortTold = false;  // keying without an open port was told
    QTimer* m_handKeyRelease = nullptr; // a release of Down waits on it for a repeat's press
    qint64 m_handKeyReleasedAt = 0;  // that release's timestamp
};

// The contest files beside the program: keyer port and line, dark background.
// varCW.cfg: the port text and the DTR box's value (1 or 0); varOsc.cfg: the dark box's value.
bool SaveCwPortSettings(const QString& port, int dtrValue, QString* error = nullptr);
bool SaveDarkBackground(int value, QString* error = nullptr);

// Stores a contest QSO in Tabla2 and puts it at the top of the contest window's list when
// that window shows the same log. False (error set) when the row cannot be written.
bool AddContestQso(const ContestQsoRow& row, qint64* id = nullptr, QString* error = nullptr);
