#include "formats/adifreader.h"

#include "formats/adifindex.h"
#include "formats/textfile.h"
#include "formats/windows1252.h"

#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

using namespace AdifScan;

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

// Rule 1: a UTF-16 or UTF-32 text without its byte-order mark, as Windows editors save
// "Unicode" text now and then: its first characters (up to 64, at least 2) each have a NUL
// byte on the same side and another byte beside it, and its text holds a "<" with a NUL beside
// it; or, whatever characters stand before, the first readable tag of the file is written in
// units of two or four bytes, each ASCII character with its NULs beside it. The tag's place
// gives the order of the bytes: a "<" at an even place followed by its NUL is little-endian,
// one preceded by it big-endian (a byte lost before that tag: the order it is written in).
AdifFile::EncodingReason unmarkedText(const QByteArray& bytes)
{
    using Reason = AdifFile::EncodingReason;
    const qsizetype units = std::min<qsizetype>(64, bytes.size() / 2);
    for (const bool bigEndian : {false, true}) {
        bool nulBeside = units >= 2;
        for (qsizetype k = 0; k < units && nulBeside; ++k)
            nulBeside = bytes[2 * k + (bigEndian ? 0 : 1)] == 0 && bytes[2 * k + (bigEndian ? 1 : 0)] != 0;
        if (nulBeside && bytes.contains(bigEndian ? QByteArrayView("\0<", 2) : QByteArrayView("<\0", 2)))
            return bigEndian ? Reason::Utf16BEUnmarked : Reason::Utf16LEUnmarked;
    }
    const uchar* b = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 n = bytes.size();
    for (qint64 q = 0; q < n; ++q) {
        const void* lt = std::memchr(b + q, '<', size_t(n - q));
        if (!lt)
            break;
        q = static_cast<const uchar*>(lt) - b;
        if (plainTagEnd<1>(b, n, q, false) >= 0)
            return Reason::NoneNeeded; // a tag in bytes of their own
        if (q % 4 == 0 && plainTagEnd<4>(b, n, q, false) >= 0)
            return Reason::Utf32LEUnmarked;
        if (q % 4 == 3 && plainTagEnd<4>(b, n, q - 3, true) >= 0)
            return Reason::Utf32BEUnmarked;
        const bool little = plainTagEnd<2>(b, n, q, false) >= 0;
        const bool big = plainTagEnd<2>(b, n, q - 1, true) >= 0;
        if (little && (q % 2 == 0 || !big))
            return Reason::Utf16LEUnmarked;
        if (big)
            return Reason::Utf16BEUnmarked;
    }
    return Reason::NoneNeeded;
}

// How likely a unit is in a text of the kind a log holds, in a reading by units of [.., end):
// a surrogate pair is seldom made by chance (1 for each of its units); a control character, a
// multiple of 256 (a byte read with the NUL of the ASCII character beside it), half a surrogate
// pair, a private or no character are what a reading one byte off makes (-1); a NUL
// is hardly ever text (-2); any other, 0.
struct Likelihood {
    const uchar* b;
    qint64 n;
    bool bigEndian;
    char16_t unit(qint64 i) const
    {
        return bigEndian ? char16_t(b[i] << 8 | b[i + 1]) : char16_t(b[i] | b[i + 1] << 8);
    }
    int operator()(qint64 i, qint64 from, qint64 end) const
    {
        const char16_t u = unit(i);
        if (u == '\t' || u == '\n' || u == '\r')
            return 0;
        if (u == 0)
            return -2;
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || (u & 0xFF) == 0)
            return -1;
        if (QChar::isHighSurrogate(u))
            return i + 3 < end && QChar::isLowSurrogate(unit(i + 2)) ? 1 : -1;
        if (QChar::isLowSurrogate(u))
            return i - 2 >= from && QChar::isHighSurrogate(unit(i - 2)) ? 1 : -1;
        return (u >= 0xE000 && u < 0xF900) || u >= 0xFFFE ? -1 : 0;
    }
};

// Rule 1: the places of the bytes of a UTF-16 text (n bytes, in the order given) at which the
// reading goes on one byte further, each the place of a byte read alone, in order. A byte lost
// or added breaks the text's structure: its tags written plainly (plainTagEnd), written at the
// parity of the text's units, stand at the other parity from that byte on. Where they switch
// parity, the byte stands between the end of the last tag at the old parity and the first at
// the new: where the reading, by units at the old parity up to it and at the new after it, is
// the likeliest (Likelihood), a byte read alone that is no ASCII character counting as an
// unlikely unit; the first such place. Tags at the other parity that the reading at this
// parity goes on after are text whose characters happen to form them: one tag alone (it takes
// five characters, each a multiple of 256, in a row), or tags inside the value of the field
// before them, whose length, counted in characters, in UTF-16 units or in UTF-8 bytes, ends
// where the tags at this parity go on: no byte was lost there.
std::vector<qint64> realignments(const uchar* b, qint64 n, bool bigEndian)
{
    struct Readable {
        qint64 at, end;
        qint64 length; // a field's declared length; -1 for an end
    };
    std::vector<Readable> tags;
    for (qint64 q = 0; q < n; ++q) {
        const void* lt = std::memchr(b + q, '<', size_t(n - q));
        if (!lt)
            break;
        q = static_cast<const uchar*>(lt) - b;
        const qint64 s = bigEndian ? q - 1 : q;
        qint64 length = -1;
        if (const qint64 e = plainTagEnd<2>(b, n, s, bigEndian, &length); e >= 0) {
            tags.push_back({s, e, length});
            q = e - 1;
        }
    }
    const Likelihood likely{b, n, bigEndian};
    // The value of the field of tag k, by its length in any count, holds the tags up to last
    // and ends where blanks, then tag next, follow.
    auto holds = [&](size_t k, size_t last, size_t next) {
        const qint64 length = tags[k].length;
        if (length < 0)
            return false;
        qint64 characters = 0, units = 0, bytes = 0;
        for (qint64 i = tags[k].end; i + 1 < n && i <= tags[next].at; i += 2) {
            if ((characters == length || units == length || bytes == length) && i >= tags[last].end) {
                qint64 j = i;
                while (j + 1 < n && j < tags[next].at
                       && (likely.unit(j) == ' ' || likely.unit(j) == '\r' || likely.unit(j) == '\n'))
                    j += 2;
                if (j == tags[next].at)
                    return true;
            }
            if (characters > length && units > length && bytes > length)
                return false;
            const char16_t u = likely.unit(i);
            characters += QChar::isLowSurrogate(u) ? 0 : 1;
            units += 1;
            bytes += u < 0x80 ? 1 : u < 0x800 || QChar::isSurrogate(u) ? 2 : 3;
        }
        return false;
    };
    std::vector<qint64> out;
    std::vector<int> before, after;
    qint64 parity = 0, from = 0; // from: after the last tag at this parity
    for (size_t k = 0; k < tags.size();) {
        if ((tags[k].at & 1) == parity) {
            from = tags[k].end;
            ++k;
            continue;
        }
        size_t run = k;
        while (run < tags.size() && (tags[run].at & 1) != parity)
            ++run;
        if (run < tags.size() && (run - k < 2 || (k > 0 && holds(k - 1, run - 1, run)))) {
            k = run; // the reading goes on at this parity after it
            continue;
        }
        // The places the byte may stand at: from, from + 2, ... up to the tag's "<" less one.
        const qint64 end = tags[k].at;
        const size_t places = size_t((end - from + 1) / 2);
        before.assign(places + 1, 0); // the likelihood of the units at the old parity before each place
        after.assign(places + 1, 0);  // and at the new parity after it
        for (size_t j = 0; j < places; ++j)
            before[j + 1] = before[j] + likely(from + 2 * qint64(j), from, end);
        for (size_t j = places; j-- > 0;) {
            const qint64 i = from + 2 * qint64(j) + 1;
            after[j] = after[j + 1] + (i + 1 < end ? likely(i, from + 1, end) : 0);
        }
        auto pair = [&](qint64 high, qint64 low) {
            return high >= from && low + 1 < end && QChar::isHighSurrogate(likely.unit(high))
                   && QChar::isLowSurrogate(likely.unit(low));
        };
        qint64 at = end - 1;
        int likeliest = std::numeric_limits<int>::min();
        for (size_t j = 0; j < places; ++j) {
            const qint64 place = from + 2 * qint64(j);
            int score = before[j] + after[j] + (b[place] != 0 && b[place] < 0x80 ? 0 : -1);
            // A surrogate pair the byte parts: each half alone.
            score -= (pair(place - 2, place) ? 2 : 0) + (pair(place - 1, place + 1) ? 2 : 0);
            if (score > likeliest) {
                likeliest = score;
                at = place;
            }
        }
        out.push_back(at);
        parity ^= 1;
        from = tags[k].end;
        ++k;
    }
    return out;
}

// Rule 1: every unit of a UTF-16 text (count units, read from the n bytes b in the order
// given) reads as its character: none is half a surrogate pair, and none from U+3C00 to U+3CFF
// holds the "<" of a readable tag at the other parity. Sixty-four units at a time.
bool plainUnits(const char16_t* u, qsizetype count, const uchar* b, qint64 n, bool bigEndian)
{
    // (In a form the compiler turns into vector instructions.)
    auto special = [](unsigned c) { return unsigned((c & 0xF800) == 0xD800) | unsigned((c & 0xFF00) == 0x3C00); };
    qsizetype next = 0; // the first unit not looked at one by one
    for (qsizetype k = 0; k < count; k += 64) {
        unsigned any = 0;
        if (k + 64 <= count) {
            for (int j = 0; j < 64; ++j)
                any |= special(u[k + j]);
        } else {
            for (qsizetype j = k; j < count; ++j)
                any |= special(u[j]);
        }
        if (!any)
            continue;
        for (qsizetype j = std::max(k, next); j < std::min(count, k + 64); ++j) {
            const char16_t c = u[j];
            if (QChar::isHighSurrogate(c) && j + 1 < count && QChar::isLowSurrogate(u[j + 1])) {
                next = ++j + 1;
                continue;
            }
            if (QChar::isSurrogate(c))
                return false;
            if ((c >> 8) == '<' && plainTagEnd<2>(b, n, bigEndian ? 2 * j - 1 : 2 * j + 1, bigEndian) >= 0)
                return false;
        }
    }
    return true;
}
}

// UTF-8 text some of whose characters lost a byte: each such character, a byte that begins one
// and the bytes that continue it up to where it breaks off, reads as one U+FFFD, as does a byte
// that stands alone.
static QString brokenUtf8(const char* data, qint32 size)
{
    const uchar* u = reinterpret_cast<const uchar*>(data);
    QString out;
    out.reserve(size);
    qint32 from = 0; // the first byte not in out
    for (qint32 i = 0; i < size;) {
        if (u[i] < 0x80) {
            ++i;
            continue;
        }
        if (const int length = utf8Sequence(u + i, size - i); length > 0) {
            i += length;
            continue;
        }
        out += QString::fromUtf8(data + from, i - from);
        out += QChar(QChar::ReplacementCharacter);
        const int wanted = u[i] >= 0xC2 && u[i] <= 0xF4 ? (u[i] < 0xE0 ? 1 : u[i] < 0xF0 ? 2 : 3) : 0;
        ++i;
        for (int k = 0; k < wanted && i < size && continues(char(u[i])); ++k)
            ++i;
        from = i;
    }
    out += QString::fromUtf8(data + from, size - from);
    return out;
}

QString AdifFile::decode(qint32 pos, qint32 size) const
{
    const char* data = m_bytes.constData() + pos;
    switch (m_encoding) {
    case Encoding::Ascii:
        return QString::fromLatin1(data, size);
    case Encoding::Utf8:
        // Rule 1: a value holding bytes that are not UTF-8 reads in code page 1252, unless it is
        // otherwise UTF-8 (a character that lost a byte).
        if (holdsNotUtf8(pos, size))
            return Windows1252::decode(data, size);
        if (!m_brokenUtf8.empty() && std::lower_bound(m_brokenUtf8.cbegin(), m_brokenUtf8.cend(), pos)
                                           != std::lower_bound(m_brokenUtf8.cbegin(), m_brokenUtf8.cend(), pos + size))
            return brokenUtf8(data, size);
        return QString::fromUtf8(data, size);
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
// (realignments) is read alone, as its character when ASCII (a character that lost its NUL),
// else as U+FFFD (what is left of a character that lost its other byte), and the text is read again
// from the next byte; a last byte without its pair is read as its character, or passed over
// when it is a NUL. A text whose readable tags all stand at the parity of its units, whatever
// its characters, is read unit by unit (a unit from U+3C00 to U+3CFF may hold the "<" of a tag
// at the other parity: only then are its tags looked for).
QByteArray AdifFile::fromUtf16(const uchar* b, qint64 n, bool bigEndian, std::vector<TextDamage>* damage)
{
    // Text that reads unit by unit, as most does: Qt's conversions.
    {
        QStringDecoder decoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        const QString text = decoder(QByteArrayView(b, n & ~qint64(1)));
        if (text.size() == n / 2 && plainUnits(reinterpret_cast<const char16_t*>(text.constData()), text.size(), b, n,
                                               bigEndian)) {
            QByteArray out = text.toUtf8();
            if (n & 1) {
                damage->push_back({qint32(out.size()), NoteKind::Utf16OddEnd});
                if (b[n - 1] != 0)
                    out += QString(QChar(b[n - 1])).toUtf8();
            }
            return out;
        }
    }
    auto unit = [&](qint64 i) { return bigEndian ? char16_t(b[i] << 8 | b[i + 1]) : char16_t(b[i] | b[i + 1] << 8); };
    QByteArray out;
    out.resize(2 * n + 4); // a byte becomes three at most, a unit three, a pair of units four
    char* const begin = out.data();
    char* o = begin;
    auto damaged = [&](NoteKind kind) { damage->push_back({qint32(o - begin), kind}); };
    // The units of [i, end), end at a unit's end or the text's; false when a tag at the other
    // parity may stand there (only when watching for one).
    auto read = [&](qint64& i, qint64 end, bool watch) {
        while (i + 1 < end) {
            // ASCII characters other than NUL, eight at a time.
            while (i + 16 <= end) {
                quint64 w = qFromLittleEndian<quint64>(b + i), v = qFromLittleEndian<quint64>(b + i + 8);
                if (bigEndian) {
                    w = (w >> 8 & 0x00FF00FF00FF00FFULL) | (w << 8 & 0xFF00FF00FF00FF00ULL);
                    v = (v >> 8 & 0x00FF00FF00FF00FFULL) | (v << 8 & 0xFF00FF00FF00FF00ULL);
                }
                constexpr quint64 kLanes = 0x0001000100010001ULL, kTop = 0x8000800080008000ULL;
                if (((w | v) & 0xFF80FF80FF80FF80ULL) != 0 || (((w - kLanes) & ~w) | ((v - kLanes) & ~v)) & kTop)
                    break;
                o[0] = char(w), o[1] = char(w >> 16), o[2] = char(w >> 32), o[3] = char(w >> 48);
                o[4] = char(v), o[5] = char(v >> 16), o[6] = char(v >> 32), o[7] = char(v >> 48);
                o += 8;
                i += 16;
            }
            if (i + 1 >= end)
                break;
            const char16_t u = unit(i);
            if (u != 0 && u < 0x80) {
                *o++ = char(u);
                i += 2;
                continue;
            }
            if (watch && (u >> 8) == '<' && plainTagEnd<2>(b, n, bigEndian ? i - 1 : i + 1, bigEndian) >= 0)
                return false;
            if (QChar::isHighSurrogate(u) && i + 3 < end && QChar::isLowSurrogate(unit(i + 2))) {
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
        return true;
    };
    qint64 i = 0;
    if (!read(i, n, true)) {
        // A tag at the other parity: read again, one byte further at each byte lost or added.
        o = begin;
        damage->clear();
        i = 0;
        for (const qint64 at : realignments(b, n, bigEndian)) {
            read(i, at, false);
            damaged(NoteKind::Utf16Shift);
            // An ASCII character that lost its NUL reads as itself; what is left of another
            // character, as U+FFFD.
            const bool ascii = b[at] != 0 && b[at] < 0x80;
            if (!ascii)
                damaged(NoteKind::Utf16Damaged);
            putUtf8(o, ascii ? char32_t(b[at]) : char32_t(0xFFFD));
            i = at + 1;
        }
        read(i, n, false);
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

// Rule 1: a UTF-32 text in UTF-8, what it could not give whole told in damage: a unit past
// U+10FFFF or a surrogate reads as U+FFFD (Utf32Damaged); the last bytes of a unit cut short
// are passed over (Utf32OddEnd).
QByteArray AdifFile::fromUtf32(const uchar* b, qint64 n, bool bigEndian, std::vector<TextDamage>* damage)
{
    QByteArray out;
    out.resize(n + 4); // a unit becomes four bytes at most
    char* const begin = out.data();
    char* o = begin;
    auto damaged = [&](NoteKind kind) { damage->push_back({qint32(o - begin), kind}); };
    qint64 i = 0;
    for (; i + 3 < n; i += 4) {
        const char32_t c = bigEndian ? char32_t(b[i]) << 24 | b[i + 1] << 16 | b[i + 2] << 8 | b[i + 3]
                                     : char32_t(b[i + 3]) << 24 | b[i + 2] << 16 | b[i + 1] << 8 | b[i];
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            damaged(NoteKind::Utf32Damaged);
            putUtf8(o, 0xFFFD);
        } else {
            putUtf8(o, c);
        }
    }
    if (i < n)
        damaged(NoteKind::Utf32OddEnd);
    out.truncate(o - begin);
    out.squeeze();
    return out;
}

bool AdifFile::takeText(const QByteArray& bytes)
{
    // Rule 1: a UTF-16 file (Notepad's "Unicode", PowerShell's ">"), and a UTF-32 file, with
    // its byte-order mark or without it, is read as its text in UTF-8, whose lengths rule 4
    // then counts. FF FE 00 00 marks UTF-32, not UTF-16.
    using Reason = EncodingReason;
    m_damage.clear();
    m_wide = bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4))   ? Reason::Utf32LE
              : bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)) ? Reason::Utf32BE
              : bytes.startsWith("\xFF\xFE")                         ? Reason::Utf16LE
              : bytes.startsWith("\xFE\xFF")                         ? Reason::Utf16BE
                                                                     : unmarkedText(bytes);
    if (m_wide != Reason::NoneNeeded) {
        const bool utf32 = m_wide == Reason::Utf32LE || m_wide == Reason::Utf32BE || m_wide == Reason::Utf32LEUnmarked
                           || m_wide == Reason::Utf32BEUnmarked;
        const qint64 mark = m_wide == Reason::Utf16LE || m_wide == Reason::Utf16BE   ? 2
                            : m_wide == Reason::Utf32LE || m_wide == Reason::Utf32BE ? 4
                                                                                       : 0;
        const bool bigEndian = m_wide == Reason::Utf16BE || m_wide == Reason::Utf16BEUnmarked
                               || m_wide == Reason::Utf32BE || m_wide == Reason::Utf32BEUnmarked;
        const uchar* b = reinterpret_cast<const uchar*>(bytes.constData()) + mark;
        QByteArray text = utf32 ? fromUtf32(b, bytes.size() - mark, bigEndian, &m_damage)
                                : fromUtf16(b, bytes.size() - mark, bigEndian, &m_damage);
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
    if (m_wide != EncodingReason::NoneNeeded) {
        m_encoding = Encoding::Utf8;
        m_encodingReason = m_wide;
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
// characters, in the header or in a record, ends on a field boundary only by its length counted
// in characters. A length counted in bytes fits both readings (code page 1252 counts a byte a
// character) and tells nothing.
bool AdifFile::lengthsCountCharacters(const TagIndex& index) const
{
    const char* p = m_bytes.constData();
    const qint32 n = qint32(m_bytes.size());
    std::vector<qint32> before;
    for (size_t i = 0; i < index.tags.size(); ++i) {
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

// Rule 4. A UTF-8 file counts bytes first, as most programs write, then UTF-16 units (an emoji
// counts 2, as JavaScript, Java and C# count), then characters; a UTF-16 or UTF-32 file
// characters first (its writer counted them in its own text), then UTF-16 units, then bytes.
// A count fits where it ends on a field boundary, not over a tag when the bytes fit. Where two
// counts fit, what lies between their ends is blanks or a line break, which the choice would add
// or take off: the file's lengths choose. A length that fits one count only speaks for it, and
// a later count in the order above wins where more lengths fit it only than the first. Between
// the bytes and another count, a length that fits the first of them and the other over the
// blanks after it speaks for the first too (its writer gave a blank after the value; the other
// count would need the value to end in blanks), and the later one wins only where no fewer
// lengths fit it only than speak for the first in all: one length that a damage made fit
// another count (a byte added to or lost from its value) does not turn how the file's other
// values read. Otherwise the order above stands. A value holding a byte that is not UTF-8
// speaks for no count: it lost or gained a byte. A count other than bytes is told.
AdifFile::NoteKind AdifFile::lengthCount(const TagIndex& index, qint32 v, qint32 length, bool bytesLand, qint64* e,
                                         std::vector<qint32>& charsBefore, std::vector<qint32>& unitsBefore) const
{
    const char* p = m_bytes.constData();
    const uchar* u8 = reinterpret_cast<const uchar*>(p);
    const qint32 n = qint32(m_bytes.size());
    const qint64 bytesEnd = *e;
    // With the bytes fitting, another count, which reaches further, fits only over the blanks
    // or line breaks that follow them.
    if (bytesLand && (bytesEnd >= n || (p[bytesEnd] != ' ' && p[bytesEnd] != '\t' && p[bytesEnd] != '\r' && p[bytesEnd] != '\n')))
        return NoteKind::Encoding;
    auto boundary = [&](qint64 at) { return at >= 0 && index.boundaryAt(at, n, index.tagFrom(at)); };
    // Where the length of the value at from ends counted in characters and in UTF-16 units,
    // and whether each fits: on a boundary other than its bytes' end (inBytes: they end on one)
    // and, where the bytes fit, over no tag.
    auto ends = [&](qint64 from, qint64 count, qint64 bytes, bool inBytes, qint64* c, qint64* u, bool* inC,
                    bool* inU) {
        if (!inBytes) {
            *c = unitsEnd(p, n, qint32(from), count, false, charsBefore);
            *u = unitsEnd(p, n, qint32(from), count, true, unitsBefore);
            *inC = *c != bytes && boundary(*c);
            *inU = *u != *c && *u != bytes && boundary(*u);
            return;
        }
        // Both end past the bytes, by the characters and the units the value's bytes are short
        // of its length, and fit where only blanks or line breaks stand between (a tag or the
        // end of the text follows them). A short value is counted by itself, without a look-up
        // in the whole text.
        if (bytes - from <= 1024) {
            qint64 characters = 0, units = 0;
            for (qint64 i = from; i < bytes; ++i) {
                characters += !continues(p[i]);
                units += !continues(p[i]) + (uchar(p[i]) >= 0xF0);
            }
            *c = bytes + count - characters;
            *u = bytes + count - units;
        } else {
            *c = unitsEnd(p, n, qint32(from), count, false, charsBefore);
            *u = unitsEnd(p, n, qint32(from), count, true, unitsBefore);
        }
        // Where the blanks from the bytes' end stop: read when few, else found in the index.
        qint64 blanks = bytes;
        while (blanks < n && blanks - bytes < 64
               && (p[blanks] == ' ' || p[blanks] == '\t' || p[blanks] == '\r' || p[blanks] == '\n'))
            ++blanks;
        if (blanks - bytes == 64) {
            blanks = n;
            if (bytes < index.trailingBlanks) {
                const size_t next = index.tagFrom(bytes);
                blanks = next < index.tags.size() && index.tags[next].blankFrom <= bytes ? index.tags[next].pos : bytes;
            }
        }
        *inC = *c > bytes && *c <= blanks;
        *inU = *u != *c && *u > bytes && *u <= blanks;
    };
    qint64 c, u;
    bool inC, inU;
    ends(v, length, bytesEnd, bytesLand, &c, &u, &inC, &inU);
    enum { Bytes, Units, Characters };
    const bool fit[3] = {bytesLand, inU, inC};
    const bool wide = m_wide != EncodingReason::NoneNeeded;
    const int order[3] = {wide ? Characters : Bytes, Units, wide ? Bytes : Characters};
    int chosen = -1, fitting = 0;
    for (const int k : order)
        if (fit[k] && fitting++ == 0)
            chosen = k;
    // A UTF-8 file's length that fits another count than bytes only, and so runs over an end
    // (<EOR>, <EOH>) that its value holds, is weighed against the file's lengths too: a damaged
    // length may fit that count by chance, and keeping the value whole would take in the next
    // record's fields.
    const qint64 otherEnd = chosen == Units ? u : c;
    const bool lone = fitting == 1 && chosen != Bytes && !wide
                      && (TagIndex::firstFrom(index.eors, v, n) < otherEnd || TagIndex::firstFrom(index.eohs, v, n) < otherEnd);
    if (fitting > 1 || lone) {
        if (m_lengthCounts[0] < 0) {
            // The lengths of the file that fit one count only (in characters or in UTF-16 units
            // alike where a value has no emoji).
            // The first 64 of them are enough.
            int counts[3] = {0, 0, 0}, first[3] = {0, 0, 0};
            qint32 high = -1; // the first byte above 127 from the last value's start on
            for (size_t i = 0; i < index.tags.size() && counts[Bytes] + counts[Characters] + counts[Units] < 64; ++i) {
                const Tag& t = index.tags[i];
                const qint64 end = qint64(t.end) + t.length;
                if (t.kind != TagKind::Field || t.length == 0 || end > n)
                    continue;
                if (high < t.end)
                    high = nextHighByte(u8, t.end, n);
                if (high >= end)
                    continue;
                // A value holding a byte that is not UTF-8 lost or gained a byte, or is in another
                // encoding: how its length counts tells nothing of the file's.
                if (const auto bad = std::lower_bound(index.notUtf8.cbegin(), index.notUtf8.cend(), t.end);
                    bad != index.notUtf8.cend() && *bad < end)
                    continue;
                const bool inBytes = boundary(end);
                qint64 tc, tu;
                bool inChars, inUnits;
                ends(t.end, t.length, end, inBytes, &tc, &tu, &inChars, &inUnits);
                // A count by which the value would run over an end is the one weighed here, a
                // length that may be damaged: it speaks for no count, its own least of all.
                if (inChars || inUnits) {
                    const qint64 nextEnd = std::min(TagIndex::firstFrom(index.eors, t.end, n),
                                                    TagIndex::firstFrom(index.eohs, t.end, n));
                    inChars = inChars && nextEnd >= tc;
                    inUnits = inUnits && nextEnd >= tu;
                }
                if (inBytes && !inChars && !inUnits)
                    ++counts[Bytes];
                else if (!inBytes && inChars && !inUnits) {
                    ++counts[Characters];
                    counts[Units] += tu == tc;
                } else if (!inBytes && !inChars && inUnits) {
                    ++counts[Units];
                } else if (inBytes && (inChars || inUnits)) {
                    // Fits the bytes and another count over the blanks after them: speaks for
                    // the first of those in the order.
                    const bool fits[3] = {true, inUnits, inChars};
                    for (const int k : order)
                        if (fits[k]) {
                            ++first[k];
                            break;
                        }
                }
            }
            std::copy(std::begin(counts), std::end(counts), m_lengthCounts);
            std::copy(std::begin(first), std::end(first), m_lengthsFirst);
        }
        // Where more of the file's lengths fit bytes only than fit that count only, the length is
        // shown wrong: rule 3 decides where the value ends.
        if (lone && m_lengthCounts[Bytes] > m_lengthCounts[chosen])
            return NoteKind::Encoding;
        const int plain = chosen;
        for (const int k : order)
            if (fit[k] && m_lengthCounts[k] > m_lengthCounts[chosen]
                && ((plain != Bytes && k != Bytes) || m_lengthCounts[k] >= m_lengthCounts[plain] + m_lengthsFirst[plain]))
                chosen = k;
    }
    if (chosen < 0 || chosen == Bytes)
        return NoteKind::Encoding;
    *e = chosen == Units ? u : c;
    return chosen == Units ? NoteKind::Utf16Lengths : NoteKind::CharLengths;
}

// Rule 1, after the walk: the note that names the encoding, with the first text outside ASCII
// as it reads (in the first value that holds a byte above 127, else in the line that holds
// the first), what a UTF-16 file could not give whole, and in a UTF-8 file a note for each
// value that holds bytes that are not UTF-8.
void AdifFile::nameEncoding(const TagIndex& index)
{
    noteTextDamage(index);
    if (index.firstHigh < 0 && m_wide != EncodingReason::NoneNeeded) {
        // A UTF-16 file is named also when all its text is ASCII.
        m_notes.insert(0, {NoteKind::Encoding, Place::File, false, 0, 0, -1, 1, 0, -1, 0});
        return;
    }
    if (m_encoding == Encoding::Ascii || index.firstHigh < 0)
        return;
    const char* p = m_bytes.constData();
    // A UTF-8 file that also holds bytes that are not UTF-8: its values read in one encoding
    // or the other, each by its bytes. A file all of valid UTF-8, whose lengths count bytes as
    // most programs write them, points to no other reading: nothing of it is in doubt.
    const bool mixed = m_encoding == Encoding::Utf8 && !index.notUtf8.empty();
    if ((m_encoding == Encoding::Windows1252 || mixed) && index.utf8Characters > 0) {
        // A value whose bytes above 127 all form UTF-8 characters may be UTF-8 text in a code
        // page 1252 file (logs joined from two programs, or saved by an editor), or code page
        // 1252 text that happens to form UTF-8 ("PERÚ…"): kept as it reads, and told. In a
        // UTF-8 file that also holds bytes that are not UTF-8, such a value reads in UTF-8 and
        // may be code page 1252 ("JOSÉ’S"): told as well.
        // The values that hold a UTF-8 character, found from the characters (fields stand in
        // file order): a file with few of them is not read again.
        const NoteKind kind = m_encoding == Encoding::Utf8 ? NoteKind::Utf8AmongNotUtf8 : NoteKind::Utf8InCp1252;
        const uchar* u = reinterpret_cast<const uchar*>(p);
        const qint32 n = qint32(m_bytes.size());
        qint32 last = -1; // the last field looked at
        // The fields and the records stand in file order, as the characters are met: cursors.
        size_t field = 0;
        qsizetype record = 0;
        for (qint32 i = nextHighByte(u, index.firstHigh, n); i < n; i = nextHighByte(u, i, n)) {
            const int length = utf8Sequence(u + i, n - i);
            const qint32 at = i;
            i += length > 0 ? length : 1;
            if (length == 0)
                continue;
            while (field < m_fields.size() && m_fields[field].valuePos + m_fields[field].valueLen < at + length)
                ++field;
            if (field == m_fields.size())
                break;
            if (m_fields[field].valuePos > at)
                continue; // outside the values
            const qint32 k = qint32(field);
            if (k == last)
                continue;
            last = k;
            // Every byte above 127 of the value forms a UTF-8 character (its characters after
            // this one need no look-up of their own).
            const FieldRef& f = m_fields[size_t(k)];
            i = std::max(i, f.valuePos + f.valueLen);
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
            while (record < m_records.size() && m_records[record].first + m_records[record].count <= k)
                ++record;
            if (record < m_records.size() && m_records[record].first <= k)
                m_notes.append({kind, Place::Record, false, qint32(record), f.tagPos, f.tagLen, m_records[record].line,
                                0, f.valuePos, f.valueLen});
        }
    }
    if (mixed) {
        m_notUtf8 = index.notUtf8;
        // A note for each value that holds one of them, in the header or in a record. A value
        // whose valid multi-byte characters outnumber its characters broken off (a byte that
        // begins one with the bytes that continue it, or a byte alone) lost a byte of one:
        // it reads in UTF-8, each broken character as U+FFFD; another reads in code page 1252.
        const uchar* u = reinterpret_cast<const uchar*>(p);
        std::vector<std::pair<qint32, qint32>> broken; // the values read in UTF-8 all the same
        auto add = [&](const FieldRef& f, Place place, qint32 record, qint32 line) {
            if (!holdsNotUtf8(f.valuePos, f.valueLen))
                return;
            int characters = 0, breaks = 0;
            qint32 lastBad = -2;
            for (qint32 i = f.valuePos, end = f.valuePos + f.valueLen; i < end;) {
                if (u[i] < 0x80) {
                    ++i;
                } else if (const int length = utf8Sequence(u + i, end - i); length > 0) {
                    ++characters;
                    i += length;
                } else {
                    breaks += continues(char(u[i])) && lastBad == i - 1 ? 0 : 1;
                    lastBad = i++;
                }
            }
            const bool utf8 = characters > breaks;
            if (utf8)
                broken.push_back({f.valuePos, f.valuePos + f.valueLen});
            m_notes.append({utf8 ? NoteKind::Utf8Damaged : NoteKind::NotUtf8Value, place, false, record, f.tagPos,
                            f.tagLen, line, 0, -1, 0});
        };
        for (qint32 i = 0; i < m_headerCount; ++i)
            add(m_fields[size_t(i)], Place::Header, 0, index.lineOf(m_fields[size_t(i)].valuePos));
        for (qint32 r = 0; r < m_records.size(); ++r)
            for (qint32 i = m_records[r].first; i < m_records[r].first + m_records[r].count; ++i)
                add(m_fields[size_t(i)], Place::Record, r, m_records[r].line);
        // Their bytes that are not UTF-8 move to the broken characters' list.
        if (!broken.empty()) {
            std::vector<qint32> rest;
            auto range = broken.cbegin();
            for (const qint32 at : m_notUtf8) {
                while (range != broken.cend() && range->second <= at)
                    ++range;
                (range != broken.cend() && range->first <= at ? m_brokenUtf8 : rest).push_back(at);
            }
            m_notUtf8.swap(rest);
        }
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
                       index.lineOf(quoted ? quoteStart(reinterpret_cast<const uchar*>(p), quotePos, quoteLen) : index.firstHigh), firstNotUtf8, -1, 0});
}

qint32 AdifFile::fieldHolding(qint32 at, qint32 size) const
{
    const auto it = std::upper_bound(m_fields.cbegin(), m_fields.cend(), at,
                                     [](qint32 a, const FieldRef& f) { return a < f.valuePos; });
    if (it == m_fields.cbegin())
        return -1;
    const FieldRef& f = *(it - 1);
    return at + size <= f.valuePos + f.valueLen ? qint32(it - m_fields.cbegin()) - 1 : -1;
}

qint32 AdifFile::recordOfField(qint32 field) const
{
    if (field < m_headerCount)
        return -1;
    const auto r = std::upper_bound(m_records.cbegin(), m_records.cend(), field,
                                    [](qint32 a, const RecordRef& rec) { return a < rec.first; });
    if (r == m_records.cbegin() || field >= (r - 1)->first + (r - 1)->count)
        return -1;
    return qint32(r - m_records.cbegin()) - 1;
}

// Rule 1: each character of a UTF-16 or UTF-32 file that could not be read whole is told on its
// line, by the field whose value holds it; a byte lost or added, and a last unit cut short, on
// their own.
void AdifFile::noteTextDamage(const TagIndex& index)
{
    for (const TextDamage& d : m_damage) {
        if (d.kind == NoteKind::Utf16Damaged || d.kind == NoteKind::Utf32Damaged) {
            const qint32 k = fieldHolding(d.pos, 3); // U+FFFD is three bytes
            const qint32 r = k < 0 ? -1 : recordOfField(k);
            if (r >= 0 || (k >= 0 && k < m_headerCount)) {
                const FieldRef& f = m_fields[size_t(k)];
                m_notes.append({d.kind, r >= 0 ? Place::Record : Place::Header, false, std::max(r, 0), f.tagPos,
                                f.tagLen, r >= 0 ? m_records[r].line : index.lineOf(f.valuePos), 0, -1, 0});
                continue;
            }
        }
        // A last unit cut short stands after the text it ends.
        const bool oddEnd = d.kind == NoteKind::Utf16OddEnd || d.kind == NoteKind::Utf32OddEnd;
        const qint32 at = oddEnd ? std::max(m_start, d.pos - 1) : d.pos;
        const Place place = m_hasHeader && d.pos < m_headerEnd ? Place::Header : Place::Outside;
        m_notes.append({d.kind, place, false, 0, d.pos, 0, index.lineOf(at), 0, -1, 0});
    }
}
