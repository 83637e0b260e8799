#include "testsupport.h"

#include "core/state.h"
#include "rules/band.h"
#include "rules/country.h"
#include "rules/entry_rules.h"

Q_DECLARE_METATYPE(KeyRule)

namespace {
}

class TestEntryRules : public QObject {
    Q_OBJECT
private slots:
    void countryFromFile_data();
    void countryFromFile();
    void countryEmptyPrefixLineMatchesTheRest();
    void countryKeepsEveryLine();
    void countryFollowsTheTable();

    void band_data();
    void band();
    void bandEdge_data();
    void bandEdge();

    void leadingNumber_data();
    void leadingNumber();
    void keyRules_data();
    void keyRules();
    void filterText();
    void controlCharacters_data();
    void controlCharacters();
    void invalidDate_data();
    void invalidDate();
    void invalidTime_data();
    void invalidTime();
    void reports_data();
    void reports();
    void entryLine_data();
    void entryLine();
    void gridRule_data();
    void gridRule();
    void formatTime_data();
    void formatTime();
};

void TestEntryRules::countryFromFile_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("callAfter");
    QTest::newRow("longer prefix wins") << "LU1ABC" << "text \"Capital\"" << "LU";
    QTest::newRow("letter behind slash") << "LU1ABC/X" << "text \"Tierra del Fuego\"" << "LU";
    QTest::newRow("suffix starts with digit") << "LU10ABC" << "no value" << "LU";
    QTest::newRow("shorter prefix") << "LX1ABC" << "text \"Somewhere\"" << "L";
    QTest::newRow("three-character prefix") << "EA8ABC" << "text \"Canarias\"" << "EA8";
    QTest::newRow("first line of a prefix") << "EA1ABC" << "text \"Spain\"" << "EA";
    QTest::newRow("line without separator") << "VK2ABC" << "text \"Australia\"" << "VK";
    QTest::newRow("trimmed line, middle fields") << "K1ABC" << "text \"United States\"" << "K";
    QTest::newRow("empty country") << "XX9A" << "text \"\"" << "XX";
    QTest::newRow("behind a blank line") << "ZL1ABC" << "no value" << "";
    QTest::newRow("no prefix") << "W1AW" << "no value" << "";
    QTest::newRow("lower case is not folded") << "ea1abc" << "no value" << "";
    QTest::newRow("empty") << "" << "no value" << "";
}

void TestEntryRules::countryFromFile()
{
    QFETCH(QString, call);
    QFETCH(QString, expected);
    QFETCH(QString, callAfter);
    TestEnv env;
    env.writeFile("dxcc.txt", {"LU;SA;Argentina", "L;Somewhere", "EA8;AF;Canarias", "EA;EU;Spain",
                               "EA;EU;Second Spain", "VK", "VK;OC;Australia", "  K;NA;14;United States  ", "XX;",
                               "", "ZL;OC;New Zealand"});
    LoadDxccFile(env.file("dxcc.txt"));
    QCOMPARE(app().DxccTable.size(), 11);
    QCOMPARE(app().DxccTable.at(7), QString("K;NA;14;United States"));
    QCOMPARE(describeResult(CountryOfCall(call)), expected);
    QCOMPARE(call, callAfter);
}

void TestEntryRules::countryEmptyPrefixLineMatchesTheRest()
{
    TestEnv env;
    SetDxccTable({";Everywhere", "LU;Argentina"});
    QString call = "W1AW";
    QCOMPARE(describeResult(CountryOfCall(call)), QString("text \"Everywhere\""));
    QCOMPARE(call, QString());
    call = "LU1ABC";
    QCOMPARE(describeResult(CountryOfCall(call)), QString("text \"Capital\""));

    LoadDxccFile(env.file("missing.txt"));
    QVERIFY(app().DxccTable.isEmpty());
    call = "LU1ABC";
    QCOMPARE(describeResult(CountryOfCall(call)), QString("no value"));
    QCOMPARE(call, QString());
}

void TestEntryRules::countryKeepsEveryLine()
{
    // No line of a long table is dropped or left out of the search.
    TestEnv env;
    QStringList lines;
    for (int i = 0; i < 23050; ++i)
        lines << QString("Q%1;Country %1").arg(i);
    lines << "ZZ;Last";
    SetDxccTable(lines);
    QCOMPARE(app().DxccTable.size(), 23051);
    QString call = "ZZ1A";
    QCOMPARE(describeResult(CountryOfCall(call)), QString("text \"Last\""));
    call = "Q22999";
    QCOMPARE(describeResult(CountryOfCall(call)), QString("text \"Country 22999\""));
}

void TestEntryRules::countryFollowsTheTable()
{
    // The table in the process-wide state is what the lookup reads, however it was set.
    TestEnv env;
    SetDxccTable({"EA;Spain"});
    app().DxccTable = QStringList{"EA;España"};
    QString call = "EA1";
    QCOMPARE(describeResult(CountryOfCall(call)), QString("text \"España\""));
    app() = AppState{};
    call = "EA1";
    QCOMPARE(describeResult(CountryOfCall(call)), QString("no value"));
}

void TestEntryRules::band_data()
{
    QTest::addColumn<double>("mhz");
    QTest::addColumn<bool>("startingUp");
    QTest::addColumn<QString>("band");
    const struct { double m; const char* band; } rows[] = {
        {1, "160m"}, {3, "80m"}, {5, "60m"}, {7, "40m"}, {10, "30m"}, {14, "20m"}, {18, "17m"}, {21, "15m"},
        {24, "12m"}, {28, "10m"}, {29, "10m"}, {50, "6m"}, {54, "6m"}, {144, "2m"}, {147, "2m"}, {220, "1.25m"},
        {224, "1.25m"}, {430, "70cm"}, {437, "70cm"}, {443, "70cm"}, {1267, "23cm"}, {0, ""}, {2, ""}, {30, ""},
        {49, ""}, {55, ""}, {148, ""}, {225, ""}, {429, ""}, {444, ""}, {1300, ""}, {7.1, ""}, {-7, ""}};
    for (const auto& r : rows)
        QTest::newRow(qPrintable(QString::number(r.m))) << r.m << false << QString(r.band);
    QTest::newRow("1267 while starting up") << 1267.0 << true << QString();
    QTest::newRow("3 while starting up") << 3.0 << true << QString("80m");
}

void TestEntryRules::band()
{
    QFETCH(double, mhz);
    QFETCH(bool, startingUp);
    QFETCH(QString, band);
    QCOMPARE(BandForMhz(mhz, startingUp), band);
}

void TestEntryRules::bandEdge_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<double>("khz");
    QTest::addColumn<bool>("warning");
    QTest::newRow("80m 499") << "80m" << 499.0 << true;
    QTest::newRow("80m 500") << "80m" << 500.0 << false;
    QTest::newRow("80m 650") << "80m" << 650.0 << false;
    QTest::newRow("30m 251") << "30m" << 251.0 << true;
    QTest::newRow("30m 250") << "30m" << 250.0 << false;
    QTest::newRow("12m 889") << "12m" << 889.0 << true;
    QTest::newRow("12m 890") << "12m" << 890.0 << false;
    QTest::newRow("160m 0") << "160m" << 0.0 << false;
    QTest::newRow("40m 999") << "40m" << 999.0 << false;
    QTest::newRow("no band") << "" << 0.0 << false;
}

void TestEntryRules::bandEdge()
{
    QFETCH(QString, band);
    QFETCH(double, khz);
    QFETCH(bool, warning);
    QCOMPARE(BandEdgeWarning(band, khz), warning);
}

void TestEntryRules::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("digit") << "5" << 5.0;
    QTest::newRow("digit then ?") << "5?" << 5.0;
    QTest::newRow("? then digit") << "?5" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks and decimal") << " 7.1" << 7.1;
    QTest::newRow("negative") << "-3" << -3.0;
    QTest::newRow("plus") << "+12x" << 12.0;
    QTest::newRow("second point ends") << "1.2.3" << 1.2;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("tab, sign, digits") << "\t-42 kHz" << -42.0;
    QTest::newRow("15 digits") << "123456789012345" << 123456789012345.0;
    QTest::newRow("16 digits") << "1234567890123456" << 1234567890123456.0;
    QTest::newRow("20 digits then text") << "12345678901234567890abc" << 12345678901234567890.0;
    QTest::newRow("digits, point, digits") << "123456789012345.5" << 123456789012345.5;
}

void TestEntryRules::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(LeadingNumber(text), value);
}

void TestEntryRules::keyRules_data()
{
    QTest::addColumn<KeyRule>("rule");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("passed");
    // Each typed character is tried on its own; passed is what goes on, in order.
    QTest::newRow("callsign") << KeyRule::Callsign << QString::fromUtf8("lu1ABC/?- Ññé.:\r\x16\x03z9")
                              << "LU1ABC/?Z9";
    QTest::newRow("grid") << KeyRule::Grid << QString::fromUtf8("gf05tj/?- Ñ") << "GF05TJ?";
    QTest::newRow("date") << KeyRule::Date << "12/05/2024:a?" << "12/05/2024?";
    QTest::newRow("time") << KeyRule::Time << "12:05/-a ?" << "12:05?";
    QTest::newRow("digit") << KeyRule::Digit << "0123456789a/:-?" << "0123456789?";
    QTest::newRow("kHz") << KeyRule::Khz << "0123456789a/:-?" << "0123456789";
    QTest::newRow("utc offset") << KeyRule::UtcOffset << "-3+a:/?" << "-3?";
    // Letters outside A to Z whose upper case is a plain letter are still dropped.
    QTest::newRow("dotless i, long s") << KeyRule::Callsign << QString::fromUtf8("ıſ") << "";
}

void TestEntryRules::keyRules()
{
    QFETCH(KeyRule, rule);
    QFETCH(QString, typed);
    QFETCH(QString, passed);
    QString got;
    for (QChar c : typed) {
        const QChar out = FilterKey(rule, c);
        if (!out.isNull())
            got += out;
    }
    QCOMPARE(got, passed);
    QCOMPARE(FilterText(rule, typed), passed);
    QCOMPARE(FilterKey(rule, QChar('\b')), QChar('\b')); // a key the window lets through
}

void TestEntryRules::filterText()
{
    QCOMPARE(FilterText(KeyRule::Callsign, "lu1\babc"), QString("LU1ABC"));
    QCOMPARE(FilterText(KeyRule::Callsign, "O'HARA 1"), QString("OHARA1"));
    // A typed "-" is dropped from a date; a pasted one stays for the date check to rewrite.
    QCOMPARE(FilterKey(KeyRule::Date, QChar('-')), QChar());
    QCOMPARE(FilterText(KeyRule::Date, "11-12-2024\r\n"), QString("11-12-2024"));
    QCOMPARE(DropControlCharacters(QStringLiteral("a\tb\rc\nd") + QChar(0) + QChar(27) + QChar(127) + "e f"),
             QString("abcde f"));
}

void TestEntryRules::controlCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("control");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("printable ASCII") << QString(" ~EA1/LU1ZZZ <59+10>") << false;
    QTest::newRow("tab") << QString("a\tb") << true;
    QTest::newRow("NUL") << QString("a") + QChar(0) << true;
    QTest::newRow("DEL") << QString("a") + QChar(0x7f) << true;
    QTest::newRow("C1 control") << QString("a") + QChar(0x85) + "b" << true;
    QTest::newRow("last C1 control") << QChar(0x9f) + QString("b") << true;
    QTest::newRow("no-break space") << QString("a") + QChar(0xa0) + "b" << false;
    QTest::newRow("accented letters and euro") << QString::fromUtf8("José ñandú €") << false;
    QTest::newRow("outside the BMP") << QString::fromUtf8("73 \xf0\x9f\x93\xbb") << false;
}

// The test agrees with the cleaning: true exactly when DropControlCharacters takes something out.
void TestEntryRules::controlCharacters()
{
    QFETCH(QString, text);
    QFETCH(bool, control);
    QCOMPARE(HasControlCharacter(text), control);
    QCOMPARE(DropControlCharacters(text) != text, control);
}

void TestEntryRules::invalidDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("invalid");
    QTest::newRow("valid") << "05/06/2024" << 0;
    QTest::newRow("leap day in leap year") << "29/02/2024" << 0;
    QTest::newRow("leap day in common year") << "29/02/2023" << 1;
    QTest::newRow("leap day 1900") << "29/02/1900" << 1;
    QTest::newRow("leap day 2000") << "29/02/2000" << 0;
    QTest::newRow("31 April") << "31/04/2024" << 1;
    QTest::newRow("day 32") << "32/01/2024" << 1;
    QTest::newRow("month 13") << "01/13/2024" << 1;
    QTest::newRow("day 00") << "00/01/2024" << 1;
    QTest::newRow("month 00") << "01/00/2024" << 1;
    QTest::newRow("dashes") << "05-06-2024" << 1;
    QTest::newRow("short day") << "5/06/2024" << 1;
    QTest::newRow("two-digit year") << "05/06/24" << 1;
    QTest::newRow("question mark") << "0?/06/2024" << 1;
    QTest::newRow("trailing blank") << "05/06/2024 " << 1;
    QTest::newRow("year 0099") << "05/06/0099" << 1;
    QTest::newRow("year 0100") << "05/06/0100" << 0;
    QTest::newRow("empty") << "" << 1;
}

void TestEntryRules::invalidDate()
{
    QFETCH(QString, text);
    QFETCH(int, invalid);
    QCOMPARE(IsInvalidDate(text), invalid);
}

void TestEntryRules::invalidTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("invalid");
    QTest::newRow("09:05") << "09:05" << 0;
    QTest::newRow("23:59") << "23:59" << 0;
    QTest::newRow("00:00") << "00:00" << 0;
    QTest::newRow("24:00") << "24:00" << 1;
    QTest::newRow("12:60") << "12:60" << 1;
    QTest::newRow("four characters") << "9:05" << 1;
    QTest::newRow("with seconds") << "09:05:00" << 1;
    QTest::newRow("other separator") << "09.05" << 1;
    QTest::newRow("empty") << "" << 1;
    // Pieces are read by their leading number, so "?" reads as 0.
    QTest::newRow("question marks") << "1?:?5" << 0;
}

void TestEntryRules::invalidTime()
{
    QFETCH(QString, text);
    QFETCH(int, invalid);
    QCOMPARE(IsInvalidTime(text), invalid);
}

void TestEntryRules::reports_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("invalid");
    QTest::newRow("SSB 59") << "SSB" << "59" << 0;
    QTest::newRow("SSB 11") << "SSB" << "11" << 0;
    QTest::newRow("SSB 69") << "SSB" << "69" << 1;
    QTest::newRow("SSB 09") << "SSB" << "09" << 1;
    QTest::newRow("SSB 50") << "SSB" << "50" << 1;
    QTest::newRow("SSB 5") << "SSB" << "5" << 1;
    QTest::newRow("SSB 595") << "SSB" << "595" << 1;
    QTest::newRow("CW 599") << "CW" << "599" << 0;
    QTest::newRow("CW 59") << "CW" << "59" << 1;
    QTest::newRow("CW 509") << "CW" << "509" << 1;
    QTest::newRow("CW 590") << "CW" << "590" << 1;
    QTest::newRow("CW 099 first not examined") << "CW" << "099" << 0;
    QTest::newRow("CW A99") << "CW" << "A99" << 0;
    QTest::newRow("Sat CW 579") << "Sat CW" << "579" << 0;
    QTest::newRow("cw in lower case is two digits") << "cw" << "59" << 0;
    QTest::newRow("FM empty") << "FM" << "" << 1;
}

void TestEntryRules::reports()
{
    QFETCH(QString, mode);
    QFETCH(QString, report);
    QFETCH(int, invalid);
    QCOMPARE(IsInvalidReport(report, mode), invalid);
    const bool threeDigits = mode == "CW" || mode == "Sat CW";
    QCOMPARE(ReportLength(mode), threeDigits ? 3 : 2);
    QCOMPARE(DefaultReport(mode), QString(threeDigits ? "599" : "59"));
}

void TestEntryRules::entryLine_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("rsr");
    QTest::addColumn<QString>("rse");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("fault");
    QTest::newRow("good SSB") << "LU1ABC" << "59" << "57" << "SSB" << "";
    QTest::newRow("good CW") << "LU1ABC" << "599" << "519" << "CW" << "";
    QTest::newRow("middle not examined") << "LU1ABC" << "509" << "5?9" << "CW" << "";
    QTest::newRow("no callsign, both bad") << "" << "9" << "0" << "SSB" << "Falta el Corresponsal!";
    QTest::newRow("both reports bad") << "LU1ABC" << "69" << "50" << "SSB" << "Reporte Recibido no válido!";
    QTest::newRow("sent bad") << "LU1ABC" << "59" << "599" << "SSB" << "Reporte Enviado no válido!";
    QTest::newRow("CW 099 received") << "LU1ABC" << "099" << "599" << "CW" << "Reporte Recibido no válido!";
    QTest::newRow("CW 590 sent") << "LU1ABC" << "599" << "590" << "CW" << "Reporte Enviado no válido!";
    QTest::newRow("CW two digits") << "LU1ABC" << "59" << "59" << "CW" << "Reporte Recibido no válido!";
}

void TestEntryRules::entryLine()
{
    QFETCH(QString, call);
    QFETCH(QString, rsr);
    QFETCH(QString, rse);
    QFETCH(QString, mode);
    QFETCH(QString, fault);
    QCOMPARE(CheckEntryLine(call, rsr, rse, mode), fault);
}

void TestEntryRules::gridRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cut");
    QTest::newRow("full") << "GF05TJ" << "GF05TJ";
    QTest::newRow("lower subsquare") << "GF05tj" << "GF05";
    QTest::newRow("digit first") << "5" << "";
    QTest::newRow("digit second") << "G5" << "G";
    QTest::newRow("letter third") << "GFA" << "GF";
    QTest::newRow("letter fourth") << "GF0A" << "GF0";
    QTest::newRow("digit fifth") << "GF051" << "GF05";
    QTest::newRow("only the last is examined") << "G505" << "G505";
    QTest::newRow("seventh must be a digit") << "GF05TJX" << "GF05TJ";
    QTest::newRow("empty") << "" << "";
}

void TestEntryRules::gridRule()
{
    QFETCH(QString, text);
    QFETCH(QString, cut);
    QCOMPARE(CutGridToRule(text), cut);
}

void TestEntryRules::formatTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("formatted");
    QTest::newRow("9:5") << "9:5" << "09:05";
    QTest::newRow("12:3") << "12:3" << "12:03";
    QTest::newRow("already") << "09:05" << "09:05";
    QTest::newRow("seconds dropped") << "9:05:30" << "09:05";
    QTest::newRow("24:00 unchanged") << "24:00" << "24:00";
    QTest::newRow("12:60 unchanged") << "12:60" << "12:60";
    QTest::newRow("digits alone unchanged") << "1234" << "1234";
    QTest::newRow("question mark unchanged") << "1?:05" << "1?:05";
    QTest::newRow("empty") << "" << "";
}

void TestEntryRules::formatTime()
{
    QFETCH(QString, text);
    QFETCH(QString, formatted);
    QCOMPARE(FormatTimeHhMm(text), formatted);
}

QTEST_MAIN(TestEntryRules)
#include "tst_entry_rules.moc"
