#include "formats/textfile.h"

#include "formats/systemerror.h"
#include "formats/windows1252.h"
#include "platform/guardedfiles.h"
#include "platform/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

QStringList TextFile::splitLines(const QByteArray& bytes, CodePage page)
{
    const auto line = [page](const char* data, qsizetype size) {
        return page == CodePage::Windows1252 ? Windows1252::decode(data, size) : QString::fromLatin1(data, size);
    };
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (bytes.at(i) == '\r') {
            lines << line(bytes.constData() + start, i - start);
            if (i + 1 < n && bytes.at(i + 1) == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines << line(bytes.constData() + start, n - start);
    return lines;
}

namespace {
// Why a path that names no plain file cannot be read, for the end of "No se pudo leer ...:".
QString notPlainReason(WholeFile::Kind kind)
{
    switch (kind) {
    case WholeFile::Kind::Folder: return SystemError::reason(EISDIR);
    case WholeFile::Kind::Device: return QStringLiteral("es un dispositivo, no un archivo");
    case WholeFile::Kind::Pipe: return QString::fromUtf8("es una tubería (FIFO), no un archivo");
    case WholeFile::Kind::Socket: return QStringLiteral("es un socket, no un archivo");
    case WholeFile::Kind::Plain:
    case WholeFile::Kind::Other: break;
    }
    return QString::fromUtf8("no es un archivo común");
}
}

bool TextFile::readBytes(const QString& path, QByteArray* bytes, QString* error)
{
    if (GuardedFiles::isGuarded(path)) {
        if (error)
            *error = GuardedFiles::refusal(path);
        return false;
    }
    const WholeFile::Outcome read = WholeFile::read(path, kLargestFile, bytes);
    QString why;
    switch (read.status) {
    case WholeFile::Outcome::Read: return true;
    case WholeFile::Outcome::TooLarge: why = QStringLiteral("El archivo %1 es demasiado grande.").arg(path); break;
    case WholeFile::Outcome::Changed:
        why = QString::fromUtf8("El archivo %1 cambió mientras se leía: otro programa lo está escribiendo. "
                                "Vuelva a abrirlo cuando esté completo.")
                  .arg(path);
        break;
    case WholeFile::Outcome::NotPlain:
        why = QStringLiteral("No se pudo leer el archivo %1:\n%2").arg(path, notPlainReason(read.kind));
        break;
    case WholeFile::Outcome::Failed:
        why = QStringLiteral("No se pudo leer el archivo %1:\n%2").arg(path, SystemError::reason(read.error));
        break;
    }
    if (error)
        *error = why;
    return false;
}

bool TextFile::readLines(const QString& path, QStringList* lines, QString* error, CodePage page)
{
    QByteArray bytes;
    if (!readBytes(path, &bytes, error))
        return false;
    *lines = splitLines(bytes, page);
    return true;
}

bool TextFile::readFirstLine(const QString& path, QString* line)
{
    QStringList lines;
    if (!readLines(path, &lines) || lines.isEmpty())
        return false;
    *line = lines.first();
    return true;
}

bool TextFile::writeBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    Writer file(path);
    file.write(bytes);
    return file.commit(error);
}

TextFile::Writer::Writer(const QString& path)
    : m_file(path)
    , m_refused(GuardedFiles::isGuarded(path))
{
    m_ok = !m_refused;
}

bool TextFile::Writer::open()
{
    // An old file that cannot be replaced (a read-only disk, no permission): QSaveFile would
    // refuse it in words of its own, so the system is asked here and its answer kept.
    const QByteArray name = QFile::encodeName(m_file.fileName());
    if (::access(name.constData(), F_OK) == 0 && ::access(name.constData(), W_OK) != 0) {
        m_code = errno;
        return false;
    }
    return m_file.open(QIODevice::WriteOnly);
}

bool TextFile::Writer::write(QByteArrayView bytes)
{
    if (m_ok && !m_file.isOpen())
        m_ok = open();
    // Straight to the file, past Qt's buffer: a disk that fills up takes part of the bytes and
    // refuses the rest, and Qt keeps no reason for such a short write. The error number is
    // taken from the call that failed, before any other call can change it.
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (m_ok && left > 0) {
        const ssize_t n = ::write(m_file.handle(), data, size_t(left));
        if (n < 0 && errno != EINTR) {
            m_code = errno;
            m_ok = false;
        } else if (n > 0) {
            data += n;
            left -= n;
        }
    }
    return m_ok;
}

QString TextFile::Writer::reason() const
{
    return m_code != 0 ? SystemError::reason(m_code) : SystemError::reason(m_file);
}

bool TextFile::Writer::commit(QString* error)
{
    if (m_refused) {
        if (error)
            *error = GuardedFiles::refusal(m_file.fileName());
        return false;
    }
    // QSaveFile flushes the file to the disk without looking at the answer, and a disk that
    // learns only then that it is full would leave a short file in place of the old one: the
    // flush is made and checked here, before anything replaces the old file.
    bool written = write({});
    if (written && ::fsync(m_file.handle()) != 0) {
        m_code = errno;
        written = false;
    }
    if (!written || !m_file.commit()) {
        if (error)
            *error = QStringLiteral("No se pudo escribir el archivo %1:\n%2").arg(m_file.fileName(), reason());
        m_file.cancelWriting();
        return false;
    }
    return true;
}

bool TextFile::writeLines(const QString& path, const QStringList& lines, QString* error, CodePage page)
{
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += page == CodePage::Windows1252 ? Windows1252::encode(l) : l.toLatin1();
        bytes += "\r\n";
    }
    return writeBytes(path, bytes, error);
}

bool TextFile::exists(const QString& path)
{
    return QFileInfo(path).isFile();
}

bool TextFile::canHold(const QString& value)
{
    for (const QChar c : value) {
        if (c.unicode() > 0xFF || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString TextFile::cannotHoldMessage(const QString& what, const QString& where)
{
    return what + QStringLiteral(" tiene caracteres que no se pueden guardar en ") + where
           + QStringLiteral(" (saltos de línea, tabulaciones o signos como € y –). Escríbalo solo con letras, "
                            "números y signos comunes.");
}

QUtf8StringView TextFile::TrimAsciiBlanks(QUtf8StringView text)
{
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    const char* from = text.data();
    const char* to = from + text.size();
    while (from < to && blank(*from))
        ++from;
    while (to > from && blank(to[-1]))
        --to;
    return QUtf8StringView(from, to - from);
}
