#pragma once
#include <QString>
#include <QStringList>

#include "store/qso.h"

// The 18 columns of a row of the QSO lists (the main window's log list and the search
// window's result list): "nombre1", the id, callsign, band, frequency as stored, mode,
// reports, the date "dd/mm/yyyy", the time "hh:mm", own callsign, operator, remarks,
// locators, and the LdA status, satellite and province trimmed.
QStringList QsoListCells(const QsoRow& row);
