#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <functional>

#include "main_window/qsolist.h"

// The Argentine provinces award, apart from its window: the QSOs of a log that count for it,
// and the province-band matrix with the grid lists built from them.
namespace ProvinceAward {

// The 25 entities, in the order of their suffix letters (the names the province mapping writes).
const QStringList& Entities();
// The award bands in column order: "160m" .. "6m", then "Sat".
const QStringList& Bands();
inline constexpr int kEntityCount = 25;
inline constexpr int kBandCount = 12;
inline constexpr int kSatBand = 11;

// Progress: called now and then with the number of rows listed so far.
using Progress = std::function<void(int listed)>;

// The QSOs of the log that have a mode and a province, oldest first, as the 18 cells of the
// award's QSO list (the QSO list cells, with the worked station's locator in upper case).
bool LoadAwardRows(const QString& log, QsoRowTable* rows, QString* error, const Progress& progress = {});

// What the matrix reads of one listed QSO (only while BuildMatrix runs: the matrix keeps
// copies of what it keeps).
struct Input {
    QString band;      // band text as stored ("40m", "160M")
    QString grid;      // the worked station's locator, upper case
    QString lda;       // LdA status text
    QString satellite; // satellite name, empty when none
    QString province;
};

// Status of a cell: none, worked only, uploaded, confirmed.
enum Status { None = -1, Worked = 0, Uploaded = 1, Confirmed = 2 };

// The status a QSO's LdA text stands for: "2" confirmed, "1" uploaded; anything else
// ("", "0", a number above 2, a text) is a QSO worked only.
Status StatusOfLda(const QString& lda);

struct Matrix {
    std::array<std::array<Status, kBandCount>, kEntityCount> cells;
    std::array<Status, kEntityCount> best;     // best status of each entity (Worked when only worked)
    std::array<int, kBandCount> confirmed {};  // entities confirmed in each band
    std::array<int, kBandCount> uploaded {};   // entities uploaded (not confirmed) in each band
    QStringList confirmedGrids;                // four-character grids of confirmed QSOs, in the order met
    QStringList workedGrids;                   // the other grids, those also confirmed left out
    bool anyRow = false;                       // at least one QSO was read
    Matrix();
};

// The cell of a band text: 0 .. 10 for "160m" .. "6m" (any letter case), -1 otherwise.
int BandColumn(const QString& band);

// The matrix made one QSO at a time, with no copy of the list.
class MatrixBuilder {
public:
    void add(const Input& in);
    Matrix finish();

private:
    using GridKey = std::pair<quint64, qsizetype>;
    static GridKey keyOf(QStringView grid);
    Matrix m_matrix;
    QSet<GridKey> m_confirmed, m_worked;
};

// The plainer table of the search window's list: a band counts only by its exact text ("Sat"
// too), and only uploaded and confirmed QSOs mark a cell.
using Cells = std::array<std::array<Status, kBandCount>, kEntityCount>;
Cells BuildSearchTable(const QList<Input>& rows);
}
