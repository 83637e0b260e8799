#pragma once
#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>

// The program's own text files: Latin-1, one byte a character (files that other programs read
// too may be in code page 1252 instead). A line ends at CR or at CR LF; a lone LF stays inside
// the line; a last line without an ending is still a line. Every line written ends in CR LF.
namespace TextFile {
enum class CodePage { Latin1, Windows1252 };
// The text without the ASCII blanks at its ends (space, tab to carriage return: those of
// QString::trimmed below 128).
QUtf8StringView TrimAsciiBlanks(QUtf8StringView text);
QStringList splitLines(const QByteArray& bytes, CodePage page = CodePage::Latin1);
bool readLines(const QString& path, QStringList* lines, QString* error = nullptr, CodePage page = CodePage::Latin1);
// The largest file read whole; positions in it fit in 32 bits.
constexpr qint64 kLargestFile = 0x7fffff00;
// The whole file as it is on disk. A path that names no plain file (a folder, a device, a
// named pipe, a socket), a file larger than kLargestFile, and a file that changes while it is
// read fail without a byte read or kept (WholeFile), error saying which.
bool readBytes(const QString& path, QByteArray* bytes, QString* error = nullptr);
// The first line of a file, or an empty optional-like result: ok is false when the file
// cannot be read or holds no line.
bool readFirstLine(const QString& path, QString* line);
// Every file the program writes goes through writeBytes: the new content is written beside
// the old file, flushed and checked, and only then put in its place. When any step fails
// (a full disk, a read-only folder) the old file stays as it was, the half-written copy is
// removed, and error says why. writeLines writes the lines in the code page, each ended by
// CR LF. Neither reading nor writing ever reaches the program's own database (GuardedFiles):
// it fails with the refusal as its error.
bool writeBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr);
// A file written by the same rules in parts as they come (a long export): it is opened at the
// first part, and only commit() puts it in place of the old file. Left without a commit, it
// leaves the old file as it was. A failure is told by the cause the system gave the call that
// failed (SystemError: "el disco está lleno", "el disco es de solo lectura", ...), in the same
// words for every file: "No se pudo escribir el archivo <path>:\n<reason>".
class Writer {
public:
    Q_DISABLE_COPY_MOVE(Writer)
    explicit Writer(const QString& path);
    // False once a part could not be written; the parts after it are not written.
    bool write(QByteArrayView bytes);
    // Whether every part so far was written.
    bool good() const { return m_ok; }
    // False, with the reason, when any part failed or the file cannot be put in place.
    bool commit(QString* error = nullptr);

private:
    bool open();
    QString reason() const;

    QSaveFile m_file;
    bool m_refused = false; // the program's own database: never opened
    bool m_ok = true;
    // The system's error number of the call that failed; 0 while none did, or when the call
    // was QSaveFile's own, which keeps only the system's text of it.
    int m_code = 0;
};
bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr,
                CodePage page = CodePage::Latin1);
bool exists(const QString& path);
// Whether a value can go into one of these files as it stands: one byte a character (Latin-1)
// and no control character (a line break would end the line and start another).
bool canHold(const QString& value);
// The refusal of such a value: what names the value ("El nombre del log"), where names the
// file it goes to ("la configuración").
QString cannotHoldMessage(const QString& what, const QString& where);
}
