#pragma once
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

// The lowest step of the reader: the grammar of a tag, the index of the file (step 1) and the
// facts of UTF-8 text. The encoding's rules (adifencoding.cpp) read tags with it, and the walk
// (adifreader.cpp) reads the index; nothing here knows of either.
namespace AdifScan {
constexpr bool isSpace(int c)
{
    return c == ' ' || c == '\t';
}

// A blank or a line break.
constexpr bool isBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

constexpr char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// A character of a tag's name as writers write it: a letter, a digit or "_".
constexpr bool isNameChar(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// A byte that continues a UTF-8 character.
inline bool continues(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
}

// The bytes of the valid UTF-8 character of more than one byte that begins at s; 0 when none
// begins there (overlong forms, surrogates and code points past U+10FFFF are not valid).
inline int utf8Sequence(const uchar* s, qint64 available)
{
    const uchar c = s[0];
    auto cont = [&](int i) { return i < available && (s[i] & 0xC0) == 0x80; };
    if (c < 0xC2 || c > 0xF4)
        return 0;
    if (c < 0xE0)
        return cont(1) ? 2 : 0;
    if (c < 0xF0) {
        if (!cont(1) || !cont(2) || (c == 0xE0 && s[1] < 0xA0) || (c == 0xED && s[1] >= 0xA0))
            return 0;
        return 3;
    }
    if (!cont(1) || !cont(2) || !cont(3) || (c == 0xF0 && s[1] < 0x90) || (c == 0xF4 && s[1] >= 0x90))
        return 0;
    return 4;
}

// The place of the first byte above 127 from i on, n where there is none: eight ASCII bytes at a
// time.
inline qint32 nextHighByte(const uchar* u, qint32 i, qint32 n)
{
    constexpr quint64 kHigh = 0x8080808080808080ULL;
    while (i + 8 <= n) {
        quint64 w;
        std::memcpy(&w, u + i, 8);
        if (w & kHigh)
            break;
        i += 8;
    }
    while (i < n && u[i] < 0x80)
        ++i;
    return i;
}

// The position count units after v, where a unit is a character (utf16 false) or a UTF-16
// unit (utf16 true) of UTF-8 text; -1 when the text ends first or the position falls inside a
// character. before holds the units before each 64 bytes, made when first asked.
inline qint64 unitsEnd(const char* p, qint32 n, qint32 v, qint64 count, bool utf16, std::vector<qint32>& before)
{
    auto units = [utf16](char c) { return continues(c) ? 0 : (utf16 && uchar(c) >= 0xF0 ? 2 : 1); };
    if (before.empty()) {
        before.reserve(size_t(n / 64 + 2));
        qint32 c = 0;
        for (qint32 i = 0; i < n; ++i) {
            if ((i & 63) == 0)
                before.push_back(c);
            c += units(p[i]);
        }
        before.push_back(c); // the units of the whole file, last
    }
    const qint32 total = before.back();
    qint32 c = before[size_t(v >> 6)];
    for (qint32 i = v & ~63; i < v; ++i)
        c += units(p[i]);
    const qint64 target = c + count;
    if (target >= total)
        return target == total ? n : -1;
    const qsizetype block =
        std::upper_bound(before.cbegin(), before.cend() - 1, qint32(target)) - before.cbegin() - 1;
    c = before[size_t(block)];
    for (qint32 i = qint32(block) << 6; i < n; ++i) {
        if (continues(p[i]))
            continue;
        if (c == target)
            return i;
        c += units(p[i]);
        if (c > target)
            return -1; // inside a character of two UTF-16 units
    }
    return -1;
}

// What stands at a "<" that begins a tag.
enum class TagKind : quint8 { Field, Eor, Eoh, Marker, Bad, Cut };
struct Tag {
    qint32 pos;       // the "<"
    qint32 end;       // after the tag: a field's value begins there; Cut: the end of the file
    qint32 blankFrom; // where the blanks and line breaks right before the "<" begin
    qint32 nameLen;
    qint32 length;    // a field's declared length, at most one past the end of the file
    TagKind kind;
    bool oddEnd;      // an end written <EOR:0> or with blanks inside its brackets
    bool cutInField;  // Cut: the file ends after the name and its colon, inside a field
    bool call;        // a field named CALL
};

// A text as the tag reader reads it, unit by unit: operator[] gives the character of a unit.
// Plain bytes give each byte as it is.
struct Bytes {
    const char* p;
    uchar operator[](qint32 i) const { return uchar(p[i]); }
};
// Units of Width bytes (2 or 4) in the order given: the ASCII character other than NUL that a
// unit holds with NULs in its other bytes, 0 for any other unit.
template <int Width>
struct WideUnits {
    const uchar* b; // the first byte of unit 0
    bool bigEndian;
    uchar operator[](qint32 i) const
    {
        const uchar* s = b + qint64(i) * Width;
        const uchar c = s[bigEndian ? Width - 1 : 0];
        if (c == 0 || c >= 0x80)
            return 0;
        for (int k = 1; k < Width; ++k)
            if (s[bigEndian ? k - 1 : k] != 0)
                return 0;
        return c;
    }
};

// Rule 6: reads the tag whose "<" stands at unit q (q < n) of a text of n units; false when
// that "<" is plain text (Plain: also when no "<" stands there). Forms: "<" name ">" (an end,
// EOR or EOH, also with blanks around its name, or another marker such as <EOF>), "<" name ":"
// length [":" type] ">" (a field; an end with a length of 0), and tags that cannot be read or
// that the end of the text cuts. A name may be of any length and a length of any number of
// digits (a length past longest reads as longest + 1); the reading never goes past the next
// "<", so that reading every tag of a text reads each unit once.
// Plain: only a tag written as writers write it is read (a field, an end or <EOF>, with no
// blank inside, its name of isNameChar characters, its type of letters), and the reading stops
// at the first character such a tag cannot hold, so that a "<" in any text costs a few units.
// (Always inlined: the index reads every tag of the file through it.)
template <bool Plain, class Text>
Q_ALWAYS_INLINE bool readTag(const Text& p, qint32 n, qint32 q, qint64 longest, Tag* t)
{
    // What a character is to a tag's name: part of it (kName); ":", ">" or "<", which end it;
    // a blank or a line break; a byte no name holds (a control byte, one above 126: kOdd); one
    // a name holds though writers write none (kOther).
    enum : quint8 { kName, kEnds, kBlank, kOdd, kOther };
    static constexpr auto kClass = [] {
        std::array<quint8, 256> c{};
        for (int b = 0; b < 256; ++b)
            c[size_t(b)] = isNameChar(b) ? kName : b < 0x20 || b >= 0x7F ? kOdd : kOther;
        c[':'] = c['>'] = c['<'] = kEnds;
        c[' '] = c['\t'] = c['\r'] = c['\n'] = kBlank;
        return c;
    }();
    if constexpr (Plain)
        if (p[q] != '<') // (the index reads only where a "<" stands)
            return false;
    qint32 j = q + 1;
    bool oddName = false;
    for (;;) {
        while (j < n && kClass[p[j]] == kName)
            ++j;
        if (j >= n || kClass[p[j]] == kEnds || kClass[p[j]] == kBlank)
            break;
        if constexpr (Plain)
            return false;
        oddName |= kClass[p[j]] == kOdd;
        ++j;
    }
    bool blank = false;
    if (j < n && kClass[p[j]] == kBlank) {
        if constexpr (Plain)
            return false;
        blank = true;
        while (j < n && kClass[p[j]] != kEnds) {
            oddName |= kClass[p[j]] == kOdd;
            ++j;
        }
    }
    t->pos = q;
    t->oddEnd = t->cutInField = t->call = false;
    t->length = 0;
    if (j >= n) {
        if constexpr (Plain)
            return false;
        // The end of the text inside the name: a tag cut short, when what there is of it can
        // begin one.
        for (qint32 i = q + 1; i < n; ++i)
            if (!isNameChar(p[i]) && !isSpace(p[i]))
                return false;
        t->kind = TagKind::Cut;
        t->nameLen = n - q - 1;
        t->end = n;
        return true;
    }
    if (p[j] == '<' || j == q + 1)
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
    const bool eo = b - a == 3 && upper(char(p[a])) == 'E' && upper(char(p[a + 1])) == 'O';
    TagKind end = TagKind::Marker;
    if (eo && upper(char(p[a + 2])) == 'R')
        end = TagKind::Eor;
    else if (eo && upper(char(p[a + 2])) == 'H')
        end = TagKind::Eoh;
    if (p[j] == '>') {
        // Without a length only the ends and <EOF> can be read: a field's name (<CALL>), or a
        // marker with a blank inside (an end torn by a line break, say), is a tag that cannot.
        const bool eof = !blank && eo && upper(char(p[a + 2])) == 'F';
        t->kind = oddName || (end == TagKind::Marker && !eof) ? TagKind::Bad : end;
        t->oddEnd = end != TagKind::Marker && (a != q + 1 || b != j);
        t->end = j + 1;
        return !Plain || t->kind != TagKind::Bad;
    }
    // ":" length [":" type] ">", blanks around the length allowed; leading zeros count for
    // nothing.
    qint32 k = j + 1;
    while (k < n && isSpace(p[k])) {
        if constexpr (Plain)
            return false;
        ++k;
    }
    const qint64 past = longest + 1;
    qint64 length = 0;
    bool digits = false;
    while (k < n && p[k] >= '0' && p[k] <= '9') {
        length = std::min<qint64>(length * 10 + (p[k] - '0'), past);
        digits = true;
        ++k;
    }
    while (k < n && isSpace(p[k])) {
        if constexpr (Plain)
            return false;
        ++k;
    }
    if (k < n && p[k] == ':') {
        ++k;
        while (k < n && p[k] != '>' && p[k] != '<') {
            if constexpr (Plain)
                if (!((p[k] >= 'A' && p[k] <= 'Z') || (p[k] >= 'a' && p[k] <= 'z')))
                    return false;
            ++k;
        }
    }
    if (k >= n) {
        if constexpr (Plain)
            return false;
        t->kind = TagKind::Cut;
        t->cutInField = end == TagKind::Marker;
        t->end = n;
        return true;
    }
    // A blank inside a name makes the tag unreadable whatever its length, but for an end of
    // length 0 (<eor :0>).
    if (p[k] != '>' || !digits || oddName || (blank && (end == TagKind::Marker || length != 0))) {
        if constexpr (Plain)
            return false;
        // Passed over as written: up to its ">" when one closes it before another "<".
        t->kind = TagKind::Bad;
        qint32 close = k;
        while (close < n && p[close] != '>' && p[close] != '<')
            ++close;
        t->end = close < n && p[close] == '>' ? close + 1 : k;
        return true;
    }
    t->end = k + 1;
    if (end != TagKind::Marker && length == 0) {
        t->kind = end; // <EOR:0>
        t->oddEnd = true;
        return true;
    }
    t->kind = TagKind::Field;
    t->call = t->nameLen == 4 && upper(char(p[q + 1])) == 'C' && upper(char(p[q + 2])) == 'A'
              && upper(char(p[q + 3])) == 'L' && upper(char(p[q + 4])) == 'L';
    t->length = qint32(length);
    return true;
}

// Rule 1: a tag written plainly (readTag) whose "<" is the unit of Width bytes (1: plain bytes)
// at byte s of a text of n bytes b, in the order given: the byte after its ">", -1 when none
// begins there. length, when given: a field's declared length, -1 for an end (a length past
// every count of the text, in UTF-8 bytes included, reads as one past that).
template <int Width>
qint64 plainTagEnd(const uchar* b, qint64 n, qint64 s, bool bigEndian, qint64* length = nullptr)
{
    if (s < 0 || s + Width > n)
        return -1;
    const qint64 base = s % Width;
    const qint32 units = qint32((n - base) / Width);
    const qint32 q = qint32((s - base) / Width);
    const qint64 longest = std::min<qint64>(4 * qint64(units), std::numeric_limits<qint32>::max() - 1);
    Tag t;
    bool read;
    if constexpr (Width == 1)
        read = readTag<true>(Bytes{reinterpret_cast<const char*>(b)}, units, q, longest, &t);
    else
        read = readTag<true>(WideUnits<Width>{b + base, bigEndian}, units, q, longest, &t);
    if (!read)
        return -1;
    if (length)
        *length = t.kind == TagKind::Field ? t.length : -1;
    return base + qint64(t.end) * Width;
}

// The longest text a note quotes, in characters.
constexpr int kQuoted = 40;

// Where the quote of the text [pos, pos + len) of u begins: there, or near its first byte above
// 127 when that stands further in (so that a quote shows text outside ASCII).
inline qint32 quoteStart(const uchar* u, qint32 pos, qint32 len)
{
    const qint32 high = nextHighByte(u, pos, pos + len);
    if (high - pos <= kQuoted / 2)
        return pos;
    // From the beginning of its word (a tag's "<" included), a few characters back at most.
    qint32 start = high;
    while (start > high - kQuoted / 4 && !isBlank(u[start - 1]) && u[start - 1] != '>' && u[start] != '<')
        --start;
    return start;
}

// Step 1: the index of the file, made in one pass over its "<" (every tag read once, with where
// the blanks before it begin), one over its line breaks, and one over its bytes for the UTF-8
// facts of rule 1; the walk decides each length by look-ups in it.
struct TagIndex {
    std::vector<Tag> tags;                 // in file order
    std::vector<qint32> eors, eohs, calls; // the "<" of each, in file order
    std::vector<qint32> lineBreaks;        // the last byte of each line break
    qint32 trailingBlanks = 0;             // where the blanks at the end of the file begin
    // Rule 1: the bytes above 127 (after a byte-order mark).
    qint32 firstHigh = -1;                 // the first of them; -1 none
    qint32 utf8Characters = 0;             // valid UTF-8 characters of more than one byte
    std::vector<qint32> notUtf8;           // where the bytes that are not UTF-8 stand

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
    // The first tag at or after a position (tags.size() when none).
    size_t tagFrom(qint64 at) const
    {
        return size_t(std::lower_bound(tags.cbegin(), tags.cend(), at, [](const Tag& t, qint64 a) { return t.pos < a; })
                      - tags.cbegin());
    }
    // A value that ends at e, in a text of n bytes, ends on a field boundary: after it only
    // blanks and line breaks, then a tag that can be read (tag i, the first from e), or the end
    // of the text.
    bool boundaryAt(qint64 e, qint32 n, size_t i) const
    {
        if (e > n)
            return false;
        if (e >= trailingBlanks)
            return true;
        return i < tags.size() && tags[i].blankFrom <= e && tags[i].kind != TagKind::Bad;
    }
    // The line (from 1) of a position.
    qint32 lineOf(qint64 at) const
    {
        return qint32(std::lower_bound(lineBreaks.cbegin(), lineBreaks.cend(), at) - lineBreaks.cbegin()) + 1;
    }
};
}
