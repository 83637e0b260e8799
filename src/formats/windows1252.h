#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>

// The Windows-1252 code page, one byte a character, in which Windows loggers and contest
// robots read and write ADIF and Cabrillo files: Latin-1, except that bytes 0x80 to 0x9F are
// the quotes, dashes, euro sign and the like rather than control characters.
namespace Windows1252 {
QString decode(const char* data, qsizetype size);
// Whether a UTF-8 text is plain ASCII, whose bytes are then its bytes in this code page too.
bool isAscii(QUtf8StringView text);
// Each character the code page lacks becomes one "?", also one written with two UTF-16 units;
// *lost (when given) grows by the number of such characters.
QByteArray encode(QStringView text, int* lost = nullptr);
// The same bytes appended to bytes: as many as the text has characters. When a character the
// code page lacks was written as "?", *lossy (when given) becomes true; it is left as it was
// otherwise, so that one flag can gather the values of a whole record.
void append(QByteArray& bytes, QStringView text, bool* lossy = nullptr);
// The text as it will read back from its encoded bytes: characters the code page lacks are
// "?", so its size is the number of bytes written. lossy as for append.
QString representable(const QString& text, bool* lossy = nullptr);
}
