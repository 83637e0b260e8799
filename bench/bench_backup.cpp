// The whole-base backup of a database of 10^4, 10^5 and 10^6 QSOs (or the sizes given as
// arguments) in four logs: "Hacer ADIF" through the
// save dialogue (every row read, the records built, the file written), the backup window's
// filling, and the dated copy of the database file. Each figure is the median of several runs.
// Usage: bench_backup [SIZE ...]
#include "benchlog.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "import_backup/backup.h"
#include "import_backup/backupwindow.h"
#include "fakes/fakes.h"
#include "platform/platform.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication a(argc, argv);
    FakeDialogs dialogs;
    FakeShell shell;
    FakeClock clock;
    platform().dialogs = &dialogs;
    platform().shell = &shell;
    platform().clock = &clock;
    installRealPlatform();
    app().ProgramVersion = QString::fromLatin1(kProgramVersion);

    for (const int total : benchSizes(argc, argv)) {
        QTemporaryDir dir;
        ProgramFolder::set(dir.path());
        ProgramFolder::prepare(dir.path(), nullptr);
        const int runs = benchRuns(total);
        const QStringList logs = {QStringLiteral("Base 1"), QStringLiteral("Concurso"), QStringLiteral("Satélites"),
                                  QStringLiteral("Portable")};
        benchBase(dir.path(), QStringLiteral("backup-%1").arg(total), [&] {
            buildBenchLog(total, [&](int k, QsoRow& r) {
                r.NombreLog = logs.at(k % 4);
                r.LdA = QString::number(k % 3);
                if (k % 5 == 0)
                    r.Obs = QStringLiteral("Córdoba, muy buena señal");
                if (k % 7 == 0)
                    r.SuGrid = QStringLiteral("GF05");
                if (k % 4 == 2)
                    r.Nombre_Sat = QStringLiteral("AO-91");
            });
        });
        std::printf("base of %d QSOs in four logs (median of %d runs)\n", total, runs);

        BackupWindow* w = Windows::form15();
        const double filling = medianMs(runs, {}, [&] { w->FillBackupWindow(); });
        std::printf("  backup window filled: %8.1f ms (logs %s, QSOs %s)\n", filling, qPrintable(w->Label1->text()),
                    qPrintable(w->Label2->text()));

        const QString file = dir.filePath(QStringLiteral("backup.adi"));
        const double backup = medianMs(
            runs,
            [&] {
                QFile::remove(file);
                w->FillBackupWindow(); // the button is enabled again by a filling only
                dialogs.messages.clear();
                dialogs.files = {file};
                dialogs.answers = {MsgResult::No}; // "Guardado! Desea verlo?"
            },
            [&] { w->Command1->click(); });
        std::printf("  Hacer ADIF, whole base: %8.1f ms (file of %.1f MB; %s)\n", backup,
                    double(QFileInfo(file).size()) / 1e6,
                    dialogs.lastText().contains(QLatin1String("Guardado!")) ? "saved" : "NOT SAVED");

        const QString copy = Backup::DatedCopyPath(clock.now().date());
        QString error;
        const double copying = medianMs(runs, {}, [&] {
            if (!Backup::CopyDatabase(copy, &error))
                std::printf("copy failed: %s\n", qPrintable(error));
        });
        std::printf("  database copy: %8.1f ms (%.1f MB)\n", copying, double(QFileInfo(copy).size()) / 1e6);
        Windows::destroyAll();
        Db::close();
    }
    Windows::destroyAll();
    return 0;
}
