#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTreeWidgetItem>

#include <array>

#include "store/qso.h"

// The 18 columns of a row of the QSO lists (the main window's log list and the search
// window's result list): "nombre1", the id, callsign, band, frequency as stored, mode,
// reports, the date "dd/mm/yyyy", the time "hh:mm", own callsign, operator, remarks,
// locators, and the LdA status, satellite and province trimmed.
QStringList QsoListCells(const QsoRow& row);

// The same 18 cells held in little memory: one text and where each cell ends. For lists of
// a whole log, where a string per cell would cost more than the QSO itself.
class CompactCells {
public:
    static constexpr int kColumns = 18;
    CompactCells() = default;
    explicit CompactCells(const QStringList& cells);
    static CompactCells of(const QsoRow& row);

    QStringView cell(int column) const
    {
        if (column < 0 || column >= kColumns)
            return {};
        const quint32 from = column ? m_end[column - 1] : 0;
        return QStringView(m_text).mid(from, m_end[column] - from);
    }
    QString text(int column) const { return cell(column).toString(); }
    void setText(int column, const QString& value);
    QStringList toList() const;

private:
    QString m_text;
    std::array<quint32, kColumns> m_end{};
};

// The rows' cell lists as compact rows.
QList<CompactCells> CompactRows(const QList<QStringList>& rows);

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

// A row of a list of a whole log (the search window's results, the award's QSOs): its cells
// are CompactCells, sorted by QsoListRowLess; cells 1 to 16 are drawn in cellColour when
// one is given.
class CompactQsoItem : public QTreeWidgetItem {
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 18;
    explicit CompactQsoItem(CompactCells cells, const QColor& cellColour = QColor());
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;
    QTreeWidgetItem* clone() const override;
    bool operator<(const QTreeWidgetItem& other) const override;
    const CompactCells& cells() const { return m_cells; }

private:
    CompactCells m_cells;
    QColor m_colour;
};
