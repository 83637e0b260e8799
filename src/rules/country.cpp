#include "rules/country.h"

#include "core/state.h"
#include "formats/textfile.h"

#include <QHash>

namespace {
// Prefix -> country of the first line that has that prefix, over the searchable part of the
// table (the lines in front of the first blank one). Built from one table; rebuilt when the
// table in app() is no longer the one it was built from.
struct CountryIndex {
    QStringList source; // shares the data of the table it was built from
    bool built = false;
    QHash<QString, QString> countries;
    qsizetype longestPrefix = 0;
};

CountryIndex& index()
{
    static CountryIndex idx;
    return idx;
}

void buildIndex(const QStringList& table)
{
    CountryIndex& idx = index();
    idx.source = table;
    idx.built = true;
    idx.countries.clear();
    idx.longestPrefix = 0;
    idx.countries.reserve(table.size());
    for (const QString& line : table) {
        // A blank line ends the searchable table: every line behind it is kept but never searched.
        if (line.isEmpty())
            break;
        const qsizetype first = line.indexOf(QLatin1Char(';'));
        // A line without ";" has no prefix field: it matches no callsign, and the lines behind
        // it are still searched.
        if (first < 0)
            continue;
        const QString prefix = line.left(first);
        if (idx.countries.contains(prefix))
            continue; // the first line of a prefix wins
        const qsizetype last = line.lastIndexOf(QLatin1Char(';'));
        idx.countries.insert(prefix, line.mid(last + 1).left(100));
        idx.longestPrefix = qMax(idx.longestPrefix, prefix.size());
    }
}

const CountryIndex& currentIndex()
{
    const QStringList& table = app().DxccTable;
    CountryIndex& idx = index();
    if (!idx.built || idx.source.size() != table.size() || idx.source.constData() != table.constData())
        buildIndex(table);
    return idx;
}
}

void SetDxccTable(const QStringList& lines)
{
    QStringList table;
    table.reserve(lines.size());
    for (const QString& line : lines)
        table.append(line.trimmed());
    app().DxccTable = table;
    buildIndex(app().DxccTable);
}

void LoadDxccFile(const QString& path)
{
    QStringList lines;
    if (!TextFile::readLines(path, &lines))
        lines.clear();
    SetDxccTable(lines);
}

CallResult CountryOfCall(QString& call)
{
    if (call.isEmpty())
        return CallResult::noValue();
    const QString full = call;
    const CountryIndex& idx = currentIndex();

    // Longest prefix first, down to the empty prefix (which only a line starting with ";" has).
    const QString* country = nullptr;
    qsizetype n = qMin(full.size(), idx.longestPrefix);
    for (; n >= 0; --n) {
        auto it = idx.countries.constFind(full.left(n));
        if (it != idx.countries.constEnd()) {
            country = &it.value();
            break;
        }
    }
    if (!country) {
        call.clear();
        return CallResult::noValue();
    }
    call = full.left(n);
    if (*country == QLatin1String("Argentina")) {
        const qsizetype slash = full.indexOf(QLatin1Char('/'));
        const QString suffix = slash >= 0 ? full.mid(slash + 1, 5) : full.mid(3, 10);
        return ProvinceFromSuffix(suffix);
    }
    return CallResult::fromText(*country);
}
