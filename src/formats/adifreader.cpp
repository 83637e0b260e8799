#include "formats/adifreader.h"

#include "formats/adif.h"
#include "formats/textfile.h"
#include "formats/windows1252.h"

#include <algorithm>
#include <cstring>
#include <limits>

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

// Counts the line breaks in [from, to) into *lines (CR LF, a lone CR and a lone LF each end a
// line) and ors every byte into *bits, so that a byte above 127 shows. Eight bytes at a time:
// most hold no line break.
void scanBytes(const char* p, qint32 n, qint32 from, qint32 to, qint32* lines, quint64* bits)
{
    constexpr quint64 kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
    auto holds = [](quint64 word, quint64 byte) {
        const quint64 x = word ^ (kOnes * byte);
        return ((x - kOnes) & ~x & kHighs) != 0;
    };
    auto count = [&](qint32 i) {
        if (p[i] == '\n')
            ++*lines;
        else if (p[i] == '\r' && (i + 1 >= n || p[i + 1] != '\n'))
            ++*lines;
    };
    qint32 i = from;
    for (; to - i >= 8; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        *bits |= word;
        if (holds(word, '\n') || holds(word, '\r'))
            for (qint32 j = i; j < i + 8; ++j)
                count(j);
    }
    for (; i < to; ++i) {
        *bits |= uchar(p[i]);
        count(i);
    }
}

bool validUtf8(const unsigned char* p, qsizetype n)
{
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more;
        unsigned int cp;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += more + 1;
    }
    return true;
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
    qint32 j = q + 1;
    bool blank = false;
    while (j < n && p[j] != ':' && p[j] != '>' && p[j] != '<' && j - q <= kLongestName + 1) {
        blank = blank || isBlank(p[j]);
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
    if (p[j] == '<' || j - q > kLongestName + 1 || j == q + 1)
        return false;
    t->nameLen = j - q - 1;
    // An end: EOR or EOH, blanks around the name allowed.
    qint32 a = q + 1, b = j;
    while (a < b && isSpace(p[a]))
        ++a;
    while (b > a && isSpace(p[b - 1]))
        --b;
    TagRead::Kind end = TagRead::Marker;
    if (b - a == 3 && sameTag(p + a, 3, QLatin1StringView("EOR")))
        end = TagRead::Eor;
    else if (b - a == 3 && sameTag(p + a, 3, QLatin1StringView("EOH")))
        end = TagRead::Eoh;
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

// Step 1: the index of every tag of the file, made in one pass over its bytes.
struct AdifFile::TagIndex {
    enum class Kind : quint8 { Field, Eor, Eoh, Marker, Bad, Cut };
    struct Tag {
        qint32 pos;        // the "<"
        qint32 blanksFrom; // where the blanks and line breaks right before it begin
        qint32 line;
        qint32 valuePos;   // a field's value; where reading goes on after any other tag
        qint32 length;     // a field's declared length, at most one past the file's end
        quint8 nameLen;
        Kind kind;
        bool odd;          // an end in an odd form; a Cut tag: cut after its name
        bool call;         // a field named CALL
    };
    QVector<Tag> tags;
    QVector<qint32> eors, eohs, calls; // the tags (by index) of each of these kinds, in file order
    qint32 trailingBlanks = 0;          // where the blanks at the end of the file begin
    bool validUtf8 = false;             // the file is valid UTF-8 and holds a byte above 127

    TagIndex(const char* p, qint32 n, qint32 start);
    // The first tag at or after a position (hint: a tag not after it).
    qsizetype firstFrom(qint64 at, qsizetype hint) const
    {
        if (hint >= tags.size() || tags[hint].pos >= at)
            return hint;
        return std::lower_bound(tags.cbegin() + hint, tags.cend(), at, [](const Tag& t, qint64 a) { return t.pos < a; })
               - tags.cbegin();
    }
    // Where the first tag of a list at or after a position stands; fallback when none.
    qint32 posOfFirst(const QVector<qint32>& list, qint64 at, qint32 fallback) const
    {
        const auto it = firstOf(list, at);
        return it == list.cend() ? fallback : tags[*it].pos;
    }
    // The last tag of a list before a position; -1 when none.
    qint32 lastBefore(const QVector<qint32>& list, qint64 at) const
    {
        const auto it = firstOf(list, at);
        return it == list.cbegin() ? -1 : *(it - 1);
    }
    // The CALL tags strictly between two positions.
    qsizetype callsBetween(qint64 from, qint64 to) const { return firstOf(calls, to) - firstOf(calls, from + 1); }
    // The last <EOR> of a line; -1 when none.
    qint32 lastEorOfLine(qint32 line) const
    {
        const auto it = std::upper_bound(eors.cbegin(), eors.cend(), line,
                                         [&](qint32 l, qint32 i) { return l < tags[i].line; });
        return it == eors.cbegin() || tags[*(it - 1)].line != line ? -1 : *(it - 1);
    }

private:
    QVector<qint32>::const_iterator firstOf(const QVector<qint32>& list, qint64 at) const
    {
        return std::lower_bound(list.cbegin(), list.cend(), at, [&](qint32 i, qint64 a) { return tags[i].pos < a; });
    }
};

AdifFile::TagIndex::TagIndex(const char* p, qint32 n, qint32 start)
{
    tags.reserve(n / 16 + 16);
    qint32 lines = 1;
    quint64 bits = 0;
    qint32 counted = start;  // the line breaks before here are counted
    qint32 at = start;
    qint32 textFrom = start; // the end of the tag before
    while (at < n) {
        const char* lt = static_cast<const char*>(std::memchr(p + at, '<', size_t(n - at)));
        if (!lt)
            break;
        const qint32 q = qint32(lt - p);
        TagRead t;
        if (!readTag(p, n, q, &t)) {
            at = q + 1;
            continue;
        }
        scanBytes(p, n, counted, q, &lines, &bits);
        counted = q;
        qint32 blanksFrom = q;
        while (blanksFrom > textFrom && isBlank(p[blanksFrom - 1]))
            --blanksFrom;
        const qint32 index = qint32(tags.size());
        const Kind kind = Kind(t.kind);
        tags.append({q, blanksFrom, lines, t.kind == TagRead::Field ? t.valuePos : t.next, qint32(t.length),
                     quint8(t.nameLen), kind, t.odd, t.call});
        if (kind == Kind::Eor)
            eors.append(index);
        else if (kind == Kind::Eoh)
            eohs.append(index);
        else if (t.call)
            calls.append(index);
        // A value may hold "<" too: the tags it holds are indexed as well.
        at = t.kind == TagRead::Field ? t.valuePos : t.next;
        textFrom = at;
    }
    scanBytes(p, n, counted, n, &lines, &bits);
    validUtf8 = (bits & 0x8080808080808080ULL) && ::validUtf8(reinterpret_cast<const uchar*>(p) + start, n - start);
    trailingBlanks = n;
    while (trailingBlanks > start && isBlank(p[trailingBlanks - 1]))
        --trailingBlanks;
}

// Step 2: one walk over the index with the rules, into the file's fields, records and notes.
class AdifFile::Walk {
public:
    using Tag = TagIndex::Tag;
    using Kind = TagIndex::Kind;
    Walk(AdifFile& file, const TagIndex& index, qint32 start, bool headerText)
        : f(file), x(index), p(file.m_bytes.constData()), n(qint32(file.m_bytes.size())), pos(start),
          unitStart(start), unit(headerText ? Unit::HeaderText : Unit::Open)
    {
    }
    // False when a header text that opens the file has no <EOH>.
    bool run();

private:
    enum class Unit { HeaderText, Open, Records }; // what the text being read can be
    void field(qsizetype k);
    qint32 stopOf(const Tag& t, qint64 e, qsizetype after, qint32 first, bool eoh) const;
    bool onBoundary(qint64 e, qsizetype after) const;
    qint32 lastEndBefore(qint64 at) const;
    qint64 charEnd(qint32 v, qint64 count);
    void endRecord(qint32 at);
    void endHeader(qint32 eoh, qint32 at);
    void nextUnit(qint32 at);
    void endOfFile();
    void note(NoteKind kind, bool headerEnd, qint32 at, qint32 len, qint32 line) { f.note(kind, headerEnd, at, len, line); }

    AdifFile& f;
    const TagIndex& x;
    const char* p;
    const qint32 n;
    qint32 pos;          // the text before is read
    qint32 unitStart;    // where the record (or the header) being read begins
    Unit unit;
    qint32 unitFirst = 0;  // its first field
    qint32 unitLine = -1;  // the line of its first field
    qint32 unitNotes = 0;  // its first note
    bool headerRecordTold = false;
    qsizetype nextEor = 0, nextEoh = 0; // the first end of each kind not before the value read
    qint32 charLengths = 0;
    qsizetype cutTag = -1; // a tag that the end of the file cuts
    bool cutValue = false; // the end of the file came inside a value
    QVector<qint32> charsBefore; // the characters before each 64 bytes, made when first asked
};

bool AdifFile::Walk::run()
{
    for (qsizetype k = 0; k < x.tags.size() && cutTag < 0 && !cutValue; ++k) {
        const Tag& t = x.tags[k];
        if (t.pos < pos)
            continue; // inside a value
        switch (t.kind) {
        case Kind::Marker:
            break;
        case Kind::Bad:
            note(NoteKind::BadTag, false, t.pos, t.valuePos - t.pos, t.line);
            break;
        case Kind::Cut:
            cutTag = k;
            break;
        case Kind::Eor:
            if (unit == Unit::HeaderText) {
                if (!headerRecordTold)
                    note(NoteKind::HeaderRecord, false, t.pos, 0, t.line);
                headerRecordTold = true;
            } else {
                if (t.odd && qint32(f.m_fields.size()) > unitFirst)
                    note(NoteKind::OddEnd, false, t.pos, t.valuePos - t.pos, t.line);
                endRecord(t.valuePos);
            }
            break;
        case Kind::Eoh:
            if (unit != Unit::Records) {
                if (t.odd)
                    note(NoteKind::OddEnd, true, t.pos, t.valuePos - t.pos, t.line);
                endHeader(t.pos, t.valuePos);
            }
            break;
        case Kind::Field:
            field(k);
            break;
        }
    }
    if (unit == Unit::HeaderText)
        return false;
    endOfFile();
    return true;
}

// Reads the field whose tag is k by its length and rule 3 and 4.
void AdifFile::Walk::field(qsizetype k)
{
    const Tag& t = x.tags[k];
    const qint32 v = t.valuePos;
    qint64 e = qint64(v) + t.length;
    if (unitLine < 0)
        unitLine = t.line;
    qsizetype after = -1; // the first tag at or after e, when asked for
    if (f.m_utf8 && t.length > 0) {
        // Rule 4: a length in characters where one in bytes ends inside one or off a boundary.
        after = x.firstFrom(e, k + 1);
        if (e > n || (e < n && continues(p[e])) || !onBoundary(e, after)) {
            const qint64 c = charEnd(v, t.length);
            const qsizetype cAfter = c >= 0 ? x.firstFrom(c, after) : -1;
            if (c >= 0 && onBoundary(c, cAfter)) {
                e = c;
                after = cAfter;
                ++charLengths;
            }
        }
    }
    // The first end the value may run over: an <EOR>, and in the header its <EOH>.
    while (nextEor < x.eors.size() && x.tags[x.eors[nextEor]].pos < v)
        ++nextEor;
    while (nextEoh < x.eohs.size() && x.tags[x.eohs[nextEoh]].pos < v)
        ++nextEoh;
    qint32 first = -1;
    bool eoh = false;
    if (unit != Unit::HeaderText && nextEor < x.eors.size())
        first = x.eors[nextEor];
    if (unit != Unit::Records && nextEoh < x.eohs.size()
        && (first < 0 || x.tags[x.eohs[nextEoh]].pos < x.tags[first].pos)) {
        first = x.eohs[nextEoh];
        eoh = true;
    }
    qint32 length;
    if (first >= 0 && x.tags[first].pos < e) {
        if (after < 0)
            after = x.firstFrom(e, k + 1);
        const qint32 stop = stopOf(t, e, after, first, eoh);
        if (stop >= 0) {
            // Too long: the value ends at that end, without the blanks and line breaks before it.
            length = std::max(v, x.tags[stop].blanksFrom) - v;
            pos = x.tags[stop].pos;
            note(NoteKind::LengthCut, x.tags[stop].kind == Kind::Eoh, t.pos + 1, t.nameLen, t.line);
        } else {
            length = qint32(e - v);
            pos = qint32(e);
            note(NoteKind::KeptWhole, eoh, t.pos + 1, t.nameLen, t.line);
        }
    } else if (e > n) {
        cutValue = true;
        return;
    } else {
        length = qint32(e - v);
        pos = qint32(e);
    }
    f.m_fields.append({t.pos + 1, t.nameLen, v, length});
}

// Rule 3. The value [v, e) of the field tag t runs over the end first (an <EOR>, or an <EOH>
// when eoh): the end at which it stops when its length is too long, -1 when it is kept.
qint32 AdifFile::Walk::stopOf(const Tag& t, qint64 e, qsizetype after, qint32 first, bool eoh) const
{
    if (f.m_own && unit == Unit::Records) {
        // The program's own files keep each record on its line: the record ends at the last
        // <EOR> of the line, and a value that runs over it is too long.
        const qint32 last = x.lastEorOfLine(t.line);
        if (last >= 0 && x.tags[last].pos >= t.valuePos)
            return x.tags[last].pos < e || e > n ? last : -1;
    }
    const qint32 m = x.tags[first].pos;
    // The next record's key: a CALL after the end, inside the value or in the fields up to the
    // end of the record that the value would be in.
    qint32 end = x.posOfFirst(x.eors, e, n);
    const bool noEor = end == n;
    if (unit != Unit::Records)
        end = x.posOfFirst(x.eohs, e, end);
    const qint32 call = x.posOfFirst(x.calls, m + 1, n);
    if (call < end && (eoh || !onBoundary(e, after) || x.callsBetween(unitStart - 1, m) > 0))
        return lastEndBefore(std::min<qint64>(call, e));
    // Past the end of the file, or the record left without its <EOR>.
    if (e > n || (!eoh && noEor))
        return lastEndBefore(e);
    return -1;
}

// A value that ends at e ends on a field boundary: after it only blanks and line breaks, then
// a field, an end, or the end of the file. after: the first tag at or after e.
bool AdifFile::Walk::onBoundary(qint64 e, qsizetype after) const
{
    if (e > n)
        return false;
    if (after >= x.tags.size())
        return e >= x.trailingBlanks;
    const Tag& t = x.tags[after];
    return t.blanksFrom <= e && t.kind != Kind::Marker && t.kind != Kind::Bad;
}

// The last end the walk would take before a position: <EOR>, and in a header <EOH>.
qint32 AdifFile::Walk::lastEndBefore(qint64 at) const
{
    const qint32 r = unit == Unit::HeaderText ? -1 : x.lastBefore(x.eors, at);
    const qint32 h = unit == Unit::Records ? -1 : x.lastBefore(x.eohs, at);
    return h < 0 || (r >= 0 && x.tags[r].pos > x.tags[h].pos) ? r : h;
}

// The position after count characters from v (UTF-8); -1 when the file ends first.
qint64 AdifFile::Walk::charEnd(qint32 v, qint64 count)
{
    if (charsBefore.isEmpty()) {
        charsBefore.reserve(n / 64 + 2);
        qint32 c = 0;
        for (qint32 i = 0; i < n; ++i) {
            if ((i & 63) == 0)
                charsBefore.append(c);
            c += !continues(p[i]);
        }
        charsBefore.append(c); // the characters of the whole file, last
    }
    const qint32 total = charsBefore.last();
    qint32 c = charsBefore[v >> 6];
    for (qint32 i = v & ~63; i < v; ++i)
        c += !continues(p[i]);
    const qint64 target = c + count;
    if (target >= total)
        return target == total ? n : -1;
    const qsizetype block =
        std::upper_bound(charsBefore.cbegin(), charsBefore.cend() - 1, qint32(target)) - charsBefore.cbegin() - 1;
    c = charsBefore[block];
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
    const bool cutField = cutValue || (cutTag >= 0 && x.tags[cutTag].odd);
    if (cutField || (cutTag >= 0 && count == 0)) {
        const qint32 line = unitLine >= 0 ? unitLine : x.tags[cutTag].line;
        note(NoteKind::CutByEndOfFile, false, 0, 0, line);
        f.m_records.append({unitFirst, count, line, true});
    } else if (count > 0) {
        const qint32 stray = cutTag >= 0 ? x.tags[cutTag].pos : n;
        note(NoteKind::NoEndOfRecord, false, stray, n - stray, unitLine);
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
    const bool headerText = first < n && p[first] != '<' && !index.eohs.isEmpty();
    // A file that opens with a text no <EOH> ends has no header: it is walked again as such.
    for (const bool text : {headerText, false}) {
        m_fields.clear();
        m_records.clear();
        m_notes.clear();
        m_fields.reserve(index.tags.size());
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
