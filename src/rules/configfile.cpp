#include "rules/configfile.h"

#include "core/programfolder.h"
#include "formats/textfile.h"
#include "rules/scramble.h"

namespace {
const char* const kPasswordKeys[3] = {"HAMQpass=", "LDAQpass=", "eQSLpass="};

QString key()
{
    return QString::fromLatin1(kScrambleKey);
}

bool isPassword(const char* k)
{
    for (const char* p : kPasswordKeys)
        if (qstrcmp(p, k) == 0)
            return true;
    return false;
}
}

QString ConfigFile::path()
{
    return ProgramFolder::file(QStringLiteral("config.ini"));
}

bool ConfigFile::read(Entries* entries, QString* error)
{
    QStringList lines;
    if (!TextFile::readLines(path(), &lines, error))
        return false;
    entries->clear();
    QString passwords[3];
    for (const QString& line : lines) {
        const QString value = line.mid(9);
        for (const char* k : kConfigKeys) {
            if (!line.startsWith(QLatin1String(k)))
                continue;
            bool password = false;
            for (int i = 0; i < 3; ++i) {
                if (qstrcmp(kPasswordKeys[i], k) == 0) {
                    passwords[i] = value;
                    password = true;
                }
            }
            if (!password)
                entries->append({QString::fromLatin1(k), value});
        }
    }
    if (!lines.isEmpty())
        for (int i = 0; i < 3; ++i)
            entries->append({QString::fromLatin1(kPasswordKeys[i]), ScrambleText(passwords[i], key(), -1)});
    return true;
}

bool ConfigFile::write(const QStringList& values, QString* error)
{
    QStringList lines;
    for (int i = 0; i < 20; ++i) {
        const QString& v = values.at(i);
        lines << QString::fromLatin1(kConfigKeys[i]) + (isPassword(kConfigKeys[i]) ? ScrambleText(v, key(), 0) : v);
    }
    return TextFile::writeLines(path(), lines, error);
}

bool ConfigCanHold(const QString& value)
{
    return TextFile::canHold(value);
}

QString ConfigCannotHoldMessage(const QString& what)
{
    return TextFile::cannotHoldMessage(what, QStringLiteral("la configuración"));
}
