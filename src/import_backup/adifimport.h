#pragma once
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>

#include <memory>

#include "formats/adifreader.h"
#include "store/qso.h"

// The import's work without windows: checking and repairing the records of an ADIF file,
// the staging table Tabla3 and the load of the staged QSOs into the log in use.

// The values the log keeps shorter than a file may bring them, in the order the analysis
// tells their cuts.
enum class CutValue { Mode, Band, StationCallsign, RstSent, RstRcvd, Comment, Operator, Freq, MyGridsquare,
                      Gridsquare, Count };
// What the analysis says of a value cut in so many QSOs, in the words of the log's columns:
// "Observaciones cortadas a 100 caracteres en 2 QSOs".
QString CutValueText(CutValue value, int qsos);

// The ADIF values an imported record is made of.
struct ImportedRecord {
    QString GRIDSQUARE, MY_GRIDSQUARE, QSL_RCVD, STATION_CALLSIGN, CALL, QSO_DATE, TIME_ON, BAND, FREQ,
            RST_SENT, RST_RCVD, OPERATOR, MODE, PROP_MODE, COMMENT, SAT_NAME;
    bool controlRemoved = false; // control characters were taken out of a value other than CALL
    unsigned cutValues = 0;      // bit k set: the value CutValue(k) was cut
    bool wasCut(CutValue v) const { return cutValues & (1u << int(v)); }
    quint32 twice = 0;           // the fields read that the record gives more than once (ReadingNotes)
    quint32 lineBreaks = 0;      // the fields kept whose value held a line break, now a blank (ReadingNotes)
    quint32 tabs = 0;            // the fields kept whose value held a tab, now a blank (ReadingNotes)
    bool secondsOver59 = false;  // TIME_ON's seconds are past 59: the time loads as hh:mm
};

// Why a record is not staged.
enum class RecordFault {
    None,
    Adif, // no CALL, QSO_DATE or TIME_ON
    Date, // QSO_DATE is not 8 digits of a calendar date
    Time, // TIME_ON is not 4 or 6 digits of a time of day
    Mode, // no MODE, and no satellite record either
    CallControl, // CALL holds a control character (a NUL would cut it short in SQL and C strings)
    CallLength,  // CALL is longer than the 20 characters the log keeps
    CallDamaged, // CALL holds a character a damaged UTF-16 file could not give (U+FFFD)
    CallCut,     // text touches CALL's value: its length was short and the callsign is cut
    CutByEndOfFile, // the last record, cut inside a field by the end of the file
};

// Reads record i of file and repairs it: the pairs of mode and propagation that the program
// writes for its own modes become those modes, other digital-voice modes "DVoice", satellite
// records get "FM" and a satellite name, a missing band or frequency is derived from the other,
// missing reports get "59" or "599", an LdA file's QSL_RCVD becomes the LdA status, the typed
// own callsign (when not empty) replaces STATION_CALLSIGN, in every value but CALL control
// characters are taken out (the reader took line breaks as blanks; in CALL either is an error),
// tabs read as blanks, as line breaks do, the values are cut to the stored lengths (and marked
// so); QSO_DATE becomes "dd/mm/yyyy" and TIME_ON "hh:mm", blanks around them left out (a date
// of other than 8 digits, or a time of other than 4 or 6, is an error: what it means is a
// guess; seconds past 59 are marked). noBandOrFreq is set when the record holds neither BAND
// nor FREQ (it is still staged).
RecordFault AnalyseRecord(const AdifFile& file, int record, bool ldaFile, const QString& typedOwnCall,
                          ImportedRecord* r, bool* noBandOrFreq);

// What becomes of the QSOs that one error counter counts, told by the lines of the file where
// they begin (the first ten, then how many more), so that the operator can find and mend them.
enum class ErrorFate {
    NotLoaded,          // the error keeps the QSO out
    LoadedWithoutBand,  // neither band nor frequency: the QSO loads anyway
    OtherError,         // neither band nor frequency, and another error keeps it out
    LoadedWithoutSeconds, // a time whose seconds are past 59: the QSO loads with hours and minutes
};
// "> Los QSOs de las líneas 5, 9 y 12 (error Fecha) no se cargan"; lines in the order of the
// file, error the counter's word ("Fecha", "Banda/Frec.").
QString ErrorLinesText(const QString& error, const QList<int>& lines, ErrorFate fate);
// The same for the QSOs whose <EOR> before them was lost (they are not loaded); one that is not
// the first QSO of its line is named by which it is: "> El segundo QSO de la línea 4 (error sin
// <EOR> antes de su CALL) no se carga".
QString LostQsoLinesText(const QString& error, const QList<AdifFile::LostQso>& qsos);
// The file QSOs (by their lines, in file order) that are duplicates of one QSO of the log:
// each replaces it in turn, so that only the last stays when the operator replaces them.
QString SameLogQsoText(const QList<int>& lines);
// Lines named as the error lines name them: "5, 9 y 12", the first ten and then "y 3 más"; a line
// where several begin once, with how many ("4 (2 QSOs)").
QString NamedLines(const QList<int>& lines);

// What the reading of a file took otherwise than the file reads at face value, and the signs
// that a record was lost, told to the operator one line for each kind of note and field, each
// naming the rule of the manual it applied: "> QSO de la línea 4: Observaciones pasa el fin del
// registro; se corta en <EOR> (regla 3)", or with the number of QSOs and the line of the first,
// "> 3 QSOs, el primero en la línea 4: ...". Lines in the order of the file.
class ReadingNotes {
public:
    // The reader's own notes.
    void addReaderNotes(const AdifFile& file);
    // The fields of an analysed record that it gives twice (ImportedRecord::twice).
    void addTwice(const AdifFile& file, int record, quint32 twice);
    // The fields of an analysed record whose line breaks, or tabs, became blanks
    // (ImportedRecord::lineBreaks, ImportedRecord::tabs).
    void addLineBreaks(const AdifFile& file, int record, quint32 fields);
    void addTabs(const AdifFile& file, int record, quint32 fields);
    QStringList lines() const;

private:
    struct Note {
        AdifFile::NoteKind kind;
        AdifFile::Place place;
        bool headerEnd; // the end it names is <EOH>
        QString what;   // the field's tag, or the end, tag or text as written
        QString text;   // what the note adds: the tag a length ends in, the field a text follows
        int record;     // the first record it was noted in
        int count;      // the records (elsewhere: the times) it was noted in
        int firstLine;
        int lastRecord;
        int number;     // the notes it tells (lengths counted in characters: how many)
        QString asOther; // a value told as it reads: as it would read in the other encoding
        QList<int> lines; // a record in the header: the line where each begins
        QString endsIn;   // a length that ends inside this tag, the value cut before an earlier one
        // One more record with this note (the same record once).
        void addRecord(int r)
        {
            if (lastRecord != r || place != AdifFile::Place::Record) {
                ++count;
                lastRecord = r;
            }
        }
    };
    // The note's index.
    qsizetype add(const AdifFile::Note& note);
    void addFields(AdifFile::NoteKind kind, const AdifFile& file, int record, quint32 fields);
    QList<Note> m_notes;
    QHash<QString, qsizetype> m_byKey;
    QString m_encoding; // rule 1's line
    QString m_textName = QStringLiteral("UTF-8"); // what rule 4's lengths count in: the file's text
};

// The band whose range (MHz, bounds included) holds the number the frequency text begins with;
// "" for none.
QString BandFromFrequency(const QString& frequency);
// The usual frequency of the band that the number at the start of the text names ("20m",
// "20M" -> "14.100"); "" for none.
QString DefaultFrequencyForBand(const QString& band);

// One row of Tabla3: a QSO row and its duplicate mark ("VA" new, else the id it duplicates).
struct StagedQsoRow {
    QsoRow row;
    QString Dupe;
};
inline const QString kNewQsoMark = QStringLiteral("VA");

// The staged row of an accepted record, for the log logName.
StagedQsoRow StagedRowFor(const ImportedRecord& r, const QString& logName, const QString& dupe);

// Empties Tabla3.
bool ClearStaging(QString* error = nullptr);
// Appends the rows to Tabla3 in one transaction: all or none.
bool StageRows(const QList<StagedQsoRow>& rows, QString* error = nullptr);

// The rows of Tabla3 one at a time, in the order they were staged: a load writes each row
// before it reads the next, with no copy of the whole table in memory.
class StagedRowWalk {
public:
    bool start(QString* error = nullptr);
    // The next row into *row, reusing the memory of its texts; false at the end and when
    // the walk breaks off (see failed()).
    bool next(StagedQsoRow* row);
    bool failed(QString* error = nullptr) const { return m_query.failed(error); }
    // Ends the walk before its last row.
    void stop() { m_query.stop(); }

private:
    Db::Cursor m_query;
    std::unique_ptr<QsoStore::CursorRowReader> m_reader; // the row's columns, found by name
    int m_dupe = -1;
};

// A staged row as it goes into the log: the date as "dd/mm/yyyy", the time as "hh:mm", the
// LdA status as "0", "1" or "2".
QsoRow NormaliseForLoad(const QsoRow& staged);

// Writes staged QSOs into the log in use inside one transaction: begin(), any number of
// insert() and update(), then commit() or rollback().
class StagedQsoLoader {
public:
    bool begin(QString* error);
    // InsertImportedQso: appends the QSO to logName (digital-voice names become "DVoice",
    // satellite name and province trimmed); id receives the new row's id.
    bool insert(const QsoRow& q, const QString& logName, qint64* id, QString* error);
    // UpdateQsoById: overwrites every column but the log's name of QSO id of logName.
    bool update(const QsoRow& q, const QString& logName, qint64 id, QString* error);
    bool commit(QString* error);
    void rollback();

private:
    std::unique_ptr<Db::Cursor> m_insert;
    std::unique_ptr<Db::Cursor> m_update;
    bool m_open = false;
};

// True for the names other programs give digital voice ("DIGITALVOICE", "C4FM", "DMR", "VOI",
// "DSTAR", "FREEDV"; exact letters).
bool IsDigitalVoiceName(const QString& mode);
