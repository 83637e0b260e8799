#include "formats/adifreader.h"

#include "formats/adif.h"
#include "formats/textfile.h"
#include "formats/windows1252.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace {
inline char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool sameTag(const char* p, qsizetype n, QLatin1StringView tag)
{
    if (n != tag.size())
        return false;
    const char* t = tag.data();
    for (qsizetype i = 0; i < n; ++i)
        if (upper(p[i]) != upper(t[i]))
            return false;
    return true;
}

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

inline bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A byte that continues a UTF-8 character.
inline bool continues(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
}

// Where each line of the text ends: the position of the last byte of each line break (CR LF,
// a lone CR and a lone LF each end a line), in order.
std::vector<qint32> lineBreaks(const char* p, qint32 n, qint32 from)
{
    std::vector<qint32> out;
    auto next = [&](qint32 at, char c) {
        const void* hit = at < n ? std::memchr(p + at, c, size_t(n - at)) : nullptr;
        return hit ? qint32(static_cast<const char*>(hit) - p) : n;
    };
    qint32 lf = next(from, '\n'), cr = next(from, '\r');
    while (lf < n || cr < n) {
        if (cr < lf) {
            const bool crlf = cr + 1 == lf;
            out.push_back(crlf ? lf : cr);
            if (crlf)
                lf = next(lf + 1, '\n');
            cr = next(cr + 1, '\r');
        } else {
            out.push_back(lf);
            lf = next(lf + 1, '\n');
        }
    }
    return out;
}

// What stands at a "<".
struct TagRead {
    enum Kind { Field, Eor, Eoh, Marker, Bad, Cut };
    Kind kind = Marker;
    bool odd = false;  // an end in an odd form; Cut: cut after the name (inside a field's length)
    bool call = false; // a field named CALL
    qint32 nameLen = 0;
    qint32 valuePos = 0; // a field's value
    qint64 length = 0;
    qint32 next = 0;     // where the tag ends (a field: its value)
};

// Reads the tag whose "<" stands at q; false when that "<" is plain text. Forms: "<" name ">"
// (an end, EOR or EOH, also with blanks around its name, or another marker such as <EOF>),
// "<" name ":" length [":" type] ">" (a field; an end with a length of 0), and tags that cannot
// be read or that the end of the file cuts.
bool readTag(const char* p, qint32 n, qint32 q, TagRead* t)
{
    constexpr qint32 kLongestName = 64;
    // What ends a tag's name: 1 for ":", ">" and "<", 2 for a blank or a line break.
    static constexpr auto kEndsName = [] {
        std::array<quint8, 256> c{};
        c[':'] = c['>'] = c['<'] = 1;
        c[' '] = c['\t'] = c['\r'] = c['\n'] = 2;
        return c;
    }();
    const qint32 limit = std::min(n, q + kLongestName + 2);
    qint32 j = q + 1;
    while (j < limit && !kEndsName[uchar(p[j])])
        ++j;
    bool blank = false;
    if (j < limit && kEndsName[uchar(p[j])] == 2) {
        blank = true;
        while (j < limit && kEndsName[uchar(p[j])] != 1)
            ++j;
    }
    if (j >= n) {
        // The end of the file inside the name: a tag cut short, when what there is of it can
        // begin one.
        for (qint32 i = q + 1; i < n; ++i)
            if (!isNameChar(p[i]) && !isSpace(p[i]))
                return false;
        t->kind = TagRead::Cut;
        t->next = n;
        return true;
    }
    if (j >= limit || p[j] == '<' || j == q + 1)
        return false;
    t->nameLen = j - q - 1;
    // An end: EOR or EOH, blanks around the name allowed.
    qint32 a = q + 1, b = j;
    if (blank) {
        while (a < b && isSpace(p[a]))
            ++a;
        while (b > a && isSpace(p[b - 1]))
            --b;
    }
    TagRead::Kind end = TagRead::Marker;
    if (b - a == 3 && upper(p[a]) == 'E' && upper(p[a + 1]) == 'O') {
        if (upper(p[a + 2]) == 'R')
            end = TagRead::Eor;
        else if (upper(p[a + 2]) == 'H')
            end = TagRead::Eoh;
    }
    if (p[j] == '>') {
        t->kind = end;
        t->odd = end != TagRead::Marker && (a != q + 1 || b != j);
        t->next = j + 1;
        return true;
    }
    // ":" length [":" type] ">", blanks around the length allowed.
    qint32 k = j + 1;
    while (k < n && isSpace(p[k]))
        ++k;
    qint64 length = 0;
    int digits = 0;
    while (k < n && p[k] >= '0' && p[k] <= '9') {
        if (digits < 11)
            length = length * 10 + (p[k] - '0');
        ++digits;
        ++k;
    }
    while (k < n && isSpace(p[k]))
        ++k;
    if (k < n && p[k] == ':') {
        ++k;
        while (k < n && k - j < 80 && p[k] != '>' && p[k] != '<')
            ++k;
    }
    if (k >= n) {
        t->kind = TagRead::Cut;
        t->odd = end == TagRead::Marker;
        t->next = n;
        return true;
    }
    if (p[k] != '>' || digits == 0 || (blank && end == TagRead::Marker)) {
        // Told as written: up to its ">" when one closes it before another "<".
        t->kind = TagRead::Bad;
        qint32 close = k;
        while (close < n && close - k < 80 && p[close] != '>' && p[close] != '<')
            ++close;
        t->next = close < n && p[close] == '>' ? close + 1 : k;
        return true;
    }
    t->next = k + 1;
    if (end != TagRead::Marker && length == 0) {
        t->kind = end; // <EOR:0>
        t->odd = true;
        return true;
    }
    t->kind = TagRead::Field;
    t->call = t->nameLen == 4 && sameTag(p + q + 1, 4, QLatin1StringView("CALL"));
    t->valuePos = k + 1;
    t->length = std::min<qint64>(length, qint64(n) + 1);
    return true;
}

const QLatin1StringView kProgramIdTag("PROGRAMID");
}

// Step 1: the index of the file, made in one pass over its "<": where each end (<EOR>, <EOH>,
// in any of their forms) and each CALL field stands, also inside values, and where the lines
// and the long runs of blanks end, so that the walk decides each length by look-ups.
struct AdifFile::TagIndex {
    std::vector<qint32> eors, eohs, calls; // the "<" of each, in file order
    std::vector<qint32> lineBreaks;        // the last byte of each line break
    // Runs of blanks and line breaks of kLongBlanks bytes or more that a "<" ends: [from, to).
    static constexpr qint32 kLongBlanks = 64;
    std::vector<std::pair<qint32, qint32>> longBlanks;
    qint32 trailingBlanks = 0; // where the blanks at the end of the file begin
    bool validUtf8 = false;    // the file is valid UTF-8 and holds a byte above 127

    TagIndex(const char* p, qint32 n, qint32 start);
    // The first of a list at or after a position; fallback when none.
    static qint32 firstFrom(const std::vector<qint32>& list, qint64 at, qint32 fallback)
    {
        const auto it = std::lower_bound(list.cbegin(), list.cend(), at);
        return it == list.cend() ? fallback : *it;
    }
    // The last of a list before a position; -1 when none.
    static qint32 lastBefore(const std::vector<qint32>& list, qint64 at)
    {
        const auto it = std::lower_bound(list.cbegin(), list.cend(), at);
        return it == list.cbegin() ? -1 : *(it - 1);
    }
    // The CALL fields strictly between two positions.
    qsizetype callsBetween(qint64 from, qint64 to) const
    {
        return std::lower_bound(calls.cbegin(), calls.cend(), to) - std::lower_bound(calls.cbegin(), calls.cend(), from + 1);
    }
    // The line (from 1) of a position.
    qint32 lineOf(qint32 at) const
    {
        return qint32(std::lower_bound(lineBreaks.cbegin(), lineBreaks.cend(), at) - lineBreaks.cbegin()) + 1;
    }
};

AdifFile::TagIndex::TagIndex(const char* p, qint32 n, qint32 start)
{
    qint32 at = start;
    qint32 textFrom = start; // the blanks before a "<" begin no sooner
    while (at < n) {
        const char* lt = static_cast<const char*>(std::memchr(p + at, '<', size_t(n - at)));
        if (!lt)
            break;
        const qint32 q = qint32(lt - p);
        qint32 blanksFrom = q;
        while (blanksFrom > textFrom && isBlank(p[blanksFrom - 1]))
            --blanksFrom;
        if (q - blanksFrom >= kLongBlanks)
            longBlanks.emplace_back(blanksFrom, q);
        at = textFrom = q + 1;
        // Only an end or a CALL field is looked at closer: the walk reads the rest.
        const char c = q + 1 < n ? upper(p[q + 1]) : 0;
        if (c != 'E' && c != 'C' && !isSpace(c))
            continue;
        TagRead t;
        if (!readTag(p, n, q, &t))
            continue;
        if (t.kind == TagRead::Eor)
            eors.push_back(q);
        else if (t.kind == TagRead::Eoh)
            eohs.push_back(q);
        else if (t.call)
            calls.push_back(q);
    }
    lineBreaks = ::lineBreaks(p, n, start);
    const QUtf8StringView text(p + start, n - start);
    validUtf8 = !Windows1252::isAscii(text) && text.isValidUtf8();
    trailingBlanks = n;
    while (trailingBlanks > start && isBlank(p[trailingBlanks - 1]))
        --trailingBlanks;
}

// Step 2: one walk over the file with the rules, tag after tag, into the file's fields,
// records and notes; every decision on a length is a look-up in the index.
class AdifFile::Walk {
public:
    Walk(AdifFile& file, const TagIndex& index, qint32 start, bool headerText)
        : f(file), x(index), p(file.m_bytes.constData()), n(qint32(file.m_bytes.size())), pos(start),
          unitStart(start), unit(headerText ? Unit::HeaderText : Unit::Open)
    {
    }
    // False when a header text that opens the file has no <EOH>.
    bool run();

private:
    enum class Unit { HeaderText, Open, Records }; // what the text being read can be
    void field(qint32 q, const TagRead& t);
    qint32 stopOf(qint32 v, qint64 e, qint32 first, bool eoh) const;
    bool onBoundary(qint64 e) const;
    qint32 lastEndBefore(qint64 at) const;
    qint64 charEnd(qint32 v, qint64 count);
    void endRecord(qint32 at);
    void endHeader(qint32 eoh, qint32 at);
    void nextUnit(qint32 at);
    void endOfFile();
    // A note of what stands at pos (len bytes), on the line of where.
    void note(NoteKind kind, bool headerEnd, qint32 pos, qint32 len, qint32 where)
    {
        f.note(kind, headerEnd, pos, len, x.lineOf(where));
    }
    // The line of a position not before the last one asked for.
    qint32 lineAt(qint32 at)
    {
        while (lineCursor < x.lineBreaks.size() && x.lineBreaks[lineCursor] < at)
            ++lineCursor;
        return qint32(lineCursor) + 1;
    }

    AdifFile& f;
    const TagIndex& x;
    const char* p;
    const qint32 n;
    qint32 pos;            // the text before is read
    qint32 unitStart;      // where the record (or the header) being read begins
    Unit unit;
    qint32 unitFirst = 0;  // its first field
    qint32 unitLine = -1;  // the line of its first field
    qint32 unitNotes = 0;  // its first note
    bool headerRecordTold = false;
    size_t nextEor = 0, nextEoh = 0; // the first end of each kind not before the value read
    size_t lineCursor = 0;
    qint32 charLengths = 0;
    qint32 cutAt = -1;     // a tag that the end of the file cuts
    bool cutInField = false; // the end of the file came inside a field
    std::vector<qint32> charsBefore; // the characters before each 64 bytes, made when first asked
};

bool AdifFile::Walk::run()
{
    while (pos < n && cutAt < 0 && !cutInField) {
        const char* lt = static_cast<const char*>(std::memchr(p + pos, '<', size_t(n - pos)));
        if (!lt)
            break;
        const qint32 q = qint32(lt - p);
        TagRead t;
        if (!readTag(p, n, q, &t)) {
            pos = q + 1;
            continue;
        }
        pos = t.next;
        switch (t.kind) {
        case TagRead::Marker:
            break;
        case TagRead::Bad:
            note(NoteKind::BadTag, false, q, t.next - q, q);
            break;
        case TagRead::Cut:
            cutAt = q;
            cutInField = t.odd;
            break;
        case TagRead::Eor:
            if (unit == Unit::HeaderText) {
                if (!headerRecordTold)
                    note(NoteKind::HeaderRecord, false, q, 0, q);
                headerRecordTold = true;
            } else {
                if (t.odd && qint32(f.m_fields.size()) > unitFirst)
                    note(NoteKind::OddEnd, false, q, t.next - q, q);
                endRecord(t.next);
            }
            break;
        case TagRead::Eoh:
            if (unit != Unit::Records) {
                if (t.odd)
                    note(NoteKind::OddEnd, true, q, t.next - q, q);
                endHeader(q, t.next);
            }
            break;
        case TagRead::Field:
            field(q, t);
            break;
        }
    }
    if (unit == Unit::HeaderText)
        return false;
    endOfFile();
    return true;
}

// Reads the field whose tag stands at q by its length and rules 3 and 4.
void AdifFile::Walk::field(qint32 q, const TagRead& t)
{
    const qint32 v = t.valuePos;
    qint64 e = qint64(v) + t.length;
    if (unitLine < 0)
        unitLine = lineAt(q);
    if (f.m_utf8 && t.length > 0 && (e > n || (e < n && continues(p[e])) || !onBoundary(e))) {
        // Rule 4: a length in characters where one in bytes ends inside one or off a boundary.
        const qint64 c = charEnd(v, t.length);
        if (c >= 0 && onBoundary(c)) {
            e = c;
            ++charLengths;
        }
    }
    // The first end the value may run over: an <EOR>, and in the header its <EOH>.
    while (nextEor < x.eors.size() && x.eors[nextEor] < v)
        ++nextEor;
    qint32 first = unit != Unit::HeaderText && nextEor < x.eors.size() ? x.eors[nextEor] : -1;
    bool eoh = false;
    if (unit != Unit::Records) {
        while (nextEoh < x.eohs.size() && x.eohs[nextEoh] < v)
            ++nextEoh;
        if (nextEoh < x.eohs.size() && (first < 0 || x.eohs[nextEoh] < first)) {
            first = x.eohs[nextEoh];
            eoh = true;
        }
    }
    qint32 length;
    if (first >= 0 && first < e) {
        const qint32 stop = stopOf(v, e, first, eoh);
        if (stop >= 0) {
            // Too long: the value ends at that end, without the blanks and line breaks before it.
            length = stop - v;
            while (length > 0 && isBlank(p[v + length - 1]))
                --length;
            pos = stop;
            note(NoteKind::LengthCut, std::binary_search(x.eohs.cbegin(), x.eohs.cend(), stop), q + 1, t.nameLen, q);
        } else {
            length = qint32(e - v);
            pos = qint32(e);
            note(NoteKind::KeptWhole, eoh, q + 1, t.nameLen, q);
        }
    } else if (e > n) {
        cutInField = true;
        return;
    } else {
        length = qint32(e - v);
        pos = qint32(e);
    }
    f.m_fields.push_back({q + 1, t.nameLen, v, length});
}

// Rule 3. The value [v, e) runs over the end at first (an <EOR>, or an <EOH> when eoh): the
// end at which it stops when its length is too long, -1 when it is kept.
qint32 AdifFile::Walk::stopOf(qint32 v, qint64 e, qint32 first, bool eoh) const
{
    if (f.m_own && unit == Unit::Records) {
        // The program's own files keep each record on its line: the record ends at the last
        // <EOR> of the line, and a value that runs over it is too long.
        const qint32 last = TagIndex::lastBefore(x.eors, TagIndex::firstFrom(x.lineBreaks, v, n));
        if (last >= v)
            return last < e || e > n ? last : -1;
    }
    // The next record's key: a CALL after the end, inside the value or in the fields up to the
    // end of the record that the value would be in.
    qint32 end = TagIndex::firstFrom(x.eors, e, n);
    const bool noEor = end == n;
    if (unit != Unit::Records)
        end = TagIndex::firstFrom(x.eohs, e, end);
    const qint32 call = TagIndex::firstFrom(x.calls, first + 1, n);
    if (call < end && (eoh || !onBoundary(e) || x.callsBetween(unitStart - 1, first) > 0))
        return lastEndBefore(std::min<qint64>(call, e));
    // Past the end of the file, or the record left without its <EOR>.
    if (e > n || (!eoh && noEor))
        return lastEndBefore(e);
    return -1;
}

// A value that ends at e ends on a field boundary: after it only blanks and line breaks, then
// a field, an end, or the end of the file.
bool AdifFile::Walk::onBoundary(qint64 e) const
{
    if (e > n)
        return false;
    if (e >= x.trailingBlanks)
        return true;
    qint32 q = qint32(e);
    while (q < n && q - e < TagIndex::kLongBlanks && isBlank(p[q]))
        ++q;
    if (q - e >= TagIndex::kLongBlanks) {
        // A long run of blanks: the index knows the "<" it leads to.
        const auto run = std::upper_bound(x.longBlanks.cbegin(), x.longBlanks.cend(), qint32(e),
                                          [](qint32 a, const std::pair<qint32, qint32>& r) { return a < r.first; });
        if (run == x.longBlanks.cbegin() || (run - 1)->second <= e)
            return false;
        q = (run - 1)->second;
    }
    TagRead t;
    return q < n && p[q] == '<' && readTag(p, n, q, &t)
           && (t.kind == TagRead::Field || t.kind == TagRead::Eor || t.kind == TagRead::Eoh || t.kind == TagRead::Cut);
}

// The last end the walk would take before a position: <EOR>, and in a header <EOH>.
qint32 AdifFile::Walk::lastEndBefore(qint64 at) const
{
    const qint32 r = unit == Unit::HeaderText ? -1 : TagIndex::lastBefore(x.eors, at);
    const qint32 h = unit == Unit::Records ? -1 : TagIndex::lastBefore(x.eohs, at);
    return std::max(r, h);
}

// The position after count characters from v (UTF-8); -1 when the file ends first.
qint64 AdifFile::Walk::charEnd(qint32 v, qint64 count)
{
    if (charsBefore.empty()) {
        charsBefore.reserve(size_t(n / 64 + 2));
        qint32 c = 0;
        for (qint32 i = 0; i < n; ++i) {
            if ((i & 63) == 0)
                charsBefore.push_back(c);
            c += !continues(p[i]);
        }
        charsBefore.push_back(c); // the characters of the whole file, last
    }
    const qint32 total = charsBefore.back();
    qint32 c = charsBefore[size_t(v >> 6)];
    for (qint32 i = v & ~63; i < v; ++i)
        c += !continues(p[i]);
    const qint64 target = c + count;
    if (target >= total)
        return target == total ? n : -1;
    const qsizetype block =
        std::upper_bound(charsBefore.cbegin(), charsBefore.cend() - 1, qint32(target)) - charsBefore.cbegin() - 1;
    c = charsBefore[size_t(block)];
    for (qint32 i = qint32(block) << 6; i < n; ++i) {
        if (continues(p[i]))
            continue;
        if (c == target)
            return i;
        ++c;
    }
    return n;
}

void AdifFile::Walk::nextUnit(qint32 at)
{
    unitFirst = qint32(f.m_fields.size());
    unitLine = -1;
    unitNotes = qint32(f.m_notes.size());
    unitStart = at;
    pos = at;
    unit = Unit::Records;
}

void AdifFile::Walk::endRecord(qint32 at)
{
    const qint32 count = qint32(f.m_fields.size()) - unitFirst;
    if (count > 0)
        f.m_records.append({unitFirst, count, unitLine, false});
    else
        for (qsizetype i = unitNotes; i < f.m_notes.size(); ++i)
            f.m_notes[i].record = -2;
    nextUnit(at);
}

void AdifFile::Walk::endHeader(qint32 eoh, qint32 at)
{
    f.m_hasHeader = true;
    f.m_headerEnd = eoh;
    f.m_headerCount = qint32(f.m_fields.size());
    for (NoteRef& r : f.m_notes)
        r.record = -1;
    if (f.headerField(kProgramIdTag) == QLatin1StringView(Adif::kProgramId)) {
        f.m_own = true;
        f.m_utf8 = false;
    }
    nextUnit(at);
}

// The end of the file: the last record, without its <EOR>, is read when its fields are whole,
// whatever stands after them, and marked when the end of the file cut one of them.
void AdifFile::Walk::endOfFile()
{
    if (charLengths > 0) {
        f.m_notes.insert(0, {NoteKind::CharLengths, false, -2, 0, 0, 1, charLengths});
        ++unitNotes;
    }
    const qint32 count = qint32(f.m_fields.size()) - unitFirst;
    if (cutInField || (cutAt >= 0 && count == 0)) {
        const qint32 line = unitLine >= 0 ? unitLine : x.lineOf(cutAt);
        f.note(NoteKind::CutByEndOfFile, false, 0, 0, line);
        f.m_records.append({unitFirst, count, line, true});
    } else if (count > 0) {
        const qint32 stray = cutAt >= 0 ? cutAt : n;
        f.note(NoteKind::NoEndOfRecord, false, stray, n - stray, unitLine);
        f.m_records.append({unitFirst, count, unitLine, false});
    } else {
        for (qsizetype i = unitNotes; i < f.m_notes.size(); ++i)
            f.m_notes[i].record = -2;
    }
}

QString AdifFile::decode(const char* data, qsizetype size) const
{
    return m_utf8 ? QString::fromUtf8(data, size) : Windows1252::decode(data, size);
}

bool AdifFile::load(const QString& path, QString* error)
{
    // The reader refuses a file too large for the 32-bit positions below from its size.
    static_assert(TextFile::kLargestFile < std::numeric_limits<qint32>::max());
    QByteArray bytes;
    if (!TextFile::readBytes(path, &bytes, error))
        return false;
    parse(bytes);
    return true;
}

void AdifFile::parse(const QByteArray& bytes)
{
    m_bytes = bytes;
    const char* p = m_bytes.constData();
    const qint32 n = qint32(m_bytes.size());
    const bool bom = n >= 3 && uchar(p[0]) == 0xEF && uchar(p[1]) == 0xBB && uchar(p[2]) == 0xBF;
    const qint32 start = bom ? 3 : 0;
    const TagIndex index(p, n, start);
    qint32 first = start;
    while (first < n && isBlank(p[first]))
        ++first;
    const bool headerText = first < n && p[first] != '<' && !index.eohs.empty();
    // A file that opens with a text no <EOH> ends has no header: it is walked again as such.
    for (const bool text : {headerText, false}) {
        m_fields.clear();
        m_records.clear();
        m_notes.clear();
        m_fields.reserve(size_t(n / 16));
        m_hasHeader = m_own = false;
        m_headerCount = 0;
        m_headerStart = m_headerEnd = start;
        m_utf8 = bom || index.validUtf8;
        if (Walk(*this, index, start, text).run())
            break;
    }
}

void AdifFile::note(NoteKind kind, bool headerEnd, qint32 pos, qint32 len, qint32 line, qint32 count)
{
    m_notes.append({kind, headerEnd, qint32(m_records.size()), pos, len, line, count});
}

AdifFile::Note AdifFile::note(int i) const
{
    const NoteRef& r = m_notes[i];
    Note out{r.kind, r.record, r.headerEnd, {}, r.record >= 0 ? m_records[r.record].line : r.line, r.count};
    const char* p = m_bytes.constData();
    if (r.kind == NoteKind::LengthCut || r.kind == NoteKind::KeptWhole)
        out.what = QString::fromLatin1(p + r.pos, r.len).toUpper();
    else if (r.len > 0)
        out.what = decode(p + r.pos, r.len).trimmed();
    return out;
}

bool AdifFile::sameNote(int a, int b) const
{
    const NoteRef& x = m_notes[a];
    const NoteRef& y = m_notes[b];
    if (x.kind != y.kind || x.headerEnd != y.headerEnd || (x.record == -1) != (y.record == -1) || x.len != y.len)
        return false;
    const char* p = m_bytes.constData();
    if (x.kind == NoteKind::LengthCut || x.kind == NoteKind::KeptWhole)
        return sameTag(p + x.pos, x.len, QLatin1StringView(p + y.pos, y.len));
    return std::memcmp(p + x.pos, p + y.pos, size_t(x.len)) == 0;
}

QString AdifFile::headerText() const
{
    if (!m_hasHeader)
        return {};
    return decode(m_bytes.constData() + m_headerStart, m_headerEnd - m_headerStart);
}

bool AdifFile::tagIs(const FieldRef& f, QLatin1StringView tag) const
{
    return sameTag(m_bytes.constData() + f.tagPos, f.tagLen, tag);
}

QString AdifFile::headerField(QLatin1StringView tag) const
{
    if (!m_hasHeader)
        return {};
    for (qint32 i = 0; i < m_headerCount; ++i) {
        const FieldRef& f = m_fields[i];
        if (tagIs(f, tag))
            return decode(m_bytes.constData() + f.valuePos, f.valueLen);
    }
    return {};
}

bool AdifFile::field(int record, QLatin1StringView tag, QString* value) const
{
    const RecordRef& r = m_records[record];
    for (qint32 i = r.first; i < r.first + r.count; ++i) {
        const FieldRef& f = m_fields[i];
        if (tagIs(f, tag)) {
            if (value)
                *value = decode(m_bytes.constData() + f.valuePos, f.valueLen);
            return true;
        }
    }
    if (value)
        value->clear();
    return false;
}

bool AdifFile::hasTag(int record, QLatin1StringView tag) const
{
    return field(record, tag);
}

void AdifFile::fields(int record, const QVector<QLatin1StringView>& tags, QString* values, bool* present,
                      quint32* twice) const
{
    const int wanted = int(tags.size());
    for (int k = 0; k < wanted; ++k) {
        values[k].clear();
        present[k] = false;
    }
    if (twice)
        *twice = 0;
    const RecordRef& r = m_records[record];
    const char* b = m_bytes.constData();
    for (qint32 i = r.first; i < r.first + r.count; ++i) {
        const FieldRef& f = m_fields[i];
        for (int k = 0; k < wanted; ++k) {
            if (sameTag(b + f.tagPos, f.tagLen, tags[k])) {
                if (present[k]) {
                    if (twice)
                        *twice |= 1u << k;
                } else {
                    present[k] = true;
                    values[k] = decode(b + f.valuePos, f.valueLen);
                }
                break;
            }
        }
    }
}
