#include "main_window/qsolist.h"

#include "formats/textfile.h"
#include "rules/entry_rules.h"

#include <QStringDecoder>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {
using Field = QsoStore::CursorRowReader::Field;
using Reader = QsoStore::CursorRowReader;

// A cell as a list takes it: a text, or a field's bytes as the database stores them.
struct Cell {
    QStringView text;
    QUtf8StringView stored;
    bool isStored = false;
    Cell(QStringView t) : text(t) {}
    Cell(const QString& t) : text(t) {}
    Cell(QUtf8StringView s) : stored(s), isStored(true) {}
};

// The list's date: the date with "-" and blanks as "/".
QString listDate(const QString& fecha)
{
    QString date = fecha;
    date.replace(QLatin1Char('-'), QLatin1Char('/'));
    date.replace(QLatin1Char(' '), QLatin1Char('/'));
    return date;
}

// The cells of a QSO's texts.
class RowCells {
public:
    explicit RowCells(const QsoRow& r) : m_row(r) {}
    qint64 id() const { return m_row.id; }
    Cell shown(Field f) const { return Cell(QsoStore::textOf(m_row, f)); }
    Cell date() const
    {
        m_text = listDate(m_row.Fecha);
        return Cell(m_text);
    }
    Cell time() const
    {
        m_text = FormatTimeHhMm(m_row.Hora);
        return Cell(m_text);
    }
    Cell trimmed(Field f) const { return Cell(QStringView(QsoStore::textOf(m_row, f)).trimmed()); }

protected:
    const QsoRow& m_row;
    mutable QString m_text; // the last cell made: each is put before the next is asked for
};

// The cells of the QSO under a cursor: the fields in fromRow from the row's texts, the others
// from the bytes SQLite holds. A cell the list rewrites (date, time, trimmed texts) is made
// from those bytes in their common forms, else from their text by the same rules as above.
class CursorCells : public RowCells {
public:
    CursorCells(const QsoRow& r, quint32 fromRow, const Db::Cursor& c, const Reader& reader)
        : RowCells(r), m_fromRow(fromRow), m_cursor(c), m_reader(reader)
    {
    }
    Cell shown(Field f) const { return fromRow(f) ? RowCells::shown(f) : Cell(stored(f)); }
    Cell date() const
    {
        if (fromRow(Reader::Fecha))
            return RowCells::date();
        const QUtf8StringView s = stored(Reader::Fecha);
        if (m_reader.convertsDates() && StoredDate::fromStored(s, m_dateBytes))
            return Cell(QUtf8StringView(m_dateBytes, 10));
        Db::assignUtf8(m_decoded, s);
        if (m_reader.convertsDates())
            StoredDate::fromStoredInPlace(m_decoded);
        m_text = listDate(m_decoded);
        return Cell(m_text);
    }
    Cell time() const
    {
        if (fromRow(Reader::Hora))
            return RowCells::time();
        const QUtf8StringView s =
            m_reader.convertsDates() ? StoredTime::fromStored(stored(Reader::Hora)) : stored(Reader::Hora);
        if (IsStoredTime(s))
            return Cell(s.first(5));
        Db::assignUtf8(m_decoded, s);
        m_text = FormatTimeHhMm(m_decoded);
        return Cell(m_text);
    }
    Cell trimmed(Field f) const
    {
        if (fromRow(f))
            return RowCells::trimmed(f);
        // Blanks of ASCII off both ends; a text that then starts or ends with another
        // character goes through QString::trimmed, whose blanks are more.
        const QUtf8StringView s = stored(f);
        const QUtf8StringView t = TextFile::TrimAsciiBlanks(s);
        if (t.isEmpty() || (uchar(t.front()) < 0x80 && uchar(t.back()) < 0x80))
            return Cell(t);
        Db::assignUtf8(m_decoded, s);
        return Cell(QStringView(m_decoded).trimmed());
    }

private:
    bool fromRow(Field f) const { return m_fromRow & (1u << f); }
    QUtf8StringView stored(Field f) const { return m_reader.utf8(m_cursor, f); }
    quint32 m_fromRow;
    const Db::Cursor& m_cursor;
    const Reader& m_reader;
    mutable QString m_decoded;
    mutable char m_dateBytes[10];
};

// The 18 cells of a row, handed one by one to put, each before the next is asked for.
template <typename Source, typename Put>
void eachCell(const Source& row, Put put)
{
    put(Cell(u"nombre1"));
    // The id's digits are written where they are put, not into a text of their own.
    const qint64 id = row.id();
    char16_t digits[24];
    char16_t* end = digits + 24;
    char16_t* at = end;
    quint64 rest = id < 0 ? 0 - quint64(id) : quint64(id);
    do {
        *--at = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest);
    if (id < 0)
        *--at = u'-';
    put(Cell(QStringView(at, end)));
    put(row.shown(Reader::Estacion));
    put(row.shown(Reader::Banda));
    put(row.shown(Reader::Frecuencia));
    put(row.shown(Reader::Modo));
    put(row.shown(Reader::RSE));
    put(row.shown(Reader::RSR));
    put(row.date());
    put(row.time());
    put(row.shown(Reader::MyCall));
    put(row.shown(Reader::Operador));
    put(row.shown(Reader::Obs));
    put(row.shown(Reader::MiGrid));
    put(row.shown(Reader::SuGrid));
    put(row.trimmed(Reader::LdA));
    put(row.trimmed(Reader::Nombre_Sat));
    put(row.trimmed(Reader::Argento));
}

// The bytes of the row being built: cells in UTF-8, each closed by 0xFF. Kept between rows,
// so that building a row allocates nothing.
std::string& scratch()
{
    static std::string bytes;
    bytes.clear();
    return bytes;
}

void putCell(std::string& bytes, QStringView cell)
{
    // Texts of ASCII only (nearly every cell) are narrowed without the encoder.
    const char16_t* in = cell.utf16();
    const qsizetype n = cell.size();
    qsizetype i = 0;
    for (; i < n && in[i] < 0x80; ++i)
        bytes.push_back(char(in[i]));
    if (i < n) {
        const QByteArray rest = cell.mid(i).toUtf8();
        bytes.append(rest.constData(), size_t(rest.size()));
    }
    bytes.push_back(char(0xFF));
}

void putCell(std::string& bytes, const Cell& cell)
{
    if (!cell.isStored) {
        putCell(bytes, cell.text);
        return;
    }
    // Stored bytes are copied as they are, unless they hold the byte that closes a cell
    // (no UTF-8 text does): those go through the decoder. An empty cell may have no data at
    // all, and memchr is never given a null pointer.
    const QUtf8StringView v = cell.stored;
    if (!v.isEmpty() && std::memchr(v.data(), 0xFF, size_t(v.size()))) {
        putCell(bytes, QStringView(QString::fromUtf8(v)));
        return;
    }
    bytes.append(v.data(), size_t(v.size()));
    bytes.push_back(char(0xFF));
}

// Columns of QsoListCells that do not sort as text.
enum { kId = 1, kFrec = 4, kFecha = 8, kHora = 9, kLdA = 15 };
}

QStringList QsoListCells(const QsoRow& r)
{
    QStringList cells;
    cells.reserve(QsoRowTable::kColumns);
    eachCell(RowCells(r), [&cells](const Cell& cell) {
        cells.append(cell.isStored ? QString::fromUtf8(cell.stored) : cell.text.toString());
    });
    return cells;
}

void QsoRowTable::clear()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_blocks.clear();
    m_free = nullptr;
    m_left = 0;
}

QsoRowTable::Row QsoRowTable::keep(const std::string& bytes)
{
    // Blocks of 1 MB; a longer row gets a block of its own.
    constexpr qsizetype kBlock = 1 << 20;
    const qsizetype n = qsizetype(bytes.size());
    if (n > m_left) {
        const qsizetype size = qMax(kBlock, n);
        m_blocks.push_back(std::make_unique<char[]>(size_t(size)));
        m_free = m_blocks.back().get();
        m_left = size;
    }
    char* at = m_free;
    std::memcpy(at, bytes.data(), size_t(n));
    m_free += n;
    m_left -= n;
    return at;
}

void QsoRowTable::append(const QsoRow& row, quint32 fromRow, const Db::Cursor& c, const Reader& reader)
{
    std::string& bytes = scratch();
    eachCell(CursorCells(row, fromRow, c, reader), [&bytes](const Cell& cell) { putCell(bytes, cell); });
    m_rows.push_back(keep(bytes));
}

namespace {
std::string& cellBytes(const QStringList& cells)
{
    std::string& bytes = scratch();
    for (int c = 0; c < QsoRowTable::kColumns; ++c)
        putCell(bytes, c < cells.size() ? QStringView(cells.at(c)) : QStringView());
    return bytes;
}
}

void QsoRowTable::append(const QStringList& cells)
{
    m_rows.push_back(keep(cellBytes(cells)));
}

void QsoRowTable::replace(int i, const QStringList& cells)
{
    // The old bytes stay in their block until the table is cleared.
    m_rows[size_t(i)] = keep(cellBytes(cells));
}

void QsoRowTable::remove(int i)
{
    m_rows.erase(m_rows.begin() + i);
}

QUtf8StringView QsoRowTable::cell(Row row, int column)
{
    if (column < 0 || column >= kColumns)
        return {};
    return split(row)[size_t(column)];
}

std::array<QUtf8StringView, QsoRowTable::kColumns> QsoRowTable::split(Row row)
{
    std::array<QUtf8StringView, kColumns> out;
    const char* p = row;
    for (int c = 0; c < kColumns; ++c) {
        const char* end = p;
        while (*end != char(0xFF))
            ++end;
        out[size_t(c)] = QUtf8StringView(p, end - p);
        p = end + 1;
    }
    return out;
}

QStringList QsoRowTable::cells(int i) const
{
    QStringList out;
    out.reserve(kColumns);
    for (const QUtf8StringView cell : split(row(i)))
        out.append(QString::fromUtf8(cell));
    return out;
}

namespace {
// A cell as UTF-16 for the comparisons, in a buffer on the stack: ASCII widened, anything else
// decoded as QString::fromUtf8 would (a long cell into a text of its own).
class WideCell {
public:
    explicit WideCell(QUtf8StringView cell)
    {
        const qsizetype n = cell.size();
        if (n > qsizetype(std::size(m_buffer))) {
            m_decoded = QString::fromUtf8(cell);
            m_view = m_decoded;
            return;
        }
        const auto* bytes = reinterpret_cast<const unsigned char*>(cell.data());
        bool ascii = true;
        for (qsizetype i = 0; ascii && i < n; ++i) {
            ascii = bytes[i] < 0x80;
            m_buffer[i] = bytes[i];
        }
        if (ascii) {
            m_view = QStringView(m_buffer, n);
            return;
        }
        // UTF-8 never has fewer bytes than UTF-16 units: the buffer holds the decoded cell.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        QChar* out = reinterpret_cast<QChar*>(m_buffer);
        const QChar* end = decoder.appendToBuffer(out, QByteArrayView(cell.data(), n));
        m_view = QStringView(out, end - out);
    }
    QStringView view() const { return m_view; }

private:
    char16_t m_buffer[128];
    QString m_decoded;
    QStringView m_view;
};

// QStringView::compare with letter case ignored, of two cells in UTF-8: their ASCII start
// compared byte by byte, the rest, from the first other character, as UTF-16.
int compareIgnoringCase(QUtf8StringView x, QUtf8StringView y)
{
    const qsizetype n = qMin(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        uchar a = uchar(x.data()[i]);
        uchar b = uchar(y.data()[i]);
        if (a >= 0x80 || b >= 0x80)
            return WideCell(x.sliced(i)).view().compare(WideCell(y.sliced(i)).view(), Qt::CaseInsensitive);
        if (a >= 'A' && a <= 'Z')
            a += 'a' - 'A';
        if (b >= 'A' && b <= 'Z')
            b += 'a' - 'A';
        if (a != b)
            return int(a) - int(b);
    }
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

// A date cell "dd/mm/yyyy" and the time after it ("hh:mm"), both ASCII, as two numbers that
// compare as QsoListCellCompare and the time's text do; false for cells of another form.
bool dateKeys(QUtf8StringView date, QUtf8StringView time, quint64* dateKey, quint64* timeKey)
{
    const char* d = date.data();
    if (date.size() != 10 || time.size() > 8)
        return false;
    for (qsizetype i = 0; i < 10; ++i) {
        if (uchar(d[i]) >= 0x80)
            return false;
    }
    quint64 key = 0;
    for (const int i : {6, 7, 8, 9, 3, 4, 0, 1})
        key = key << 8 | uchar(d[i]);
    *dateKey = key;
    // The time's bytes from the most significant on, a shorter time padded with zeros: no
    // byte may be zero itself.
    key = 0;
    for (qsizetype i = 0; i < 8; ++i) {
        const uchar c = i < time.size() ? uchar(time.data()[i]) : 0;
        if (i < time.size() && (c == 0 || c >= 0x80))
            return false;
        key = key << 8 | c;
    }
    *timeKey = key;
    return true;
}
}

void QsoRowTable::sort(int column, Qt::SortOrder order, std::vector<int>* moved)
{
    const size_t n = m_rows.size();
    // Each row with its place, so that the order of equal rows is kept and reported, and with
    // what it is sorted by, found once: the number of a numeric column, else the cell.
    struct Entry {
        double key;
        Row row;
        const char* cell;
        quint32 size;
        int from;
        quint64 dateKey; // with timeKey, when hasKeys
        quint64 timeKey;
        bool hasKeys;
        QUtf8StringView text() const { return QUtf8StringView(cell, size); }
    };
    std::vector<Entry> entries(n);
    const bool numeric = column == kId || column == kFrec || column == kLdA;
    for (size_t i = 0; i < n; ++i) {
        const Row r = m_rows[i];
        const QUtf8StringView c = cell(r, column);
        Entry& e = entries[i];
        e = {numeric ? LeadingNumber(WideCell(c).view()) : 0.0, r, c.data(), quint32(c.size()), int(i), 0, 0, false};
        if (column == kFecha)
            e.hasKeys = dateKeys(c, cell(r, kHora), &e.dateKey, &e.timeKey);
    }
    auto less = [column, numeric](const Entry& a, const Entry& b) {
        if (numeric)
            return a.key < b.key;
        if (column != kFecha)
            return compareIgnoringCase(a.text(), b.text()) < 0;
        if (a.hasKeys && b.hasKeys)
            return a.dateKey != b.dateKey ? a.dateKey < b.dateKey : a.timeKey < b.timeKey;
        const int r = QsoListCellCompare(WideCell(a.text()).view(), WideCell(b.text()).view(), column);
        if (r == 0)
            return WideCell(cell(a.row, kHora)).view().compare(WideCell(cell(b.row, kHora)).view()) < 0;
        return r < 0;
    };
    if (order == Qt::AscendingOrder)
        std::stable_sort(entries.begin(), entries.end(), less);
    else
        std::stable_sort(entries.begin(), entries.end(), [&less](const Entry& a, const Entry& b) { return less(b, a); });
    if (moved)
        moved->resize(n);
    for (size_t i = 0; i < n; ++i) {
        m_rows[i] = entries[i].row;
        if (moved)
            (*moved)[i] = entries[i].from;
    }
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
