#pragma once
#include <QChar>
#include <QString>
#include <QStringList>

// The number a text starts with: leading blanks skipped, then an optional sign, digits and one
// decimal point; 0 when the text starts with no number.
double LeadingNumber(QStringView text);   // "5?"->5, "?5"->0, ""->0, " 7.1"->7.1, "-3"->-3

// CallPattern: a callsign pattern of the search window, the callsign keys and "*". Frequency: a
// satellite's frequency, digits and ".".
enum class KeyRule { Callsign, CallPattern, Grid, Date, Time, Digit, Khz, UtcOffset, Frequency };
// The character that goes on (upper-cased), or QChar() when the rule drops it. Backspace is not a character here
// (the window lets it through itself); "?" passes every rule but Khz (the kHz box takes digits only);
// UtcOffset: digits, "-", "?".
QChar FilterKey(KeyRule rule, QChar c);
// Applies a rule to pasted/inserted text: drops every character the rule drops, upper-cases the rest.
// A pasted date keeps its "-" separators, which the date box's check rewrites to "/".
QString FilterText(KeyRule rule, const QString& text);
// Drops the control characters (tab, CR, LF, NUL, ESC, ...) from pasted text.
QString DropControlCharacters(const QString& text);
// A box's text after text was pasted or dropped into it, as a box that takes blanks keeps it: a
// tab or a line break (CR, LF, or CR LF as one) between characters becomes one blank, one at the
// start or the end of the text goes, and every other control character goes.
QString CleanPastedText(const QString& text);
// Whether the text holds a character that DropControlCharacters drops.
bool HasControlCharacter(const QString& text);

int IsInvalidDate(const QString& text);   // 1 invalid, 0 valid ("dd/mm/yyyy")
int IsInvalidTime(const QString& text);   // 1 invalid, 0 valid ("hh:mm")
int ReportLength(const QString& mode);    // 3 for exactly "CW" or "Sat CW", else 2
QString DefaultReport(const QString& mode);
int IsInvalidReport(const QString& report, const QString& mode);
// "" when the entry line may be stored, else "Falta el Corresponsal!", "Reporte Recibido no válido!" or
// "Reporte Enviado no válido!" (first fault in that order).
QString CheckEntryLine(const QString& call, const QString& rsr, const QString& rse, const QString& mode);
// The locator rule on the last character, repeated until it fits ("GF05tj" -> "GF05").
QString CutGridToRule(const QString& text);
// The characters a rule lets through as they are typed, in code order.
QString KeysOf(KeyRule rule);
// What each position of a value may hold, for the widest value a list column must show whole: a
// callsign, 10 characters of the callsign keys; a locator, two letters A to R, two digits and two
// letters A to X.
QStringList CallsignPositions();
QStringList LocatorPositions();
// True when text holds a letter A to Z and a digit 0 to 9.
bool HasLetterAndDigit(const QString& text);
// "9:5" -> "09:05", "12:3" -> "12:03"; text that does not read as a time comes back unchanged.
QString FormatTimeHhMm(const QString& text);
// Whether text is a time in the form it is stored in, "hh:mm" or "hh:mm:ss" (hours 00 to 23,
// minutes and seconds 00 to 59): FormatTimeHhMm gives its first five characters.
bool IsStoredTime(QStringView text);
bool IsStoredTime(QUtf8StringView text);
