#include "testsupport.h"

#include "formats/adif.h"
#include "formats/windows1252.h"
#include "store/database.h"
#include "ui/adifsave.h"

#include <QSqlQuery>
#include <QTimeZone>
#include <QWidget>

using namespace Adif;

class TestAdif : public QObject {
    Q_OBJECT
private slots:
    void field_data();
    void field();
    void fieldInBytes_data();
    void fieldInBytes();
    void header();
    void dateAndTime_data();
    void dateAndTime();
    void fileLines();
    void saveFlowWritesExactName();
    void foldedLike_data();
    void foldedLike();
};

void TestAdif::field_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << "N0CALL" << QByteArray("<CALL:6>N0CALL");
    QTest::newRow("empty") << "" << QByteArray("<CALL:0>");
    QTest::newRow("accent is one byte") << "Córdoba" << QByteArray("<CALL:7>C\xf3rdoba");
    QTest::newRow("brackets counted") << "<a>b" << QByteArray("<CALL:4><a>b");
    QTest::newRow("blanks kept") << " x " << QByteArray("<CALL:3> x ");
    QTest::newRow("code page 1252") << "It’s 5€ “ok” – Ñ" << QByteArray("<CALL:16>It\x92s 5\x80 \x93ok\x94 \x96 \xd1");
    QTest::newRow("outside the code page") << "5Ω" << QByteArray("<CALL:2>5?");
    QTest::newRow("two units, one character") << "a\U0001F600b" << QByteArray("<CALL:3>a?b");
}

void TestAdif::field()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, bytes);
    QCOMPARE(Windows1252::encode(AdifField(QStringLiteral("CALL"), value)), bytes);
}

void TestAdif::fieldInBytes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("lossy"); // a character written as "?"
    QTest::newRow("plain") << "N0CALL" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("accent") << "Córdoba" << false;
    QTest::newRow("code page 1252") << "It’s 5€ “ok” – Ñ" << false;
    QTest::newRow("outside the code page") << "5Ω" << true;
    QTest::newRow("emoji") << "73 \U0001F600!" << true;
    QTest::newRow("lone surrogates") << QString(QChar(0xD800)) + "x" + QChar(0xDC00) << true;
    QTest::newRow("control bytes of 0x80 to 0x9F") << QString(QChar(0x81)) + QChar(0x80) + QChar(0x9D) << true;
    QTest::newRow("the five unassigned bytes") << QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90)
                                                         + QChar(0x9D)
                                                  << false;
    QTest::newRow("NUL inside") << QString("a") + QChar(0) + "b" << false;
    QTest::newRow("no-break spaces") << "\u00A0x\u00A0" << false;
    QTest::newRow("accent in the first eight bytes") << "ABCDEFé" << false;
    QTest::newRow("accent after them") << "ABCDEFGHIJé" << false;
    QTest::newRow("long, ASCII") << QString(1000, 'x') << false;
    QTest::newRow("long, accent last") << QString(12345, 'x') + "é" << false;
    QTest::newRow("long, Greek last") << QString(12345, 'x') + "Ω" << true;
}

void TestAdif::fieldInBytes()
{
    // A writer of bytes, from UTF-16 text or from UTF-8 (ASCII taken as it stands), writes
    // what the file of the text field holds, after whatever the line already has.
    // Each says alike whether a character became "?", and never takes such a report back.
    QFETCH(QString, value);
    QFETCH(bool, lossy);
    const QByteArray before = "<EOR>";
    bool lossyText = false;
    const QByteArray expected = before + Windows1252::encode(AdifField(QStringLiteral("COMMENT"), value, &lossyText));
    QCOMPARE(lossyText, lossy);
    QByteArray fromText = before;
    bool lossyBytes = false;
    AppendAdifField(fromText, QLatin1String("COMMENT"), QStringView(value), &lossyBytes);
    QCOMPARE(fromText, expected);
    QCOMPARE(lossyBytes, lossy);
    const QByteArray utf8 = value.toUtf8();
    QByteArray fromUtf8 = before;
    bool lossyUtf8 = false;
    AppendAdifField(fromUtf8, QLatin1String("COMMENT"), QUtf8StringView(utf8), &lossyUtf8);
    QCOMPARE(fromUtf8, expected);
    // A text that UTF-8 cannot hold (lone surrogates) reaches it already with its "?".
    QCOMPARE(lossyUtf8, lossy && QString::fromUtf8(utf8) == value);
    bool kept = true;
    AppendAdifField(fromUtf8, QLatin1String("CALL"), QUtf8StringView("N0CALL"), &kept);
    AppendAdifField(fromText, QLatin1String("COMMENT"), QStringView(u"5€"), &kept);
    QVERIFY(kept);
}

void TestAdif::header()
{
    // The time stamp is UTC: 21:00:01 three hours west of Greenwich is 00:00:01 the next day.
    const QDateTime local(QDate(2024, 5, 31), QTime(21, 0, 1), QTimeZone(-3 * 3600));
    const QStringList h = AdifHeader(QStringLiteral("2.1.19"), local);
    QCOMPARE(h.size(), 6);
    QVERIFY(!h.first().startsWith('<'));
    QCOMPARE(h.mid(1), (QStringList{"<PROGRAMID:17>ZQ Logger Tirvane", "<PROGRAMVERSION:6>2.1.19",
                                    "<ADIF_VER:4>3.04", "<CREATED_TIMESTAMP:15>20240601 000001", "<EOH>"}));
    QCOMPARE(AdifHeader(QStringLiteral("10.0.1"), local).at(2), QStringLiteral("<PROGRAMVERSION:6>10.0.1"));
    QCOMPARE(AdifHeader(QStringLiteral("2.1.190"), local).at(2), QStringLiteral("<PROGRAMVERSION:7>2.1.190"));
}

void TestAdif::dateAndTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("adif");
    QTest::newRow("day first") << "05/01/2024" << "20240105";
    QTest::newRow("short parts") << "5/1/2024" << "20240105";
    QTest::newRow("no such day") << "31/02/2024" << "";
    QTest::newRow("not a date") << "?" << "";
    QTest::newRow("empty") << "" << "";
}

void TestAdif::dateAndTime()
{
    QFETCH(QString, text);
    QFETCH(QString, adif);
    bool ok = false;
    QCOMPARE(AdifDate(text, &ok), adif);
    QCOMPARE(ok, !adif.isEmpty());
    QCOMPARE(AdifTime(QStringLiteral("14:05:33")), QStringLiteral("1405"));
    QCOMPARE(AdifTime(QStringLiteral("09:30")), QStringLiteral("0930"));
}

void TestAdif::fileLines()
{
    const QByteArray bytes = AdifFileBytes({"head", "<EOH>"}, {"<CALL:1>A<EOR>", "<CALL:1>B<EOR>"});
    QCOMPARE(bytes, QByteArray("head\r\n<EOH>\r\n<CALL:1>A<EOR>\r\n<CALL:1>B<EOR>\r\n<EOF>\r\n"));
}

void TestAdif::saveFlowWritesExactName()
{
    // What the whole-base backup and the contest export reuse: one record writer, its own
    // preparation step.
    TestEnv env;
    env.clock.current = QDateTime(QDate(2024, 6, 1), QTime(0, 0, 1), QTimeZone::utc());
    QWidget window;
    window.show();
    env.dialogs.files = {env.file("backup")};
    env.dialogs.answers = {MsgResult::Yes};
    QStringList order;
    const SaveResult r = AdifSaveFlow(
        &window,
        [&](QStringList* records, int*, QString*) {
            order << "records";
            *records = {AdifField("CALL", "LU1ABC") + "<EOR>"};
            return true;
        },
        [&] { order << "prepare"; });
    QCOMPARE(r, SaveResult::Saved);
    QCOMPARE(order, (QStringList{"prepare", "records"}));
    QVERIFY(window.isHidden());
    QCOMPARE(env.shell.opened, QStringList{env.file("backup")});
    QVERIFY(env.readRaw("backup").endsWith("<EOH>\r\n<CALL:6>LU1ABC<EOR>\r\n<EOF>\r\n"));
    QCOMPARE(QDir(env.dir()).entryList(QDir::Files), QStringList{"backup"});

    // A record writer's failure: reported, nothing written, the window stays.
    window.show();
    env.dialogs.clear();
    env.dialogs.files = {env.file("other.adi")};
    const SaveResult failed = AdifSaveFlow(&window, [](QStringList*, int*, QString* error) {
        *error = QStringLiteral("motivo");
        return false;
    });
    QCOMPARE(failed, SaveResult::Failed);
    QCOMPARE(env.dialogs.lastText(), "No se pudo exportar el archivo " + env.file("other.adi") + ":\nmotivo");
    QVERIFY(!QFile::exists(env.file("other.adi")));
    QVERIFY(window.isVisible());
}

void TestAdif::foldedLike_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("match");
    QTest::newRow("ñ folds") << "%ÑANDÚ%" << QVariant("un ñandú") << true;
    QTest::newRow("accented capitals") << "CÓRDOBA" << QVariant("córdoba") << true;
    QTest::newRow("accent is no other letter") << "CORDOBA" << QVariant("córdoba") << false;
    QTest::newRow("whole field") << "LU1" << QVariant("LU1ABC") << false;
    QTest::newRow("run") << "LU%" << QVariant("lu1abc") << true;
    QTest::newRow("one") << "LU_ABC" << QVariant("LU1ABC") << true;
    QTest::newRow("one is one") << "LU_ABC" << QVariant("LU12ABC") << false;
    QTest::newRow("escaped percent") << "50\\%" << QVariant("50%") << true;
    QTest::newRow("escaped percent is literal") << "50\\%" << QVariant("500") << false;
    QTest::newRow("escaped underscore") << "a\\_b" << QVariant("axb") << false;
    QTest::newRow("backtracking") << "%ab%abc" << QVariant("xxabyyababc") << true;
    QTest::newRow("null reads as empty") << "%" << QVariant(QVariant::fromValue(nullptr)) << true;
    QTest::newRow("null is no text") << "%x%" << QVariant(QVariant::fromValue(nullptr)) << false;
}

void TestAdif::foldedLike()
{
    QFETCH(QString, pattern);
    QFETCH(QVariant, value);
    QFETCH(bool, match);
    TestEnv env;
    // Registered on the connection, so every query can use it.
    QSqlQuery q;
    const QVariant bound = value.metaType().id() == QMetaType::Nullptr ? QVariant(QMetaType::fromType<QString>())
                                                                        : value;
    QVERIFY(Db::select(q, QStringLiteral("SELECT FOLDLIKE(?, ?)"), {pattern, bound}));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt() == 1, match);
    QCOMPARE(foldedLikeMatch(pattern, value.toString()), match);
}

QTEST_MAIN(TestAdif)
#include "tst_adif.moc"
