#include "contest/mastercheckupdate.h"

#include "contest/contestwindow.h"
#include "core/programfolder.h"
#include "core/services.h"
#include "core/state.h"
#include "formats/textfile.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/web.h"

#include <QFile>
#include <QGroupBox>
#include <QLocale>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>

namespace {
// The answer of a fetch of the web copy.
struct Fetched {
    bool ok = false;
    QString text;  // the web copy, lines ending in LF
    QString error; // why it failed (Spanish)
};
using FetchDone = std::function<void(const Fetched&)>;

QString folderFile(const char* name)
{
    return ProgramFolder::file(QLatin1String(name));
}

// Dates in messages as the system writes them; a system without a date convention of its own
// (the C locale) would spell the month in English, so it gets the program's Spanish form.
QString shownDate(const QDate& d)
{
    QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::Spanish, QLocale::Argentina);
    return locale.toString(d, QLocale::ShortFormat);
}

// Fetches /assets/tirvane/master.txt from the maker's site as servicios.ini names it, through
// the program's web client, and calls done later, from the event loop, unless the window is
// gone by then.
void fetch(ContestWindow* window, const FetchDone& done)
{
    QUrl url;
    QString why;
    WebClient* web = platform().web;
    if (!web || !Services::buildUrl({Services::Web, QStringLiteral("/assets/tirvane/master.txt")}, &url, &why)) {
        Fetched none;
        none.error = why.isEmpty() ? QStringLiteral("No hay dirección del sitio web del programa.") : why;
        QTimer::singleShot(0, window, [done, none] { done(none); });
        return;
    }
    QPointer<ContestWindow> alive(window);
    web->get(
        QStringLiteral("mastercheck"), url,
        [alive, done](const WebAnswer& a) {
            if (!alive)
                return;
            Fetched f;
            f.ok = a.ok;
            f.text = a.text;
            f.error = a.error;
            done(f);
        },
        WebClient::kDefaultTimeoutMs, WebClient::Secret::None);
}

// Steps shared by the update and the check: the web copy is kept in webomc.txt and dated.
bool takeWebCopy(const Fetched& f, QDate* webDate, QString* why)
{
    if (!f.ok) {
        *why = QStringLiteral("No se pudo leer la lista MasterCheck de la web:\n") + f.error;
        return false;
    }
    if (!TextFile::writeBytes(folderFile("webomc.txt"), MasterList::WebCopyFileBytes(f.text), why))
        return false;
    *webDate = MasterList::WebCopyDate(f.text);
    if (!webDate->isValid()) {
        *why = QStringLiteral("La lista MasterCheck de la web no tiene fecha: su archivo no se cambió.");
        return false;
    }
    return true;
}

// Minutes the web copy is newer than the loaded list; a list without date is older than any.
qint64 ageMinutes(const QDate& webDate)
{
    const QDate loaded = app().MasterListDate;
    return loaded.isValid() ? loaded.daysTo(webDate) * 24 * 60 : 1;
}

QString listDatePhrase()
{
    return QStringLiteral("Su archivo Master check con fecha ") + shownDate(app().MasterListDate);
}

void reloadMasterList(ContestWindow* window)
{
    const QString path = folderFile("master.txt");
    if (!TextFile::exists(path) || !MasterList::LoadMasterCallList(path))
        return;
    window->Frame2->setTitle(QStringLiteral("MasterCheck (%1)").arg(app().MasterCallCount));
}

void applyWebCopy(ContestWindow* window, const Fetched& f)
{
    Dialogs* dialogs = platform().dialogs;
    QDate webDate;
    QString why;
    if (!takeWebCopy(f, &webDate, &why)) {
        dialogs->message(window, why, MsgIcon::Exclamation);
        return;
    }
    if (ageMinutes(webDate) <= 0) {
        dialogs->message(window, listDatePhrase() + QStringLiteral(" está acualizado!"), MsgIcon::Exclamation);
    } else {
        // The new list replaces the old one only when it is complete on the disk.
        if (!TextFile::writeLines(folderFile("master.txt"), MasterList::WebCopyMasterLines(f.text), &why)) {
            dialogs->message(window, why, MsgIcon::Critical);
            return;
        }
        dialogs->message(window,
                         listDatePhrase() + QStringLiteral(" estaba desacualizado!\r\n\r\nen la web tiene fecha: ")
                             + shownDate(webDate) + QStringLiteral("\r\n\r\nYa está actualizado!"),
                         MsgIcon::Exclamation);
    }
    reloadMasterList(window);
}
}

QDate MasterList::MasterListDateOf(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* format : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd-MM-yyyy", "d/M/yy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    // A date followed by a time.
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    return blank > 0 ? MasterListDateOf(t.left(blank)) : QDate();
}

bool MasterList::LoadMasterCallList(const QString& path)
{
    QStringList lines;
    if (!TextFile::readLines(path, &lines))
        return false;
    AppState& s = app();
    s.MasterCalls.clear();
    for (QString call : lines) {
        call = call.trimmed().toUpper();
        if (call.contains(QLatin1Char('#'))) {
            const QDate d = MasterListDateOf(call.remove(QLatin1Char('#')));
            if (d.isValid())
                s.MasterListDate = d;
            continue;
        }
        s.MasterCalls << call;
    }
    s.MasterCallCount = int(s.MasterCalls.size());
    return true;
}

QByteArray MasterList::WebCopyFileBytes(const QString& text)
{
    return QString(text).replace(QLatin1Char('\n'), QStringLiteral("\n\r")).toLatin1() + "\r\n";
}

QDate MasterList::WebCopyDate(const QString& text)
{
    const QString first = text.section(QLatin1Char('\n'), 0, 0);
    if (!first.startsWith(QLatin1Char('#')))
        return {};
    return MasterListDateOf(first.mid(1, 11).remove(QLatin1Char('#')));
}

QStringList MasterList::WebCopyMasterLines(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.isEmpty() || !lines.first().contains(QLatin1Char('#')))
        return {};
    QStringList out{lines.first().trimmed()};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString call = lines.at(i).trimmed();
        if (!call.isEmpty() && !call.contains(QLatin1Char('#')))
            out << call;
    }
    return out;
}

void MasterList::UpdateMasterCheckFile(ContestWindow* window)
{
    QPointer<ContestWindow> w(window);
    fetch(window, [w](const Fetched& f) {
        if (w)
            applyWebCopy(w, f);
    });
}

void MasterList::CheckMasterCheckAge(ContestWindow* window)
{
    QPointer<ContestWindow> w(window);
    fetch(window, [w](const Fetched& f) {
        QDate webDate;
        QString why;
        // The check runs without the operator asking for it: a failure says nothing.
        if (!w || !takeWebCopy(f, &webDate, &why) || ageMinutes(webDate) <= 0)
            return;
        const MsgResult answer = platform().dialogs->message(
            w, listDatePhrase() + QStringLiteral(" debe actualizarse\r\nLo hace ahora?"), MsgIcon::Question,
            MsgButtons::YesNo, MsgResult::Yes);
        if (answer == MsgResult::Yes && w)
            UpdateMasterCheckFile(w);
    });
}

bool MasterList::MergeMasterCallList(const QString& newFile, const QStringList& calls, const QString& outFile,
                                     MergeResult* result, QString* error)
{
    QStringList lines;
    if (!TextFile::readLines(newFile, &lines, error))
        return false;
    *result = {};
    // Calls are compared without their line ends.
    auto bare = [](QString s) { return s.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')); };
    for (const QString& l : lines) {
        const QString call = bare(l);
        if (!call.isEmpty())
            result->newCalls << call;
    }
    QSet<QString> held;
    for (const QString& c : calls) {
        result->current << bare(c);
        held.insert(bare(c));
    }
    for (const QString& c : result->newCalls) {
        if (!held.contains(c))
            result->added << c;
    }
    result->merged = result->current + result->added;
    return TextFile::writeLines(outFile, result->merged, error);
}
