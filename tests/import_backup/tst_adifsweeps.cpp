// Sweeps over many files: what the program's three ADIF writers write reads back field for
// field, a length too long in a backup's record, a value quoting a record and a lost <EOR> lose,
// merge or invent no QSO untold, and the reader keeps its two promises on every file, whatever
// transfers, editors and careless writers did to it: every byte is accounted for, and the
// encoding is named.
#include "backupfixture.h"
#include "../edit_search/searchfixture.h"

#include "contest/contestadif.h"
#include "contest/contestlog.h"
#include "contest/contestwindow.h"
#include "core/state.h"
#include "edit_search/searchwindow.h"
#include "formats/adifreader.h"
#include "formats/windows1252.h"
#include "import_backup/adifimport.h"
#include "import_backup/backupwindow.h"
#include "store/database.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <limits>

using BackupFixture::backupWholeBase;
using BackupFixture::mainShown;

// Where the fields of a record stand in the bytes read (a UTF-16 file's as UTF-8), in order:
// the "<" of each tag and the value's bytes.
struct AdifFileFields {
    struct Span {
        qint32 tagPos, valuePos, valueLen;
    };
    static QVector<Span> of(const AdifFile& f, int record)
    {
        QVector<Span> out;
        const AdifFile::RecordRef& r = f.m_records[record];
        for (qint32 i = r.first; i < r.first + r.count; ++i) {
            const AdifFile::FieldRef& field = f.m_fields[size_t(i)];
            out.append({field.tagPos - 1, field.valuePos, field.valueLen});
        }
        return out;
    }
    // Where the first QSO that follows the record after a lost <EOR> begins (the "<" of its first
    // field), -1 when none does.
    static qint32 lostFrom(const AdifFile& f, int record)
    {
        for (const AdifFile::LaterCall& c : f.m_laterCalls)
            if (c.record == record)
                return c.tagPos;
        return -1;
    }
};

namespace {
// The pieces values are made of: ordinary text, accented letters, the punctuation of code page
// 1252, and ADIF markup, a whole record among it.
const QStringList kPieces{
    "Saludos", "desde", "la", "costa", "73", "QTH", "Córdoba", "Ñandú", "PERÚ…", "ASÍ”", "Ã±", "ÁÉÍÓÚ",
    "«hola»", "…", "”fin”", "“cita”", "it’s", "25°C", "nº", "1ª", "¡ok!", "¿qsl?", "5€", "–", "—", "ü",
    "<eor>", "<EOR>", "<eoh>", "<EOH>", "<EOR:0>", "<eor >", "<call:4>XXXX", "<", ">", "a<b", "<>",
    "<CALL:5>ZZ9ZZ<QSO_DATE:8>20240101<TIME_ON:4>1200<MODE:2>CW<EOR>", "<COMMENT:3>abc", "<APP_X:>",
};

QString randomValue(QRandomGenerator& random, int maxLength)
{
    QStringList words;
    const int count = 1 + random.bounded(6);
    for (int i = 0; i < count; ++i)
        words << kPieces[random.bounded(int(kPieces.size()))];
    return words.join(random.bounded(4) == 0 ? QString() : QStringLiteral(" ")).left(maxLength);
}

QString callOf(int i)
{
    return QStringLiteral("LU%1X%2").arg(1 + i % 9).arg(i);
}

// The records of a file by their CALL; a record given twice is told.
QHash<QString, int> recordsByCall(const AdifFile& f)
{
    QHash<QString, int> out;
    for (int i = 0; i < f.recordCount(); ++i) {
        QString call;
        f.field(i, QLatin1StringView("CALL"), &call);
        if (out.contains(call))
            qWarning() << "two records of" << call;
        out.insert(call, i);
    }
    return out;
}

QString fieldOf(const AdifFile& f, int record, const char* tag)
{
    QString v;
    f.field(record, QLatin1StringView(tag), &v);
    return v;
}

// A contest exchange: a number as STX or SRX, any other text as STX_STRING or SRX_STRING.
QString exchangeOf(const AdifFile& f, int record, const char* tag)
{
    QString v;
    if (!f.field(record, QLatin1StringView(QByteArray(tag) + "_STRING"), &v))
        f.field(record, QLatin1StringView(tag), &v);
    return v;
}

}

namespace {
// The face-value reading of a file: the same grammar of tags as the reader's, every length
// honoured as written, every value decoded in the encoding the reader named, with the rules of
// reading that are not about lengths or encodings: the header (rule 2), the forms of an end
// (rule 5), the first of a field given twice (rule 7), line breaks as blanks (rule 8).
struct FaceField {
    QByteArray tag; // in capitals
    qsizetype pos, len;
    qsizetype tagPos; // its "<"
};
struct FaceRecord {
    int line = 0, endLine = 0; // of its first field, of its end
    int startLine = 0;         // where its text begins (text before its first field included)
    QList<FaceField> fields;
    bool cut = false;          // the end of the file came inside a value
};
struct Face {
    QList<FaceRecord> records;
    QList<std::pair<int, int>> texts; // the lines of each text outside tags and values
    int headerEndLine = 0;            // 0 without a header
    qsizetype cutTag = -1;            // the "<" of a field the end of the file cuts
};

struct FaceTag {
    enum Kind { None, Field, Eor, Eoh, Marker } kind = None;
    QByteArray name;
    qsizetype length = 0, end = 0; // a field's value begins at end
};

bool blankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

FaceTag faceTag(const QByteArray& b, qsizetype q)
{
    const qsizetype n = b.size();
    auto space = [&](qsizetype i) { return i < n && (b[i] == ' ' || b[i] == '\t'); };
    auto delimiter = [&](char c) { return c == ':' || c == '<' || c == '>' || blankByte(c); };
    FaceTag t;
    qsizetype j = q + 1;
    while (space(j))
        ++j;
    const qsizetype from = j;
    while (j < n && !delimiter(b[j]))
        ++j;
    t.name = b.mid(from, j - from).toUpper();
    if (std::any_of(t.name.cbegin(), t.name.cend(), [](char c) { return uchar(c) < 0x20 || uchar(c) >= 0x7F; }))
        return {};
    const bool blanks = from > q + 1 || space(j);
    while (space(j))
        ++j;
    if (t.name.isEmpty() || j >= n)
        return {};
    const bool end = t.name == "EOR" || t.name == "EOH";
    const FaceTag::Kind endKind = t.name == "EOR" ? FaceTag::Eor : FaceTag::Eoh;
    if (b[j] == '>') {
        if (!end && (blanks || t.name != "EOF"))
            return {};
        t.kind = end ? endKind : FaceTag::Marker;
        t.end = j + 1;
        return t;
    }
    if (b[j] != ':')
        return {};
    qsizetype k = j + 1;
    while (space(k))
        ++k;
    bool digits = false;
    while (k < n && b[k] >= '0' && b[k] <= '9') {
        t.length = std::min<qsizetype>(t.length * 10 + (b[k] - '0'), n + 1);
        digits = true;
        ++k;
    }
    while (space(k))
        ++k;
    if (k < n && b[k] == ':')
        while (k < n && b[k] != '>' && b[k] != '<')
            ++k;
    if (k >= n || b[k] != '>' || !digits)
        return {};
    t.end = k + 1;
    if (end && t.length == 0)
        t.kind = endKind;
    else if (!blanks)
        t.kind = FaceTag::Field;
    else
        return {};
    return t;
}

Face faceValue(const QByteArray& b)
{
    const qsizetype n = b.size();
    const qsizetype start = b.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    QList<qsizetype> breaks; // the last byte of each line break
    for (qsizetype i = start; i < n; ++i)
        if (b[i] == '\n' || (b[i] == '\r' && (i + 1 >= n || b[i + 1] != '\n')))
            breaks << i;
    auto lineOf = [&](qsizetype at) { return int(std::lower_bound(breaks.cbegin(), breaks.cend(), at) - breaks.cbegin()) + 1; };
    qsizetype first = start;
    while (first < n && blankByte(b[first]))
        ++first;
    for (const bool headerText : {first < n && b[first] != '<', false}) {
        Face face;
        enum { HeaderText, Open, Records } unit = headerText ? HeaderText : Open;
        FaceRecord record;
        QList<std::pair<int, int>> unitTexts;
        qsizetype pos = start;
        bool cut = false;
        auto text = [&](qsizetype from, qsizetype to) {
            while (from < to && blankByte(b[from]))
                ++from;
            while (to > from && blankByte(b[to - 1]))
                --to;
            if (from < to && unit != HeaderText) {
                unitTexts.append({lineOf(from), lineOf(to - 1)});
                if (!record.startLine)
                    record.startLine = lineOf(from);
            }
        };
        auto nextUnit = [&]() {
            record = FaceRecord();
            unitTexts.clear();
            unit = Records;
        };
        while (pos < n && !cut) {
            qsizetype q = b.indexOf('<', pos);
            FaceTag t;
            while (q >= 0 && (t = faceTag(b, q)).kind == FaceTag::None)
                q = b.indexOf('<', q + 1);
            if (q < 0)
                break;
            text(pos, q);
            pos = t.end;
            switch (t.kind) {
            case FaceTag::Field:
                if (record.fields.isEmpty())
                    record.line = lineOf(q);
                if (!record.startLine)
                    record.startLine = record.line;
                if (t.end + t.length > n) {
                    record.cut = cut = true;
                    face.cutTag = q;
                    break;
                }
                record.fields.append({t.name, t.end, t.length, q});
                pos = t.end + t.length;
                break;
            case FaceTag::Eor:
                if (unit == HeaderText)
                    break;
                if (!record.fields.isEmpty()) {
                    record.endLine = lineOf(q);
                    face.records.append(record);
                }
                face.texts += unitTexts;
                nextUnit();
                break;
            case FaceTag::Eoh:
                if (unit == Records)
                    break;
                face.headerEndLine = lineOf(q);
                nextUnit();
                break;
            default:
                break;
            }
        }
        if (unit == HeaderText)
            continue; // no <EOH>: no header
        if (!cut)
            text(pos, n);
        if (!record.fields.isEmpty() || record.cut) {
            record.endLine = lineOf(n);
            face.records.append(record);
        }
        face.texts += unitTexts;
        return face;
    }
    return {};
}

// A value of the face-value reading, decoded in the encoding the reader named, line breaks as
// blanks.
QString faceText(const QByteArray& b, const FaceField& f, bool utf8)
{
    const QByteArray bytes = b.mid(f.pos, f.len);
    QString s = utf8 ? QString::fromUtf8(bytes) : Windows1252::decode(bytes.constData(), bytes.size());
    return s.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace('\r', ' ').replace('\n', ' ');
}

// A note quotes the tag of the field name ("<GRIDSQUARE:4>", or the first of a long name and "…").
bool quotesTag(const QString& quote, const QString& name)
{
    if (!quote.startsWith(QLatin1Char('<')))
        return false;
    const QString shown = quote.mid(1).section(QLatin1Char(':'), 0, 0).toUpper();
    return quote.contains(QLatin1Char(':')) ? shown == name
                                            : shown.endsWith(QChar(0x2026)) && name.startsWith(shown.chopped(1));
}

// The names of the field tags that stand on the lines from..to (line i runs from starts[i - 1]).
QSet<QByteArray> tagsOnLines(const QByteArray& b, const QList<qsizetype>& starts, int from, int to)
{
    QSet<QByteArray> out;
    const qsizetype end = to < starts.size() ? starts[to] : b.size();
    for (qsizetype i = starts[std::max(from, 1) - 1]; i < end; ++i) {
        if (b[i] != '<')
            continue;
        qsizetype j = i + 1;
        while (j < b.size() && (std::isalnum(uchar(b[j])) || b[j] == '_'))
            ++j;
        if (j < b.size() && j > i + 1 && b[j] == ':')
            out.insert(b.mid(i + 1, j - i - 1).toUpper());
    }
    return out;
}

// UTF-16 at face value ----------------------------------------------------------------
// The reader named the file UTF-16, with or without its byte-order mark.
bool isUtf16(const AdifFile& f)
{
    using Reason = AdifFile::EncodingReason;
    const Reason r = f.encodingReason();
    return r == Reason::Utf16LE || r == Reason::Utf16BE || r == Reason::Utf16LEUnmarked || r == Reason::Utf16BEUnmarked;
}

// The text of a UTF-16 file in UTF-8, decoded unit by unit in the order the reader named, half
// a surrogate pair as U+FFFD (halfPairs gets the line of each); a last odd byte is left out.
QByteArray utf16AtFaceValue(const QByteArray& file, const AdifFile& f, QList<int>* halfPairs)
{
    using Reason = AdifFile::EncodingReason;
    const bool marked = f.encodingReason() == Reason::Utf16LE || f.encodingReason() == Reason::Utf16BE;
    const bool bigEndian = f.encodingReason() == Reason::Utf16BE || f.encodingReason() == Reason::Utf16BEUnmarked;
    QString text = QStringDecoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                                  QStringConverter::Flag::ConvertInitialBom)(file.mid(marked ? 2 : 0));
    int line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n'))))
            ++line;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            text[i] = QChar::ReplacementCharacter;
            if (halfPairs)
                *halfPairs << line;
        }
    }
    return text.toUtf8();
}

// The first line of a note of one of the kinds; the largest int when there is none.
int damageLine(const AdifFile& f, std::initializer_list<AdifFile::NoteKind> kinds)
{
    int line = std::numeric_limits<int>::max();
    for (int i = 0; i < f.noteCount(); ++i)
        if (std::find(kinds.begin(), kinds.end(), f.note(i).kind) != kinds.end())
            line = std::min(line, f.note(i).line);
    return line;
}

// A note of the kind stands on the line, or is a note of the record that the line is in.
bool notedOn(const AdifFile& f, AdifFile::NoteKind kind, int line)
{
    for (int i = 0; i < f.noteCount(); ++i) {
        const AdifFile::Note n = f.note(i);
        if (n.kind != kind)
            continue;
        if (n.line == line)
            return true;
        if (n.place == AdifFile::Place::Record && n.line <= line
            && (n.record + 1 >= f.recordCount() || line <= f.line(n.record + 1)))
            return true;
    }
    return false;
}

// What of the two promises the reading of the bytes breaks; empty when it keeps them. Every
// difference from the face-value reading in a QSO's values (a field read otherwise, missing,
// or read where the face-value reading has none) has a note of that QSO that names that field
// or the text the field took in, or a note of a length read otherwise where the two readings
// part, from that length's value to where they meet again (a note of a QSO's cut or end, or
// of a value kept whole, tells of no other field); a difference in the number of QSOs on a
// line has a note on the lines of the QSO (or header) it stands in; every text outside tags and
// values has one on its lines; and a file with a byte above 127 has its encoding named.
QString brokenPromise(const QByteArray& file)
{
    AdifFile f;
    f.parse(file);
    // A UTF-16 file is its text in UTF-8, at face value too; its encoding is always named.
    QList<int> halfPairs;
    const bool utf16 = isUtf16(f);
    const QByteArray bytes = utf16 ? utf16AtFaceValue(file, f, &halfPairs) : file;
    const Face face = faceValue(bytes);
    QList<int> noted;
    QHash<int, QList<AdifFile::Note>> ofRecord;
    bool encodingNamed = false;
    for (int i = 0; i < f.noteCount(); ++i) {
        const AdifFile::Note note = f.note(i);
        encodingNamed |= note.kind == AdifFile::NoteKind::Encoding;
        if (note.kind != AdifFile::NoteKind::Encoding)
            noted << note.line;
        if (note.place == AdifFile::Place::Record || note.place == AdifFile::Place::Header)
            ofRecord[note.place == AdifFile::Place::Record ? note.record : -1] << note;
    }
    QList<qsizetype> lineStarts{bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0};
    for (qsizetype i = lineStarts[0]; i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            lineStarts << i + 1;
    // The lines of the face values of the fields that notes of lengths name: text these took
    // in at face value is read otherwise, told by them.
    QList<std::pair<int, std::pair<int, int>>> tookIn; // the note's record, the lines
    // Where the two readings part because a length of a record's field is read otherwise: from
    // the field's value to the first tag that both read again as a field of a record that both
    // begin at one place. A field whose tag stands there is read otherwise, told by that
    // length's note.
    QList<std::pair<qsizetype, qsizetype>> parted;
    auto tagName = [&](qsizetype tagPos) {
        const qsizetype colon = bytes.indexOf(':', tagPos);
        return bytes.mid(tagPos + 1, colon - tagPos - 1).toUpper();
    };
    auto inParted = [&](qsizetype at) {
        return at >= 0 && std::any_of(parted.cbegin(), parted.cend(), [&](const auto& p) { return at >= p.first && at < p.second; });
    };
    // A note that tells of a difference in the field tag of a record, whose face value is
    // faceValue: one of the record that names the field or the text the field took in; or a
    // note of a length where the readings part, or whose face value took in the record's text.
    auto toldOf = [&](int record, const QString& tag, const QString& faceValue, const FaceRecord& atFace) {
        using Kind = AdifFile::NoteKind;
        const int from = f.line(record), to = record + 1 < f.recordCount() ? f.line(record + 1) : std::numeric_limits<int>::max();
        for (const auto& [noteRecord, lines] : tookIn)
            if (noteRecord != record && lines.first <= to && from <= lines.second)
                return true;
        // The value of a field a note names, as read or at face value, took in the field's tag.
        const QString tagText = QLatin1Char('<') + tag + QLatin1Char(':');
        const QByteArray tagBytes = tagText.toUpper().toLatin1();
        auto tookTag = [&](const QString& named) {
            // A field of that name on the record's lines whose value by its length holds the tag.
            const QByteArray name = '<' + named.toUpper().toLatin1() + ':';
            const qsizetype end = to < lineStarts.size() ? lineStarts[to] : bytes.size();
            const QByteArray upper = bytes.mid(lineStarts[from - 1], end - lineStarts[from - 1]).toUpper();
            for (qsizetype at = upper.indexOf(name); at >= 0; at = upper.indexOf(name, at + 1)) {
                qsizetype k = at + name.size(), length = 0;
                while (k < upper.size() && (upper[k] == '0' || std::isdigit(uchar(upper[k]))))
                    length = std::min<qsizetype>(length * 10 + (upper[k++] - '0'), bytes.size());
                const qsizetype close = upper.indexOf('>', k);
                if (close >= 0 && upper.mid(close + 1, length).contains(tagBytes))
                    return true;
            }
            for (const FaceField& field : atFace.fields) {
                if (QString::fromLatin1(field.tag) != named)
                    continue;
                // At face value it took in the tag, or an end (the record's end), or their start.
                const QByteArray took = bytes.mid(field.pos, field.len + tagBytes.size()).toUpper();
                for (const QByteArray& t : {tagBytes, QByteArray("<EOR"), QByteArray("<EOH")}) {
                    const qsizetype at = took.indexOf(t);
                    if (at >= 0 && at < field.len)
                        return true;
                }
            }
            return false;
        };
        // The value of a tag a note quotes (a long one cut short with "…"), by its length, took
        // in the field's tag.
        auto quotedTookTag = [&](const QString& quoted) {
            QByteArray t = quoted.toLatin1();
            if (quoted.endsWith(QChar(0x2026))) {
                const qsizetype at = bytes.indexOf(t.chopped(1));
                const qsizetype close = at < 0 ? -1 : bytes.indexOf('>', at);
                if (close < 0)
                    return false;
                t = bytes.mid(at, close + 1 - at);
                if (tookTag(QString::fromLatin1(t.mid(1)).section(QLatin1Char(':'), 0, 0).toUpper()))
                    return true;
            }
            const qsizetype length = QString::fromLatin1(t).section(QLatin1Char(':'), 1, 1).section(QLatin1Char('>'), 0, 0).toLongLong();
            for (qsizetype at = bytes.indexOf(t); at >= 0 && !t.isEmpty(); at = bytes.indexOf(t, at + 1))
                if (QString::fromLatin1(bytes.mid(at + t.size(), length)).contains(tagText, Qt::CaseInsensitive))
                    return true;
            return false;
        };
        // Where the field stands, as read and at face value, the first of its tag in the record.
        qsizetype readAt = -1, faceAt = -1;
        for (const AdifFileFields::Span& span : AdifFileFields::of(f, record))
            if (readAt < 0 && QString::fromLatin1(tagName(span.tagPos)) == tag)
                readAt = span.tagPos;
        for (const FaceField& field : atFace.fields)
            if (faceAt < 0 && QString::fromLatin1(field.tag) == tag)
                faceAt = field.tagPos;
        if (inParted(readAt) || inParted(faceAt))
            return true;
        // A field of a QSO that follows the record after its lost <EOR> is that QSO's, told by
        // the record's lost QSOs.
        const qint32 lost = AdifFileFields::lostFrom(f, record);
        if (lost >= 0 && faceAt >= lost)
            return true;
        // A field at face value that the reading puts in a QSO named as lost after another
        // record (the records at face value and as read part differently).
        for (int r = 0; faceAt >= 0 && r < f.recordCount(); ++r) {
            const qint32 from = AdifFileFields::lostFrom(f, r);
            const QVector<AdifFileFields::Span> next = r + 1 < f.recordCount() ? AdifFileFields::of(f, r + 1)
                                                                               : QVector<AdifFileFields::Span>();
            if (from >= 0 && faceAt >= from && (next.isEmpty() || faceAt < next[0].tagPos))
                return true;
        }
        // A record that ends before a field given again, its QSO not whole, the QSO after it
        // read as the next record: the field is that record's, and the analysis names the
        // record before by its line.
        if (faceAt >= 0 && record + 1 < f.recordCount()) {
            const QVector<AdifFileFields::Span> next = AdifFileFields::of(f, record + 1);
            if (!next.isEmpty() && faceAt >= next[0].tagPos)
                return true;
        }
        for (const AdifFile::Note& n : ofRecord.value(record)) {
            const bool namesField = n.kind == Kind::LengthCut || n.kind == Kind::KeptWhole || n.kind == Kind::EndsInTag
                                    || n.kind == Kind::CharLengths || n.kind == Kind::Utf16Lengths
                                    || n.kind == Kind::NotUtf8Value || n.kind == Kind::Twice;
            if (namesField && tookTag(n.what))
                return true;
            if (n.kind == Kind::EndsInTag
                && ((n.text.contains(QLatin1Char(':')) && tookTag(n.text.mid(1).section(QLatin1Char(':'), 0, 0).toUpper()))
                    || quotedTookTag(n.text)))
                return true;
            switch (n.kind) {
            case Kind::CutByEndOfFile:
            case Kind::NoEndOfRecord:
            case Kind::OddEnd:
                break; // they name no field
            case Kind::Text:
            case Kind::BadTag: {
                QString text = n.what;
                if (text.endsWith(QChar(0x2026)))
                    text.chop(1);
                if (n.text == tag || (!text.isEmpty() && faceValue.simplified().contains(text)))
                    return true;
                break;
            }
            case Kind::EndsInTag: {
                // A length ending inside an end ends at the record's end.
                const QString inside = n.text.toUpper().remove(QLatin1Char(' '));
                if (n.what == tag || quotesTag(n.text, tag) || inside.startsWith(QLatin1String("<EOR"))
                    || inside.startsWith(QLatin1String("<EOH")))
                    return true;
                break;
            }
            default:
                if (n.what == tag)
                    return true;
                break;
            }
        }
        return false;
    };
    const bool high = utf16 || std::any_of(bytes.cbegin() + (bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0), bytes.cend(),
                                  [](char c) { return uchar(c) >= 0x80; });
    if (high != encodingNamed)
        return high ? QStringLiteral("a byte above 127, the encoding not named") : QStringLiteral("an encoding named for ASCII");
    // A UTF-16 file: each half of a surrogate pair is told on its line; from the first byte lost
    // or added on, the face value is text shifted by a byte, and the reading from there is
    // compared with the file before the damage (damagedUtf16ReadsAsBefore).
    const int shiftLine = utf16 ? damageLine(f, {AdifFile::NoteKind::Utf16Shift}) : std::numeric_limits<int>::max();
    for (const int line : halfPairs)
        if (line < shiftLine && !notedOn(f, AdifFile::NoteKind::Utf16Damaged, line))
            return QStringLiteral("half a surrogate pair on line %1, untold").arg(line);
    // A note on the lines of what holds the lines from..to, at face value (the header, a
    // record) or as read (the header, a record up to the next one), tells of them.
    auto covered = [&](int from, int to) {
        if (from <= face.headerEndLine)
            from = 1, to = std::max(to, face.headerEndLine);
        if (!f.headerText().isEmpty() && (f.recordCount() == 0 || from <= f.line(0)))
            from = 1;
        for (const FaceRecord& r : face.records)
            if (r.startLine <= to && from <= r.endLine)
                from = std::min(from, r.startLine), to = std::max(to, r.endLine);
        for (int i = 0; i < f.recordCount(); ++i) {
            const int end = i + 1 < f.recordCount() ? f.line(i + 1) : std::numeric_limits<int>::max();
            if (f.line(i) <= to && from <= end)
                from = std::min(from, f.line(i));
        }
        return std::any_of(noted.cbegin(), noted.cend(), [&](int l) { return l >= from && l <= to; });
    };
    for (const auto& [from, to] : face.texts)
        if (from < shiftLine && !covered(from, to))
            return QStringLiteral("text outside the fields on line %1, untold").arg(from);
    QMap<int, QList<int>> faceAt, readAt;
    for (int i = 0; i < face.records.size(); ++i)
        faceAt[face.records[i].line] << i;
    for (int i = 0; i < f.recordCount(); ++i)
        readAt[f.line(i)] << i;
    // The tags each reading reads as fields, and where each reading's records begin.
    QList<qsizetype> readTags, readStarts, faceStarts;
    QSet<qsizetype> faceTags{face.cutTag};
    for (int i = 0; i < f.recordCount(); ++i) {
        const QVector<AdifFileFields::Span> spans = AdifFileFields::of(f, i);
        for (const AdifFileFields::Span& span : spans)
            readTags << span.tagPos;
        if (!spans.isEmpty())
            readStarts << spans[0].tagPos;
    }
    for (const FaceRecord& r : face.records)
        for (const FaceField& field : r.fields)
            faceTags << field.tagPos;
    for (const FaceRecord& r : face.records)
        faceStarts << (r.fields.isEmpty() ? face.cutTag : r.fields[0].tagPos);
    // The readings meet again at a tag both read as a field of a record both begin at one place.
    auto recordOf = [](const QList<qsizetype>& starts, qsizetype at) {
        const auto it = std::upper_bound(starts.cbegin(), starts.cend(), at);
        return it == starts.cbegin() ? qsizetype(-1) : *(it - 1);
    };
    auto lineAt = [&](qsizetype pos) { return int(std::upper_bound(lineStarts.cbegin(), lineStarts.cend(), pos) - lineStarts.cbegin()); };
    for (const QList<AdifFile::Note>& notes : ofRecord)
        for (const AdifFile::Note& n : notes) {
            using Kind = AdifFile::NoteKind;
            if (n.kind != Kind::LengthCut && n.kind != Kind::EndsInTag && n.kind != Kind::CharLengths
                && n.kind != Kind::Utf16Lengths)
                continue;
            // A length of the header read otherwise makes the header end elsewhere: the text up
            // to where it ends at face value, or to the note, is read otherwise.
            if (n.place == AdifFile::Place::Header) {
                tookIn << std::pair(-1, std::pair(1, std::max(face.headerEndLine, n.line)));
                continue;
            }
            // A length of a record that the face-value reading counts in its header: the
            // first <EOR> stands elsewhere, and so the header's end.
            if (n.line <= face.headerEndLine)
                tookIn << std::pair(-1, std::pair(1, face.headerEndLine));
            for (const int i : faceAt.value(f.line(n.record)))
                for (const FaceField& field : face.records[i].fields)
                    if (QString::fromLatin1(field.tag) == n.what && field.len > 0)
                        tookIn << std::pair(n.record, std::pair(lineAt(field.pos), lineAt(field.pos + field.len - 1)));
            // The field as read, and at face value where its tag is read too (a field the end of
            // the file cuts runs to that end).
            for (const AdifFileFields::Span& span : AdifFileFields::of(f, n.record)) {
                if (QString::fromLatin1(tagName(span.tagPos)) != n.what)
                    continue;
                qsizetype faceEnd = span.tagPos == face.cutTag ? bytes.size() : -1;
                for (const FaceRecord& r : face.records)
                    for (const FaceField& field : r.fields)
                        if (field.tagPos == span.tagPos)
                            faceEnd = field.pos + field.len;
                if (faceEnd < 0)
                    continue;
                const qsizetype from = std::min<qsizetype>(span.valuePos + span.valueLen, faceEnd);
                qsizetype meet = bytes.size();
                for (const qsizetype t : readTags)
                    if (t >= from && t < meet && faceTags.contains(t)
                        && recordOf(readStarts, t) == recordOf(faceStarts, t))
                        meet = t;
                parted << std::pair(qsizetype(span.valuePos), meet);
            }
        }
    QList<int> lines = faceAt.keys() + readAt.keys();
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    for (const int line : lines) {
        if (line >= shiftLine)
            break;
        const QList<int> ours = readAt.value(line), theirs = faceAt.value(line);
        if (ours.size() != theirs.size()) {
            if (!covered(line, line))
                return QStringLiteral("%1 QSOs on line %2, %3 at face value, untold").arg(ours.size()).arg(line).arg(theirs.size());
            continue;
        }
        for (int k = 0; k < ours.size(); ++k) {
            const FaceRecord& r = face.records[theirs[k]];
            if (r.endLine >= shiftLine) {
                if (!covered(r.startLine, r.endLine))
                    return QStringLiteral("the QSO of line %1 runs over a byte lost, untold").arg(line);
                continue;
            }
            if (f.cutByEndOfFile(ours[k]) != r.cut && !covered(r.startLine, r.endLine))
                return QStringLiteral("the QSO of line %1 differs untold: cut").arg(line);
            QSet<QByteArray> seen;
            for (const FaceField& field : r.fields) {
                if (seen.contains(field.tag))
                    continue;
                seen.insert(field.tag);
                QString value;
                const QString atFace = faceText(bytes, field, f.utf8());
                const QString tag = QString::fromLatin1(field.tag);
                if ((!f.field(ours[k], QLatin1StringView(field.tag), &value) || value != atFace)
                    && !toldOf(ours[k], tag, atFace, r))
                    return QStringLiteral("the QSO of line %1 differs untold: %2 \"%3\", at face value \"%4\"")
                        .arg(line)
                        .arg(tag, value, atFace);
            }
            // A field the reader reads where the face-value reading has none.
            const int next = ours[k] + 1 < f.recordCount() ? f.line(ours[k] + 1) : int(lineStarts.size());
            for (const QByteArray& tag : tagsOnLines(bytes, lineStarts, std::min(r.startLine, line), std::max(r.endLine, next))) {
                QString value;
                if (!seen.contains(tag) && f.field(ours[k], QLatin1StringView(tag), &value)
                    && !toldOf(ours[k], QString::fromLatin1(tag), QString(), r))
                    return QStringLiteral("the QSO of line %1 differs untold: %2 \"%3\", none at face value")
                        .arg(line)
                        .arg(QString::fromLatin1(tag), value);
            }
        }
    }
    return {};
}

// A file with the damage done to it: what the promises found goes into broken.
void check(const QByteArray& bytes, const QString& what, QStringList* broken)
{
    const QString found = brokenPromise(bytes);
    if (!found.isEmpty())
        *broken << what + QStringLiteral(": ") + found;
}

// The file converted from one code page 1252 byte a character to UTF-8, lengths kept.
QByteArray toUtf8(const QByteArray& bytes)
{
    return Windows1252::decode(bytes.constData(), bytes.size()).toUtf8();
}

// The same, to UTF-16 little-endian with its byte-order mark.
QByteArray toUtf16(const QByteArray& bytes)
{
    return utf16(Windows1252::decode(bytes.constData(), bytes.size()), false);
}

// The whole-base backup of kSweepQsos QSOs that the sweeps of lengths and records change:
// remarks drawn from the pieces (every fifth QSO without one), a grid on each; under the
// program's own header, or with its records under another program's (as the test's row says,
// "ownHeader"). plain is its reading, a record a QSO. False when it could not be made.
constexpr int kSweepQsos = 50;
bool sweepBackup(QByteArray* backup, AdifFile* plain)
{
    QFETCH(bool, ownHeader);
    const int qsos = kSweepQsos;
    TestEnv env;
    QRandomGenerator random(7);
    if (!QsoStore::insertPlaceholder("Base"))
        return false;
    for (int i = 0; i < qsos; ++i) {
        QsoRow r = SearchFixture::row(callOf(i), "05/03/2024", QTime(10, 0).addSecs(60 * i).toString("HH:mm"), "SSB",
                                      "40m", "7.050");
        r.NombreLog = "Base";
        r.MyCall = "LU1ZZZ";
        r.Obs = i % 5 == 4 ? QString() : randomValue(random, 60);
        r.SuGrid = "GF05TJ";
        r.LdA = "1";
        if (!QsoStore::insert("Tabla1", r, nullptr))
            return false;
    }
    backupWholeBase(env, mainShown(), "todo.adi");
    *backup = env.readRaw("todo.adi");
    if (!ownHeader)
        *backup = "Otro programa\r\n<EOH>\r\n" + backup->mid(backup->indexOf("<EOH>\r\n") + 7);
    plain->parse(*backup);
    return !QTest::currentTestFailed() && plain->recordCount() == qsos;
}

// Where the tag of record r's CALL stands in a file of the sweep's QSOs.
qsizetype callAt(const QByteArray& bytes, int r)
{
    const QString call = callOf(r);
    return bytes.indexOf("<CALL:" + QByteArray::number(call.size()) + ">" + call.toLatin1());
}

// The remark field of record r (one put before its grid when it has none): where its length's
// digits begin, its ">", and the length.
struct Remark {
    qsizetype digitsAt, close;
    int length;
};
Remark remarkOf(QByteArray* bytes, int r)
{
    const qsizetype recordAt = callAt(*bytes, r);
    qsizetype commentAt = bytes->indexOf("<COMMENT:", recordAt);
    if (commentAt < 0 || commentAt > bytes->indexOf("<EOR>", recordAt)) {
        commentAt = bytes->indexOf("<GRIDSQUARE:", recordAt);
        bytes->insert(commentAt, "<COMMENT:2>ok");
    }
    const qsizetype digitsAt = commentAt + 9, close = bytes->indexOf('>', digitsAt);
    return {digitsAt, close, bytes->mid(digitsAt, close - digitsAt).toInt()};
}

// The notes of a kind, as "record field line".
QStringList notesOf(const AdifFile& f, AdifFile::NoteKind kind)
{
    QStringList out;
    for (int i = 0; i < f.noteCount(); ++i) {
        const AdifFile::Note n = f.note(i);
        if (n.kind == kind)
            out << QStringLiteral("%1 %2 %3").arg(n.record).arg(n.what).arg(n.line);
    }
    return out;
}
}

class TestAdifSweeps : public QObject {
    Q_OBJECT
private slots:
    void threeWritersReadBackExactly();
    void lengthTooLongLosesNoQso_data();
    void lengthTooLongLosesNoQso();
    void recordShapesLoseNoQso_data();
    void recordShapesLoseNoQso();
    void promisesKeptOnDamagedFiles_data();
    void promisesKeptOnDamagedFiles();
    void promisesKeptOnRandomFiles();
    void damagedUtf16ReadsAsBefore_data();
    void damagedUtf16ReadsAsBefore();
    void textOfAnyScriptReadsExactly();
    void damagedFilesKeepOrNameEveryQso();
};

// 2,000 QSOs whose remarks, operators and exchanges are drawn from ordinary text, accented
// letters, the punctuation of code page 1252 and ADIF markup, written by the search window's
// export, the whole-base backup and the contest window's export: each file reads back with
// every record once, every field as stored, and the promises kept.
void TestAdifSweeps::threeWritersReadBackExactly()
{
    const int kQsos = 2000;
    QRandomGenerator random(20261213);
    TestEnv env;
    QVERIFY(QsoStore::insertPlaceholder("Base"));
    struct Written {
        QString remark, operatorCall, sent, received, date, time;
    };
    QList<Written> written;
    Db::begin();
    for (int i = 0; i < kQsos; ++i) {
        QsoRow r = SearchFixture::row(callOf(i), QDate(2024, 1, 1).addDays(i / 100).toString("dd/MM/yyyy"),
                                      QTime(0, 0).addSecs(60 * (i % 1440)).toString("HH:mm"), "SSB", "40m", "7.050");
        r.NombreLog = "Base";
        r.MyCall = "LU1ZZZ";
        r.Obs = randomValue(random, 100);
        r.Operador = random.bounded(3) == 0 ? randomValue(random, 20) : QStringLiteral("LU1ZZZ");
        r.LdA = "0";
        QVERIFY(QsoStore::insert("Tabla1", r, nullptr));
        ContestQsoRow c;
        c.Estacion = callOf(i);
        c.Banda = "40m";
        c.Modo = "CW";
        c.RSE = randomValue(random, 20);
        c.RSR = randomValue(random, 20);
        c.Fecha = "20240305";
        c.Hora = "1407";
        c.MyCall = "LU1ZZZ";
        c.NombreLog = "Sweep";
        c.LdA = "Sweep";
        c.Nombre_Sat = "Fija";
        QVERIFY(ContestStore::insert(c, nullptr));
        written.append({r.Obs, r.Operador, c.RSE, c.RSR, QDate::fromString(r.Fecha, "dd/MM/yyyy").toString("yyyyMMdd"),
                        r.Hora.left(2) + r.Hora.mid(3, 2)});
    }
    Db::commit();

    MainWindow* main = mainShown();
    app().CurrentLogName = "Base";
    main->ShowFirstPage();
    // The search window's export of the whole log, without the remark as QSL message.
    env.dialogs.clear();
    env.dialogs.answers = {MsgResult::No, MsgResult::No};
    env.dialogs.files = {env.file("listado.adi")};
    QVERIFY(SearchFixture::withSearchWindow(main, [](SearchWindow* w) { w->Command1->click(); }));
    backupWholeBase(env, main, "todo.adi");
    // The contest window's export.
    ContestWindow* contest = Windows::form4();
    contest->Label2->setText("Sweep");
    contest->Text2->setText("LU1ZZZ");
    contest->show();
    env.dialogs.clear();
    env.dialogs.files = {env.file("concurso.adi")};
    env.dialogs.answers = {MsgResult::No};
    contest->ead->trigger();
    contest->hide();

    for (const char* name : {"listado.adi", "todo.adi", "concurso.adi"}) {
        const bool isContest = QByteArray(name) == "concurso.adi";
        AdifFile f;
        QVERIFY2(f.load(env.file(name)), name);
        QCOMPARE(f.headerField(QLatin1StringView("PROGRAMID")), QString("ZQ Logger Tirvane"));
        QCOMPARE(f.recordCount(), kQsos);
        const QHash<QString, int> byCall = recordsByCall(f);
        QCOMPARE(byCall.size(), kQsos);
        int differ = 0;
        for (int i = 0; i < kQsos && differ < 5; ++i) {
            const int k = byCall.value(callOf(i), -1);
            QVERIFY2(k >= 0, qPrintable(callOf(i)));
            const Written& w = written[i];
            QStringList got, want;
            // A contest log's export gives the band as its frequency.
            for (const char* tag : {"CALL", "QSO_DATE", "TIME_ON", "MODE", isContest ? "FREQ" : "BAND", "STATION_CALLSIGN"})
                got << fieldOf(f, k, tag);
            want << callOf(i) << (isContest ? QStringLiteral("20240305") : w.date)
                 << (isContest ? QStringLiteral("1407") : w.time) << (isContest ? "CW" : "SSB")
                 << (isContest ? ContestAdif::ContestAdifFrequency("40m") : QStringLiteral("40m")) << "LU1ZZZ";
            if (isContest) {
                got << exchangeOf(f, k, "STX") << exchangeOf(f, k, "SRX");
                want << w.sent << w.received;
            } else {
                got << fieldOf(f, k, "FREQ") << fieldOf(f, k, "COMMENT") << fieldOf(f, k, "OPERATOR");
                want << "7.050" << (w.remark.trimmed().isEmpty() ? QString() : w.remark)
                     << (w.operatorCall.trimmed().isEmpty() ? QString() : w.operatorCall);
            }
            if (got != want) {
                ++differ;
                qWarning().noquote() << name << callOf(i) << "read" << got << "written" << want;
            }
        }
        QVERIFY2(differ == 0, name);
        QCOMPARE(brokenPromise(env.readRaw(name)), QString());
        // Nothing was cut: the encoding (with the values whose letters would form UTF-8), and a
        // value kept whole, is all a note may say.
        QCOMPARE(int(f.encodingReason()), int(AdifFile::EncodingReason::OwnProgram));
        for (int i = 0; i < f.noteCount(); ++i)
            QVERIFY(f.note(i).kind == AdifFile::NoteKind::KeptWhole || f.note(i).kind == AdifFile::NoteKind::Encoding
                    || f.note(i).kind == AdifFile::NoteKind::Utf8InCp1252);
    }
}

void TestAdifSweeps::lengthTooLongLosesNoQso_data()
{
    QTest::addColumn<bool>("ownHeader");
    QTest::newRow("the backup as written") << true;
    QTest::newRow("its records under another program's header") << false;
}

// A backup of 50 QSOs, one remark's length 1 to 400 bytes too long, in each record in turn:
// every QSO is read once, none merged with another nor invented; where the length was not
// taken (it ran past the record's <EOR>), a note names the record's line; the other records
// read as written; every file keeps the promises.
void TestAdifSweeps::lengthTooLongLosesNoQso()
{
    const int kQsos = kSweepQsos;
    QByteArray backup;
    AdifFile plain;
    QVERIFY(sweepBackup(&backup, &plain));
    // The lengths not taken, as "record line".
    auto lengthsCut = [](const AdifFile& f) { return notesOf(f, AdifFile::NoteKind::LengthCut); };
    QCOMPARE(lengthsCut(plain), QStringList());

    // Where each record's remark field stands (a record without a remark gets one before its
    // grid), and the record's line.
    int cases = 0, overrides = 0;
    for (int r = 0; r < kQsos; ++r) {
        QVERIFY(callAt(backup, r) > 0);
        QByteArray base = backup;
        const auto [digitsAt, close, length] = remarkOf(&base, r);
        const qsizetype recordEor = base.indexOf("<EOR>", close);
        const int line = plain.line(r);
        for (int extra = 1; extra <= 400; ++extra) {
            QByteArray bytes = base;
            bytes.replace(digitsAt, close - digitsAt, QByteArray::number(length + extra));
            // The value's end with the new length, and whether it runs over the record's <EOR>.
            const qsizetype shift = QByteArray::number(length + extra).size() - (close - digitsAt);
            const bool pastEor = close + shift + 1 + length + extra > recordEor + shift;
            AdifFile f;
            f.parse(bytes);
            ++cases;
            const QString broken = brokenPromise(bytes);
            QVERIFY2(broken.isEmpty(), qPrintable(broken));
            const QString where = QStringLiteral("record %1, length %2 bytes too long").arg(r).arg(extra);
            QVERIFY2(f.recordCount() == kQsos, qPrintable(where + QStringLiteral(": %1 records").arg(f.recordCount())));
            for (int i = 0; i < kQsos; ++i) {
                QVERIFY2(fieldOf(f, i, "CALL") == callOf(i), qPrintable(where + ": " + fieldOf(f, i, "CALL")));
                QVERIFY2(f.line(i) == plain.line(i), qPrintable(where));
                if (i != r) {
                    QVERIFY2(fieldOf(f, i, "COMMENT") == fieldOf(plain, i, "COMMENT"), qPrintable(where));
                    QVERIFY2(fieldOf(f, i, "GRIDSQUARE") == "GF05TJ", qPrintable(where));
                }
            }
            const QStringList notes = lengthsCut(f);
            const QStringList expected = pastEor ? QStringList{QStringLiteral("%1 COMMENT %2").arg(r).arg(line)} : QStringList();
            QVERIFY2(notes == expected, qPrintable(where + ": " + notes.join(" / ")));
            overrides += pastEor;
        }
    }
    qInfo("%d files, %d lengths not taken, each told", cases, overrides);
}

void TestAdifSweeps::recordShapesLoseNoQso_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("ownHeader");
    for (const bool own : {true, false}) {
        const char* as = own ? "the backup as written" : "its records under another program's header";
        QTest::addRow("a value quoting a record before the CALL, %s", as) << "quote" << own;
        QTest::addRow("a length too long ending where a value ends, before loose text, %s", as) << "text" << own;
        QTest::addRow("a lost <EOR>, %s", as) << "lost" << own;
    }
}

// A backup of 50 QSOs with one record given a shape that has cost QSOs, in each record in
// turn: a field before the CALL whose value quotes a record with its right length (the quoted
// CALL is no CALL of the record: the QSO is read once, whole, the value kept); a remark whose
// length runs into the next QSO to the end of a value after its CALL, loose text after it (no
// exact length: it ends at its <EOR>, the next QSO is read); a record whose <EOR> is lost (the
// two QSOs read as one, the line of the second CALL told). The other QSOs read as written, and
// every file keeps the promises.
void TestAdifSweeps::recordShapesLoseNoQso()
{
    QFETCH(QString, shape);
    const int kQsos = kSweepQsos;
    QByteArray backup;
    AdifFile plain;
    QVERIFY(sweepBackup(&backup, &plain));
    const QStringList quotes{"<CALL:1>X<EOR>", "<CALL:5>EA1XX<QSO_DATE:8>20240101<TIME_ON:4>1200<EOR>",
                             "ver <eor><call:2>K1<eor> fin", "<EOR><CALL:2>K1<EOR>"};
    int cases = 0, joined = 0;
    // Every QSO of the backup is read once, by its CALL, or named by the line of a CALL that is
    // not its record's first (the <EOR> before it lost); no other is read. The QSOs read stand
    // on their lines (but the one after the changed one when the changed one's record parts
    // before it), and but the changed one and those holding another read as written. A shape
    // may take the changed one's CALL out (noCall): its record is no QSO.
    auto sameQsos = [&](const AdifFile& f, const QString& where, int changed, bool partsBefore = false, bool noCall = false) {
        QHash<QString, int> read;
        QSet<int> named;
        int withoutCall = 0;
        for (int i = 0; i < f.recordCount(); ++i) {
            QVERIFY2(!read.contains(fieldOf(f, i, "CALL")), qPrintable(where + ": twice " + fieldOf(f, i, "CALL")));
            if (fieldOf(f, i, "CALL").isEmpty())
                ++withoutCall;
            else
                read.insert(fieldOf(f, i, "CALL"), i);
            for (const int line : f.laterCallLines(i))
                named.insert(line);
        }
        QVERIFY2(withoutCall == int(noCall), qPrintable(where + QStringLiteral(": %1 records without CALL").arg(withoutCall)));
        int found = 0;
        for (int k = 0; k < kQsos; ++k) {
            if (noCall && k == changed)
                continue;
            const int i = read.value(callOf(k), -1);
            QVERIFY2((i >= 0) != named.contains(plain.line(k)),
                     qPrintable(where + QStringLiteral(": QSO %1 read %2, named %3").arg(k).arg(i).arg(named.contains(plain.line(k)))));
            if (i < 0)
                continue;
            ++found;
            QVERIFY2(f.line(i) == plain.line(k) || (partsBefore && k == changed + 1), qPrintable(where));
            if (k != changed && f.laterCallLines(i).isEmpty())
                for (const char* tag : {"COMMENT", "GRIDSQUARE", "MODE", "BAND", "QSO_DATE", "TIME_ON"})
                    QVERIFY2(fieldOf(f, i, tag) == fieldOf(plain, k, tag), qPrintable(where + ": " + tag));
        }
        QVERIFY2(found + withoutCall == f.recordCount(), qPrintable(where + QStringLiteral(": %1 records").arg(f.recordCount())));
        joined += !named.isEmpty();
    };
    for (int r = 0; r < kQsos; ++r) {
        const qsizetype at = callAt(backup, r);
        QVERIFY(at > 0);
        struct Shaped {
            QString where;
            QByteArray bytes;
            const char* tag = nullptr; // the field that quotes, and its value
            QString quote;
        };
        QList<Shaped> files;
        if (shape == "quote") {
            for (const char* tag : {"COMMENT", "APP_TIRVANE_NOTA"})
                for (const QString& quote : quotes)
                    files << Shaped{QStringLiteral("record %1, %2 quoting %3").arg(r).arg(tag, quote),
                                    QByteArray(backup).insert(at, "<" + QByteArray(tag) + ":" + QByteArray::number(quote.size())
                                                                      + ">" + quote.toLatin1()),
                                    tag, quote};
        } else if (shape == "text" && r + 1 < kQsos) {
            // Loose text after the next QSO's mode, this record's remark to the end of that mode,
            // and this record without its CALL, so that no second CALL shows the length too long.
            QByteArray bytes = backup;
            const Remark remark = remarkOf(&bytes, r);
            const qsizetype modeAt = bytes.indexOf("<MODE:", callAt(bytes, r + 1)), modeClose = bytes.indexOf('>', modeAt);
            const qsizetype modeEnd = modeClose + 1 + bytes.mid(modeAt + 6, modeClose - modeAt - 6).toInt();
            bytes.insert(modeEnd, " texto ");
            bytes.replace(remark.digitsAt, remark.close - remark.digitsAt, QByteArray::number(modeEnd - remark.close - 1));
            bytes.remove(callAt(bytes, r), bytes.indexOf('>', callAt(bytes, r)) + 1 + callOf(r).size() - callAt(bytes, r));
            files << Shaped{QStringLiteral("record %1").arg(r), bytes};
        } else if (shape == "lost" && r + 1 < kQsos) {
            // The record's own <EOR> ends its line (its remark may hold one).
            const qsizetype eor = backup.lastIndexOf("<EOR>", backup.indexOf("\r\n", at));
            files << Shaped{QStringLiteral("record %1").arg(r), QByteArray(backup).remove(eor, 5)};
        }
        for (const auto& [where, bytes, tag, quote] : files) {
            ++cases;
            AdifFile f;
            f.parse(bytes);
            const QString broken = brokenPromise(bytes);
            QVERIFY2(broken.isEmpty(), qPrintable(where + ": " + broken));
            if (shape == "quote") {
                sameQsos(f, where, r);
                QVERIFY2(fieldOf(f, r, tag) == quote, qPrintable(where + ": " + fieldOf(f, r, tag)));
                QVERIFY2(notesOf(f, AdifFile::NoteKind::LengthCut).isEmpty(), qPrintable(where));
            } else if (shape == "text") {
                sameQsos(f, where, r, false, true);
                QVERIFY2(notesOf(f, AdifFile::NoteKind::LengthCut) == QStringList{QStringLiteral("%1 COMMENT %2").arg(r).arg(plain.line(r))},
                         qPrintable(where + ": " + notesOf(f, AdifFile::NoteKind::LengthCut).join(" / ")));
            } else {
                // Joined, the second named; or parted again at an <EOR> the remark holds, the
                // next QSO beginning with what follows it.
                sameQsos(f, where, r, true);
            }
            if (QTest::currentTestFailed())
                return;
        }
    }
    qInfo("%d files, %d with QSOs joined", cases, joined);
}

void TestAdifSweeps::promisesKeptOnDamagedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("edits");
    for (const char* name : {"N3FJP-AClogAdif.adi", "Log4OM.adi", "skcc-logger.adi"}) {
        QFile f(QStringLiteral(TIRVANE_FIXTURES "/adif/") + QLatin1String(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTest::newRow(name) << f.readAll() << (QByteArray(name).startsWith("skcc") ? 600 : 150);
    }
    // The program's own backup, with remarks of accented letters, code page 1252 punctuation
    // and ADIF markup.
    QByteArray backup;
    {
        TestEnv env;
        QRandomGenerator random(53);
        QVERIFY(QsoStore::insertPlaceholder("Base"));
        for (int i = 0; i < 40; ++i) {
            QsoRow r = SearchFixture::row(callOf(i), "05/03/2024", QTime(10, 0).addSecs(60 * i).toString("HH:mm"),
                                          "SSB", "40m", "7.050");
            r.NombreLog = "Base";
            r.MyCall = "LU1ZZZ";
            r.Obs = randomValue(random, 60);
            r.SuGrid = "GF05TJ";
            QVERIFY(QsoStore::insert("Tabla1", r, nullptr));
        }
        backupWholeBase(env, mainShown(), "todo.adi");
        backup = env.readRaw("todo.adi");
    }
    QTest::newRow("the program's backup") << backup << 600;
}

// Real exports of other programs and the program's own backup, each as written, with its line
// ends converted (CR LF to LF and back, CR alone), re-encoded from code page 1252 to UTF-8 with
// and without a byte-order mark and to UTF-16 with one (lengths kept), and each of these with random single-byte
// edits: the reader keeps both promises on every file.
void TestAdifSweeps::promisesKeptOnDamagedFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(int, edits);
    QByteArray lf = file;
    lf.replace("\r\n", "\n");
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    QByteArray cr = lf;
    cr.replace('\n', '\r');
    const QList<std::pair<const char*, QByteArray>> variants{
        {"as written", file}, {"CR LF to LF", lf}, {"LF to CR LF", crlf}, {"CR alone", cr},
        {"1252 to UTF-8", toUtf8(file)}, {"1252 to UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + toUtf8(file)},
        {"1252 to UTF-16", toUtf16(file)}, {"1252 to UTF-16 without a byte-order mark", toUtf16(file).mid(2)}};
    static const QByteArray kBytes("<>:09 A\r\n\t_\xE9\xC3\xB1\x92");
    QRandomGenerator random(20261213);
    int files = 0;
    QStringList broken;
    for (const auto& [what, bytes] : variants) {
        check(bytes, QString::fromLatin1(what), &broken);
        ++files;
        for (int e = 0; e < edits && broken.size() < 20; ++e) {
            QByteArray edited = bytes;
            const qsizetype at = random.bounded(int(edited.size()));
            const char c = random.bounded(4) == 0 ? char(random.bounded(256)) : kBytes[random.bounded(int(kBytes.size()))];
            QString edit;
            switch (random.bounded(3)) {
            case 0:
                edited[at] = c;
                edit = QStringLiteral("byte %1 made %2").arg(at).arg(uchar(c));
                break;
            case 1:
                edited.insert(at, c);
                edit = QStringLiteral("byte %1 inserted before %2").arg(uchar(c)).arg(at);
                break;
            default:
                edited.remove(at, 1);
                edit = QStringLiteral("byte %1 taken out").arg(at);
                break;
            }
            check(edited, QString::fromLatin1(what) + QStringLiteral(", ") + edit, &broken);
            ++files;
        }
    }
    qInfo("%d files", files);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

// Files made of random pieces: fields with their right lengths and with lengths a little or a
// lot too long or too short, names of any length, blanks and line breaks, prose, tags that
// cannot be read (a field's name without a length, a blank, a NUL or a byte above 127 in a
// name), ends in their odd forms, values in UTF-8 and in code page 1252, with or
// without a header text: the reader keeps both promises on every one.
void TestAdifSweeps::promisesKeptOnRandomFiles()
{
    const QList<QByteArray> values{"EA1AA", "hola", "Pe\xC3\xB1" "a", "C\xF3rdoba", "it\x92s", "a <eor> b", "x<y",
                                   "linea\r\ndos", "\xF0\x9F\x98\x80", "20240301", "1000", "", "<CALL:4>ZZZZ"};
    const QList<QByteArray> names{"CALL", "comment", "QSO_DATE", "TIME_ON", "MODE", "BAND", "GRIDSQUARE",
                                  "APP_" + QByteArray(70, 'X'), "NAME"};
    const QList<QByteArray> loose{" ", "\r\n", "\n", "\t", "Ejemplo:", "// nota", "a<b", "x > y", "<APP_X_Y:>",
                                  "<CALL :4>", "<", "<EO", "<:3>", "<EOR:0>", "<eor >", "<EOR>", "<eor>", "<EOH>",
                                  "<EOF>", "\xE9", "\xC3\xB1", "<CALL>", "<eor :5>", QByteArray("<CALL\0:2>", 9),
                                  "<NAM\xC9:2>"};
    QRandomGenerator random(531);
    QStringList broken;
    const int kFiles = 20000;
    for (int i = 0; i < kFiles && broken.size() < 20; ++i) {
        QByteArray bytes = random.bounded(3) == 0 ? QByteArray("Archivo de prueba\r\n<EOH>\r\n") : QByteArray();
        const int pieces = 2 + random.bounded(40);
        for (int k = 0; k < pieces; ++k) {
            if (random.bounded(3) == 0) {
                bytes += loose[random.bounded(int(loose.size()))];
                continue;
            }
            const QByteArray value = values[random.bounded(int(values.size()))];
            qint64 length = value.size();
            switch (random.bounded(8)) {
            case 0: length += 1 + random.bounded(3); break;
            case 1: length = qMax<qint64>(0, length - 1 - random.bounded(3)); break;
            case 2: length += 5 + random.bounded(60); break;
            default: break;
            }
            QByteArray digits = QByteArray::number(length);
            if (random.bounded(10) == 0)
                digits = digits.rightJustified(12, '0');
            bytes += "<" + names[random.bounded(int(names.size()))] + ":" + digits + ">" + value;
        }
        check(bytes, QStringLiteral("file %1 (%2)").arg(i).arg(QString::fromLatin1(bytes.toPercentEncoding("<>:/ _"))),
              &broken);
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

// Damaged UTF-16 ---------------------------------------------------------------------
namespace {
// Each record of a reading as its line (when asked) and its fields of the tags given, by name.
QString recordText(const AdifFile& f, int record, const QList<QByteArray>& tags, bool withLine)
{
    QStringList out;
    if (withLine)
        out << QString::number(f.line(record));
    for (const QByteArray& tag : tags) {
        QString value;
        if (f.field(record, QLatin1StringView(tag), &value))
            out << QString::fromLatin1(tag) + QLatin1Char('=') + value;
    }
    return out.join(QLatin1Char('|'));
}

// What a damage to a UTF-16 file (before, after) changed untold; empty when nothing did. The
// damage stands at byte at of before, on the line line. It is told on that line or the next (a
// character that could not be read, a byte lost or added, an odd last byte); the QSOs before
// the one it stands in read as before, on their lines; so do, counted from the end, those
// after the next one (a damaged <EOR> joins two); and the promises hold.
QString damageUntold(const QByteArray& before, const QByteArray& after, int line)
{
    AdifFile was, is;
    was.parse(before);
    is.parse(after);
    if (!isUtf16(is))
        return {}; // the damage took away what makes it UTF-16: read as another file
    int damaged = -1; // the record the damage stands in: the last that begins on its line or before
    while (damaged + 1 < was.recordCount() && was.line(damaged + 1) <= line)
        ++damaged;
    // Told on its line, the next, or the line of the record whose value holds it.
    using Kind = AdifFile::NoteKind;
    const int told = damageLine(is, {Kind::Utf16Damaged, Kind::Utf16Shift, Kind::Utf16OddEnd});
    if (told < (damaged >= 0 ? was.line(damaged) : 1) || told > line + 1)
        return QStringLiteral("damage on line %1, told on %2").arg(line).arg(told == std::numeric_limits<int>::max() ? 0 : told);
    QList<QByteArray> tags;
    const QString text = QString::fromUtf8(utf16AtFaceValue(before, was, nullptr));
    static const QRegularExpression tag(QStringLiteral("<([A-Za-z0-9_]+):"));
    for (auto m = tag.globalMatch(text); m.hasNext();) {
        const QByteArray name = m.next().captured(1).toUpper().toLatin1();
        if (!tags.contains(name))
            tags << name;
    }
    for (int i = 0; i < damaged; ++i)
        if (i >= is.recordCount() || recordText(is, i, tags, true) != recordText(was, i, tags, true))
            return QStringLiteral("the QSO of line %1, before the damage, reads otherwise").arg(was.line(i));
    for (int j = 0; j + damaged + 2 < was.recordCount(); ++j) {
        const int a = was.recordCount() - 1 - j, b = is.recordCount() - 1 - j;
        if (b < 0 || recordText(is, b, tags, false) != recordText(was, a, tags, false))
            return QStringLiteral("the QSO of line %1, after the damage, reads otherwise").arg(was.line(a));
    }
    return brokenPromise(after);
}
}

void TestAdifSweeps::damagedUtf16ReadsAsBefore_data()
{
    QTest::addColumn<QByteArray>("file");
    for (const char* name : {"N3FJP-AClogAdif.adi", "Log4OM.adi", "skcc-logger.adi"}) {
        const QByteArray bytes = fixtureBytes(QStringLiteral("adif/") + QLatin1String(name));
        const QString text = Windows1252::decode(bytes.constData(), bytes.size());
        QTest::addRow("%s, UTF-16 LE", name) << utf16(text, false);
        QTest::addRow("%s, UTF-16 BE", name) << utf16(text, true);
        QTest::addRow("%s, UTF-16 LE without a byte-order mark", name) << utf16(text, false, false);
    }
}

// Real exports in UTF-16, with and without a byte-order mark, damaged as transfers and careless
// edits do: a byte lost or added anywhere, a unit made half a surrogate pair, the last byte
// lost. Each damage is told where it stands, changes no QSO but the one it stands in (and the
// next, whose <EOR> it may take), and the promises hold.
void TestAdifSweeps::damagedUtf16ReadsAsBefore()
{
    QFETCH(QByteArray, file);
    const bool marked = file.startsWith("\xFF\xFE") || file.startsWith("\xFE\xFF");
    const bool bigEndian = file.startsWith("\xFE\xFF");
    // The line of byte at of the file, as the reader counts lines.
    const QString text = QStringDecoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE)(file);
    auto lineAt = [&](qsizetype at) {
        const qsizetype unit = std::min<qsizetype>((at - (marked ? 2 : 0)) / 2, text.size());
        int line = 1;
        for (qsizetype i = 0; i < unit; ++i)
            if (text[i] == QLatin1Char('\n') || (text[i] == QLatin1Char('\r') && (i + 1 >= text.size() || text[i + 1] != QLatin1Char('\n'))))
                ++line;
        return line;
    };
    QRandomGenerator random(61);
    QStringList broken;
    int files = 0;
    auto check = [&](const QByteArray& after, qsizetype at, const QString& what) {
        ++files;
        const QString found = damageUntold(file, after, lineAt(at));
        if (!found.isEmpty())
            broken << what + QStringLiteral(": ") + found;
    };
    // Past the first 64 units, which tell a file without its mark.
    const qsizetype from = 130;
    for (int k = 0; k < 40 && broken.size() < 10; ++k) {
        const qsizetype at = from + random.bounded(int(file.size() - from));
        check(QByteArray(file).remove(at, 1), at, QStringLiteral("byte %1 taken out").arg(at));
        const char c = random.bounded(2) == 0 ? char(0) : char(random.bounded(256));
        check(QByteArray(file).insert(at, c), at, QStringLiteral("byte %1 inserted before %2").arg(uchar(c)).arg(at));
        const qsizetype unit = at & ~qsizetype(1);
        const char16_t half = char16_t(0xD800 + random.bounded(0x800));
        QByteArray lone = file;
        lone[unit + (bigEndian ? 0 : 1)] = char(half >> 8);
        lone[unit + (bigEndian ? 1 : 0)] = char(half & 0xFF);
        check(lone, unit, QStringLiteral("unit at %1 made %2").arg(unit).arg(int(half), 0, 16));
    }
    check(file.chopped(1), file.size() - 1, QStringLiteral("the last byte taken out"));
    qInfo("%d files", files);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

// Valid files whose values hold text of many scripts: CJK, Hangul, runs of ideographic spaces
// and of other characters that are multiples of 256 (each reads, a byte further on, as an ASCII
// character with its NUL beside it), emoji, combining marks and Latin letters, some ending in a
// blank. Each is written in UTF-16 of either order, with and without its byte-order mark, and
// in UTF-8, its lengths counted in UTF-8 bytes, in characters or in UTF-16 units (an emoji
// counts 2); every file reads back field for field, and the reading tells nothing but the
// encoding and how the lengths count, no value in doubt. (A value that ends in a blank may end
// before it counted another way: only the file's other lengths tell the counts apart, so each
// file's first value is one that fits its own count only.)
void TestAdifSweeps::textOfAnyScriptReadsExactly()
{
    QRandomGenerator random(1965);
    auto any = [&](char32_t from, char32_t to) { return char32_t(from + random.bounded(quint32(to - from + 1))); };
    // A multiple of 256 that is a character: in the first plane (surrogates left out) or past it.
    auto multiple = [&] {
        for (;;) {
            const char32_t c = char32_t(1 + random.bounded(0x10FF)) << 8;
            if (c < 0xD800 || c > 0xDFFF)
                return c;
        }
    };
    // A word of one kind of text, of one to six characters.
    auto word = [&] {
        std::u32string w;
        const int length = 1 + random.bounded(6);
        const int kind = random.bounded(8);
        const char32_t repeated = kind == 3 ? multiple() : 0x3000;
        for (int k = 0; k < length; ++k) {
            switch (kind) {
            case 0: w += any(0x4E00, 0x9FFF); break;                      // CJK
            case 1: w += any(0xAC00, 0xD7A3); break;                      // Hangul
            case 2: w += repeated; break;                                 // ideographic spaces
            case 3: w += repeated; break;                                 // one multiple of 256, again and again
            case 4: w += multiple(); break;                               // multiples of 256
            case 5: w += any(0x1F300, 0x1F64F); break;                    // emoji
            case 6: w += U"aeinou"[random.bounded(6)]; w += any(0x0300, 0x036F); break; // combining marks
            default: w += U"abcdefghijklmnopqrstuvwxyzáéíñüÇ"[random.bounded(32)]; break; // Latin
            }
        }
        return w;
    };
    const QList<QByteArray> tags{"COMMENT", "NAME", "QTH", "NOTES"};
    QStringList broken;
    int files = 0;
    for (int file = 0; file < 120 && broken.size() < 10; ++file) {
        // The records: a callsign, then values of two to four words with blanks between.
        QList<QList<std::pair<QByteArray, QString>>> records;
        const int count = 1 + random.bounded(6);
        for (int r = 0; r < count; ++r) {
            QList<std::pair<QByteArray, QString>> fields{{"CALL", QStringLiteral("EA%1XYZ").arg(r)}};
            if (r == 0)
                fields.append({"APP_X", QString::fromUtf8("Peña 😀x")});
            for (const QByteArray& tag : tags) {
                std::u32string value = word();
                for (int w = random.bounded(4); w > 0; --w)
                    value += (random.bounded(2) ? U" " : U"") + word();
                if (random.bounded(3) == 0)
                    value += U" ";
                fields.append({tag, QString::fromStdU32String(value)});
            }
            records << fields;
        }
        const bool header = random.bounded(2);
        // Lengths in bytes, in characters, in UTF-16 units.
        for (const int count : {0, 1, 2}) {
            QString text = header ? QStringLiteral("Prueba de escrituras\r\n<ADIF_VER:5>3.1.4<EOH>\r\n") : QString();
            for (const auto& fields : records) {
                for (const auto& [tag, value] : fields)
                    text += QStringLiteral("<%1:%2>%3").arg(QString::fromLatin1(tag))
                                .arg(count == 1   ? qsizetype(value.toStdU32String().size())
                                     : count == 2 ? value.size()
                                                  : value.toUtf8().size())
                                .arg(value);
                text += QStringLiteral("<EOR>\r\n");
            }
            const QList<std::pair<QString, QByteArray>> written{
                {QStringLiteral("UTF-8"), text.toUtf8()},
                {QStringLiteral("UTF-16 LE"), utf16(text, false)},
                {QStringLiteral("UTF-16 BE"), utf16(text, true)},
                {QStringLiteral("UTF-16 LE without a byte-order mark"), utf16(text, false, false)},
                {QStringLiteral("UTF-16 BE without a byte-order mark"), utf16(text, true, false)}};
            for (const auto& [how, bytes] : written) {
                ++files;
                const QString what = QStringLiteral("file %1 in %2, lengths in %3: ")
                                         .arg(file)
                                         .arg(how, QStringList{"bytes", "characters", "UTF-16 units"}[count]);
                AdifFile f;
                f.parse(bytes);
                if (f.recordCount() != records.size()) {
                    broken << what + QStringLiteral("%1 records").arg(f.recordCount());
                    continue;
                }
                for (int i = 0; i < f.noteCount(); ++i) {
                    const AdifFile::NoteKind kind = f.note(i).kind;
                    if (kind != AdifFile::NoteKind::Encoding && kind != AdifFile::NoteKind::CharLengths
                        && kind != AdifFile::NoteKind::Utf16Lengths)
                        broken << what + QStringLiteral("a note of kind %1 on line %2").arg(int(kind)).arg(f.note(i).line);
                }
                for (int r = 0; r < records.size(); ++r)
                    for (const auto& [tag, value] : records[r]) {
                        QString read;
                        if (!f.field(r, QLatin1StringView(tag), &read) || read != value)
                            broken << what + QStringLiteral("record %1 reads %2 \"%3\", not \"%4\"")
                                                 .arg(r)
                                                 .arg(QString::fromLatin1(tag), read, value);
                    }
            }
        }
    }
    qInfo("%d files", files);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.mid(0, 20).join(QLatin1Char('\n'))));
}

// Damaged files ---------------------------------------------------------------------------
namespace {
// A QSO as written, where it stands in the file (from its first field to after its line end).
struct WrittenQso {
    QString call, date, time, band, mode, comment, station;
    qsizetype from = 0, to = 0;
};

// What a damaged file lost untold; empty when every QSO the damage did not touch is staged
// exactly as written, or named by the line where it begins as not loaded, no staged value
// holds the text of a tag, and no QSO said not to load is staged. The damage took removed bytes
// at pos and put inserted there; skipField is a value whose length the damage changed (its
// record's CALL and its tag): it may hold what its length takes in.
QString lostUntold(const QByteArray& damaged, const QList<WrittenQso>& qsos, bool utf16Text, qsizetype pos,
                   qsizetype removed, qsizetype inserted, const QString& skipCall = {}, const QString& skipTag = {})
{
    AdifFile f;
    f.parse(damaged);
    // The lines the analysis names as not loaded, with which QSO of the line each names (a
    // record in error is named by its line alone: the first QSO there), and what it stages.
    QSet<int> named;
    QSet<std::pair<int, int>> namedQsos;
    QList<ImportedRecord> staged;
    QList<int> stagedLines;
    for (int r = 0; r < f.recordCount(); ++r) {
        for (const AdifFile::LostQso& q : f.lostQsos(r)) {
            named << q.line;
            namedQsos << std::pair(q.line, q.ordinal);
        }
        ImportedRecord rec;
        bool noBand = false;
        const RecordFault fault = AnalyseRecord(f, r, false, QString(), &rec, &noBand);
        if (fault != RecordFault::None) {
            named << f.line(r);
            namedQsos << std::pair(f.line(r), 1);
            continue;
        }
        staged << rec;
        stagedLines << f.line(r);
    }
    static const QRegularExpression tagText(QStringLiteral("<[A-Za-z_]+:\\d+|<eo[rh]>"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const ImportedRecord& rec : staged) {
        const std::pair<const char*, const QString*> values[] = {
            {"CALL", &rec.CALL}, {"BAND", &rec.BAND}, {"MODE", &rec.MODE}, {"COMMENT", &rec.COMMENT},
            {"STATION_CALLSIGN", &rec.STATION_CALLSIGN}};
        for (const auto& [tag, value] : values)
            if (value->contains(tagText) && !(rec.CALL == skipCall && QLatin1String(tag) == skipTag))
                return QStringLiteral("%1 of %2 holds tag text: \"%3\"").arg(QLatin1String(tag), rec.CALL, *value);
    }
    // The line where an untouched QSO begins in the damaged file. A UTF-16 text is read in
    // units up to the damage and, after it, in units at the parity the text had there (a byte
    // lost or added is no line break).
    auto unitsOf = [&](qsizetype from, qsizetype to) {
        return to > from ? QString(QStringDecoder(QStringConverter::Utf16LE)(damaged.mid(from, (to - from) & ~qsizetype(1))))
                         : QString();
    };
    const qsizetype resumed = pos + inserted + ((pos + removed) & 1);
    auto lineAt = [&](qsizetype at) {
        int line = 1;
        if (utf16Text) {
            const QString text = unitsOf(2, std::min(at, pos)) + QChar(u' ') + unitsOf(resumed, at);
            for (qsizetype i = 0; i < text.size(); ++i)
                if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
                    ++line;
        } else {
            for (qsizetype i = 0; i < at; ++i)
                if (damaged[i] == '\n' || (damaged[i] == '\r' && (i + 1 >= damaged.size() || damaged[i + 1] != '\n')))
                    ++line;
        }
        return line;
    };
    // Where each QSO whose beginning the damage left begins in the damaged file, and its line.
    QList<std::pair<qsizetype, int>> begins;
    for (const WrittenQso& q : qsos)
        if (q.from < pos || q.from >= pos + removed) {
            const qsizetype at = q.from < pos ? q.from : q.from - removed + inserted;
            begins << std::pair(at, lineAt(at));
        }
    for (const WrittenQso& q : qsos) {
        // Touched: the damage stands in it (a file cut touches every QSO after the cut).
        if (q.to > pos && q.from < pos + std::max<qsizetype>(removed, 1))
            continue;
        const qsizetype at = q.from < pos ? q.from : q.from - removed + inserted;
        const int line = lineAt(at);
        // Which QSO of its line it is.
        const int ordinal = 1 + int(std::count_if(begins.cbegin(), begins.cend(), [&](const std::pair<qsizetype, int>& b) {
                                        return b.second == line && b.first < at;
                                    }));
        bool exact = false;
        for (qsizetype i = 0; i < staged.size() && !exact; ++i) {
            const ImportedRecord& r = staged[i];
            exact = r.CALL == q.call && r.QSO_DATE == q.date && r.TIME_ON == q.time && r.BAND == q.band
                    && r.MODE == q.mode && r.COMMENT == q.comment && r.STATION_CALLSIGN == q.station;
            if (exact && namedQsos.contains(std::pair(line, ordinal)) && stagedLines[i] == line)
                return QStringLiteral("the QSO of line %1 (%2) is staged and said not to load").arg(line).arg(q.call);
        }
        if (!exact && !named.contains(line))
            return QStringLiteral("the QSO of line %1 (%2) is neither staged as written nor named").arg(line).arg(q.call);
    }
    return {};
}
}

// Random valid files in the layouts other programs write (CALL first, in the middle or last;
// one QSO a line, one field a line, a QSO over several lines; with and without the station's
// callsign and a header; in Windows-1252, UTF-8 and UTF-16), each given one damage: an <EOR>
// lost, a length 1 to 40 off either way, a block lost from inside a value after the QSO's date
// and time through its <EOR>, a block lost from inside a value (the QSO's own or the one's
// before) up to right before the QSO's date and time, the file cut at any byte, a stray "<", a
// byte lost or added (in Windows-1252 and UTF-8 an ASCII byte, not a line break; in UTF-8 and
// UTF-16 also inside a character outside ASCII). Every QSO the damage did not touch is staged
// as written or named by its line, no staged value holds tag text, and no QSO said not to load
// is staged.
void TestAdifSweeps::damagedFilesKeepOrNameEveryQso()
{
    QRandomGenerator random(7070);
    const QStringList words{"QTH", "Lima", "73", "gracias", "buen", "QSO", "Córdoba", "Peña", "tnx", "ant", "dipolo"};
    // Text of other scripts, in UTF-8 and UTF-16 files.
    const QStringList unicodeWords{"서울", "Москва", "Ελλάδα"};
    QStringList broken;
    int files = 0, honoured = 0;
    for (int file = 0; file < 4000 && broken.size() < 10; ++file) {
        const int layout = random.bounded(3);   // CALL first, in the middle, last
        const int lines = random.bounded(3);    // one QSO a line, one field a line, several lines
        const int encoding = random.bounded(3); // Windows-1252, UTF-8, UTF-16 LE
        const bool station = random.bounded(2), header = random.bounded(2);
        auto encode = [&](const QString& t) {
            return encoding == 0 ? Windows1252::encode(t) : encoding == 1 ? t.toUtf8() : utf16(t, false, false);
        };
        auto field = [&](const char* tag, const QString& value) {
            const qsizetype length = encoding == 0 ? Windows1252::encode(value).size()
                                     : encoding == 1 ? value.toUtf8().size()
                                                     : value.size();
            return QStringLiteral("<%1:%2>%3").arg(QLatin1String(tag)).arg(length).arg(value);
        };
        QByteArray bytes = encoding == 2 ? QByteArray("\xFF\xFE") : QByteArray();
        if (header)
            bytes += encode(QStringLiteral("Exportado por otro programa\r\n<ADIF_VER:5>3.1.4 <PROGRAMID:4>Otro <EOH>\r\n"));
        QList<WrittenQso> qsos;
        const int count = 2 + random.bounded(6);
        for (int i = 0; i < count; ++i) {
            WrittenQso q;
            q.call = QStringLiteral("EA%1X%2").arg(1 + random.bounded(9)).arg(QChar(u'A' + random.bounded(26)))
                     + QString::number(i);
            const QDate date = QDate(2024, 1, 1).addDays(random.bounded(300));
            const QTime time = QTime(0, 0).addSecs(60 * random.bounded(1440));
            q.date = date.toString("dd/MM/yyyy");
            q.time = time.toString("HH:mm");
            q.band = QStringList{"20m", "40m", "15m"}[random.bounded(3)];
            q.mode = QStringList{"SSB", "CW", "FT8"}[random.bounded(3)];
            for (int w = random.bounded(4); w > 0; --w)
                q.comment += (q.comment.isEmpty() ? "" : " ") + words[random.bounded(int(words.size()))];
            if (encoding != 0 && random.bounded(2))
                q.comment += (q.comment.isEmpty() ? "" : " ") + unicodeWords[random.bounded(int(unicodeWords.size()))];
            q.station = station ? QStringLiteral("LU1ZZZ") : QString();
            const QString call = field("CALL", q.call), dt = field("QSO_DATE", date.toString("yyyyMMdd")),
                          tm = field("TIME_ON", time.toString("HHmm"));
            QStringList fs;
            if (station)
                fs << field("STATION_CALLSIGN", q.station);
            if (layout == 0)
                fs.prepend(call);
            fs << dt << tm;
            if (layout == 1)
                fs << call;
            fs << field("BAND", q.band) << field("MODE", q.mode);
            if (!q.comment.isEmpty())
                fs << field("COMMENT", q.comment);
            if (layout == 2)
                fs << call;
            fs << QStringLiteral("<EOR>");
            QString text;
            for (int k = 0; k < fs.size(); ++k)
                text += fs[k] + (lines == 1 || (lines == 2 && k == 2) ? QStringLiteral("\r\n") : k + 1 < fs.size() ? QStringLiteral(" ") : QString());
            if (lines != 1)
                text += QStringLiteral("\r\n");
            q.from = bytes.size();
            bytes += encode(text);
            q.to = bytes.size();
            qsos << q;
        }
        // The damage.
        const int kind = random.bounded(8);
        const int hitAt = random.bounded(int(qsos.size()));
        const WrittenQso& hit = qsos[hitAt];
        const QByteArray record = bytes.mid(hit.from, hit.to - hit.from);
        const int unit = encoding == 2 ? 2 : 1;
        auto find = [&](const QString& what, qsizetype from = 0) {
            const qsizetype at = record.indexOf(encode(what), from);
            return at < 0 ? at : hit.from + at;
        };
        qsizetype pos = 0, removed = 0;
        QByteArray inserted;
        QString skipTag, what;
        switch (kind) {
        case 0: // an <EOR> lost
            pos = find(QStringLiteral("<EOR>"));
            removed = 5 * unit;
            what = QStringLiteral("the <EOR> of %1 lost").arg(hit.call);
            break;
        case 1: { // a length off
            static const QStringList tags{"CALL", "QSO_DATE", "TIME_ON", "BAND", "MODE", "COMMENT"};
            skipTag = tags[random.bounded(int(tags.size()))];
            const qsizetype tagAt = find("<" + skipTag + ":");
            if (tagAt < 0)
                continue;
            pos = tagAt + (skipTag.size() + 2) * unit;
            const qsizetype close = bytes.indexOf(encode(QStringLiteral(">")), pos);
            const QByteArray digits = encoding == 2 ? QString(QStringDecoder(QStringConverter::Utf16LE)(bytes.mid(pos, close - pos))).toLatin1()
                                                    : bytes.mid(pos, close - pos);
            const int off = (1 + random.bounded(40)) * (random.bounded(2) ? 1 : -1);
            removed = close - pos;
            inserted = encode(QString::number(std::max(0, digits.toInt() + off)));
            what = QStringLiteral("the length of %1's %2 off by %3").arg(hit.call, skipTag).arg(off);
            break;
        }
        case 2: { // a block lost from inside a value after the date and time through the <EOR>,
                  // the line end kept (one that takes the date or time too is not weighed yet)
            const qsizetype eor = find(QStringLiteral("<EOR>"));
            QList<qsizetype> values;
            const qsizetype afterDateAndTime = std::max(find(QStringLiteral("<QSO_DATE:")), find(QStringLiteral("<TIME_ON:")));
            for (qsizetype at = record.indexOf(encode(QStringLiteral(">")), afterDateAndTime - hit.from); at >= 0 && hit.from + at < eor;
                 at = record.indexOf(encode(QStringLiteral(">")), at + unit))
                values << hit.from + at + unit;
            if (values.isEmpty())
                continue;
            pos = values[random.bounded(int(values.size()))] + unit * random.bounded(3);
            if (pos >= eor)
                continue;
            removed = eor + 5 * unit - pos;
            what = QStringLiteral("a block of %1 lost from byte %2 through its <EOR>").arg(hit.call).arg(pos);
            break;
        }
        case 3: // the file cut
            pos = (bytes.size() - random.bounded(int(bytes.size() / 2))) / unit * unit;
            removed = bytes.size() - pos;
            what = QStringLiteral("cut at byte %1").arg(pos);
            break;
        case 4: // a stray "<"
            pos = (hit.from + random.bounded(int(hit.to - hit.from))) / unit * unit;
            inserted = encode(QStringLiteral("<"));
            what = QStringLiteral("a \"<\" before byte %1").arg(pos);
            break;
        case 5:   // a byte lost, and
        case 6: { // a byte added: an ASCII byte, no line break, in a file of one byte a unit; in
                  // UTF-8 and UTF-16, also inside a character outside ASCII
            QList<qsizetype> inCharacters; // the bytes of the QSO's characters outside ASCII
            for (qsizetype i = 0; encoding != 0 && i < record.size(); i += unit)
                if (uchar(record[i]) >= 0x80 || (encoding == 2 && record[i + 1] != 0))
                    for (int k = 0; k < unit; ++k)
                        inCharacters << hit.from + i + k;
            const bool inCharacter = encoding == 2 || (encoding == 1 && random.bounded(2));
            if (inCharacter && inCharacters.isEmpty())
                continue;
            pos = inCharacter ? inCharacters[random.bounded(int(inCharacters.size()))]
                              : hit.from + random.bounded(int(hit.to - hit.from));
            if (!inCharacter && (bytes[pos] == '\r' || bytes[pos] == '\n' || (encoding == 1 && uchar(bytes[pos]) >= 0x80)))
                continue;
            if (kind == 5) {
                removed = 1;
                what = QStringLiteral("byte %1 lost").arg(pos);
            } else {
                static const QByteArray added(" <>:0123456789AZaz\xB1\x80\xC3\xD0\xE2");
                inserted = QByteArray(1, char(added[random.bounded(inCharacter ? int(added.size()) : encoding == 1 ? 18 : 20)]));
                what = QStringLiteral("byte %1 added before byte %2").arg(int(uchar(inserted[0]))).arg(pos);
            }
            break;
        }
        default: { // a block lost from inside a value of the QSO, or of the one before, up to
                   // right before the QSO's date and time
            const qsizetype date = find(QStringLiteral("<QSO_DATE:")), time = find(QStringLiteral("<TIME_ON:"));
            const qsizetype end = std::min(date, time);
            const qsizetype from = hitAt > 0 ? qsos[hitAt - 1].from : hit.from;
            QList<qsizetype> values;
            const QByteArray close = encode(QStringLiteral(">")), eor = encode(QStringLiteral("<EOR"));
            for (qsizetype at = bytes.indexOf(close, from); at >= 0 && at < end; at = bytes.indexOf(close, at + unit))
                if (bytes.mid(at - eor.size(), eor.size()) != eor && (at - from) % unit == 0)
                    values << at + unit;
            if (values.isEmpty())
                continue;
            pos = values[random.bounded(int(values.size()))] + unit * random.bounded(3);
            if (pos >= end)
                continue;
            removed = end - pos;
            what = QStringLiteral("a block lost from byte %1 up to the date and time of %2").arg(pos).arg(hit.call);
            break;
        }
        }
        if (pos < 0)
            continue;
        const QByteArray damaged = bytes.left(pos) + inserted + bytes.mid(pos + removed);
        ++files;
        // A length the damage changed that lands on a field boundary (only blanks and line
        // breaks, then "<", after it) is honoured as the format says: what it takes in is that
        // value's, and cannot be told from a value quoting tags; so is a value a block lost right
        // after, up to a QSO's date and time. Counted, not weighed. (A UTF-16 text is looked at
        // by its characters; its other damages are weighed all the same.) A block lost through
        // an <EOR> is weighed where its length lands too: the fields after it, which give again
        // the date and time, show the next QSO's CALL taken in.
        if ((kind == 1 || kind == 7) && (encoding != 2 || kind == 7)) {
            const QString text = encoding == 2 ? QString(QStringDecoder(QStringConverter::Utf16LE)(damaged.mid(2)))
                                               : QString::fromLatin1(damaged);
            const qsizetype at = encoding == 2 ? (pos - 2) / 2 : pos;
            const qsizetype close = kind == 1 ? at + inserted.size() : text.lastIndexOf(u'>', at - 1);
            const qsizetype colon = text.lastIndexOf(u':', close);
            const qsizetype end = close + 1 + text.mid(colon + 1, close - colon - 1).toInt();
            qsizetype k = end;
            while (k < text.size() && (text[k] == u' ' || text[k] == u'\r' || text[k] == u'\n'))
                ++k;
            if (end < text.size() && (k >= text.size() || text[k] == u'<')) {
                ++honoured;
                continue;
            }
        }
        const QString found = lostUntold(damaged, qsos, encoding == 2, pos, removed, inserted.size(),
                                         kind == 1 ? hit.call : QString(), skipTag);
        if (!found.isEmpty())
            broken << QStringLiteral("file %1 (layout %2, lines %3, encoding %4), %5: %6\n%7")
                          .arg(file)
                          .arg(layout)
                          .arg(lines)
                          .arg(encoding)
                          .arg(what, found,
                               QString::fromLatin1(damaged.toPercentEncoding("<>:/ _")).left(400));
    }
    qInfo("%d files, %d with a changed length on a field boundary", files, honoured);
    for (const QString& b : broken)
        qWarning().noquote() << b;
    QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("%1 files lost a QSO untold").arg(broken.size())));
}

QTEST_MAIN(TestAdifSweeps)
#include "tst_adifsweeps.moc"
