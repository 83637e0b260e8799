#pragma once
#include <QDialog>
#include <QStringList>
#include <QVector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The profile names of Perfiles.cfg: three lines "Perfil1=", "Perfil2=", "Perfil3=" each
// followed by its name. Reading: a line that contains a key anywhere sets that name to the
// line with every occurrence of the key removed; a later line wins; missing names are empty.
QStringList ReadProfileNames(const QString& path);
// Writes the three names, upper-cased, as the three lines of the file.
bool WriteProfileNames(const QString& path, const QStringList& names, QString* error);

// The profiles window Form16 ("Perfiles"): three names kept in Perfiles.cfg. It only stores
// and shows them; its "Cargar" buttons have no action.
class ProfilesWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProfilesWindow(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QVector<QLabel*> Label1;      // "Perfil 1" .. "Perfil 3"
    QVector<QLineEdit*> Perfil1;  // the names, Perfil1(0) .. Perfil1(2)
    QPushButton* Crear1 = nullptr;
    QPushButton* Crear2 = nullptr;
    QPushButton* Crear3 = nullptr;
    QPushButton* Cargar1 = nullptr;
    QPushButton* Cargar2 = nullptr;
    QPushButton* Cargar3 = nullptr;

    // Activation: the names of the file into the boxes, and the buttons' states.
    void LoadProfileNames();
    // Any "Crear": the three boxes into the file.
    void SaveProfileNames();
};
