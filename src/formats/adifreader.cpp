#include "formats/adifreader.h"

#include "formats/textfile.h"
#include "formats/windows1252.h"

#include <QHash>

#include <cstring>
#include <limits>
#include <map>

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

// Line breaks in [from, to): CR LF, a lone CR and a lone LF each end one line.
int countLines(const char* p, qsizetype from, qsizetype to)
{
    int n = 0;
    for (qsizetype i = from; i < to; ++i) {
        if (p[i] == '\n')
            ++n;
        else if (p[i] == '\r' && (i + 1 >= to || p[i + 1] != '\n'))
            ++n;
    }
    return n;
}

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// What stands at a "<", read without looking at or past limit.
struct TagRead {
    enum Kind {
        NoTag,  // plain text: another "<" or nothing that ends the name
        Cut,    // the limit comes inside the tag's name
        Marker, // "<" name ">", as <EOR> and <EOH>
        Field,  // "<" name ":" length [":" type] ">"
    };
    Kind kind = NoTag;
    qint32 tagPos = 0, tagLen = 0;
    qint32 valuePos = -1; // a field's value; -1 when its length could not be read
    qint64 length = 0;
    qint32 next = 0;      // where reading goes on: after a marker, at the value, after a bad field's name
};

// A field's tag with its length and type is read within this many bytes.
constexpr qint32 kTagWindow = 256;

TagRead readTag(const char* p, qint32 limit, qint32 open)
{
    TagRead t;
    // The tag's name runs to ":" or ">"; another "<" first means this one was plain text.
    qint32 j = open + 1;
    while (j < limit && p[j] != ':' && p[j] != '>' && p[j] != '<' && j - open <= 64)
        ++j;
    if (j >= limit) {
        // Cut short when what there is of it can be a tag's name.
        bool name = j - open <= 64;
        for (qint32 i = open + 1; name && i < j; ++i)
            name = (p[i] >= 'A' && p[i] <= 'Z') || (p[i] >= 'a' && p[i] <= 'z') || (p[i] >= '0' && p[i] <= '9')
                   || p[i] == '_';
        t.kind = name ? TagRead::Cut : TagRead::NoTag;
        return t;
    }
    if (p[j] == '<' || j - open > 64 || j == open + 1)
        return t;
    t.tagPos = open + 1;
    t.tagLen = j - t.tagPos;
    if (p[j] == '>') {
        t.kind = TagRead::Marker;
        t.next = j + 1;
        return t;
    }
    t.kind = TagRead::Field;
    qint32 k = j + 1;
    while (k < limit && p[k] == ' ')
        ++k;
    qint64 length = 0;
    int digits = 0;
    while (k < limit && p[k] >= '0' && p[k] <= '9' && digits <= 10) {
        length = length * 10 + (p[k] - '0');
        ++digits;
        ++k;
    }
    while (k < limit && p[k] == ' ')
        ++k;
    if (k < limit && p[k] == ':') {
        ++k;
        while (k < limit && k - j < 80 && p[k] != '>' && p[k] != '<')
            ++k;
    }
    if (digits > 0 && digits <= 10 && k < limit && p[k] == '>') {
        t.valuePos = k + 1;
        t.length = length;
        t.next = k + 1;
    } else {
        t.next = k >= limit ? limit : j + 1;
    }
    return t;
}

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

// The length of the end marker (<EOR> or <EOH>, by name) whose "<" stands at open, 0 when none
// stands there. Besides its usual form, any letter case, an end is also written with blanks
// inside its brackets ("<eor >") or with a length of 0 ("<EOR:0>", "<EOR:0:S>"): *odd tells.
// Nothing at or past limit is read.
qint32 endMarkerAt(const char* p, qint32 limit, qint32 open, QLatin1StringView name, bool* odd = nullptr)
{
    qint32 k = open + 1;
    // Most "<" begin a field: one look at the next character tells.
    if (k >= limit || (upper(p[k]) != name[0] && !isSpace(p[k])))
        return 0;
    bool blanks = false;
    while (k < limit && isSpace(p[k])) {
        ++k;
        blanks = true;
    }
    if (limit - k < 3 || !sameTag(p + k, 3, name))
        return 0;
    k += 3;
    while (k < limit && isSpace(p[k])) {
        ++k;
        blanks = true;
    }
    if (k < limit && p[k] == '>') {
        if (odd)
            *odd = blanks;
        return k + 1 - open;
    }
    if (k >= limit || p[k] != ':')
        return 0;
    ++k;
    while (k < limit && isSpace(p[k]))
        ++k;
    const qint32 digits = k;
    while (k < limit && p[k] == '0')
        ++k;
    if (k == digits)
        return 0;
    while (k < limit && isSpace(p[k]))
        ++k;
    if (k < limit && p[k] == ':') {
        ++k;
        while (k < limit && k - open < 80 && p[k] != '>' && p[k] != '<')
            ++k;
    }
    if (k >= limit || p[k] != '>')
        return 0;
    if (odd)
        *odd = true;
    return k + 1 - open;
}

// The "<" of the first end marker of a name (any of its forms) at or after a position and
// before a limit, -1 when none; the positions and limits asked for only grow (until a reset),
// so the file is searched once.
class MarkerSearch {
public:
    explicit MarkerSearch(QLatin1StringView name) : m_name(name) {}
    qint32 from(const char* p, qint32 n, qint32 at, qint32 limit)
    {
        if (m_found >= at || (m_found < 0 && m_searchedTo >= limit))
            return m_found;
        qint32 i = qMax(at, m_searchedTo);
        m_found = -1;
        while (i < limit) {
            const char* lt = static_cast<const char*>(std::memchr(p + i, '<', size_t(limit - i)));
            if (!lt)
                break;
            i = qint32(lt - p);
            if (endMarkerAt(p, n, i, m_name) > 0) {
                m_found = i;
                break;
            }
            ++i;
        }
        m_searchedTo = m_found >= 0 ? m_found : limit;
        return m_found;
    }
    // Reading goes back to a position: what was found past it is searched again.
    void reset(qint32 at)
    {
        m_found = -1;
        m_searchedTo = at;
    }

private:
    QLatin1StringView m_name;
    qint32 m_found = -1;
    qint32 m_searchedTo = 0; // no marker stands between the last one found and here
};

// Where the blanks and line breaks from a position end. Each stretch of them is walked once:
// a position inside a stretch walked before goes straight to its end, so lengths that all end
// in one long stretch cost no more than one walk over it.
class BlankStretches {
public:
    qint32 endFrom(const char* p, qint32 n, qint32 at)
    {
        if (at >= n || !isBlank(p[at]))
            return at;
        auto next = m_startByEnd.upper_bound(at); // the first stretch that ends after at
        if (next != m_startByEnd.end() && next->second <= at)
            return next->first;
        const qint32 stop = next != m_startByEnd.end() ? next->second : n;
        qint32 i = at;
        while (i < stop && isBlank(p[i]))
            ++i;
        if (i == stop && next != m_startByEnd.end()) {
            // It runs into the stretch walked before: one stretch now.
            i = next->first;
            m_startByEnd.erase(next);
        }
        m_startByEnd.emplace(i, at);
        return i;
    }

private:
    std::map<qint32, qint32> m_startByEnd;
};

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

}

QString AdifFile::decode(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    while (i < size && p[i] < 0x80)
        ++i;
    if (i == size)
        return QString::fromLatin1(data, size);
    if (validUtf8(p + i, size - i))
        return QString::fromUtf8(data, size);
    return Windows1252::decode(data, size);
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
    qint32 start = 0;
    if (n >= 3 && uchar(p[0]) == 0xEF && uchar(p[1]) == 0xBB && uchar(p[2]) == 0xBF)
        start = 3; // byte-order mark
    // A file that does not begin with "<" begins with its header, when an <EOH> ends one; when
    // every <EOH> it holds lies inside a value, it is read as a file without a header.
    const bool headerFirst = start < n && p[start] != '<' && MarkerSearch(QLatin1StringView("EOH")).from(p, n, start, n) >= 0;
    if (!parseFrom(start, headerFirst))
        parseFrom(start, false);
}

bool AdifFile::parseFrom(qint32 start, bool headerFirst)
{
    m_fields.clear();
    m_records.clear();
    m_guesses.clear();
    m_hasHeader = false;
    m_headerFirst = m_headerCount = 0;
    const char* p = m_bytes.constData();
    const qint32 n = qint32(m_bytes.size());
    qint32 pos = start;
    m_headerStart = m_headerEnd = pos;

    qint32 recordFirst = 0;    // first field of the record (or of the header) being read
    bool recordBad = false;
    qint32 recordStart = -1;   // position of its first tag
    qint32 cutAt = -1;         // the tag that the end of the file cuts
    int line = 1;
    qint32 counted = 0;        // line breaks counted up to here
    bool headerRecordTold = false;

    auto lineAt = [&](qint32 at) {
        line += countLines(p, counted, at);
        counted = at;
        return line;
    };
    const QLatin1StringView kEor("EOR"), kEoh("EOH");
    MarkerSearch eor(kEor);
    MarkerSearch eoh(kEoh);
    BlankStretches blanks;
    auto isField = [](const TagRead& t) { return t.kind == TagRead::Field && t.valuePos >= 0; };
    // True when a value ending at end ends on a field boundary: after it only blanks and line
    // breaks, then a field, <EOR>, <EOH> or the end of the file.
    auto onBoundary = [&](qint64 end) {
        if (end > n)
            return false;
        const qint32 q = blanks.endFrom(p, n, qint32(end));
        if (q == n)
            return true;
        if (p[q] != '<')
            return false;
        return endMarkerAt(p, n, q, kEor) > 0 || endMarkerAt(p, n, q, kEoh) > 0
               || isField(readTag(p, qMin(n, q + kTagWindow), q));
    };
    auto guess = [&](GuessKind kind, bool headerEnd, qint32 at, qint32 len) {
        m_guesses.append({kind, headerEnd, qint32(m_records.size()), at, len});
    };

    // A length kept whole although its value holds an end: reading goes back to that end when
    // what follows shows the length to be too long.
    struct Kept {
        qint32 field;      // its index in m_fields
        qint32 tagPos, tagLen, valuePos;
        qint32 end;        // the <EOR> or <EOH> its value holds
        bool headerEnd;
        bool recordBad;    // the record's mark before it
        qint32 guesses;    // the notes before it
    };
    QVector<Kept> kept;
    // While a value is kept past an end: the first field of each tag of the record, by a hash of
    // the tag in capitals.
    QHash<quint32, qint32> firstOfTag;
    auto sameTagAs = [&](const FieldRef& a, const FieldRef& b) {
        return sameTag(p + a.tagPos, a.tagLen, QLatin1StringView(p + b.tagPos, b.tagLen));
    };
    // The first field of the record before index with the tag of f, -1 when none (f is then
    // known as the first of its tag).
    auto seenBefore = [&](const FieldRef& f, qint32 index) {
        quint32 h = 2166136261u;
        for (qint32 i = 0; i < f.tagLen; ++i)
            h = (h ^ uchar(upper(p[f.tagPos + i]))) * 16777619u;
        const auto it = firstOfTag.constFind(h);
        if (it == firstOfTag.constEnd()) {
            firstOfTag.insert(h, index);
            return qint32(-1);
        }
        if (sameTagAs(m_fields[*it], f))
            return *it;
        // Two tags of one hash: the record's fields say.
        for (qint32 i = recordFirst; i < index; ++i)
            if (sameTagAs(m_fields[i], f))
                return i;
        return qint32(-1);
    };
    // The record (or the header) ends: what it kept stays kept, and the next one begins.
    auto endUnit = [&] {
        kept.clear();
        firstOfTag.clear();
        recordFirst = qint32(m_fields.size());
        recordBad = false;
        recordStart = -1;
    };
    // Back to the end held by kept[k]: its value ends there, what was read after it is read again.
    auto goBack = [&](qsizetype k) {
        const Kept c = kept[k];
        m_fields.resize(c.field);
        qint32 length = c.end - c.valuePos;
        while (length > 0 && isBlank(p[c.valuePos + length - 1]))
            --length;
        m_fields.append({c.tagPos, c.tagLen, c.valuePos, length});
        recordBad = c.recordBad;
        m_guesses.resize(c.guesses);
        guess(GuessKind::LengthCut, c.headerEnd, c.tagPos, c.tagLen);
        kept.resize(k);
        firstOfTag.clear();
        eor.reset(c.end);
        eoh.reset(c.end);
        pos = c.end;
        cutAt = -1;
    };
    // The latest value kept past an <EOH>; -1 when none.
    auto lastKeptPastEoh = [&] {
        for (qsizetype k = kept.size() - 1; k >= 0; --k)
            if (kept[k].headerEnd)
                return k;
        return qsizetype(-1);
    };
    // Appends a field; false when it shows a value kept before it to be too long (the record
    // would name a field of the value's record again) and reading went back to that value's end.
    auto append = [&](const FieldRef& f) {
        const qint32 index = qint32(m_fields.size());
        // (A header that begins the file may quote several records: its tags may repeat.)
        if (!kept.isEmpty() && !(headerFirst && inHeader())) {
            const qint32 first = seenBefore(f, index);
            for (qsizetype k = kept.size() - 1; first >= 0 && k >= 0; --k) {
                if (kept[k].field >= first) {
                    goBack(k);
                    return false;
                }
            }
        }
        m_fields.append(f);
        return true;
    };
    // A value kept past an end, just appended: the tags of its record so far are known from
    // here on.
    auto keep = [&](const FieldRef& f, qint32 end, bool headerEnd) {
        if (kept.isEmpty()) {
            for (qint32 i = recordFirst; i < qint32(m_fields.size()); ++i)
                seenBefore(m_fields[i], i);
        }
        kept.append({qint32(m_fields.size()) - 1, f.tagPos, f.tagLen, f.valuePos, end, headerEnd, recordBad,
                     qint32(m_guesses.size())});
        guess(GuessKind::KeptWhole, headerEnd, f.tagPos, f.tagLen);
    };
    // True when the fields of the record being read hold one that only a header has.
    auto holdsHeaderField = [&] {
        static const QLatin1StringView kHeaderTags[] = {QLatin1StringView("ADIF_VER"),
                                                        QLatin1StringView("CREATED_TIMESTAMP"),
                                                        QLatin1StringView("PROGRAMID"),
                                                        QLatin1StringView("PROGRAMVERSION")};
        for (qint32 i = recordFirst; i < qint32(m_fields.size()); ++i) {
            const FieldRef& f = m_fields[i];
            for (QLatin1StringView tag : kHeaderTags)
                if (sameTag(p + f.tagPos, f.tagLen, tag))
                    return true;
            if (f.tagLen > 7 && sameTag(p + f.tagPos, 7, QLatin1StringView("USERDEF")))
                return true;
        }
        return false;
    };

    // A value kept past an <EOH> was too long when the record it would begin holds the header's
    // own fields: the latest such value, -1 when none.
    auto headerKeptTooLong = [&] {
        const qsizetype k = lastKeptPastEoh();
        return k >= 0 && holdsHeaderField() ? k : qsizetype(-1);
    };

    for (;;) {
        while (pos < n) {
            const char* lt = static_cast<const char*>(std::memchr(p + pos, '<', size_t(n - pos)));
            if (!lt)
                break;
            const qint32 open = qint32(lt - p);
            bool odd = false;
            if (const qint32 size = endMarkerAt(p, n, open, kEor, &odd)) {
                if (inHeader()) {
                    const qsizetype k = headerKeptTooLong();
                    if (k >= 0) {
                        goBack(k);
                        continue;
                    }
                }
                if (headerFirst && inHeader()) {
                    // Inside a header that its <EOH> ends further on: a record's text quoted.
                    if (!headerRecordTold)
                        guess(GuessKind::HeaderRecord, false, open, size);
                    headerRecordTold = true;
                    pos = open + size;
                    continue;
                }
                const qint32 count = qint32(m_fields.size()) - recordFirst;
                if (count > 0 || recordBad) {
                    if (odd)
                        guess(GuessKind::OddEnd, false, open, size);
                    m_records.append({recordFirst, count, recordStart < 0 ? lineAt(open) : line, recordBad});
                }
                endUnit();
                pos = open + size;
                continue;
            }
            if (const qint32 size = endMarkerAt(p, n, open, kEoh, &odd)) {
                if (inHeader()) {
                    if (odd)
                        guess(GuessKind::OddEnd, true, open, size);
                    m_hasHeader = true;
                    m_headerEnd = open;
                    m_headerFirst = 0;
                    m_headerCount = qint32(m_fields.size());
                    for (GuessRef& g : m_guesses)
                        g.record = -1;
                    endUnit();
                }
                pos = open + size;
                continue;
            }
            const TagRead t = readTag(p, n, open);
            if (t.kind == TagRead::NoTag) {
                pos = open + 1;
                continue;
            }
            if (t.kind == TagRead::Cut) {
                cutAt = open;
                break;
            }
            if (t.kind == TagRead::Marker) {
                pos = t.next;
                continue;
            }
            // "<TAG:" length [":" type] ">"
            if (recordStart < 0) {
                recordStart = open;
                lineAt(open);
            }
            if (t.valuePos < 0) {
                if (!append({t.tagPos, t.tagLen, 0, -1}))
                    continue;
                recordBad = true;
                if (t.next >= n) {
                    cutAt = open; // the end of the file came inside the length
                    break;
                }
                pos = t.next;
                continue;
            }
            const qint32 value = t.valuePos;
            const qint64 end = value + t.length;
            // The end of the record (or of the header) that the value runs past, if any. In a
            // header that begins the file only its <EOH> ends it.
            qint32 stop = headerFirst && inHeader() ? -1 : eor.from(p, n, value, n);
            bool stopIsEoh = false;
            if (inHeader()) {
                const qint32 h = eoh.from(p, n, value, stop < 0 ? n : stop);
                if (h >= 0) {
                    stop = h;
                    stopIsEoh = true;
                }
            }
            if (stop >= 0 && end > stop && !onBoundary(end)) {
                // A length too long, as hand-edited files carry: the value ends at the end of its
                // record, without the blanks and line breaks that stand before it.
                qint32 length = stop - value;
                while (length > 0 && isBlank(p[value + length - 1]))
                    --length;
                if (!append({t.tagPos, t.tagLen, value, length}))
                    continue;
                guess(GuessKind::LengthCut, stopIsEoh, t.tagPos, t.tagLen);
                pos = stop;
            } else if (end > n) {
                if (!append({t.tagPos, t.tagLen, 0, -1}))
                    continue;
                recordBad = true;
                cutAt = open; // the end of the file came inside the value
                pos = t.next;
            } else {
                const FieldRef f{t.tagPos, t.tagLen, value, qint32(t.length)};
                if (!append(f))
                    continue;
                // A value that holds an end with a length that ends on a field boundary is kept
                // whole, until what follows shows otherwise.
                if (stop >= 0 && end > stop)
                    keep(f, stop, stopIsEoh);
                pos = qint32(end);
            }
        }
        // A header that no <EOH> ended, while a value of the header's own was kept past one: it
        // ended there.
        const qsizetype k = headerFirst && inHeader() ? headerKeptTooLong() : -1;
        if (k < 0)
            break;
        goBack(k);
    }
    if (headerFirst && inHeader())
        return false;
    // A last record without <EOR>: whole when its fields are, marked when the end of the file
    // cut one of them.
    const qint32 count = qint32(m_fields.size()) - recordFirst;
    if (count > 0 || recordBad || cutAt >= 0)
        m_records.append({recordFirst, count, recordStart < 0 ? lineAt(cutAt) : line, recordBad, cutAt >= 0});
    return true;
}

AdifFile::Guess AdifFile::guess(int i) const
{
    const GuessRef& g = m_guesses[i];
    Guess out{g.kind, g.record, g.headerEnd, {}, 0};
    const char* p = m_bytes.constData();
    if (g.kind == GuessKind::OddEnd)
        out.what = QString::fromLatin1(p + g.pos, g.len);
    else if (g.kind != GuessKind::HeaderRecord)
        out.what = QString::fromLatin1(p + g.pos, g.len).toUpper();
    out.line = g.record >= 0 ? m_records[g.record].line : 1 + countLines(p, 0, g.pos);
    return out;
}

bool AdifFile::sameGuess(int a, int b) const
{
    const GuessRef& x = m_guesses[a];
    const GuessRef& y = m_guesses[b];
    if (x.kind != y.kind || x.headerEnd != y.headerEnd || (x.record < 0) != (y.record < 0) || x.len != y.len)
        return false;
    const char* p = m_bytes.constData();
    if (x.kind == GuessKind::OddEnd)
        return std::memcmp(p + x.pos, p + y.pos, size_t(x.len)) == 0;
    return x.kind == GuessKind::HeaderRecord || sameTag(p + x.pos, x.len, QLatin1StringView(p + y.pos, y.len));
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
    for (qint32 i = m_headerFirst; i < m_headerFirst + m_headerCount; ++i) {
        const FieldRef& f = m_fields[i];
        if (f.valueLen >= 0 && tagIs(f, tag))
            return decode(m_bytes.constData() + f.valuePos, f.valueLen);
    }
    return {};
}

bool AdifFile::field(int record, QLatin1StringView tag, QString* value) const
{
    const RecordRef& r = m_records[record];
    for (qint32 i = r.first; i < r.first + r.count; ++i) {
        const FieldRef& f = m_fields[i];
        if (f.valueLen >= 0 && tagIs(f, tag)) {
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
    const RecordRef& r = m_records[record];
    for (qint32 i = r.first; i < r.first + r.count; ++i)
        if (tagIs(m_fields[i], tag))
            return true;
    return false;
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
        if (f.valueLen < 0)
            continue;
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
