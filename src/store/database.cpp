#include "store/database.h"

#include "core/programfolder.h"
#include "formats/systemerror.h"
#include "platform/guardedfiles.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <set>

// Resources of a static library are registered by hand.
static void initDataResource()
{
    Q_INIT_RESOURCE(data);
}

namespace {
const char* kConnection = "tirvane";
QString g_openFile;
qint64 g_openCount = 0; // connections opened so far: part of the change stamp
// Statements of the open connection kept prepared: a bulk write runs the same few statements
// for every row, and preparing one (with the count triggers it fires) costs more than running it.
std::map<QString, std::unique_ptr<QSqlQuery>> g_prepared;
// Statements of Db::Cursor on the open connection: finished before the connection closes,
// which SQLite refuses while any is left.
std::set<Db::Cursor*> g_cursors;

// Each log's QSO count (rows with a mode; the placeholder row of an empty log has none),
// kept by triggers so that every writer of Tabla1 keeps it right in its own transaction.
// Rows without a log name belong to no log and are not counted.
const char* kCountTable =
    "CREATE TABLE IF NOT EXISTS LogQsoCount (name TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, "
    "qsos INTEGER NOT NULL DEFAULT 0)";
const char* kCountTriggers[] = {
    "CREATE TRIGGER Tabla1_count_insert AFTER INSERT ON Tabla1 "
    "WHEN NEW.Modo<>'' AND NEW.[Nombre Log] IS NOT NULL BEGIN "
    "INSERT INTO LogQsoCount (name, qsos) VALUES (NEW.[Nombre Log], 1) "
    "ON CONFLICT(name) DO UPDATE SET qsos=qsos+1; END",
    "CREATE TRIGGER Tabla1_count_delete AFTER DELETE ON Tabla1 "
    "WHEN OLD.Modo<>'' AND OLD.[Nombre Log] IS NOT NULL BEGIN "
    "UPDATE LogQsoCount SET qsos=qsos-1 WHERE name=OLD.[Nombre Log]; END",
    "CREATE TRIGGER Tabla1_count_update AFTER UPDATE OF [Nombre Log], Modo ON Tabla1 BEGIN "
    "UPDATE LogQsoCount SET qsos=qsos-1 WHERE OLD.Modo<>'' AND name=OLD.[Nombre Log]; "
    "INSERT INTO LogQsoCount (name, qsos) SELECT NEW.[Nombre Log], 1 "
    "WHERE NEW.Modo<>'' AND NEW.[Nombre Log] IS NOT NULL "
    "ON CONFLICT(name) DO UPDATE SET qsos=qsos+1; END",
};
const char* kCountTriggerNames[] = {"Tabla1_count_insert", "Tabla1_count_delete", "Tabla1_count_update"};

bool logCountsInPlace(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE (type='table' AND name='LogQsoCount') "
                             "OR (type='trigger' AND name IN (?,?,?))"));
    for (const char* name : kCountTriggerNames)
        q.addBindValue(QLatin1String(name));
    return q.exec() && q.next() && q.value(0).toInt() == 4;
}

// Creates the counts and their triggers on a file that lacks them and counts the rows
// already there, all in one transaction; a file that has them is left alone.
void ensureLogCounts(QSqlDatabase& db)
{
    if (logCountsInPlace(db))
        return;
    const QSqlRecord rec = db.record(QStringLiteral("Tabla1"));
    if (rec.indexOf(QStringLiteral("Modo")) < 0 || rec.indexOf(QStringLiteral("Nombre Log")) < 0)
        return; // a table this old gets its counts once the columns are there
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SAVEPOINT log_counts")))
        return;
    QStringList steps = {QLatin1String(kCountTable)};
    for (const char* name : kCountTriggerNames)
        steps << QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(name));
    for (const char* trigger : kCountTriggers)
        steps << QLatin1String(trigger);
    steps << QStringLiteral("DELETE FROM LogQsoCount")
          << QStringLiteral("INSERT INTO LogQsoCount (name, qsos) SELECT [Nombre Log], COUNT(*) FROM Tabla1 "
                            "WHERE Modo<>'' AND [Nombre Log] IS NOT NULL GROUP BY [Nombre Log]");
    for (const QString& step : steps) {
        if (!q.exec(step)) {
            q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT log_counts"));
            break;
        }
    }
    q.exec(QStringLiteral("RELEASE SAVEPOINT log_counts"));
}

bool runScript(QSqlDatabase& db, const QString& script, QString* error)
{
    QString cleaned;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        if (!line.trimmed().startsWith(QLatin1String("--")))
            cleaned += line + QLatin1Char('\n');
    }
    for (const QString& stmt : cleaned.split(QLatin1Char(';'))) {
        if (stmt.trimmed().isEmpty())
            continue;
        QSqlQuery q(db);
        if (!q.exec(stmt)) {
            if (error)
                *error = Db::errorText(q.lastError());
            return false;
        }
    }
    return true;
}

// FOLDLIKE(pattern, value): LIKE with "%", "_" and the escape "\\", comparing letters without
// regard to case for the whole of Unicode ("ñ" matches "Ñ", "á" matches "Á"); SQLite's own
// LIKE and NOCASE fold only A to Z. A Null value reads as the empty text.
void foldLike(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto text = [](sqlite3_value* v) {
        const void* p = sqlite3_value_text16(v);
        const int bytes = sqlite3_value_bytes16(v);
        return p ? QString::fromUtf16(static_cast<const char16_t*>(p), bytes / 2) : QString();
    };
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, foldedLikeMatch(text(argv[0]), text(argv[1])) ? 1 : 0);
}

// The SQLite handle under a connection, null when there is none.
sqlite3* nativeHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.isValid() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

bool registerFunctions(QSqlDatabase& db)
{
    sqlite3* h = nativeHandle(db);
    return h && sqlite3_create_function_v2(h, "FOLDLIKE", 2, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr,
                                           foldLike, nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString schemaText()
{
    initDataResource();
    QFile f(QStringLiteral(":/data/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}
}

QString Db::fileName()
{
    return ProgramFolder::file(QStringLiteral("base0.db"));
}

namespace {
// Why SQLite failed, in the operator's words: what comes from the disk in the same words as
// any file's failure (SystemError), the rest as what it means for the base; the engine's own
// text only as the detail of a failure the operator cannot act on. systemCode is the system's
// error number behind a failure to open, read or write a file, 0 when unknown.
QString reasonOf(int code, const QString& engineText, int systemCode)
{
    switch (code & 0xFF) { // the primary code of an extended one
    case SQLITE_FULL:
        return SystemError::reason(ENOSPC);
    case SQLITE_IOERR:
        return systemCode != 0 ? SystemError::reason(systemCode)
                               : QStringLiteral("no se pudo leer o escribir el archivo de la base en el disco");
    case SQLITE_CANTOPEN:
        return QStringLiteral("no se pudo abrir el archivo de la base")
               + (systemCode != 0 ? QStringLiteral(": ") + SystemError::reason(systemCode) : QString());
    case SQLITE_READONLY:
        return QStringLiteral("el archivo de la base es de solo lectura");
    case SQLITE_PERM:
        return QStringLiteral("no tiene permiso para usar el archivo de la base");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("la base está en uso por otro programa");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("el archivo de la base está dañado");
    case SQLITE_NOMEM:
        return SystemError::reason(ENOMEM);
    case SQLITE_TOOBIG:
        return QStringLiteral("un valor es demasiado grande para la base");
    case SQLITE_CONSTRAINT:
        // The program's own triggers refuse in the operator's words.
        if (code == SQLITE_CONSTRAINT_TRIGGER)
            return engineText;
        return QStringLiteral("la base rechazó un valor (%1)").arg(engineText);
    default:
        return QStringLiteral("error de la base de datos (%1)").arg(engineText);
    }
}

// The system's error number behind the connection's last failure to open, read or write.
int systemCodeOf(sqlite3* h, int code)
{
    const int primary = code & 0xFF;
    return h && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) ? sqlite3_system_errno(h) : 0;
}

QString reasonOf(sqlite3* h)
{
    const int code = sqlite3_extended_errcode(h);
    return reasonOf(code, QString::fromUtf8(sqlite3_errmsg(h)), systemCodeOf(h, code));
}
}

QString Db::errorText(const QSqlError& error)
{
    bool numeric = false;
    int code = error.nativeErrorCode().toInt(&numeric);
    const QString engineText = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (!numeric) {
        // Errors of the driver's own steps carry SQLite's text without its number.
        code = SQLITE_ERROR;
        for (int c = 1; c <= SQLITE_NOTADB; ++c) {
            if (engineText == QLatin1String(sqlite3_errstr(c))) {
                code = c;
                break;
            }
        }
    }
    return reasonOf(code, engineText, systemCodeOf(handle(), code));
}

QString Db::errorText(int code, sqlite3* connection)
{
    const QString engineText = QString::fromUtf8(connection ? sqlite3_errmsg(connection) : sqlite3_errstr(code));
    return reasonOf(code, engineText, systemCodeOf(connection, code));
}

bool Db::open(QString* error)
{
    const QString file = fileName();
    if (QSqlDatabase::contains(QLatin1String(kConnection))) {
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(kConnection), false);
        if (db.isOpen() && g_openFile == file)
            return true;
        close();
    }
    // From now on no file the operator chooses, or a setting names, may be this one: also when
    // it cannot be opened, it is still the program's base.
    GuardedFiles::guardDatabase(file);
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("No se puede abrir la base de datos %1\n%2").arg(file, why);
        close();
        return false;
    };
    const bool existed = QFileInfo::exists(file);
    if (existed) {
        // A file that is not SQLite (an old Jet file copied in, say) is never overwritten.
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return fail(SystemError::reason(f));
        const QByteArray head = f.read(16);
        if (!head.isEmpty() && !head.startsWith("SQLite format 3"))
            return fail(QStringLiteral("El archivo no es una base de datos de Tirvane."));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kConnection));
    db.setDatabaseName(file);
    if (!db.open())
        return fail(errorText(db.lastError()));
    g_openFile = file;
    ++g_openCount;
    if (!registerFunctions(db))
        return fail(QStringLiteral("No se pudieron registrar las funciones de texto."));
    QString why;
    {
        // A committed QSO survives a power cut, at one disk flush per commit.
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        q.exec(QStringLiteral("PRAGMA cache_size=-32768")); // 32 MB: a bulk write of 10,000 QSOs stays in memory until its commit
        q.exec(QStringLiteral("PRAGMA temp_store=MEMORY")); // statement journals of the count triggers stay off the disk
    }
    if (!existed || db.tables().isEmpty()) {
        if (schemaText().isEmpty())
            return fail(QStringLiteral("Falta el esquema de la base de datos."));
        if (!runScript(db, schemaText(), &why))
            return fail(why);
    } else {
        // Make sure the indexes of the hot queries exist on older files too.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            return fail(errorText(q.lastError()));
        for (const QString& stmt : schemaText().split(QLatin1Char(';'))) {
            if (stmt.contains(QLatin1String("CREATE INDEX"))) {
                QSqlQuery qi(db);
                qi.exec(stmt); // a table missing a column keeps working without it
            }
        }
    }
    ensureLogCounts(db);
    return true;
}

void Db::close()
{
    g_prepared.clear(); // before the connection goes
    for (Cursor* cursor : g_cursors)
        cursor->connectionClosing();
    if (QSqlDatabase::contains(QLatin1String(kConnection))) {
        {
            QSqlDatabase db = QSqlDatabase::database(QLatin1String(kConnection), false);
            if (db.isOpen()) {
                QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(QLatin1String(kConnection));
    }
    g_openFile.clear();
}

QSqlDatabase Db::connection()
{
    return QSqlDatabase::database(QLatin1String(kConnection), false);
}

sqlite3* Db::handle()
{
    return nativeHandle(connection());
}

QSqlQuery* Db::prepared(const QString& sql, QString* error)
{
    if (!open(error))
        return nullptr;
    auto found = g_prepared.find(sql);
    if (found != g_prepared.end())
        return found->second.get();
    auto q = std::make_unique<QSqlQuery>(connection());
    if (!q->prepare(sql)) {
        if (error)
            *error = errorText(q->lastError());
        return nullptr;
    }
    if (g_prepared.size() >= 64) // the program's statements are a fixed few; never grows without end
        g_prepared.clear();
    return g_prepared.emplace(sql, std::move(q)).first->second.get();
}

bool Db::exec(const QString& sql, const QVariantList& values, QString* error, int* rows)
{
    QSqlQuery* q = prepared(sql, error);
    if (!q)
        return false;
    for (int i = 0; i < values.size(); ++i)
        q->bindValue(i, values.at(i));
    const bool ok = q->exec();
    if (!ok) {
        if (error)
            *error = errorText(q->lastError());
    }
    if (rows)
        *rows = ok ? q->numRowsAffected() : 0;
    q->finish(); // resets the statement: it holds no lock between runs
    return ok;
}

bool Db::select(QSqlQuery& query, const QString& sql, const QVariantList& values, QString* error)
{
    if (!open(error))
        return false;
    query = QSqlQuery(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        if (error)
            *error = errorText(query.lastError());
        return false;
    }
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec()) {
        if (error)
            *error = errorText(query.lastError());
        return false;
    }
    return true;
}

namespace {
// A step of a transaction, run on the SQLite handle itself so that a failure keeps SQLite's
// own code (the driver's steps pass on its text only).
bool transactionStep(const char* sql, QString* error)
{
    sqlite3* h = Db::handle();
    if (h && sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    if (error)
        *error = h ? reasonOf(h) : QStringLiteral("sin conexión");
    return false;
}
}

bool Db::begin(QString* error)
{
    return open(error) && transactionStep("BEGIN", error);
}

bool Db::commit(QString* error)
{
    if (!transactionStep("COMMIT", error)) {
        rollback();
        return false;
    }
    return true;
}

void Db::rollback()
{
    if (sqlite3* h = handle(); h && !sqlite3_get_autocommit(h))
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
}

Db::Cursor::Cursor()
{
    g_cursors.insert(this);
}

Db::Cursor::~Cursor()
{
    sqlite3_finalize(m_stmt);
    g_cursors.erase(this);
}

void Db::Cursor::connectionClosing()
{
    if (!m_stmt)
        return;
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_error = QStringLiteral("La base de datos se cerró durante la lectura.");
}

bool Db::Cursor::bind(int index, const QString& value)
{
    if (!m_stmt || index < 0)
        return false;
    if (size_t(index) >= m_utf8.size())
        m_utf8.resize(size_t(index) + 1);
    QByteArray& buffer = m_utf8[size_t(index)];
    // Texts of ASCII only, nearly every value of a log, are copied byte by byte into the
    // parameter's own buffer; any other text goes through the UTF-8 encoder.
    const qsizetype n = value.size();
    const QChar* in = value.constData();
    qsizetype i = 0;
    while (i < n && in[i].unicode() < 0x80)
        ++i;
    if (i < n) {
        buffer = value.toUtf8();
    } else {
        buffer.resize(n); // keeps the memory of a buffer of its own
        char* out = buffer.data();
        for (i = 0; i < n; ++i)
            out[i] = char(in[i].unicode());
    }
    // constData() is never null: an empty or null text binds '' (not NULL).
    return sqlite3_bind_text(m_stmt, index + 1, buffer.constData(), int(buffer.size()), SQLITE_STATIC) == SQLITE_OK;
}

void Db::Cursor::bind(int index, qint64 value)
{
    sqlite3_bind_int64(m_stmt, index + 1, value);
}

bool Db::Cursor::run(QString* error)
{
    const int rc = m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE;
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        m_error = m_stmt ? reasonOf(sqlite3_db_handle(m_stmt)) : QStringLiteral("sin sentencia");
        if (error)
            *error = m_error;
        if (m_stmt)
            sqlite3_reset(m_stmt);
        m_error.clear(); // the next row may run again
        return false;
    }
    sqlite3_reset(m_stmt);
    return true;
}

qint64 Db::Cursor::lastInsertId() const
{
    return m_stmt ? sqlite3_last_insert_rowid(sqlite3_db_handle(m_stmt)) : 0;
}

bool Db::Cursor::fail(const QString& why, QString* error)
{
    if (error)
        *error = why;
    return false;
}

bool Db::Cursor::prepare(const QString& sql, QString* error)
{
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_error.clear();
    if (!open(error))
        return false;
    sqlite3* h = handle();
    if (!h)
        return fail(QStringLiteral("sin conexión"), error);
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
        const QString why = reasonOf(h);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return fail(why, error);
    }
    return true;
}

bool Db::Cursor::select(const QString& sql, const QVariantList& values, QString* error)
{
    return prepare(sql, error) && rerun(values, error);
}

bool Db::Cursor::rerun(const QVariantList& values, QString* error)
{
    if (!m_stmt)
        return fail(QStringLiteral("sin sentencia"), error);
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    m_error.clear();
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        int rc = SQLITE_OK;
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isNull())) {
            rc = sqlite3_bind_null(m_stmt, i + 1);
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
            rc = sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong());
        } else if (!bind(i, v.toString())) {
            rc = SQLITE_ERROR;
        }
        if (rc != SQLITE_OK)
            return fail(reasonOf(sqlite3_db_handle(m_stmt)), error);
    }
    return true;
}

bool Db::Cursor::next()
{
    if (!m_stmt || !m_error.isEmpty())
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        m_error = reasonOf(sqlite3_db_handle(m_stmt));
    sqlite3_reset(m_stmt); // the walk holds no read lock once over
    return false;
}

void Db::Cursor::stop()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

bool Db::Cursor::failed(QString* error) const
{
    if (m_error.isEmpty())
        return false;
    if (error)
        *error = m_error;
    return true;
}

int Db::Cursor::column(const char* name) const
{
    const int n = m_stmt ? sqlite3_column_count(m_stmt) : 0;
    for (int i = 0; i < n; ++i) {
        if (sqlite3_stricmp(sqlite3_column_name(m_stmt, i), name) == 0)
            return i;
    }
    return -1;
}

QUtf8StringView Db::Cursor::utf8(int column) const
{
    if (column < 0)
        return {};
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return p ? QUtf8StringView(p, sqlite3_column_bytes(m_stmt, column)) : QUtf8StringView();
}

qint64 Db::Cursor::integer(int column) const
{
    return column < 0 ? 0 : sqlite3_column_int64(m_stmt, column);
}

void Db::assignUtf8(QString& s, QUtf8StringView text)
{
    const qsizetype n = text.size();
    // An empty text read into a text without memory stays as it is: resizing it would go
    // through the allocator for nothing, on every row of a long walk.
    if (n == 0 && s.capacity() == 0) {
        if (!s.isEmpty())
            s.clear();
        return;
    }
    const char* p = text.data();
    qsizetype i = 0;
    while (i < n && uchar(p[i]) < 0x80)
        ++i;
    if (i < n) {
        s = text.toString();
        return;
    }
    s.resize(n); // keeps the memory of a text of its own
    char16_t* out = reinterpret_cast<char16_t*>(s.data());
    for (i = 0; i < n; ++i)
        out[i] = char16_t(uchar(p[i]));
}

QVariant Db::text(const QString& value)
{
    return value.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(value);
}

void Db::UpgradeSchema()
{
    if (!open())
        return;
    for (const char* table : {"Tabla1", "Tabla2", "Tabla3"}) {
        // A table that has the column already rejects the statement; that is ignored.
        QSqlQuery q(connection());
        q.exec(QStringLiteral("ALTER TABLE %1 ADD [Perfil] char(25) COLLATE NOCASE").arg(QLatin1String(table)));
    }
    QSqlDatabase db = connection();
    ensureLogCounts(db);
}

bool Db::EmptyAllTables(QString* error)
{
    if (!open(error))
        return false;
    QStringList steps;
    for (const char* table : {"Tabla1", "Tabla2", "Tabla3"})
        steps << QStringLiteral("DELETE FROM %1").arg(QLatin1String(table));
    QSqlQuery q;
    if (!select(q, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' "
                                  "AND name IN ('LogQsoCount','sqlite_sequence')"),
                {}, error))
        return false;
    while (q.next()) {
        if (q.value(0).toString() == QLatin1String("LogQsoCount"))
            steps << QStringLiteral("DELETE FROM LogQsoCount");
        else // the counters of the AUTOINCREMENT ids start again at 1
            steps << QStringLiteral("DELETE FROM sqlite_sequence WHERE name IN ('Tabla1','Tabla2','Tabla3')");
    }
    q.finish();
    if (!begin(error))
        return false;
    for (const QString& step : steps) {
        if (!exec(step, {}, error)) {
            rollback();
            return false;
        }
    }
    return commit(error);
}

Db::ChangeStamp Db::changeStamp()
{
    ChangeStamp stamp;
    QSqlQuery q;
    if (!select(q, QStringLiteral("SELECT total_changes(), data_version FROM pragma_data_version")) || !q.next())
        return stamp; // not valid: equal to no stamp
    stamp.connection = g_openCount;
    stamp.changes = q.value(0).toLongLong();
    stamp.version = q.value(1).toLongLong();
    return stamp;
}

namespace {
// Ten characters with sep at a and b and decimal digits everywhere else (dates of bulk reads
// and writes are checked without pattern matching), in UTF-16 or UTF-8 alike.
template <typename Unit>
bool digitsAround(const Unit* t, qsizetype n, int a, int b, char sep)
{
    if (n != 10 || t[a] != Unit(sep) || t[b] != Unit(sep))
        return false;
    for (int i = 0; i < 10; ++i)
        if (i != a && i != b && (t[i] < Unit('0') || t[i] > Unit('9')))
            return false;
    return true;
}

bool digitsAround(const QString& t, int a, int b, QLatin1Char sep)
{
    return digitsAround(t.utf16(), t.size(), a, b, sep.toLatin1());
}

// "dd/mm/yyyy" and "yyyy-mm-dd" into each other: to[i] = from[take[i]] where take[i] >= 0,
// sep elsewhere.
template <typename In, typename Out>
void reorder(const In* from, Out* to, char sep, const int (&take)[10])
{
    for (int i = 0; i < 10; ++i)
        to[i] = take[i] >= 0 ? Out(from[take[i]]) : Out(sep);
}

const int kFromStored[10] = {8, 9, -1, 5, 6, -1, 0, 1, 2, 3};

// A time "hh:mm", "hh:mm:ss" or "hh:mm:ss.fff" (any digits after the point, as other tools and
// SQLite's own date functions write it). Gives the length of its "hh:mm[:ss]"; 0 for any other
// text.
template <typename Unit>
qsizetype timeLength(const Unit* t, qsizetype n)
{
    auto digits = [t](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            if (t[i] < Unit('0') || t[i] > Unit('9'))
                return false;
        return true;
    };
    if (n < 5 || !digits(0, 2) || t[2] != Unit(':') || !digits(3, 5))
        return 0;
    if (n == 5)
        return 5;
    if (n < 8 || t[5] != Unit(':') || !digits(6, 8))
        return 0;
    if (n == 8 || (n > 9 && t[8] == Unit('.') && digits(9, n)))
        return 8;
    return 0;
}

// A date and a time in one text, as other tools (and SQLite's own date functions) write them:
// "yyyy-mm-dd" and a time as above, with "T" or a blank between date and time. Gives the length
// of its "hh:mm[:ss]", which starts at 11 (the date is the first ten characters); 0 for any
// other text.
template <typename Unit>
qsizetype dateTimeTimeLength(const Unit* t, qsizetype n)
{
    if (n < 16 || (t[10] != Unit(' ') && t[10] != Unit('T')) || !digitsAround(t, 10, 4, 7, '-'))
        return 0;
    return timeLength(t + 11, n - 11);
}

QString reordered(const QString& from, QLatin1Char sep, const int (&take)[10])
{
    QString out(10, sep);
    reorder(from.utf16(), reinterpret_cast<char16_t*>(out.data()), sep.toLatin1(), take);
    return out;
}
}

QString StoredDate::toStored(const QString& text)
{
    if (digitsAround(text, 2, 5, QLatin1Char('/'))) {
        const QStringView v(text);
        if (!QDate(v.mid(6, 4).toInt(), v.mid(3, 2).toInt(), v.mid(0, 2).toInt()).isValid())
            return text;
        return reordered(text, QLatin1Char('-'), {6, 7, 8, 9, -1, 3, 4, -1, 0, 1});
    }
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})[/-](\\d{1,2})[/-](\\d{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return text;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid())
        return text;
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString StoredDate::fromStored(const QString& iso)
{
    QString text = iso;
    fromStoredInPlace(text);
    return text;
}

void StoredDate::fromStoredInPlace(QString& text)
{
    // A date with its time: the date.
    if (dateTimeTimeLength(text.utf16(), text.size()) > 0)
        text.truncate(10);
    // yyyy-mm-dd, digits only (read for every row of a long list: no pattern matching).
    if (!digitsAround(text, 4, 7, QLatin1Char('-')))
        return;
    char16_t stored[10];
    std::copy(text.utf16(), text.utf16() + 10, stored);
    reorder(stored, reinterpret_cast<char16_t*>(text.data()), '/', kFromStored);
}

bool StoredDate::fromStored(QUtf8StringView iso, char ddmmyyyy[10])
{
    if (dateTimeTimeLength(iso.data(), iso.size()) > 0)
        iso = iso.first(10);
    if (!digitsAround(iso.data(), iso.size(), 4, 7, '-'))
        return false;
    reorder(iso.data(), ddmmyyyy, '/', kFromStored);
    return true;
}

QString StoredTime::fromStored(const QString& stored)
{
    QString text = stored;
    fromStoredInPlace(text);
    return text;
}

void StoredTime::fromStoredInPlace(QString& text)
{
    const qsizetype n = dateTimeTimeLength(text.utf16(), text.size());
    if (n > 0) {
        text.truncate(11 + n);
        text.remove(0, 11);
        return;
    }
    // A time with a fraction of a second: its "hh:mm:ss".
    const qsizetype time = timeLength(text.utf16(), text.size());
    if (time > 0 && time < text.size())
        text.truncate(time);
}

QUtf8StringView StoredTime::fromStored(QUtf8StringView stored)
{
    const qsizetype n = dateTimeTimeLength(stored.data(), stored.size());
    if (n > 0)
        return stored.sliced(11, n);
    const qsizetype time = timeLength(stored.data(), stored.size());
    return time > 0 ? stored.first(time) : stored;
}

QString likePattern(const QString& typed)
{
    QString out;
    for (QChar c : typed) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('*')) {
            out += QLatin1Char('%');
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('_');
        } else {
            out += c;
        }
    }
    return out;
}

bool foldedLikeMatch(const QString& pattern, const QString& value)
{
    // Tokens of the pattern: a literal character, "_" (any one) or "%" (any run).
    struct Token {
        enum Kind { Char, One, Run } kind;
        QChar c;
    };
    QList<Token> tokens;
    tokens.reserve(pattern.size());
    const QString p = pattern.toCaseFolded();
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        if (c == QLatin1Char('\\') && i + 1 < p.size())
            tokens.append(Token{Token::Char, p.at(++i)});
        else if (c == QLatin1Char('%'))
            tokens.append(Token{Token::Run, QChar()});
        else if (c == QLatin1Char('_'))
            tokens.append(Token{Token::One, QChar()});
        else
            tokens.append(Token{Token::Char, c});
    }
    const QString v = value.toCaseFolded();
    // Greedy match with one back-tracking point: the last "%" seen.
    qsizetype t = 0, i = 0, starT = -1, starI = 0;
    while (i < v.size()) {
        if (t < tokens.size() && tokens[t].kind != Token::Run
            && (tokens[t].kind == Token::One || tokens[t].c == v.at(i))) {
            ++t;
            ++i;
        } else if (t < tokens.size() && tokens[t].kind == Token::Run) {
            starT = t++;
            starI = i;
        } else if (starT >= 0) {
            t = starT + 1;
            i = ++starI;
        } else {
            return false;
        }
    }
    while (t < tokens.size() && tokens[t].kind == Token::Run)
        ++t;
    return t == tokens.size();
}
