// MasterCheck matching over the shipped master.txt (about 85,000 calls): the time per
// keystroke for typed texts, and the time to fill the contest window's box for "VE3".
#include "benchlog.h"

#include "contest/contestwindow.h"
#include "contest/mastercheck.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "formats/textfile.h"

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <cstdio>

int main(int argc, char** argv)
{
    // The shipped list, as a first start copies it into the program folder.
    QTemporaryDir dir;
    ProgramFolder::set(dir.path());
    ProgramFolder::prepare(dir.path(), nullptr);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication a(argc, argv);
    QStringList lines;
    if (!TextFile::readLines(ProgramFolder::file(QStringLiteral("master.txt")), &lines)) {
        std::printf("no master.txt\n");
        return 1;
    }
    QStringList& calls = app().MasterCalls;
    for (const QString& line : lines) {
        if (!line.contains(QLatin1Char('#')) && !line.trimmed().isEmpty())
            calls << line.trimmed().toUpper();
    }
    std::printf("%lld calls\n", qlonglong(calls.size()));
    for (const char* typed : {"VE3", "VE3X", "VE3XY", "DL1", "K1A", "LU1", "ZZ9"}) {
        int listed = 0;
        const double ms = medianMs(21, {}, [&] { listed = int(MatchMasterCalls(calls, QLatin1String(typed)).size()); });
        std::printf("match %-6s %4d listed  %.3f ms (median of 21; goal under 5 ms)\n", typed, listed, ms);
    }
    ContestWindow w;
    w.show();
    const double fill = medianMs(11, {}, [&] { w.ShowMasterCheckMatches(QStringLiteral("VE3")); });
    std::printf("fill the box for VE3: %d lines, %.3f ms (median of 11, matching included)\n", w.List1->count(), fill);
    return 0;
}
