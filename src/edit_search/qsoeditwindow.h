#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The QSO edit window Form5 ("Edición de QSO #<id>").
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
    QLabel* subidoALda = nullptr;
    QLabel* ConfALda = nullptr;
    QPushButton* Command1 = nullptr; // "Guardar"
    QPushButton* Command2 = nullptr; // "Eliminar"
};
