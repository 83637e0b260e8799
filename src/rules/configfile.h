#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// config.ini as plain values, one "KEY=value" line each (Latin-1, written with CR LF; read with
// CR, LF or CR LF, as an editor may leave it): the key takes the first nine characters and the
// value the rest of the line. The three passwords are kept
// scrambled. Which control shows which value is the settings window's business.

// The 20 keys of config.ini, in the order of its lines.
inline constexpr const char* kConfigKeys[20] = {
    "Estacion=", "Operador=", "DiferUTC=", "LogenUso=", "GridLoca=", "UserLdA_=", "PassLdA_=",
    "NoBorrar=", "Pantalla=", "HAMQuser=", "HAMQpass=", "LDAQuser=", "LDAQpass=", "eQSLuser=",
    "eQSLpass=", "ArcAudio=", "Puerto  =", "PinPTT  =", "TAntes  =", "TDespues="};

namespace ConfigFile {
// A line's key and its value, in the order of the file.
using Entries = QList<QPair<QString, QString>>;

// A setting's line of the file that was not read: its number (from 1) and its key.
struct Refused {
    int line = 0;
    QString key;
};

// The config.ini of the program folder.
QString path();
// The lines of the file's bytes: CR, LF and CR LF each end a line; a leading UTF-8 byte-order
// mark is skipped.
QStringList splitLines(QByteArray bytes);
// The lines of config.ini whose start is one of the keys, in file order (a key inside a value,
// as in a log named "Club Estacion=X", belongs to that value). A file with lines gives also the
// three passwords, unscrambled, at the end: empty when their key is missing. A line holding a
// NUL gives nothing; when it is a setting's line (its key maybe damaged by the NUL), it is
// listed in refused. False, with the reason, when the file cannot be
// read.
bool read(Entries* entries, QString* error, QList<Refused>* refused = nullptr);
// What the settings window calls the setting of a key ("el Operador"); empty for no key.
QString settingName(const QString& key);
// The operator's word on lines that were not read, naming each line and its setting.
QString refusalMessage(const QList<Refused>& refused);
// Writes the 20 values in the order of kConfigKeys, scrambling the passwords (HAMQpass,
// LDAQpass, eQSLpass). False, with the reason, when the file cannot be written.
bool write(const QStringList& values, QString* error);
}

// Whether config.ini can keep a value as it stands: one byte a character (Latin-1) and no
// control character (a line break would end the value and start another line).
bool ConfigCanHold(const QString& value);
// The refusal of such a value; what names it ("El Usuario de eQSL").
QString ConfigCannotHoldMessage(const QString& what);
