#include "contest/mastercheck.h"

#include <QSet>

namespace {
bool sameAt(const QString& call, const QString& typed, int i)
{
    return typed.at(i) == QLatin1Char('?') || call.at(i) == typed.at(i);
}

// typed's first two characters, any one character, typed's characters 4 to 13, any rest.
bool nearMiss(const QString& call, const QString& typed)
{
    const int fixed = qMin(int(typed.size()), 13);
    if (call.size() < qMax(3, fixed) || !sameAt(call, typed, 0) || !sameAt(call, typed, 1))
        return false;
    for (int i = 3; i < fixed; ++i) {
        if (!sameAt(call, typed, i))
            return false;
    }
    return true;
}
}

QList<MasterCheckLine> MatchMasterCalls(const QStringList& calls, const QString& typed)
{
    QList<MasterCheckLine> lines;
    if (typed.size() < 3)
        return lines;
    QSet<QString> listed;
    int count = 0;
    for (const QString& call : calls) {
        if (call.startsWith(typed)) {
            lines.append({call, QString()});
            listed.insert(call);
            ++count;
        }
    }
    for (const QString& call : calls) {
        if (nearMiss(call, typed)) {
            if (!listed.contains(call)) {
                QString marks(call.size(), QLatin1Char('!'));
                for (int i = 0; i < qMin(call.size(), typed.size()); ++i) {
                    if (call.at(i) == typed.at(i))
                        marks[i] = QLatin1Char('-');
                }
                lines.append({call, marks});
                listed.insert(call);
            }
            ++count;
        }
        if (count > 15)
            break;
    }
    return lines;
}
