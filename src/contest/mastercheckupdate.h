#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

class ContestWindow;

// The master call list master.txt: a date line (it holds "#"; without the "#" it is the
// list's date) and one call a line. The maker's web site publishes a current copy.
namespace MasterList {
// The date of a date line's text, "#" removed ("12/03/2024", "2024-03-12"); invalid when it
// reads as no date.
QDate MasterListDateOf(const QString& text);
// Reads a master list the way start-up does: every line trimmed and upper-cased; a line with
// "#" gives MasterListDate, every other line is the next of MasterCalls; sets
// MasterCallCount. False (state untouched) when the file cannot be read.
bool LoadMasterCallList(const QString& path);

// The web copy as webomc.txt keeps it: every LF followed by CR, then CR LF, Latin-1.
QByteArray WebCopyFileBytes(const QString& text);
// The web copy's date: characters 2 to 12 of its first line (its leading "#" skipped).
QDate WebCopyDate(const QString& text);
// The web copy as master.txt: its date line, then its calls, one a line (blank lines left
// out). Empty when the copy has no date line first.
QStringList WebCopyMasterLines(const QString& text);

// The menu's update (interactive: every outcome is told) and the check after activation
// (quiet on failure; asks before it updates, and then fetches again).
void UpdateMasterCheckFile(ContestWindow* window);
void CheckMasterCheckAge(ContestWindow* window);

// The merge tool: the calls of newFile that the list does not hold, compared without line
// ends, appended to the list's calls; the result is written to outFile, one call a line.
struct MergeResult {
    QStringList newCalls;   // every non-empty line of newFile
    QStringList current;    // the list's calls
    QStringList added;      // newCalls that current does not hold
    QStringList merged;     // current, then added
};
bool MergeMasterCallList(const QString& newFile, const QStringList& calls, const QString& outFile,
                         MergeResult* result, QString* error = nullptr);
}
