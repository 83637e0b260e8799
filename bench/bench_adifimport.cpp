// ADIF import:
//  1. reading and checking a file of 100,000 records (the reader and the repairs, without the
//     window's limit), side by side with adif-parser-ts (npm, run by Node.js) on the same file;
//  2. a file of 10,000 records imported through the import window (read, analysed, staged,
//     loaded, duplicates replaced) into a log of 10^4, 10^5 and 10^6 QSOs (or the sizes given).
// Usage: bench_adifimport [SIZE ...] [--reader [NPM_DIR]]   (step 1 runs with --reader only;
// NPM_DIR holds node_modules/adif-parser-ts, by default the build folder's npm folder, where
// ./test.sh installs it)
#include "benchlog.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "formats/adifreader.h"
#include "import_backup/adifimport.h"
#include "import_backup/importwindow.h"
#include "main_window/mainwindow.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "store/database.h"
#include "store/qso.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {
const int kRuns = 5;

double medianOf(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Processor time of the process in ms: on a machine shared with other work, the wall time
// also counts the waits for a free processor.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// QSO k of the benchmark log (buildBenchLog): three a minute, five minutes apart from 2000 on.
QDateTime logTime(int k)
{
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0)).addSecs(300LL * (k / 3));
}

QByteArray field(const char* tag, const QByteArray& value)
{
    return "<" + QByteArray(tag) + ":" + QByteArray::number(value.size()) + ">" + value + " ";
}

// A file as logging programs write it: a header, then one record a line with some twenty
// fields; every tenth record repeats a QSO of the benchmark log two minutes later.
QByteArray makeFile(int records, int logSize = 100000)
{
    QByteArray out = "Generated for the import benchmark\r\n<ADIF_VER:5>3.1.4 <PROGRAMID:5>Bench <EOH>\r\n";
    static const char* modes[] = {"SSB", "CW", "FT8", "FM", "DSTAR", "RTTY"};
    static const char* bands[] = {"40m", "20m", "15m", "10m", "2m", "80m"};
    static const char* freqs[] = {"7.074", "14.074", "21.074", "28.074", "145.500", "3.573"};
    for (int i = 0; i < records; ++i) {
        QByteArray r;
        QDateTime t = QDateTime(QDate(2022, 1, 1), QTime(0, 0)).addSecs(97LL * i);
        QByteArray call = "EA" + QByteArray::number(i % 10) + "X" + QByteArray::number(i);
        QByteArray mode = modes[i % 6], band = bands[i % 6], freq = freqs[i % 6];
        if (i % 10 == 0) {
            const int k = (i * 7) % logSize;
            t = logTime(k).addSecs(120);
            call = "LU" + QByteArray::number(k % 9000) + "ABC";
            mode = k % 3 ? "SSB" : "CW";
            band = "40m";
            freq = "7.050";
        }
        r += field("CALL", call);
        r += field("QSO_DATE", t.toString(QStringLiteral("yyyyMMdd")).toLatin1());
        r += field("TIME_ON", t.toString(QStringLiteral("HHmmss")).toLatin1());
        r += field("BAND", band);
        r += field("FREQ", freq);
        r += field("MODE", mode);
        r += field("RST_SENT", i % 4 ? "59" : "");
        r += field("RST_RCVD", "57");
        r += field("STATION_CALLSIGN", "LU1ZZZ");
        r += field("OPERATOR", "LU1ZZZ");
        r += field("MY_GRIDSQUARE", "GF05tj");
        r += field("GRIDSQUARE", "IN80dk");
        r += field("NAME", "Jos\xe9 Mar\xed" "a");
        r += field("QTH", "C\xf3rdoba");
        r += field("COMMENT", i % 3 ? "Saludos desde la costa, 73" : "");
        r += field("COUNTRY", "Spain");
        r += field("DXCC", "281");
        r += field("CQZ", "14");
        r += field("ITUZ", "37");
        r += field("QSL_SENT", "N");
        r += field("QSL_RCVD", "Y");
        r += field("APP_BENCH_SERIAL", QByteArray::number(i));
        out += r + "<EOR>\r\n";
    }
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Reads and checks every record as the import does, without the window.
int readAndCheck(const QString& path)
{
    AdifFile file;
    if (!file.load(path))
        return -1;
    int accepted = 0;
    ImportedRecord r;
    bool noBand = false;
    for (int i = 0; i < file.recordCount(); ++i)
        if (AnalyseRecord(file, i, false, {}, &r, &noBand) == RecordFault::None)
            ++accepted;
    return accepted;
}
}

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    FakeDialogs& dialogs = bench.dialogs;
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const int reader = int(args.indexOf(QStringLiteral("--reader")));
    const QString npmDir = reader >= 0 && reader + 1 < args.size() ? args.at(reader + 1)
                                                                   : QStringLiteral(TIRVANE_NPM_DIR);
    QTemporaryDir dir;
    ProgramFolder::set(dir.path());
    ProgramFolder::prepare(dir.path(), nullptr);
    if (reader >= 0) {
        // 1. Reading and checking 100,000 records.
        const QString big = dir.filePath(QStringLiteral("big.adi"));
        const QByteArray bigBytes = makeFile(100000);
        writeFile(big, bigBytes);
        QList<double> oursCpu;
        int accepted = 0;
        const double ours = medianMs(kRuns, {}, [&] {
            const double cpu = cpuMs();
            accepted = readAndCheck(big);
            oursCpu << cpuMs() - cpu;
        });
        std::printf("file of 100,000 records, %.1f MB\n", bigBytes.size() / 1e6);
        std::printf("read and checked by the import: %.0f ms (median of %d; processor time %.0f ms), %d records accepted\n",
                    ours, kRuns, medianOf(oursCpu), accepted);
        QProcess node;
        node.start(QStringLiteral("node"), {QStringLiteral(TIRVANE_BENCH_DIR "/npm_read_adif.js"), npmDir, big,
                                            QString::number(kRuns)});
        if (node.waitForFinished(600000) && node.exitCode() == 0) {
            const QJsonObject o = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
            const double theirs = o.value(QStringLiteral("medianMs")).toDouble();
            std::printf("read by adif-parser-ts:         %.0f ms (median of %d), %d records\n", theirs, kRuns,
                        o.value(QStringLiteral("records")).toInt());
            std::printf("the import is %.1f times as fast (goal: at least 2)\n", theirs / ours);
        } else {
            std::printf("adif-parser-ts could not run (%s): install it with ./test.sh or pass NPM_DIR\n",
                        node.readAllStandardError().constData());
        }
    }

    // 2. 10,000 records through the window into a log of each size.
    for (const int total : benchSizes(argc, argv)) {
        QTemporaryDir logDir;
        ProgramFolder::set(logDir.path());
        ProgramFolder::prepare(logDir.path(), nullptr);
        benchBase(logDir.path(), QStringLiteral("import-%1").arg(total), [total] { buildBenchLog(total); });
        const QString small = logDir.filePath(QStringLiteral("small.adi"));
        writeFile(small, makeFile(10000, total));
        app().CurrentLogName = QStringLiteral("Base 1");
        MainWindow* main = Windows::form1();
        main->InitMainWindow();
        main->ShowFirstPage();
        qint64 lastId = 0;
        {
            QSqlQuery q;
            Db::select(q, QStringLiteral("SELECT MAX(id) FROM Tabla1"));
            q.next();
            lastId = q.value(0).toLongLong();
        }
        QList<double> windowCpu;
        QString counts;
        AdifImportWindow* w = nullptr;
        const double window = medianMs(
            kRuns,
            [&] {
                // Back to the log as it was before the last run.
                Db::exec(QStringLiteral("DELETE FROM Tabla1 WHERE id>?"), {lastId});
                w = Windows::form12();
                w->PrepareForOpening();
                w->show();
                dialogs.clear();
                dialogs.files << small;
                dialogs.answers << MsgResult::Yes; // replace the duplicates
            },
            [&] {
                const double cpu = cpuMs();
                w->Command1->click();
                w->Command3->click();
                windowCpu << cpuMs() - cpu;
                counts = QStringLiteral("%1 new, %2 duplicates replaced").arg(w->Label9->text(), w->Label10->text());
            });
        std::printf("10,000 records imported through the window into a log of %d: %.0f ms (median of %d; "
                    "processor time %.0f ms); %s\n",
                    total, window, kRuns, medianOf(windowCpu), qPrintable(counts));
        Windows::destroyAll();
        Db::close();
    }
    return 0;
}
