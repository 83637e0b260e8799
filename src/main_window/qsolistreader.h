#pragma once
#include <QFocusEvent>
#include <QTreeView>

#include <functional>

class QItemSelection;

// What a screen reader is given of a QSO list (the main window's log list, the search window's
// results, the contest window's list of the log and of the earlier contacts, the contest
// chooser's list of logs): the list as a sighted operator sees it. Its columns are the columns
// shown: the zero-wide or hidden ones ("Indice" with "nombre1", "ID" with the QSO's id,
// "Nombref" with "nombre2") are left out of the table, its headers and its cells; the focus
// that falls on one of them (the list's current row is set on its first column) is the first
// cell shown of that row. The list's children are the headers of the columns shown, then each
// row's cells shown, in order: child k is the header or cell that says its index is k, and
// every cell is one child. The list is named by the labels whose buddy it is (LabelBoxes), else
// by the title of the frame it stands in.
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

// What the list's view tells a reader when its current cell changes, and when rows are chosen
// or let go: the cell, named by its place among the list's children as above.
void TellReadersOfCurrentCell(QTreeView* list, const QModelIndex& current);
void TellReadersOfSelection(QTreeView* list, const QItemSelection& selected, const QItemSelection& deselected);
// The list takes the keyboard (focusIn: the view's own focus-in). From a key (Tab, Shift+Tab,
// ...) or with its window (opened, or active again after another window), where no row is
// chosen the first row becomes the current and chosen one, and a reader is told of the current
// cell once it has been told of the list itself, which Qt does after the list's focus-in; not
// before. A click chooses its own row.
void EnterListByKeys(QTreeView* list, const QFocusEvent* e, const std::function<void()>& focusIn);
// Draws the row of the index again, whole.
void RepaintRowOf(QTreeView* list, const QModelIndex& index);

// The view of a QSO list (View: QTreeView, or QTreeWidget for the main list). Qt's tree view
// tells a reader of its current cell and of the rows chosen by the cell's place among all the
// model's columns, hidden ones included: with the list's children above, that place is another
// cell's. This view tells them by the cell's place among those children.
template <class View>
class ReadAsShown : public View {
public:
    using View::View;

protected:
    // QTreeView's own, but for what a reader is told.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        QAbstractItemView::currentChanged(current, previous);
        if (this->allColumnsShowFocus()) {
            RepaintRowOf(this, previous);
            RepaintRowOf(this, current);
        }
        TellReadersOfCurrentCell(this, current);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        EnterListByKeys(this, e, [this, e] { View::focusInEvent(e); });
    }
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override
    {
        QAbstractItemView::selectionChanged(selected, deselected);
        TellReadersOfSelection(this, selected, deselected);
    }
};
