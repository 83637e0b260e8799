#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUtf8StringView>

// ADIF files as the program writes them (ADIF 3.04, tagged text form, code page 1252, CR LF):
//   a line of free text (an ADIF file must not begin with "<"), the header fields, "<EOH>",
//   one line per record ending in "<EOR>", and a last line "<EOF>".
// Shared by the four ADIF writers, each of which builds its own records: the export of the
// search window and the whole-base backup append their fields straight in the file's bytes
// (AppendAdifField on a QByteArray), the contest export makes each record a text of AdifFields,
// and the eQSL upload appends its fields to the text it sends (AppendAdifField on a QString).
namespace Adif {
// "<TAG:length>value". The value is written as it will stand in the file (code page 1252: a
// character the code page lacks becomes "?"), so the length counts the bytes written. Nothing
// is trimmed. When a character became "?", *lossy (when given) becomes true; it is left as it
// was otherwise, so that one flag gathers the fields of a whole record.
QString AdifField(const QString& tag, const QString& value, bool* lossy = nullptr);
// The same field appended to line, with no text of its own: for writers of many records.
void AppendAdifField(QString& line, QLatin1String tag, const QString& value, bool* lossy = nullptr);
// The same field appended in the bytes the file holds (code page 1252, one byte a character),
// for writers that put their records straight into the file's bytes.
void AppendAdifField(QByteArray& bytes, QLatin1String tag, QStringView value, bool* lossy = nullptr);
// A value in UTF-8, as the database holds it: plain ASCII, its bytes as they are.
void AppendAdifField(QByteArray& bytes, QLatin1String tag, QUtf8StringView value, bool* lossy = nullptr);
// A value a record is written from, as writers of many records read it where the database
// holds it (UTF-8): a value of plain ASCII (nearly every one) as those bytes, which are also
// its bytes in the file; any other value as decoded text.
struct Value {
    QUtf8StringView ascii; // when isAscii
    QStringView text;      // otherwise
    bool isAscii = false;

    static Value of(QStringView text)
    {
        Value v;
        v.text = text;
        return v;
    }
    static Value ofAscii(QUtf8StringView bytes)
    {
        Value v;
        v.ascii = bytes;
        v.isAscii = true;
        return v;
    }
    bool isEmpty() const { return isAscii ? ascii.isEmpty() : text.isEmpty(); }
    // Without the blanks around it, the same blanks as QString::trimmed.
    Value trimmed() const;
    bool blank() const { return trimmed().isEmpty(); }
};
void AppendAdifField(QByteArray& bytes, QLatin1String tag, const Value& value, bool* lossy = nullptr);
// The PROGRAMID the program writes: the import knows its own files by it.
inline constexpr char kProgramId[] = "ZQ Logger Tirvane";
// The lines before the records: free text, PROGRAMID, PROGRAMVERSION, ADIF_VER,
// CREATED_TIMESTAMP (nowUtc in UTC, "yyyymmdd hhmmss") and "<EOH>".
QStringList AdifHeader(const QString& version, const QDateTime& nowUtc);
// A stored date "dd/mm/yyyy" (day first, whatever the locale) as "yyyymmdd"; ok is false
// when the text is no date.
QString AdifDate(const QString& ddmmyyyy, bool* ok);
// The same for a date in UTF-8: its eight digits into yyyymmdd; false when it is no date.
bool AdifDate(QUtf8StringView ddmmyyyy, char yyyymmdd[8]);
// A stored time "hh:mm" or "hh:mm:ss" as "hhmm"; seconds are never written.
QString AdifTime(const QString& time);
// The program's own modes that ADIF has no name for: the search's export writes each as an
// ADIF mode and, unless the QSO went through a satellite, a propagation mode; the import reads
// that pair back as the own mode.
struct OwnModePair {
    QLatin1String mode;     // as the log holds it
    QLatin1String adifMode; // MODE
    QLatin1String propMode; // PROP_MODE
};
extern const OwnModePair kOwnModePairs[3];
// The own mode written as this ADIF mode and propagation mode (exact letters); empty for none.
QLatin1String OwnModeOf(QStringView adifMode, QStringView propMode);
// The whole file: header, records, "<EOF>" (unless endOfFile is false), each line ending in
// CR LF, in code page 1252 (a character the code page lacks becomes "?").
QByteArray AdifFileBytes(const QStringList& header, const QStringList& records, bool endOfFile = true);
}
