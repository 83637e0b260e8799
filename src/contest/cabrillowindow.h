#pragma once
#include <QDialog>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ContestWindow;

// The Cabrillo header dialog Form9 ("Encabezado ..."): the operator completes the header of
// the contest log and writes the file with "Cabrillo". One instance, hidden (not destroyed)
// after a save. The QSO lines wait in the hidden Text8, out of the operator's view.
class CabrilloWindow : public QDialog {
    Q_OBJECT
public:
    explicit CabrilloWindow(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;        // "Mi Señal Distintiva"
    QVector<QLabel*> Label2;         // Label2(0) .. Label2(8)
    QLineEdit* Text1 = nullptr;      // own callsign
    QLineEdit* Text2 = nullptr;      // name
    QLineEdit* Text3 = nullptr;      // contest
    QLineEdit* Text4 = nullptr;      // address lines
    QLineEdit* Text5 = nullptr;
    QLineEdit* Text6 = nullptr;
    QLineEdit* Text7 = nullptr;      // e-mail
    QLineEdit* Text9 = nullptr;      // operators (MULTI-OP only)
    QPlainTextEdit* Text8 = nullptr; // the QSO lines and "END-OF-LOG:"
    QComboBox* Combo1 = nullptr;     // category
    QComboBox* Combo2 = nullptr;     // power
    QComboBox* Combo3 = nullptr;     // band
    QComboBox* Combo4 = nullptr;     // mode
    QPushButton* Command1 = nullptr; // "Cabrillo"

    // Runs each time the dialog is shown: own call, lists to their defaults, datos.cbr.
    void FillCabrilloHeaderDialog();
    void EnableOperatorsForMultiOp();
    void WriteCabrilloFile();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// "Exportar Cabrillo" of the contest window: builds the QSO lines of the open log and opens
// the header dialog; a refused log shows why and opens nothing.
void BuildCabrilloQsoLines(ContestWindow* contest);
