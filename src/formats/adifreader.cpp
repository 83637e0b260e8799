#include "formats/adifreader.h"

#include "formats/textfile.h"
#include "formats/windows1252.h"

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
    int line = 1;
    qint32 counted = 0;        // line breaks counted up to here

    auto lineAt = [&](qint32 at) {
        line += countLines(p, counted, at);
        counted = at;
        return line;
    };
    // The "<" of the first <EOR> (any letter case) at or after a position, -1 when none; the
    // positions asked for only grow, so the file is searched once.
    qint32 eorFound = -2; // not searched yet
    auto eorFrom = [&](qint32 from) {
        if (eorFound == -1 || (eorFound >= from))
            return eorFound;
        qint32 i = from;
        eorFound = -1;
        while (i + 5 <= n) {
            const char* lt = static_cast<const char*>(std::memchr(p + i, '<', size_t(n - i)));
            if (!lt)
                break;
            i = qint32(lt - p);
            if (i + 5 <= n && sameTag(p + i + 1, 3, QLatin1StringView("EOR")) && p[i + 4] == '>') {
                eorFound = i;
                break;
            }
            ++i;
        }
        return eorFound;
    };

    while (pos < n) {
        const char* lt = static_cast<const char*>(std::memchr(p + pos, '<', size_t(n - pos)));
        if (!lt)
            break;
        const qint32 open = qint32(lt - p);
        // The tag's name runs to ":" or ">"; another "<" first means this one was plain text.
        qint32 j = open + 1;
        while (j < n && p[j] != ':' && p[j] != '>' && p[j] != '<' && j - open <= 64)
            ++j;
        if (j >= n || p[j] == '<' || j - open > 64 || j == open + 1) {
            pos = open + 1;
            continue;
        }
        const qint32 tagPos = open + 1;
        const qint32 tagLen = j - tagPos;
        if (p[j] == '>') {
            if (sameTag(p + tagPos, tagLen, QLatin1StringView("EOR"))) {
                const qint32 count = qint32(m_fields.size()) - recordFirst;
                if (count > 0 || recordBad)
                    m_records.append({recordFirst, count, recordStart < 0 ? lineAt(open) : line, recordBad});
                recordFirst = qint32(m_fields.size());
                recordBad = false;
                recordStart = -1;
            } else if (sameTag(p + tagPos, tagLen, QLatin1StringView("EOH")) && m_records.isEmpty() && !m_hasHeader) {
                m_hasHeader = true;
                m_headerEnd = open;
                m_headerFirst = 0;
                m_headerCount = qint32(m_fields.size());
                recordFirst = qint32(m_fields.size());
                recordBad = false;
                recordStart = -1;
            }
            pos = j + 1;
            continue;
        }
        // "<TAG:" length [":" type] ">"
        if (recordStart < 0) {
            recordStart = open;
            lineAt(open);
        }
        qint32 k = j + 1;
        while (k < n && p[k] == ' ')
            ++k;
        qint64 length = 0;
        int digits = 0;
        while (k < n && p[k] >= '0' && p[k] <= '9' && digits <= 10) {
            length = length * 10 + (p[k] - '0');
            ++digits;
            ++k;
        }
        while (k < n && p[k] == ' ')
            ++k;
        if (k < n && p[k] == ':') {
            ++k;
            while (k < n && k - j < 80 && p[k] != '>' && p[k] != '<')
                ++k;
        }
        bool ok = digits > 0 && digits <= 10 && k < n && p[k] == '>';
        if (ok) {
            // A value never runs past the <EOR> of its record: a length too long for it ends
            // there, and the record's end is read as such.
            const qint32 eor = eorFrom(k + 1);
            if (eor >= 0 && length > qint64(eor) - (k + 1))
                length = eor - (k + 1);
            ok = length <= qint64(n) - (k + 1);
        }
        if (!ok) {
            m_fields.append({tagPos, tagLen, 0, -1});
            recordBad = true;
            pos = j + 1;
            continue;
        }
        m_fields.append({tagPos, tagLen, k + 1, qint32(length)});
        pos = k + 1 + qint32(length);
    }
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
