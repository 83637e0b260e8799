#include "ui/adifsave.h"

#include "core/state.h"
#include "formats/textfile.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "ui/exportfile.h"

#include <QWidget>

namespace {
const QString kTitle = QStringLiteral("Exportar a ADIF ...");
const QString kFilter = QStringLiteral("ADIF (*.adi)");
}

Adif::SaveResult Adif::AdifSaveFlow(QWidget* window, const RecordWriter& records, const std::function<void()>& prepare,
                                    const SaveOptions& options)
{
    return AdifSaveFlow(
        window,
        [&records](QByteArray* bytes, const std::function<bool()>&, int* lossyQsos, QString* error) {
            QStringList lines;
            if (!records(&lines, lossyQsos, error))
                return false;
            *bytes = AdifFileBytes({}, lines, false);
            return true;
        },
        prepare, options);
}

Adif::SaveResult Adif::AdifSaveFlow(QWidget* window, const RecordStream& records, const std::function<void()>& prepare,
                                    const SaveOptions& options)
{
    Dialogs* dialogs = platform().dialogs;
    const QString path = ExportFile::ChooseExportFile(window, kTitle, kFilter, false);
    if (path.isEmpty())
        return SaveResult::Cancelled;
    if (prepare)
        prepare();

    // Written beside the target and put in its place when complete: a failure never leaves a
    // truncated file. Nothing is written before the first records are ready: the header then
    // goes first, stamped with that moment.
    TextFile::Writer file(path);
    bool started = false;
    QByteArray bytes;
    const auto spill = [&] {
        if (!started) {
            started = true;
            const QString version = app().ProgramVersion.isEmpty() ? QString::fromLatin1(kProgramVersion)
                                                                   : app().ProgramVersion;
            const QDateTime now = platform().clock ? platform().clock->now() : QDateTime::currentDateTime();
            file.write(AdifFileBytes(AdifHeader(version, now), {}, false));
        }
        const bool ok = file.write(bytes);
        bytes.resize(0); // its memory is kept for the next records
        return ok;
    };
    QString error;
    int lossyQsos = 0;
    const bool made = records(&bytes, spill, &lossyQsos, &error);
    if (made) {
        bytes += AdifFileBytes({}, {}, options.endOfFile);
        spill();
    } else if (file.good()) {
        if (!error.isEmpty())
            dialogs->message(window, QStringLiteral("No se pudo exportar el archivo %1:\n%2").arg(path, error),
                             MsgIcon::Critical);
        return SaveResult::Failed;
    }
    // A file that could not take its bytes is reported as such, also when that stopped the writer.
    if (!file.commit(&error)) {
        dialogs->message(window, error, MsgIcon::Critical);
        return SaveResult::Failed;
    }

    if (window && options.hideWindow)
        window->hide();
    ExportFile::OfferToOpenSaved(window, path,
                                 ExportFile::CodePageNote(lossyQsos, QStringLiteral("QSO tiene caracteres"),
                                                          QStringLiteral("QSOs tienen caracteres")));
    return SaveResult::Saved;
}
