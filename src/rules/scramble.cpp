#include "rules/scramble.h"

namespace {
// The 8-bit code of a character; a character beyond Latin-1 has none and counts as 0.
int code(QChar c)
{
    return c.unicode() <= 0xFF ? int(c.unicode()) : 0;
}
}

QString ScrambleText(const QString& text, const QString& key, int decode)
{
    if (decode != 0 && decode != -1)
        return QString();
    QString result;
    if (key.isEmpty())
        return text.isEmpty() ? result : QString();
    result.reserve(text.size());
    qsizetype j = 0;
    for (const QChar c : text) {
        if (j == key.size())
            j = 0;
        const int k = code(key.at(j));
        ++j;
        const int t = code(c);
        int s;
        if (decode == 0) {
            s = t + k;
            if (s > 255)
                s -= 255;
        } else {
            s = t - k;
            if (s < 0)
                s += 255;
        }
        result += QChar(char16_t(s));
    }
    return result;
}

bool PasswordStorable(const QString& password)
{
    const QString key = QString::fromLatin1(kScrambleKey);
    const QString scrambled = ScrambleText(password, key, 0);
    if (scrambled.contains(QLatin1Char('\r')) || scrambled.contains(QLatin1Char('\n')))
        return false;
    return ScrambleText(scrambled, key, -1) == password;
}
