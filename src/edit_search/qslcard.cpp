#include "edit_search/qslcard.h"

#include "formats/textfile.h"
#include "platform/platform.h"
#include "platform/shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// The entry of dir whose name equals name without regard to letter case ("" when none).
QString findEntry(const QString& dir, const QString& name, QDir::Filters filters)
{
    const QFileInfoList entries = QDir(dir).entryInfoList(filters | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& e : entries) {
        if (e.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return e.filePath();
    }
    return QString();
}

QString subFolder(const QString& name)
{
    const QString found = findEntry(QslCard::folder(), name, QDir::Dirs);
    return found.isEmpty() ? QDir(QslCard::folder()).filePath(name) : found;
}
}

QString QslCard::folder()
{
    const QString set = qEnvironmentVariable("TIRVANE_VADADU");
    if (!set.isEmpty())
        return QDir::cleanPath(set);
    QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (prefix.isEmpty())
        prefix = QDir::home().filePath(QStringLiteral(".wine"));
    return QDir(prefix).filePath(QStringLiteral("drive_c/VADADu"));
}

QString QslCard::programFile()
{
    // A normal file: no folder, no hidden file.
    return findEntry(folder(), QStringLiteral("VADADu.exe"), QDir::Files);
}

bool QslCard::isWindowsProgram(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(2) == "MZ";
}

QStringList QslCard::designFiles()
{
    QDir dir(subFolder(QStringLiteral("MisQSLs")));
    QStringList files;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& e : entries) {
        if (e.fileName().endsWith(QLatin1String(".qsl"), Qt::CaseInsensitive))
            files << e.filePath();
    }
    return files;
}

bool QslCard::isDesignLineFor(const QString& line, const QString& callsign)
{
    static const QString key = QStringLiteral("SuCall=");
    if (!line.contains(key))
        return false;
    QString rest = line;
    rest.remove(key);
    return rest == callsign;
}

QString QslCard::designFor(const QString& callsign)
{
    for (const QString& file : designFiles()) {
        QStringList lines;
        if (!TextFile::readLines(file, &lines))
            continue; // a design that cannot be read is no design
        for (const QString& line : lines) {
            if (isDesignLineFor(line, callsign))
                return file;
        }
    }
    return QString();
}

QString QslCard::commandArgument(const CardFields& f)
{
    return QStringLiteral("ZQQSL$de=") + f.ownCall + QStringLiteral("$para=") + f.workedCall +
           QStringLiteral("$fecha=") + f.date + QStringLiteral("$hora=") + f.time + QStringLiteral("$modo=") + f.mode +
           QStringLiteral("$banda=") + f.band + QStringLiteral("$reporte=") + f.report + QStringLiteral("$sat=") +
           f.satellite.toUpper() + QStringLiteral("$nota=") + f.remarks;
}

QString QslCard::outputFolder()
{
    return subFolder(QStringLiteral("Salida")) + QLatin1Char('/');
}

QString QslCard::imageName(const QString& workedCall, const QString& date)
{
    QString call = workedCall;
    call.replace(QLatin1Char('/'), QLatin1Char('_'));
    QString digits = date;
    digits.remove(QLatin1Char('/'));
    return call + QLatin1Char('_') + digits + QStringLiteral(".jpg");
}

bool QslCard::start(const QString& program, const QString& argument)
{
    Shell* shell = platform().shell;
    if (!shell)
        return false;
    if (isWindowsProgram(program))
        return shell->startProgram(QStringLiteral("wine"), {program, argument});
    return shell->startProgram(program, {argument});
}
