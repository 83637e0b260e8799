#pragma once
#include <QDialog>
#include <QVector>

#include "contest/contestlog.h"

class EntryBoxes;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
enum class KeyRule;

// Rows of Tabla2 one at a time, by id: what the record editor reads, writes and deletes.
namespace ContestRecords {
// The row with that id; false (error empty) when there is none, false with error on a failure.
bool read(qint64 id, ContestQsoRow* row, QString* error = nullptr);
// The log's newest QSO: greatest date, then time, then id; false when the log has none.
bool newest(const QString& log, ContestQsoRow* row, QString* error = nullptr);
// Writes the editor's columns (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR,
// Frecuencia, LdA, Nombre_Sat) into the row row.id; the other columns keep their values.
bool update(const ContestQsoRow& row, QString* error = nullptr);
bool remove(qint64 id, QString* error = nullptr);
}

// The number the leading digits of a text make: "" and "?5" give 0, "0315" gives 315.
int LeadingDigitsValue(const QString& text);
// The messages of the record editor's checks, in the order they are shown; empty when the
// value passes. Date yyyymmdd (its day also against the month's length), time hhmm, frequency
// in kHz (1 to 150 MHz).
QStringList RecordDateMessages(const QString& text);
QStringList RecordTimeMessages(const QString& text);
QStringList RecordKhzMessages(const QString& text);
// The exchange boxes: digits only for a serial-number log, else letters and digits.
KeyRule FilterRecordExchangeKey(const QString& serialType);

// The contest record editor Form7 ("Edición de Registro #<id>"): one QSO of the log open in
// the contest window. Shown modally by the contest list's double click and by F12; Guardar
// writes it back, Eliminar deletes it (both reload the contest list and hide the editor);
// Esc unloads it without saving.
class ContestRecordEditor : public QDialog {
    Q_OBJECT
public:
    explicit ContestRecordEditor(QWidget* parent = nullptr);

    QLineEdit* Text1 = nullptr; // own callsign
    QLineEdit* Text2 = nullptr; // worked callsign
    QLineEdit* Text3 = nullptr; // frequency in kHz as stored ("3650")
    QLineEdit* Text4 = nullptr; // date yyyymmdd
    QLineEdit* Text5 = nullptr; // time hhmm
    QLineEdit* Text6 = nullptr; // sent exchange
    QLineEdit* Text7 = nullptr; // received exchange
    QComboBox* Combo1 = nullptr; // band
    QComboBox* Combo2 = nullptr; // mode
    QLabel* Label1 = nullptr;   // "Mi Señal Distintiva"
    QLabel* Label2 = nullptr;   // "Corresponsal"
    QLabel* Label3 = nullptr;   // contest log name
    QLabel* Label4 = nullptr;   // "Fecha UTC"
    QVector<QLabel*> Label5;    // "Hora UTC", "HHMM", "AAAAMMDD", "Concurso:", "Tipo:"
    QLabel* Label6 = nullptr;   // "Banda"
    QLabel* Label7 = nullptr;   // "Modo"
    QLabel* Label8 = nullptr;   // "Serie E"
    QLabel* Label9 = nullptr;   // "Serie R"
    QLabel* Label10 = nullptr;  // serial type
    QLabel* Label11 = nullptr;  // hidden: list row (1-based) the editor was opened from
    QPushButton* Command1 = nullptr; // "Guardar"
    QPushButton* Command2 = nullptr; // "Eliminar"

    // Fills every box from the row (listRow 0: not opened from the list) and shows the editor.
    void OpenRecord(const ContestQsoRow& row, int listRow);
    // The id carried by the caption.
    qint64 CaptionId() const;
    void SaveContestRecord();
    void DeleteContestRecord();
    bool CheckRecordKhz();
    bool ValidateRecordDate();
    bool ValidateRecordTime();

public slots:
    void reject() override; // Esc and the close box unload the editor

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the messages of a failing box (not when the same box and text were reported a
    // moment ago by the other path) and gives it the focus back.
    bool reportBox(QLineEdit* box, const QStringList& messages);
    void reloadContestList(qint64 selectId);

    EntryBoxes* m_boxes = nullptr; // the key rules and leave checks of the boxes
    bool m_openedByF12 = false;
    QLineEdit* m_reportedBox = nullptr;
    QString m_reportedText;
};

// The contest list's double click: the selected QSO in the editor.
void EditSelectedContestQso();
// F12 in the contest window: the newest QSO of the open log; nothing when it has none.
void EditLastContestQso();
