#include "testsupport.h"

#include <QtTest>

#include "store/province.h"

Q_DECLARE_METATYPE(CallResult)

namespace {
CallResult text(const char* t)
{
    return CallResult::fromText(QString::fromUtf8(t));
}
const CallResult kNoValue = CallResult::noValue();
const CallResult kFalse = CallResult::falseValue();

}

class TestProvince : public QObject {
    Q_OBJECT
private slots:
    void provinceOfCall_data();
    void provinceOfCall();
    void provinceFromSuffix_data();
    void provinceFromSuffix();
    void argentineSuffixLetters_data();
    void argentineSuffixLetters();
    void callHasLettersAndDigits_data();
    void callHasLettersAndDigits();
};

void TestProvince::provinceOfCall_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<CallResult>("expected");
    QTest::addColumn<QString>("callAfter");
    QTest::newRow("LU1ABC") << "LU1ABC" << text("Capital") << "LU1ABC";
    QTest::newRow("LW2DX") << "LW2DX" << text("Buenos Aires") << "LW2DX";
    QTest::newRow("AY0ABC") << "AY0ABC" << text("Capital") << "AY0ABC";
    QTest::newRow("AZ prefix") << "AZ2HXX" << text("Córdoba") << "AZ2HXX";
    QTest::newRow("L21ABC") << "L21ABC" << text("Capital") << "L21ABC";
    QTest::newRow("digit skipped") << "LU10ABC" << text("Capital") << "LU10ABC";
    QTest::newRow("Chaco") << "LU5GM" << text("Chaco") << "LU5GM";
    QTest::newRow("Formosa") << "LU5GN" << text("Formosa") << "LU5GN";
    QTest::newRow("lone X") << "LU9X" << text("Tierra del Fuego") << "LU9X";
    QTest::newRow("Santa Cruz") << "LU9XN" << text("Santa Cruz") << "LU9XN";
    QTest::newRow("portable W") << "LU1ABC/W" << text("Chubut") << "LU1ABC/W";
    QTest::newRow("portable P") << "LU1ABC/P" << text("San Juan") << "LU1ABC/P";
    QTest::newRow("maritime") << "LU1ABC/MM" << text("") << "LU1ABC/MM";
    QTest::newRow("aeronautical") << "LU1ABC/MA" << text("") << "LU1ABC/MA";
    QTest::newRow("foreign in front") << "CE3/LU1ABC" << text("") << "CE3/LU1ABC";
    QTest::newRow("two slashes") << "LU1ABC/X/P" << kFalse << "LU1ABC/X/P";
    QTest::newRow("three slashes") << "LU1ABC/X/P/Q" << text("Capital") << "LU1ABC/X/P/Q";
    QTest::newRow("many slashes") << "LU1ABC/////////////" << text("Capital") << "LU1ABC/////////////";
    QTest::newRow("no suffix") << "LU1" << kNoValue << "LU1";
    QTest::newRow("slash at end") << "LU1ABC/" << kNoValue << "LU1ABC/";
    QTest::newRow("LA1ABC") << "LA1ABC" << text("") << "LA1ABC";
    QTest::newRow("W9XYZ") << "W9XYZ" << text("") << "W9XYZ";
    QTest::newRow("lone L") << "L" << text("") << "L";
    QTest::newRow("empty") << "" << text("") << "";
    QTest::newRow("lower case") << "lu1abc" << text("Capital") << "LU1ABC";
    QTest::newRow("lower case portable") << "lu1abc/z" << text("Antártida") << "LU1ABC/Z";
}

void TestProvince::provinceOfCall()
{
    QFETCH(QString, call);
    QFETCH(CallResult, expected);
    QFETCH(QString, callAfter);
    const CallResult r = ProvinceOfCall(call);
    QCOMPARE(describeResult(r), describeResult(expected));
    QCOMPARE(call, callAfter);
}

void TestProvince::provinceFromSuffix_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<CallResult>("expected");
    const char* names[] = {"Capital", "Capital", "Capital", "Buenos Aires", "Buenos Aires", "Santa Fe", "Chaco",
                           "Córdoba", "Misiones", "Entre Ríos", "Tucumán", "Corrientes", "Mendoza",
                           "Santiago del Estero", "Salta", "San Juan", "San Luis", "Catamarca", "La Rioja", "Jujuy",
                           "La Pampa", "Río Negro", "Chubut", "Tierra del Fuego", "Neuquén", "Antártida"};
    for (int i = 0; i < 26; ++i) {
        const QString letter(QChar('A' + i));
        QTest::newRow(qPrintable(letter)) << letter << text(names[i]);
    }
    QTest::newRow("GM edge") << "GM" << text("Chaco");
    QTest::newRow("GN") << "GN" << text("Formosa");
    QTest::newRow("XM edge") << "XM" << text("Tierra del Fuego");
    QTest::newRow("XZ") << "XZ" << text("Santa Cruz");
    QTest::newRow("G then digit") << "G1" << text("Chaco");
    QTest::newRow("G then lower") << "Ga" << text("Formosa");
    QTest::newRow("lower g") << "g" << kNoValue;
    QTest::newRow("digit") << "1AB" << kNoValue;
    QTest::newRow("empty") << "" << kNoValue;
    QTest::newRow("blank in front") << " A" << kNoValue;
    QTest::newRow("accented") << "Ñ" << kNoValue;
}

void TestProvince::provinceFromSuffix()
{
    QFETCH(QString, suffix);
    QFETCH(CallResult, expected);
    const QString before = suffix;
    QCOMPARE(describeResult(ProvinceFromSuffix(suffix)), describeResult(expected));
    QCOMPARE(suffix, before);
}

void TestProvince::argentineSuffixLetters_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<CallResult>("expected");
    QTest::newRow("AZ whole rest") << "AZ1ABCDEFGHIJKL" << text("ABCDEFGHIJ");
    QTest::newRow("AY empty rest") << "AY0" << text("");
    QTest::newRow("LU two letters") << "LU1ABC" << text("AB");
    QTest::newRow("LO") << "LO5Z" << text("Z");
    QTest::newRow("LW") << "LW2DX" << text("DX");
    QTest::newRow("digits skipped") << "LU1234X" << text("X");
    QTest::newRow("all digits") << "LU1234" << text("234");
    QTest::newRow("L then N") << "LN1ABC" << kFalse;
    QTest::newRow("L then X") << "LX1ABC" << kFalse;
    QTest::newRow("L then 0") << "L01ABC" << kFalse;
    QTest::newRow("lone L") << "L" << kFalse;
    QTest::newRow("lower case") << "lu1abc" << text("AB");
    QTest::newRow("empty") << "" << kFalse;
}

void TestProvince::argentineSuffixLetters()
{
    QFETCH(QString, call);
    QFETCH(CallResult, expected);
    QCOMPARE(describeResult(ArgentineSuffixLetters(call)), describeResult(expected));
    QCOMPARE(call, call.toUpper());
}

void TestProvince::callHasLettersAndDigits_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("expected");
    QTest::newRow("LU1ABC") << "LU1ABC" << true;
    QTest::newRow("LUABC") << "LUABC" << false;
    QTest::newRow("1234") << "1234" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("1/") << "1/" << true;
}

void TestProvince::callHasLettersAndDigits()
{
    QFETCH(QString, call);
    QFETCH(bool, expected);
    QCOMPARE(CallHasLettersAndDigits(call), expected);
}

QTEST_APPLESS_MAIN(TestProvince)
#include "tst_province.moc"
