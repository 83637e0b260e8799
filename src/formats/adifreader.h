#pragma once
#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QVector>

// Reads an ADIF file in its tagged text form by the format's own rules:
//  - every field is "<" tag ":" length [":" type] ">" followed by exactly length bytes, so a
//    value may hold line breaks or "<", and records are split by <EOR> wherever it stands
//    (two records on one line, a file without any line break);
//  - a value never runs past the <EOR> of its record: a length too long for the record (as
//    hand-edited files carry) takes the bytes up to that <EOR>, and the next record is read
//    as its own;
//  - the text before <EOH> is the header (free text and header fields); a file without
//    <EOH> before its first <EOR> has no header;
//  - tags are matched without regard to letter case; text between fields and after the last
//    <EOR> is passed over;
//  - a field whose length cannot be read (no digits, no closing ">", more bytes than the file
//    holds with no <EOR> after it) marks its record as bad; reading goes on at the next "<";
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
    };
    bool tagIs(const FieldRef& f, QLatin1StringView tag) const;

    QByteArray m_bytes;
    QVector<FieldRef> m_fields;
    QVector<RecordRef> m_records;
    qint32 m_headerFirst = 0;
    qint32 m_headerCount = 0;
    qint32 m_headerStart = 0;
    qint32 m_headerEnd = 0;
    bool m_hasHeader = false;
};
