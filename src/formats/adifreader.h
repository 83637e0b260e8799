#pragma once
#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QVector>

// Reads an ADIF file in its tagged text form by the format's own rules:
//  - every field is "<" tag ":" length [":" type] ">" followed by exactly length bytes, so a
//    value may hold line breaks or "<", and records are split by <EOR> wherever it stands
//    (two records on one line, a file without any line break);
//  - a declared length that ends on a field boundary (after the value only blanks and line
//    breaks, then a field, <EOR>, <EOH> or the end of the file) is honoured whatever the value
//    holds, "<EOR>" included. A length that runs past an <EOR> (in the header, past <EOH>) is
//    taken as too long for its record, as hand-edited files carry, when it ends off a field
//    boundary, or when keeping it would give its record a field a second time (the fields that
//    follow would be those of the next record) or put the header's own fields into a record;
//    the value then ends at that <EOR>, without the blanks and line breaks before it, so the
//    next record is read as its own;
//  - an end written with a length of 0 or with blanks inside its brackets (<EOR:0>, <eor >)
//    ends its record or the header as <EOR> and <EOH> do;
//  - a file whose first character is not "<" has a header: everything before the <EOH> that
//    ends it is header, also text that looks like a record; in a file that begins with "<",
//    the text before an <EOH> that comes before the first <EOR> is the header; a file without
//    <EOH> has none;
//  - tags are matched without regard to letter case; text between fields is passed over;
//  - a field whose length cannot be read (no digits, no closing ">", more bytes than the file
//    holds with no <EOR> after it) marks its record as bad; reading goes on at the next "<";
//  - the fields after the last <EOR> are a last record of their own; when the end of the file
//    comes inside one of its tags, lengths or values, that record is marked as cut;
//  - a value is decoded as UTF-8 when it is valid UTF-8, else one byte a character as a
//    Windows program writes it (code page 1252: Latin-1 with quotes, dashes and the euro sign
//    at 0x80 to 0x9F).
// Every time the reader takes a value otherwise than its length says, keeps whole a value that
// holds an end, reads an end written in an odd form or finds a record's text in the header, it
// keeps a note of it (guess()), so that the operator can be told where the file was not as
// the format says.
// Values are decoded only when asked for, so reading a large file costs little more than
// one pass over its bytes.
class AdifFile {
public:
    bool load(const QString& path, QString* error = nullptr);
    void parse(const QByteArray& bytes);

    bool hasHeader() const { return m_hasHeader; }
    // Everything before <EOH> (a byte-order mark left out), decoded.
    QString headerText() const;
    // A header field's value; empty when absent.
    QString headerField(QLatin1StringView tag) const;

    int recordCount() const { return int(m_records.size()); }
    // True when one of the record's lengths could not be read.
    bool badLength(int record) const { return m_records[record].bad; }
    // True for a last record that the end of the file cuts inside a tag or a value.
    bool cutByEndOfFile(int record) const { return m_records[record].cut; }
    // The line of the file (from 1) on which the record begins.
    int line(int record) const { return m_records[record].line; }
    // The first field of the record with that tag (any letter case); false when absent.
    bool field(int record, QLatin1StringView tag, QString* value = nullptr) const;
    // True when the record names the tag, also in a field whose length was bad.
    bool hasTag(int record, QLatin1StringView tag) const;
    // Fills values[k] with the first field of each tags[k] (tags in upper case); absent tags
    // give empty texts and present[k] false; bit k of *twice (when given) is set when the
    // record names tags[k] more than once. One walk over the record's fields.
    void fields(int record, const QVector<QLatin1StringView>& tags, QString* values, bool* present,
                quint32* twice = nullptr) const;
    int fieldCount(int record) const { return m_records[record].count; }

    // What the reader took otherwise than the file says.
    enum class GuessKind {
        LengthCut,   // a length past the end of its record or of the header: cut there
        KeptWhole,   // a length kept whole though its value holds <EOR> or <EOH>
        OddEnd,      // an end written with a length of 0 or blanks inside its brackets
        HeaderRecord // an <EOR> inside the header: its text is no record
    };
    struct Guess {
        GuessKind kind;
        int record;     // -1: the header
        bool headerEnd; // the end it names is <EOH> (else <EOR>)
        QString what;   // the field's tag in capitals, or the end as written
        int line;       // the record's line, or in the header the line the guess stands on
    };
    int guessCount() const { return int(m_guesses.size()); }
    Guess guess(int i) const;
    // True when guesses a and b are of one kind and name the same field or end (their records
    // aside); cheaper than comparing what guess() gives.
    bool sameGuess(int a, int b) const;
    int guessRecord(int i) const { return m_guesses[i].record; }

    // UTF-8 when valid, else code page 1252.
    static QString decode(const char* data, qsizetype size);

private:
    struct FieldRef {
        qint32 tagPos;
        qint32 tagLen;
        qint32 valuePos;
        qint32 valueLen; // -1: the length could not be read
    };
    struct RecordRef {
        qint32 first;
        qint32 count;
        qint32 line;
        bool bad;
        bool cut = false;
    };
    struct GuessRef {
        GuessKind kind;
        bool headerEnd;
        qint32 record; // -1: the header
        qint32 pos;    // the field's tag, or the end marker
        qint32 len;
    };
    bool tagIs(const FieldRef& f, QLatin1StringView tag) const;
    // Reads the file from start; false when headerFirst and no <EOH> ends the header.
    bool parseFrom(qint32 start, bool headerFirst);
    // Before the header's <EOH> and the first record's <EOR>.
    bool inHeader() const { return m_records.isEmpty() && !m_hasHeader; }

    QByteArray m_bytes;
    QVector<FieldRef> m_fields;
    QVector<RecordRef> m_records;
    QVector<GuessRef> m_guesses;
    qint32 m_headerFirst = 0;
    qint32 m_headerCount = 0;
    qint32 m_headerStart = 0;
    qint32 m_headerEnd = 0;
    bool m_hasHeader = false;
};
