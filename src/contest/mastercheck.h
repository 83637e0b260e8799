#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// One line of the MasterCheck box: a call of the master list and how it agrees with the
// typed text. marks is empty for a call that begins with the typed text; for a near miss it
// holds one mark per character of the call: '-' where it equals the typed character at the
// same place, '!' where it differs or the typed text is shorter.
struct MasterCheckLine {
    QString call;
    QString marks;
};

// The calls of the master list that begin with typed (capitals and small letters differing),
// in list order, then the near misses: calls with typed's first two characters, any third
// character, typed's characters 4 to 13, and any rest ('?' typed stands for any character).
// A near miss already listed is not listed again. The near misses stop once more than 15
// calls have been counted, the calls of the first part and the near misses already listed
// included. Typed texts of fewer than 3 characters match nothing.
QList<MasterCheckLine> MatchMasterCalls(const QStringList& calls, const QString& typed);
