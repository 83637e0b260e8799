#pragma once
#include <QString>

// The scrambling of the passwords kept in config.ini. Each character's 8-bit code is moved by
// the code of the key character at the same place (the key repeats from its first character):
// decode 0 scrambles, -1 unscrambles; any other flag gives the empty text.
QString ScrambleText(const QString& text, const QString& key, int decode);

// The fixed key of the three scrambled passwords.
inline constexpr char kScrambleKey[] = "QQ9XZk38m";

// True when password survives config.ini: its scrambled form holds no line break, and
// unscrambling gives back every character (codes 0 and 255, and characters beyond Latin-1,
// do not come back).
bool PasswordStorable(const QString& password);
