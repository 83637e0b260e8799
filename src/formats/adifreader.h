#pragma once
#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QVector>

// Reads an ADIF file in its tagged text form by the format's own rules:
//  - every field is "<" tag ":" length [":" type] ">" followed by exactly length bytes, so a
//    value may hold line breaks or "<", and records are split by <EOR> wherever it stands
//    (two records on one line, a file without any line break);
//  - a value may hold "<EOR>": a length that runs past an <EOR> is kept when it ends on a
//    field boundary (after the value only blanks and line breaks, then a field, <EOR>, <EOH>
//    or the end of the file) and no field follows that <EOR>; otherwise it is a length too
//    long for its record (as hand-edited files carry), and the value ends at that <EOR>,
//    without the blanks and line breaks before it, so the next record is read as its own.
//    In the header <EOH> counts as <EOR> does;
//  - the text before <EOH> is the header (free text and header fields); a file without
//    <EOH> before its first <EOR> has no header;
//  - tags are matched without regard to letter case; text between fields is passed over;
//  - a field whose length cannot be read (no digits, no closing ">", more bytes than the file
//    holds with no <EOR> after it) marks its record as bad; reading goes on at the next "<";
//  - the fields after the last <EOR> are a last record of their own; when the end of the file
//    comes inside one of its tags, lengths or values, that record is marked as cut;
//  - a value is decoded as UTF-8 when it is valid UTF-8, else one byte a character as a
//    Windows program writes it (code page 1252: Latin-1 with quotes, dashes and the euro sign
//    at 0x80 to 0x9F).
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
    // give empty texts and present[k] false. One walk over the record's fields.
    void fields(int record, const QVector<QLatin1StringView>& tags, QString* values, bool* present) const;
    int fieldCount(int record) const { return m_records[record].count; }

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
    bool tagIs(const FieldRef& f, QLatin1StringView tag) const;
    // Before the header's <EOH> and the first record's <EOR>.
    bool inHeader() const { return m_records.isEmpty() && !m_hasHeader; }

    QByteArray m_bytes;
    QVector<FieldRef> m_fields;
    QVector<RecordRef> m_records;
    qint32 m_headerFirst = 0;
    qint32 m_headerCount = 0;
    qint32 m_headerStart = 0;
    qint32 m_headerEnd = 0;
    bool m_hasHeader = false;
};
