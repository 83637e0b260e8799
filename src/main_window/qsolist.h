#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTreeWidgetItem>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "store/qso.h"

// The 18 columns of a row of the QSO lists (the main window's log list and the search
// window's result list): "nombre1", the id, callsign, band, frequency as stored, mode,
// reports, the date "dd/mm/yyyy", the time "hh:mm", own callsign, operator, remarks,
// locators, and the LdA status, satellite and province trimmed.
QStringList QsoListCells(const QsoRow& row);

// The rows of a list of a whole log (the search window's results, the award's QSOs) held in
// little memory: each row is its 18 cells in UTF-8 one after another, each closed by the byte
// 0xFF (which UTF-8 never uses), kept in large blocks. A row is known by where it starts, so the
// list's order, a sort, a rewritten or a removed row only move those pointers.
class QsoRowTable {
public:
    static constexpr int kColumns = 18;
    using Row = const char*;

    QsoRowTable() = default;
    QsoRowTable(QsoRowTable&&) noexcept = default;
    QsoRowTable& operator=(QsoRowTable&&) noexcept = default;
    Q_DISABLE_COPY(QsoRowTable)

    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    void reserve(int rows) { m_rows.reserve(size_t(qMax(0, rows))); }
    void clear();

    // A row of these cells (missing ones empty, extra ones dropped).
    void append(const QStringList& cells);
    // The same row for the QSO under the cursor, read quickly: the fields in fromRow come from
    // row (which must hold them, and the id), the others from the bytes under the cursor.
    void append(const QsoRow& row, quint32 fromRow, const Db::Cursor& c, const QsoStore::CursorRowReader& reader);
    // Row i gets these cells; row i leaves the list.
    void replace(int i, const QStringList& cells);
    void remove(int i);

    Row row(int i) const { return m_rows[size_t(i)]; }
    static QUtf8StringView cell(Row row, int column);
    QUtf8StringView cell(int i, int column) const { return cell(row(i), column); }
    QString text(int i, int column) const { return QString::fromUtf8(cell(i, column)); }
    QStringList cells(int i) const;
    // Every cell of a row in one pass.
    static std::array<QUtf8StringView, kColumns> split(Row row);

    // Sorts the rows by the column as the QSO lists do (QsoListCellCompare, equal dates by
    // their time), keeping the order of equal rows; descending puts the greater first.
    // moved, when given, gets each row's earlier place at its new place.
    void sort(int column, Qt::SortOrder order, std::vector<int>* moved = nullptr);

private:
    // Copies a row's bytes into the blocks.
    Row keep(const std::string& bytes);

    std::vector<std::unique_ptr<char[]>> m_blocks;
    char* m_free = nullptr;
    qsizetype m_left = 0;
    std::vector<Row> m_rows;
};

// How cell x of a QSO list column compares to cell y (below 0, 0, above 0): "Fecha"
// (dd/mm/yyyy) by year, month and day; "ID", "Frec" and "LdA" by number; the other columns
// as text, letter case ignored.
int QsoListCellCompare(QStringView x, QStringView y, int column);

// Whether row a comes before row b in a QSO list sorted by the column: as QsoListCellCompare,
// equal dates then by the row's time.
bool QsoListRowLess(const QTreeWidgetItem& a, const QTreeWidgetItem& b, int column);

// A row of the main window's log list, sorted by QsoListRowLess.
class QsoListItem : public QTreeWidgetItem {
public:
    bool operator<(const QTreeWidgetItem& other) const override;
};
