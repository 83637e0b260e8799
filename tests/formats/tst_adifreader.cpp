#include <QtTest>

#include "testsupport.h"

#include "formats/adifreader.h"

// Each record as "CALL|COMMENT|line", with "~" in front of a last record that the end of the
// file cut inside a field, and " +" and the lines of the CALL fields after its first.
static QStringList summary(const AdifFile& f)
{
    QStringList out;
    for (int i = 0; i < f.recordCount(); ++i) {
        QString call, comment;
        f.field(i, QLatin1StringView("CALL"), &call);
        f.field(i, QLatin1StringView("COMMENT"), &comment);
        QStringList later;
        for (const int line : f.laterCallLines(i))
            later << QString::number(line);
        out << QStringLiteral("%1%2|%3|%4").arg(f.cutByEndOfFile(i) ? "~" : "", call, comment).arg(f.line(i))
                   + (later.isEmpty() ? QString() : QStringLiteral(" +") + later.join(QLatin1Char(',')));
    }
    return out;
}

class TestAdifReader : public QObject {
    Q_OBJECT
private slots:
    void records_data();
    void records();
    void headerFieldsAndText();
    void notesTellEachRule_data();
    void notesTellEachRule();
    void fieldsInOneWalk();
    void valueDecoding_data();
    void valueDecoding();
    void ownFileSavedInUtf8_data();
    void ownFileSavedInUtf8();
};

void TestAdifReader::records_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("header"); // the header's text, none without a header
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no header") << QByteArray("<CALL:4>EA1X<COMMENT:2>hi<EOR>\r\n<CALL:4>EA2Y<EOR>\r\n") << QString()
                               << QStringList{"EA1X|hi|1", "EA2Y||2"};
    QTest::newRow("header, then records") << QByteArray("Free text\r\n<ADIF_VER:5>3.1.0\r\n<EOH>\r\n<CALL:4>EA1X<EOR>\r\n")
                                          << QString("Free text\r\n<ADIF_VER:5>3.1.0\r\n") << QStringList{"EA1X||4"};
    QTest::newRow("lower-case tags and eor") << QByteArray("<eoh>\n<call:4>ea1x<comment:1>a<eor>\n<Call:3>K1A<Eor>")
                                             << QString("") << QStringList{"ea1x|a|2", "K1A||3"};
    QTest::newRow("type letter") << QByteArray("<CALL:4:S>EA1X<COMMENT:5:M>a b c<EOR>") << QString()
                                 << QStringList{"EA1X|a b c|1"};
    // Rule 8: a line break in a value reads as one blank.
    QTest::newRow("multi-line value") << QByteArray("<COMMENT:11>one\r\ntwo\r\n3<CALL:4>EA1X<EOR>\r\n<CALL:2>K1<EOR>")
                                      << QString() << QStringList{"EA1X|one two 3|1", "K1||4"};
    QTest::newRow("'<' inside a value") << QByteArray("<COMMENT:13><CALL:4>XXXX><CALL:4>EA1X<EOR>") << QString()
                                        << QStringList{"EA1X|<CALL:4>XXXX>|1"};
    QTest::newRow("two records on one line") << QByteArray("<CALL:4>EA1X<EOR><CALL:4>EA2Y<EOR>\r\n") << QString()
                                             << QStringList{"EA1X||1", "EA2Y||1"};
    QTest::newRow("no line breaks at all") << QByteArray("hdr<EOH><CALL:4>EA1X<EOR><CALL:4>EA2Y<EOR><EOF>") << QString("hdr")
                                           << QStringList{"EA1X||1", "EA2Y||1"};
    QTest::newRow("zero length") << QByteArray("<CALL:0><COMMENT:0><EOR>") << QString() << QStringList{"||1"};
    // Rule 6: a tag that cannot be read is text; its record is read without it, and a record of
    // such text alone is no record.
    QTest::newRow("6: tags that cannot be read are passed over")
        << QByteArray("<CALL:4>EA1X<COMMENT:x>ab<EOR>\r\n<CALL:4>EA2Y<APP_X_Y:><EOR>\r\n<CALL:3 EA3Z<EOR>\r\n"
                      "<CALL :4>EA4Z<CALL:4>EA5Z<COMMENT:2>ok<EOR>")
        << QString() << QStringList{"EA1X||1", "EA2Y||2", "EA5Z|ok|4"};
    // The end of a record wins over a length that is too long: the value stops before its
    // record's <EOR> (any letter case), and the next record is read as its own.
    QTest::newRow("length past its record's end")
        << QByteArray("<CALL:4>EA1X<COMMENT:50>short<EOR>\r\n<STATION_CALLSIGN:6>LU1ABC<CALL:5>EA4DX<EOR>\r\n"
                      "<CALL:4>EA2Y<COMMENT:2>ok<EOR>\r\n")
        << QString() << QStringList{"EA1X|short|1", "EA4DX||2", "EA2Y|ok|3"};
    QTest::newRow("length past a lower-case eor, '<' and a line break kept")
        << QByteArray("<COMMENT:30>a<b\r\nc<eor><CALL:2>K1<COMMENT:9>x<Eor>\r\n<CALL:2>K2<EOR>")
        << QString() << QStringList{"|a<b c|1", "K1|x|2", "K2||3"};
    QTest::newRow("length past the end of the file, the record ended")
        << QByteArray("<CALL:99>EA3Z<EOR>") << QString() << QStringList{"EA3Z||1"};
    // A length past an <EOR> that ends on a field boundary is kept, one that does not is cut;
    // an <EOR> that a field follows ends its record whatever the length.
    QTest::newRow("a length past <EOR> that ends on a boundary is kept")
        << QByteArray("<CALL:2>K1<COMMENT:11>one<EOR>two<EOR>\r\n<CALL:2>K2<EOR>")
        << QString() << QStringList{"K1|one<EOR>two|1", "K2||2"};
    QTest::newRow("3: a length off a boundary, a CALL after: it stops at the last <EOR> before that CALL")
        << QByteArray("<CALL:2>K1<COMMENT:12>one<EOR>two<EOR>\r\n<CALL:2>K2<EOR>")
        << QString() << QStringList{"K1|one<EOR>two|1", "K2||2"};
    QTest::newRow("3: a length off a boundary over two records stops before the first one's CALL")
        << QByteArray("<CALL:2>K1<COMMENT:45>one<EOR>\r\n<CALL:2>K2<EOR>\r\n<CALL:2>K3<MODE:2>CW<EOR>")
        << QString() << QStringList{"K1|one|1", "K2||2", "K3||3"};
    // On a boundary a length is kept, also when a field follows the <EOR> it holds (the reader
    // notes it: such a value may hide a record)...
    QTest::newRow("3: a length on a boundary past the next record's CALL is cut")
        << QByteArray("<CALL:2>K1<COMMENT:20>one<EOR>\r\n<CALL:2>K2<EOR>\r\n<CALL:2>K3<EOR>")
        << QString() << QStringList{"K1|one|1", "K2||2", "K3||3"};
    QTest::newRow("3: a length on a boundary before the next record's CALL is cut")
        << QByteArray("<CALL:4>EA1A<COMMENT:24>short<EOR>\r\n<CALL:4>EA2B<GRIDSQUARE:4>FF50<EOR>\r\n<CALL:4>EA3C<EOR>")
        << QString() << QStringList{"EA1A|short|1", "EA2B||2", "EA3C||3"};
    QTest::newRow("3: a length onto the next record's <EOR> is cut")
        << QByteArray("<CALL:4>EA1A<COMMENT:29>short<EOR>\r\n<CALL:4>EA2B<MODE:2>CW<EOR>\r\n<CALL:4>EA3C<EOR>")
        << QString() << QStringList{"EA1A|short|1", "EA2B||2", "EA3C||3"};
    QTest::newRow("3: a length to the end of the file over a last record without <EOR> is cut")
        << QByteArray("<CALL:4>EA1A<COMMENT:37>short<EOR>\r\n<CALL:4>EA2B<MODE:2>CW<GRIDSQUARE:4>FF50\r\n")
        << QString() << QStringList{"EA1A|short|1", "EA2B||2"};
    // A CALL inside a value read whole is no CALL of the record: a right length before the
    // record's CALL that quotes a record is kept.
    QTest::newRow("3: a value quoting a record before the record's CALL is kept")
        << QByteArray("<COMMENT:14><CALL:1>X<EOR><CALL:2>K1<EOR>\r\n<COMMENT:14><CALL:1>X<EOR><CALL:2>K2<EOR>")
        << QString() << QStringList{"K1|<CALL:1>X<EOR>|1", "K2|<CALL:1>X<EOR>|2"};
    // A length that ends where a later value ends, loose text after it, is no exact length when
    // it takes in the next record's CALL.
    QTest::newRow("3: a length over <EOR> and a CALL to the end of a value, text after it: cut")
        << QByteArray("<QSO_DATE:8>20240101<COMMENT:40>abc<EOR>\r\n<CALL:2>K2<QSO_DATE:8>20240102 x <EOR>")
        << QString() << QStringList{"|abc|1", "K2||2"};
    // Rule 7: a field given twice keeps the first, and a right length stays right.
    QTest::newRow("3: a right length whose record gives a field twice is kept")
        << QByteArray("<CALL:4>EA1A<COMMENT:9>fin <EOR><GRIDSQUARE:4>FF50<COMMENT:2>xx<EOR>")
        << QString() << QStringList{"EA1A|fin <EOR>|1"};
    QTest::newRow("values that are all markup")
        << QByteArray("<CALL:2>K1<QSO_DATE:8>20240102<COMMENT:53><eor><call:5>XX1XX<qso_date:8>20240102<time_on:4>1300"
                      "<OPERATOR:5><eor><GRIDSQUARE:4>FF50<EOR>\r\n<COMMENT:5><eor><CALL:2>K2<EOR>\r\n")
        << QString() << QStringList{"K1||1", "XX1XX||1", "K2|<eor>|2"};
    // In the program's own files a value without line breaks may quote a record.
    QTest::newRow("3: values that are all markup, in the program's own file")
        << QByteArray("ADIF exportado por ZQ Logger Tirvane\r\n<PROGRAMID:17>ZQ Logger Tirvane\r\n<EOH>\r\n"
                      "<CALL:2>K1<QSO_DATE:8>20240102<COMMENT:53><eor><call:5>XX1XX<qso_date:8>20240102<time_on:4>1300"
                      "<OPERATOR:5><eor><GRIDSQUARE:4>FF50<EOR>\r\n<COMMENT:5><eor><CALL:2>K2<EOR>\r\n")
        << QString("ADIF exportado por ZQ Logger Tirvane\r\n<PROGRAMID:17>ZQ Logger Tirvane\r\n") << QStringList{"K1|<eor><call:5>XX1XX<qso_date:8>20240102<time_on:4>1300|4", "K2|<eor>|5"};
    QTest::newRow("3: a length past its line in the program's own file is cut")
        << QByteArray("Log\r\n<PROGRAMID:17>ZQ Logger Tirvane\r\n<EOH>\r\n"
                      "<CALL:2>K1<COMMENT:21>short<EOR>\r\n<CALL:2>K2<EOR>\r\n<CALL:2>K3<EOR>\r\n")
        << QString("Log\r\n<PROGRAMID:17>ZQ Logger Tirvane\r\n") << QStringList{"K1|short|4", "K2||5", "K3||6"};
    // ...unless the fields after it would give the record a field it has: they are the next
    // record's, and the length ends at the <EOR>.
    QTest::newRow("a length on a boundary inside the next record, its fields named again")
        << QByteArray("<CALL:2>K1<QSO_DATE:8>20240102<COMMENT:26>one<EOR>\r\n<QSO_DATE:8>20240103<CALL:2>K2<EOR>\r\n")
        << QString() << QStringList{"K1|one|1", "K2||2"};
    QTest::newRow("a length on a boundary that swallows the next record's first field")
        << QByteArray("<CALL:2>K1<QSO_DATE:8>20240102<COMMENT:18>one<EOR>\r\n<CALL:2>K2<QSO_DATE:8>20240103<EOR>\r\n")
        << QString() << QStringList{"K1|one|1", "K2||2"};
    QTest::newRow("the latest of two values kept past an <EOR> is the one too long")
        << QByteArray("<CALL:2>K1<QSO_DATE:8>20240102<COMMENT:6>a<EOR><QSLMSG:18>b<EOR>\r\n<CALL:2>K2"
                      "<QSO_DATE:8>20240103<EOR>")
        << QString() << QStringList{"K1|a<EOR>|1", "K2||2"};
    // Ends in odd forms end their record.
    QTest::newRow("<EOR:0> and <eor > end their records")
        << QByteArray("<CALL:2>K1<EOR:0>\r\n<CALL:2>K2<eor >\r\n<CALL:2>K3< Eor:0:S>\r\n<CALL:2>K4<EOR>")
        << QString() << QStringList{"K1||1", "K2||2", "K3||3", "K4||4"};
    QTest::newRow("<EOH:0> ends the header") << QByteArray("Log\r\n<EOH:0>\r\n<CALL:2>K1<EOR>") << QString("Log\r\n")
                                            << QStringList{"K1||3"};
    QTest::newRow("a field named EOR with a value is no end")
        << QByteArray("<CALL:2>K1<EOR:1>x<COMMENT:2>ok<EOR>") << QString() << QStringList{"K1|ok|1"};
    // A file that begins with text has a header up to its <EOH>: a record quoted in it is no
    // record. Without an <EOH> outside a value it has no header.
    QTest::newRow("a record quoted in the header")
        << QByteArray("Example: <call:4>T21X<qso_date:8>20240221<time_on:4>1300<mode:2>CW<eor>\r\n<EOH>\r\n"
                      "<CALL:2>K1<EOR>\r\n")
        << QString("Example: <call:4>T21X<qso_date:8>20240221<time_on:4>1300<mode:2>CW<eor>\r\n") << QStringList{"K1||3"};
    QTest::newRow("leading text, an <eoh> only inside a value")
        << QByteArray("Log\r\n<CALL:2>K1<COMMENT:9>ver <eoh><GRIDSQUARE:4>FF50<EOR>\r\n<CALL:2>K2<EOR>")
        << QString() << QStringList{"K1|ver <eoh>|2", "K2||3"};
    // Rule 2 looks at the first character other than blanks and line breaks.
    QTest::newRow("2: a blank line before a file without header")
        << QByteArray("\r\n<CALL:4>EA1A<EOR>\r\n<CALL:4>EA2B<COMMENT:3>ver <eoh><EOR>\r\n<CALL:4>EA3C<EOR>")
        << QString() << QStringList{"EA1A||2", "EA2B|ver|3", "EA3C||4"};
    QTest::newRow("2: two files joined, the first without header")
        << QByteArray("\r\n<CALL:4>EA1A<EOR>\r\n<EOF>\r\nLog 2\r\n<EOH>\r\n<CALL:4>EA2B<EOR>\r\n")
        << QString() << QStringList{"EA1A||2", "EA2B||6"};
    QTest::newRow("2: blanks before a header text")
        << QByteArray(" \r\n\tLog <call:4>T21X<eor>\r\n<EOH>\r\n<CALL:2>K1<EOR>\r\n")
        << QString(" \r\n\tLog <call:4>T21X<eor>\r\n") << QStringList{"K1||4"};
    QTest::newRow("no header, the first record's right length holds <eoh>")
        << QByteArray("<CALL:2>K1<COMMENT:9>ver <eoh><GRIDSQUARE:4>FF50<EOR>\r\n<CALL:2>K2<EOR>")
        << QString() << QStringList{"K1|ver <eoh>|1", "K2||2"};
    // A right length is kept whatever its value holds, when after the value come only blanks
    // or line breaks and then a field, <EOR>, <EOH> or the end of the file.
    QTest::newRow("a value holding <eor>, a field after it")
        << QByteArray("<CALL:2>K1<COMMENT:15>ver <eor> abajo<GRIDSQUARE:6>IN80DO<EOR>\r\n<CALL:2>K2<EOR>")
        << QString() << QStringList{"K1|ver <eor> abajo|1", "K2||2"};
    QTest::newRow("a value holding <EOR>, its record's <EOR> after it")
        << QByteArray("<CALL:2>K1<COMMENT:15>ver <EOR> abajo<EOR>\r\n<CALL:2>K2<EOR>")
        << QString() << QStringList{"K1|ver <EOR> abajo|1", "K2||2"};
    QTest::newRow("a value holding <EOR>, blanks and line breaks, then a field with a type")
        << QByteArray("<COMMENT:9>a <EOR> b \r\n\t<CALL:2:S>K1<EOR>")
        << QString() << QStringList{"K1|a <EOR> b|1"};
    QTest::newRow("3: a value holding its record's only <EOR> ends there")
        << QByteArray("<CALL:2>K1<EOR>\r\n<CALL:2>K2<COMMENT:16>ver <EOR>\r\nabajo\r\n")
        << QString() << QStringList{"K1||1", "K2|ver|2"};
    // Off a boundary without a CALL after the <EOR>, the length may be right: it is kept.
    QTest::newRow("3: a length over <EOR>, text that is no tag after it, no CALL: kept")
        << QByteArray("<CALL:2>K1<COMMENT:9>a <EOR> b<b<EOR>\r\n<CALL:2>K2<EOR>")
        << QString() << QStringList{"K1|a <EOR> b|1", "K2||2"};
    QTest::newRow("3: a length over <EOR>, a tag that cannot be read after it, no CALL: kept")
        << QByteArray("<CALL:2>K1<COMMENT:9>a <EOR> b<NAME:>x<EOR>\r\n<CALL:2>K2<EOR>")
        << QString() << QStringList{"K1|a <EOR> b|1", "K2||2"};
    // A last record without <EOR> is a record when its fields are whole; one that the end of
    // the file cuts inside a field is marked, with the line it begins on.
    QTest::newRow("last record without <EOR>")
        << QByteArray("<CALL:2>K1<EOR>\r\n<CALL:2>K2<COMMENT:2>ok\r\n")
        << QString() << QStringList{"K1||1", "K2|ok|2"};
    QTest::newRow("last record cut inside a value")
        << QByteArray("<CALL:2>K1<EOR>\r\n\r\n<CALL:2>K2<COMMENT:20>ok")
        << QString() << QStringList{"K1||1", "~K2||3"};
    QTest::newRow("5: the last record's fields whole, a tag cut after them")
        << QByteArray("<CALL:2>K1<EOR>\r\n<CALL:2>K2<COMMENT:2>ok<GRID")
        << QString() << QStringList{"K1||1", "K2|ok|2"};
    // Cut inside the name of the date or time it lacks, the QSO is cut; one that has them is not.
    QTest::newRow("5: the last record cut in the tag of its date")
        << QByteArray("<CALL:2>K1<EOR>\r\n<CALL:2>K2<COMMENT:2>ok<TIME_ON:4>1200<QSO_DA")
        << QString() << QStringList{"K1||1", "~K2|ok|2"};
    QTest::newRow("5: the last record cut in the tag of its time")
        << QByteArray("<CALL:2>K1<EOR>\r\n<CALL:2>K2<QSO_DATE:8>20240101<ti")
        << QString() << QStringList{"K1||1", "~K2||2"};
    QTest::newRow("5: the last record with its date and time cut in a tag")
        << QByteArray("<CALL:2>K1<EOR>\r\n<CALL:2>K2<QSO_DATE:8>20240101<TIME_ON:4>1200<QSO_DA")
        << QString() << QStringList{"K1||1", "K2||2"};
    QTest::newRow("5: the last record's fields whole, a stray '<' after them")
        << QByteArray("<CALL:2>K1<EOR>\r\n<CALL:2>K2<MODE:2>CW<")
        << QString() << QStringList{"K1||1", "K2||2"};
    QTest::newRow("5: the last record's fields whole, its <EOR> cut")
        << QByteArray("<CALL:2>K1<EOR>\r\n<CALL:2>K2<MODE:2>CW<EO")
        << QString() << QStringList{"K1||1", "K2||2"};
    // A tag cut in its name with no field before it is a cut tail, no record.
    QTest::newRow("5: a tag cut inside its name after the last record")
        << QByteArray("<CALL:2>K1<EOR>\r\n<CAL")
        << QString() << QStringList{"K1||1"};
    QTest::newRow("last record cut inside a length")
        << QByteArray("<CALL:2>K1<EOR>\r\n<CALL:2>K2<COMMENT:1")
        << QString() << QStringList{"K1||1", "~K2||2"};
    QTest::newRow("length without closing bracket") << QByteArray("<CALL:4 EA1X<EOR><CALL:2>K1<EOR>") << QString()
                                                    << QStringList{"K1||1"};
    QTest::newRow("text after the last record") << QByteArray("<CALL:4>EA1X<EOR>\r\n<EOF>\r\n junk\r\n")
                                                << QString() << QStringList{"EA1X||1"};
    QTest::newRow("a record after <EOF>, its fields whole") << QByteArray("<CALL:4>EA1X<EOR>\r\n<EOF>\r\n<CALL:4>EA9Q junk")
                                                << QString() << QStringList{"EA1X||1", "EA9Q||3"};
    QTest::newRow("text between fields") << QByteArray("<CALL:4>EA1X  garbage <COMMENT:2>ok <EOR>") << QString()
                                         << QStringList{"EA1X|ok|1"};
    QTest::newRow("first field of a tag wins") << QByteArray("<CALL:4>EA1X<CALL:4>EA2Y<EOR>") << QString()
                                               << QStringList{"EA1X||1"};
    // Rule 7: a field given again after a record holds a whole QSO begins a QSO whose <EOR>
    // before it is lost when another CALL with a date or a time follows; the record ends there.
    // A CALL inside a value read whole, or in the header, is none.
    const QByteArray dt = "<QSO_DATE:8>20240101<TIME_ON:4>1200";
    QTest::newRow("7: lost <EOR>s, each later CALL named by its line")
        << "<CALL:2>K1" + dt + "<COMMENT:1>1\r\n<CALL:2>K2" + dt + "<COMMENT:1>2\r\n<CALL:2>K3<TIME_ON:4>1300<EOR>\r\n<CALL:2>K4<EOR>"
        << QString() << QStringList{"K1|1|1 +2,3", "K4||4"};
    QTest::newRow("7: a later CALL with no date or time after it is a field given twice")
        << "<CALL:2>K1" + dt + "<CALL:2>K2<COMMENT:1>2<CALL:2>K3<EOR>" << QString() << QStringList{"K1|2|1"};
    QTest::newRow("7: a field given again after a whole QSO, another CALL with a date after it")
        << "<CALL:2>K1" + dt + "<CALL:2>K2<COMMENT:1>2<CALL:2>K3<QSO_DATE:8>20240102<EOR>"
        << QString() << QStringList{"K1||1 +1"};
    QTest::newRow("7: a CALL quoted in a value or in the header is no later CALL")
        << QByteArray("Log <call:1>A<call:1>B<EOR>\r\n<EOH>\r\n<COMMENT:9><CALL:1>X<CALL:2>K1<EOR>")
        << QString("Log <call:1>A<call:1>B<EOR>\r\n") << QStringList{"K1|<CALL:1>X|3"};
    QTest::newRow("empty records are no records") << QByteArray("<EOR><EOR><CALL:2>K1<EOR>") << QString()
                                                  << QStringList{"K1||1"};
    QTest::newRow("byte-order mark and # lines") << QByteArray("\xEF\xBB\xBF# c\r\n<eoh>\r\n\r\n<CALL:2>K1<EOR>")
                                                 << QString("# c\r\n") << QStringList{"K1||4"};
}

void TestAdifReader::records()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, header);
    QFETCH(QStringList, expected);
    AdifFile f;
    f.parse(bytes);
    QCOMPARE(f.headerText(), header);
    QCOMPARE(summary(f), expected);
}

void TestAdifReader::headerFieldsAndText()
{
    AdifFile f;
    f.parse("Export from eQSL.cc\r\n<PROGRAMID:6>MiProg <ADIF_VER:1>3\r\n<EOH>\r\n<PROGRAMID:5>Other<CALL:2>K1<EOR>");
    QCOMPARE(f.headerField(QLatin1StringView("programid")), QString("MiProg"));
    QVERIFY(f.headerText().contains("eQSL.cc"));
    QVERIFY(f.headerText().contains("<ADIF_VER:1>3"));
    QVERIFY(!f.headerText().contains("Other"));

    // A header length that runs past <EOH> ends there; the records after it are whole.
    f.parse("hdr <PROGRAMID:50>Logger <EOH>\r\n<CALL:2>K1<EOR>\r\n<CALL:2>K2<EOR>\r\n");
    QCOMPARE(f.headerText(), QString("hdr <PROGRAMID:50>Logger "));
    QCOMPARE(f.headerField(QLatin1StringView("PROGRAMID")), QString("Logger"));
    QCOMPARE(summary(f), (QStringList{"K1||2", "K2||3"}));
    // Also when it ends on a field after <EOH>: that <EOH> ends the header.
    f.parse("<PROGRAMID:37>LdA <EOH>\r\n<STATION_CALLSIGN:6>LU1ABC<CALL:2>K1<EOR>\r\n");
    QCOMPARE(f.headerField(QLatin1StringView("PROGRAMID")), QString("LdA"));
    QCOMPARE(summary(f), QStringList{"K1||2"});
    // A right one is kept, also when its value holds "<EOH>".
    f.parse("<PROGRAMID:12>My <eoh> Log <EOH>\r\n<CALL:2>K1<EOR>\r\n");
    QCOMPARE(f.headerField(QLatin1StringView("PROGRAMID")), QString("My <eoh> Log"));
    QCOMPARE(summary(f), QStringList{"K1||2"});

    // Without <EOH> there is no header: a PROGRAMID of a record is no program id.
    f.parse("<PROGRAMID:5>Other<CALL:2>K1<EOR>");
    QCOMPARE(f.headerText(), QString());
    QCOMPARE(f.headerField(QLatin1StringView("PROGRAMID")), QString());
}

void TestAdifReader::notesTellEachRule_data()
{
    // Each note as "kind place what line", and the count when there is one. Kinds: E the
    // encoding, V a value not UTF-8, C a length cut at an end, K kept whole, I a length ending
    // inside a tag, U lengths counted in characters, W in UTF-16 units, H a record in the
    // header text, O an end in an odd form, N a last record without <EOR>, X a last record
    // cut, T a cut tail, B a tag that cannot be read, S text outside fields, D a field twice;
    // an end named <EOH> adds "h". Places: the record's number, hdr, out (text that became no
    // record), file. Kinds of rule 1 told with values: G a value of a 1252 file that reads as
    // UTF-8, A a value read as UTF-8 in a file with bytes that are not; of UTF-16 files: R a
    // character that could not be read, F a byte lost or added, L an odd last byte.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a file as the format says") << QByteArray("Log\r\n<EOH>\r\n<CALL:2>K1<COMMENT:2>ok<EOR>\r\n")
                                               << QStringList();
    QTest::newRow("a length cut at <EOR>, the fourth line")
        << QByteArray("Log\r\n<EOH>\r\n<CALL:2>K1<EOR>\r\n<CALL:2>K2<comment:49>short<EOR>\r\n<CALL:2>K3<EOR>\r\n")
        << QStringList{"C 1 COMMENT 4"};
    QTest::newRow("a length cut because the next record's CALL follows")
        << QByteArray("<CALL:2>K1<QSO_DATE:8>20240102<COMMENT:18>one<EOR>\r\n<CALL:2>K2<QSO_DATE:8>20240103<EOR>\r\n")
        << QStringList{"C 0 COMMENT 1"};
    QTest::newRow("values kept whole")
        << QByteArray("<CALL:2>K1<EOR>\r\n<CALL:2>K2<COMMENT:5><eor><OPERATOR:7>a<EOR>b<EOR>")
        << QStringList{"K 1 COMMENT 2", "K 1 OPERATOR 2"};
    QTest::newRow("odd ends") << QByteArray("Log <eoh >\r\n<CALL:2>K1<EOR:0>\r\n<CALL:2>K2<EOR>\r\n<CALL:2>K3< eor>")
                              << QStringList{"Oh hdr <eoh > 1", "O 0 <EOR:0> 2", "O 2 < eor> 4"};
    QTest::newRow("a record in the header")
        << QByteArray("Log\r\nExample: <call:4>T21X<eor>\r\n<call:4>T22X<eor>\r\n<EOH>\r\n<CALL:2>K1<EOR>")
        << QStringList{"H hdr  2", "H hdr  3"};
    QTest::newRow("header lengths") << QByteArray("<PROGRAMID:10>Log <eoh>x<PROGRAMVERSION:9>1 <EOH>\r\n"
                                                  "<CALL:2>K1<EOR>")
                                    << QStringList{"Kh hdr PROGRAMID 1", "Ch hdr PROGRAMVERSION 1"};
    QTest::newRow("a header length past <EOH>, on a boundary")
        << QByteArray("<PROGRAMID:37>LdA <EOH>\r\n<STATION_CALLSIGN:6>LU1ABC<CALL:2>K1<EOR>\r\n")
        << QStringList{"Ch hdr PROGRAMID 1"};
    // The text a tag that cannot be read leaves is told too.
    QTest::newRow("tags that cannot be read, in a record and outside any")
        << QByteArray("Log\r\n<EOH>\r\n<CALL:2>K1<APP_X_Y:><EOR>\r\n<CALL :4>EA1A<EOR>\r\n")
        << QStringList{"B 0 <APP_X_Y:> 3", "B out <CALL :4> 4", "S out EA1A 4"};
    QTest::newRow("a last record without <EOR>") << QByteArray("<CALL:2>K1<EOR>\r\n<CALL:2>K2\r\n")
                                                 << QStringList{"N 1  2"};
    // Fields without a CALL that the file ends in are no QSO: told on their own line.
    QTest::newRow("a last stretch of fields without CALL") << QByteArray("<CALL:2>K1<EOR>\r\n<ADIF_VER:5>3.1.4")
                                                           << QStringList{"N out  2"};
    QTest::newRow("a last record without <EOR>, its <EOR> cut") << QByteArray("<CALL:2>K1<EOR>\r\n<CALL:2>K2<EO")
                                                                 << QStringList{"N 1 <EO 2"};
    QTest::newRow("a last record cut") << QByteArray("<CALL:2>K1<EOR>\r\n\r\n<CALL:2>K2<COMMENT:20>ok")
                                       << QStringList{"X 1  3"};
    QTest::newRow("a stray '<' after the last record") << QByteArray("<CALL:2>K1<EOR>\r\n<")
                                                       << QStringList{"T out < 2"};
    QTest::newRow("UTF-8 lengths counted in characters")
        << QByteArray("<CALL:2>K1<COMMENT:10>Jos\xC3\xA9 N\xC3\xBA\xC3\xB1" "ez<EOR>\r\n<CALL:2>K2<NAME:4>Jos\xC3\xA9<EOR>\r\n"
                      "<CALL:2>K3<NAME:5>Jos\xC3\xA9<EOR>\r\n")
        << QStringList{"E file  1", "U 0 COMMENT 1", "U 1 NAME 2"};
    QTest::newRow("a value read as UTF-8 in a file with a byte that is not")
        << QByteArray("<CALL:2>K1<COMMENT:4>\xC3\xB1\xC3\xB1<EOR>\r\n<CALL:2>K2<NAME:1>\xF1<EOR>\r\n")
        << QStringList{"E file  1", "A 0 COMMENT 1", "V 1 NAME 2"};
    // UTF-16: half a surrogate pair, in a value and outside the fields; a byte lost; an odd
    // last byte.
    const QString k1 = QStringLiteral("<CALL:2>K1<EOR>\r\n");
    QTest::newRow("UTF-16, half a surrogate pair in a value")
        << utf16(QStringLiteral("<CALL:2>K1<COMMENT:3>a") + QChar(0xDC00) + "b<EOR>", false)
        << QStringList{"E file  1", "U 0 COMMENT 1", "R 0 COMMENT 1"};
    QTest::newRow("UTF-16, half a surrogate pair outside the fields")
        << utf16(k1 + QChar(0xD800) + "\r\n<CALL:2>K2<EOR>", true)
        << QStringList{"E file  2", QString::fromUtf8("S 1 \uFFFD 2"), "R out  2"};
    const QByteArray two = utf16(k1 + "<CALL:2>K2<EOR>", false);
    QTest::newRow("UTF-16, a byte lost")
        << QByteArray(two).remove(two.indexOf(QByteArray("K\0" "2", 3)) + 1, 1) << QStringList{"E file  1", "F out  2"};
    QTest::newRow("UTF-16, an odd last byte")
        << utf16(k1 + "<CALL:2>K2<EOR>", true).chopped(1) << QStringList{"E file  1", "N 1 <EOR 2", "L out  2"};
    // An odd last byte that is a character (the ">" of <EOR> without its NUL) reads as it; so
    // it does after a byte lost further up.
    QTest::newRow("UTF-16, an odd last byte that is a character") << two.chopped(1) << QStringList{"E file  1", "L out  2"};
    const QByteArray twoThenText = utf16(k1 + "<CALL:2>K2<EOR>\r\nxy", false);
    QTest::newRow("UTF-16, a byte lost and an odd last byte that is a character")
        << QByteArray(twoThenText).remove(twoThenText.indexOf(QByteArray("K\0" "2", 3)) + 1, 1).chopped(1)
        << QStringList{"E file  1", "S out xy 3", "F out  2", "L out  3"};
    // A whole surrogate pair then half of one: only the half is told.
    QTest::newRow("UTF-16, a surrogate pair, then half of one")
        << utf16(QStringLiteral("<CALL:2>K1<COMMENT:7>") + QChar(0xD83D) + QChar(0xDE00) + QChar(0xDC00) + "<EOR>", false)
        << QStringList{"E file  1", "R 0 COMMENT 1"};
    // A NUL added right after an emoji whose second unit, read a byte further on, begins the
    // ASCII that follows: the emoji, a pair that no reading a byte off makes, stays whole; the
    // NUL read alone reads as U+FFFD, text after the value, and the reading goes on a byte
    // further from there.
    const QByteArray emoji = utf16(QStringLiteral("<CALL:2>K1<COMMENT:4>") + QChar(0xD83D) + QChar(0xDE01) + "<EOR>\r\n" + k1,
                                   false);
    QTest::newRow("UTF-16, a NUL added after a surrogate pair")
        << QByteArray(emoji).insert(emoji.indexOf("\x01\xDE") + 2, '\0')
        << QStringList{"E file  1", QString::fromUtf8("S 0 \uFFFD 1"), "F out  1", "R out  1"};
    // A NUL added after a NUL character, where the text goes on at the other parity: the NUL
    // read alone reads as U+FFFD (the value's length then ends before "bcd").
    const QByteArray nul = utf16(QStringLiteral("<CALL:2>K1<COMMENT:5>") + QChar(0) + "abcd<EOR>\r\n" + k1, true);
    QTest::newRow("UTF-16, a NUL added after a NUL character")
        << QByteArray(nul).insert(nul.indexOf(QByteArray("\0\0\0a", 4)) + 2, '\0')
        << QStringList{"E file  1", "S 0 bcd 1", "F out  1", "R 0 COMMENT 1"};
    // Characters that form a readable tag at the other parity (U+3C41 U+4500 U+4F00 U+5200
    // U+3E00 U+4100 hold "<EOR>" a byte further on) inside a value whose reading goes on at
    // the parity of the units: no byte was lost.
    const QString formsTag = QString(QChar(0x3C41)) + QChar(0x4500) + QChar(0x4F00) + QChar(0x5200) + QChar(0x3E00)
                             + QChar(0x4100);
    QTest::newRow("UTF-16, characters that form a tag at the other parity")
        << utf16(QStringLiteral("<CALL:2>K1<COMMENT:18>") + formsTag + "<EOR>\r\n" + k1, false)
        << QStringList{"E file  1"};
    // UTF-32: a unit past U+10FFFF reads as U+FFFD; the last unit cut short is passed over.
    const QByteArray k1in32 = QByteArray("\xFF\xFE\0\0<\0\0\0C\0\0\0A\0\0\0L\0\0\0L\0\0\0:\0\0\0" "2\0\0\0>\0\0\0K\0\0\0" "1\0\0\0"
                                         "<\0\0\0E\0\0\0O\0\0\0R\0\0\0>\0\0\0", 64);
    QTest::newRow("UTF-32, a unit past U+10FFFF")
        << QByteArray(k1in32).replace(k1in32.indexOf("K\0\0\0") + 4, 4, QByteArray("\0\0\x11\0", 4))
        << QStringList{"E file  1", "U 0 CALL 1", "J 0 CALL 1"};
    QTest::newRow("UTF-32, a surrogate")
        << QByteArray(k1in32).replace(k1in32.indexOf("K\0\0\0") + 4, 4, QByteArray("\0\xD8\0\0", 4))
        << QStringList{"E file  1", "U 0 CALL 1", "J 0 CALL 1"};
    QTest::newRow("UTF-32, the last unit cut short")
        << k1in32.chopped(2) << QStringList{"E file  1", "N 0 <EOR 1", "Z out  1"};
}

void TestAdifReader::notesTellEachRule()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    AdifFile f;
    f.parse(bytes);
    QStringList notes;
    for (int i = 0; i < f.noteCount(); ++i) {
        const AdifFile::Note g = f.note(i);
        const char* kind = "EVCKIUWHONXTBSDQGARFLPYJZ";
        const char* places[] = {"file", "hdr", "", "out"};
        const QString place = g.place == AdifFile::Place::Record ? QString::number(g.record)
                                                                  : QString::fromLatin1(places[int(g.place)]);
        notes << QStringLiteral("%1%2 %3 %4 %5%6")
                     .arg(QChar(kind[int(g.kind)]), g.headerEnd ? "h" : "", place, g.what)
                     .arg(g.line)
                     .arg(g.count && g.kind != AdifFile::NoteKind::Encoding ? QStringLiteral(" %1").arg(g.count)
                                                                             : QString());
    }
    QCOMPARE(notes, expected);
}

void TestAdifReader::fieldsInOneWalk()
{
    AdifFile f;
    f.parse("<comment:12><CALL:4>XXXX<call:4>EA1X<Mode:3>SSB<CALL:3>ZZZ<EOR>");
    const QVector<QLatin1StringView> tags{QLatin1StringView("CALL"), QLatin1StringView("MODE"),
                                          QLatin1StringView("BAND")};
    QString values[3];
    bool present[3], twice[3];
    f.fields(0, tags, values, present, twice);
    QCOMPARE(values[0], QString("EA1X"));
    QCOMPARE(values[1], QString("SSB"));
    QVERIFY(present[0] && present[1] && !present[2]);
    QVERIFY(twice[0] && !twice[1] && !twice[2]); // CALL given twice; the one in the remark is a value
    QVERIFY(f.hasTag(0, QLatin1StringView("CALL")));
}

void TestAdifReader::valueDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("comment");
    // Lengths count bytes: "Córdoba" is 8 bytes in UTF-8 and 7 in Latin-1.
    QTest::newRow("utf-8") << QByteArray("<COMMENT:8>C\xC3\xB3rdoba<CALL:2>K1<EOR>") << QString::fromUtf8("Córdoba");
    QTest::newRow("latin-1") << QByteArray("<COMMENT:7>C\xF3rdoba<CALL:2>K1<EOR>") << QString::fromUtf8("Córdoba");
    // A length too long for its record, in bytes as well: the value is still whole UTF-8.
    QTest::newRow("utf-8, length past the record's end") << QByteArray("<CALL:2>K1<COMMENT:40>C\xC3\xB3rdoba<EOR>")
                                                         << QString::fromUtf8("Córdoba");
    QTest::newRow("latin-1 that looks half like utf-8") << QByteArray("<COMMENT:3>\xC3\xB3\xF1<CALL:2>K1<EOR>")
                                                        << QString::fromLatin1("\xC3\xB3\xF1");
    QTest::newRow("ascii") << QByteArray("<COMMENT:3>abc<CALL:2>K1<EOR>") << QString("abc");
    // A Windows program writes its ANSI code page: quotes, dashes and the euro sign are no
    // control characters.
    QTest::newRow("windows-1252") << QByteArray("<COMMENT:10>\x93Pepe\x94 \x96\x80\xF1<CALL:2>K1<EOR>")
                                  << QString::fromUtf8("“Pepe” –€ñ");
    // Rule 1: one encoding for the whole file.
    QTest::newRow("1: the program's own file is 1252, though its bytes read as UTF-8")
        << QByteArray("Log\r\n<PROGRAMID:17>ZQ Logger Tirvane\r\n<EOH>\r\n<COMMENT:9>QTH PER\xDA\x85<CALL:2>K1<EOR>")
        << QString::fromUtf8("QTH PERÚ…");
    QTest::newRow("1: a value that reads as UTF-8 in a 1252 file")
        << QByteArray("<COMMENT:10>AS\xCD\x94 \xE1rbol<CALL:2>K1<EOR>") << QString::fromUtf8("ASÍ” árbol");
    QTest::newRow("1: one byte that is no UTF-8 makes the whole file 1252")
        << QByteArray("<COMMENT:5>Jos\xC3\xA9<NAME:1>\xE9<CALL:2>K1<EOR>")
        << QString::fromUtf8("JosÃ©");
    QTest::newRow("1: a byte-order mark makes the file UTF-8")
        << QByteArray("\xEF\xBB\xBF<COMMENT:3>\xC3\xB1" "a<CALL:2>K1<EOR>") << QString::fromUtf8("ña");
    QTest::newRow("1: a byte-order mark wins over the program's own header")
        << QByteArray("\xEF\xBB\xBF<PROGRAMID:17>ZQ Logger Tirvane<EOH>\r\n<COMMENT:3>\xC3\xB1" "a<CALL:2>K1<EOR>")
        << QString::fromUtf8("ña");
    QTest::newRow("1: more UTF-8 characters than bytes that are not: UTF-8, that value in 1252")
        << QByteArray("<COMMENT:4>\xC3\xB1\xC3\xB1<NAME:1>\xF1<CALL:2>K1<EOR>") << QString::fromUtf8("ññ");
    // Rule 4: lengths counted in characters, as some programs write UTF-8.
    QTest::newRow("4: a UTF-8 length in characters")
        << QByteArray("<COMMENT:10>Jos\xC3\xA9 N\xC3\xBA\xC3\xB1" "ez<CALL:2>K1<EOR>") << QString::fromUtf8("José Núñez");
    QTest::newRow("4: a UTF-8 length in characters that in bytes ends on a character, off a boundary")
        << QByteArray("<COMMENT:7>C\xC3\xB3rdoba<CALL:2>K1<EOR>") << QString::fromUtf8("Córdoba");
    QTest::newRow("4: a UTF-8 length in UTF-16 units")
        << QByteArray("<COMMENT:7>hola \xF0\x9F\x98\x80<CALL:2>K1<EOR>") << QString::fromUtf8("hola 😀");
    QTest::newRow("4: a UTF-8 length in bytes that ends on a boundary stays")
        << QByteArray("<COMMENT:3>\xC3\xB1" "a<CALL:2>K1<EOR>") << QString::fromUtf8("ña");
    // Rule 1: the program's own file saved again in UTF-8 by an editor: all of it valid UTF-8,
    // its lengths counting characters.
    QTest::newRow("1: the program's own file, UTF-8 lengths in characters")
        << QByteArray("Log\r\n<PROGRAMID:17>ZQ Logger Tirvane\r\n<EOH>\r\n<COMMENT:4>Pe\xC3\xB1" "a<CALL:2>K1<EOR>")
        << QString::fromUtf8("Peña");
    // Rule 1: UTF-16 without its byte-order mark, in either order.
    const QString pena = QString::fromUtf8("<COMMENT:4>Peña<CALL:2>K1<EOR>");
    QTest::newRow("1: UTF-16 without a byte-order mark, little-endian")
        << utf16(pena, false, false) << QString::fromUtf8("Peña");
    QTest::newRow("1: UTF-16 without a byte-order mark, big-endian") << utf16(pena, true, false) << QString::fromUtf8("Peña");
    // Rule 1: damaged UTF-16. Half a surrogate pair reads as U+FFFD; after a NUL lost the text
    // is read again from the next byte, the character that lost it whole; characters whose
    // low byte is a NUL are no byte lost.
    QTest::newRow("1: UTF-16, half a surrogate pair")
        << utf16(QStringLiteral("<COMMENT:3>a") + QChar(0xDC00) + "b<CALL:2>K1<EOR>", false) << QString::fromUtf8("a\uFFFDb");
    const QByteArray abcd = utf16(QStringLiteral("<COMMENT:4>abcd<CALL:2>K1<EOR>"), false);
    QTest::newRow("1: UTF-16, a NUL lost") << QByteArray(abcd).remove(abcd.indexOf('b') + 1, 1) << QString("abcd");
    // A NUL added reads as a character lost: the length, in bytes, then ends off a boundary.
    QTest::newRow("1: UTF-16, a NUL added")
        << QByteArray(abcd).insert(abcd.indexOf('b'), '\0') << QString::fromUtf8("a\uFFFD");
    QTest::newRow("1: UTF-16, characters whose low byte is a NUL")
        << utf16(QString::fromUtf8("<COMMENT:3>一儀倀<CALL:2>K1<EOR>"), false) << QString::fromUtf8("一儀倀");
    const QString formsTag = QString(QChar(0x3C41)) + QChar(0x4500) + QChar(0x4F00) + QChar(0x5200) + QChar(0x3E00)
                             + QChar(0x4100);
    QTest::newRow("1: UTF-16, characters that form a tag a byte further on")
        << utf16(QStringLiteral("<COMMENT:18>") + formsTag + "<CALL:2>K1<EOR>", true) << formsTag;
    // Rule 4: which count a length uses where two end on a boundary, a blank between them: the
    // file's other lengths that fit one count only, else bytes in UTF-8 and characters in
    // UTF-16.
    QTest::newRow("4: UTF-8, a blank after a length in bytes or in characters")
        << QByteArray("<COMMENT:3>\xC3\xB1" "b <CALL:2>K1<EOR>") << QString::fromUtf8("ñb");
    QTest::newRow("4: UTF-8, the same where another length counts characters")
        << QByteArray("<NAME:4>Pe\xC3\xB1" "a<COMMENT:3>\xC3\xB1" "b <CALL:2>K1<EOR>") << QString::fromUtf8("ñb ");
    QTest::newRow("4: UTF-8, a blank after a length in UTF-16 units or in characters")
        << QByteArray("<COMMENT:2>\xF0\x9F\x98\x80 <CALL:2>K1<EOR>") << QString::fromUtf8("😀");
    QTest::newRow("4: UTF-8, the same where another length counts characters only")
        << QByteArray("<NAME:2>\xF0\x9F\x98\x80x<COMMENT:2>\xF0\x9F\x98\x80 <CALL:2>K1<EOR>") << QString::fromUtf8("😀 ");
    QTest::newRow("4: UTF-16, a blank after a length in bytes or in characters")
        << utf16(QString::fromUtf8("<COMMENT:3>ñb <CALL:2>K1<EOR>"), false) << QString::fromUtf8("ñb ");
    QTest::newRow("4: UTF-16, the same where another length counts bytes")
        << utf16(QString::fromUtf8("<NAME:3>ña<COMMENT:3>ñb <CALL:2>K1<EOR>"), false) << QString::fromUtf8("ñb");
    // A length that fits the first count with a blank after it, and the next count over that
    // blank, speaks for the first: one length that fits the next count only (a byte added to
    // its value) does not turn the file's other values.
    QTest::newRow("4: UTF-8, one length in characters only against more in bytes with a blank after")
        << QByteArray("<NAME:4>Pe\xC3\xB1" "a<QTH:4>\xC3\xB1" "cd <ADDRESS:3>\xC3\xB1" "d <COMMENT:3>\xC3\xB1"
                      "b <CALL:2>K1<EOR>")
        << QString::fromUtf8("ñb");
    QTest::newRow("4: UTF-16, one length in bytes only against more in characters with a blank after")
        << utf16(QString::fromUtf8("<NAME:3>ña<QTH:3>ñc <ADDRESS:3>ñd <COMMENT:3>ñb <CALL:2>K1<EOR>"), false)
        << QString::fromUtf8("ñb ");
}

void TestAdifReader::valueDecoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, comment);
    AdifFile f;
    f.parse(bytes);
    QCOMPARE(f.recordCount(), 1);
    QString v;
    QVERIFY(f.field(0, QLatin1StringView("COMMENT"), &v));
    QCOMPARE(v, comment);
    QVERIFY(f.field(0, QLatin1StringView("CALL"), &v));
    QCOMPARE(v, QString("K1"));
}

void TestAdifReader::ownFileSavedInUtf8_data()
{
    QTest::addColumn<QByteArray>("records"); // after the program's own header
    QTest::addColumn<bool>("utf8");          // read as saved again in UTF-8
    QTest::addColumn<QString>("comment");    // the first record's COMMENT as read
    const QByteArray peña = "<CALL:2>K1<COMMENT:4>Pe\xc3\xb1" "a<EOR>";
    QTest::newRow("a length that fits only in characters") << peña << true << QString::fromUtf8("Peña");
    QTest::newRow("one in characters, two in bytes")
        << peña + "<CALL:2>K2<COMMENT:6>\xc3\x81vila<EOR><CALL:2>K3<COMMENT:3>\xc3\xbc" "b<EOR>" << true
        << QString::fromUtf8("Peña");
    QTest::newRow("lengths in bytes only") << QByteArray("<CALL:2>K1<COMMENT:5>Pe\xc3\xb1" "a<EOR>") << false
                                           << QString::fromUtf8("PeÃ±a");
    // A byte that is not UTF-8 rules UTF-8 out, whatever the lengths.
    QTest::newRow("a length in characters and a byte that is not UTF-8")
        << peña + "<CALL:2>K2<COMMENT:2>N\xba<EOR>" << false << QString::fromUtf8("PeÃ±");
    // A length whose end fits both counted in bytes and in characters (a blank before the next
    // tag) tells nothing.
    QTest::newRow("a length that fits in bytes and in characters")
        << QByteArray("<CALL:2>K1<COMMENT:2>\xc3\xb1 <EOR>") << false << QString::fromUtf8("Ã±");
    // The editor saved the header too: a length of it in characters says UTF-8 as well, also
    // where the records' text is all ASCII or their lengths count bytes.
    QTest::newRow("a length in characters in the header only")
        << QByteArray("<CALL:2>K1<COMMENT:3>\xc3\xb1" "b<EOR>") << true << QString::fromUtf8("ñb");
}

// The program writes code page 1252, one byte a character; an editor that saved its file again in
// UTF-8 left lengths that count characters, which only the UTF-8 reading fits.
void TestAdifReader::ownFileSavedInUtf8()
{
    QFETCH(QByteArray, records);
    QFETCH(bool, utf8);
    QFETCH(QString, comment);
    QByteArray header = "<PROGRAMID:17>ZQ Logger Tirvane";
    if (QByteArray(QTest::currentDataTag()).contains("header"))
        header += "<APP_X:4>Pe\xc3\xb1" "a";
    AdifFile f;
    QVERIFY(f.parse(header + "<EOH>\r\n" + records));
    QCOMPARE(f.encodingReason(), utf8 ? AdifFile::EncodingReason::OwnProgramUtf8 : AdifFile::EncodingReason::OwnProgram);
    QString v;
    QVERIFY(f.field(0, QLatin1StringView("COMMENT"), &v));
    QCOMPARE(v, comment);
}

QTEST_GUILESS_MAIN(TestAdifReader)
#include "tst_adifreader.moc"
