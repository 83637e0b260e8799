#include "main_window/qsolistreader.h"

#include "ui/controlreaders.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include <functional>

namespace {
const char* const kShownOnly = "readerShownColumnsOnly";
// How long the row waits to be told after the list that takes the keyboard (EnterListByKeys).
constexpr int kRowAfterListMs = 250;

// The model's columns the list shows, in order.
QList<int> shownColumns(const QTreeView* view)
{
    QList<int> out;
    const QAbstractItemModel* model = view->model();
    const QHeaderView* header = view->header();
    for (int c = 0; model && c < model->columnCount(); ++c) {
        if (!header->isSectionHidden(c) && header->sectionSize(c) > 0)
            out << c;
    }
    return out;
}

// The labels of the window that name the list (their buddy is the list), in the window's order.
QList<QLabel*> labelsOf(const QTreeView* view)
{
    QList<QLabel*> out;
    const QList<QLabel*> labels = view->window()->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (label->buddy() == view)
            out << label;
    }
    return out;
}

// The frame the list stands in, when it has a title.
QGroupBox* titledFrameOf(const QTreeView* view)
{
    auto* frame = qobject_cast<QGroupBox*>(view->parentWidget());
    return frame && !frame->title().isEmpty() ? frame : nullptr;
}

// A view's rect in global coordinates, from a rect of its viewport.
QRect globalRect(const QTreeView* view, QRect r)
{
    if (r.isNull())
        return r;
    r.translate(view->viewport()->mapTo(view, QPoint(0, 0)));
    r.translate(view->mapToGlobal(QPoint(0, 0)));
    return r;
}

// A child of the list without children of its own: a header or a cell.
class Leaf : public QAccessibleInterface {
public:
    explicit Leaf(QTreeView* view) : m_view(view) {}
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {} // the QSO lists are not edited in place

protected:
    QPointer<QTreeView> m_view;
};

// A column header.
class HeaderCell : public Leaf {
public:
    HeaderCell(QTreeView* view, int column) : Leaf(view), m_column(column) {}

    bool isValid() const override
    {
        return m_view && m_view->model() && m_column < m_view->model()->columnCount();
    }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_view->model()->headerData(m_column, Qt::Horizontal).toString();
        if (t == QAccessible::Description)
            return m_view->model()->headerData(m_column, Qt::Horizontal, Qt::ToolTipRole).toString();
        return {};
    }
    QRect rect() const override
    {
        if (!isValid() || !m_view->header()->isVisible())
            return {};
        const QHeaderView* h = m_view->header();
        const QPoint at = h->mapToGlobal(QPoint(h->sectionViewportPosition(m_column), 0));
        return QRect(at, QSize(h->sectionSize(m_column), h->height()));
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (m_view && !m_view->header()->isVisible())
            st.invisible = true;
        return st;
    }

    int column() const { return m_column; }

private:
    int m_column;
};

// A cell, known by its row and its column of the model.
class Cell : public Leaf, public QAccessibleTableCellInterface, public QAccessibleActionInterface {
public:
    Cell(QTreeView* view, int row, int column) : Leaf(view), m_row(row), m_column(column) {}

    bool isValid() const override
    {
        const QAbstractItemModel* model = m_view ? m_view->model() : nullptr;
        return model && m_row < model->rowCount() && m_column < model->columnCount();
    }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const QModelIndex i = index();
        if (t == QAccessible::Name) {
            const QString text = i.data(Qt::AccessibleTextRole).toString();
            return text.isEmpty() ? i.data(Qt::DisplayRole).toString() : text;
        }
        if (t == QAccessible::Description)
            return i.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    QRect rect() const override { return isValid() ? globalRect(m_view, m_view->visualRect(index())) : QRect(); }
    QAccessible::State state() const override;

    // The table cell.
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_view ? int(shownColumns(m_view).indexOf(m_column)) : -1; }
    int rowIndex() const override { return m_row; }
    bool isSelected() const override
    {
        return isValid() && m_view->selectionModel() && m_view->selectionModel()->isSelected(index());
    }
    QAccessibleInterface* table() const override { return parent(); }

    // Its one action: choose or leave its row.
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int row() const { return m_row; }
    int column() const { return m_column; }

private:
    QModelIndex index() const { return m_view->model()->index(m_row, m_column, m_view->rootIndex()); }

    int m_row;
    int m_column;
};

// The list: a tree of rows of the columns shown, its children the header row and then every
// row, each with the columns shown only.
class ListTable : public QAccessibleObject, public QAccessibleTableInterface {
public:
    explicit ListTable(QTreeView* view) : QAccessibleObject(view) {}
    ~ListTable() override { forget(); }

    QTreeView* view() const { return static_cast<QTreeView*>(object()); }
    bool isValid() const override { return QAccessibleObject::isValid() && view()->model(); }
    QAccessible::Role role() const override { return QAccessible::Tree; }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!view()->isVisible())
            st.invisible = true;
        if (view()->focusPolicy() != Qt::NoFocus)
            st.focusable = true;
        if (view()->hasFocus())
            st.focused = true;
        return st;
    }
    // The list is named as its window calls it: by the labels that name it, one after the
    // other ("QSOs:" and the count), else by the title of the frame it stands in.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return view()->accessibleDescription();
        if (t != QAccessible::Name)
            return {};
        if (!view()->accessibleName().isEmpty())
            return view()->accessibleName();
        QStringList texts;
        for (const QLabel* label : labelsOf(view()))
            texts << label->text();
        if (!texts.isEmpty())
            return texts.join(QLatin1Char(' '));
        const QGroupBox* frame = titledFrameOf(view());
        return frame ? frame->title() : QString();
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> out;
        if (!(match & QAccessible::Label))
            return out;
        QList<QWidget*> naming;
        for (QLabel* label : labelsOf(view()))
            naming << label;
        if (QGroupBox* frame = titledFrameOf(view()))
            naming << frame;
        // A reader (Orca) says the first label of a list and then its name, unless the label says
        // the name already: a list named by several labels ("QSOs:" and the count) is said by
        // its name alone, once.
        if (naming.size() == 1)
            out.append({QAccessible::queryAccessibleInterface(naming.first()), QAccessible::Label});
        return out;
    }
    QRect rect() const override
    {
        if (!view()->isVisible())
            return {};
        return QRect(view()->mapToGlobal(QPoint(0, 0)), view()->size());
    }
    QAccessibleInterface* parent() const override
    {
        return view()->parent() ? QAccessible::queryAccessibleInterface(view()->parent()) : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
    }

    int childCount() const override { return isValid() ? (rows() + 1) * int(shownColumns(view()).size()) : 0; }
    QAccessibleInterface* child(int index) const override
    {
        const QList<int> shown = shownColumns(view());
        const int n = int(shown.size());
        if (!isValid() || index < 0 || n == 0)
            return nullptr;
        if (index < n)
            return header(shown.at(index));
        const int row = index / n - 1;
        if (row >= rows())
            return nullptr;
        return cell(row, shown.at(index % n));
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || child->parent() != this)
            return -1;
        const QList<int> shown = shownColumns(view());
        if (child->role() == QAccessible::ColumnHeader)
            return int(shown.indexOf(static_cast<const HeaderCell*>(child)->column()));
        if (child->role() == QAccessible::TreeItem) {
            const auto* c = static_cast<const Cell*>(child);
            const int column = int(shown.indexOf(c->column()));
            return column < 0 ? -1 : (c->row() + 1) * int(shown.size()) + column;
        }
        return -1;
    }
    // The child that stands for the model's index: its cell, or on a column not shown the
    // first cell shown of its row.
    int childIndexOf(const QModelIndex& i) const
    {
        const QList<int> shown = shownColumns(view());
        if (!i.isValid() || shown.isEmpty())
            return -1;
        const int column = int(shown.indexOf(shownOrFirst(i.column())));
        return column < 0 ? -1 : (i.row() + 1) * int(shown.size()) + column;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex i = view()->indexAt(at);
        return i.isValid() ? cell(i.row(), shownOrFirst(i.column())) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex i = view()->currentIndex();
        return i.isValid() ? cell(i.row(), shownOrFirst(i.column())) : nullptr;
    }

    // The table.
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        const QList<int> shown = shownColumns(view());
        if (row < 0 || row >= rows() || column < 0 || column >= shown.size())
            return nullptr;
        return cell(row, shown.at(column));
    }
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QString columnDescription(int column) const override
    {
        const QList<int> shown = shownColumns(view());
        if (column < 0 || column >= shown.size())
            return {};
        return view()->model()->headerData(shown.at(column), Qt::Horizontal).toString();
    }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return int(shownColumns(view()).size()); }
    int rowCount() const override { return rows(); }

    int selectedCellCount() const override { return int(selectedCells().size()); }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> out;
        if (!view()->selectionModel())
            return out;
        const QList<int> shown = shownColumns(view());
        for (const QModelIndex& i : view()->selectionModel()->selectedIndexes()) {
            if (shown.contains(i.column()))
                out << cell(i.row(), i.column());
        }
        return out;
    }
    QList<int> selectedColumns() const override
    {
        QList<int> out;
        if (!view()->selectionModel())
            return out;
        const QList<int> shown = shownColumns(view());
        for (const QModelIndex& i : view()->selectionModel()->selectedColumns()) {
            if (shown.contains(i.column()))
                out << int(shown.indexOf(i.column()));
        }
        return out;
    }
    QList<int> selectedRows() const override
    {
        QList<int> out;
        if (!view()->selectionModel())
            return out;
        for (const QModelIndex& i : view()->selectionModel()->selectedRows())
            out << i.row();
        return out;
    }
    bool isColumnSelected(int column) const override
    {
        const QList<int> shown = shownColumns(view());
        return view()->selectionModel() && column >= 0 && column < shown.size()
               && view()->selectionModel()->isColumnSelected(shown.at(column), view()->rootIndex());
    }
    bool isRowSelected(int row) const override
    {
        return view()->selectionModel() && view()->selectionModel()->isRowSelected(row, view()->rootIndex());
    }
    // Rows are chosen whole, as the lists choose them.
    bool selectRow(int row) override
    {
        QItemSelectionModel* selection = view()->selectionModel();
        const QModelIndex i = view()->model()->index(row, 0, view()->rootIndex());
        if (!selection || !i.isValid() || view()->selectionMode() == QAbstractItemView::NoSelection)
            return false;
        if (view()->selectionMode() == QAbstractItemView::SingleSelection)
            view()->clearSelection();
        selection->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override
    {
        QItemSelectionModel* selection = view()->selectionModel();
        const QModelIndex i = view()->model()->index(row, 0, view()->rootIndex());
        if (!selection || !i.isValid())
            return false;
        // In a list of one choice the chosen row stays until another is chosen.
        if (view()->selectionMode() == QAbstractItemView::SingleSelection && selectedRowCount() == 1)
            return false;
        selection->select(i, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return true;
    }
    bool unselectColumn(int) override { return false; }

    // Rows removed, added, sorted or replaced: the cells given out are let go.
    void modelChange(QAccessibleTableModelChangeEvent* event) override
    {
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
            forget();
    }

private:
    int rows() const { return view()->model()->rowCount(view()->rootIndex()); }
    int columns() const { return view()->model()->columnCount(view()->rootIndex()); }

    // The column itself when it is shown, else the first one shown.
    int shownOrFirst(int column) const
    {
        const QList<int> shown = shownColumns(view());
        if (shown.contains(column) || shown.isEmpty())
            return column;
        return shown.first();
    }

    QAccessibleInterface* kept(QHash<qint64, QAccessible::Id>& cache, qint64 key,
                               const std::function<QAccessibleInterface*()>& make) const
    {
        if (const auto it = cache.constFind(key); it != cache.constEnd()) {
            if (QAccessibleInterface* i = QAccessible::accessibleInterface(*it))
                return i;
        }
        QAccessibleInterface* i = make();
        cache.insert(key, QAccessible::registerAccessibleInterface(i));
        return i;
    }
    QAccessibleInterface* cell(int row, int column) const
    {
        const qint64 key = qint64(row) * columns() + column;
        return kept(m_cells, key, [this, row, column] { return new Cell(view(), row, column); });
    }
    QAccessibleInterface* header(int column) const
    {
        return kept(m_headers, column, [this, column] { return new HeaderCell(view(), column); });
    }
    void forget()
    {
        for (QHash<qint64, QAccessible::Id>* cache : {&m_cells, &m_headers}) {
            for (QAccessible::Id id : std::as_const(*cache))
                QAccessible::deleteAccessibleInterface(id);
            cache->clear();
        }
    }

    mutable QHash<qint64, QAccessible::Id> m_cells;
    mutable QHash<qint64, QAccessible::Id> m_headers;
};

QAccessible::State Cell::state() const
{
    QAccessible::State st;
    if (!isValid())
        return st;
    const QModelIndex i = index();
    // A row scrolled out of the list does not show; a cell of a column beyond the list's width
    // does, as part of its row: the eye reads a row on by scrolling sideways, and a reader reads
    // a row as far as its cells show.
    const QRect cell = rect();
    const QRect list(m_view->viewport()->mapToGlobal(QPoint(0, 0)), m_view->viewport()->size());
    if (cell.isEmpty() || cell.bottom() < list.top() || cell.top() > list.bottom())
        st.invisible = true;
    QItemSelectionModel* selection = m_view->selectionModel();
    if (selection && selection->isSelected(i))
        st.selected = true;
    // The list's current cell, while the list has the keyboard; on a column not shown, the
    // row's first cell shown stands for it.
    const QModelIndex current = m_view->currentIndex();
    if (m_view->hasFocus() && current.isValid() && current.row() == m_row) {
        const QList<int> shown = shownColumns(m_view);
        const int standsFor = shown.contains(current.column()) || shown.isEmpty() ? current.column() : shown.first();
        if (standsFor == m_column)
            st.focused = true;
    }
    if (i.flags() & Qt::ItemIsSelectable) {
        st.selectable = true;
        st.focusable = true;
        if (m_view->selectionMode() == QAbstractItemView::MultiSelection)
            st.multiSelectable = true;
        if (m_view->selectionMode() == QAbstractItemView::ExtendedSelection)
            st.extSelectable = true;
    }
    return st;
}

QList<QAccessibleInterface*> Cell::columnHeaderCells() const
{
    QAccessibleInterface* list = parent();
    QAccessibleInterface* header = list && !m_view->header()->isHidden() ? list->child(columnIndex()) : nullptr;
    if (!header)
        return {};
    return {header};
}

void Cell::doAction(const QString& name)
{
    if (name != toggleAction() || !isValid())
        return;
    QAccessibleInterface* list = parent();
    QAccessibleTableInterface* t = list ? list->tableInterface() : nullptr;
    if (!t)
        return;
    if (isSelected())
        t->unselectRow(m_row);
    else
        t->selectRow(m_row);
}

QAccessibleInterface* listFactory(const QString&, QObject* object)
{
    auto* view = qobject_cast<QTreeView*>(object);
    if (view && view->property(kShownOnly).toBool())
        return new ListTable(view);
    return nullptr;
}
}

void OfferShownColumnsToReaders(QTreeView* list)
{
    QAccessible::installFactory(listFactory);
    list->setProperty(kShownOnly, true);
    LetGoOfOtherInterface<ListTable>(list);
}

namespace {
// The child of the list's interface that stands for the index; when the list has one of Qt's
// interfaces, the number Qt's tree view gives it (the rows of a QSO list are all on show).
int childIndex(QTreeView* list, const QModelIndex& i)
{
    if (const auto* table = dynamic_cast<ListTable*>(QAccessible::queryAccessibleInterface(list)))
        return table->childIndexOf(i);
    return (i.row() + 1) * i.model()->columnCount(i.parent()) + i.column();
}

void tell(QTreeView* list, QAccessible::Event type, const QModelIndex& i)
{
    const int child = i.isValid() ? childIndex(list, i) : -1;
    if (child < 0)
        return;
    QAccessibleEvent event(list, type);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}
}

namespace {
// The list taking the keyboard while EnterListByKeys chooses its first row: its row is told
// once the list has been.
const QTreeView* g_entering = nullptr;
}

void TellReadersOfCurrentCell(QTreeView* list, const QModelIndex& current)
{
    if (QAccessible::isActive() && list != g_entering)
        tell(list, QAccessible::Focus, current);
}

void TellReadersOfSelection(QTreeView* list, const QItemSelection& selected, const QItemSelection& deselected)
{
    if (!QAccessible::isActive())
        return;
    // The first cell of each, as Qt's tree view tells them.
    tell(list, QAccessible::SelectionAdd, selected.indexes().value(0));
    tell(list, QAccessible::SelectionRemove, deselected.indexes().value(0));
}

void EnterListByKeys(QTreeView* list, const QFocusEvent* e, const std::function<void()>& focusIn)
{
    // A window that opens, or that the keyboard comes back to, on the list is entered as by a
    // key: its row is chosen where none is, and told after the list.
    if (e->reason() == Qt::MouseFocusReason || e->reason() == Qt::PopupFocusReason || !list->model() ||
        !list->selectionModel()) {
        focusIn();
        return;
    }
    // Qt's view makes its first row current as it takes the keyboard, where none is.
    g_entering = list;
    focusIn();
    g_entering = nullptr;
    QItemSelectionModel* selection = list->selectionModel();
    QModelIndex current = list->currentIndex();
    if (!selection->hasSelection() || !current.isValid() || !selection->isRowSelected(current.row(), current.parent())) {
        const QList<int> shown = shownColumns(list);
        if (list->model()->rowCount() == 0)
            return;
        current = list->model()->index(0, shown.isEmpty() ? 0 : shown.first());
        g_entering = list;
        selection->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        g_entering = nullptr;
    }
    // The row is told a moment after the list (which Qt tells once the list has taken the
    // keyboard), not before it nor at once: a reader (Orca) drops a focus told while a later one
    // is waiting, and without the list it takes the row for the row of the list it was in
    // before when their numbers match (from one contest list to the other, or back into the
    // same list), and reads only its first cell.
    QPointer<QTreeView> later(list);
    QTimer::singleShot(kRowAfterListMs, list, [later] {
        if (later && later->hasFocus() && later->currentIndex().isValid())
            TellReadersOfCurrentCell(later, later->currentIndex());
    });
}

void RepaintRowOf(QTreeView* list, const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The height of the row from a cell of it that has one (a zero-wide column has it too, a
    // hidden one not).
    QRect cell;
    for (int c = 0; c < index.model()->columnCount(index.parent()) && cell.height() <= 0; ++c)
        cell = list->visualRect(index.siblingAtColumn(c));
    if (cell.height() > 0)
        list->viewport()->update(QRect(0, cell.top(), list->viewport()->width(), cell.height()));
}
