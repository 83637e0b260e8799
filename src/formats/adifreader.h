#pragma once
#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QVector>

#include <utility>
#include <vector>

namespace AdifScan {
struct TagIndex;
}

// Reads an ADIF file in its tagged text form ("<" name ":" length [":" type] ">" value, records
// ended by <EOR>, an optional header ended by <EOH>, tags in any letter case).
//
// It keeps two promises, whatever the file holds:
//  - Every byte is accounted for. Outside the header's free text, every byte of the file is in
//    a tag, in a value, or blank between fields; what is none of these (text between fields, a
//    tag that cannot be read, the cut tail of a file) is noted with its line. No value is cut,
//    stretched or decoded otherwise than its length and the file's encoding say without a note.
//  - The encoding is named: a file that holds a byte above 127, and a UTF-16 file, gets a note
//    that says which encoding was read and why, with the first text outside ASCII as it reads.
//
// It reads by a short list of rules, the same the manual gives the operator, numbered as there;
// each is one step of the reading below, named after it (rule 1's steps, the reading of bytes as
// text, stand in adifencoding.cpp, the walk's in adifreader.cpp):
//  1. Encoding (takeText, decideEncoding): UTF-32 or UTF-16 when the file begins with its
//     byte-order mark (either order; FF FE 00 00 is UTF-32's), or when, without one, its first
//     characters are ASCII with a NUL beside each byte, or its first readable tag is written in
//     units of four or two bytes, each ASCII character with its NULs beside it, whatever
//     characters come before (read as its text in UTF-8, its lengths counted as rule 4 says,
//     characters first; a UTF-16 text whose tags all stand at the parity of its units reads unit by unit,
//     whatever its characters; half a surrogate pair reads as U+FFFD, a byte lost or added is
//     found where the tags go on at the other parity, between the last tag at the old parity
//     and the first at the new, where the reading is likeliest, and read again from there (a
//     byte read alone that is no ASCII character reads as U+FFFD; tags at the other parity
//     inside a value, by its length, are text), and a last byte without its pair is
//     passed over, each noted); UTF-8 when it begins with a UTF-8 byte-order mark; otherwise,
//     when its header names this program as its writer, code page 1252, or UTF-8 when all of it
//     is valid UTF-8 and a length, of the header or a record, counts characters in UTF-8,
//     fitting no other way (an editor
//     saved it in UTF-8; a length in bytes fits either reading and tells nothing); otherwise
//     UTF-8 when all of it is valid UTF-8, or when its valid multi-byte UTF-8 characters
//     outnumber its bytes that are not UTF-8 (a value holding such a byte then reads in code
//     page 1252, noted, unless its valid multi-byte characters outnumber its broken ones: it
//     then reads in UTF-8, U+FFFD for each broken character, noted); otherwise code page
//     1252, as Windows programs write. Where the file could be read either way, every value
//     that reads otherwise in the other is told, as it
//     reads and as it would read in the other, and kept as it reads: in code page 1252, each
//     value whose bytes above 127 all form UTF-8 characters; in UTF-8, each value holding
//     multi-byte characters, when the file also holds bytes that are not UTF-8 (a file all of
//     valid UTF-8 points to no other reading: a length in bytes is no sign either way).
//  2. The header (Walk::Unit): when the first character other than blanks and line breaks is
//     not "<", the file opens with a header text that runs to its <EOH>, and an <EOR> inside it
//     ends no record (each record it holds is told by the line where it begins); when no <EOH>
//     ends that text, the file has no header. A file that opens with "<" has the text before
//     an <EOH> that comes before its first <EOR> as its header.
//  3. Lengths (Walk::field, with Walk::stopOf and Walk::tagInside): a declared length is honoured, also over an "<EOR>" its value
//     holds, with two exceptions. A value that would run over an <EOR> (in the header, over
//     its <EOH>) is too long when keeping it would run past the end of the file or leave its
//     record without an <EOR>, or take in a CALL that stands after that end (inside the value,
//     or in the fields up to the record's end: the next record's key) while it ends inside a
//     tag or a field's value (text, or tags that cannot be read, before the next field are no
//     such end: Walk::beforeText, unless the value takes that CALL in) or gives its record a
//     second CALL field (a CALL inside a value read whole is none; the header, any); it then stops at the last
//     end it holds before that CALL. In the program's own files, where each record stands on
//     one line, a value of a record that starts and ends on one line is too long when it runs
//     over the last <EOR> of that line, and stops there. And a value whose length ends inside
//     a tag that the file reads whole (the tag, and a field's value by its length, followed by
//     a field boundary) has a length shown wrong: it ends at the "<" of the first tag from its
//     start that reads whole, so that no tag is kept in the value; but where an end (<EOR>,
//     <EOH>) stands between that tag and the one the length ends in (a value quoting a record),
//     at that tag's "<", or, where it runs over a line break into the next record, at the "<"
//     of the first tag after that line break that reads whole (a CALL, which quotes nothing,
//     always at the first).
//  4. Lengths in characters (lengthCount, in Walk::field): in a UTF-8 file, a length that counted
//     in bytes ends inside a character or off a field boundary, and counted in UTF-16 units (as
//     JavaScript, Java and C# count) or in characters ends on one, counts that way; a UTF-16 or
//     UTF-32 file counts characters first, then UTF-16 units, then bytes. Where units and
//     characters both fit, the file's other lengths choose, else units in UTF-8 and characters
//     in UTF-16. A value holding a byte that is not UTF-8 speaks for no count. In a UTF-8 file,
//     a length that fits characters or UTF-16 units only, and so runs over an <EOR> or <EOH>,
//     is shown wrong (rule 3) where more of the file's lengths fit bytes only than that count.
//  5. Ends (Walk::run, Walk::endOfFile): <EOR:0> and <eor > end a record as <EOR> does (the
//     same for <EOH>). A last record without <EOR> is read when its fields are whole (without a
//     CALL it is no QSO, told on its line); one that the end of the file cuts inside a field, or
//     inside a tag that begins as the name of the date or the time it lacks, is marked as cut. A cut tag outside any
//     record is a cut tail, no record.
//  6. Tags that cannot be read, text outside fields (readTag, Walk::text): a tag without a length (other
//     than the ends and <EOF>), with a length that is no number, or whose name holds a blank, a
//     control byte or a byte above 127 (whatever its length) is passed over as text. Text
//     between fields is passed over. Both are noted. A name may be of any length, and a length
//     of any number of digits. Text right after a CALL's value, with no blank between, shows
//     the callsign cut by a short length (callCut).
//  7. A field given twice (firstFields): the first counts; the walk says which were twice. A
//     record holds another QSO whose <EOR> before it is lost only when a QSO follows: a field
//     is given again after the record holds a whole QSO (a CALL, a date and a time), and the
//     fields from there to its end hold another CALL with a date or a time, in whatever order
//     the fields stand (Walk::lostQsos). The record then ends before that field and keeps its
//     own fields; the QSOs after it are told by the lines where they begin (lostQsos) and not
//     read. Where the record gives a field again before it holds a whole QSO but after its date
//     or time (the rest of a QSO whose CALL, date or time went with a stretch of the file), and
//     that field begins a line or stands where a length shown wrong was cut, and the fields from
//     it hold a CALL with a date or a time, the fields before are a record of their own and the
//     QSO from there is read
//     (Walk::partBeforeRepeat).
//  8. Line breaks (lineBreaksToBlanks, in readValue): a line break inside a value reads as one blank.
//
// The reading has three steps: an index of the file made in one pass over its bytes (every tag
// read once, where its blanks begin, the line breaks, the file's UTF-8 facts); one walk over
// the indexed tags with the rules, every decision on a length a look-up in the index, so that
// no stretch of the file is read again; and the values decoded when asked for. The time grows
// with the size of the file, whatever its lengths say. (A file that opens with a text no <EOH>
// ends is walked a second time, as a file without a header.)
class AdifFile {
public:
    bool load(const QString& path, QString* error = nullptr);
    // False only for a UTF-16 file too large once read as UTF-8: nothing is read.
    bool parse(const QByteArray& bytes);

    // Rule 1: why the file was read in its encoding.
    enum class EncodingReason {
        NoneNeeded,    // only ASCII bytes
        Utf16LE,       // UTF-16: the file begins with a little-endian UTF-16 byte-order mark
        Utf16BE,       // UTF-16: the file begins with a big-endian UTF-16 byte-order mark
        ByteOrderMark, // UTF-8: the file begins with a UTF-8 byte-order mark
        OwnProgram,    // code page 1252: this program wrote it
        ValidUtf8,     // UTF-8: all of it is valid UTF-8
        MostlyUtf8,    // UTF-8: more valid multi-byte characters than bytes that are not UTF-8
        NotUtf8,       // code page 1252: a byte that is not UTF-8
        Utf16LEUnmarked, // UTF-16 little-endian without a byte-order mark: a NUL after each ASCII byte
        Utf16BEUnmarked, // UTF-16 big-endian without a byte-order mark: a NUL before each ASCII byte
        OwnProgramUtf8,  // UTF-8: this program wrote it, an editor saved it in UTF-8 (all of it
                         // valid UTF-8, its lengths counting characters)
        Utf32LE,         // UTF-32: the file begins with a little-endian UTF-32 byte-order mark
        Utf32BE,         // UTF-32: the file begins with a big-endian UTF-32 byte-order mark
        Utf32LEUnmarked, // UTF-32 little-endian without a byte-order mark: three NULs after each ASCII byte
        Utf32BEUnmarked, // UTF-32 big-endian without a byte-order mark: three NULs before each ASCII byte
    };
    EncodingReason encodingReason() const { return m_encodingReason; }
    bool utf8() const { return m_encoding == Encoding::Utf8; }
    // Multi-byte UTF-8 characters, and bytes that are not UTF-8 (after a byte-order mark).
    int utf8Characters() const { return m_utf8Characters; }
    int bytesNotUtf8() const { return m_bytesNotUtf8; }
    // Everything before <EOH> (a byte-order mark left out), decoded; empty without a header.
    QString headerText() const;
    // A header field's value; empty when absent.
    QString headerField(QLatin1StringView tag) const;

    int recordCount() const { return int(m_records.size()); }
    // True for a last record that the end of the file cuts inside a field.
    bool cutByEndOfFile(int record) const { return m_records[record].cut; }
    // The line of the file (from 1) on which the record begins.
    int line(int record) const { return m_records[record].line; }
    // The first field of the record with that tag (any letter case); false when absent.
    bool field(int record, QLatin1StringView tag, QString* value = nullptr) const;
    bool hasTag(int record, QLatin1StringView tag) const { return field(record, tag); }
    // Rule 7: the QSOs that follow the record after its <EOR> was lost, in order, each by the
    // line where it begins and which QSO of that line it is (1 for the first that begins
    // there). The record keeps only its own fields; these QSOs are not read.
    struct LostQso {
        int line;
        int ordinal;
    };
    QList<LostQso> lostQsos(int record) const;
    // Rule 6 for CALL: the record's CALL is followed right away, with no blank between, by text
    // outside the fields: its length was short, and the value read is a cut callsign.
    bool callCut(int record) const;
    QList<int> laterCallLines(int record) const;
    // Rule 7 for several tags in one walk over the record's fields: values[k] gets the first
    // field of tags[k] (tags in upper case), present[k] whether there is one; twice[k] (when
    // given) whether the record names tags[k] more than once, lineBreaks[k] (when given)
    // whether its value held a line break (rule 8 made it a blank). Every array has
    // tags.size() elements.
    void fields(int record, const QVector<QLatin1StringView>& tags, QString* values, bool* present,
                bool* twice = nullptr, bool* lineBreaks = nullptr) const;

    // What the reading took otherwise than the file reads at face value: one list of kinds.
    // The rule each applies is in the comment.
    enum class NoteKind {
        Encoding,       // 1: the encoding read and why, with the first text outside ASCII
        NotUtf8Value,   // 1: a value of a UTF-8 file holding bytes that are not UTF-8: code page 1252
        LengthCut,      // 3: a length past its record's end (the header's) ends there
        KeptWhole,      // 3: a value kept whole by its length though it holds an end
        EndsInTag,      // 3: a length that ends inside a tag read whole ends before the first
                        // tag from its value's start that reads whole
        CharLengths,    // 4: a length of a UTF-8 file counted in characters
        Utf16Lengths,   // 4: a length of a UTF-8 file counted in UTF-16 units
        HeaderRecord,   // 2: an <EOR> inside a header text: no record
        OddEnd,         // 5: an end written <EOR:0> or with blanks inside its brackets
        NoEndOfRecord,  // 5: a last record without <EOR>, read with its whole fields
        CutByEndOfFile, // 5: a last record cut inside a field by the end of the file: not read
        CutTail,        // 5: the file ends inside a tag outside any record
        BadTag,         // 6: a tag that cannot be read, passed over as text
        Text,           // 6: text outside tags and values, passed over
        Twice,          // 7: a field given twice, the first kept (told by the import)
        LineBreak,      // 8: a value holding a line break, read as a blank (told by the import)
        Utf8InCp1252,   // 1: a value of a code page 1252 file whose bytes above 127 all form UTF-8
        Utf8AmongNotUtf8, // 1: a value read as UTF-8, holding multi-byte characters, in a file
                          // that also holds bytes that are not UTF-8
        Utf16Damaged,   // 1: a character of a UTF-16 file that cannot be read whole: U+FFFD
        Utf16Shift,     // 1: a byte lost or added in a UTF-16 file: read again from the next byte
        Utf16OddEnd,    // 1: a UTF-16 file of an odd number of bytes
        Tab,            // 8: a value holding a tab, read as a blank (by the import, which tells it)
        Utf8Damaged,    // 1: a value of a UTF-8 file otherwise UTF-8 whose character lost a byte:
                        // read in UTF-8, U+FFFD for what is left of that character
        Utf32Damaged,   // 1: a unit of a UTF-32 file that is no character (a surrogate, or past
                        // U+10FFFF): U+FFFD
        Utf32OddEnd,    // 1: a UTF-32 file whose length is no multiple of four bytes
        TakesNextCall,  // 3: a length on a field boundary past the CALL that begins the next
                        // QSO, whose <EOR> before it was lost: the value ends before that CALL
    };
    // Where a note stands.
    enum class Place {
        File,    // the file as a whole
        Header,  // the header
        Record,  // a record (Note::record)
        Outside, // text that became no record
    };
    struct Note {
        NoteKind kind;
        Place place;
        int record;     // Place::Record: the record
        bool headerEnd; // the end it names is <EOH> (else <EOR>)
        QString what;   // the field's tag in capitals, or the end, tag or text as written
        QString text;   // EndsInTag: the tag; Text after a value: that value's tag; Encoding:
                        // the first text outside ASCII (empty: none); Utf8InCp1252 and
                        // Utf8AmongNotUtf8: the value
        int line;       // the record's line; elsewhere the line the note stands on
        int count;      // Encoding: the line of the first byte that is not UTF-8
        QString asOther; // Utf8InCp1252: the value as it would read in UTF-8; Utf8AmongNotUtf8:
                         // in code page 1252
        QString endsIn;  // EndsInTag: the tag the length ends inside, when the value is cut
                         // before an earlier tag (text); empty when cut before that one
    };
    int noteCount() const { return int(m_notes.size()); }
    Note note(int i) const;
    // True when notes a and b are of one kind, in one kind of place, and name the same field,
    // end, tag or text (their records aside); cheaper than comparing what note() gives.
    bool sameNote(int a, int b) const;
    int noteRecord(int i) const { return m_notes[i].record; }

private:
    // The tests look at where each field stands in the bytes read.
    friend struct AdifFileFields;
    enum class Encoding { Ascii, Utf8, Windows1252 };
    using TagIndex = AdifScan::TagIndex;
    class Walk;
    struct FieldRef {
        qint32 tagPos;
        qint32 tagLen;
        qint32 valuePos;
        qint32 valueLen;
    };
    struct RecordRef {
        qint32 first;
        qint32 count;
        qint32 line;
        bool cut;
    };
    struct NoteRef {
        NoteKind kind;
        Place place;
        bool headerEnd;
        qint32 record;
        qint32 pos; // what it names: the field's tag, the end, the tag or the text as written
        qint32 len;
        qint32 line;
        qint32 count;
        qint32 textPos; // EndsInTag: the tag; Text: the field before it (-1 none); Utf8InCp1252
                        // and Utf8AmongNotUtf8: the value
        qint32 textLen;
        // EndsInTag, when the value is cut before a tag that stands before the one its length
        // ends inside: that one.
        qint32 insidePos = -1;
        qint32 insideLen = 0;
    };
    bool tagIs(const FieldRef& f, QLatin1StringView tag) const;
    // Bytes of the file in its encoding (rule 1), line breaks as they are.
    QString decode(qint32 pos, qint32 size) const;
    // The bytes hold one that is not UTF-8, in a file read as UTF-8.
    bool holdsNotUtf8(qint32 pos, qint32 size) const;
    // A value as read: decoded, rule 8 applied.
    QString readValue(const FieldRef& f, bool* hadLineBreak = nullptr) const;
    // Rule 7 among the fields [first, first + count); values may be null (only present asked).
    void firstFields(qint32 first, qint32 count, const QLatin1StringView* tags, int wanted, QString* values,
                     bool* present, bool* twice, bool* lineBreaks) const;
    // Rule 1: before the walk, and after it the notes that name it.
    void decideEncoding(const TagIndex& index);
    void nameEncoding(const TagIndex& index);
    // Rule 1: the lengths of a file of this program that is all valid UTF-8 count characters.
    bool lengthsCountCharacters(const TagIndex& index) const;
    // Rule 4: which count the length of the value at v uses, in a text read as UTF-8 (a UTF-16
    // or UTF-32 file's included), for a value whose bytes hold one above 127 (in ASCII every
    // count ends alike); bytesLand: counted in bytes it ends on a field boundary. Moves
    // *e, its end counted in bytes, where another count ends, and returns that count's note
    // (CharLengths or Utf16Lengths); NoteKind::Encoding where the bytes stand.
    NoteKind lengthCount(const TagIndex& index, qint32 v, qint32 length, bool bytesLand, qint64* e,
                         std::vector<qint32>& charsBefore, std::vector<qint32>& unitsBefore) const;
    // What a UTF-16 file (Utf16Damaged, Utf16Shift, Utf16OddEnd) or a UTF-32 file (Utf32Damaged,
    // Utf32OddEnd) could not give whole, where it stands in the text read.
    struct TextDamage {
        qint32 pos;
        NoteKind kind;
    };
    // Rule 1: the text to read, a UTF-16 or UTF-32 file's in UTF-8 (m_bytes, m_wide,
    // m_damage); false when that is too large.
    bool takeText(const QByteArray& bytes);
    // Rule 1: a UTF-16 text (after its byte-order mark) in UTF-8, what it could not give whole
    // told in damage.
    static QByteArray fromUtf16(const uchar* b, qint64 n, bool bigEndian, std::vector<TextDamage>* damage);
    // The same for a UTF-32 text.
    static QByteArray fromUtf32(const uchar* b, qint64 n, bool bigEndian, std::vector<TextDamage>* damage);
    // Rule 1: what a UTF-16 or UTF-32 file could not give whole, noted where it stands.
    void noteTextDamage(const TagIndex& index);
    // The field whose value holds the bytes [at, at + size), -1 when none; the record that
    // field is in, -1 for the header's.
    qint32 fieldHolding(qint32 at, qint32 size) const;
    qint32 recordOfField(qint32 field) const;

    QByteArray m_bytes;
    std::vector<FieldRef> m_fields;
    QVector<RecordRef> m_records;
    QVector<NoteRef> m_notes;
    std::vector<qint32> m_notUtf8; // where the bytes that are not UTF-8 stand, when read as UTF-8
    std::vector<qint32> m_brokenUtf8; // those of them in values read as UTF-8 all the same
    // Rule 4: the file's lengths that fit one count only: in bytes, in UTF-16 units, in
    // characters; -1 before they are asked for.
    mutable int m_lengthCounts[3] = {-1, -1, -1};
    // Rule 4: the file's lengths that fit the bytes and another count over the blanks after
    // them, by the first of those counts in the order; asked for with m_lengthCounts.
    mutable int m_lengthsFirst[3] = {0, 0, 0};
    std::vector<TextDamage> m_damage;
    struct LaterCall {
        qint32 record, line, ordinal;
        qint32 tagPos; // the "<" of its first field
    };
    std::vector<qint32> m_cutCalls; // rule 6: the CALL fields whose value loose text touches, in order
    std::vector<LaterCall> m_laterCalls; // rule 7: the QSOs whose <EOR> before them is lost, in file order
    qint32 m_start = 0; // after a byte-order mark
    qint32 m_headerCount = 0;
    qint32 m_headerStart = 0;
    qint32 m_headerEnd = 0;
    bool m_hasHeader = false;
    bool m_own = false;
    // A UTF-16 or UTF-32 file: why it reads so (a Utf16 or Utf32 reason); NoneNeeded for others.
    EncodingReason m_wide = EncodingReason::NoneNeeded;
    Encoding m_encoding = Encoding::Ascii;
    EncodingReason m_encodingReason = EncodingReason::NoneNeeded;
    int m_utf8Characters = 0;
    int m_bytesNotUtf8 = 0;
};
