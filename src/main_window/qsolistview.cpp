#include "main_window/qsolistview.h"

#include <QBrush>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <utility>

QsoListModel::QsoListModel(const QStringList& headers, const QColor& cellColour, QObject* parent)
    : QAbstractTableModel(parent), m_headers(headers), m_colour(cellColour)
{
}

void QsoListModel::setRows(QsoRowTable&& rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void QsoListModel::appendRows(QsoRowTable&& rows)
{
    if (m_rows.isEmpty()) {
        setRows(std::move(rows));
        return;
    }
    if (rows.isEmpty())
        return;
    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size() + rows.size() - 1);
    for (int i = 0; i < rows.size(); ++i)
        m_rows.append(rows.cells(i));
    endInsertRows();
}

void QsoListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void QsoListModel::setCells(int i, const QStringList& cells)
{
    if (i < 0 || i >= m_rows.size())
        return;
    m_rows.replace(i, cells);
    emit dataChanged(index(i, 0), index(i, QsoRowTable::kColumns - 1));
}

void QsoListModel::removeRowAt(int i)
{
    if (i < 0 || i >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), i, i);
    m_rows.remove(i);
    endRemoveRows();
}

int QsoListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int QsoListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : QsoRowTable::kColumns;
}

QVariant QsoListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows.text(index.row(), index.column());
    if (role == Qt::ForegroundRole && m_colour.isValid() && index.column() >= 1 && index.column() <= 16)
        return QBrush(m_colour);
    return {};
}

QVariant QsoListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void QsoListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= QsoRowTable::kColumns)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> moved;
    m_rows.sort(column, order, &moved);
    // The current and selected rows follow their QSO.
    const QModelIndexList before = persistentIndexList();
    if (!before.isEmpty()) {
        std::vector<int> placeOf(moved.size());
        for (size_t to = 0; to < moved.size(); ++to)
            placeOf[size_t(moved[to])] = int(to);
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& i : before)
            after << index(placeOf[size_t(i.row())], i.column());
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QsoListView::QsoListView(const QStringList& headers, const QColor& cellColour, QWidget* parent)
    : QTreeView(parent), m_model(new QsoListModel(headers, cellColour, this))
{
    setModel(m_model);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
}

int QsoListView::sortColumn() const
{
    return header()->sortIndicatorSection();
}

int QsoListView::selectedRow() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !selectionModel()->isSelected(current.siblingAtColumn(0)))
        return -1;
    return current.row();
}

void QsoListView::setCurrentRow(int row)
{
    setCurrentIndex(m_model->index(row, 0));
}

QRect QsoListView::rowRect(int row) const
{
    // Column 2 is the first column shown (the callsign).
    return visualRect(m_model->index(row, 2));
}
