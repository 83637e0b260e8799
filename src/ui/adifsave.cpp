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
    Dialogs* dialogs = platform().dialogs;
    const QString path = ExportFile::ChooseExportFile(window, kTitle, kFilter, false);
    if (path.isEmpty())
        return SaveResult::Cancelled;
    if (prepare)
        prepare();

    QStringList lines;
    QString error;
    if (!records(&lines, &error)) {
        if (!error.isEmpty())
            dialogs->message(window, QStringLiteral("No se pudo exportar el archivo %1:\n%2").arg(path, error),
                             MsgIcon::Critical);
        return SaveResult::Failed;
    }
    const QString version = app().ProgramVersion.isEmpty() ? QString::fromLatin1(kProgramVersion)
                                                           : app().ProgramVersion;
    const QDateTime now = platform().clock ? platform().clock->now() : QDateTime::currentDateTime();
    const QByteArray bytes = AdifFileBytes(AdifHeader(version, now), lines, options.endOfFile);
    // Written beside the target and put in its place when complete: a failure never leaves a
    // truncated file.
    if (!TextFile::writeBytes(path, bytes, &error)) {
        dialogs->message(window, error, MsgIcon::Critical);
        return SaveResult::Failed;
    }

    if (window && options.hideWindow)
        window->hide();
    ExportFile::OfferToOpenSaved(window, path);
    return SaveResult::Saved;
}
