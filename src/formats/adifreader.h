#pragma once
#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QVector>

#include <vector>

// Reads an ADIF file in its tagged text form ("<" tag ":" length [":" type] ">" value, records
// ended by <EOR>, an optional header ended by <EOH>, tags in any letter case). It reads by a
// short list of rules, the same the manual gives the operator, numbered as there:
//  1. One encoding for the whole file: UTF-8 when the file begins with a UTF-8 byte-order mark,
//     or when all of it is valid UTF-8 and it holds a byte above 127; otherwise code page 1252
//     (as Windows programs write). A file whose header names this program as its writer is
//     code page 1252, as the program writes it, whatever its bytes.
//  2. The header: when the first character other than blanks and line breaks is not "<", the
//     file opens with a header text that runs to its <EOH>, and an <EOR> inside it ends no
//     record; when no <EOH> ends that text, the file has no header. A file that opens with "<"
//     has the text before an <EOH> that comes before its first <EOR> as its header.
//  3. Lengths: a declared length is honoured, also over an "<EOR>" its value holds, with one
//     exception. A value that would run over an <EOR> (in the header, over its <EOH>) is too
//     long when keeping it would run past the end of the file or leave its record without an
//     <EOR>, or take in a CALL that stands after that end (inside the value, or in the fields up
//     to the record's end: the next record's key) while it ends off a field boundary (after a
//     value come only blanks and line breaks, then a field, an end or the end of the file) or
//     gives its record a second CALL (the header, any). It then stops at the last end it holds
//     before that CALL. The program's own files keep each record on one line: there a value is
//     too long when it runs over the last <EOR> of its line, and stops there.
//  4. In a UTF-8 file, a length that counted in bytes ends inside a character or off a field
//     boundary, and counted in characters ends on one, counts characters.
//  5. <EOR:0> and <eor > end a record as <EOR> does (the same for <EOH>). A last record without
//     <EOR> is read when its fields are whole, whatever stands after them; a last record that
//     the end of the file cuts inside a field is marked as cut.
//  6. A tag that cannot be read (no length, a length that is no number, a blank inside its
//     name) is passed over as text; its record is read without it.
//  7. A record that gives a field twice: the first counts (fields() tells which).
// Text between fields is passed over. Each time a rule takes the file otherwise than it reads
// at face value, the reader keeps a note (note()), so that the operator can be told.
//
// The reading has three steps: an index of the file made in one pass over its "<" (where each
// end and each CALL field stands, also inside values, and where the lines and the long runs of
// blanks end); one walk over the file, tag after tag, with the rules, every decision on a
// length a look-up in the index, so that no stretch is read again; and the values decoded in
// the file's one encoding when asked for. The time grows with the size of the file, whatever
// its lengths say. (A file that opens with a text no <EOH> ends is walked a second time, as a
// file without a header.)
class AdifFile {
public:
    bool load(const QString& path, QString* error = nullptr);
    void parse(const QByteArray& bytes);

    bool utf8() const { return m_utf8; }
    // The header names this program as the file's writer.
    bool ownFile() const { return m_own; }

    bool hasHeader() const { return m_hasHeader; }
    // Everything before <EOH> (a byte-order mark left out), decoded.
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
    bool hasTag(int record, QLatin1StringView tag) const;
    // Fills values[k] with the first field of each tags[k] (tags in upper case); absent tags
    // give empty texts and present[k] false; bit k of *twice (when given) is set when the
    // record names tags[k] more than once. One walk over the record's fields.
    void fields(int record, const QVector<QLatin1StringView>& tags, QString* values, bool* present,
                quint32* twice = nullptr) const;
    int fieldCount(int record) const { return m_records[record].count; }

    // What the reading took otherwise than the file reads at face value, and what the import
    // tells of a record it analysed: one list of kinds. The rule each applies is in the comment.
    enum class NoteKind {
        LengthCut,      // 3: a length past its record's end (the header's) ends there
        KeptWhole,      // 3: a value kept whole by its length though it holds an end
        CharLengths,    // 4: lengths of a UTF-8 file counted in characters (count: how many)
        HeaderRecord,   // 2: an <EOR> inside a header text: no record
        OddEnd,         // 5: an end written <EOR:0> or with blanks inside its brackets
        NoEndOfRecord,  // 5: a last record without <EOR>, read with its whole fields
        CutByEndOfFile, // 5: a last record cut inside a field by the end of the file: not read
        BadTag,         // 6: a tag that cannot be read, passed over as text
        Twice,          // 7: a field given twice, the first kept (told by the import)
    };
    struct Note {
        NoteKind kind;
        int record;     // -1: the header; -2: text that became no record
        bool headerEnd; // the end it names is <EOH> (else <EOR>)
        QString what;   // the field's tag in capitals, or the end or tag as written
        int line;       // the record's line; elsewhere the line the note stands on
        int count;      // CharLengths: the lengths counted in characters
    };
    int noteCount() const { return int(m_notes.size()); }
    Note note(int i) const;
    // True when notes a and b are of one kind and name the same field, end or tag (their
    // records aside); cheaper than comparing what note() gives.
    bool sameNote(int a, int b) const;
    int noteRecord(int i) const { return m_notes[i].record; }

    // A value's bytes in the file's encoding.
    QString decode(const char* data, qsizetype size) const;

private:
    // The index of the file's tags, and the walk over it.
    struct TagIndex;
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
        bool headerEnd;
        qint32 record;
        qint32 pos; // the field's tag, the end or the tag as written
        qint32 len;
        qint32 line;
        qint32 count;
    };
    bool tagIs(const FieldRef& f, QLatin1StringView tag) const;
    void note(NoteKind kind, bool headerEnd, qint32 pos, qint32 len, qint32 line, qint32 count = 0);

    QByteArray m_bytes;
    std::vector<FieldRef> m_fields;
    QVector<RecordRef> m_records;
    QVector<NoteRef> m_notes;
    qint32 m_headerCount = 0;
    qint32 m_headerStart = 0;
    qint32 m_headerEnd = 0;
    bool m_hasHeader = false;
    bool m_utf8 = false;
    bool m_own = false;
};
