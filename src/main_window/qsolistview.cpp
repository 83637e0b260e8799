#include "main_window/qsolistview.h"

#include "app/windows.h"
#include "main_window/satellites.h"
#include "rules/band.h"
#include "rules/entry_rules.h"
#include "settings/layout.h"

#include <QBrush>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>

#include <numeric>
#include <utility>

namespace {
// More persistent indexes than a view keeps of its own (its current row, its selection, the
// rows under the mouse), and than a screen reader leaves on the rows on show: below this many,
// moving them all takes well under a millisecond.
constexpr qsizetype kFewIndexes = 500;
}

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
    const auto append = [this, &rows] {
        QList<int> placeOf(m_rows.size());
        std::iota(placeOf.begin(), placeOf.end(), 0);
        for (int i = 0; i < rows.size(); ++i)
            m_rows.append(rows.cells(i));
        return placeOf;
    };
    if (manyIndexesHeld()) {
        rearrange(-1, append);
        return;
    }
    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size() + rows.size() - 1);
    append();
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
    if (manyIndexesHeld()) {
        rearrange(i, [this, i] {
            QList<int> placeOf(m_rows.size());
            for (int k = 0; k < placeOf.size(); ++k)
                placeOf[k] = k < i ? k : (k == i ? -1 : k - 1);
            m_rows.remove(i);
            return placeOf;
        });
        return;
    }
    beginRemoveRows(QModelIndex(), i, i);
    m_rows.remove(i);
    endRemoveRows();
}

bool QsoListModel::manyIndexesHeld() const
{
    return persistentIndexList().size() > kFewIndexes;
}

void QsoListModel::rearrange(int leaving, const std::function<QList<int>()>& change)
{
    emit rowsAboutToBeRearranged(leaving);
    beginResetModel();
    const QList<int> placeOf = change();
    endResetModel();
    emit rowsRearranged(placeOf);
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
    const auto sortRows = [this, column, order] {
        std::vector<int> moved;
        m_rows.sort(column, order, &moved);
        QList<int> placeOf(qsizetype(moved.size()));
        for (size_t to = 0; to < moved.size(); ++to)
            placeOf[moved[to]] = int(to);
        return placeOf;
    };
    if (manyIndexesHeld()) {
        rearrange(-1, sortRows);
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QList<int> placeOf = sortRows();
    // The current and selected rows follow their QSO.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after << index(placeOf[i.row()], i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QsoListView::QsoListView(const QStringList& headers, const QColor& cellColour, QWidget* parent)
    : ReadAsShown<QTreeView>(parent), m_model(new QsoListModel(headers, cellColour, this))
{
    // Before the model: setting it tells a reader that is on, who then asks for the list.
    OfferShownColumnsToReaders(this);
    setModel(m_model);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    connect(m_model, &QsoListModel::rowsAboutToBeRearranged, this, &QsoListView::keepPlace);
    connect(m_model, &QsoListModel::rowsRearranged, this, &QsoListView::restorePlace);
}

void QsoListView::keepPlace(int leaving)
{
    // As a removal does in a list of one selection: when the current row leaves, the row after
    // it (at the end, the one before it) becomes current and chosen.
    QModelIndex current = currentIndex();
    const int n = m_model->rowCount();
    if (leaving >= 0 && current.row() == leaving && selectionMode() == SingleSelection && n > 1) {
        setCurrentIndex(m_model->index(leaving + 1 < n ? leaving + 1 : leaving - 1, current.column()));
        current = currentIndex();
    }
    m_place.currentRow = current.isValid() ? current.row() : -1;
    m_place.currentColumn = current.column();
    m_place.selected.clear();
    for (const QItemSelectionRange& r : selectionModel()->selection())
        m_place.selected.push_back({r.top(), r.bottom(), r.left(), r.right()});
    m_place.horizontal = horizontalScrollBar()->value();
    m_place.vertical = verticalScrollBar()->value();
}

void QsoListView::restorePlace(const QList<int>& placeOf)
{
    const auto placeOfRow = [&placeOf](int row) { return row >= 0 && row < placeOf.size() ? placeOf[row] : -1; };
    QItemSelection selection;
    for (const Place::Range& r : m_place.selected) {
        for (int row = r.top; row <= r.bottom; ++row) {
            const int to = placeOfRow(row);
            if (to >= 0)
                selection.select(m_model->index(to, r.left), m_model->index(to, r.right));
        }
    }
    selectionModel()->select(selection, QItemSelectionModel::Select);
    const int current = placeOfRow(m_place.currentRow);
    if (current >= 0)
        selectionModel()->setCurrentIndex(m_model->index(current, m_place.currentColumn), QItemSelectionModel::NoUpdate);
    // Laid out at once, so that the scroll bars have their ranges for the kept places.
    executeDelayedItemsLayout();
    horizontalScrollBar()->setValue(m_place.horizontal);
    verticalScrollBar()->setValue(m_place.vertical);
}

void SetUsualQsoListValues(QTreeView* list)
{
    const QList<QPair<int, QStringList>> usual = {
        {3, BandListValues()}, {4, {QStringLiteral("1296.000"), QStringLiteral("14.07400")}},
        {5, ModeListValues()}, {6, {QStringLiteral("599")}}, {7, {QStringLiteral("599")}},
        {8, {QStringLiteral("30/12/2024")}}, {9, {QStringLiteral("23:59")}}, {16, SatelliteNames()},
        {17, Windows::ProvinceEntities()}};
    for (const auto& [column, values] : usual)
        SetUsualColumnValues(list, column, values);
    const QList<QPair<int, QStringList>> widest = {{2, CallsignPositions()}, {10, CallsignPositions()},
                                                   {11, CallsignPositions()}, {13, LocatorPositions()},
                                                   {14, LocatorPositions()}};
    for (const auto& [column, positions] : widest)
        SetColumnPositions(list, column, positions);
}
