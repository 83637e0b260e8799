#include "store/province.h"

namespace {
bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The suffix is always taken from the fourth character on: a three-character prefix
// (LU1, LW5, AY0, L21) is assumed.
QString suffixFromFourth(const QString& call)
{
    return call.mid(3, 10);
}
}

CallResult ProvinceFromSuffix(const QString& suffix)
{
    QString s = suffix;
    if (s.isEmpty())
        return CallResult::noValue();
    const ushort first = s.at(0).unicode();
    auto pick = [&](const char* low, const char* high) {
        if (s.size() == 1)
            s += QLatin1Char('A');
        return CallResult::fromText(QString::fromUtf8(s.at(1).unicode() <= 'M' ? low : high));
    };
    switch (first) {
    case 'A': case 'B': case 'C': return CallResult::fromText(QStringLiteral("Capital"));
    case 'D': case 'E': return CallResult::fromText(QStringLiteral("Buenos Aires"));
    case 'F': return CallResult::fromText(QStringLiteral("Santa Fe"));
    case 'G': return pick("Chaco", "Formosa");
    case 'H': return CallResult::fromText(QStringLiteral("Córdoba"));
    case 'I': return CallResult::fromText(QStringLiteral("Misiones"));
    case 'J': return CallResult::fromText(QStringLiteral("Entre Ríos"));
    case 'K': return CallResult::fromText(QStringLiteral("Tucumán"));
    case 'L': return CallResult::fromText(QStringLiteral("Corrientes"));
    case 'M': return CallResult::fromText(QStringLiteral("Mendoza"));
    case 'N': return CallResult::fromText(QStringLiteral("Santiago del Estero"));
    case 'O': return CallResult::fromText(QStringLiteral("Salta"));
    case 'P': return CallResult::fromText(QStringLiteral("San Juan"));
    case 'Q': return CallResult::fromText(QStringLiteral("San Luis"));
    case 'R': return CallResult::fromText(QStringLiteral("Catamarca"));
    case 'S': return CallResult::fromText(QStringLiteral("La Rioja"));
    case 'T': return CallResult::fromText(QStringLiteral("Jujuy"));
    case 'U': return CallResult::fromText(QStringLiteral("La Pampa"));
    case 'V': return CallResult::fromText(QStringLiteral("Río Negro"));
    case 'W': return CallResult::fromText(QStringLiteral("Chubut"));
    case 'X': return pick("Tierra del Fuego", "Santa Cruz");
    case 'Y': return CallResult::fromText(QStringLiteral("Neuquén"));
    case 'Z': return CallResult::fromText(QStringLiteral("Antártida"));
    default: return CallResult::noValue();
    }
}

CallResult ArgentineSuffixLetters(QString& call)
{
    call = call.toUpper();
    if (call.startsWith(QLatin1String("AZ")) || call.startsWith(QLatin1String("AY")))
        return CallResult::fromText(suffixFromFourth(call));
    if (call.size() >= 2 && call.at(0) == QLatin1Char('L')) {
        const ushort second = call.at(1).unicode();
        if ((second >= '1' && second <= '9') || (second >= 'O' && second <= 'W')) {
            const QString t = suffixFromFourth(call);
            for (qsizetype i = 0; i < t.size(); ++i) {
                if (!isDigit(t.at(i)))
                    return CallResult::fromText(t.mid(i, 2));
            }
            return CallResult::fromText(t);
        }
    }
    return CallResult::falseValue();
}

CallResult ProvinceOfCall(QString& call)
{
    call = call.toUpper();
    const qsizetype slashes = call.count(QLatin1Char('/'));
    if (slashes == 1) {
        const qsizetype at = call.indexOf(QLatin1Char('/'));
        QString before = call.left(at);
        const QString after = call.mid(at + 1);
        if (after == QLatin1String("MM") || after == QLatin1String("MA"))
            return CallResult::fromText(QString());
        // The letter behind the "/" names the province operated from, whatever the home call's suffix is.
        if (ArgentineSuffixLetters(before).isText())
            return ProvinceFromSuffix(after);
        return CallResult::fromText(QString());
    }
    if (slashes == 2)
        return CallResult::falseValue();
    // No "/", or three and more (any number): the callsign is read as a whole.
    const CallResult letters = ArgentineSuffixLetters(call);
    if (letters.isText())
        return ProvinceFromSuffix(letters.text);
    return CallResult::fromText(QString());
}

bool CallHasLettersAndDigits(const QString& call)
{
    int digits = 0;
    int others = 0;
    for (QChar c : call) {
        if (isDigit(c))
            ++digits;
        else
            ++others;
    }
    return digits > 0 && others > 0;
}
