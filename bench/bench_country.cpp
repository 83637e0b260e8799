// Time of one country lookup over the shipped prefix table.
#include "core/programfolder.h"
#include "core/state.h"
#include "rules/country.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication a(argc, argv);
    const QString path = ProgramFolder::shippedDir() + QStringLiteral("/dxcc.txt");
    QElapsedTimer load;
    load.start();
    LoadDxccFile(path);
    const qint64 loadUs = load.nsecsElapsed() / 1000;
    if (app().DxccTable.isEmpty()) {
        std::fprintf(stderr, "No table in %s\n", qPrintable(path));
        return 1;
    }

    // Callsigns as they are typed: known prefixes with suffixes, portables, and some that match nothing.
    QStringList calls;
    QRandomGenerator rng(12345);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (const QString& line : app().DxccTable) {
        const qsizetype semi = line.indexOf(QLatin1Char(';'));
        if (semi <= 0)
            continue;
        QString call = line.left(semi);
        if (!call.back().isDigit())
            call += QString::number(rng.bounded(10));
        for (int k = 0; k < 3; ++k)
            call += letters.at(rng.bounded(26));
        calls << call;
        if (calls.size() % 7 == 0)
            calls << call + QStringLiteral("/P");
    }
    calls << QStringLiteral("QQ9QQQQQQQQQQQ") << QStringLiteral("1234567890ABCDE") << QStringLiteral("LU1ABC/X");

    const int rounds = 20;
    qint64 lookups = 0;
    int found = 0;
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < rounds; ++r) {
        for (const QString& c : calls) {
            QString work = c;
            if (CountryOfCall(work).isText())
                ++found;
            ++lookups;
        }
    }
    const double us = double(t.nsecsElapsed()) / 1000.0 / double(lookups);
    std::printf("dxcc.txt: %lld lines, loaded and indexed in %lld us\n",
                static_cast<long long>(app().DxccTable.size()), static_cast<long long>(loadUs));
    std::printf("%lld lookups (%d found): %.3f us per callsign (goal: under 50 us)\n",
                static_cast<long long>(lookups), found, us);
    return 0;
}
