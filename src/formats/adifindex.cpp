#include "formats/adifindex.h"

// Step 1 of the reading: the index of the file, every tag read once.
namespace AdifScan {
namespace {
// The line breaks of the text: the position of the last byte of each (CR LF, a lone CR and a
// lone LF each end a line), in order.
std::vector<qint32> lineBreaksOf(const char* p, qint32 n, qint32 from)
{
    std::vector<qint32> out;
    auto next = [&](qint32 at, char c) {
        const void* hit = at < n ? std::memchr(p + at, c, size_t(n - at)) : nullptr;
        return hit ? qint32(static_cast<const char*>(hit) - p) : n;
    };
    qint32 lf = next(from, '\n'), cr = next(from, '\r');
    while (lf < n || cr < n) {
        if (cr < lf) {
            const bool crlf = cr + 1 == lf;
            out.push_back(crlf ? lf : cr);
            if (crlf)
                lf = next(lf + 1, '\n');
            cr = next(cr + 1, '\r');
        } else {
            out.push_back(lf);
            lf = next(lf + 1, '\n');
        }
    }
    return out;
}
}

TagIndex::TagIndex(const char* p, qint32 n, qint32 start)
{
    qint32 at = start;
    while (at < n) {
        const char* lt = static_cast<const char*>(std::memchr(p + at, '<', size_t(n - at)));
        if (!lt)
            break;
        const qint32 q = qint32(lt - p);
        at = q + 1;
        Tag t;
        if (!readTag<false>(Bytes{p}, n, q, n, &t))
            continue;
        // The blanks before it reach back no further than the byte after the last "<".
        t.blankFrom = q;
        const qint32 floor = tags.empty() ? start : tags.back().pos + 1;
        while (t.blankFrom > floor && isBlank(p[t.blankFrom - 1]))
            --t.blankFrom;
        if (t.kind == TagKind::Eor)
            eors.push_back(q);
        else if (t.kind == TagKind::Eoh)
            eohs.push_back(q);
        else if (t.call)
            calls.push_back(q);
        tags.push_back(t);
    }
    lineBreaks = lineBreaksOf(p, n, start);
    trailingBlanks = n;
    while (trailingBlanks > start && isBlank(p[trailingBlanks - 1]))
        --trailingBlanks;
    // Rule 1's facts: the ASCII bytes passed over, each other byte as UTF-8.
    const uchar* u = reinterpret_cast<const uchar*>(p);
    qint32 i = start;
    while ((i = nextHighByte(u, i, n)) < n) {
        if (firstHigh < 0)
            firstHigh = i;
        const int length = utf8Sequence(u + i, n - i);
        if (length > 0) {
            ++utf8Characters;
            i += length;
        } else {
            notUtf8.push_back(i);
            ++i;
        }
    }
}

}
