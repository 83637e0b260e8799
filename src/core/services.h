#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// The addresses of the online services, kept in one place: servicios.ini in the program
// folder, one line "KEY=base address" per service, the base address with its scheme
// ("https://xmldata.qrz.com"). A service without address is not reached.
namespace Services {
enum Service { QRZ, HamQTH, eQSL, LdA, Web };

inline constexpr const char* kFile = "servicios.ini";

// The program folder, which holds servicios.ini; ProgramFolder::set gives it.
void setFolder(const QString& folder);
// The key of a service in servicios.ini, which is also its name in messages.
QString key(Service s);
// Writes servicios.ini with the default addresses into the folder when it is missing.
bool writeDefaultsIfMissing(const QString& folder, QString* error = nullptr);
// The base address of a service as servicios.ini gives it now, without a closing "/";
// empty when the file or the key is missing.
QString baseAddress(Service s);
// The home page of a service: its base address.
QString homePage(Service s);
// The message for a service that servicios.ini gives no address: naming the service and the file.
QString missingAddress(Service s);

using Query = QList<QPair<QString, QString>>;
struct Request {
    Service service;
    QString path;          // "/xml/"
    Query query;           // keys in order; every value is percent-encoded
    QChar separator = QLatin1Char('&');
    bool secret = false;   // carries a password or a session key: https only
};
// The address of a request. False, with why in Spanish, when the service has no address
// or a secret would go over plain HTTP; nothing may then be sent.
bool buildUrl(const Request& r, QUrl* url, QString* why);
}

// Percent-encoding of a query value: the nineteen reserved characters first ("%" before the
// others), then every character but ASCII letters, digits and "-._~" as its UTF-8 bytes,
// a blank as "%20".
QString PercentEncodePassword(const QString& text);
