#include "ui/exportfile.h"

#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/shell.h"

#include <QFileInfo>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

QString ExportFile::ChooseExportFile(QWidget* parent, const QString& title, const QString& filter, bool askAgainOnNo)
{
    Dialogs* dialogs = platform().dialogs;
    for (;;) {
        bool refused = false;
        const QString path = dialogs->saveFile(parent, title, QString(), filter, &refused);
        if (!refused) {
            if (path.isEmpty() || !QFileInfo::exists(path))
                return path;
            const QString question = QStringLiteral("El archivo ") + kCrLf + path + kCrLf
                                     + QStringLiteral("ya existe!") + kCrLf + kCrLf + QStringLiteral("sobregraba?");
            if (dialogs->message(parent, question, MsgIcon::Question, MsgButtons::YesNo, MsgResult::No)
                == MsgResult::Yes)
                return path;
        }
        // The program's own base, once said so, goes as a No does.
        if (!askAgainOnNo)
            return QString();
    }
}

void ExportFile::OfferToOpenSaved(QWidget* parent, const QString& path, const QString& note)
{
    QString saved = path + kCrLf + QStringLiteral("Guardado!") + kCrLf;
    if (!note.isEmpty())
        saved += note + kCrLf;
    saved += kCrLf + QStringLiteral("Desea verlo?");
    if (platform().dialogs->message(parent, saved, MsgIcon::Exclamation, MsgButtons::YesNo, MsgResult::No)
        == MsgResult::Yes)
        OpenWithDesktop(parent, path);
}

QString ExportFile::CodePageNote(int count, const QString& one, const QString& many)
{
    if (count == 0)
        return QString();
    if (count == 1)
        return QStringLiteral("1 %1 que Windows-1252 no admite: se escribió como ?").arg(one);
    return QStringLiteral("%1 %2 que Windows-1252 no admite: se escribieron como ?").arg(count).arg(many);
}
