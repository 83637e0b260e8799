#pragma once

class QTreeView;

// What a screen reader is given of a QSO list (the main window's log list, the search window's
// results): the list as a sighted operator sees it. Its columns are the columns shown: the
// zero-wide or hidden ones ("Indice" with "nombre1", "ID" with the QSO's id) are left out of
// the table, its headers and its cells; a child or the focus that falls on one of them (the
// list's current row is set on its first column) is the first cell shown of that row.
//
// Qt's own interface for a tree view makes a new interface for a cell each time a reader asks
// for it, each holding a persistent index, and lets none of them go while the list lives: a
// reader going through a list of 10,000 QSOs left 20 MB more behind at each reading. Here each
// cell's interface is made once, knows its cell by its row and column, and is let go when the
// list's rows are removed, added, sorted or replaced.
//
// Call once, when the list is made. Qt keeps the first interface it made for an object, and a
// list made while a reader is on has one of Qt's already (its constructor tells the reader of
// its model): that one is let go here, so that the reader is given the list's own.
void OfferShownColumnsToReaders(QTreeView* list);
