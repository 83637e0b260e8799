#include "online/lookups.h"

#include "app/windows.h"
#include "core/services.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "settings/settingswindow.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kQrzChannel = QStringLiteral("qrz");
const QString kLdaChannel = QStringLiteral("lda");
const QString kHamQthChannel = QStringLiteral("hamqth");

// The lines of an answer, one per tag found, in the order given.
struct Lines {
    const QString& text;
    QString out;
    // Appends prefix & value (upper-cased when asked) & CR LF when the tag has a value.
    bool add(const QString& tag, const QString& prefix = QString(), bool upper = false)
    {
        bool found = false;
        const QString v = CallsignLookup::TagValue(text, tag, &found);
        if (found)
            out += prefix + (upper ? v.toUpper() : v) + kCrLf;
        return found;
    }
    QString value(const QString& tag, bool* found = nullptr) const
    {
        bool f = false;
        const QString v = CallsignLookup::TagValue(text, tag, &f);
        if (found)
            *found = f;
        return v;
    }
};
}

CallsignLookup::CallsignLookup(MainWindow* main)
    : QObject(main), m_main(main)
{
    setObjectName(QStringLiteral("CallsignLookup"));
}

QString CallsignLookup::TagValue(const QString& text, const QString& tag, bool* found)
{
    *found = false;
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype from = start + open.size();
    const qsizetype end = text.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), from);
    if (end < 0)
        return {};
    *found = true;
    return text.mid(from, end - from);
}

void CallsignLookup::warn(const QString& text, bool critical) const
{
    platform().dialogs->message(m_main, text, critical ? MsgIcon::Critical : MsgIcon::Exclamation);
}

bool CallsignLookup::reportServiceError(const QString& service, const QString& text) const
{
    bool found = false;
    const QString error = TagValue(text, QStringLiteral("Error"), &found);
    if (error.isEmpty())
        return false;
    warn(service + QStringLiteral(" dice:") + kCrLf + error, true);
    return true;
}

bool CallsignLookup::reportFailure(const QString& service, const WebAnswer& a) const
{
    if (a.ok)
        return false;
    if (a.timedOut)
        warn(QStringLiteral("%1 no respondió en 15 segundos!").arg(service));
    else
        warn(QStringLiteral("No se pudo consultar %1:\r\n%2").arg(service, a.error));
    return true;
}

void CallsignLookup::send(const QString& channel, const Services::Request& request, WebClient::Done done)
{
    QUrl url;
    QString why;
    if (!Services::buildUrl(request, &url, &why)) {
        platform().web->cancel(channel); // the command's earlier request is replaced all the same
        warn(why);
        return;
    }
    platform().web->get(channel, url, std::move(done), WebClient::kDefaultTimeoutMs,
                        request.secret ? WebClient::Secret::Carried : WebClient::Secret::None);
}

void CallsignLookup::StartQrzLookup(LookupOrigin origin, const QString& callsign)
{
    app().LookupCallsign = callsign;
    const LookupAsker asker = LookupAsker::now(origin, callsign);
    SettingsWindow* settings = Windows::form2();
    const QString user = settings->Text5->text();
    const QString password = settings->Text6->text();
    if (user.isEmpty() || password.isEmpty()) {
        warn(QStringLiteral("Sin configurar Usuario o Contraseña!"));
        return;
    }
    send(kQrzChannel,
         {Services::QRZ, QStringLiteral("/xml/"),
          {{QStringLiteral("username"), user}, {QStringLiteral("password"), password}}, QLatin1Char(';'), true},
         [this, asker](const WebAnswer& a) { ReceiveQrzSessionKey(a, kQrzChannel, QStringLiteral("QRZ"), asker); });
}

void CallsignLookup::HamQthLogin()
{
    const QString callsign = QLatin1String(kHamQthCall);
    app().LookupCallsign = callsign;
    const LookupAsker asker = LookupAsker::now(LookupOrigin::MainWindow, callsign);
    send(kHamQthChannel,
         {Services::HamQTH, QStringLiteral("/xml.php"),
          {{QStringLiteral("u"), QStringLiteral("qq0zq")}, {QStringLiteral("p"), QStringLiteral("61409283")}},
          QLatin1Char('&'), true},
         [this, asker](const WebAnswer& a) {
             ReceiveQrzSessionKey(a, kHamQthChannel, QStringLiteral("HamQTH"), asker);
         });
}

void CallsignLookup::ReceiveQrzSessionKey(const WebAnswer& a, const QString& channel, const QString& service,
                                          const LookupAsker& asker)
{
    if (!app().ClockStarted || reportFailure(service, a))
        return;
    if (reportServiceError(service, a.text))
        return;
    bool found = false;
    const QString key = CallsignLookup::TagValue(a.text, QStringLiteral("Key"), &found);
    if (!found) {
        m_main->Text4->setPlainText(QStringLiteral("vacío!") + kCrLf);
        warn(QStringLiteral("%1 respondió sin datos válidos!").arg(service));
        return;
    }
    m_main->Text4->setPlainText(key + kCrLf);
    send(channel,
         {Services::QRZ, QStringLiteral("/xml/current/"),
          {{QStringLiteral("s"), key}, {QStringLiteral("callsign"), asker.callsign}}, QLatin1Char(';'), true},
         [this, asker](const WebAnswer& answer) { ShowQrzLookup(answer, asker); });
}

void CallsignLookup::ShowQrzLookup(const WebAnswer& a, const LookupAsker& asker)
{
    if (!app().ClockStarted || reportFailure(QStringLiteral("QRZ"), a))
        return;
    m_main->Text4->setPlainText(a.text + kCrLf);
    LookupWindow::Result r;
    r.caption = QStringLiteral("QRZ");
    r.widthTwips = 5910;
    r.asker = asker;
    Lines lines{a.text, {}};
    bool callFound = false;
    lines.value(QStringLiteral("call"), &callFound);
    if (!callFound && reportServiceError(QStringLiteral("QRZ"), a.text))
        return;
    if (!callFound && !a.text.contains(QStringLiteral("<?xml"))) {
        warn(QStringLiteral("QRZ respondió sin datos válidos!"));
        return;
    }
    if (!callFound) {
        r.text = asker.callsign + QStringLiteral(" No está en QRZ!");
    } else {
        lines.add(QStringLiteral("call"), {}, true);
        lines.add(QStringLiteral("Count"), {}, true);
        lines.add(QStringLiteral("aliases"), QStringLiteral("Alias: "), true);
        bool hasFirst = false, hasName = false;
        const QString first = lines.value(QStringLiteral("fname"), &hasFirst);
        const QString name = lines.value(QStringLiteral("name"), &hasName);
        if (hasName)
            r.name = first + QLatin1Char(' ') + name + kCrLf;
        else if (hasFirst)
            r.name = first + kCrLf;
        lines.out += r.name;
        lines.add(QStringLiteral("addr1"));
        lines.add(QStringLiteral("addr2"));
        lines.add(QStringLiteral("state"), QStringLiteral("Estado: "));
        lines.add(QStringLiteral("country"));
        lines.add(QStringLiteral("zip"), QStringLiteral("ZIP: "));
        lines.add(QStringLiteral("grid"), QStringLiteral("Grid Locator: "));
        lines.add(QStringLiteral("email"), QStringLiteral("email: "));
        lines.add(QStringLiteral("url"), QStringLiteral("web: "));
        lines.add(QStringLiteral("eqsl"), QStringLiteral("eQSL: "));
        lines.add(QStringLiteral("image"), QStringLiteral("Imagen: "));
        r.text = lines.out;
        // The copy buttons take this answer's values, not an earlier lookup's.
        bool found = false;
        const QString email = lines.value(QStringLiteral("email"), &found);
        r.email = found ? email + kCrLf : QString();
        r.grid = lines.value(QStringLiteral("grid"));
    }
    Windows::form33()->showResult(r);
}

void CallsignLookup::StartLdaLookup(LookupOrigin origin, const QString& callsign)
{
    app().LdaLookupFromEditWindow = origin == LookupOrigin::EditWindow;
    app().LookupCallsign = callsign;
    const LookupAsker asker = LookupAsker::now(origin, callsign);
    // An answer still waiting for its second belongs to the lookup this one replaces.
    m_heldLda.reset();
    m_main->Timer8->stop();
    send(kLdaChannel,
         {Services::LdA, QStringLiteral("/php/vodadoza_lda.php"), {{QStringLiteral("qrz"), callsign}}, QLatin1Char('&'),
          false},
         [this, asker](const WebAnswer& a) { ShowLdaLookup(a, asker); });
}

void CallsignLookup::ShowLdaLookup(const WebAnswer& a, const LookupAsker& asker)
{
    m_main->Text4->setPlainText(a.url.toString(QUrl::FullyEncoded) + kCrLf);
    if (!app().ClockStarted || reportFailure(QStringLiteral("LdA"), a))
        return;
    m_heldLda = Held{a, asker};
    app().LookupDelayDone = false;
    m_main->Timer8->start();
}

void CallsignLookup::EndLookupDelay()
{
    m_main->Timer8->stop();
    app().LookupDelayDone = true;
    if (!m_heldLda)
        return;
    const Held held = *m_heldLda;
    m_heldLda.reset();
    const QString& text = held.answer.text;
    m_main->Text4->setPlainText(QString::fromLatin1(kProgramTitle) + QLatin1Char(' ') + app().ProgramVersion + kCrLf
                                + text + kCrLf);

    LookupWindow::Result r;
    r.caption = QStringLiteral("Log de Argentina");
    r.widthTwips = held.asker.origin == LookupOrigin::EditWindow ? 5800 : 8000;
    r.asker = held.asker;
    Lines lines{text, {}};
    bool callFound = false;
    lines.value(QStringLiteral("call"), &callFound);
    if (!callFound && text.contains(QStringLiteral("<?xml"))) {
        r.text = held.asker.callsign + QStringLiteral(" No está en Lda!");
    } else {
        lines.add(QStringLiteral("call"), {}, true);
        lines.add(QStringLiteral("aliases"), QStringLiteral("Alias: "), true);
        if (lines.add(QStringLiteral("name")))
            r.name = lines.value(QStringLiteral("name")) + kCrLf;
        lines.add(QStringLiteral("addr1"));
        lines.add(QStringLiteral("addr2"));
        lines.add(QStringLiteral("grid"), QStringLiteral("Grid Locator: "));
        if (lines.add(QStringLiteral("email")))
            r.email = lines.value(QStringLiteral("email")) + kCrLf;
        bool found = false;
        const QString last = lines.value(QStringLiteral("ultimo"), &found);
        if (found)
            lines.out += QStringLiteral("último QSO: ") + last;
        r.text = lines.out;
        r.grid = lines.value(QStringLiteral("grid"));
        if (r.text.isEmpty()) { // an error page, not the service's answer
            warn(QStringLiteral("LdA respondió sin datos válidos!"));
            return;
        }
    }
    Windows::form33()->showResult(r);
}
