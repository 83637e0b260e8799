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
    indexTags(start);
    m_utf8 = bom || m_validUtf8;
    qint32 first = start;
    while (first < n && isBlank(p[first]))
        ++first;
    const bool headerText = first < n && p[first] != '<' && !m_eohs.isEmpty();
    if (!walk(start, headerText)) {
        m_utf8 = bom || m_validUtf8;
        walk(start, false);
    }
    // The index served the walk only.
    m_tags = {};
    m_eors = {};
    m_eohs = {};
    m_calls = {};
    m_charsBefore = {};
}

void AdifFile::indexTags(qint32 start)
{
    const char* p = m_bytes.constData();
    const qint32 n = qint32(m_bytes.size());
    m_tags.clear();
    m_eors.clear();
    m_eohs.clear();
    m_calls.clear();
    m_charsBefore.clear();
    m_tags.reserve(n / 16 + 16);
    qint32 lines = 1;
    quint64 bits = 0;
    qint32 counted = start; // the line breaks before here are counted
    qint32 at = start;
    qint32 textFrom = start; // the end of the tag before
    TagRead t;
    while (at < n) {
        const char* lt = static_cast<const char*>(std::memchr(p + at, '<', size_t(n - at)));
        if (!lt)
            break;
        const qint32 q = qint32(lt - p);
        t = TagRead();
        if (!readTag(p, n, q, &t)) {
            at = q + 1;
            continue;
        }
        scanBytes(p, n, counted, q, &lines, &bits);
        counted = q;
        qint32 blanksFrom = q;
        while (blanksFrom > textFrom && isBlank(p[blanksFrom - 1]))
            --blanksFrom;
        const qint32 index = qint32(m_tags.size());
        const TagKind kind = TagKind(t.kind);
        m_tags.append({q, blanksFrom, lines, t.kind == TagRead::Field ? t.valuePos : t.next, qint32(t.length),
                       quint8(t.nameLen), kind, t.odd, t.call});
        if (kind == TagKind::Eor)
            m_eors.append(index);
        else if (kind == TagKind::Eoh)
            m_eohs.append(index);
        else if (t.call)
            m_calls.append(index);
        // A value may hold "<" too: the tags it holds are indexed as well.
        at = t.kind == TagRead::Field ? t.valuePos : t.next;
        textFrom = at;
    }
    scanBytes(p, n, counted, n, &lines, &bits);
    m_validUtf8 = (bits & 0x8080808080808080ULL) && validUtf8(reinterpret_cast<const uchar*>(p) + start, n - start);
}

void AdifFile::note(NoteKind kind, bool headerEnd, qint32 pos, qint32 len, qint32 line, qint32 count)
{
    m_notes.append({kind, headerEnd, qint32(m_records.size()), pos, len, line, count});
}

bool AdifFile::walk(qint32 start, bool headerText)
{
    m_fields.clear();
    m_records.clear();
    m_notes.clear();
    m_fields.reserve(m_tags.size());
    m_hasHeader = false;
    m_own = false;
    m_headerCount = 0;
    m_headerStart = m_headerEnd = start;
    const char* p = m_bytes.constData();
    const qint32 n = qint32(m_bytes.size());
    const qsizetype tagCount = m_tags.size();

    Unit unit = headerText ? Unit::HeaderText : Unit::Open;
    qint32 pos = start;       // the text before is read
    qint32 unitStart = start; // where the record (or the header) being read begins
    qint32 unitFirst = 0;     // its first field
    qint32 unitLine = -1;     // the line of its first field
    qint32 unitNotes = 0;     // its first note
    bool headerRecordTold = false;
    qsizetype nextEor = 0, nextEoh = 0; // the first end of each kind not before the value read
    qint32 charLengths = 0;
    qsizetype cutTag = -1;    // a tag that the end of the file cuts
    bool cutValue = false;    // the end of the file came inside a value

    // Look-ups in the index.
    auto firstTagFrom = [&](qint64 at, qsizetype hint) {
        if (hint >= tagCount || m_tags[hint].pos >= at)
            return hint;
        return qsizetype(std::lower_bound(m_tags.cbegin() + hint, m_tags.cend(), at,
                                          [](const Tag& t, qint64 a) { return t.pos < a; })
                         - m_tags.cbegin());
    };
    auto firstOf = [&](const QVector<qint32>& list, qint64 at) {
        const auto it = std::lower_bound(list.cbegin(), list.cend(), at,
                                         [&](qint32 i, qint64 a) { return m_tags[i].pos < a; });
        return it == list.cend() ? n : m_tags[*it].pos;
    };
    // CALL tags strictly between two positions.
    auto callsBetween = [&](qint32 from, qint32 to) {
        auto byPos = [&](qint32 i, qint32 a) { return m_tags[i].pos < a; };
        const auto a = std::lower_bound(m_calls.cbegin(), m_calls.cend(), from + 1, byPos);
        const auto b = std::lower_bound(a, m_calls.cend(), to, byPos);
        return b - a;
    };
    const qint32 trailingBlanks = [&] {
        qint32 i = n;
        while (i > start && isBlank(p[i - 1]))
            --i;
        return i;
    }();
    // A value that ends at e ends on a field boundary: after it only blanks and line breaks,
    // then a field, an end, or the end of the file. after: the first tag at or after e.
    auto onBoundary = [&](qint64 e, qsizetype after) {
        if (e > n)
            return false;
        if (after >= tagCount)
            return e >= trailingBlanks;
        const Tag& t = m_tags[after];
        return t.blanksFrom <= e && t.kind != TagKind::Marker && t.kind != TagKind::Bad;
    };
    // The position after count characters from v in a UTF-8 file; -1 when the file ends first.
    auto charEnd = [&](qint32 v, qint64 count) -> qint64 {
        if (m_charsBefore.isEmpty()) {
            m_charsBefore.reserve(n / 64 + 2);
            qint32 c = 0;
            for (qint32 i = 0; i < n; ++i) {
                if ((i & 63) == 0)
                    m_charsBefore.append(c);
                c += !continues(p[i]);
            }
            m_charsBefore.append(c); // the characters of the whole file, last
        }
        const qint32 total = m_charsBefore.last();
        qint32 c = m_charsBefore[v >> 6];
        for (qint32 i = v & ~63; i < v; ++i)
            c += !continues(p[i]);
        const qint64 target = c + count;
        if (target >= total)
            return target == total ? n : -1;
        const qsizetype block =
            std::upper_bound(m_charsBefore.cbegin(), m_charsBefore.cend() - 1, qint32(target)) - m_charsBefore.cbegin() - 1;
        c = m_charsBefore[block];
        for (qint32 i = qint32(block) << 6; i < n; ++i) {
            if (continues(p[i]))
                continue;
            if (c == target)
                return i;
            ++c;
        }
        return n;
    };
    // The last end (by the tag's index) of a list before a position, -1 when none.
    auto lastBefore = [&](const QVector<qint32>& list, qint64 at) -> qint32 {
        const auto it = std::lower_bound(list.cbegin(), list.cend(), at,
                                         [&](qint32 i, qint64 a) { return m_tags[i].pos < a; });
        return it == list.cbegin() ? -1 : *(it - 1);
    };
    // The last end the walk would take before a position: <EOR>, and in a header <EOH>.
    auto lastEndBefore = [&](qint64 at) {
        const qint32 r = unit == Unit::HeaderText ? -1 : lastBefore(m_eors, at);
        const qint32 h = unit == Unit::Records ? -1 : lastBefore(m_eohs, at);
        return h < 0 || (r >= 0 && m_tags[r].pos > m_tags[h].pos) ? r : h;
    };
    // A value [v, e) of the field tag t runs over the end first (an <EOR>, or an <EOH> when
    // eoh): the end at which it stops when its length is too long, -1 when it is kept.
    auto stopOf = [&](const Tag& t, qint64 e, qsizetype after, qsizetype first, bool eoh) -> qint32 {
        const qint32 v = t.valuePos;
        if (m_own && unit == Unit::Records) {
            // The program's own files keep each record on its line: the record ends at the last
            // <EOR> of the line, and a value that runs over it is too long.
            const auto it = std::upper_bound(m_eors.cbegin(), m_eors.cend(), t.line,
                                             [&](qint32 line, qint32 i) { return line < m_tags[i].line; });
            const qint32 last = it == m_eors.cbegin() ? -1 : *(it - 1);
            if (last >= 0 && m_tags[last].line == t.line && m_tags[last].pos >= v)
                return m_tags[last].pos < e || e > n ? last : -1;
        }
        const qint32 m = m_tags[first].pos;
        // The next record's key: a CALL after the end, inside the value or in the fields up to
        // the end of the record that the value would be in.
        qint32 end = firstOf(m_eors, e);
        if (unit != Unit::Records)
            end = std::min(end, firstOf(m_eohs, e));
        const auto byPos = [&](qint32 i, qint32 a) { return m_tags[i].pos < a; };
        const auto call = std::lower_bound(m_calls.cbegin(), m_calls.cend(), m + 1, byPos);
        const qint32 c = call == m_calls.cend() ? n : m_tags[*call].pos;
        const bool onBound = e <= n && onBoundary(e, after);
        if (c < end && (!onBound || eoh || callsBetween(unitStart - 1, m) > 0))
            return lastEndBefore(std::min<qint64>(c, e)); // the last end before that CALL
        // Past the end of the file, or the record left without its <EOR>.
        if (e > n || (!eoh && firstOf(m_eors, e) == n))
            return lastEndBefore(e);
        return -1;
    };
    // The record or the header being read ends.
    auto nextUnit = [&](qint32 at) {
        unitFirst = qint32(m_fields.size());
        unitLine = -1;
        unitNotes = qint32(m_notes.size());
        unitStart = at;
        pos = at;
        unit = Unit::Records;
    };
    auto endRecord = [&](qint32 at) {
        const qint32 count = qint32(m_fields.size()) - unitFirst;
        if (count > 0)
            m_records.append({unitFirst, count, unitLine, false});
        else
            for (qsizetype i = unitNotes; i < m_notes.size(); ++i)
                m_notes[i].record = -2;
        nextUnit(at);
    };
    auto endHeader = [&](qint32 eoh, qint32 at) {
        m_hasHeader = true;
        m_headerEnd = eoh;
        m_headerCount = qint32(m_fields.size());
        for (NoteRef& r : m_notes)
            r.record = -1;
        if (headerField(kProgramIdTag) == QLatin1StringView(Adif::kProgramId)) {
            m_own = true;
            m_utf8 = false;
        }
        nextUnit(at);
    };

    for (qsizetype k = 0; k < tagCount && cutTag < 0 && !cutValue; ++k) {
        const Tag& t = m_tags[k];
        if (t.pos < pos)
            continue; // inside a value
        switch (t.kind) {
        case TagKind::Marker:
            break;
        case TagKind::Bad:
            note(NoteKind::BadTag, false, t.pos, t.valuePos - t.pos, t.line);
            break;
        case TagKind::Cut:
            cutTag = k;
            break;
        case TagKind::Eor:
            if (unit == Unit::HeaderText) {
                if (!headerRecordTold)
                    note(NoteKind::HeaderRecord, false, t.pos, 0, t.line);
                headerRecordTold = true;
                break;
            }
            if (t.odd && qint32(m_fields.size()) > unitFirst)
                note(NoteKind::OddEnd, false, t.pos, t.valuePos - t.pos, t.line);
            endRecord(t.valuePos);
            break;
        case TagKind::Eoh:
            if (unit == Unit::Records)
                break;
            if (t.odd)
                note(NoteKind::OddEnd, true, t.pos, t.valuePos - t.pos, t.line);
            endHeader(t.pos, t.valuePos);
            break;
        case TagKind::Field: {
            const qint32 v = t.valuePos;
            qint64 e = qint64(v) + t.length;
            if (unitLine < 0)
                unitLine = t.line;
            qsizetype after = -1; // the first tag at or after e, when asked for
            if (m_utf8 && t.length > 0) {
                after = firstTagFrom(e, k + 1);
                if (e > n || (e < n && continues(p[e])) || !onBoundary(e, after)) {
                    const qint64 c = charEnd(v, t.length);
                    const qsizetype cAfter = c >= 0 ? firstTagFrom(c, after) : -1;
                    if (c >= 0 && onBoundary(c, cAfter)) {
                        e = c;
                        after = cAfter;
                        ++charLengths;
                    }
                }
            }
            // The first end the value may run over: an <EOR>, and in the header its <EOH>.
            while (nextEor < m_eors.size() && m_tags[m_eors[nextEor]].pos < v)
                ++nextEor;
            while (nextEoh < m_eohs.size() && m_tags[m_eohs[nextEoh]].pos < v)
                ++nextEoh;
            qsizetype marker = -1;
            bool eoh = false;
            if (unit != Unit::HeaderText && nextEor < m_eors.size())
                marker = m_eors[nextEor];
            if (unit != Unit::Records && nextEoh < m_eohs.size()
                && (marker < 0 || m_tags[m_eohs[nextEoh]].pos < m_tags[marker].pos)) {
                marker = m_eohs[nextEoh];
                eoh = true;
            }
            qint32 length;
            if (marker >= 0 && m_tags[marker].pos < e) {
                if (after < 0)
                    after = firstTagFrom(e, k + 1);
                const qint32 stop = stopOf(t, e, after, marker, eoh);
                if (stop >= 0) {
                    // The value ends at that end, without the blanks and line breaks before it.
                    length = std::max(v, m_tags[stop].blanksFrom) - v;
                    pos = m_tags[stop].pos;
                    note(NoteKind::LengthCut, m_tags[stop].kind == TagKind::Eoh, t.pos + 1, t.nameLen, t.line);
                } else {
                    length = qint32(e - v);
                    pos = qint32(e);
                    note(NoteKind::KeptWhole, eoh, t.pos + 1, t.nameLen, t.line);
                }
            } else if (e > n) {
                cutValue = true;
                break;
            } else {
                length = qint32(e - v);
                pos = qint32(e);
            }
            m_fields.append({t.pos + 1, t.nameLen, v, length});
            break;
        }
        }
    }
    if (unit == Unit::HeaderText)
        return false;
    if (charLengths > 0) {
        m_notes.insert(0, {NoteKind::CharLengths, false, -2, 0, 0, 1, charLengths});
        ++unitNotes;
    }
    // The last record, without its <EOR>: read when its fields are whole, whatever stands after
    // them; marked when the end of the file cut one of them.
    const qint32 count = qint32(m_fields.size()) - unitFirst;
    const bool cutField = cutValue || (cutTag >= 0 && m_tags[cutTag].odd);
    if (cutField || (cutTag >= 0 && count == 0)) {
        const qint32 line = unitLine >= 0 ? unitLine : m_tags[cutTag].line;
        note(NoteKind::CutByEndOfFile, false, 0, 0, line);
        m_records.append({unitFirst, count, line, true});
    } else if (count > 0) {
        const qint32 stray = cutTag >= 0 ? m_tags[cutTag].pos : n;
        note(NoteKind::NoEndOfRecord, false, stray, n - stray, unitLine);
        m_records.append({unitFirst, count, unitLine, false});
    } else {
        for (qsizetype i = unitNotes; i < m_notes.size(); ++i)
            m_notes[i].record = -2;
    }
    return true;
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
