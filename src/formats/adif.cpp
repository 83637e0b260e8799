#include "formats/adif.h"

#include "formats/textfile.h"
#include "formats/windows1252.h"

#include <QDate>
#include <QTimeZone>

#include <cstring>


namespace {
// The decimal digits of a field's length, written at the end of digits.
QLatin1String lengthText(qsizetype size, char (&digits)[20])
{
    int n = sizeof digits;
    do {
        digits[--n] = char('0' + size % 10);
        size /= 10;
    } while (size > 0);
    return QLatin1String(digits + n, qsizetype(sizeof digits) - n);
}

template <typename Tag>
void appendField(QString& line, Tag tag, const QString& value, bool* lossy)
{
    // The file holds one byte for every character in code page 1252 (one "?" for each the
    // code page lacks), so the length counts the characters as they will be written.
    const QString written = Windows1252::representable(value, lossy);
    line += QLatin1Char('<');
    line += tag;
    line += QLatin1Char(':');
    char digits[20];
    line += lengthText(written.size(), digits);
    line += QLatin1Char('>');
    line += written;
}

// "<TAG:length>" at p; answers where the value goes.
char* writeHead(char* p, QLatin1String tag, QLatin1String length)
{
    *p++ = '<';
    std::memcpy(p, tag.data(), size_t(tag.size()));
    p += tag.size();
    *p++ = ':';
    std::memcpy(p, length.data(), size_t(length.size()));
    p += length.size();
    *p++ = '>';
    return p;
}
}

QString Adif::AdifField(const QString& tag, const QString& value, bool* lossy)
{
    QString field;
    field.reserve(tag.size() + value.size() + 8);
    appendField(field, tag, value, lossy);
    return field;
}

void Adif::AppendAdifField(QString& line, QLatin1String tag, const QString& value, bool* lossy)
{
    appendField(line, tag, value, lossy);
}

void Adif::AppendAdifField(QByteArray& bytes, QLatin1String tag, QStringView value, bool* lossy)
{
    // The value goes in first, to learn how many bytes it takes; its head is then put before it.
    const qsizetype at = bytes.size();
    Windows1252::append(bytes, value, lossy);
    const qsizetype size = bytes.size() - at;
    char digits[20];
    const QLatin1String length = lengthText(size, digits);
    const qsizetype head = tag.size() + length.size() + 3;
    bytes.resize(bytes.size() + head);
    char* p = bytes.data() + at;
    std::memmove(p + head, p, size_t(size));
    writeHead(p, tag, length);
}

void Adif::AppendAdifField(QByteArray& bytes, QLatin1String tag, QUtf8StringView value, bool* lossy)
{
    if (!Windows1252::isAscii(value)) {
        AppendAdifField(bytes, tag, QStringView(value.toString()), lossy);
        return;
    }
    char digits[20];
    const QLatin1String length = lengthText(value.size(), digits);
    const qsizetype at = bytes.size();
    bytes.resize(at + tag.size() + length.size() + 3 + value.size());
    char* p = writeHead(bytes.data() + at, tag, length);
    if (!value.isEmpty())
        std::memcpy(p, value.data(), size_t(value.size()));
}

const Adif::OwnModePair Adif::kOwnModePairs[3] = {
    {QLatin1String("Echo"), QLatin1String("FM"), QLatin1String("ECH")},
    {QLatin1String("Echo IP"), QLatin1String("VOI"), QLatin1String("ECH")},
    {QLatin1String("DV IP"), QLatin1String("DIGITALVOICE"), QLatin1String("INTERNET")},
};

QLatin1String Adif::OwnModeOf(QStringView adifMode, QStringView propMode)
{
    for (const OwnModePair& m : kOwnModePairs)
        if (adifMode == m.adifMode && propMode == m.propMode)
            return m.mode;
    return {};
}

QStringList Adif::AdifHeader(const QString& version, const QDateTime& nowUtc)
{
    const QDateTime utc = nowUtc.toTimeZone(QTimeZone::utc());
    return {QStringLiteral("ADIF exportado por ZQ Logger Tirvane"),
            AdifField(QStringLiteral("PROGRAMID"), QString::fromLatin1(kProgramId)),
            AdifField(QStringLiteral("PROGRAMVERSION"), version),
            AdifField(QStringLiteral("ADIF_VER"), QStringLiteral("3.04")),
            AdifField(QStringLiteral("CREATED_TIMESTAMP"), utc.toString(QStringLiteral("yyyyMMdd HHmmss"))),
            QStringLiteral("<EOH>")};
}

namespace {
// d/m/yyyy or dd/mm/yyyy, the parts apart by "/", ".", "-" or a blank, blanks around, in
// UTF-16 or UTF-8 code units alike (read for every row of a whole log: no pattern matching).
template <typename Unit>
bool dateDigits(const Unit* p, qsizetype n, char out[8])
{
    auto blank = [](Unit c) { return c == Unit(' ') || (c >= Unit(9) && c <= Unit(13)); };
    auto digit = [](Unit c) { return c >= Unit('0') && c <= Unit('9'); };
    while (n > 0 && blank(p[0])) {
        ++p;
        --n;
    }
    while (n > 0 && blank(p[n - 1]))
        --n;
    int part[3] = {0, 0, 0};
    qsizetype at = 0;
    for (int i = 0; i < 3; ++i) {
        const qsizetype from = at;
        while (at < n && digit(p[at]))
            part[i] = part[i] * 10 + int(p[at++] - Unit('0'));
        const qsizetype digits = at - from;
        if (i < 2 ? (digits < 1 || digits > 2) : digits != 4)
            return false;
        if (i < 2) {
            if (at >= n)
                return false;
            const Unit sep = p[at++];
            if (sep != Unit('/') && sep != Unit('.') && sep != Unit('-') && sep != Unit(' '))
                return false;
        }
    }
    if (at != n || !QDate::isValid(part[2], part[1], part[0]))
        return false;
    const char digits[8] = {char('0' + part[2] / 1000), char('0' + part[2] / 100 % 10), char('0' + part[2] / 10 % 10),
                            char('0' + part[2] % 10),   char('0' + part[1] / 10),       char('0' + part[1] % 10),
                            char('0' + part[0] / 10),   char('0' + part[0] % 10)};
    std::memcpy(out, digits, 8);
    return true;
}
}

QString Adif::AdifDate(const QString& ddmmyyyy, bool* ok)
{
    char out[8];
    *ok = dateDigits(ddmmyyyy.utf16(), ddmmyyyy.size(), out);
    return *ok ? QString::fromLatin1(out, 8) : QString();
}

bool Adif::AdifDate(QUtf8StringView ddmmyyyy, char yyyymmdd[8])
{
    return dateDigits(reinterpret_cast<const unsigned char*>(ddmmyyyy.data()), ddmmyyyy.size(), yyyymmdd);
}

Adif::Value Adif::Value::trimmed() const
{
    return isAscii ? ofAscii(TextFile::TrimAsciiBlanks(ascii)) : of(text.trimmed());
}

void Adif::AppendAdifField(QByteArray& bytes, QLatin1String tag, const Value& value, bool* lossy)
{
    if (value.isAscii)
        AppendAdifField(bytes, tag, value.ascii); // ASCII: every character is its own byte
    else
        AppendAdifField(bytes, tag, value.text, lossy);
}

QString Adif::AdifTime(const QString& time)
{
    // "hh:mm" as the lists show it (read for every row of a whole log): the four digits.
    if (time.size() == 5 && time.at(2) == QLatin1Char(':')) {
        const QChar kept[4] = {time.at(0), time.at(1), time.at(3), time.at(4)};
        bool plain = true;
        for (const QChar c : kept)
            plain = plain && c != QLatin1Char(':') && !c.isSpace();
        if (plain)
            return QString(kept, 4);
    }
    // "hh:mm:ss" is cut to hours and minutes first.
    const QStringList parts = time.trimmed().split(QLatin1Char(':'));
    if (parts.size() >= 2)
        return parts.at(0) + parts.at(1);
    return QString(time).remove(QLatin1Char(':'));
}

QByteArray Adif::AdifFileBytes(const QStringList& header, const QStringList& records, bool endOfFile)
{
    QByteArray bytes;
    qsizetype size = 8;
    for (const QString& l : header)
        size += l.size() + 2;
    for (const QString& l : records)
        size += l.size() + 2;
    bytes.reserve(size);
    for (const QStringList* part : {&header, &records}) {
        for (const QString& l : *part) {
            bytes += Windows1252::encode(l);
            bytes += "\r\n";
        }
    }
    if (endOfFile)
        bytes += "<EOF>\r\n";
    return bytes;
}
