#include <QtTest>

#include "formats/adifreader.h"

// Each record as "CALL|COMMENT|line", with "!" in front of a record whose length was bad and
// "~" in front of a last record that the end of the file cut inside a field.
static QStringList summary(const AdifFile& f)
{
    QStringList out;
    for (int i = 0; i < f.recordCount(); ++i) {
        QString call, comment;
        f.field(i, QLatin1StringView("CALL"), &call);
        f.field(i, QLatin1StringView("COMMENT"), &comment);
        const QString marks = QString(f.cutByEndOfFile(i) ? "~" : "") + (f.badLength(i) ? "!" : "");
        out << QStringLiteral("%1%2|%3|%4").arg(marks, call, comment).arg(f.line(i));
    }
    return out;
}

class TestAdifReader : public QObject {
    Q_OBJECT
private slots:
    void records_data();
    void records();
    void headerFieldsAndText();
    void fieldsInOneWalk();
    void valueDecoding_data();
    void valueDecoding();
};

void TestAdifReader::records_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no header") << QByteArray("<CALL:4>EA1X<COMMENT:2>hi<EOR>\r\n<CALL:4>EA2Y<EOR>\r\n") << false
                               << QStringList{"EA1X|hi|1", "EA2Y||2"};
    QTest::newRow("header, then records") << QByteArray("Free text\r\n<ADIF_VER:5>3.1.0\r\n<EOH>\r\n<CALL:4>EA1X<EOR>\r\n")
                                          << true << QStringList{"EA1X||4"};
    QTest::newRow("lower-case tags and eor") << QByteArray("<eoh>\n<call:4>ea1x<comment:1>a<eor>\n<Call:3>K1A<Eor>")
                                             << true << QStringList{"ea1x|a|2", "K1A||3"};
    QTest::newRow("type letter") << QByteArray("<CALL:4:S>EA1X<COMMENT:5:M>a b c<EOR>") << false
                                 << QStringList{"EA1X|a b c|1"};
    QTest::newRow("multi-line value") << QByteArray("<COMMENT:11>one\r\ntwo\r\n3<CALL:4>EA1X<EOR>\r\n<CALL:2>K1<EOR>")
                                      << false << QStringList{"EA1X|one\r\ntwo\r\n3|1", "K1||4"};
    QTest::newRow("'<' inside a value") << QByteArray("<COMMENT:13><CALL:4>XXXX><CALL:4>EA1X<EOR>") << false
                                        << QStringList{"EA1X|<CALL:4>XXXX>|1"};
    QTest::newRow("two records on one line") << QByteArray("<CALL:4>EA1X<EOR><CALL:4>EA2Y<EOR>\r\n") << false
                                             << QStringList{"EA1X||1", "EA2Y||1"};
    QTest::newRow("no line breaks at all") << QByteArray("hdr<EOH><CALL:4>EA1X<EOR><CALL:4>EA2Y<EOR><EOF>") << true
                                           << QStringList{"EA1X||1", "EA2Y||1"};
    QTest::newRow("zero length") << QByteArray("<CALL:0><COMMENT:0><EOR>") << false << QStringList{"||1"};
    QTest::newRow("bad length marks its record only")
        << QByteArray("<CALL:4>EA1X<COMMENT:x>ab<EOR>\r\n<CALL:4>EA2Y<EOR>\r\n<CALL:3 EA3Z<EOR>")
        << false << QStringList{"!EA1X||1", "EA2Y||2", "!||3"};
    // The end of a record wins over a length that is too long: the value stops before its
    // record's <EOR> (any letter case), and the next record is read as its own.
    QTest::newRow("length past its record's end")
        << QByteArray("<CALL:4>EA1X<COMMENT:50>short<EOR>\r\n<STATION_CALLSIGN:6>LU1ABC<CALL:5>EA4DX<EOR>\r\n"
                      "<CALL:4>EA2Y<COMMENT:2>ok<EOR>\r\n")
        << false << QStringList{"EA1X|short|1", "EA4DX||2", "EA2Y|ok|3"};
    QTest::newRow("length past a lower-case eor, '<' and a line break kept")
        << QByteArray("<COMMENT:30>a<b\r\nc<eor><CALL:2>K1<COMMENT:9>x<Eor>\r\n<CALL:2>K2<EOR>")
        << false << QStringList{"|a<b\r\nc|1", "K1|x|2", "K2||3"};
    QTest::newRow("length past the end of the file, the record ended")
        << QByteArray("<CALL:99>EA3Z<EOR>") << false << QStringList{"EA3Z||1"};
    // A length past an <EOR> that ends on a field boundary is kept, one that does not is cut;
    // an <EOR> that a field follows ends its record whatever the length.
    QTest::newRow("a length past <EOR> that ends on a boundary is kept")
        << QByteArray("<CALL:2>K1<COMMENT:11>one<EOR>two<EOR>\r\n<CALL:2>K2<EOR>")
        << false << QStringList{"K1|one<EOR>two|1", "K2||2"};
    QTest::newRow("a length past <EOR> off a boundary is cut")
        << QByteArray("<CALL:2>K1<COMMENT:12>one<EOR>two<EOR>\r\n<CALL:2>K2<EOR>")
        << false << QStringList{"K1|one|1", "K2||2"};
    QTest::newRow("a length past an <EOR> that a field follows is cut, also on a boundary")
        << QByteArray("<CALL:2>K1<COMMENT:20>one<EOR>\r\n<CALL:2>K2<EOR>\r\n<CALL:2>K3<EOR>")
        << false << QStringList{"K1|one|1", "K2||2", "K3||3"};
    // A right length is kept whatever its value holds, when after the value come only blanks
    // or line breaks and then a field, <EOR>, <EOH> or the end of the file.
    QTest::newRow("a value holding <eor>, a field after it")
        << QByteArray("<CALL:2>K1<COMMENT:15>ver <eor> abajo<GRIDSQUARE:6>IN80DO<EOR>\r\n<CALL:2>K2<EOR>")
        << false << QStringList{"K1|ver <eor> abajo|1", "K2||2"};
    QTest::newRow("a value holding <EOR>, its record's <EOR> after it")
        << QByteArray("<CALL:2>K1<COMMENT:15>ver <EOR> abajo<EOR>\r\n<CALL:2>K2<EOR>")
        << false << QStringList{"K1|ver <EOR> abajo|1", "K2||2"};
    QTest::newRow("a value holding <EOR>, blanks and line breaks, then a field with a type")
        << QByteArray("<COMMENT:9>a <EOR> b \r\n\t<CALL:2:S>K1<EOR>")
        << false << QStringList{"K1|a <EOR> b|1"};
    QTest::newRow("a value holding <EOR> and a line break, the end of the file after it")
        << QByteArray("<CALL:2>K1<EOR>\r\n<CALL:2>K2<COMMENT:16>ver <EOR>\r\nabajo\r\n")
        << false << QStringList{"K1||1", "K2|ver <EOR>\r\nabajo|2"};
    QTest::newRow("text that is no tag after the value is no boundary")
        << QByteArray("<CALL:2>K1<COMMENT:9>a <EOR> b<b<EOR>\r\n<CALL:2>K2<EOR>")
        << false << QStringList{"K1|a|1", "K2||2"};
    QTest::newRow("a field without its length is no boundary")
        << QByteArray("<CALL:2>K1<COMMENT:9>a <EOR> b<NAME:>x<EOR>\r\n<CALL:2>K2<EOR>")
        << false << QStringList{"K1|a|1", "!||1", "K2||2"};
    // A last record without <EOR> is a record when its fields are whole; one that the end of
    // the file cuts inside a field is marked, with the line it begins on.
    QTest::newRow("last record without <EOR>")
        << QByteArray("<CALL:2>K1<EOR>\r\n<CALL:2>K2<COMMENT:2>ok\r\n")
        << false << QStringList{"K1||1", "K2|ok|2"};
    QTest::newRow("last record cut inside a value")
        << QByteArray("<CALL:2>K1<EOR>\r\n\r\n<CALL:2>K2<COMMENT:20>ok")
        << false << QStringList{"K1||1", "~!K2||3"};
    QTest::newRow("last record cut inside a tag")
        << QByteArray("<CALL:2>K1<EOR>\r\n<CALL:2>K2<COMMENT:2>ok<QSO_DA")
        << false << QStringList{"K1||1", "~K2|ok|2"};
    QTest::newRow("last record cut inside its first tag")
        << QByteArray("<CALL:2>K1<EOR>\r\n<CAL")
        << false << QStringList{"K1||1", "~||2"};
    QTest::newRow("last record cut inside a length")
        << QByteArray("<CALL:2>K1<EOR>\r\n<CALL:2>K2<COMMENT:1")
        << false << QStringList{"K1||1", "~!K2||2"};
    QTest::newRow("length without closing bracket") << QByteArray("<CALL:4 EA1X<EOR><CALL:2>K1<EOR>") << false
                                                    << QStringList{"!||1", "K1||1"};
    QTest::newRow("text after the last record") << QByteArray("<CALL:4>EA1X<EOR>\r\n<EOF>\r\n junk\r\n")
                                                << false << QStringList{"EA1X||1"};
    QTest::newRow("a record after <EOF>, its fields whole") << QByteArray("<CALL:4>EA1X<EOR>\r\n<EOF>\r\n<CALL:4>EA9Q junk")
                                                << false << QStringList{"EA1X||1", "EA9Q||3"};
    QTest::newRow("text between fields") << QByteArray("<CALL:4>EA1X  garbage <COMMENT:2>ok <EOR>") << false
                                         << QStringList{"EA1X|ok|1"};
    QTest::newRow("first field of a tag wins") << QByteArray("<CALL:4>EA1X<CALL:4>EA2Y<EOR>") << false
                                               << QStringList{"EA1X||1"};
    QTest::newRow("empty records are no records") << QByteArray("<EOR><EOR><CALL:2>K1<EOR>") << false
                                                  << QStringList{"K1||1"};
    QTest::newRow("byte-order mark and # lines") << QByteArray("\xEF\xBB\xBF# c\r\n<eoh>\r\n\r\n<CALL:2>K1<EOR>")
                                                 << true << QStringList{"K1||4"};
}

void TestAdifReader::records()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, header);
    QFETCH(QStringList, expected);
    AdifFile f;
    f.parse(bytes);
    QCOMPARE(f.hasHeader(), header);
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
    QVERIFY(f.hasHeader());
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
    QVERIFY(!f.hasHeader());
    QCOMPARE(f.headerField(QLatin1StringView("PROGRAMID")), QString());
}

void TestAdifReader::fieldsInOneWalk()
{
    AdifFile f;
    f.parse("<comment:12><CALL:4>XXXX<call:4>EA1X<Mode:3>SSB<CALL:3>ZZZ<EOR>");
    const QVector<QLatin1StringView> tags{QLatin1StringView("CALL"), QLatin1StringView("MODE"),
                                          QLatin1StringView("BAND")};
    QString values[3];
    bool present[3];
    f.fields(0, tags, values, present);
    QCOMPARE(values[0], QString("EA1X"));
    QCOMPARE(values[1], QString("SSB"));
    QVERIFY(present[0] && present[1] && !present[2]);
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

QTEST_GUILESS_MAIN(TestAdifReader)
#include "tst_adifreader.moc"
