#include "formats/adifreader.h"

#include "formats/adifindex.h"
#include "formats/textfile.h"
#include "formats/windows1252.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {
// The character c in UTF-8 at o; o moves past it.
inline void putUtf8(char*& o, char32_t c)
{
    if (c < 0x80) {
        *o++ = char(c);
    } else if (c < 0x800) {
        *o++ = char(0xC0 | (c >> 6));
        *o++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *o++ = char(0xE0 | (c >> 12));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    } else {
        *o++ = char(0xF0 | (c >> 18));
        *o++ = char(0x80 | ((c >> 12) & 0x3F));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    }
}

// Rule 1: a UTF-16 text without its byte-order mark, as Windows editors save "Unicode" text
// now and then: its first characters (up to 64, at least 2) each have a NUL byte on the same
// side and another byte beside it, and its text holds a "<" with a NUL beside it.
AdifFile::EncodingReason unmarkedUtf16(const QByteArray& bytes)
{
    const qsizetype units = std::min<qsizetype>(64, bytes.size() / 2);
    if (units < 2)
        return AdifFile::EncodingReason::NoneNeeded;
    for (const bool bigEndian : {false, true}) {
        bool nulBeside = true;
        for (qsizetype k = 0; k < units && nulBeside; ++k)
            nulBeside = bytes[2 * k + (bigEndian ? 0 : 1)] == 0 && bytes[2 * k + (bigEndian ? 1 : 0)] != 0;
        if (nulBeside && bytes.contains(bigEndian ? QByteArrayView("\0<", 2) : QByteArrayView("<\0", 2)))
            return bigEndian ? AdifFile::EncodingReason::Utf16BEUnmarked : AdifFile::EncodingReason::Utf16LEUnmarked;
    }
    return AdifFile::EncodingReason::NoneNeeded;
}
}

using namespace AdifScan;

QString AdifFile::decode(qint32 pos, qint32 size) const
{
    const char* data = m_bytes.constData() + pos;
    switch (m_encoding) {
    case Encoding::Ascii:
        return QString::fromLatin1(data, size);
    case Encoding::Utf8:
        // Rule 1: a value holding bytes that are not UTF-8 reads in code page 1252.
        return holdsNotUtf8(pos, size) ? Windows1252::decode(data, size) : QString::fromUtf8(data, size);
    case Encoding::Windows1252:
        break;
    }
    return Windows1252::decode(data, size);
}

bool AdifFile::holdsNotUtf8(qint32 pos, qint32 size) const
{
    const auto it = std::lower_bound(m_notUtf8.cbegin(), m_notUtf8.cend(), pos);
    return it != m_notUtf8.cend() && *it < pos + size;
}

// Rule 1. Each unit is read as its character; what the text cannot give whole is read as
// best it can and told in damage: half a surrogate pair reads as U+FFFD; a byte lost or added
// is found where the units from the next byte on are characters of one byte with a NUL beside
// them (ASCII tags, line breaks) though those from this byte are not, and the text is read
// again from the next byte, the byte left alone read as its character (a character that lost
// its NUL) or, a NUL, as U+FFFD (what is left of a character that lost its other byte); a last
// byte without its pair is read as its character, or passed over when it is a NUL.
QByteArray AdifFile::fromUtf16(const uchar* b, qint64 n, bool bigEndian, std::vector<Utf16Damage>* damage)
{
    auto unit = [&](qint64 i) { return bigEndian ? char16_t(b[i] << 8 | b[i + 1]) : char16_t(b[i] | b[i + 1] << 8); };
    // From byte i on, units of one byte with a NUL beside: four, or all there are.
    auto oneByteUnits = [&](qint64 i) {
        int k = 0;
        for (; k < 4 && i + 1 < n; ++k, i += 2) {
            const char16_t u = unit(i);
            if (u == 0 || u > 0xFF)
                return false;
        }
        return k > 0;
    };
    QByteArray out;
    out.resize(2 * n + 4); // a byte becomes three at most, a unit three, a pair of units four
    char* const begin = out.data();
    char* o = begin;
    auto damaged = [&](NoteKind kind) { damage->push_back({qint32(o - begin), kind}); };
    qint64 i = 0;
    while (i + 1 < n) {
        // ASCII characters other than NUL, four at a time.
        while (i + 8 <= n) {
            quint64 w = qFromLittleEndian<quint64>(b + i);
            if (bigEndian)
                w = (w >> 8 & 0x00FF00FF00FF00FFULL) | (w << 8 & 0xFF00FF00FF00FF00ULL);
            constexpr quint64 kLanes = 0x0001000100010001ULL, kTop = 0x8000800080008000ULL;
            if ((w & 0xFF80FF80FF80FF80ULL) != 0 || ((w - kLanes) & ~w & kTop) != 0)
                break;
            o[0] = char(w), o[1] = char(w >> 16), o[2] = char(w >> 32), o[3] = char(w >> 48);
            o += 4;
            i += 8;
        }
        if (i + 1 >= n)
            break;
        const char16_t u = unit(i);
        if (u != 0 && u < 0x80) {
            *o++ = char(u);
            i += 2;
        } else if (oneByteUnits(i + 1)) {
            damaged(NoteKind::Utf16Shift);
            if (b[i] == 0)
                damaged(NoteKind::Utf16Damaged);
            putUtf8(o, b[i] != 0 ? char32_t(b[i]) : char32_t(0xFFFD));
            ++i;
        } else if (QChar::isHighSurrogate(u) && i + 3 < n && QChar::isLowSurrogate(unit(i + 2))) {
            putUtf8(o, QChar::surrogateToUcs4(u, unit(i + 2)));
            i += 4;
        } else if (QChar::isSurrogate(u)) {
            damaged(NoteKind::Utf16Damaged);
            putUtf8(o, 0xFFFD);
            i += 2;
        } else {
            putUtf8(o, u);
            i += 2;
        }
    }
    if (i < n) {
        damaged(NoteKind::Utf16OddEnd);
        if (b[i] != 0)
            putUtf8(o, b[i]);
    }
    out.truncate(o - begin);
    out.squeeze();
    return out;
}

bool AdifFile::takeText(const QByteArray& bytes)
{
    // Rule 1: a UTF-16 file (Notepad's "Unicode", PowerShell's ">"), with its byte-order mark
    // or without it, is read as its text in UTF-8, whose lengths rule 4 then counts.
    m_damage.clear();
    m_utf16 = bytes.startsWith("\xFF\xFE")   ? EncodingReason::Utf16LE
              : bytes.startsWith("\xFE\xFF") ? EncodingReason::Utf16BE
                                             : unmarkedUtf16(bytes);
    if (m_utf16 != EncodingReason::NoneNeeded) {
        const qint64 mark = m_utf16 == EncodingReason::Utf16LE || m_utf16 == EncodingReason::Utf16BE ? 2 : 0;
        const bool bigEndian = m_utf16 == EncodingReason::Utf16BE || m_utf16 == EncodingReason::Utf16BEUnmarked;
        QByteArray text = fromUtf16(reinterpret_cast<const uchar*>(bytes.constData()) + mark, bytes.size() - mark,
                                    bigEndian, &m_damage);
        if (text.size() > TextFile::kLargestFile) {
            *this = AdifFile();
            return false;
        }
        m_bytes = std::move(text);
    } else {
        m_bytes = bytes;
    }
    return true;
}

// Rule 1: before the walk, and again when the header names this program as the writer (its
// files are code page 1252, unless a byte-order mark says an editor saved them since).
void AdifFile::decideEncoding(const TagIndex& index)
{
    m_utf8Characters = index.utf8Characters;
    m_bytesNotUtf8 = qint32(index.notUtf8.size());
    if (m_utf16 != EncodingReason::NoneNeeded) {
        m_encoding = Encoding::Utf8;
        m_encodingReason = m_utf16;
    } else if (m_start > 0) { // after a byte-order mark
        m_encoding = Encoding::Utf8;
        m_encodingReason = EncodingReason::ByteOrderMark;
    } else if (index.firstHigh < 0) {
        m_encoding = Encoding::Ascii;
        m_encodingReason = EncodingReason::NoneNeeded;
    } else if (m_own) {
        // Its files are code page 1252, one byte a character; saved again in UTF-8 by an
        // editor, they keep their lengths in characters.
        const bool savedInUtf8 = m_bytesNotUtf8 == 0 && lengthsCountCharacters(index);
        m_encoding = savedInUtf8 ? Encoding::Utf8 : Encoding::Windows1252;
        m_encodingReason = savedInUtf8 ? EncodingReason::OwnProgramUtf8 : EncodingReason::OwnProgram;
    } else if (m_bytesNotUtf8 == 0) {
        m_encoding = Encoding::Utf8;
        m_encodingReason = EncodingReason::ValidUtf8;
    } else if (m_utf8Characters > m_bytesNotUtf8) {
        m_encoding = Encoding::Utf8;
        m_encodingReason = EncodingReason::MostlyUtf8;
    } else {
        m_encoding = Encoding::Windows1252;
        m_encodingReason = EncodingReason::NotUtf8;
    }
}

// Rule 1, for a file of this program that is all valid UTF-8: a value that holds multi-byte
// characters ends on a field boundary only by its length counted in characters. A length counted
// in bytes fits both readings (code page 1252 counts a byte a character) and tells nothing.
bool AdifFile::lengthsCountCharacters(const TagIndex& index) const
{
    const char* p = m_bytes.constData();
    const qint32 n = qint32(m_bytes.size());
    std::vector<qint32> before;
    for (size_t i = index.tagFrom(m_headerEnd); i < index.tags.size(); ++i) {
        const Tag& t = index.tags[i];
        if (t.kind != TagKind::Field || t.length == 0)
            continue;
        const qint64 e = qint64(t.end) + t.length;
        const qint64 c = unitsEnd(p, n, t.end, t.length, false, before);
        if (c == e)
            continue; // no multi-byte character in it
        if (c >= 0 && index.boundaryAt(c, n, index.tagFrom(c)) && !index.boundaryAt(e, n, index.tagFrom(e)))
            return true;
    }
    return false;
}

// Rule 1, after the walk: the note that names the encoding, with the first text outside ASCII
// as it reads (in the first value that holds a byte above 127, else in the line that holds
// the first), what a UTF-16 file could not give whole, and in a UTF-8 file a note for each
// value that holds bytes that are not UTF-8.
void AdifFile::nameEncoding(const TagIndex& index)
{
    noteUtf16Damage(index);
    if (index.firstHigh < 0 && m_utf16 != EncodingReason::NoneNeeded) {
        // A UTF-16 file is named also when all its text is ASCII.
        m_notes.insert(0, {NoteKind::Encoding, Place::File, false, 0, 0, -1, 1, 0, -1, 0});
        return;
    }
    if (m_encoding == Encoding::Ascii || index.firstHigh < 0)
        return;
    const char* p = m_bytes.constData();
    // A UTF-8 file that also holds bytes that are not UTF-8: its values read in one encoding
    // or the other, each by its bytes.
    const bool mixed = m_encoding == Encoding::Utf8 && !index.notUtf8.empty();
    // A file all of valid UTF-8 whose lengths fit code page 1252 as well (none of them counts
    // characters) could be either.
    const bool either = m_encodingReason == EncodingReason::ValidUtf8
                        && std::none_of(m_notes.cbegin(), m_notes.cend(), [](const NoteRef& r) {
                               return r.kind == NoteKind::CharLengths || r.kind == NoteKind::Utf16Lengths;
                           });
    if ((m_encoding == Encoding::Windows1252 || mixed || either) && index.utf8Characters > 0) {
        // A value whose bytes above 127 all form UTF-8 characters may be UTF-8 text in a code
        // page 1252 file (logs joined from two programs, or saved by an editor), or code page
        // 1252 text that happens to form UTF-8 ("PERÚ…"): kept as it reads, and told. In a
        // UTF-8 file that could be code page 1252, such a value reads in UTF-8 and may be code
        // page 1252 ("JOSÉ’S"): told as well.
        // The values that hold a UTF-8 character, found from the characters (fields stand in
        // file order): a file with few of them is not read again.
        const NoteKind kind = m_encoding == Encoding::Utf8 ? NoteKind::Utf8AmongNotUtf8 : NoteKind::Utf8InCp1252;
        const uchar* u = reinterpret_cast<const uchar*>(p);
        const qint32 n = qint32(m_bytes.size());
        qint32 last = -1; // the last field looked at
        for (qint32 i = nextHighByte(u, index.firstHigh, n); i < n; i = nextHighByte(u, i, n)) {
            const int length = utf8Sequence(u + i, n - i);
            const qint32 at = i;
            i += length > 0 ? length : 1;
            if (length == 0)
                continue;
            const qint32 k = fieldHolding(at, length);
            if (k < 0 || k == last)
                continue;
            last = k;
            // Every byte above 127 of the value forms a UTF-8 character.
            const FieldRef& f = m_fields[size_t(k)];
            const uchar* v = u + f.valuePos;
            bool all = true;
            for (qint32 b = 0; b < f.valueLen && all;) {
                const int l = v[b] < 0x80 ? 1 : utf8Sequence(v + b, f.valueLen - b);
                all = l > 0;
                b += l;
            }
            if (!all)
                continue;
            if (k < m_headerCount) {
                m_notes.append({kind, Place::Header, false, 0, f.tagPos, f.tagLen, index.lineOf(f.valuePos), 0,
                                f.valuePos, f.valueLen});
                continue;
            }
            const qint32 r = recordOfField(k);
            if (r >= 0)
                m_notes.append({kind, Place::Record, false, r, f.tagPos, f.tagLen, m_records[r].line, 0, f.valuePos,
                                f.valueLen});
        }
    }
    if (mixed) {
        m_notUtf8 = index.notUtf8;
        // A note for each value that holds one of them, in the header or in a record.
        auto add = [&](const FieldRef& f, Place place, qint32 record, qint32 line) {
            if (holdsNotUtf8(f.valuePos, f.valueLen))
                m_notes.append({NoteKind::NotUtf8Value, place, false, record, f.tagPos, f.tagLen, line, 0, -1, 0});
        };
        for (qint32 i = 0; i < m_headerCount; ++i)
            add(m_fields[size_t(i)], Place::Header, 0, index.lineOf(m_fields[size_t(i)].valuePos));
        for (qint32 r = 0; r < m_records.size(); ++r)
            for (qint32 i = m_records[r].first; i < m_records[r].first + m_records[r].count; ++i)
                add(m_fields[size_t(i)], Place::Record, r, m_records[r].line);
    }
    // The first value with a byte above 127, in file order.
    qint32 quotePos = index.firstHigh, quoteLen = 0;
    const FieldRef* quoted = nullptr;
    for (const FieldRef& f : m_fields) {
        const char* v = p + f.valuePos;
        if (std::any_of(v, v + f.valueLen, [](char c) { return uchar(c) >= 0x80; })) {
            quoted = &f;
            break;
        }
    }
    if (quoted) {
        quotePos = quoted->valuePos;
        quoteLen = quoted->valueLen;
    } else {
        // The line that holds the first byte above 127.
        const qint32 line = index.lineOf(index.firstHigh);
        quotePos = line > 1 ? index.lineBreaks[size_t(line - 2)] + 1 : m_start;
        quoteLen = (line - 1 < qint32(index.lineBreaks.size()) ? index.lineBreaks[size_t(line - 1)] + 1
                                                                 : qint32(m_bytes.size()))
                   - quotePos;
    }
    const qint32 firstNotUtf8 = index.notUtf8.empty() ? 0 : index.lineOf(index.notUtf8.front());
    m_notes.insert(0, {NoteKind::Encoding, Place::File, false, 0, quotePos, quoteLen,
                       index.lineOf(quoted ? quoteStart(quotePos, quoteLen) : index.firstHigh), firstNotUtf8, -1, 0});
}

// Rule 1: each character of a UTF-16 file that could not be read whole is told on its line,
// by the field whose value holds it; a byte lost or added, and an odd last byte, on their own.
void AdifFile::noteUtf16Damage(const TagIndex& index)
{
    for (const Utf16Damage& d : m_damage) {
        if (d.kind == NoteKind::Utf16Damaged) {
            const qint32 k = fieldHolding(d.pos, 3); // U+FFFD is three bytes
            const qint32 r = k < 0 ? -1 : recordOfField(k);
            if (r >= 0 || (k >= 0 && k < m_headerCount)) {
                const FieldRef& f = m_fields[size_t(k)];
                m_notes.append({d.kind, r >= 0 ? Place::Record : Place::Header, false, std::max(r, 0), f.tagPos,
                                f.tagLen, r >= 0 ? m_records[r].line : index.lineOf(f.valuePos), 0, -1, 0});
                continue;
            }
        }
        // An odd last byte stands after the text it ends.
        const qint32 at = d.kind == NoteKind::Utf16OddEnd ? std::max(m_start, d.pos - 1) : d.pos;
        const Place place = m_hasHeader && d.pos < m_headerEnd ? Place::Header : Place::Outside;
        m_notes.append({d.kind, place, false, 0, d.pos, 0, index.lineOf(at), 0, -1, 0});
    }
}
