#include "formats/adifreader.h"

#include "formats/adif.h"
#include "formats/adifindex.h"
#include "formats/textfile.h"
#include "formats/windows1252.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

using AdifScan::isBlank;
using AdifScan::isSpace;
using AdifScan::kQuoted;
using AdifScan::nextHighByte;
using AdifScan::Tag;
using AdifScan::TagKind;
using AdifScan::unitsEnd;
using AdifScan::upper;
using AdifScan::utf8Sequence;

namespace {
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

// Rule 8: a line break inside a value is one blank.
QString lineBreaksToBlanks(QString value)
{
    return value.replace(QLatin1String("\r\n"), QLatin1String(" "))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

const QLatin1StringView kProgramIdTag("PROGRAMID");
}

// Step 2: one walk over the indexed tags with the rules, into the file's fields, records and
// notes; every decision on a length is a look-up in the index.
class AdifFile::Walk {
public:
    Walk(AdifFile& file, const TagIndex& index, qint32 start, bool headerText)
        : f(file), x(index), p(file.m_bytes.constData()), n(qint32(file.m_bytes.size())), pos(start),
          unit(headerText ? Unit::HeaderText : Unit::Open),
          utf8(file.m_encoding == Encoding::Utf8)
    {
    }
    // False when a header text that opens the file has no <EOH>.
    bool run();

private:
    enum class Unit { HeaderText, Open, Records }; // what the text being read can be
    void field(size_t ti);
    qint32 stopOf(qint32 v, qint64 e, qint32 first, bool eoh) const;
    bool onBoundary(qint64 e, size_t hint = 0) const;
    bool beforeText(qint64 e) const;
    qint32 lastEndBefore(qint64 at) const;
    qint32 tagInside(qint32 v, qint64 e);
    void text(qint32 from, qint32 to);
    void endRecord(qint32 at);
    void callTakenIn(qint32 end);
    void partBeforeRepeat(qint32 end);
    // The first field of the record (from unitFirst to end) that gives again a field the
    // record held before it, -1 for none, and whether a CALL, a date and a time stand before it.
    struct Repeat {
        qint32 at = -1;
        bool call = false, date = false, time = false;
    };
    Repeat firstRepeat(qint32 end) const;
    // A field's name in capitals.
    QByteArray nameOf(const FieldRef& r) const;
    void endHeader(qint32 eoh, qint32 at);
    void nextUnit(qint32 at);
    void endOfFile(const Tag* cut);
    qint32 lostQsos(qint32 end, bool split);
    qint32 qsoBegins(qint32 line)
    {
        qsosOnLine = line == onLine ? qsosOnLine + 1 : 1;
        onLine = line;
        return qsosOnLine;
    }
    // A note of what stands at pos (len bytes), on the line of where.
    void note(NoteKind kind, bool headerEnd, qint32 pos, qint32 len, qint32 where, qint32 textPos = -1,
              qint32 textLen = 0)
    {
        f.m_notes.append({kind, Place::Record, headerEnd, qint32(f.m_records.size()), pos, len, x.lineOf(where), 0,
                          textPos, textLen});
    }
    // The first byte above 127 from a position not before the last one asked for (n: none).
    qint32 highFrom(qint32 at)
    {
        if (highCursor < at)
            highCursor = nextHighByte(reinterpret_cast<const uchar*>(p), at, n);
        return highCursor;
    }
    // The line of a position not before the last one asked for.
    qint32 lineAt(qint32 at)
    {
        while (lineCursor < x.lineBreaks.size() && x.lineBreaks[lineCursor] < at)
            ++lineCursor;
        return qint32(lineCursor) + 1;
    }

    AdifFile& f;
    const TagIndex& x;
    const char* p;
    const qint32 n;
    qint32 pos;            // the text before is read
    Unit unit;
    bool utf8;             // rule 4 applies
    size_t ti = 0;         // the first tag not before pos
    qint32 unitFirst = 0;  // its first field
    qint32 unitLine = -1;  // the line of its first field
    qint32 unitNotes = 0;  // its first note
    bool unitCall = false; // it has a CALL field (a CALL inside a value read whole is none)
    qint32 unitCalls = 0;  // its CALL fields
    qint32 unitDatesAndTimes = 0; // its QSO_DATE and TIME_ON fields
    qint32 onLine = -1, qsosOnLine = 0; // the line where the last QSO begins, and how many begin there
    qint32 headerRecordFirst = 0; // the first field of the header text after its last <EOR>
    bool headerRecordTold = false;
    size_t nextEor = 0, nextEoh = 0; // the first end of each kind not before the value read
    size_t lineCursor = 0;
    qint32 highCursor = -1;
    bool cutInField = false;   // the end of the file came inside a field
    qint32 shortValue = -1;    // a field whose value ended off a boundary, at pos
    std::vector<qint32> shownWrong; // where the unit's lengths shown wrong were cut (rule 3)
    std::vector<qint32> charsBefore, unitsBefore;
    // The tags read whole (rule 3): for each, where it ends, 0 for the others, as the leaves of
    // a tree of maxima; made when first asked.
    std::vector<qint32> whole;
    size_t leaves = 0;
    // For each tag, the first tag from it on that reads whole, and the first end (<EOR>,
    // <EOH>); made with whole.
    std::vector<qint32> nextWhole, nextEnd;
    // For each tag, the first tag from it on that can be read; made when first asked.
    mutable std::vector<qint32> readable;
};

bool AdifFile::Walk::run()
{
    const std::vector<Tag>& tags = x.tags;
    const Tag* cut = nullptr;
    while (!cut && !cutInField) {
        while (ti < tags.size() && tags[ti].pos < pos)
            ++ti;
        if (ti == tags.size())
            break;
        const Tag& t = tags[ti];
        if (t.blankFrom > pos)
            text(pos, t.blankFrom);
        shortValue = -1;
        pos = t.end;
        switch (t.kind) {
        case TagKind::Marker:
            break;
        case TagKind::Bad:
            if (unit != Unit::HeaderText)
                note(NoteKind::BadTag, false, t.pos, t.end - t.pos, t.pos);
            break;
        case TagKind::Cut:
            cut = &t;
            break;
        case TagKind::Eor:
            if (unit == Unit::HeaderText) {
                // Each record the header text holds, on the line where it begins; an <EOR>
                // without fields before it only when none was told.
                const qint32 fields = qint32(f.m_fields.size());
                if (fields > headerRecordFirst || !headerRecordTold)
                    note(NoteKind::HeaderRecord, false, t.pos, 0,
                         fields > headerRecordFirst ? f.m_fields[size_t(headerRecordFirst)].tagPos : t.pos);
                headerRecordTold = true;
                headerRecordFirst = fields;
            } else {
                if (t.oddEnd && qint32(f.m_fields.size()) > unitFirst)
                    note(NoteKind::OddEnd, false, t.pos, t.end - t.pos, t.pos);
                endRecord(t.end);
            }
            break;
        case TagKind::Eoh:
            if (unit != Unit::Records) {
                if (t.oddEnd)
                    note(NoteKind::OddEnd, true, t.pos, t.end - t.pos, t.pos);
                endHeader(t.pos, t.end);
            }
            break;
        case TagKind::Field:
            field(ti);
            break;
        }
    }
    if (unit == Unit::HeaderText)
        return false;
    if (!cut && !cutInField && x.trailingBlanks > pos)
        text(pos, x.trailingBlanks);
    endOfFile(cut);
    return true;
}

// Rule 6: text between fields, from a tag or a value's end up to the blanks before the next
// tag, is passed over and noted; the header's free text is no such text.
void AdifFile::Walk::text(qint32 from, qint32 to)
{
    while (from < to && isBlank(p[from]))
        ++from;
    if (from >= to || unit == Unit::HeaderText)
        return;
    const FieldRef* before = shortValue >= 0 ? &f.m_fields[size_t(shortValue)] : nullptr;
    // Text right after a CALL's value, with no blank between, is the rest of the callsign: its
    // length was short.
    if (before && before->valuePos + before->valueLen == from && f.tagIs(*before, QLatin1StringView("CALL")))
        f.m_cutCalls.push_back(shortValue);
    note(NoteKind::Text, false, from, to - from, from, before ? before->tagPos : -1, before ? before->tagLen : 0);
}

// Reads the field of tag ti by its length and rules 3 and 4.
void AdifFile::Walk::field(size_t ti)
{
    const Tag& t = x.tags[ti];
    const qint32 q = t.pos;
    const qint32 v = t.end;
    qint64 e = qint64(v) + t.length;
    if (unitLine < 0)
        unitLine = lineAt(q);
    if (t.call) {
        // Rule 7: the record's end decides whether a CALL after its first begins another QSO.
        ++unitCalls;
        unitCall = true;
    } else if ((t.nameLen == 8 && upper(p[q + 1]) == 'Q' && sameTag(p + q + 1, 8, QLatin1StringView("QSO_DATE")))
               || (t.nameLen == 7 && upper(p[q + 1]) == 'T' && sameTag(p + q + 1, 7, QLatin1StringView("TIME_ON")))) {
        ++unitDatesAndTimes;
    }
    // Ending inside a character is ending off a boundary: a byte that continues one is no blank.
    bool boundary = onBoundary(e, ti + 1);
    if (utf8 && t.length > 0 && (!boundary || f.m_wide != EncodingReason::NoneNeeded || (e < n && isBlank(p[e])))
        && highFrom(v) < e) {
        // Rule 4: a length in characters or in UTF-16 units (all counts are one in ASCII).
        const NoteKind kind = f.lengthCount(x, v, t.length, boundary, &e, charsBefore, unitsBefore);
        if (kind != NoteKind::Encoding) {
            boundary = true;
            note(kind, false, q + 1, t.nameLen, q);
        }
    }
    // Rule 3: the first end the value may run over: an <EOR>, and in the header its <EOH>.
    while (nextEor < x.eors.size() && x.eors[nextEor] < v)
        ++nextEor;
    qint32 first = unit != Unit::HeaderText && nextEor < x.eors.size() ? x.eors[nextEor] : -1;
    bool eoh = false;
    if (unit != Unit::Records) {
        while (nextEoh < x.eohs.size() && x.eohs[nextEoh] < v)
            ++nextEoh;
        if (nextEoh < x.eohs.size() && (first < 0 || x.eohs[nextEoh] < first)) {
            first = x.eohs[nextEoh];
            eoh = true;
        }
    }
    // The value ends at stop, without the blanks and line breaks before it; told as kind.
    auto cutAt = [&](qint32 stop, NoteKind kind, bool headerEnd, qint32 tagPos, qint32 tagLen) {
        qint32 length = stop - v;
        while (length > 0 && isBlank(p[v + length - 1]))
            --length;
        pos = stop;
        note(kind, headerEnd, q + 1, t.nameLen, q, tagPos, tagLen);
        f.m_fields.push_back({q + 1, t.nameLen, v, length});
        if (kind == NoteKind::EndsInTag)
            shownWrong.push_back(stop);
    };
    bool keptWhole = false;
    if (first >= 0 && first < e) {
        const Tag& end = x.tags[x.tagFrom(first)];
        const qint32 stop = e < end.end ? first : stopOf(v, e, first, eoh);
        if (stop >= 0) {
            cutAt(stop, NoteKind::LengthCut, std::binary_search(x.eohs.cbegin(), x.eohs.cend(), stop), -1, 0);
            return;
        }
        keptWhole = true;
    } else if (e > n) {
        cutInField = true;
        return;
    }
    if (e < n && !boundary) {
        // Rule 3: a length that ends inside a tag read whole (or inside the value of a field
        // whose tag reads whole) is shown wrong, and says nothing of where the value ends. It
        // ends at that tag; where it runs over a line break into the next record (a stretch of
        // the file lost with its <EOR>), before the first tag after that line break that reads
        // whole, so that no tag of that record is kept in the value and its fields are read as
        // fields. Likewise before the first tag from its start that reads whole, where no end
        // (<EOR>, <EOH>) stands between that tag and the one the length ends in: the fields of a
        // QSO whose start was lost, which stay in the record. (A value that quotes a record,
        // its end included, keeps it; a CALL, which quotes nothing, never does.)
        const qint32 inside = tagInside(v, e);
        if (inside >= 0) {
            const qint32 lineBreak = TagIndex::firstFrom(x.lineBreaks, v, n);
            size_t first = std::min(size_t(nextWhole[x.tagFrom(v)]), size_t(inside));
            if (!t.call && size_t(nextEnd[first]) < size_t(inside)) {
                first = size_t(inside);
                if (lineBreak < x.tags[size_t(inside)].pos)
                    first = std::min(size_t(nextWhole[x.tagFrom(lineBreak)]), size_t(inside));
            }
            const Tag& tag = x.tags[first];
            const Tag& in = x.tags[size_t(inside)];
            cutAt(tag.pos, NoteKind::EndsInTag, false, tag.pos, tag.end - tag.pos);
            if (first != size_t(inside)) {
                f.m_notes.last().insidePos = in.pos;
                f.m_notes.last().insideLen = in.end - in.pos;
            }
            return;
        }
    }
    if (keptWhole)
        note(NoteKind::KeptWhole, eoh, q + 1, t.nameLen, q);
    pos = qint32(e);
    if (e < n && !boundary)
        shortValue = qint32(f.m_fields.size());
    f.m_fields.push_back({q + 1, t.nameLen, v, qint32(e - v)});
}

// Rule 3. The value [v, e) runs over the end at first (an <EOR>, or an <EOH> when eoh): the
// end at which it stops when its length is too long, -1 when it is kept.
qint32 AdifFile::Walk::stopOf(qint32 v, qint64 e, qint32 first, bool eoh) const
{
    if (f.m_own && unit == Unit::Records) {
        // The program's own files keep each record on its line: a record that starts and ends
        // on one line ends at the last <EOR> of the line, and a value that runs over it is too
        // long. The record starts on the value's line, the value by its length stays on it, and
        // the line ends with that <EOR> (only blanks follow it).
        const qint32 lineEnd = TagIndex::firstFrom(x.lineBreaks, v, n);
        const qint32 last = TagIndex::lastBefore(x.eors, lineEnd);
        if (last >= v && e <= lineEnd && unitLine == x.lineOf(v)) {
            const size_t eor = x.tagFrom(last);
            const bool endsLine = eor + 1 < x.tags.size()
                                      ? x.tags[eor + 1].pos > lineEnd && x.tags[eor + 1].blankFrom <= x.tags[eor].end
                                      : x.trailingBlanks <= x.tags[eor].end;
            if (endsLine)
                return last < e ? last : -1;
        }
    }
    // The next record's key: a CALL after the end, inside the value or in the fields up to the
    // end of the record that the value would be in. It is the next record's when the value
    // ends off a boundary (text after the value is no such end, unless the value takes that
    // CALL in: a length that ends where a later value ends by chance), or when the record has
    // a CALL field already (the value's own field included).
    qint32 end = TagIndex::firstFrom(x.eors, e, n);
    const bool noEor = end == n;
    if (unit != Unit::Records)
        end = TagIndex::firstFrom(x.eohs, e, end);
    const qint32 call = TagIndex::firstFrom(x.calls, first + 1, n);
    if (call < end && (eoh || unitCall || (!onBoundary(e) && (call < e || !beforeText(e)))))
        return lastEndBefore(std::min<qint64>(call, e));
    // Past the end of the file, or the record left without its <EOR>.
    if (e > n || (!eoh && noEor))
        return lastEndBefore(e);
    return -1;
}

// A value that ends at e ends on a field boundary: after it only blanks and line breaks, then
// a tag that can be read (a field, an end, a marker such as <EOF>, a tag cut by the end of the
// file), or the end of the file. hint: where the first tag from e may stand.
bool AdifFile::Walk::onBoundary(qint64 e, size_t hint) const
{
    if (e > n || e >= x.trailingBlanks) // no tag to look for
        return x.boundaryAt(e, n, 0);
    // The hint is right when the tag before it stands before e, as the tag of a value does.
    const std::vector<Tag>& tags = x.tags;
    const size_t i = hint > 0 && hint < tags.size() && tags[hint].pos >= e && tags[hint - 1].pos < e ? hint : x.tagFrom(e);
    return x.boundaryAt(e, n, i);
}

// A value that ends at e is followed by text: e stands neither inside a tag nor inside a
// field's value by its length, and after it only text and tags that cannot be read come before
// a tag that can. Such text is told; it is no sign that the length ran into the next record.
bool AdifFile::Walk::beforeText(qint64 e) const
{
    const std::vector<Tag>& tags = x.tags;
    if (e >= n)
        return false;
    const size_t i = x.tagFrom(e);
    if (i > 0) {
        const Tag& before = tags[i - 1];
        if (before.end > e || (before.kind == TagKind::Field && qint64(before.end) + before.length > e))
            return false;
    }
    if (readable.empty()) {
        readable.resize(tags.size() + 1);
        readable[tags.size()] = qint32(tags.size());
        for (size_t k = tags.size(); k-- > 0;)
            readable[k] = tags[k].kind == TagKind::Bad ? readable[k + 1] : qint32(k);
    }
    return size_t(readable[i]) < tags.size();
}

// The last end the walk would take before a position: <EOR>, and in a header <EOH>.
qint32 AdifFile::Walk::lastEndBefore(qint64 at) const
{
    const qint32 r = unit == Unit::HeaderText ? -1 : TagIndex::lastBefore(x.eors, at);
    const qint32 h = unit == Unit::Records ? -1 : TagIndex::lastBefore(x.eohs, at);
    return std::max(r, h);
}

// Rule 3: the first tag from v on that the value [v, e) ends inside and that the file reads
// whole (an end; a field, to the end of its value by its length, followed by a field
// boundary); -1 when none. A look-up in a tree of the tags' whole ends.
qint32 AdifFile::Walk::tagInside(qint32 v, qint64 e)
{
    const std::vector<Tag>& tags = x.tags;
    if (whole.empty()) {
        leaves = 1;
        while (leaves < tags.size())
            leaves *= 2;
        whole.assign(2 * leaves, 0);
        for (size_t i = 0; i < tags.size(); ++i) {
            const Tag& t = tags[i];
            qint64 to = 0;
            if (t.kind == TagKind::Eor || t.kind == TagKind::Eoh)
                to = t.end;
            else if (t.kind == TagKind::Field)
                to = qint64(t.end) + t.length;
            whole[leaves + i] = to > 0 && to <= n && onBoundary(to) ? qint32(to) : 0;
        }
        for (size_t i = leaves - 1; i > 0; --i)
            whole[i] = std::max(whole[2 * i], whole[2 * i + 1]);
        nextWhole.assign(tags.size() + 1, qint32(tags.size()));
        nextEnd.assign(tags.size() + 1, qint32(tags.size()));
        for (size_t i = tags.size(); i-- > 0;) {
            nextWhole[i] = whole[leaves + i] != 0 ? qint32(i) : nextWhole[i + 1];
            nextEnd[i] = tags[i].kind == TagKind::Eor || tags[i].kind == TagKind::Eoh ? qint32(i) : nextEnd[i + 1];
        }
    }
    const size_t from = x.tagFrom(v), to = x.tagFrom(e);
    // The leftmost leaf in [from, to) whose end is past e.
    struct Find {
        const std::vector<qint32>& w;
        size_t from, to;
        qint64 e;
        qint64 operator()(size_t node, size_t lo, size_t hi) const
        {
            if (hi <= from || lo >= to || w[node] <= e)
                return -1;
            if (hi - lo == 1)
                return qint64(lo);
            const size_t mid = (lo + hi) / 2;
            const qint64 left = (*this)(2 * node, lo, mid);
            return left >= 0 ? left : (*this)(2 * node + 1, mid, hi);
        }
    };
    return from < to ? qint32(Find{whole, from, to, e}(1, 0, leaves)) : -1;
}

void AdifFile::Walk::nextUnit(qint32 at)
{
    unitFirst = qint32(f.m_fields.size());
    unitLine = -1;
    unitNotes = qint32(f.m_notes.size());
    unitCall = false;
    unitCalls = 0;
    unitDatesAndTimes = 0;
    shownWrong.clear();
    pos = at;
    unit = Unit::Records;
}

// Rule 7: a record holds another QSO, whose <EOR> before it is lost, where a field is given
// again after the record holds a whole QSO (a CALL, a date and a time) and the fields from there
// to the record's end hold another CALL with a date or a time; the same in any order of fields,
// CALL first or last. The QSO before ends before that field and keeps only its own fields; the
// next begins there, and the rule applies to it in turn. A field given again with no such QSO
// after it is a field given twice, and the first counts.
// Returns where the record ends among the fields [unitFirst, end): before the first field that
// begins a lost QSO (split), else at end. The lost QSOs are kept with the lines where they begin
// for the record, and what was noted of their fields stands outside it, on their own lines.
qint32 AdifFile::Walk::lostQsos(qint32 end, bool split)
{
    if (unitCalls < 2)
        return end;
    const qint32 record = qint32(f.m_records.size());
    const qint32 count = end - unitFirst;
    enum : quint8 { Other, Call, Date, Time };
    std::vector<quint8> kinds(size_t(count), Other);
    for (qint32 i = 0; i < count; ++i) {
        const FieldRef& r = f.m_fields[size_t(unitFirst + i)];
        kinds[size_t(i)] = f.tagIs(r, QLatin1StringView("CALL"))       ? Call
                           : f.tagIs(r, QLatin1StringView("QSO_DATE")) ? Date
                           : f.tagIs(r, QLatin1StringView("TIME_ON"))  ? Time
                                                                       : Other;
    }
    // From each field to the end: a CALL, and a date or a time.
    std::vector<quint8> after(size_t(count) + 1, 0);
    for (qint32 i = count; i-- > 0;)
        after[size_t(i)] = after[size_t(i) + 1] | (kinds[size_t(i)] == Call ? 1 : kinds[size_t(i)] == Other ? 0 : 2);
    qint32 own = end;
    QSet<QByteArray> given;
    bool call = false, date = false, time = false;
    for (qint32 i = 0; i < count; ++i) {
        const FieldRef& r = f.m_fields[size_t(unitFirst + i)];
        QByteArray name(p + r.tagPos, r.tagLen);
        for (char& c : name)
            c = upper(c);
        if (call && date && time && after[size_t(i)] == 3 && given.contains(name)) {
            if (own == end) {
                own = unitFirst + i;
                qsoBegins(unitLine);
            }
            const qint32 line = x.lineOf(r.tagPos);
            f.m_laterCalls.push_back({record, line, qsoBegins(line), r.tagPos - 1});
            given.clear();
            call = date = time = false;
        }
        given.insert(name);
        call |= kinds[size_t(i)] == Call;
        date |= kinds[size_t(i)] == Date;
        time |= kinds[size_t(i)] == Time;
    }
    if (own == end)
        return end;
    if (split) {
        const qint32 from = f.m_fields[size_t(own)].tagPos;
        for (qsizetype i = unitNotes; i < f.m_notes.size(); ++i) {
            NoteRef& n = f.m_notes[i];
            if (n.place == Place::Record && n.record == record && n.pos >= from)
                n.place = Place::Outside;
        }
    }
    return split ? own : end;
}

QByteArray AdifFile::Walk::nameOf(const FieldRef& r) const
{
    QByteArray name(p + r.tagPos, r.tagLen);
    for (char& c : name)
        c = upper(c);
    return name;
}

AdifFile::Walk::Repeat AdifFile::Walk::firstRepeat(qint32 end) const
{
    Repeat r;
    QSet<QByteArray> before;
    for (qint32 i = unitFirst; i < end; ++i) {
        const QByteArray name = nameOf(f.m_fields[size_t(i)]);
        if (before.contains(name)) {
            r.at = i;
            break;
        }
        r.call |= name == "CALL";
        r.date |= name == "QSO_DATE";
        r.time |= name == "TIME_ON";
        before.insert(name);
    }
    return r;
}

// Rule 7 where the QSO before is not whole: a stretch of the file lost with an <EOR> (a length
// shown wrong ran into the next record, say) took its CALL, date or time. When a field is given
// again after the record holds a date or a time but no whole QSO, and the fields from there to
// its end hold a CALL with a date or a time, and that field begins a line or stands where a
// length shown wrong was cut, the fields before are a record of their own, which the analysis
// tells by its line, and the QSO after them is read as one.
void AdifFile::Walk::partBeforeRepeat(qint32 end)
{
    // A date or a time on both sides of the field given again.
    if (unitCalls == 0 || unitDatesAndTimes < 3)
        return;
    const auto [at, call, date, time] = firstRepeat(end);
    if (at < 0)
        return;
    if ((call && date && time) || !(date || time))
        return; // a whole QSO, told by lostQsos; or no date or time, no sign of a QSO before
    // The QSO after begins a line, as a record of the file does, or where a length shown wrong
    // was cut (the stretch lost ended there).
    const qint32 from = f.m_fields[size_t(at)].tagPos - 1;
    qint32 b = from;
    while (b > 0 && isSpace(p[b - 1]))
        --b;
    if (b > 0 && p[b - 1] != '\n' && p[b - 1] != '\r'
        && std::find(shownWrong.cbegin(), shownWrong.cend(), from) == shownWrong.cend())
        return;
    qint32 calls = 0;
    bool dateOrTime = false;
    for (qint32 i = at; i < end; ++i) {
        const QByteArray name = nameOf(f.m_fields[size_t(i)]);
        calls += name == "CALL";
        dateOrTime |= name == "QSO_DATE" || name == "TIME_ON";
    }
    if (calls == 0 || !dateOrTime)
        return;
    const qint32 record = qint32(f.m_records.size());
    qsoBegins(unitLine);
    f.m_records.append({unitFirst, at - unitFirst, unitLine, false});
    qint32 notes = qint32(f.m_notes.size());
    for (qsizetype i = f.m_notes.size(); i-- > unitNotes;) {
        NoteRef& n = f.m_notes[i];
        if (n.pos < from)
            break;
        if (n.place == Place::Record && n.record == record)
            n.record = record + 1;
        notes = qint32(i);
    }
    unitFirst = at;
    unitLine = x.lineOf(from);
    unitNotes = notes;
    unitCall = true;
    unitCalls = calls;
}

// Rule 3 with rule 7: a length that lands on a field boundary says where its value ends, even
// where the value holds tags. But where the value ends in a whole CALL field that begins a
// line, and the record after the value gives again a field it held before (a date or a time
// among them) with no CALL of its own, after a whole QSO (a CALL, a date and a time) before
// the value: the stretch lost with an <EOR> took the length to the end of the next QSO's CALL,
// which the fields after it complete. The value ends before that line, told, and the CALL is
// a field of the record, where rule 7 begins another QSO with it. A file that reads so plainly
// gives a field twice; no file read whole has such a record.
void AdifFile::Walk::callTakenIn(qint32 end)
{
    if (unitCalls != 1 || unitDatesAndTimes < 3)
        return;
    const auto [at, call, date, time] = firstRepeat(end);
    if (at <= unitFirst || !(call && date && time))
        return;
    bool dateOrTime = false;
    for (qint32 i = at; i < end; ++i) {
        const QByteArray name = nameOf(f.m_fields[size_t(i)]);
        if (name == "CALL")
            return;
        dateOrTime |= name == "QSO_DATE" || name == "TIME_ON";
    }
    if (!dateOrTime)
        return;
    // The field before the one given again: its value ends in a whole CALL field, blanks and
    // line breaks after it, that begins a line inside the value.
    FieldRef& holder = f.m_fields[size_t(at - 1)];
    const qint32 valueEnd = holder.valuePos + holder.valueLen;
    const qint32 c = TagIndex::lastBefore(x.calls, valueEnd);
    if (c <= holder.valuePos)
        return;
    const size_t ci = x.tagFrom(c);
    if (ci >= x.tags.size() || x.tags[ci].pos != c || x.tags[ci].kind != TagKind::Field)
        return;
    const Tag& ct = x.tags[ci];
    const qint64 callEnd = qint64(ct.end) + ct.length;
    if (ct.length == 0 || callEnd > valueEnd)
        return;
    for (qint64 k = callEnd; k < valueEnd; ++k)
        if (!isBlank(p[k]))
            return;
    for (qint32 k = ct.end; k < callEnd; ++k)
        if (uchar(p[k]) >= 0x80 || isBlank(p[k]) || p[k] == '<')
            return;
    qint32 b = c;
    while (b > holder.valuePos && isSpace(p[b - 1]))
        --b;
    if (b <= holder.valuePos || (p[b - 1] != '\n' && p[b - 1] != '\r'))
        return;
    while (b > holder.valuePos && isBlank(p[b - 1]))
        --b;
    const FieldRef h = holder;
    holder.valueLen = b - holder.valuePos;
    // The note stands with the record, before the QSO that the CALL begins.
    const qint32 record = qint32(f.m_records.size());
    NoteRef told{NoteKind::TakesNextCall, Place::Record, false, record, h.tagPos, h.tagLen, x.lineOf(h.tagPos), 0, c,
                 ct.end - c};
    qsizetype noteAt = f.m_notes.size();
    while (noteAt > unitNotes && f.m_notes[noteAt - 1].pos > h.tagPos)
        --noteAt;
    f.m_notes.insert(noteAt, told);
    f.m_fields.insert(f.m_fields.begin() + at, FieldRef{c + 1, ct.nameLen, ct.end, ct.length});
    for (qint32& cutCall : f.m_cutCalls)
        if (cutCall >= at)
            ++cutCall;
    ++unitCalls;
}

void AdifFile::Walk::endRecord(qint32 at)
{
    callTakenIn(qint32(f.m_fields.size()));
    partBeforeRepeat(qint32(f.m_fields.size()));
    const qint32 fields = qint32(f.m_fields.size());
    const qint32 own = lostQsos(fields, true);
    const qint32 count = own - unitFirst;
    if (count > 0) {
        if (own == fields)
            qsoBegins(unitLine);
        f.m_records.append({unitFirst, count, unitLine, false});
    } else
        for (qsizetype i = unitNotes; i < f.m_notes.size(); ++i)
            f.m_notes[i].place = Place::Outside;
    nextUnit(at);
}

void AdifFile::Walk::endHeader(qint32 eoh, qint32 at)
{
    f.m_hasHeader = true;
    f.m_headerEnd = eoh;
    f.m_headerCount = qint32(f.m_fields.size());
    // Text and tags that cannot be read are the header's free text.
    f.m_notes.removeIf([](const NoteRef& r) { return r.kind == NoteKind::Text || r.kind == NoteKind::BadTag; });
    for (NoteRef& r : f.m_notes)
        r.place = Place::Header;
    if (f.headerField(kProgramIdTag) == QLatin1StringView(Adif::kProgramId)) {
        f.m_own = true;
        f.decideEncoding(x);
        utf8 = f.m_encoding == Encoding::Utf8;
    }
    nextUnit(at);
}

// The end of the file: the last record, without its <EOR>, is read when its fields are whole,
// whatever stands after them, and marked when the end of the file cut one of them; a cut tag
// outside any record is a cut tail.
void AdifFile::Walk::endOfFile(const Tag* cut)
{
    const qint32 fields = qint32(f.m_fields.size());
    bool cutField = cutInField || (cut && cut->cutInField);
    if (!cutField && fields > unitFirst)
        partBeforeRepeat(fields);
    const qint32 count = fields - unitFirst;
    // A record that lost its <EOR> before another QSO ends there; that QSO is the one the end of
    // the file leaves without its <EOR>, and it is not read.
    const qint32 own = cutField || count == 0 ? fields : lostQsos(fields, true);
    if (cut && !cutField && own == fields && unitCall && cut->nameLen > 0) {
        // A QSO without its date or time, the end of the file inside a tag whose name begins
        // as theirs: the QSO is cut there, as by a cut field.
        auto begins = [&](QLatin1StringView tag) {
            return cut->nameLen <= tag.size() && sameTag(p + cut->pos + 1, cut->nameLen, tag.first(cut->nameLen));
        };
        bool date = false, time = false;
        for (qint32 i = unitFirst; i < fields; ++i) {
            date |= f.tagIs(f.m_fields[size_t(i)], QLatin1StringView("QSO_DATE"));
            time |= f.tagIs(f.m_fields[size_t(i)], QLatin1StringView("TIME_ON"));
        }
        cutField = (!date && begins(QLatin1StringView("QSO_DATE"))) || (!time && begins(QLatin1StringView("TIME_ON")));
    }
    if (cutField) {
        const qint32 line = unitLine >= 0 ? unitLine : x.lineOf(cut->pos);
        // Not read: the QSOs whose <EOR> it lost are told, its fields kept together.
        qsoBegins(line);
        lostQsos(qint32(f.m_fields.size()), false);
        f.m_notes.append({NoteKind::CutByEndOfFile, Place::Record, false, qint32(f.m_records.size()), 0, 0, line, 0, -1, 0});
        f.m_records.append({unitFirst, count, line, true});
    } else if (count > 0) {
        const qint32 stray = cut ? cut->pos : n;
        if (own == fields) {
            qsoBegins(unitLine);
            note(NoteKind::NoEndOfRecord, false, stray, n - stray, stray);
            f.m_notes.last().line = unitLine;
            // Fields without a CALL (a header the file ends in, say) are no QSO: told on their line.
            if (!unitCall)
                f.m_notes.last().place = Place::Outside;
        }
        f.m_records.append({unitFirst, own - unitFirst, unitLine, false});
    } else {
        for (qsizetype i = unitNotes; i < f.m_notes.size(); ++i)
            f.m_notes[i].place = Place::Outside;
        if (cut)
            f.m_notes.append({NoteKind::CutTail, Place::Outside, false, 0, cut->pos, n - cut->pos, x.lineOf(cut->pos), 0,
                              -1, 0});
    }
}

QString AdifFile::readValue(const FieldRef& f, bool* hadLineBreak) const
{
    const char* data = m_bytes.constData() + f.valuePos;
    const bool breaks = f.valueLen > 0
                        && (std::memchr(data, '\n', size_t(f.valueLen)) || std::memchr(data, '\r', size_t(f.valueLen)));
    if (hadLineBreak)
        *hadLineBreak = breaks;
    QString value = decode(f.valuePos, f.valueLen);
    return breaks ? lineBreaksToBlanks(std::move(value)) : value;
}

bool AdifFile::load(const QString& path, QString* error)
{
    // The reader refuses a file too large for the 32-bit positions below from its size.
    static_assert(TextFile::kLargestFile < std::numeric_limits<qint32>::max());
    QByteArray bytes;
    if (!TextFile::readBytes(path, &bytes, error))
        return false;
    if (!parse(bytes)) {
        if (error)
            *error = QStringLiteral("El archivo %1 es demasiado grande.").arg(path);
        return false;
    }
    return true;
}

bool AdifFile::parse(const QByteArray& bytes)
{
    if (!takeText(bytes))
        return false;
    const char* p = m_bytes.constData();
    const qint32 n = qint32(m_bytes.size());
    const bool bom = n >= 3 && uchar(p[0]) == 0xEF && uchar(p[1]) == 0xBB && uchar(p[2]) == 0xBF;
    const qint32 start = bom ? 3 : 0;
    m_start = start;
    const TagIndex index(p, n, start);
    qint32 first = start;
    while (first < n && isBlank(p[first]))
        ++first;
    const bool headerText = first < n && p[first] != '<' && !index.eohs.empty();
    // A file that opens with a text no <EOH> ends has no header: it is walked again as such.
    for (const bool text : {headerText, false}) {
        m_fields.clear();
        m_records.clear();
        m_notes.clear();
        m_notUtf8.clear();
        m_brokenUtf8.clear();
        std::fill(std::begin(m_lengthCounts), std::end(m_lengthCounts), -1);
        m_laterCalls.clear();
        m_cutCalls.clear();
        m_fields.reserve(index.tags.size());
        m_hasHeader = m_own = false;
        m_headerCount = 0;
        m_headerStart = m_headerEnd = start;
        decideEncoding(index);
        if (Walk(*this, index, start, text).run())
            break;
    }
    nameEncoding(index);
    return true;
}

AdifFile::Note AdifFile::note(int i) const
{
    const NoteRef& r = m_notes[i];
    // A note of a record stands on the record's line; a text outside the fields, and a tag that
    // cannot be read, on its own.
    const bool ownLine = r.place != Place::Record || r.kind == NoteKind::Text || r.kind == NoteKind::BadTag;
    Note out{r.kind, r.place, r.record, r.headerEnd, {}, {}, ownLine ? r.line : m_records[r.record].line, r.count};
    const char* p = m_bytes.constData();
    // A text as the operator reads it: on one line, at most kQuoted characters.
    // A control character shows as its picture (a NUL as U+2400).
    auto shown = [](QString s, qint32 len) {
        s = s.simplified();
        for (QChar& c : s)
            if (c.unicode() < 0x20)
                c = QChar(0x2400 + c.unicode());
        if (s.size() > kQuoted || len > 4 * kQuoted)
            s = s.left(kQuoted) + QChar(0x2026);
        return s;
    };
    auto quote = [&](qint32 pos, qint32 len) { return shown(decode(pos, std::min(len, qint32(4 * kQuoted))), len); };
    // A text outside ASCII, read by read: from near its first byte above 127 when that stands
    // further in, "…" in front.
    auto quoteOutsideAscii = [&](qint32 pos, qint32 len, auto read) {
        const qint32 start = AdifScan::quoteStart(reinterpret_cast<const uchar*>(p), pos, len), rest = len - (start - pos);
        const QString q = shown(read(p + start, std::min(rest, qint32(4 * kQuoted))), rest);
        return start > pos ? QChar(0x2026) + q : q;
    };
    auto inFileEncoding = [&](const char* s, qint32 size) { return decode(qint32(s - p), size); };
    switch (r.kind) {
    case NoteKind::LengthCut:
    case NoteKind::KeptWhole:
    case NoteKind::EndsInTag:
    case NoteKind::CharLengths:
    case NoteKind::Utf16Lengths:
    case NoteKind::NotUtf8Value:
    case NoteKind::Twice:
    case NoteKind::Utf16Damaged:
    case NoteKind::Utf32Damaged:
    case NoteKind::Utf8Damaged:
    case NoteKind::TakesNextCall:
        out.what = QString::fromLatin1(p + r.pos, r.len).toUpper();
        break;
    case NoteKind::Encoding:
        if (r.len >= 0)
            out.text = quoteOutsideAscii(r.pos, r.len, inFileEncoding);
        break;
    case NoteKind::Utf8InCp1252:
    case NoteKind::Utf8AmongNotUtf8:
        out.what = QString::fromLatin1(p + r.pos, r.len).toUpper();
        out.text = quoteOutsideAscii(r.textPos, r.textLen, inFileEncoding);
        out.asOther = r.kind == NoteKind::Utf8InCp1252
                          ? quoteOutsideAscii(r.textPos, r.textLen, [](const char* s, qint32 size) { return QString::fromUtf8(s, size); })
                          : quoteOutsideAscii(r.textPos, r.textLen, Windows1252::decode);
        return out;
    default:
        if (r.len > 0)
            out.what = quote(r.pos, r.len);
        break;
    }
    if (r.textPos >= 0)
        out.text = r.kind == NoteKind::Text ? QString::fromLatin1(p + r.textPos, r.textLen).toUpper()
                                            : quote(r.textPos, r.textLen);
    if (r.insidePos >= 0)
        out.endsIn = quote(r.insidePos, r.insideLen);
    return out;
}

bool AdifFile::sameNote(int a, int b) const
{
    const NoteRef& x = m_notes[a];
    const NoteRef& y = m_notes[b];
    const char* p = m_bytes.constData();
    // Values told as they read are told together by their field, the first quoted.
    if ((x.kind == NoteKind::Utf8InCp1252 || x.kind == NoteKind::Utf8AmongNotUtf8) && y.kind == x.kind)
        return x.place == y.place && sameTag(p + x.pos, x.len, QLatin1StringView(p + y.pos, y.len));
    if (x.kind != y.kind || x.headerEnd != y.headerEnd || x.place != y.place || x.len != y.len
        || x.textLen != y.textLen)
        return false;
    switch (x.kind) {
    case NoteKind::LengthCut:
    case NoteKind::KeptWhole:
    case NoteKind::CharLengths:
    case NoteKind::Utf16Lengths:
    case NoteKind::NotUtf8Value:
    case NoteKind::Twice:
    case NoteKind::Utf16Damaged:
    case NoteKind::Utf32Damaged:
    case NoteKind::Utf8Damaged:
        return sameTag(p + x.pos, x.len, QLatin1StringView(p + y.pos, y.len));
    case NoteKind::EndsInTag:
    case NoteKind::TakesNextCall:
        return sameTag(p + x.pos, x.len, QLatin1StringView(p + y.pos, y.len))
               && std::memcmp(p + x.textPos, p + y.textPos, size_t(x.textLen)) == 0
               && x.insideLen == y.insideLen && (x.insidePos < 0) == (y.insidePos < 0)
               && (x.insidePos < 0 || std::memcmp(p + x.insidePos, p + y.insidePos, size_t(x.insideLen)) == 0);
    case NoteKind::HeaderRecord: // each is told by its line
        return false;
    default:
        return std::memcmp(p + x.pos, p + y.pos, size_t(x.len)) == 0
               && (x.textPos < 0) == (y.textPos < 0)
               && (x.textPos < 0 || sameTag(p + x.textPos, x.textLen, QLatin1StringView(p + y.textPos, y.textLen)));
    }
}

QString AdifFile::headerText() const
{
    if (!m_hasHeader)
        return {};
    return decode(m_headerStart, m_headerEnd - m_headerStart);
}

bool AdifFile::tagIs(const FieldRef& f, QLatin1StringView tag) const
{
    return sameTag(m_bytes.constData() + f.tagPos, f.tagLen, tag);
}

// Rule 7: the first field of each tag among the fields [first, first + count).
void AdifFile::firstFields(qint32 first, qint32 count, const QLatin1StringView* tags, int wanted, QString* values,
                           bool* present, bool* twice, bool* lineBreaks) const
{
    for (int k = 0; k < wanted; ++k) {
        if (values)
            values[k].clear();
        present[k] = false;
        if (twice)
            twice[k] = false;
        if (lineBreaks)
            lineBreaks[k] = false;
    }
    for (qint32 i = first; i < first + count; ++i) {
        const FieldRef& f = m_fields[size_t(i)];
        for (int k = 0; k < wanted; ++k) {
            if (tagIs(f, tags[k])) {
                if (present[k]) {
                    if (twice)
                        twice[k] = true;
                } else {
                    present[k] = true;
                    if (values)
                        values[k] = readValue(f, lineBreaks ? &lineBreaks[k] : nullptr);
                }
                break;
            }
        }
    }
}

QString AdifFile::headerField(QLatin1StringView tag) const
{
    QString value;
    bool present = false;
    if (m_hasHeader)
        firstFields(0, m_headerCount, &tag, 1, &value, &present, nullptr, nullptr);
    return value;
}

QList<AdifFile::LostQso> AdifFile::lostQsos(int record) const
{
    QList<LostQso> out;
    auto it = std::lower_bound(m_laterCalls.cbegin(), m_laterCalls.cend(), record,
                               [](const LaterCall& c, int r) { return c.record < r; });
    for (; it != m_laterCalls.cend() && it->record == record; ++it)
        out.append({it->line, it->ordinal});
    return out;
}

QList<int> AdifFile::laterCallLines(int record) const
{
    QList<int> out;
    for (const LostQso& q : lostQsos(record))
        out << q.line;
    return out;
}

bool AdifFile::callCut(int record) const
{
    if (m_cutCalls.empty())
        return false;
    const RecordRef& r = m_records[record];
    for (qint32 i = r.first; i < r.first + r.count; ++i)
        if (tagIs(m_fields[size_t(i)], QLatin1StringView("CALL")))
            return std::binary_search(m_cutCalls.cbegin(), m_cutCalls.cend(), i);
    return false;
}

bool AdifFile::field(int record, QLatin1StringView tag, QString* value) const
{
    bool present = false;
    firstFields(m_records[record].first, m_records[record].count, &tag, 1, value, &present, nullptr, nullptr);
    return present;
}

void AdifFile::fields(int record, const QVector<QLatin1StringView>& tags, QString* values, bool* present, bool* twice,
                      bool* lineBreaks) const
{
    firstFields(m_records[record].first, m_records[record].count, tags.constData(), int(tags.size()), values, present,
                twice, lineBreaks);
}
