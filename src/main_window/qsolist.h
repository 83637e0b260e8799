#pragma once
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

#include "store/qso.h"

// The 18 columns of a row of the QSO lists (the main window's log list and the search
// window's result list): "nombre1", the id, callsign, band, frequency as stored, mode,
// reports, the date "dd/mm/yyyy", the time "hh:mm", own callsign, operator, remarks,
// locators, and the LdA status, satellite and province trimmed.
QStringList QsoListCells(const QsoRow& row);

// Whether row a comes before row b in a QSO list sorted by the column: "Fecha" by date, then
// by the row's time; "ID", "Frec" and "LdA" by number; the other columns as text, letter case
// ignored.
bool QsoListRowLess(const QTreeWidgetItem& a, const QTreeWidgetItem& b, int column);

// A row of the main window's log list, sorted by QsoListRowLess.
class QsoListItem : public QTreeWidgetItem {
public:
    bool operator<(const QTreeWidgetItem& other) const override;
};
