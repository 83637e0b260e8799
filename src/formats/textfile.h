#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's own text files: Latin-1, one byte a character. A line ends at CR or at
// CR LF; a lone LF stays inside the line; a last line without an ending is still a line.
// Every line written ends in CR LF.
namespace TextFile {
QStringList splitLines(const QByteArray& bytes);
bool readLines(const QString& path, QStringList* lines, QString* error = nullptr);
// The first line of a file, or an empty optional-like result: ok is false when the file
// cannot be read or holds no line.
bool readFirstLine(const QString& path, QString* line);
bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr);
bool exists(const QString& path);
}
