#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QTreeView>

#include <functional>
#include <vector>

#include "main_window/qsolist.h"
#include "main_window/qsolistreader.h"

// The rows of a QsoRowTable as a list model of 18 columns under the given captions; cells 1
// to 16 are drawn in cellColour when one is given. Sorting is the QSO lists' own.
//
// Qt moves persistent indexes at a cost that grows much faster than their number: with one held
// on every cell of 10,000 rows (as Qt's own accessible interface for a tree view left them on
// every cell a screen reader read), removing one row had not ended after a quarter of an hour.
// A reader's cells of these lists hold none (qsolistreader.h), but whoever holds many: while
// many are held, rows are removed, added and sorted by a reset, which lets go of them all at
// once; rowsAboutToBeRearranged and rowsRearranged tell the view, which puts its chosen row back
// where its QSO went.
class QsoListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    QsoListModel(const QStringList& headers, const QColor& cellColour, QObject* parent = nullptr);

    const QsoRowTable& table() const { return m_rows; }
    // Replaces every row with these, which the model takes over.
    void setRows(QsoRowTable&& rows);
    // Adds these rows after the listed ones.
    void appendRows(QsoRowTable&& rows);
    void clear();
    // Row i gets these cells; row i leaves the list.
    void setCells(int i, const QStringList& cells);
    void removeRowAt(int i);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // Rows are about to be removed (row leaving, -1 for none), added or sorted by a reset.
    void rowsAboutToBeRearranged(int leaving);
    // They were: the row that stood at place i stands at placeOf[i], -1 when it left.
    void rowsRearranged(const QList<int>& placeOf);

private:
    // Whether more persistent indexes are held than a view keeps of its own.
    bool manyIndexesHeld() const;
    // Replaces the rows by a reset with change(), which gives where each row went.
    void rearrange(int leaving, const std::function<QList<int>()>& change);

    QsoRowTable m_rows;
    QStringList m_headers;
    QColor m_colour;
};

// A list of a whole log's QSOs: a tree view without branches over a QsoListModel, one row
// selected at a time (a tree view's own way), given to a screen reader as shown
// (qsolistreader.h).
class QsoListView : public ReadAsShown<QTreeView> {
    Q_OBJECT
public:
    explicit QsoListView(const QStringList& headers, const QColor& cellColour = QColor(), QWidget* parent = nullptr);

    QsoListModel* rows() const { return m_model; }
    int rowCount() const { return m_model->rowCount(); }
    QString text(int row, int column) const { return m_model->table().text(row, column); }
    QStringList cells(int row) const { return m_model->table().cells(row); }

private:
    // The current row, the selected rows and the scrolling, kept across a rearranging reset.
    void keepPlace(int leaving);
    void restorePlace(const QList<int>& placeOf);

    QsoListModel* m_model;
    struct Place {
        struct Range {
            int top, bottom, left, right;
        };
        int currentRow = -1;
        int currentColumn = 0;
        std::vector<Range> selected;
        int horizontal = 0;
        int vertical = 0;
    } m_place;
};

// Tells a list of the 18 columns of QsoListCells (the main window's log list, the search
// window's results) the longest values its columns usually show, which ScaleListColumns keeps
// whole: a frequency as typed ("1296.000") and as an import brings it ("14.07400"), the bands,
// modes, satellites (of the satellite list in use) and provinces of their lists, the date, time
// and reports; and the widest callsign and locator.
void SetUsualQsoListValues(QTreeView* list);
// The remarks' column of such a list, cut at any width, makes room for the others.
constexpr int kQsoListRemarksColumn = 12;
