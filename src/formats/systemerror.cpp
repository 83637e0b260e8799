#include "formats/systemerror.h"

#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {
struct Reason {
    int code;
    const char* text;
};
const Reason kReasons[] = {
    {ENOSPC, "el disco está lleno"},
    {EDQUOT, "el disco está lleno"},
    {EFBIG, "el archivo superó el tamaño máximo que admite el disco"},
    {EACCES, "no tiene permiso para usar el archivo o su carpeta"},
    {EPERM, "no tiene permiso para usar el archivo o su carpeta"},
    {EROFS, "el disco es de solo lectura"},
    {ENOENT, "el archivo o su carpeta no existe"},
    {ENOTDIR, "una parte de la ruta no es una carpeta"},
    {EISDIR, "hay una carpeta con ese nombre"},
    {EEXIST, "ya hay un archivo con ese nombre"},
    {EIO, "el disco no pudo leer o escribir los datos"},
    {ENAMETOOLONG, "el nombre del archivo es demasiado largo"},
    {EMFILE, "hay demasiados archivos abiertos"},
    {ENFILE, "hay demasiados archivos abiertos"},
    {EBUSY, "el archivo está en uso"},
    {ETXTBSY, "el archivo está en uso"},
    {ENOMEM, "no hay memoria suficiente"},
};

QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code)).trimmed();
}
}

QString SystemError::reason(int code)
{
    for (const Reason& r : kReasons)
        if (r.code == code)
            return QString::fromUtf8(r.text);
    return QStringLiteral("error del sistema: ") + systemText(code);
}

QString SystemError::reason(const QFileDevice& file)
{
    // A file keeps only the system's text of its error (in English or in the system's
    // language): the number is found again by that text.
    const QString text = file.errorString().trimmed();
    for (const Reason& r : kReasons)
        if (text == qt_error_string(r.code) || text == systemText(r.code))
            return reason(r.code);
    if (QFileInfo(file.fileName()).isDir())
        return reason(EISDIR);
    return QStringLiteral("error del sistema: ") + text;
}
