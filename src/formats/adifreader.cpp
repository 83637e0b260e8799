#include "formats/adifreader.h"

#include "formats/textfile.h"
#include "formats/windows1252.h"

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

// The "<" of the first marker such as <EOR> (any letter case) at or after a position and before
// a limit, -1 when none; the positions and limits asked for only grow, so the file is searched
// once.
class MarkerSearch {
public:
    explicit MarkerSearch(QLatin1StringView name) : m_name(name) {}
    qint32 from(const char* p, qint32 at, qint32 limit)
    {
        if (m_found >= at || (m_found < 0 && m_searchedTo >= limit))
            return m_found;
        const qint32 size = qint32(m_name.size()) + 2;
        qint32 i = qMax(at, m_searchedTo);
        m_found = -1;
        while (i + size <= limit) {
            const char* lt = static_cast<const char*>(std::memchr(p + i, '<', size_t(limit - i)));
            if (!lt)
                break;
            i = qint32(lt - p);
            if (i + size <= limit && sameTag(p + i + 1, size - 2, m_name) && p[i + size - 1] == '>') {
                m_found = i;
                break;
            }
            ++i;
        }
        m_searchedTo = m_found >= 0 ? m_found : limit;
        return m_found;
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
    m_fields.clear();
    m_records.clear();
    m_hasHeader = false;
    m_headerFirst = m_headerCount = 0;
    const char* p = m_bytes.constData();
    const qint32 n = qint32(m_bytes.size());
    qint32 pos = 0;
    if (n >= 3 && uchar(p[0]) == 0xEF && uchar(p[1]) == 0xBB && uchar(p[2]) == 0xBF)
        pos = 3; // byte-order mark
    m_headerStart = m_headerEnd = pos;

    qint32 recordFirst = 0;    // first field of the record being read
    bool recordBad = false;
    qint32 recordStart = -1;   // position of its first tag
    qint32 cutAt = -1;         // the tag that the end of the file cuts
    int line = 1;
    qint32 counted = 0;        // line breaks counted up to here

    auto lineAt = [&](qint32 at) {
        line += countLines(p, counted, at);
        counted = at;
        return line;
    };
    MarkerSearch eor(QLatin1StringView("EOR"));
    MarkerSearch eoh(QLatin1StringView("EOH"));
    BlankStretches blanks;
    // The tag after the blanks and line breaks from a position; NoTag at the end of the file
    // and before other text.
    auto tagAfterBlanks = [&](qint32 at, qint32* q) {
        *q = blanks.endFrom(p, n, at);
        return *q < n && p[*q] == '<' ? readTag(p, qMin(n, *q + kTagWindow), *q) : TagRead();
    };
    auto isField = [](const TagRead& t) { return t.kind == TagRead::Field && t.valuePos >= 0; };
    // True when a value ending at end ends on a field boundary: after it only blanks and line
    // breaks, then a field, <EOR>, <EOH> or the end of the file.
    auto onBoundary = [&](qint64 end) {
        if (end > n)
            return false;
        qint32 q = 0;
        const TagRead t = tagAfterBlanks(qint32(end), &q);
        if (q == n || isField(t))
            return true;
        return t.kind == TagRead::Marker
               && (sameTag(p + t.tagPos, t.tagLen, QLatin1StringView("EOR"))
                   || sameTag(p + t.tagPos, t.tagLen, QLatin1StringView("EOH")));
    };
    // True when the <EOR> or <EOH> at a position is the end of a record or of the header for
    // certain: a field follows it.
    auto fieldAfter = [&](qint32 marker) {
        qint32 q = 0;
        return isField(tagAfterBlanks(marker + 5, &q));
    };

    while (pos < n) {
        const char* lt = static_cast<const char*>(std::memchr(p + pos, '<', size_t(n - pos)));
        if (!lt)
            break;
        const qint32 open = qint32(lt - p);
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
            if (sameTag(p + t.tagPos, t.tagLen, QLatin1StringView("EOR"))) {
                const qint32 count = qint32(m_fields.size()) - recordFirst;
                if (count > 0 || recordBad)
                    m_records.append({recordFirst, count, recordStart < 0 ? lineAt(open) : line, recordBad});
                recordFirst = qint32(m_fields.size());
                recordBad = false;
                recordStart = -1;
            } else if (sameTag(p + t.tagPos, t.tagLen, QLatin1StringView("EOH")) && inHeader()) {
                m_hasHeader = true;
                m_headerEnd = open;
                m_headerFirst = 0;
                m_headerCount = qint32(m_fields.size());
                recordFirst = qint32(m_fields.size());
                recordBad = false;
                recordStart = -1;
            }
            pos = t.next;
            continue;
        }
        // "<TAG:" length [":" type] ">"
        if (recordStart < 0) {
            recordStart = open;
            lineAt(open);
        }
        if (t.valuePos < 0) {
            m_fields.append({t.tagPos, t.tagLen, 0, -1});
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
        // The end of the record (or of the header) that the value runs past, if any.
        qint32 stop = eor.from(p, value, n);
        if (inHeader()) {
            const qint32 h = eoh.from(p, value, stop < 0 ? n : stop);
            if (h >= 0)
                stop = h;
        }
        qint32 length = 0;
        // A value may hold "<EOR>" (or "<EOH>"): its length is kept when it ends on a field
        // boundary, unless a field follows that <EOR>, which then ends the record for certain.
        if (stop >= 0 && end > stop && (!onBoundary(end) || fieldAfter(stop))) {
            // A length too long, as hand-edited files carry: the value ends at the end of its
            // record, without the blanks and line breaks that stand before it.
            length = stop - value;
            while (length > 0 && isBlank(p[value + length - 1]))
                --length;
            pos = stop;
        } else if (end > n) {
            m_fields.append({t.tagPos, t.tagLen, 0, -1});
            recordBad = true;
            cutAt = open; // the end of the file came inside the value
            pos = t.next;
            continue;
        } else {
            length = qint32(t.length);
            pos = qint32(end);
        }
        m_fields.append({t.tagPos, t.tagLen, value, length});
    }
    // A last record without <EOR>: whole when its fields are, marked when the end of the file
    // cut one of them.
    const qint32 count = qint32(m_fields.size()) - recordFirst;
    if (count > 0 || recordBad || cutAt >= 0)
        m_records.append({recordFirst, count, recordStart < 0 ? lineAt(cutAt) : line, recordBad, cutAt >= 0});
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

void AdifFile::fields(int record, const QVector<QLatin1StringView>& tags, QString* values, bool* present) const
{
    const int wanted = int(tags.size());
    for (int k = 0; k < wanted; ++k) {
        values[k].clear();
        present[k] = false;
    }
    const RecordRef& r = m_records[record];
    const char* b = m_bytes.constData();
    for (qint32 i = r.first; i < r.first + r.count; ++i) {
        const FieldRef& f = m_fields[i];
        if (f.valueLen < 0)
            continue;
        for (int k = 0; k < wanted; ++k) {
            if (!present[k] && sameTag(b + f.tagPos, f.tagLen, tags[k])) {
                present[k] = true;
                values[k] = decode(b + f.valuePos, f.valueLen);
                break;
            }
        }
    }
}
