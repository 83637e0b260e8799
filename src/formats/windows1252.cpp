#include "formats/windows1252.h"

#include <cstring>

namespace {
// Bytes 0x80 to 0x9F. The five bytes the code page leaves unassigned read as the control
// character of the same number, so that they come back as they went in.
constexpr char16_t k80to9F[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte of a character, or 0 when the code page lacks it (NUL itself is byte 0 too).
char byteOf(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        if (k80to9F[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return 0;
}

// Whether every character is its own byte (nearly every text): no conversion is needed.
bool isPlain(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 && (u < 0xA0 || u > 0xFF))
            return false;
    }
    return true;
}

// Calls out(byte) for each character of text, "?" for those the code page lacks; answers
// how many such characters there were.
template <typename Out>
int eachByte(QStringView text, Out out)
{
    int lost = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i; // one character in two units: one "?"
            out('?');
            ++lost;
            continue;
        }
        const char b = byteOf(u);
        if (b == 0 && u != 0) {
            out('?');
            ++lost;
        } else {
            out(b);
        }
    }
    return lost;
}

// The bytes of text appended to bytes; answers how many characters the code page lacked.
int appendBytes(QByteArray& bytes, QStringView text)
{
    // One byte for each unit at most (one for a character of two units).
    const qsizetype at = bytes.size();
    bytes.resize(at + text.size());
    char* out = bytes.data() + at;
    int lost = 0;
    if (isPlain(text)) {
        for (const QChar c : text)
            *out++ = static_cast<char>(c.unicode());
    } else {
        lost = eachByte(text, [&](char b) { *out++ = b; });
    }
    bytes.resize(out - bytes.constData());
    return lost;
}
}

bool Windows1252::isAscii(QUtf8StringView text)
{
    // Eight bytes at a time: a byte of a longer character has its top bit set.
    const char* p = text.data();
    const char* const end = p + text.size();
    quint64 bits = 0;
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        bits |= word;
    }
    for (; p < end; ++p)
        bits |= uchar(*p);
    return (bits & 0x8080808080808080ULL) == 0;
}

QString Windows1252::decode(const char* data, qsizetype size)
{
    QString s = QString::fromLatin1(data, size);
    for (QChar& c : s) {
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9F)
            c = QChar(k80to9F[c.unicode() - 0x80]);
    }
    return s;
}

QByteArray Windows1252::encode(QStringView text, int* lost)
{
    if (isPlain(text))
        return text.toLatin1();
    QByteArray bytes;
    const int n = appendBytes(bytes, text);
    if (lost)
        *lost += n;
    return bytes;
}

void Windows1252::append(QByteArray& bytes, QStringView text, bool* lossy)
{
    if (appendBytes(bytes, text) > 0 && lossy)
        *lossy = true;
}

QString Windows1252::representable(const QString& text, bool* lossy)
{
    if (isPlain(text))
        return text;
    QString out;
    out.reserve(text.size());
    if (eachByte(text, [&](char b) { out += decode(&b, 1); }) > 0 && lossy)
        *lossy = true;
    return out;
}
