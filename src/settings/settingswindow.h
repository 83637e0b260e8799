#pragma once
#include <QDialog>
#include <QStringList>
#include <memory>

#include "platform/serial.h"
#include "rules/configfile.h"
#include "ui/widgets.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class AudioPlayer;
enum class MsgIcon;

// The settings window Form2 ("Configuración"): its controls are the live settings of the
// whole program. It is created once and afterwards only shown and hidden. It also holds the
// PTT port and a player to try the recorded CQ message.
class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    explicit SettingsWindow(QWidget* parent = nullptr);
    ~SettingsWindow() override;

    // Station
    QLineEdit* Text1 = nullptr;  // station callsign
    QLineEdit* Text2 = nullptr;  // operator callsign
    QLineEdit* Text3 = nullptr;  // UTC difference in hours, "-3" at first
    QLineEdit* Text4 = nullptr;  // own grid locator
    QCheckBox* panta = nullptr;  // "Oscura"
    QPushButton* Command1 = nullptr; // "Guardar"
    QPushButton* Command2 = nullptr; // "Cancelar"
    // Log de Argentina upload account
    QLineEdit* Text8 = nullptr;
    QLineEdit* Text7 = nullptr;
    ClickLabel* Image2 = nullptr;
    // eQSL
    QLineEdit* Text9 = nullptr;
    QLineEdit* Text10 = nullptr;
    ClickLabel* Image3 = nullptr;
    // QRZ
    QLineEdit* Text5 = nullptr;
    QLineEdit* Text6 = nullptr;
    ClickLabel* Image1 = nullptr;
    // "Llamador CQ ..."
    QComboBox* Puerto = nullptr;
    QCheckBox* RTS = nullptr;
    QCheckBox* DTR = nullptr;
    QPushButton* Command8 = nullptr; // "Prueba de PTT"
    QPushButton* Command5 = nullptr; // choose audio file
    QPushButton* Command6 = nullptr; // play
    QPushButton* Command7 = nullptr; // stop
    QLabel* Label6 = nullptr;        // path of the recorded message
    QFrame* sFondo = nullptr;
    QFrame* sPorcentaje = nullptr;
    QLabel* Label7 = nullptr;        // VOX note
    // Out of sight
    QLineEdit* user_lda = nullptr;
    QLineEdit* pass_lda = nullptr;
    QPushButton* Command3 = nullptr; // "?"
    QPushButton* Command4 = nullptr; // "Probar"
    QTimer* Timer1 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* Combo1 = nullptr;     // ms before
    QComboBox* Combo2 = nullptr;     // ms after
    AudioPlayer* MMControl1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    // The PTT port (null when no serial service is installed).
    std::unique_ptr<SerialLine> MSComm1;
    // The PTT lines this program raised on it and has not dropped since ("DTR", "RTS").
    QStringList PttRaised;

    // "Guardar" and "Cancelar".
    void SaveConfig();
    void CloseConfigDialog();
    // The own grid: the per-character rule while typing, the length when the box is left.
    void CheckGridCharAsTyped();
    bool CheckOwnGridLength();
    void SelectRtsPin();
    void SelectDtrPin();
    void ToggleDarkScreen();

    // PTT port and test button.
    void OpenPttPort();
    void PttTestOn();
    void PttTestOff();

    // The message player.
    void ChooseVoiceFile();
    void PlayVoiceFile();
    void StopVoiceFile();
    void VoicePlayDone();
    void VoicePlayProgress();

    // The LdA account test ("Probar") and the seconds counter of its wait (Timer1).
    void TestLdaAccount();
    void CountWaitSecond();

    // Opens the window centred on the screen and waits until it is hidden again.
    void showModal();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

    void showEvent(QShowEvent* e) override;

private:
    // The checks "Guardar" and "Cancelar" make before saving; shows the first fault.
    bool settingsRefused();
    // The settings the controls held when the window was shown: a save that fails on
    // "Cancelar" puts them back, so that nothing config.ini did not take stays in force.
    struct ShownSettings {
        QStringList boxes; // the text boxes of kept values, in the order of settingBoxes()
        QString audio;
        bool dark = false, rts = false, dtr = false;
        int port = -1, before = -1, after = -1;
    };
    QList<QLineEdit*> settingBoxes() const;
    void restoreShownSettings();
    ShownSettings m_shown;
    void refuse(QWidget* box, const QString& text, MsgIcon icon);
    void VoicePlayFailed(const QString& error);
    void setPlayerIdle();
    bool m_checkingGrid = false;
};

// config.ini and the settings window: the settings held by its controls, the log in use and
// "No Borrar" of the main window.
// Failures to read or write are reported in a message box; the program goes on.
// WriteConfigFile answers whether config.ini was written, and shows the station, the grid and
// the log in use on the main window; when the file was not written, it shows them all the same
// (a log just opened is the one on show), or, for a save of the settings window, changes nothing
// (the log in use, "Log inicial" when there was none, included).
enum class OnWriteFailure { ShowSettings, KeepShown };
bool WriteConfigFile(OnWriteFailure onFailure = OnWriteFailure::ShowSettings);
// ReadConfigFile answers whether every line of config.ini was taken: false, said to the
// operator, when the file cannot be read or a line holds what no setting can (a NUL).
bool ReadConfigFile();
// What the settings read last lack to start the log: "" when both the station callsign and
// the log in use are set, else the missing one(s), as words for a message.
QString MissingConfigSettings();
// The menu entry "Configuración": reads config.ini, then shows the settings window modally.
void ShowConfiguration();
// First run (no config.ini): sets FirstRun and shows the settings window modally; its Cancel
// ends the program.
void RunFirstRunSettings();
