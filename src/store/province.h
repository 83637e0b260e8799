#pragma once
#include <QString>

// A routine result of three kinds: text (possibly empty), no value, or the Boolean false.
// No value and false both show as the empty text.
struct CallResult {
    enum Kind { Text, NoValue, False } kind = NoValue;
    QString text;                       // only for Text
    bool isText() const { return kind == Text; }
    QString shown() const { return kind == Text ? text : QString(); } // what a caption shows

    static CallResult fromText(const QString& t) { return {Text, t}; }
    static CallResult noValue() { return {NoValue, {}}; }
    static CallResult falseValue() { return {False, {}}; }
    bool operator==(const CallResult& o) const { return kind == o.kind && (kind != Text || text == o.text); }
};

// Province name of Argentine suffix letters (first letter decides; G and X also look at the
// second); no value when the first character is no upper-case letter A to Z.
CallResult ProvinceFromSuffix(const QString& suffix);
// Suffix letters of an Argentine callsign (LU1ABC -> "AB", AY0ABC -> "ABC"), possibly empty
// text; false for any other callsign. Upper-cases call in place.
CallResult ArgentineSuffixLetters(QString& call);
// Province of a worked callsign, as stored in Argento: a province name; no value for an
// Argentine call whose suffix starts with no letter; "" for a non-Argentine call or a
// maritime/aeronautical mobile; false for a call with exactly two "/". Upper-cases call in place.
CallResult ProvinceOfCall(QString& call);
// True when call has at least one digit and at least one other character.
bool CallHasLettersAndDigits(const QString& call);
