#include "rules/configfile.h"

#include "core/programfolder.h"
#include "formats/textfile.h"
#include "rules/scramble.h"

#include <QHash>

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

QStringList ConfigFile::splitLines(QByteArray bytes)
{
    // Editors write the file back with their own line ends: CR, LF and CR LF each end a line.
    // A byte-order mark left by an editor is no part of the first key.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines << QString::fromLatin1(bytes.constData() + start, i - start);
        if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << QString::fromLatin1(bytes.constData() + start, n - start);
    return lines;
}

namespace {
// The key a line with a NUL was meant for: the key that its first nine characters spell, a NUL
// standing for the character it took the place of ("Oper\0dor=") or for nothing at all
// ("Opera\0dor="); null when the line is no setting's.
const char* keyOfDamagedLine(const QString& line)
{
    QString without = line;
    without.remove(QChar(0));
    for (const char* k : kConfigKeys) {
        if (without.startsWith(QLatin1String(k)))
            return k;
        bool same = line.size() >= 9;
        for (int i = 0; i < 9 && same; ++i)
            same = line.at(i) == QLatin1Char(k[i]) || line.at(i).unicode() == 0;
        if (same)
            return k;
    }
    return nullptr;
}
}

bool ConfigFile::read(Entries* entries, QString* error, QList<Refused>* refused)
{
    QByteArray bytes;
    if (!TextFile::readBytes(path(), &bytes, error))
        return false;
    const QStringList lines = splitLines(bytes);
    entries->clear();
    if (refused)
        refused->clear();
    QString passwords[3];
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines.at(n);
        // A NUL cuts a text short wherever it goes (a stored QSO shows "LU1" of "LU1\0ZZZ"):
        // the line is refused whole, and its setting is left as it was.
        // A line that is no setting's is passed over, as any line that holds no key.
        if (line.contains(QChar(0))) {
            const char* k = keyOfDamagedLine(line);
            if (k && refused)
                refused->append({n + 1, QString::fromLatin1(k)});
            continue;
        }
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

QString ConfigFile::settingName(const QString& key)
{
    static const QHash<QString, const char*> names = {
        {QStringLiteral("Estacion="), "la Señal Distintiva de la Estación"},
        {QStringLiteral("Operador="), "el Operador"},
        {QStringLiteral("DiferUTC="), "la Diferencia UTC"},
        {QStringLiteral("LogenUso="), "el Log en uso"},
        {QStringLiteral("GridLoca="), "el Grid Locator"},
        {QStringLiteral("UserLdA_="), "el Usuario de la cuenta de LdA"},
        {QStringLiteral("PassLdA_="), "la Contraseña de la cuenta de LdA"},
        {QStringLiteral("NoBorrar="), "\"No Borrar\""},
        {QStringLiteral("Pantalla="), "la Pantalla Oscura"},
        {QStringLiteral("HAMQuser="), "el Usuario de QRZ.com"},
        {QStringLiteral("HAMQpass="), "la Contraseña de QRZ.com"},
        {QStringLiteral("LDAQuser="), "el Usuario de Log de Argentina"},
        {QStringLiteral("LDAQpass="), "la Contraseña de Log de Argentina"},
        {QStringLiteral("eQSLuser="), "el Usuario de eQSL"},
        {QStringLiteral("eQSLpass="), "la Contraseña de eQSL"},
        {QStringLiteral("ArcAudio="), "el Archivo de audio"},
        {QStringLiteral("Puerto  ="), "el Puerto del PTT"},
        {QStringLiteral("PinPTT  ="), "la Pata del PTT (RTS o DTR)"},
        {QStringLiteral("TAntes  ="), "el Tiempo antes del PTT"},
        {QStringLiteral("TDespues="), "el Tiempo después del PTT"}};
    const auto it = names.constFind(key);
    return it == names.cend() ? QString() : QString::fromUtf8(*it);
}

QString ConfigFile::refusalMessage(const QList<Refused>& refused)
{
    QStringList lines;
    for (const Refused& r : refused)
        lines << QStringLiteral("- línea %1: %2").arg(r.line).arg(settingName(r.key));
    const QString what = refused.size() == 1
                             ? QStringLiteral("Ese valor no se leyó: escríbalo de nuevo")
                             : QStringLiteral("Esos valores no se leyeron: escríbalos de nuevo");
    return QStringLiteral("La configuración guardada (config.ini) tiene un carácter nulo en:\r\n%1\r\n"
                          "%2 en la Configuración y pulse Guardar.")
        .arg(lines.join(QStringLiteral("\r\n")), what);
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
