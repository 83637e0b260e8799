#pragma once
#include <QDialog>
#include <QVector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The QSO edit window Form5 ("Edición de QSO #<id>"): one QSO of Tabla1 in editable
// fields. Its openers fill the controls, write the id into the caption and show it
// modally. Esc or the close box closes it and brings every control back to its design
// state.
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
    // Empties the fields and lists and puts every control back as designed.
    void ResetToDesign();

public slots:
    void reject() override;
};
