#pragma once
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The satellite list editor Form11 ("Editar Satélites ..."): adds, changes and deletes the
// lines of satelites.txt. Every change is written at once and the main window's satellite
// list is reloaded after it. "Aceptar" and "Cancelar" hide the window; only its close box
// unloads it, so that the next opening reads the file afresh.
class SatelliteEditor : public QDialog {
    Q_OBJECT
public:
    explicit SatelliteEditor(QWidget* parent = nullptr);

    // List frame "Editar"
    QGroupBox* Frame2 = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* Label2 = nullptr;        // hidden: list position of the entry being edited
    // Add frame "Agregar"
    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;      // name
    QComboBox* Combo1 = nullptr;     // uplink band
    QLineEdit* Frec_new = nullptr;   // uplink frequency
    QComboBox* Combo2 = nullptr;     // downlink band
    QComboBox* Combo3 = nullptr;     // mode
    QLineEdit* Text4 = nullptr;      // sub-tone
    QPushButton* Command1 = nullptr; // "Agregar"
    // Edit frame "Editando ..."
    QGroupBox* Frame3 = nullptr;
    QLineEdit* Text2 = nullptr;      // name
    QComboBox* Combo8 = nullptr;     // uplink band
    QLineEdit* Text5 = nullptr;      // uplink frequency
    QComboBox* Combo7 = nullptr;     // downlink band
    QComboBox* Combo6 = nullptr;     // mode
    QLineEdit* Text3 = nullptr;      // sub-tone
    QPushButton* Command2 = nullptr; // "Aceptar"
    QPushButton* Command4 = nullptr; // "Eliminar"
    QPushButton* Command3 = nullptr; // "Cancelar"

    // Shows the editor modally; a window that is not loaded reads the file first.
    void ShowEditor();
    void FillSatelliteEditor();
    void AddSatellite();
    void EditSelectedSatellite();
    void SaveEditedSatellite();
    void DeleteSatellite();
    void CancelSatelliteEdit();
    // Leave checks of the frequency boxes; false when a message was shown.
    bool CheckNewSatFrequency();
    bool CheckEditedSatFrequency();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool refillListFromFile();
    bool checkFrequency(QComboBox* band, QLineEdit* box);
    bool refusedName(QLineEdit* name, QLineEdit* subTone);
    bool writeItems(const QStringList& items);
    QStringList items() const;
    void message(const QString& text);

    bool m_loaded = false;
    bool m_checking = false;
};
