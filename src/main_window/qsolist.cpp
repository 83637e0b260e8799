#include "main_window/qsolist.h"

#include "rules/entry_rules.h"

#include <QBrush>
#include <QTreeWidget>

#include <utility>

namespace {
// The 18 cells of a row, handed one by one to put (QStringView or QString).
template <typename Put>
void eachCell(const QsoRow& r, Put put)
{
    QString date = r.Fecha;
    date.replace(QLatin1Char('-'), QLatin1Char('/'));
    date.replace(QLatin1Char(' '), QLatin1Char('/'));
    put(QStringLiteral("nombre1"));
    // The id's digits are written where they are put, not into a text of their own.
    char16_t digits[24];
    char16_t* end = digits + 24;
    char16_t* at = end;
    quint64 rest = r.id < 0 ? 0 - quint64(r.id) : quint64(r.id);
    do {
        *--at = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest);
    if (r.id < 0)
        *--at = u'-';
    put(QStringView(at, end));
    put(r.Estacion);
    put(r.Banda);
    put(r.Frecuencia);
    put(r.Modo);
    put(r.RSE);
    put(r.RSR);
    put(date);
    put(FormatTimeHhMm(r.Hora));
    put(r.MyCall);
    put(r.Operador);
    put(r.Obs);
    put(r.MiGrid);
    put(r.SuGrid);
    put(QStringView(r.LdA).trimmed());
    put(QStringView(r.Nombre_Sat).trimmed());
    put(QStringView(r.Argento).trimmed());
}

// Builds the one text of a compact row in a buffer kept between rows, so that each row's
// text is allocated once at its exact size.
struct CompactBuilder {
    QString& buffer;
    std::array<quint32, CompactCells::kColumns>& end;
    int next = 0;
    void operator()(QStringView cell)
    {
        buffer += cell;
        end[next++] = quint32(buffer.size());
    }
};

QString& scratch()
{
    static QString buffer;
    buffer.resize(0);
    return buffer;
}

// Columns of QsoListCells that do not sort as text.
enum { kId = 1, kFrec = 4, kFecha = 8, kHora = 9, kLdA = 15 };
}

QStringList QsoListCells(const QsoRow& r)
{
    QStringList cells;
    cells.reserve(CompactCells::kColumns);
    eachCell(r, [&cells](QStringView cell) { cells.append(cell.toString()); });
    return cells;
}

CompactCells::CompactCells(const QStringList& cells)
{
    QString& buffer = scratch();
    CompactBuilder put{buffer, m_end};
    for (int c = 0; c < kColumns; ++c)
        put(c < cells.size() ? QStringView(cells.at(c)) : QStringView());
    m_text = QString(buffer.constData(), buffer.size());
}

CompactCells CompactCells::of(const QsoRow& row)
{
    CompactCells cells;
    QString& buffer = scratch();
    eachCell(row, CompactBuilder{buffer, cells.m_end});
    cells.m_text = QString(buffer.constData(), buffer.size());
    return cells;
}

QList<CompactCells> CompactRows(const QList<QStringList>& rows)
{
    QList<CompactCells> compact;
    compact.reserve(rows.size());
    for (const QStringList& cells : rows)
        compact.append(CompactCells(cells));
    return compact;
}

void CompactCells::setText(int column, const QString& value)
{
    if (column < 0 || column >= kColumns)
        return;
    QStringList cells = toList();
    cells[column] = value;
    *this = CompactCells(cells);
}

QStringList CompactCells::toList() const
{
    QStringList cells;
    cells.reserve(kColumns);
    for (int c = 0; c < kColumns; ++c)
        cells.append(text(c));
    return cells;
}

int QsoListCellCompare(QStringView x, QStringView y, int column)
{
    switch (column) {
    case kFecha:
        // dd/mm/yyyy: year, month, day.
        for (auto [from, n] : {std::pair{6, 4}, std::pair{3, 2}, std::pair{0, 2}}) {
            const int r = x.mid(from, n).compare(y.mid(from, n));
            if (r != 0)
                return r;
        }
        return 0;
    case kId:
    case kFrec:
    case kLdA: {
        const double a = LeadingNumber(x);
        const double b = LeadingNumber(y);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    default:
        return x.compare(y, Qt::CaseInsensitive);
    }
}

bool QsoListRowLess(const QTreeWidgetItem& a, const QTreeWidgetItem& b, int column)
{
    const int r = QsoListCellCompare(a.text(column), b.text(column), column);
    if (r == 0 && column == kFecha)
        return a.text(kHora) < b.text(kHora);
    return r < 0;
}

bool QsoListItem::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* list = treeWidget();
    return QsoListRowLess(*this, other, list ? list->sortColumn() : 0);
}

CompactQsoItem::CompactQsoItem(CompactCells cells, const QColor& cellColour)
    : QTreeWidgetItem(kType), m_cells(std::move(cells)), m_colour(cellColour)
{
}

QVariant CompactQsoItem::data(int column, int role) const
{
    if (role == Qt::ForegroundRole && m_colour.isValid() && column >= 1 && column <= 16)
        return QBrush(m_colour);
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < CompactCells::kColumns)
        return m_cells.text(column);
    return QTreeWidgetItem::data(column, role);
}

void CompactQsoItem::setData(int column, int role, const QVariant& value)
{
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < CompactCells::kColumns) {
        m_cells.setText(column, value.toString());
        emitDataChanged();
        return;
    }
    QTreeWidgetItem::setData(column, role, value);
}

QTreeWidgetItem* CompactQsoItem::clone() const
{
    return new CompactQsoItem(m_cells, m_colour);
}

bool CompactQsoItem::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* list = treeWidget();
    const int column = list ? list->sortColumn() : 0;
    if (other.type() != kType)
        return QsoListRowLess(*this, other, column);
    // Both compact: the cells are compared where they stand, without copies.
    const CompactCells& b = static_cast<const CompactQsoItem&>(other).m_cells;
    const int r = QsoListCellCompare(m_cells.cell(column), b.cell(column), column);
    if (r == 0 && column == kFecha)
        return m_cells.cell(kHora).compare(b.cell(kHora)) < 0;
    return r < 0;
}
