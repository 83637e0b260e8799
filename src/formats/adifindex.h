#pragma once
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <vector>

// The reader's index of the file (step 1) and the facts of UTF-8 text it needs, shared by the
// walk (adifreader.cpp) and the encoding's rules (adifencoding.cpp).
namespace AdifScan {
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
