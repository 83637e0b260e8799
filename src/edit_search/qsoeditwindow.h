#pragma once
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QVector>

#include "store/qso.h"

class EntryBoxes;
enum class KeyRule;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QAbstractItemView;

// The QSO edit window Form5 ("Edición de QSO #<id>"): one QSO of Tabla1 in editable
// fields. Its openers fill the controls, name the list to refresh in EditCallerForm, write
// the id into the caption and show it modally. "Guardar" and "Eliminar" write the row back
// or delete it and hide the window (its controls keep their values); Esc or the close box
// closes it and brings every control back to its design state.
void EditQsoFromList(QAbstractItemView* list, const QString& callerForm);

class QsoEditWindow : public QDialog {
    Q_OBJECT
public:
    explicit QsoEditWindow(QWidget* parent = nullptr);

    QLineEdit* Text1 = nullptr;  // own callsign
    QLineEdit* Text2 = nullptr;  // worked callsign
    QLineEdit* Text3 = nullptr;  // operator
    QLineEdit* Text4 = nullptr;  // date dd/mm/yyyy
    QLineEdit* Text5 = nullptr;  // time hh:mm
    QLineEdit* Text6 = nullptr;  // report sent
    QLineEdit* Text7 = nullptr;  // report received
    QLineEdit* Text8 = nullptr;  // remarks
    QLabel* Label11 = nullptr;   // band
    QComboBox* Combo2 = nullptr; // mode
    QComboBox* mhz = nullptr;    // MHz
    QLineEdit* Text9 = nullptr;  // kHz
    QLineEdit* Text10 = nullptr; // own locator
    QLineEdit* Text11 = nullptr; // worked locator
    QCheckBox* Check1 = nullptr; // satellite
    QLineEdit* Text12 = nullptr; // satellite name
    QGroupBox* Frame1 = nullptr; // "Log de Argentina"
    QLabel* subidoALda = nullptr; // uploaded to LdA (kept hidden)
    QLabel* ConfALda = nullptr;   // confirmed on LdA
    QPushButton* Command1 = nullptr; // "Guardar"
    QPushButton* Command2 = nullptr; // "Eliminar"
    QPushButton* Command4 = nullptr; // QSL card
    QPushButton* Command3 = nullptr; // LdA lookup of the worked callsign
    QPushButton* Command13 = nullptr; // QRZ lookup of the worked callsign
    QListWidget* File1 = nullptr;    // hidden: design files of the card program

    // Captions beside the fields.
    QVector<QLabel*> Label1;  // Label1(0) "Mi Señal Distintiva", Label1(5) "MHz", Label1(10) "KHz"
    QLabel* Label2 = nullptr;  // "Corresponsal"
    QLabel* Label3 = nullptr;  // "Operador"
    QLabel* Label4 = nullptr;  // "Fecha UTC"
    QVector<QLabel*> Label5;  // Label5(0) "Hora UTC", Label5(1) "Satélite"
    QLabel* Label6 = nullptr;  // "Banda"
    QLabel* Label7 = nullptr;  // "Modo"
    QLabel* Label8 = nullptr;  // "RSe"
    QLabel* Label9 = nullptr;  // "RSr"
    QLabel* Label10 = nullptr; // "Observaciones"
    QLabel* Label12 = nullptr; // "Mi Grilla"
    QLabel* Label13 = nullptr; // "Su Grilla"
    QLabel* Label14 = nullptr; // "Subido:" (kept hidden)
    QLabel* Label15 = nullptr; // "Confirmado:"

    // The id carried by the caption "Edición de QSO #<id>"; 0 when no number follows.
    qint64 CaptionId() const;
    // The number of the window's present opening: each showing of the window is a new one, so
    // an answer asked for in an earlier opening can tell that the window was closed since.
    quint64 Opening() const { return m_opening; }
    // Empties the fields and lists and puts every control back as designed.
    void ResetToDesign();

    // Fills every control from a QSO: the caption with its id, the mode list with modes and
    // the MHz list with mhzItems (the QSO's own mode and MHz added when missing), the band as
    // stored, the locators through their character rule, the satellite, the LdA labels.
    void FillFromRow(const QsoRow& row, const QStringList& modes, const QStringList& mhzItems);

    // --- Handlers ---
    void EndEditLoading();                   // shown: the band follows the frequency again
    void RecomputeEditBand();                // an MHz item chosen
    bool PadEditKhzAndBand();                // the kHz box left
    void ToggleEditSatelliteFields();        // Check1
    bool CheckEditOwnGridLength();           // Text10 left
    bool CheckEditTheirGridLength();         // Text11 left
    bool ValidateEditDate();                 // Text4 left
    bool ValidateEditTime();                 // Text5 left
    // Sets the band label from the frequency and warns at the band edges (focus to the kHz box).
    int SetEditBandFromFrequency(const QString& mhzText, const QString& khzText);
    void SaveEditedQso();                    // "Guardar"
    void DeleteEditedQso();                  // "Eliminar"
    void MakeQslCardImage();                 // the QSL card button
    void StartEditLdaLookup();               // lookups of the worked callsign
    void StartEditQrzLookup();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    friend void EditQsoFromList(QAbstractItemView* list, const QString& callerForm);
    void editedText(QLineEdit* box, const QString& text);
    void applyGridRule(QLineEdit* box);
    bool leaveCheck(QWidget* box);
    void refuse(QWidget* box, const QString& text, int icon);
    QString shownFrequency() const; // the MHz list's and the kHz box's texts, "3.100"
    void refreshCaller(qint64 id);
    // After a save: the focus back in the list the window was opened from, on the QSO's row.
    void returnToListRow(qint64 id);
    QPointer<QAbstractItemView> m_openedFrom; // the list of the opening, none for F5

    QHash<QLineEdit*, int> m_limits;       // typing limits
    QHash<QLineEdit*, KeyRule> m_rules;    // key rules of the boxes that have one
    QHash<QLineEdit*, QString> m_lastText; // each box's text before an edit
    QString m_storedFrequency;             // the frequency as the opener found it
    bool m_frequencyEdited = false;        // MHz chosen or kHz typed since the opening
    QString m_shownTime;                   // the time box as the opener filled it
    bool m_mhzChangePending = false;       // an MHz change not yet handled
    QString m_toldOutOfBand;               // the frequency last told "Fuera de banda!", while it stands
    EntryBoxes* m_boxes = nullptr;         // the boxes' checks on leaving
    quint64 m_opening = 0;                 // counts the showings of the window
};

// Opens the edit window for the QSO selected in a list whose columns 1 to 16 are those of the
// QSO lists (id, callsign, band, frequency, mode, reports, date, time, own callsign, operator,
// remarks, locators, LdA, satellite); callerForm ("Form1" main list, "Form6" search list)
// names the list that a save or a delete refreshes. Shows the window modally.
void EditQsoFromList(QAbstractItemView* list, const QString& callerForm);
