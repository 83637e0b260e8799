#pragma once
#include <QDialog>
#include <QElapsedTimer>
#include <QVector>

#include "formats/adifreader.h"

class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

// The import's state shared by its three stages (file, analysis, load).
struct AdifImportState {
    AdifFile file;                  // the file last opened
    QVector<int> ImportRecords;     // the records of that file that name a CALL, in file order
    bool ImportBusy = false;        // a stage works
    bool ImportCancelRequested = false; // Esc was pressed in the import window
    bool ImportReplaceDupes = false;    // the answer to the replace question of the load
};
AdifImportState& importState();

// The ADIF import window Form12 ("Importar ADIF ..."): "Abrir" reads an ADIF file, checks and
// repairs its records and stages them in Tabla3 with their duplicate mark; "Cargar" loads the
// staged QSOs into the log in use. Esc asks a running stage to stop; the close box asks before
// it ends a stage.
class AdifImportWindow : public QDialog {
    Q_OBJECT
public:
    explicit AdifImportWindow(QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QVector<QLabel*> Label1;        // captions Label1(0) .. Label1(8)
    QLabel* Label2 = nullptr;       // file name
    QLabel* Label3 = nullptr;       // full path (hidden)
    QLabel* Label4 = nullptr;       // program id of the file
    QLabel* Label5 = nullptr;       // records read
    QLabel* Label6 = nullptr;       // records with a callsign: the record count
    QLabel* Label7 = nullptr;       // station callsigns of the file
    QListWidget* List2 = nullptr;   // messages: typed callsign, error lines
    QLabel* Label8 = nullptr;       // status line (hidden)
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label9 = nullptr;       // QSOs staged as new
    QLabel* Label10 = nullptr;      // QSOs staged as duplicates
    QLabel* Label11 = nullptr;      // hidden, no role
    QPushButton* Command1 = nullptr; // "Abrir"
    QPushButton* Command2 = nullptr; // hidden
    QPushButton* Command3 = nullptr; // "Cargar"
    QPushButton* Command4 = nullptr; // hidden
    QPushButton* Command5 = nullptr; // hidden
    QListWidget* List1 = nullptr;   // hidden: the distinct STATION_CALLSIGN values

    // The menu entry: arms "Abrir", disarms "Cargar", empties the results and shows the window
    // modally; a window closed by its close box is made anew at the next opening.
    static void OpenAdifImport();
    // The state OpenAdifImport gives the window before showing it.
    void PrepareForOpening();

    void OpenAndMeasureAdifFile();  // "Abrir"
    enum class AnalysisEnd { Completed, Cancelled, Failed };
    AnalysisEnd AnalyseAdifRecords();
    void LoadStagedQsosIntoLog();   // "Cargar"
    void RequestImportCancel(int key);
    // Asks before closing while a stage works; false keeps the window open.
    bool ConfirmImportCancel();

    // How often a running stage lets the window repaint and take Esc and the close box.
    int PumpIntervalMs = 50;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closingSteps();
    // The analysis lines take the focus, the first of them current.
    void focusLines();
    // Lets the window repaint and take Esc and the close box a few times a second.
    bool pumpDue();
    void pumpNow();
    // A stage ended: a close confirmed meanwhile closes the window now.
    void stageEnded();

    QElapsedTimer m_sincePump;
    bool m_stageRunning = false;
    bool m_stopRequested = false;   // a close confirmed while a stage works
    bool m_closedByUser = false;
};
