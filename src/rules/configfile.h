#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// config.ini as plain values, one "KEY=value" line each (Latin-1, CR LF): the key takes the
// first nine characters and the value the rest of the line. The three passwords are kept
// scrambled. Which control shows which value is the settings window's business.

// The 20 keys of config.ini, in the order of its lines.
inline constexpr const char* kConfigKeys[20] = {
    "Estacion=", "Operador=", "DiferUTC=", "LogenUso=", "GridLoca=", "UserLdA_=", "PassLdA_=",
    "NoBorrar=", "Pantalla=", "HAMQuser=", "HAMQpass=", "LDAQuser=", "LDAQpass=", "eQSLuser=",
    "eQSLpass=", "ArcAudio=", "Puerto  =", "PinPTT  =", "TAntes  =", "TDespues="};

namespace ConfigFile {
// A line's key and its value, in the order of the file.
using Entries = QList<QPair<QString, QString>>;

// The config.ini of the program folder.
QString path();
// The lines of config.ini whose start is one of the keys, in file order (a key inside a value,
// as in a log named "Club Estacion=X", belongs to that value). A file with lines gives also the
// three passwords, unscrambled, at the end: empty when their key is missing. False, with the
// reason, when the file cannot be read.
bool read(Entries* entries, QString* error);
// Writes the 20 values in the order of kConfigKeys, scrambling the passwords (HAMQpass,
// LDAQpass, eQSLpass). False, with the reason, when the file cannot be written.
bool write(const QStringList& values, QString* error);
}

// Whether config.ini can keep a value as it stands: one byte a character (Latin-1) and no
// control character (a line break would end the value and start another line).
bool ConfigCanHold(const QString& value);
// The refusal of such a value; what names it ("El Usuario de eQSL").
QString ConfigCannotHoldMessage(const QString& what);
