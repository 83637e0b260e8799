// ADIF import:
//  1. reading and checking a file of 100,000 records (the reader and the repairs, without the
//     window's limit), side by side with adif-parser-ts (npm, run by Node.js) on the same file;
//  2. a file of 10,000 records imported through the import window (read, analysed, staged,
//     loaded, duplicates replaced) into a log of 10^4, 10^5 and 10^6 QSOs (or the sizes given);
//  3. files that would show a reader slower than linear, each at 10^5, 10^6 and 2*10^6 (fields
//     or records), beside adif-parser-ts: one record of that many fields; that many records
//     whose remark's length runs past its record; that many records whose lengths all run
//     into one long stretch of blanks at the end of the file; that many records whose remark
//     holds "<eor>" and a record with its right length; and that many records whose remark's
//     length runs past its record onto a field boundary of the next.
//  4. crafted files of 1, 2 and 4 MB beside an ordinary file of the same size: records whose
//     remarks all claim a length that runs to one far point of the file, where many fields of
//     other names stand and then a CALL (a reader that keeps such a length and takes it back
//     later reads that stretch once a record); and records whose remarks' lengths all run to
//     one far tag whose length is padded with blanks or zeros (a reader that reads that tag
//     anew for each length reads the padding once a record).
// Usage: bench_adifimport [SIZE ...] [--reader [NPM_DIR]] [--stress [NPM_DIR]] [--crafted]
//        [--no-window]
// (step 1 runs with --reader only, step 3 with --stress only, step 4 with --crafted only,
// step 2 unless --no-window; NPM_DIR holds node_modules/adif-parser-ts, by default the build
// folder's npm folder, where ./test.sh installs it)
//        bench_adifimport --write FILE RECORDS   writes the file of step 1 with that many records
//        bench_adifimport --write-utf8 FILE RECORDS  the same re-encoded as UTF-8, lengths in bytes
//        bench_adifimport --write-crafted FILE MB writes the file of step 4 of about that size
//        bench_adifimport --once FILE            reads FILE once, then reads and checks it once
// (for an instruction count: valgrind --tool=callgrind --toggle-collect='*readOnce*' or
// --toggle-collect='*readAndCheck*')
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

// The file re-encoded from code page 1252 to UTF-8, each length counted anew in bytes, as a
// program writing UTF-8 writes it.
QByteArray toUtf8Lengths(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8);
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype lt = bytes.indexOf('<', at);
        if (lt < 0) {
            out += bytes.mid(at);
            break;
        }
        out += bytes.mid(at, lt - at);
        const qsizetype colon = bytes.indexOf(':', lt), gt = bytes.indexOf('>', lt);
        if (colon < 0 || gt < 0 || colon > gt) {
            out += bytes.mid(lt, gt - lt + 1);
            at = gt + 1;
            continue;
        }
        const int length = bytes.mid(colon + 1, gt - colon - 1).toInt();
        const QByteArray value = QString::fromLatin1(bytes.mid(gt + 1, length)).toUtf8();
        out += bytes.mid(lt, colon - lt + 1) + QByteArray::number(value.size()) + ">" + value;
        at = gt + 1 + length;
    }
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Reads and checks every record as the import does, without the window.
int readAndCheck(const QString& path, int* records = nullptr)
{
    AdifFile file;
    if (!file.load(path))
        return -1;
    if (records)
        *records = file.recordCount();
    int accepted = 0;
    ImportedRecord r;
    bool noBand = false;
    // What the analysis tells of the reading, as the import window has it.
    ReadingNotes notes;
    notes.addReaderNotes(file);
    for (int i = 0; i < file.recordCount(); ++i) {
        if (AnalyseRecord(file, i, false, {}, &r, &noBand) == RecordFault::None)
            ++accepted;
        notes.addTwice(file, i, r.twice);
        notes.addLineBreaks(file, i, r.lineBreaks);
    }
    if (notes.lines().size() > 1000)
        return -2; // one line for each kind of guess and field, never one a record
    return accepted;
}

// Reads and checks the file runs times: the median time (wall and processor, ms), the records
// and the accepted ones.
struct Timed {
    double ms, cpuMs;
    int records, accepted;
};
Timed timeReadAndCheck(const QString& path, int runs)
{
    Timed t{};
    QList<double> cpu;
    t.ms = medianMs(runs, {}, [&] {
        const double c = cpuMs();
        t.accepted = readAndCheck(path, &t.records);
        cpu << cpuMs() - c;
    });
    t.cpuMs = medianOf(cpu);
    return t;
}

// Reads the file once, as the import window's "Abrir" does before the analysis.
int readOnce(const QString& path)
{
    AdifFile file;
    return file.load(path) ? file.recordCount() : -1;
}

// adif-parser-ts on the same file: its median time in ms and the records it found; a negative
// time when it could not run.
double npmMedianMs(const QString& npmDir, const QString& path, int runs, int* records)
{
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral(TIRVANE_BENCH_DIR "/npm_read_adif.js"), npmDir, path,
                                        QString::number(runs)});
    if (!node.waitForFinished(1800000) || node.exitCode() != 0) {
        std::printf("adif-parser-ts could not run (%s): install it with ./test.sh or pass NPM_DIR\n",
                    node.readAllStandardError().constData());
        return -1;
    }
    const QJsonObject o = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    *records = o.value(QStringLiteral("records")).toInt();
    return o.value(QStringLiteral("medianMs")).toDouble();
}

const QByteArray kQsoFields = "<CALL:6>EA1ABC<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>40m<MODE:3>SSB";

// One record of n fields.
QByteArray oneRecordOfFields(int n)
{
    QByteArray out = "Stress\r\n<EOH>\r\n" + kQsoFields;
    out.reserve(out.size() + qsizetype(n) * 14 + 16);
    for (int i = 0; i < n; ++i)
        out += "<APP_X_F:3>abc";
    return out + "<EOR>\r\n";
}

// A file of a header and n times the record.
QByteArray recordTimes(const QByteArray& record, int n)
{
    QByteArray out = "Stress\r\n<EOH>\r\n";
    out.reserve(out.size() + qsizetype(n) * record.size());
    for (int i = 0; i < n; ++i)
        out += record;
    return out;
}

// n records whose remark claims 60 bytes and holds 5: each length runs into the next record.
QByteArray lyingRecords(int n)
{
    return recordTimes(kQsoFields + "<COMMENT:60>short<EOR>\r\n", n);
}

// n records whose remark holds "<eor>" and a whole record with its right length: in a file of
// another program the CALL it holds would be the record's second, so each remark ends at its
// "<eor>" and the record it holds is read as one more; each is told.
QByteArray remarksHoldingRecords(int n)
{
    const QByteArray remark = "<eor><call:5>XX1XX<qso_date:8>20240102<time_on:4>1300<mode:2>CW<band:3>20m";
    return recordTimes(kQsoFields + "<COMMENT:" + QByteArray::number(remark.size()) + ">" + remark
                           + "<GRIDSQUARE:4>FF50<EOR>\r\n",
                       n);
}

// n records whose remark's length runs past its record and ends on a field boundary inside the
// next one: each is kept until the next record's fields come again, then read back to its <EOR>.
QByteArray lyingOntoBoundaries(int n)
{
    // "short<EOR>\r\n" and the next record's CALL field.
    return recordTimes(kQsoFields + "<COMMENT:26>short<EOR>\r\n", n);
}

// Records whose remarks all claim a length that runs to one far point, where as many fields of
// other names stand and then a CALL, to about size bytes.
QByteArray lengthsToOneFarPoint(qsizetype size)
{
    const QByteArray head = "Stress\r\n<EOH>\r\n";
    const QByteArray before = kQsoFields + "<COMMENT:";
    const QByteArray after = ">short<EOR>\r\n";
    const qsizetype recordSize = before.size() + 10 + after.size();
    // A field "<APP_X_" i ":1>a" for each record.
    const qsizetype fieldSize = 12 + QByteArray::number(size / recordSize).size();
    const int n = int(size / (recordSize + fieldSize));
    const qsizetype farPoint = head.size() + recordSize * n;
    QByteArray out = head;
    out.reserve(size + 64);
    for (int i = 0; i < n; ++i) {
        const qsizetype valueAt = head.size() + recordSize * i + before.size() + 10 + 1;
        out += before + QByteArray::number(farPoint - valueAt).rightJustified(10, '0') + after;
    }
    for (int i = 0; i < n; ++i)
        out += "<APP_X_" + QByteArray::number(i) + ":1>a";
    return out + "<CALL:4>EA9Z<EOR>\r\n";
}

// Records whose remarks all claim a length that runs to one far tag whose length is padded with
// blanks (or zeros), half the file long, to about size bytes: a reader that reads that tag anew
// for every length it checks reads the padding once a record.
QByteArray lengthsToOnePaddedTag(qsizetype size, char pad)
{
    const QByteArray head = "Stress\r\n<EOH>\r\n";
    const QByteArray before = kQsoFields + "<COMMENT:";
    const QByteArray after = ">short<EOR>\r\n";
    const qsizetype recordSize = before.size() + 10 + after.size();
    const int n = int(size / 2 / recordSize);
    const qsizetype tagAt = head.size() + recordSize * n;
    const qsizetype padding = size - tagAt;
    QByteArray out = head;
    out.reserve(size + 64);
    for (int i = 0; i < n; ++i) {
        const qsizetype valueAt = head.size() + recordSize * i + before.size() + 10 + 1;
        const qsizetype end = tagAt;
        out += before + QByteArray::number(end - valueAt).rightJustified(10, '0') + after;
    }
    return out + "<A:" + QByteArray(padding, pad) + "1>x<EOR>\r\n";
}

// An ordinary file (makeFile) of about size bytes, in code page 1252 or re-encoded as UTF-8
// with its lengths counted anew.
QByteArray ordinaryFile(qsizetype size, bool utf8 = false)
{
    const qsizetype perRecord = makeFile(100).size() / 100;
    const QByteArray bytes = makeFile(int(size / perRecord));
    return utf8 ? toUtf8Lengths(bytes) : bytes;
}

// n records whose remarks' lengths all end somewhere in one stretch of n blanks at the end of
// the file, followed by text that is no field.
QByteArray lengthsIntoOneBlankStretch(int n)
{
    const QByteArray head = "Stress\r\n<EOH>\r\n";
    const QByteArray before = kQsoFields + "<COMMENT:";
    const QByteArray after = ">short<EOR>\r\n";
    // Every record the same size: the lengths' digits padded to ten places.
    const qsizetype recordSize = before.size() + 10 + after.size();
    const qsizetype blanksAt = head.size() + recordSize * n;
    QByteArray out = head;
    out.reserve(blanksAt + n + 8);
    for (int i = 0; i < n; ++i) {
        const qsizetype valueAt = head.size() + recordSize * i + before.size() + 10 + 1;
        const qsizetype end = blanksAt + (qsizetype(i) * 7919) % n; // spread over the stretch
        out += before + QByteArray::number(end - valueAt).rightJustified(10, '0') + after;
    }
    out += QByteArray(n, ' ');
    return out + "junk";
}
}

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    FakeDialogs& dialogs = bench.dialogs;
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.value(0) == QLatin1String("--write") && args.size() == 3) {
        const QByteArray bytes = makeFile(args.at(2).toInt());
        std::printf("%s: %d records, %.1f MB\n", qPrintable(args.at(1)), args.at(2).toInt(), bytes.size() / 1e6);
        return writeFile(args.at(1), bytes) ? 0 : 1;
    }
    if (args.value(0) == QLatin1String("--write-utf8") && args.size() == 3) {
        const QByteArray bytes = toUtf8Lengths(makeFile(args.at(2).toInt()));
        std::printf("%s: %d records in UTF-8, %.2f MB\n", qPrintable(args.at(1)), args.at(2).toInt(), bytes.size() / 1e6);
        return writeFile(args.at(1), bytes) ? 0 : 1;
    }
    if (args.value(0) == QLatin1String("--write-crafted") && args.size() == 3) {
        const QByteArray bytes = lengthsToOneFarPoint(qsizetype(args.at(2).toDouble() * 1e6));
        std::printf("%s: %.2f MB\n", qPrintable(args.at(1)), bytes.size() / 1e6);
        return writeFile(args.at(1), bytes) ? 0 : 1;
    }
    if (args.value(0) == QLatin1String("--once") && args.size() == 2) {
        const int records = readOnce(args.at(1));
        const int accepted = readAndCheck(args.at(1));
        std::printf("%d records read, %d accepted\n", records, accepted);
        return accepted >= 0 ? 0 : 1;
    }
    const int reader = int(args.indexOf(QStringLiteral("--reader")));
    const int stress = int(args.indexOf(QStringLiteral("--stress")));
    const int npmAt = reader >= 0 ? reader : stress;
    const QString npmDir = npmAt >= 0 && npmAt + 1 < args.size() && !args.at(npmAt + 1).startsWith(QLatin1Char('-'))
                                   && args.at(npmAt + 1).toInt() == 0
                               ? args.at(npmAt + 1)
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

    if (stress >= 0) {
        // 3. Files that would show a reader slower than linear.
        const struct {
            const char* what;
            QByteArray (*make)(int);
        } kinds[] = {{"one record of %d fields", oneRecordOfFields},
                     {"%d records, each remark's length past its record", lyingRecords},
                     {"%d records, every length ending in one stretch of blanks", lengthsIntoOneBlankStretch},
                     {"%d records, each remark holding <eor> and a record", remarksHoldingRecords},
                     {"%d records, each remark's length past its record onto a field boundary", lyingOntoBoundaries}};
        for (const auto& kind : kinds) {
            for (const int n : {100000, 1000000, 2000000}) {
                const QString path = dir.filePath(QStringLiteral("stress.adi"));
                const QByteArray bytes = kind.make(n);
                writeFile(path, bytes);
                const int runs = n >= 1000000 ? 3 : 5;
                const Timed ours = timeReadAndCheck(path, runs);
                std::printf(kind.what, n);
                std::printf(" (%.1f MB): read and checked %.0f ms (median of %d; processor time %.0f ms), "
                            "%d records, %d accepted",
                            bytes.size() / 1e6, ours.ms, runs, ours.cpuMs, ours.records, ours.accepted);
                int theirRecords = 0;
                const double theirs = npmMedianMs(npmDir, path, runs, &theirRecords);
                if (theirs >= 0)
                    std::printf("; adif-parser-ts %.0f ms, %d records", theirs, theirRecords);
                std::printf("\n");
                std::fflush(stdout);
            }
        }
    }

    if (args.contains(QStringLiteral("--crafted"))) {
        // 4. Crafted shapes beside an ordinary file of the same size.
        const struct {
            const char* what;
            std::function<QByteArray(qsizetype)> make;
        } kinds[] = {{"ordinary file", [](qsizetype size) { return ordinaryFile(size); }},
                     {"lengths to one far point", lengthsToOneFarPoint},
                     {"lengths to one tag padded with blanks", [](qsizetype size) { return lengthsToOnePaddedTag(size, ' '); }},
                     {"lengths to one tag padded with zeros", [](qsizetype size) { return lengthsToOnePaddedTag(size, '0'); }}};
        for (const double mb : {1.0, 2.0, 4.0}) {
            double ordinary = 0;
            for (const auto& kind : kinds) {
                const QString path = dir.filePath(QStringLiteral("crafted.adi"));
                const QByteArray bytes = kind.make(qsizetype(mb * 1e6));
                writeFile(path, bytes);
                const Timed t = timeReadAndCheck(path, kRuns);
                if (ordinary == 0)
                    ordinary = t.cpuMs;
                std::printf("%.1f MB, %s: read and checked %.1f ms (median of %d; processor time %.1f ms, %.1f times the "
                            "ordinary file's), %d records, %d accepted\n",
                            bytes.size() / 1e6, kind.what, t.ms, kRuns, t.cpuMs, t.cpuMs / ordinary, t.records, t.accepted);
                std::fflush(stdout);
            }
        }
    }

    // 2. 10,000 records through the window into a log of each size.
    for (const int total : args.contains(QStringLiteral("--no-window")) ? QList<int>() : benchSizes(argc, argv)) {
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
