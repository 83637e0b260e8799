#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The log database base0.db in the program folder. One connection serves the whole
// program; it is opened on first use and created from the shipped schema when the file
// is missing. Every value enters SQL as a bound parameter.
namespace Db {
QString fileName();          // full path of base0.db
bool open(QString* error = nullptr);
void close();                // closes the connection (tests, folder change)
QSqlDatabase connection();   // the open connection (open() first)
sqlite3* handle();           // the SQLite handle under it, null when there is none
// What a failure of SQLite means for the operator, in Spanish: a full disk, a file that cannot
// be opened, read or written (in the words of SystemError), a base in use or damaged; any other
// failure as an error of the base with SQLite's own text as its detail.
QString errorText(const QSqlError& error);
// The same for SQLite's answer code on a connection of its own (null: the code alone).
QString errorText(int code, sqlite3* connection);

// The statement sql prepared on the open connection, kept for reuse until close(): bind its
// values, run it and finish() it before the next call with the same text. Null on failure.
QSqlQuery* prepared(const QString& sql, QString* error = nullptr);
// Runs a statement with bound values; on failure returns false and sets error. rows, when
// given, gets how many rows an INSERT, UPDATE or DELETE changed.
bool exec(const QString& sql, const QVariantList& values = {}, QString* error = nullptr, int* rows = nullptr);
// Prepares and runs a SELECT; query is ready to walk.
bool select(QSqlQuery& query, const QString& sql, const QVariantList& values = {}, QString* error = nullptr);

// A SELECT run straight on the open connection's SQLite handle: forward-only, each cell read
// where SQLite holds it (UTF-8), with no QVariant per cell. For walks over a whole log.
class Cursor {
public:
    Q_DISABLE_COPY_MOVE(Cursor)
    Cursor();
    ~Cursor();
    // Prepares sql and binds the values (a null text binds Null); false and error on failure.
    bool select(const QString& sql, const QVariantList& values = {}, QString* error = nullptr);
    // Runs the prepared statement again from its start, with these values bound as select() does.
    bool rerun(const QVariantList& values, QString* error = nullptr);
    // A statement run many times (the rows of a bulk write): prepared once, then for each
    // row its values bound (from 0; a null text binds '') and run().
    bool prepare(const QString& sql, QString* error = nullptr);
    bool bind(int index, const QString& value);
    void bind(int index, qint64 value);
    bool run(QString* error = nullptr);
    qint64 lastInsertId() const;
    // Steps to the next row; false at the end, and when a step fails (see failed()).
    bool next();
    // Ends a walk before its last row: the statement holds no read of the database after it.
    void stop();
    // Whether the walk broke off; error gets why.
    bool failed(QString* error = nullptr) const;
    // Index of the named column of the result, -1 when there is none.
    int column(const char* name) const;
    // The cell as stored; Null, and a column of -1, read as "".
    QUtf8StringView utf8(int column) const;
    qint64 integer(int column) const;

    // Db::close(): the statement ends, and a walk under way breaks off.
    void connectionClosing();

private:
    static bool fail(const QString& why, QString* error);
    sqlite3_stmt* m_stmt = nullptr;
    QString m_error;
    // The UTF-8 form of each bound text, kept (and its memory reused) until the next bind of
    // that parameter: SQLite reads it in place, with no copy and no conversion of its own.
    std::vector<QByteArray> m_utf8;
};

// Sets s to the UTF-8 text, reusing s's memory when it is not shared (texts of ASCII only are
// copied without a decoder).
void assignUtf8(QString& s, QUtf8StringView text);

// An empty text is stored as '' (never NULL): a null QString becomes the empty text.
QVariant text(const QString& value);

// Bulk work: all or nothing.
bool begin(QString* error = nullptr);
bool commit(QString* error = nullptr);
void rollback();

// Adds the Perfil column to each table that lacks it, and the per-log QSO counts with the
// triggers that keep them (filled once from the rows already there); every failure is
// ignored, so it can run any number of times.
void UpgradeSchema();

// Empties Tabla1, Tabla2 and Tabla3 in one transaction; the next row of each gets id 1.
bool EmptyAllTables(QString* error = nullptr);

// Changes whenever the database may have changed: another connection, a write through this
// one, or the file opened again. Two equal stamps mean nothing was written in between.
struct ChangeStamp {
    qint64 connection = -1;
    qint64 changes = -1;
    qint64 version = -1;
    bool valid() const { return connection >= 0; }
    // Two stamps that are not valid are not the same moment.
    bool operator==(const ChangeStamp& o) const
    {
        return valid() && connection == o.connection && changes == o.changes && version == o.version;
    }
};
ChangeStamp changeStamp();
}

// Fecha is stored as yyyy-mm-dd; the rest of the program sees dd/mm/yyyy. Other tools write a
// date or a time into a file as a date with a time, "yyyy-mm-dd hh:mm:ss" ("T" for the blank,
// without seconds, or with a fraction of a second, too): such a Fecha is read as its date.
namespace StoredDate {
// "dd/mm/yyyy" (also d/m/yyyy and "-" separators) to "yyyy-mm-dd"; the empty text stays
// empty; a text that is no date is kept as it is, so nothing is lost.
QString toStored(const QString& ddmmyyyy);
// "yyyy-mm-dd", or a date with a time, to "dd/mm/yyyy"; anything else comes back unchanged.
QString fromStored(const QString& iso);
// The same, rewriting text itself (no new text when text is not shared).
void fromStoredInPlace(QString& text);
// The same for a stored date in UTF-8: its "dd/mm/yyyy" into ddmmyyyy; false for anything else.
bool fromStored(QUtf8StringView iso, char ddmmyyyy[10]);
}

// Hora is stored as given ("hh:mm:ss", "hh:mm"); a time stored as a date with a time
// ("1899-12-30 13:14:00", the date being none) is read as its "hh:mm:ss" or "hh:mm", one with
// a fraction of a second ("13:14:27.123", as other tools write it) as its "hh:mm:ss".
namespace StoredTime {
// The time of a date with a time, or without its fraction; anything else comes back unchanged.
QString fromStored(const QString& stored);
// The same, rewriting text itself.
void fromStoredInPlace(QString& text);
// The same for a stored time in UTF-8: the part of stored that holds the time.
QUtf8StringView fromStored(QUtf8StringView stored);
}

// The text filters compare through FOLDLIKE(pattern, value), registered on the connection:
// LIKE with "%", "_" and the escape "\\", ignoring letter case for every letter ("ñ"/"Ñ",
// accented letters), a Null value reading as empty. foldedLikeMatch is the same test in code.
bool foldedLikeMatch(const QString& pattern, const QString& value);

// Builds a LIKE pattern from a typed pattern: * and ? become % and _, literal % and _ are
// escaped with \ (use with ESCAPE '\').
QString likePattern(const QString& typed);
