#pragma once
#include <QObject>
#include <QString>
#include <optional>

#include "core/services.h"
#include "online/lookupwindow.h"
#include "platform/web.h"

class MainWindow;

// The callsign lookups on QRZ (a login that gives a session key, then the callsign) and on
// LdA (one request), with their answers shown in the lookup window Form33. Each service's
// lookup is one command: a new one replaces the one in flight, whose answer is dropped.
// Answers count only once the main window's clock runs.
class CallsignLookup : public QObject {
    Q_OBJECT
public:
    explicit CallsignLookup(MainWindow* main);

    void StartQrzLookup(LookupOrigin origin, const QString& callsign);
    void StartLdaLookup(LookupOrigin origin, const QString& callsign);
    // The hidden HamQTH login with the program's fixed account; its answer is read as a
    // QRZ login answer.
    void HamQthLogin();

    // The answers of a lookup that asker asked for (asker.callsign is the callsign looked up).
    void ReceiveQrzSessionKey(const WebAnswer& a, const QString& channel, const QString& service,
                              const LookupAsker& asker);
    void ShowQrzLookup(const WebAnswer& a, const LookupAsker& asker);
    void ShowLdaLookup(const WebAnswer& a, const LookupAsker& asker);
    // Tick of Form1.Timer8: the LdA answer is read a second after it came.
    void EndLookupDelay();

    // The text between the first <tag> and the first </tag>; found is false without both.
    static QString TagValue(const QString& text, const QString& tag, bool* found);
    static constexpr const char* kHamQthCall = "QQ0ZQ";

private:
    // Sends the request on the command's channel, or says why it cannot be sent.
    void send(const QString& channel, const Services::Request& request, WebClient::Done done);
    bool reportFailure(const QString& service, const WebAnswer& a) const;
    // An answer whose <Error> holds a text: "<service> dice:" and that text; true when shown.
    bool reportServiceError(const QString& service, const QString& text) const;
    void warn(const QString& text, bool critical = false) const;
    MainWindow* m_main;
    struct Held {
        WebAnswer answer;
        LookupAsker asker;
    };
    std::optional<Held> m_heldLda; // an LdA answer waiting for its second
};
