#pragma once
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// The contest log chooser Form8 ("Logs de Concursos ..."): the existing contest logs with
// their serial type and QSO count, and a new log by name and serial type. Shown modeless by
// the main window's "Concursos"; opening or creating a log hides it and shows the contest
// window modally.
class ContestChooser : public QDialog {
    Q_OBJECT
public:
    explicit ContestChooser(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;     // "Existentes ..."
    QTreeWidget* ListView1 = nullptr;
    QGroupBox* Frame3 = nullptr;     // "Crear uno nuevo ..."
    QLabel* Label1 = nullptr;        // "Nombre"
    QLineEdit* Text1 = nullptr;      // new log's name
    QGroupBox* Frame2 = nullptr;     // "Tipo de Serie"
    QRadioButton* Option1 = nullptr; // "Incremental"
    QRadioButton* Option2 = nullptr; // "Fija"
    QPushButton* Command1 = nullptr; // "Aceptar"

    // Empties the list and the name box and lists every contest log; false (reported) when
    // the logs cannot be read.
    bool FillContestLogList();
    void CreateContestLog();
    void OpenContestLog();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The main window's "Concursos": prepares the contest window and shows the chooser.
void OpenContestLogChooser();
// Typed characters of the chooser's name box arrive in capitals.
QChar UpperCaseContestName(QChar c);
// The name as a contest log is stored: blanks around it and apostrophes removed.
QString CleanContestName(const QString& typed);
