#pragma once
#include <QString>
#include <QStringList>

// One line of satelites.txt: name;uplink band;downlink band;mode;sub-tone[;uplink frequency].
// Fields are separated by ";" with no quoting; nothing is trimmed.
struct SatelliteEntry {
    QString name;
    QString uplinkBand;
    QString downlinkBand;
    QString mode;
    QString subTone;    // up to the fifth ";", or to the end of the line
    QString uplinkFreq; // everything after the fifth ";"; empty when there is none
    QString afterMode;  // everything after the fourth ";"
};

// Splits a line by the file's reading rules; missing fields are empty.
SatelliteEntry SplitSatelliteLine(const QString& line);
// The six-field form the editor writes: name;up;down;mode;sub-tone;frequency.
QString JoinSatelliteLine(const SatelliteEntry& e);

namespace SatelliteFile {
QString path();          // satelites.txt in the program folder
QString lastPath();      // memsat.ini in the program folder
const QStringList& defaultLines();
// The lines of satelites.txt; blank lines are no satellites and are left out.
bool read(QStringList* lines, QString* error);
bool write(const QStringList& lines, QString* error);
}

// The names of the satellites of satelites.txt; of the built-in lines where it cannot be read.
QStringList SatelliteNames();

// Writes satelites.txt with the 16 built-in lines (replacing what it held).
bool WriteDefaultSatelliteFile(QString* error = nullptr);
// memsat.ini: the name of the satellite chosen last, one line.
bool SaveLastSatellite(const QString& name, QString* error = nullptr);
// The first line of memsat.ini; empty when it is missing, empty or unreadable.
QString ReadLastSatellite();

// Whole MHz and kHz parts for the entry line from the uplink caption ("Subida: 70cm 435.100").
// An uplink without frequency gives 435/550 on 70 cm and 145/550 on 2 m; both parts are
// empty when nothing usable is there (the caption of the loaded list, "Subida:70cm", or an
// uplink not written as MHz "." kHz).
struct UplinkParts {
    QString mhz;
    QString khz;
};
UplinkParts UplinkPartsFromCaption(const QString& caption);

// The check of an uplink frequency typed into the editor for band ("2m", "70cm", "23cm"):
// the message to show, or the empty text when it passes. A box of blanks is not checked.
QString CheckSatFrequency(const QString& band, const QString& freq);
