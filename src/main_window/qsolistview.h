#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QTreeView>

#include "main_window/qsolist.h"

// The rows of a QsoRowTable as a list model of 18 columns under the given captions; cells 1
// to 16 are drawn in cellColour when one is given. Sorting is the QSO lists' own.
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

private:
    QsoRowTable m_rows;
    QStringList m_headers;
    QColor m_colour;
};

// A list of a whole log's QSOs: a tree view without branches over a QsoListModel, one row
// selected at a time (a tree view's own way).
class QsoListView : public QTreeView {
    Q_OBJECT
public:
    explicit QsoListView(const QStringList& headers, const QColor& cellColour = QColor(), QWidget* parent = nullptr);

    QsoListModel* rows() const { return m_model; }
    int rowCount() const { return m_model->rowCount(); }
    QString text(int row, int column) const { return m_model->table().text(row, column); }
    QStringList cells(int row) const { return m_model->table().cells(row); }
    // The column the last sort used (the header's sort indicator).
    int sortColumn() const;
    // The current row when it is selected, else -1.
    int selectedRow() const;
    void setCurrentRow(int row);
    QRect rowRect(int row) const;

private:
    QsoListModel* m_model;
};
