#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Cabrillo 3.0 logs as the program writes them for contest organisers: code page 1252, CR LF.
namespace Cabrillo {
// The frequency column of a contest band: kHz on HF ("7000"), the band designator the
// format publishes for VHF ("50", "144"); the empty text for a band outside the eight.
QString CabrilloFrequency(const QString& band);
// A band of the header's list ("40m", "ALL") as the format writes it ("40M", "ALL").
QString CabrilloBand(const QString& band);
// What a "QSO:" line holds, with the column names of the contest log: Banda as "40m", Modo as
// logged, Fecha "yyyymmdd", Hora "hhmm", RSE and RSR the exchanges sent and received.
struct Qso {
    QString Banda, Modo, Fecha, Hora, MyCall, RSE, Estacion, RSR;
};
// One "QSO:" line in fixed columns (79 characters when every value fits its column; a longer
// value is written whole and moves the later columns right).
QString CabrilloQsoLine(const Qso& row);

struct Header {
    QString callsign, contest, categoryOperator, power, band, mode, operators;
    QString name, address1, address2, address3, email, version;
};
// The 14 header lines, from "START-OF-LOG: 3.0" to "CREATED-BY: ...".
QStringList CabrilloHeader(const Header& h);
// The file: the header lines, then the QSO lines and "END-OF-LOG:" as they stand in body
// (lines separated by line ends of any kind), each line ending in CR LF. A character the code
// page lacks is written as "?"; *lost (when given) grows by the number of such characters.
QByteArray CabrilloFileBytes(const QStringList& header, const QString& body, int* lost = nullptr);
}
