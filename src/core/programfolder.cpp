#include "core/programfolder.h"

#include "core/services.h"
#include "formats/textfile.h"
#include "platform/heldfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

namespace {
QString& folder()
{
    static QString dir;
    return dir;
}
}

QString ProgramFolder::resolve(const QStringList& arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--data-dir") && i + 1 < arguments.size())
            return QDir(arguments.at(i + 1)).absolutePath();
        if (a.startsWith(QLatin1String("--data-dir=")))
            return QDir(a.mid(11)).absolutePath();
    }
    const QString home = qEnvironmentVariable("TIRVANE_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (xdg.isEmpty())
        xdg = QDir::homePath() + QLatin1String("/.local/share");
    return xdg + QLatin1String("/tirvane");
}

QString ProgramFolder::shippedDir()
{
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1String("/shipped");
    if (QFileInfo::exists(beside + QLatin1String("/dxcc.txt")))
        return beside;
    return QStringLiteral(TIRVANE_SHIPPED_DIR);
}

bool ProgramFolder::create(const QString& dir, QString* error)
{
    if (!QDir(dir).exists() && !QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("No se pudo crear la carpeta del programa:\n%1").arg(dir);
        return false;
    }
    return true;
}

bool ProgramFolder::prepare(const QString& dir, QString* error)
{
    QDir d(dir);
    if (!create(dir, error))
        return false;
    const QString shipped = shippedDir();
    for (const char* name : {"dxcc.txt", "master.txt", kManualFile}) {
        const QString target = d.filePath(QLatin1String(name));
        if (QFileInfo::exists(target))
            continue;
        const QString source = shipped + QLatin1Char('/') + QLatin1String(name);
        QByteArray bytes;
        if (!TextFile::readBytes(source, &bytes))
            continue; // nothing shipped to copy
        QString why;
        if (!TextFile::writeBytes(target, bytes, &why)) {
            if (error)
                *error = QStringLiteral("No se pudo escribir en la carpeta del programa:\n%1").arg(why);
            return false;
        }
    }
    // The addresses of the online services, with their defaults at the first start.
    QString why;
    if (!Services::writeDefaultsIfMissing(dir, &why)) {
        if (error)
            *error = QStringLiteral("No se pudo escribir en la carpeta del programa:\n%1").arg(why);
        return false;
    }
    return true;
}

void ProgramFolder::set(const QString& dir)
{
    folder() = dir;
    Services::setFolder(dir);
}

QString ProgramFolder::path()
{
    return folder();
}

QString ProgramFolder::file(const QString& name)
{
    return folder() + QLatin1Char('/') + name;
}

ProgramFolder::Lock::Lock(const QString& dir)
    : m_file(dir + QLatin1String("/tirvane.lock"))
{
    // The lock is held for the whole run, hours on end, so its age says nothing: only a lock
    // whose process is gone is stale (Qt looks the process up by the number the file holds).
    // A lock written on another computer (a shared folder) is never taken over.
    m_file.setStaleLockTime(0);
}

bool ProgramFolder::Lock::take(QString* message)
{
    if (m_file.tryLock(0))
        return true;
    if (m_file.error() != QLockFile::LockFailedError)
        return true;
    qint64 pid = 0;
    QString host;
    QString program;
    const bool named = m_file.getLockInfo(&pid, &host, &program);
    const QString name = m_file.fileName();
    const bool elsewhere = named && !host.isEmpty() && host != QSysInfo::machineHostName();
    // A lock file of this computer that no process holds any more, and that Qt cannot tell as
    // stale: one cut short by a power cut (no process number in it), or one naming a number
    // that another program of the same name took after a restart. A file just made by a
    // program that is starting is left to it: it takes its hold a moment after making the file.
    const QDateTime made = QFileInfo(name).lastModified();
    if (!elsewhere && !FileLockHeld(name) && made.isValid() && made.secsTo(QDateTime::currentDateTime()) > 5) {
        m_file.removeStaleLockFile();
        if (m_file.tryLock(0))
            return true;
    }
    const QString dir = QFileInfo(name).absolutePath();
    QString text = QString::fromUtf8("El programa ya está abierto con la carpeta de datos %1")
                       .arg(QDir::toNativeSeparators(dir));
    if (pid > 0)
        text += elsewhere ? QString::fromUtf8(" (proceso %1 en el equipo %2)").arg(pid).arg(host)
                          : QString::fromUtf8(" (proceso %1)").arg(pid);
    text += QString::fromUtf8(".\nUse la ventana que ya está abierta: este inicio se cierra sin cambiar nada.");
    if (elsewhere)
        text += QString::fromUtf8("\nSi el programa ya no está abierto en ese equipo, borre el archivo %1.")
                    .arg(QDir::toNativeSeparators(name));
    if (message)
        *message = text;
    return false;
}
