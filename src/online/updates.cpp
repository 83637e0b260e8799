#include "online/updates.h"

#include "core/programfolder.h"
#include "core/services.h"
#include "core/state.h"
#include "formats/textfile.h"
#include "online/version.h"
#include "online/webfetch.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/web.h"

#include <QPointer>
#include <QWidget>

namespace {
QString localVersion()
{
    const QString v = app().ProgramVersion;
    return v.isEmpty() ? QString::fromLatin1(kProgramVersion) : v;
}

void failure(QWidget* parent, const QString& description, int number)
{
    platform().dialogs->message(parent, description + QStringLiteral("\r\n") + QString::number(number),
                                MsgIcon::Critical);
}

// Fetches the version file; done gets the web line, or the failure's description and number.
void fetchWebLine(std::function<void(bool ok, const QString& lineOrWhy, int number)> done)
{
    QUrl url;
    QString why;
    if (!Services::buildUrl({Services::Web, QString::fromLatin1(VersionCheck::kPath), {}}, &url, &why)) {
        done(false, why, 0);
        return;
    }
    FetchUrlText(url, [done](const WebAnswer& a) {
        if (!a.ok) {
            // The number told is the server's error code; an answer that came whole but could
            // not be read has none.
            const int number = a.status >= 200 && a.status <= 299 ? 0 : a.status;
            done(false, QStringLiteral("No se pudo consultar la versión en la Web: ") + a.error, number);
            return;
        }
        // The fetched text is kept in webo.txt; its first line is the published version.
        QString error;
        const QString file = ProgramFolder::file(QString::fromLatin1(VersionCheck::kFile));
        if (!TextFile::writeLines(file, {a.text}, &error)) {
            done(false, error, 0);
            return;
        }
        done(true, VersionCheck::FirstLine(a.text), 0);
    });
}
}

void CheckForUpdatesNow(QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    fetchWebLine([owner](bool ok, const QString& line, int number) {
        if (!ok) {
            failure(owner, line, number);
            return;
        }
        VersionCheck::Version web, local;
        if (!VersionCheck::ParseVersion(line, &web) || !VersionCheck::ParseVersion(localVersion(), &local)) {
            failure(owner, QStringLiteral("La Web no respondió con una versión: \"%1\"").arg(line), 0);
            return;
        }
        platform().dialogs->message(owner,
                                    VersionCheck::VersionMessage(localVersion(), line, VersionCheck::IsNewer(web, local)),
                                    MsgIcon::Exclamation);
    });
}

void CheckVersionAtStartup(QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    fetchWebLine([owner](bool ok, const QString& line, int) {
        VersionCheck::Version web, local;
        if (ok && VersionCheck::ParseVersion(line, &web) && VersionCheck::ParseVersion(localVersion(), &local)
            && VersionCheck::IsNewer(web, local))
            platform().dialogs->message(owner, VersionCheck::VersionMessage(localVersion(), line, true),
                                        MsgIcon::Exclamation);
    });
}
