#include "import_backup/adifimport.h"

#include "formats/adif.h"
#include "formats/adifreader.h"
#include "rules/entry_rules.h"
#include "store/database.h"
#include "store/province.h"

#include <QDate>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {
enum Tag {
    GRIDSQUARE, MY_GRIDSQUARE, QSL_RCVD, STATION_CALLSIGN, CALL, QSO_DATE, TIME_ON, BAND, FREQ, RST_SENT,
    RST_RCVD, OPERATOR, MODE, PROP_MODE, COMMENT, SAT_NAME, TagCount
};

const QVector<QLatin1StringView>& tagNames()
{
    static const QVector<QLatin1StringView> names{
        QLatin1StringView("GRIDSQUARE"), QLatin1StringView("MY_GRIDSQUARE"), QLatin1StringView("QSL_RCVD"),
        QLatin1StringView("STATION_CALLSIGN"), QLatin1StringView("CALL"), QLatin1StringView("QSO_DATE"),
        QLatin1StringView("TIME_ON"), QLatin1StringView("BAND"), QLatin1StringView("FREQ"),
        QLatin1StringView("RST_SENT"), QLatin1StringView("RST_RCVD"), QLatin1StringView("OPERATOR"),
        QLatin1StringView("MODE"), QLatin1StringView("PROP_MODE"), QLatin1StringView("COMMENT"),
        QLatin1StringView("SAT_NAME")};
    return names;
}

bool isSat(const QString& s)
{
    return s.compare(QLatin1String("SAT"), Qt::CaseInsensitive) == 0;
}

// Only the digits 0 to 9, at least one.
bool digitsOnly(QStringView s)
{
    return !s.isEmpty()
           && std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// hh:mm, both parts two digits, a time of the day.
bool validTime(const QString& t)
{
    if (t.size() != 5 || t.at(2) != QLatin1Char(':') || !digitsOnly(QStringView(t).left(2))
        || !digitsOnly(QStringView(t).mid(3)))
        return false;
    return t.left(2).toInt() < 24 && t.mid(3, 2).toInt() < 60;
}

// The cuts, in the order of CutValue: the value, the characters kept, and what the analysis
// calls the cut, by the column's name in the log's lists.
struct Cut {
    QString ImportedRecord::*value;
    int length;
    const char* cut;
};
const Cut kCuts[] = {
    {&ImportedRecord::MODE, 7, "Modo cortado"},
    {&ImportedRecord::BAND, 9, "Banda cortada"},
    {&ImportedRecord::STATION_CALLSIGN, 20, "MiCall cortado"},
    {&ImportedRecord::RST_SENT, 3, "RSe cortado"},
    {&ImportedRecord::RST_RCVD, 3, "RSr cortado"},
    {&ImportedRecord::COMMENT, 100, "Observaciones cortadas"},
    {&ImportedRecord::OPERATOR, 50, "Operador cortado"},
    {&ImportedRecord::FREQ, 10, "Frec cortada"},
    {&ImportedRecord::MY_GRIDSQUARE, 6, "Mi Grilla cortada"},
    {&ImportedRecord::GRIDSQUARE, 6, "Su Grilla cortada"},
};
static_assert(std::size(kCuts) == size_t(CutValue::Count));

struct BandRange {
    double from, to;
    const char* band;
};
const BandRange kBandRanges[] = {
    {1, 2, "160m"},  {3, 4, "80m"},   {5, 6, "60m"},   {7, 8, "40m"},   {10, 11, "30m"},
    {14, 15, "20m"}, {18, 19, "17m"}, {21, 22, "15m"}, {24, 25, "12m"}, {28, 30, "10m"},
    {50, 55, "6m"},  {144, 148, "2m"}, {430, 440, "70cm"},
};

struct BandFrequency {
    int band;
    const char* frequency;
};
const BandFrequency kDefaultFrequencies[] = {
    {160, "1.820"},  {80, "3.600"},  {60, "5.100"},  {40, "7.100"},  {30, "10.100"}, {20, "14.100"},
    {17, "18.100"},  {15, "21.100"}, {12, "24.900"}, {10, "28.500"}, {6, "52.000"},  {2, "145.000"},
    {70, "435.100"},
};
}

namespace {
// A field by the name of its column in the log's lists, other fields by their tag.
QString fieldName(const QString& tag)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("CALL"), QStringLiteral("Estación")},
        {QStringLiteral("QSO_DATE"), QStringLiteral("Fecha")},
        {QStringLiteral("TIME_ON"), QStringLiteral("Hora UTC")},
        {QStringLiteral("BAND"), QStringLiteral("Banda")},
        {QStringLiteral("FREQ"), QStringLiteral("Frec")},
        {QStringLiteral("MODE"), QStringLiteral("Modo")},
        {QStringLiteral("RST_SENT"), QStringLiteral("RSe")},
        {QStringLiteral("RST_RCVD"), QStringLiteral("RSr")},
        {QStringLiteral("STATION_CALLSIGN"), QStringLiteral("MiCall")},
        {QStringLiteral("OPERATOR"), QStringLiteral("Operador")},
        {QStringLiteral("COMMENT"), QStringLiteral("Observaciones")},
        {QStringLiteral("MY_GRIDSQUARE"), QStringLiteral("Mi Grilla")},
        {QStringLiteral("GRIDSQUARE"), QStringLiteral("Su Grilla")},
        {QStringLiteral("SAT_NAME"), QStringLiteral("Satélite")},
    };
    return names.value(tag, tag);
}
}

namespace {
using NoteKind = AdifFile::NoteKind;
using Place = AdifFile::Place;
// What each kind of note says, in the order of the kinds, with the number of the manual's rule
// it applied; %1 is the field or what the file holds, %2 what the note adds (the tag a length
// ends in, the field a text follows); eoh is the text for a note that names <EOH> (else
// <EOR>). The kinds without a text are written in lines().
struct NoteText {
    int rule;
    const char* text;
    const char* eoh;
};
const NoteText kNoteTexts[] = {
    {1, "", ""}, // Encoding
    {1, "%1 tiene bytes que no son UTF-8; se lee en Windows-1252", ""}, // NotUtf8Value
    {3, "%1 pasa el fin del registro; se corta en <EOR>", "%1 pasa el fin del encabezado; se corta en <EOH>"}, // LengthCut
    {3, "%1 contiene <EOR>; se toma entero por su largo", "%1 contiene <EOH>; se toma entero por su largo"}, // KeptWhole
    {3, "%1 termina dentro de %2; se corta antes de esa etiqueta", ""}, // EndsInTag
    {4, "", ""}, // CharLengths
    {4, "", ""}, // Utf16Lengths
    {2, "tiene un <EOR> antes de su <EOH>: no se carga como QSO", ""}, // HeaderRecord
    {5, "fin de registro escrito como %1; se toma como <EOR>", "fin del encabezado escrito como %1; se toma como <EOH>"}, // OddEnd
    {5, "el archivo termina sin su <EOR>%1; se trae con sus campos enteros", ""}, // NoEndOfRecord
    {5, "", ""}, // CutByEndOfFile
    {5, "el archivo termina en %1, fuera de todo QSO; se saltea", ""}, // CutTail
    {6, "etiqueta ilegible %1; se saltea como texto", ""}, // BadTag
    {6, "texto suelto %1; se saltea", ""}, // Text
    {7, "%1 está dos veces; vale el primero", ""}, // Twice
    {8, "%1 trae saltos de línea; cada uno se lee como un blanco", ""}, // LineBreak
    {1, "", ""}, // Utf8InCp1252
    {1, "", ""}, // Utf8AmongNotUtf8
    {1, "%1 tiene un carácter UTF-16 dañado; se lee como \"\uFFFD\"", ""}, // Utf16Damaged
    {1, "al texto UTF-16 le falta o le sobra un byte; desde aquí se lee corrido un byte", ""}, // Utf16Shift
    {1, "el archivo UTF-16 tiene un largo impar: le falta o le sobra un byte", ""}, // Utf16OddEnd
    {8, "%1 trae tabulaciones; cada una se lee como un blanco", ""}, // Tab
    {1, "%1 tiene un carácter UTF-8 dañado; se lee como \"\uFFFD\"", ""}, // Utf8Damaged
    {1, "%1 tiene un carácter UTF-32 dañado; se lee como \"\uFFFD\"", ""}, // Utf32Damaged
    {1, "el archivo UTF-32 tiene un largo que no es múltiplo de 4: le faltan o le sobran bytes", ""}, // Utf32OddEnd
    {3, "%1 toma %2, que empieza el QSO siguiente; se corta antes de esa etiqueta", ""}, // TakesNextCall
};
static_assert(std::size(kNoteTexts) == size_t(NoteKind::TakesNextCall) + 1);

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A file read from UTF-16 or UTF-32, by its encoding and byte order ("UTF-16 LE"); empty for
// the others.
QString unicodeName(AdifFile::EncodingReason reason)
{
    using Reason = AdifFile::EncodingReason;
    switch (reason) {
    case Reason::Utf16LE:
    case Reason::Utf16LEUnmarked:
        return QStringLiteral("UTF-16 LE");
    case Reason::Utf16BE:
    case Reason::Utf16BEUnmarked:
        return QStringLiteral("UTF-16 BE");
    case Reason::Utf32LE:
    case Reason::Utf32LEUnmarked:
        return QStringLiteral("UTF-32 LE");
    case Reason::Utf32BE:
    case Reason::Utf32BEUnmarked:
        return QStringLiteral("UTF-32 BE");
    default:
        return {};
    }
}

// Rule 1's line: the encoding read, why, and the first text outside ASCII as it reads.
QString encodingLine(const AdifFile& file, const AdifFile::Note& note)
{
    using Reason = AdifFile::EncodingReason;
    QString why;
    switch (file.encodingReason()) {
    case Reason::ByteOrderMark:
        why = QStringLiteral("porque empieza con la marca UTF-8 (BOM)");
        break;
    case Reason::Utf16LE:
    case Reason::Utf16BE:
        why = QStringLiteral("porque empieza con la marca UTF-16 (BOM); los largos se cuentan primero en caracteres");
        break;
    case Reason::Utf16LEUnmarked:
    case Reason::Utf16BEUnmarked:
        why = QStringLiteral("porque, sin marca UTF-16 (BOM), cada carácter ASCII lleva un byte 0 al lado; los largos "
                             "se cuentan primero en caracteres");
        break;
    case Reason::Utf32LE:
    case Reason::Utf32BE:
        why = QStringLiteral("porque empieza con la marca UTF-32 (BOM); los largos se cuentan primero en caracteres");
        break;
    case Reason::Utf32LEUnmarked:
    case Reason::Utf32BEUnmarked:
        why = QStringLiteral("porque, sin marca UTF-32 (BOM), cada carácter ASCII lleva tres bytes 0 al lado; los "
                             "largos se cuentan primero en caracteres");
        break;
    case Reason::OwnProgram:
        why = QStringLiteral("porque lo escribió Tirvane (PROGRAMID %1)").arg(quoted(QString::fromLatin1(Adif::kProgramId)));
        break;
    case Reason::OwnProgramUtf8:
        why = QStringLiteral("porque lo escribió Tirvane (PROGRAMID %1) y un editor lo guardó en UTF-8: todo el archivo "
                             "es UTF-8 válido y hay largos que cuentan caracteres")
                  .arg(quoted(QString::fromLatin1(Adif::kProgramId)));
        break;
    case Reason::ValidUtf8:
        why = QStringLiteral("porque todo el archivo es UTF-8 válido");
        break;
    case Reason::MostlyUtf8:
        why = QStringLiteral("porque tiene %1 caracteres UTF-8 y solo %2 %3 que no lo %4, el primero en la línea %5")
                  .arg(file.utf8Characters())
                  .arg(file.bytesNotUtf8())
                  .arg(file.bytesNotUtf8() == 1 ? QLatin1String("byte") : QLatin1String("bytes"))
                  .arg(file.bytesNotUtf8() == 1 ? QLatin1String("es") : QLatin1String("son"))
                  .arg(note.count);
        break;
    case Reason::NotUtf8:
        why = QStringLiteral("porque la línea %1 tiene un byte que no es UTF-8").arg(note.count);
        break;
    case Reason::NoneNeeded:
        break;
    }
    QString name = unicodeName(file.encodingReason());
    if (name.isEmpty())
        name = file.utf8() ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252");
    if (note.text.isEmpty())
        return QStringLiteral("> Codificación %1, %2; todo el texto es ASCII (regla 1)").arg(name, why);
    return QStringLiteral("> Codificación %1, %2; primer texto fuera de ASCII, línea %3: %4 (regla 1)")
        .arg(name, why)
        .arg(note.line)
        .arg(quoted(note.text));
}
}

qsizetype ReadingNotes::add(const AdifFile::Note& note)
{
    // Texts outside the fields and tags that cannot be read are told by their own lines, not as
    // QSOs'; texts together by the field they follow, the first quoted. Lengths counted in
    // characters or UTF-16 units are told for the whole file, with how many.
    // Values that would read otherwise in the other encoding likewise by their field, the first
    // quoted.
    const bool text = note.kind == NoteKind::Text;
    const bool asRead = note.kind == NoteKind::Utf8InCp1252 || note.kind == NoteKind::Utf8AmongNotUtf8;
    const bool counted = note.kind == NoteKind::CharLengths || note.kind == NoteKind::Utf16Lengths;
    const bool ownLine = text || (note.kind == NoteKind::BadTag && note.place == Place::Record);
    const Place place = ownLine ? Place::Outside : counted ? Place::File : note.place;
    const QString key = QString(QChar(u'a' + int(note.kind) + (note.headerEnd ? 32 : 0))) + QChar(u'0' + int(place))
                        + (note.kind == NoteKind::Text || counted ? QString() : note.what) + QChar(0)
                        + (asRead ? QString() : note.text) + QChar(0) + note.endsIn;
    const auto it = m_byKey.constFind(key);
    if (it == m_byKey.constEnd()) {
        m_byKey.insert(key, m_notes.size());
        m_notes.append({note.kind, place, note.headerEnd, note.what, note.text, note.record, 1, note.line,
                        note.record, 1, note.asOther, {}, note.endsIn});
        if (note.kind == NoteKind::HeaderRecord)
            m_notes.last().lines << note.line;
        return m_notes.size() - 1;
    }
    Note& n = m_notes[*it];
    ++n.number;
    n.addRecord(note.record);
    n.firstLine = qMin(n.firstLine, note.line);
    if (note.kind == NoteKind::HeaderRecord)
        n.lines << note.line;
    return *it;
}

void ReadingNotes::addReaderNotes(const AdifFile& file)
{
    if (const QString name = unicodeName(file.encodingReason()); !name.isEmpty())
        m_textName = name.left(6); // "UTF-16", "UTF-32"
    qsizetype lastNote = -1; // the note of the one before
    for (int i = 0; i < file.noteCount(); ++i) {
        // A note as the one before it (a lying length in every record, say) adds to its line.
        if (lastNote >= 0 && file.sameNote(i, i - 1)) {
            m_notes[lastNote].addRecord(file.noteRecord(i));
            ++m_notes[lastNote].number;
            continue;
        }
        const AdifFile::Note note = file.note(i);
        if (note.kind == NoteKind::Encoding) {
            m_encoding = encodingLine(file, note);
            lastNote = -1;
            continue;
        }
        lastNote = add(note);
    }
}

void ReadingNotes::addTwice(const AdifFile& file, int record, quint32 twice)
{
    addFields(NoteKind::Twice, file, record, twice);
}

void ReadingNotes::addLineBreaks(const AdifFile& file, int record, quint32 fields)
{
    addFields(NoteKind::LineBreak, file, record, fields);
}

void ReadingNotes::addTabs(const AdifFile& file, int record, quint32 fields)
{
    addFields(NoteKind::Tab, file, record, fields);
}

void ReadingNotes::addFields(NoteKind kind, const AdifFile& file, int record, quint32 fields)
{
    for (int k = 0; fields && k < TagCount; ++k)
        if (fields & (1u << k))
            add({kind, Place::Record, record, false, tagNames()[k], {}, file.line(record), 0});
}

QStringList ReadingNotes::lines() const
{
    QList<const Note*> order;
    for (const Note& n : m_notes)
        order.append(&n);
    // What is said of the whole file first, then in the order of the file.
    std::stable_sort(order.begin(), order.end(), [](const Note* a, const Note* b) {
        return std::pair(a->place != Place::File, a->firstLine) < std::pair(b->place != Place::File, b->firstLine);
    });
    QStringList out;
    if (!m_encoding.isEmpty())
        out << m_encoding;
    for (const Note* n : order) {
        const NoteText& t = kNoteTexts[int(n->kind)];
        const QString rule = QStringLiteral(" (regla %1)").arg(t.rule);
        if (n->kind == NoteKind::CharLengths || n->kind == NoteKind::Utf16Lengths) {
            const bool one = n->number == 1;
            out << QStringLiteral("> Archivo %1: %2 %3 en %4, no en bytes")
                           .arg(m_textName)
                           .arg(n->number)
                           .arg(one ? QLatin1String("largo contado") : QLatin1String("largos contados"))
                           .arg(n->kind == NoteKind::CharLengths ? QLatin1String("caracteres")
                                                                 : QLatin1String("unidades UTF-16"))
                       + rule;
            continue;
        }
        if (n->kind == NoteKind::CutByEndOfFile) {
            out << QStringLiteral("> QSO de la línea %1 cortado por el fin del archivo: no se carga").arg(n->firstLine)
                       + rule;
            continue;
        }
        if (n->kind == NoteKind::HeaderRecord && n->lines.size() > 1) {
            out << QStringLiteral("> Encabezado, líneas %1: tienen un <EOR> antes de su <EOH>: no se cargan como QSOs")
                           .arg(NamedLines(n->lines))
                       + rule;
            continue;
        }
        QString what = n->what, more = n->text;
        switch (n->kind) {
        case NoteKind::LengthCut:
        case NoteKind::KeptWhole:
        case NoteKind::EndsInTag:
        case NoteKind::TakesNextCall:
        case NoteKind::NotUtf8Value:
        case NoteKind::Twice:
        case NoteKind::Utf16Damaged:
        case NoteKind::Utf32Damaged:
        case NoteKind::Utf8Damaged:
        case NoteKind::LineBreak:
        case NoteKind::Tab:
            what = fieldName(what);
            break;
        case NoteKind::NoEndOfRecord:
            if (!what.isEmpty())
                what = QStringLiteral(", en %1").arg(quoted(what));
            break;
        case NoteKind::BadTag:
        case NoteKind::CutTail:
        case NoteKind::Text:
            what = quoted(what);
            break;
        default:
            break;
        }
        QString text = QString::fromUtf8(n->headerEnd && *t.eoh ? t.eoh : t.text);
        if (n->kind == NoteKind::NoEndOfRecord && n->place == Place::Outside) {
            // Fields without a CALL: the file ends in no QSO.
            text = QStringLiteral("el archivo termina sin <EOR>%1; sus campos no tienen CALL: no son un QSO").arg(what);
        } else if (n->kind == NoteKind::Text) {
            const QString after = more.isEmpty() ? QString() : QStringLiteral(" tras %1").arg(fieldName(more));
            text = n->count == 1 ? QStringLiteral("texto suelto %1%2; se saltea").arg(what, after)
                                 : QStringLiteral("texto suelto%1, el primero %2; se saltea").arg(after, what);
        } else if (n->kind == NoteKind::Utf8InCp1252 || n->kind == NoteKind::Utf8AmongNotUtf8) {
            const bool inCp1252 = n->kind == NoteKind::Utf8InCp1252;
            text = QStringLiteral("%1 se lee %2 en %3; en %4 sería %5 (no se cambia)")
                       .arg(fieldName(what), quoted(more), inCp1252 ? QLatin1String("Windows-1252") : QLatin1String("UTF-8"),
                            inCp1252 ? QLatin1String("UTF-8") : QLatin1String("Windows-1252"), quoted(n->asOther));
        } else if (n->kind == NoteKind::Utf16Damaged && what.isEmpty()) {
            text = QStringLiteral("carácter UTF-16 dañado; se lee como \"\uFFFD\"");
        } else if (n->kind == NoteKind::Utf32Damaged && what.isEmpty()) {
            text = QStringLiteral("carácter UTF-32 dañado; se lee como \"\uFFFD\"");
        } else if (n->kind == NoteKind::EndsInTag && !n->endsIn.isEmpty()) {
            text = QStringLiteral("%1 termina dentro de %2; se corta antes de %3, la primera etiqueta entera de su valor")
                       .arg(what, quoted(n->endsIn), quoted(more));
        } else if (n->kind == NoteKind::EndsInTag || n->kind == NoteKind::TakesNextCall)
            text = text.arg(what, quoted(more));
        else if (text.contains(QLatin1String("%1"))) // some say no more than their line
            text = text.arg(what);
        // Where it stands: once, or how many times and the first.
        const char* once = "> Línea %1: %2";
        const char* times = "> %1 veces, la primera en la línea %2: %3";
        if (n->place == Place::Header) {
            once = times = "> Encabezado, línea %1: %2";
        } else if (n->place == Place::Record) {
            once = "> QSO de la línea %1: %2";
            times = "> %1 QSOs, el primero en la línea %2: %3";
        }
        if (n->count == 1 || n->place == Place::Header)
            out << QString::fromUtf8(once).arg(n->firstLine).arg(text) + rule;
        else
            out << QString::fromUtf8(times).arg(n->count).arg(n->firstLine).arg(text) + rule;
    }
    return out;
}

QString CutValueText(CutValue value, int qsos)
{
    const Cut& c = kCuts[int(value)];
    return QStringLiteral("%1 a %2 caracteres en %3 %4")
        .arg(QLatin1String(c.cut))
        .arg(c.length)
        .arg(qsos)
        .arg(qsos == 1 ? QLatin1String("QSO") : QLatin1String("QSOs"));
}

namespace {
// The lines named as the analysis names them, at most kNamedLines: "5, 9 y 12", and "y 3 más"
// for the unnamed ones left.
constexpr int kNamedLines = 10;
QString JoinNamedLines(const QStringList& named, qsizetype more)
{
    if (more > 0)
        return named.join(QStringLiteral(", ")) + QStringLiteral(" y %1 más").arg(more);
    if (named.size() > 1)
        return QStringList(named.mid(0, named.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" y ")
               + named.last();
    return named.value(0);
}
}

QString NamedLines(const QList<int>& lines)
{
    // In file order, so the QSOs that begin on one line stand together: the line is named once,
    // with how many begin there.
    QStringList named;
    qsizetype i = 0;
    while (i < lines.size() && named.size() < kNamedLines) {
        qsizetype j = i;
        while (j < lines.size() && lines[j] == lines[i])
            ++j;
        named << (j - i == 1 ? QString::number(lines[i]) : QStringLiteral("%1 (%2 QSOs)").arg(lines[i]).arg(j - i));
        i = j;
    }
    return JoinNamedLines(named, lines.size() - i);
}

QString ErrorLinesText(const QString& error, const QList<int>& lines, ErrorFate fate)
{
    const bool one = lines.size() == 1;
    const QString where = NamedLines(lines);
    QString fateText;
    switch (fate) {
    case ErrorFate::NotLoaded:
        fateText = one ? QStringLiteral("no se carga") : QStringLiteral("no se cargan");
        break;
    case ErrorFate::LoadedWithoutBand:
        fateText = one ? QStringLiteral("se carga igual, sin banda ni frecuencia")
                       : QStringLiteral("se cargan igual, sin banda ni frecuencia");
        break;
    case ErrorFate::OtherError:
        fateText = one ? QStringLiteral("tiene otro error: no se carga")
                       : QStringLiteral("tienen otro error: no se cargan");
        break;
    case ErrorFate::LoadedWithoutSeconds:
        fateText = one ? QStringLiteral("se carga igual, con la hora y los minutos")
                       : QStringLiteral("se cargan igual, con la hora y los minutos");
        break;
    }
    if (!one && lines.first() == lines.last()) // all on one line
        return QStringLiteral("> Los %1 QSOs de la línea %2 (error %3) %4")
            .arg(QString::number(lines.size()), QString::number(lines.first()), error, fateText);
    return (one ? QStringLiteral("> El QSO de la línea %1 (error %2) %3")
                : QStringLiteral("> Los QSOs de las líneas %1 (error %2) %3"))
        .arg(where, error, fateText);
}

QString LostQsoLinesText(const QString& error, const QList<AdifFile::LostQso>& qsos)
{
    // Which QSO of its line: the first needs no word.
    // ("el tercer QSO", "4 (el tercero)").
    auto which = [](int ordinal, bool beforeNoun = true) {
        static const char* const kWords[] = {"primero", "segundo", "tercero", "cuarto", "quinto",
                                             "sexto", "séptimo", "octavo", "noveno", "décimo"};
        if (ordinal > 10)
            return QStringLiteral("%1.º").arg(ordinal);
        QString w = QString::fromUtf8(kWords[ordinal - 1]);
        if (beforeNoun && (ordinal == 1 || ordinal == 3))
            w.chop(1);
        return w;
    };
    if (qsos.size() == 1) {
        const AdifFile::LostQso& q = qsos.first();
        return (q.ordinal > 1 ? QStringLiteral("> El %1 QSO de la línea %2 (error %3) no se carga").arg(which(q.ordinal))
                              : QStringLiteral("> El QSO de la línea %2 (error %3) no se carga"))
            .arg(q.line)
            .arg(error);
    }
    // Several: lines named as the other errors name them, with which QSO where it is not the
    // first of its line ("4 (el segundo)").
    QStringList named;
    for (qsizetype i = 0; i < qsos.size() && i < kNamedLines; ++i)
        named << (qsos[i].ordinal > 1 ? QStringLiteral("%1 (el %2)").arg(qsos[i].line).arg(which(qsos[i].ordinal, false))
                                      : QString::number(qsos[i].line));
    return QStringLiteral("> Los QSOs de las líneas %1 (error %2) no se cargan")
        .arg(JoinNamedLines(named, qsos.size() - named.size()), error);
}

QString SameLogQsoText(const QList<int>& lines)
{
    return QStringLiteral("> Los QSOs de las líneas %1 son duplicados del mismo QSO del log: si se reemplazan, queda "
                          "solo el de la línea %2")
        .arg(NamedLines(lines))
        .arg(lines.last());
}

bool IsDigitalVoiceName(const QString& mode)
{
    static const QStringList names{QStringLiteral("DIGITALVOICE"), QStringLiteral("C4FM"), QStringLiteral("DMR"),
                                   QStringLiteral("VOI"), QStringLiteral("DSTAR"), QStringLiteral("FREEDV")};
    return names.contains(mode);
}

QString BandFromFrequency(const QString& frequency)
{
    const double mhz = LeadingNumber(frequency);
    for (const BandRange& r : kBandRanges)
        if (mhz >= r.from && mhz <= r.to)
            return QString::fromLatin1(r.band);
    return {};
}

QString DefaultFrequencyForBand(const QString& band)
{
    const double n = LeadingNumber(band);
    for (const BandFrequency& b : kDefaultFrequencies)
        if (n == b.band)
            return QString::fromLatin1(b.frequency);
    return {};
}

RecordFault AnalyseRecord(const AdifFile& file, int record, bool ldaFile, const QString& typedOwnCall,
                          ImportedRecord* r, bool* noBandOrFreq)
{
    *noBandOrFreq = false;
    *r = ImportedRecord();
    if (file.cutByEndOfFile(record))
        return RecordFault::CutByEndOfFile;
    QString v[TagCount];
    bool present[TagCount], twice[TagCount], lineBreaks[TagCount];
    file.fields(record, tagNames(), v, present, twice, lineBreaks);
    for (int k = 0; k < TagCount; ++k) {
        if (twice[k])
            r->twice |= 1u << k;
        // Rule 8 is told for the values kept; in CALL a line break is an error, below.
        if (lineBreaks[k] && k != CALL && (k != QSL_RCVD || ldaFile))
            r->lineBreaks |= 1u << k;
    }
    // The reader took each line break as a blank; another control character is no part of a
    // value. In the callsign either makes the record an error.
    for (int k = 0; k < TagCount; ++k) {
        // Rule 8 for tabs (and vertical tabs), as for line breaks: a blank, told by its field.
        if (k != CALL && (v[k].contains(QLatin1Char('\t')) || v[k].contains(QLatin1Char('\v')))) {
            v[k].replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\v'), QLatin1Char(' '));
            if (k != QSL_RCVD || ldaFile)
                r->tabs |= 1u << k;
        }
        if (k != CALL && HasControlCharacter(v[k])) {
            v[k] = DropControlCharacters(v[k]);
            r->controlRemoved = true;
        }
    }

    // The log keeps the grids without blanks around them: those blanks are taken off before
    // the cut to six characters, and are no part of what is cut.
    r->GRIDSQUARE = v[GRIDSQUARE].trimmed();
    r->MY_GRIDSQUARE = v[MY_GRIDSQUARE].trimmed();
    if (ldaFile)
        r->QSL_RCVD = v[QSL_RCVD];
    r->STATION_CALLSIGN = v[STATION_CALLSIGN];
    r->CALL = v[CALL];
    // Blanks around a date or a time are no part of it.
    v[QSO_DATE] = v[QSO_DATE].trimmed();
    v[TIME_ON] = v[TIME_ON].trimmed();
    if (present[QSO_DATE]) {
        const QString& d = v[QSO_DATE];
        r->QSO_DATE = d.mid(6, 2) + QLatin1Char('/') + d.mid(4, 2) + QLatin1Char('/') + d.left(4);
    }
    if (present[TIME_ON]) {
        const QString& t = v[TIME_ON];
        r->TIME_ON = t.left(2) + QLatin1Char(':') + t.mid(2, 2);
    }
    r->BAND = v[BAND];
    r->FREQ = v[FREQ];
    r->RST_SENT = v[RST_SENT];
    r->RST_RCVD = v[RST_RCVD];
    r->OPERATOR = v[OPERATOR];
    r->MODE = v[MODE];
    if (IsDigitalVoiceName(r->MODE))
        r->MODE = QStringLiteral("DVoice");
    if (ldaFile && isSat(r->MODE))
        r->MODE = QStringLiteral("FM");
    r->PROP_MODE = v[PROP_MODE];
    r->COMMENT = v[COMMENT];
    r->SAT_NAME = v[SAT_NAME];

    // Band and frequency, one from the other.
    if (r->BAND.isEmpty() && r->FREQ.isEmpty())
        *noBandOrFreq = true;
    else if (r->FREQ.isEmpty())
        r->FREQ = DefaultFrequencyForBand(r->BAND);
    else if (r->BAND.isEmpty())
        r->BAND = BandFromFrequency(r->FREQ);

    // A satellite named as the mode.
    if (isSat(r->MODE)) {
        r->MODE = QStringLiteral("FM");
        if (isSat(r->PROP_MODE) && r->SAT_NAME.isEmpty())
            r->SAT_NAME = QStringLiteral("Via Satelite");
    }

    static const QStringList phoneModes{QStringLiteral("DVoice"), QStringLiteral("DATA"), QStringLiteral("FM"),
                                        QStringLiteral("SSB"), QStringLiteral("LSB"), QStringLiteral("USB")};
    const QString report = phoneModes.contains(r->MODE) ? QStringLiteral("59") : QStringLiteral("599");
    if (r->RST_SENT.isEmpty())
        r->RST_SENT = report;
    if (r->RST_RCVD.isEmpty())
        r->RST_RCVD = report;
    // The program's own modes, from the pair its export writes; the reports are those of the
    // mode as written.
    const QLatin1String own = Adif::OwnModeOf(v[MODE], v[PROP_MODE]);
    if (!own.isEmpty())
        r->MODE = own;

    if (r->QSL_RCVD == QLatin1String("Y"))
        r->QSL_RCVD = QStringLiteral("2");
    else if (r->QSL_RCVD == QLatin1String("N"))
        r->QSL_RCVD = QStringLiteral("1");

    if (!typedOwnCall.isEmpty())
        r->STATION_CALLSIGN = typedOwnCall;

    if (r->CALL.isEmpty() || r->QSO_DATE.isEmpty() || r->TIME_ON.isEmpty())
        return RecordFault::Adif;
    // A callsign cut or read short would be another station; one with a character that could
    // not be read is no station at all.
    if (HasControlCharacter(r->CALL) || lineBreaks[CALL])
        return RecordFault::CallControl;
    if (r->CALL.contains(QChar::ReplacementCharacter))
        return RecordFault::CallDamaged;
    if (file.callCut(record))
        return RecordFault::CallCut;
    if (r->CALL.size() > 20)
        return RecordFault::CallLength;

    // A satellite named only as the propagation.
    if (r->PROP_MODE == QLatin1String("SAT") && r->MODE.isEmpty()) {
        r->MODE = QStringLiteral("FM");
        if (r->SAT_NAME.isEmpty())
            r->SAT_NAME = QStringLiteral("Satélite");
    }

    // The values the log keeps shorter (CALL is kept whole or refused, above).
    for (size_t k = 0; k < std::size(kCuts); ++k) {
        QString& value = r->*kCuts[k].value;
        if (value.size() > kCuts[k].length) {
            // A character of two UTF-16 units (an emoji) is kept whole or not at all.
            const int keep = kCuts[k].length - (value.at(kCuts[k].length - 1).isHighSurrogate() ? 1 : 0);
            value.truncate(keep);
            r->cutValues |= 1u << k;
        }
    }

    // A date as ADIF writes it is yyyymmdd, a time hhmm or hhmmss; of more digits or fewer, the
    // date or time they mean is a guess.
    if (v[QSO_DATE].size() != 8 || !digitsOnly(v[QSO_DATE]) || IsInvalidDate(r->QSO_DATE))
        return RecordFault::Date;
    if ((v[TIME_ON].size() != 4 && v[TIME_ON].size() != 6) || !digitsOnly(v[TIME_ON]) || !validTime(r->TIME_ON))
        return RecordFault::Time;
    r->secondsOver59 = v[TIME_ON].size() == 6 && QStringView(v[TIME_ON]).mid(4).toInt() > 59;
    // A QSO without a mode would be shown by no list, search, count or export.
    if (r->MODE.trimmed().isEmpty())
        return RecordFault::Mode;
    return RecordFault::None;
}

StagedQsoRow StagedRowFor(const ImportedRecord& r, const QString& logName, const QString& dupe)
{
    StagedQsoRow s;
    QsoRow& q = s.row;
    q.Modo = r.MODE;
    q.Banda = r.BAND;
    q.MyCall = r.STATION_CALLSIGN;
    q.Estacion = r.CALL;
    q.Fecha = r.QSO_DATE;
    q.Hora = r.TIME_ON;
    q.RSE = r.RST_SENT.left(3);
    q.RSR = r.RST_RCVD.left(3);
    q.Obs = r.COMMENT.left(100);
    q.Operador = r.OPERATOR;
    q.NombreLog = logName;
    q.Frecuencia = r.FREQ;
    q.MiGrid = r.MY_GRIDSQUARE.trimmed();
    q.SuGrid = r.GRIDSQUARE.trimmed();
    q.LdA = r.QSL_RCVD;
    q.Nombre_Sat = r.SAT_NAME;
    QString call = r.CALL;
    q.Argento = ProvinceOfCall(call).shown();
    s.Dupe = dupe;
    return s;
}

bool ClearStaging(QString* error)
{
    return Db::exec(QStringLiteral("DELETE FROM Tabla3"), {}, error);
}

bool StageRows(const QList<StagedQsoRow>& rows, QString* error)
{
    if (!Db::begin(error))
        return false;
    // One statement for every row, its values bound straight from the texts.
    Db::Cursor q;
    bool ok = q.prepare(
        QStringLiteral("INSERT INTO Tabla3 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                       "[Nombre Log], Frecuencia, MiGrid, SuGrid, LdA, Nombre_Sat, Argento, Dupe) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        error);
    for (qsizetype i = 0; ok && i < rows.size(); ++i) {
        const QsoRow& r = rows[i].row;
        int k = 0;
        for (const QString* v : {&r.Modo, &r.Banda, &r.MyCall, &r.Estacion}) // an empty value is ''
            q.bind(k++, *v);
        q.bind(k++, StoredDate::toStored(r.Fecha));
        for (const QString* v : {&r.Hora, &r.RSE, &r.RSR, &r.Obs, &r.Operador, &r.NombreLog, &r.Frecuencia,
                                 &r.MiGrid, &r.SuGrid, &r.LdA, &r.Nombre_Sat, &r.Argento, &rows[i].Dupe})
            q.bind(k++, *v);
        ok = q.run(error);
    }
    if (!ok) {
        Db::rollback();
        return false;
    }
    return Db::commit(error);
}

bool StagedRowWalk::start(QString* error)
{
    if (!m_query.select(QStringLiteral("SELECT Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                                       "[Nombre Log], Frecuencia, MiGrid, SuGrid, LdA, Nombre_Sat, Argento, Dupe "
                                       "FROM Tabla3 ORDER BY id"),
                        {}, error))
        return false;
    m_reader = std::make_unique<QsoStore::CursorRowReader>(m_query);
    m_dupe = m_query.column("Dupe");
    return true;
}

bool StagedRowWalk::next(StagedQsoRow* s)
{
    if (!m_query.next())
        return false;
    // NULL in an older file reads as empty; the date as dd/mm/yyyy; a staged row has no id (0).
    m_reader->read(m_query, s->row);
    Db::assignUtf8(s->Dupe, m_query.utf8(m_dupe));
    s->Dupe = std::move(s->Dupe).trimmed();
    return true;
}

QsoRow NormaliseForLoad(const QsoRow& staged)
{
    QsoRow q = staged;
    // Day and month get two digits: "5/3/2024" becomes "05/03/2024". A date staged by the
    // analysis has them already and needs no splitting.
    const QString& d = staged.Fecha;
    const bool twoDigits = d.size() == 10 && d.at(2) == QLatin1Char('/') && d.at(5) == QLatin1Char('/')
                           && d.indexOf(QLatin1Char('/'), 6) < 0;
    const QStringList parts = twoDigits ? QStringList() : staged.Fecha.split(QLatin1Char('/'));
    if (parts.size() == 3 && parts[0].size() <= 2 && parts[1].size() <= 2 && parts[2].size() == 4)
        q.Fecha = parts[0].rightJustified(2, QLatin1Char('0')) + QLatin1Char('/')
                  + parts[1].rightJustified(2, QLatin1Char('0')) + QLatin1Char('/') + parts[2];
    q.Fecha.replace(QLatin1Char('-'), QLatin1Char('/'));
    q.Hora = FormatTimeHhMm(staged.Hora.left(5));
    const int lda = staged.LdA.isEmpty() ? 0 : int(LeadingNumber(staged.LdA));
    q.LdA = QString::number(lda == 1 || lda == 2 ? lda : 0);
    q.Argento = staged.Argento.trimmed();
    return q;
}

bool StagedQsoLoader::begin(QString* error)
{
    if (!Db::begin(error))
        return false;
    m_open = true;
    m_insert = std::make_unique<Db::Cursor>();
    m_update = std::make_unique<Db::Cursor>();
    const bool ok =
        m_insert->prepare(QStringLiteral(
                              "INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                              "[Nombre Log], Frecuencia, MiGrid, SuGrid, LdA, Nombre_Sat, Argento) "
                              "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                          error)
        && m_update->prepare(QStringLiteral("UPDATE Tabla1 SET Modo=?, Banda=?, MyCall=?, Estacion=?, Fecha=?, Hora=?, "
                                            "RSE=?, RSR=?, Obs=?, Operador=?, MiGrid=?, SuGrid=?, Frecuencia=?, LdA=?, "
                                            "Nombre_Sat=?, Argento=? WHERE id=? AND [Nombre Log]=?"),
                             error);
    if (!ok) {
        rollback();
        return false;
    }
    return true;
}

bool StagedQsoLoader::insert(const QsoRow& r, const QString& logName, qint64* id, QString* error)
{
    const QString mode = IsDigitalVoiceName(r.Modo) ? QStringLiteral("DVoice") : r.Modo;
    int k = 0;
    for (const QString& v : {mode, r.Banda, r.MyCall, r.Estacion, StoredDate::toStored(r.Fecha), r.Hora, r.RSE, r.RSR,
                             r.Obs, r.Operador, logName, r.Frecuencia, r.MiGrid, r.SuGrid, r.LdA,
                             r.Nombre_Sat.trimmed(), r.Argento.trimmed()})
        m_insert->bind(k++, v); // an empty value is ''
    if (!m_insert->run(error))
        return false;
    if (id)
        *id = m_insert->lastInsertId();
    return true;
}

bool StagedQsoLoader::update(const QsoRow& r, const QString& logName, qint64 id, QString* error)
{
    int k = 0;
    for (const QString& v : {r.Modo, r.Banda, r.MyCall, r.Estacion, StoredDate::toStored(r.Fecha), r.Hora, r.RSE,
                             r.RSR, r.Obs, r.Operador, r.MiGrid, r.SuGrid, r.Frecuencia, r.LdA, r.Nombre_Sat,
                             r.Argento})
        m_update->bind(k++, v);
    m_update->bind(k++, id);
    m_update->bind(k++, logName);
    return m_update->run(error);
}

bool StagedQsoLoader::commit(QString* error)
{
    m_insert.reset();
    m_update.reset();
    m_open = false;
    if (!Db::commit(error)) {
        Db::rollback();
        return false;
    }
    return true;
}

void StagedQsoLoader::rollback()
{
    m_insert.reset();
    m_update.reset();
    if (m_open)
        Db::rollback();
    m_open = false;
}
