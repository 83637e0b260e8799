#pragma once
#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVector>

#include "contest/contestlog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// The figures of one column of the analysis: CW, or PHONE (SSB and FM).
struct AnalysisColumn {
    int qsos = 0;
    int dupes = 0;            // CW, and SSB only: the same station again in the column's mode
    bool hasSpan = false;     // some QSO of the column is a real moment
    qint64 minutes = 0;       // whole minutes from the first to the last moment
    int rate = -1;            // QSOs per hour, integer part; -1 when the span is 0 minutes
    QStringList multipliers;  // distinct values in order of first appearance (CW, and SSB only)
    QStringList calls;        // distinct worked callsigns (the duplicate test)
};

struct ContestAnalysisResult {
    QString ownCall;          // MyCall of the first QSO
    AnalysisColumn cw;
    AnalysisColumn phone;
};

enum class MultiplierKind { Country, ReceivedExchange };

// The operator's own country or province for the "Valen Propios" rule: five neighbouring
// countries by prefix, spelled as the prefix table names them, else the Argentine province
// of the suffix; "" when none.
QString RegionOfCall(const QString& call);
// Analyses the QSOs of a log, oldest first. ownCounts: "Valen Propios" ticked, so the own
// region is a multiplier like any other. An empty multiplier value adds no multiplier; a QSO
// whose date and time are no real moment counts in everything but the time span.
ContestAnalysisResult AnalyseContestRows(const QList<ContestQsoRow>& rows, MultiplierKind kind, bool ownCounts);
// The log's QSOs by date, time and id (header row left out).
bool ContestRowsForAnalysis(const QString& log, QList<ContestQsoRow>* rows, QString* error = nullptr);

// The contest analysis window Form13 ("Análisis"): the contest logs with QSOs; a double click
// analyses one into the CW and PHONE columns. Esc hides it.
class ContestAnalysisWindow : public QDialog {
    Q_OBJECT
public:
    explicit ContestAnalysisWindow(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;      // "Multiplicador"
    QRadioButton* Option1 = nullptr;  // "Provincia/País Corresponsal"
    QRadioButton* Option2 = nullptr;  // "Serie Recibida"
    QCheckBox* Check1 = nullptr;      // "Valen Propios"
    QTreeWidget* ListView1 = nullptr; // the contest logs
    QProgressBar* ProgressBar1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label13 = nullptr;        // own callsign
    QVector<QLabel*> Label1;          // Label1(0) "CW", Label1(2) "PHONE"
    QVector<QLabel*> Label2;          // row captions, Label2(0) .. Label2(11)
    // Values: CW Label3 QSOs, Label4 time, Label5 rate, Label11 dupes, Label6 mults;
    // PHONE Label10, Label9, Label8, Label12, Label7.
    QLabel *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr,
           *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr, *Label12 = nullptr;
    QListWidget* List1 = nullptr;     // CW multipliers
    QListWidget* List2 = nullptr;     // CW worked calls (out of sight)
    QListWidget* List3 = nullptr;     // PHONE multipliers
    QListWidget* List4 = nullptr;     // PHONE worked calls (out of sight)
    QPushButton* Command1 = nullptr;  // "Abrir", out of sight, no action

    void ListContestLogsForAnalysis();
    void AnalyseContestLog();

public slots:
    void reject() override; // HideAnalysisOnEsc

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Each result is named by its column, its caption and its value.
    void NameResults();
    struct Result {
        QLabel* column;
        QLabel* caption;
        QLabel* value;
    };
    QList<Result> m_results;
};

// The main window's "Análisis de Concurso".
void ShowContestAnalysis();
