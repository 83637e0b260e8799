#pragma once
#include <QDialog>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

// The backup window Form15 ("Back Up ..."): every log of the database with its QSO count
// and the totals, and "Hacer ADIF", which writes every QSO of the whole base as one ADIF
// file. Modeless: the main window stays usable while it is open.
class BackupWindow : public QDialog {
    Q_OBJECT
public:
    explicit BackupWindow(QWidget* parent = nullptr);

    QGroupBox* Frame2 = nullptr;
    QTreeWidget* ListView1 = nullptr; // "Log", "QSOs"
    QLabel* Label4 = nullptr;         // "Logs:"
    QLabel* Label1 = nullptr;         // number of logs
    QLabel* Label3 = nullptr;         // "QSOs:"
    QLabel* Label2 = nullptr;         // total of QSOs
    QPushButton* Command1 = nullptr;  // "Hacer ADIF"
    QGroupBox* Frame1 = nullptr;      // below the client area: never seen
    QListWidget* List1 = nullptr;     // work list: "name (n QSOs)"

    // Lists every log with its count and the totals, and enables "Hacer ADIF"; false
    // (reported) when the database cannot be read.
    bool FillBackupWindow();
    // Shown and on coming back to it: a base of more than 10,000 QSOs cannot be read back by
    // the program's own import.
    void WarnIfBackupTooLargeForImport();
    // "Hacer ADIF": every QSO of the base through the ADIF save dialogue.
    void ExportWholeBaseAsAdif();
    // A column click: sorts by that column, the direction flipping at every click.
    void SortBackupLogList(int column);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void applySort();
    int m_sortKey = 0;
    bool m_sortOn = false;           // off until the first column click
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder; // the list comes ascending by name
};

// Menu Archivo > "Hacer BackUp" > "ADIF": fills the backup window and shows it (an open
// one is brought forward, filled anew).
void ShowAdifBackupWindow();
// Menu Archivo > "Hacer BackUp" > "Base de Datos": the day's copy of the database beside
// it, reported over owner.
void BackupDatabaseFile(QWidget* owner);
