// Sweeps over many files: what the program's three ADIF writers write reads back field for
// field, and a length too long in a backup's record loses, merges or invents no QSO.
#include "backupfixture.h"
#include "../edit_search/searchfixture.h"

#include "contest/contestlog.h"
#include "contest/contestwindow.h"
#include "core/state.h"
#include "edit_search/searchwindow.h"
#include "formats/adifreader.h"
#include "import_backup/backupwindow.h"
#include "store/database.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>

using BackupFixture::backupWholeBase;
using BackupFixture::mainShown;

namespace {
// The pieces values are made of: ordinary text, accented letters, the punctuation of code page
// 1252, and ADIF markup, a whole record among it.
const QStringList kPieces{
    "Saludos", "desde", "la", "costa", "73", "QTH", "Córdoba", "Ñandú", "PERÚ…", "ASÍ”", "Ã±", "ÁÉÍÓÚ",
    "«hola»", "…", "”fin”", "“cita”", "it’s", "25°C", "nº", "1ª", "¡ok!", "¿qsl?", "5€", "–", "—", "ü",
    "<eor>", "<EOR>", "<eoh>", "<EOH>", "<EOR:0>", "<eor >", "<call:4>XXXX", "<", ">", "a<b", "<>",
    "<CALL:5>ZZ9ZZ<QSO_DATE:8>20240101<TIME_ON:4>1200<MODE:2>CW<EOR>", "<COMMENT:3>abc", "<APP_X:>",
};

QString randomValue(QRandomGenerator& random, int maxLength)
{
    QStringList words;
    const int count = 1 + random.bounded(6);
    for (int i = 0; i < count; ++i)
        words << kPieces[random.bounded(int(kPieces.size()))];
    return words.join(random.bounded(4) == 0 ? QString() : QStringLiteral(" ")).left(maxLength);
}

QString callOf(int i)
{
    return QStringLiteral("LU%1X%2").arg(1 + i % 9).arg(i);
}

// The records of a file by their CALL; a record given twice is told.
QHash<QString, int> recordsByCall(const AdifFile& f)
{
    QHash<QString, int> out;
    for (int i = 0; i < f.recordCount(); ++i) {
        QString call;
        f.field(i, QLatin1StringView("CALL"), &call);
        if (out.contains(call))
            qWarning() << "two records of" << call;
        out.insert(call, i);
    }
    return out;
}

QString fieldOf(const AdifFile& f, int record, const char* tag)
{
    QString v;
    f.field(record, QLatin1StringView(tag), &v);
    return v;
}

// A contest exchange: a number as STX or SRX, any other text as STX_STRING or SRX_STRING.
QString exchangeOf(const AdifFile& f, int record, const char* tag)
{
    QString v;
    if (!f.field(record, QLatin1StringView(QByteArray(tag) + "_STRING"), &v))
        f.field(record, QLatin1StringView(tag), &v);
    return v;
}

}

class TestAdifSweeps : public QObject {
    Q_OBJECT
private slots:
    void threeWritersReadBackExactly();
    void lengthTooLongLosesNoQso_data();
    void lengthTooLongLosesNoQso();
};

// 2,000 QSOs whose remarks, operators and exchanges are drawn from ordinary text, accented
// letters, the punctuation of code page 1252 and ADIF markup, written by the search window's
// export, the whole-base backup and the contest window's export: each file reads back with
// every record once and every value as stored.
void TestAdifSweeps::threeWritersReadBackExactly()
{
    const int kQsos = 2000;
    QRandomGenerator random(20261213);
    TestEnv env;
    QVERIFY(QsoStore::insertPlaceholder("Base"));
    struct Written {
        QString remark, operatorCall, sent, received;
    };
    QList<Written> written;
    Db::begin();
    for (int i = 0; i < kQsos; ++i) {
        QsoRow r = SearchFixture::row(callOf(i), QDate(2024, 1, 1).addDays(i / 100).toString("dd/MM/yyyy"),
                                      QTime(0, 0).addSecs(60 * (i % 1440)).toString("HH:mm"), "SSB", "40m", "7.050");
        r.NombreLog = "Base";
        r.MyCall = "LU1ZZZ";
        r.Obs = randomValue(random, 100);
        r.Operador = random.bounded(3) == 0 ? randomValue(random, 20) : QStringLiteral("LU1ZZZ");
        r.LdA = "0";
        QVERIFY(QsoStore::insert("Tabla1", r, nullptr));
        ContestQsoRow c;
        c.Estacion = callOf(i);
        c.Banda = "40m";
        c.Modo = "CW";
        c.RSE = randomValue(random, 20);
        c.RSR = randomValue(random, 20);
        c.Fecha = "20240305";
        c.Hora = "1407";
        c.MyCall = "LU1ZZZ";
        c.NombreLog = "Sweep";
        c.LdA = "Sweep";
        c.Nombre_Sat = "Fija";
        QVERIFY(ContestStore::insert(c, nullptr));
        written.append({r.Obs, r.Operador, c.RSE, c.RSR});
    }
    Db::commit();

    MainWindow* main = mainShown();
    app().CurrentLogName = "Base";
    main->ShowFirstPage();
    // The search window's export of the whole log, without the remark as QSL message.
    env.dialogs.clear();
    env.dialogs.answers = {MsgResult::No, MsgResult::No};
    env.dialogs.files = {env.file("listado.adi")};
    QVERIFY(SearchFixture::withSearchWindow(main, [](SearchWindow* w) { w->Command1->click(); }));
    backupWholeBase(env, main, "todo.adi");
    // The contest window's export.
    ContestWindow* contest = Windows::form4();
    contest->Label2->setText("Sweep");
    contest->Text2->setText("LU1ZZZ");
    contest->show();
    env.dialogs.clear();
    env.dialogs.files = {env.file("concurso.adi")};
    env.dialogs.answers = {MsgResult::No};
    contest->ead->trigger();
    contest->hide();

    for (const char* name : {"listado.adi", "todo.adi", "concurso.adi"}) {
        const bool isContest = QByteArray(name) == "concurso.adi";
        AdifFile f;
        QVERIFY2(f.load(env.file(name)), name);
        QVERIFY(f.ownFile());
        QCOMPARE(f.recordCount(), kQsos);
        const QHash<QString, int> byCall = recordsByCall(f);
        QCOMPARE(byCall.size(), kQsos);
        int differ = 0;
        for (int i = 0; i < kQsos && differ < 5; ++i) {
            const int k = byCall.value(callOf(i), -1);
            QVERIFY2(k >= 0, qPrintable(callOf(i)));
            const Written& w = written[i];
            const QStringList got = isContest ? QStringList{exchangeOf(f, k, "STX"), exchangeOf(f, k, "SRX")}
                                              : QStringList{fieldOf(f, k, "COMMENT"), fieldOf(f, k, "OPERATOR")};
            const QStringList want = isContest ? QStringList{w.sent, w.received}
                                               : QStringList{w.remark.trimmed().isEmpty() ? QString() : w.remark,
                                                             w.operatorCall.trimmed().isEmpty() ? QString() : w.operatorCall};
            if (got != want) {
                ++differ;
                qWarning().noquote() << name << callOf(i) << "read" << got << "written" << want;
            }
        }
        QVERIFY2(differ == 0, name);
        // Nothing was cut: the encoding, and a value kept whole, is all a note may say.
        QCOMPARE(int(f.encodingReason()), int(AdifFile::EncodingReason::OwnProgram));
        for (int i = 0; i < f.noteCount(); ++i)
            QVERIFY(f.note(i).kind == AdifFile::NoteKind::KeptWhole || f.note(i).kind == AdifFile::NoteKind::Encoding);
    }
}

void TestAdifSweeps::lengthTooLongLosesNoQso_data()
{
    QTest::addColumn<bool>("ownHeader");
    QTest::newRow("the backup as written") << true;
    QTest::newRow("its records under another program's header") << false;
}

// A backup of 50 QSOs, one remark's length 1 to 400 bytes too long, in each record in turn:
// every QSO is read once, none merged with another nor invented; where the length was not
// taken (it ran past the record's <EOR>), a note names the record's line; the other records
// read as written.
void TestAdifSweeps::lengthTooLongLosesNoQso()
{
    QFETCH(bool, ownHeader);
    const int kQsos = 50;
    QByteArray backup;
    {
        TestEnv env;
        QRandomGenerator random(7);
        QVERIFY(QsoStore::insertPlaceholder("Base"));
        for (int i = 0; i < kQsos; ++i) {
            QsoRow r = SearchFixture::row(callOf(i), "05/03/2024", QTime(10, 0).addSecs(60 * i).toString("HH:mm"),
                                          "SSB", "40m", "7.050");
            r.NombreLog = "Base";
            r.MyCall = "LU1ZZZ";
            r.Obs = i % 5 == 4 ? QString() : randomValue(random, 60);
            r.SuGrid = "GF05TJ";
            r.LdA = "1";
            QVERIFY(QsoStore::insert("Tabla1", r, nullptr));
        }
        backupWholeBase(env, mainShown(), "todo.adi");
        backup = env.readRaw("todo.adi");
    }
    if (!ownHeader)
        backup = "Otro programa\r\n<EOH>\r\n" + backup.mid(backup.indexOf("<EOH>\r\n") + 7);
    AdifFile plain;
    plain.parse(backup);
    QCOMPARE(plain.recordCount(), kQsos);
    // The lengths not taken, as "record line".
    auto lengthsCut = [](const AdifFile& f) {
        QStringList out;
        for (int i = 0; i < f.noteCount(); ++i) {
            const AdifFile::Note n = f.note(i);
            if (n.kind == AdifFile::NoteKind::LengthCut)
                out << QStringLiteral("%1 %2 %3").arg(n.record).arg(n.what).arg(n.line);
        }
        return out;
    };
    QCOMPARE(lengthsCut(plain), QStringList());

    // Where each record's remark field stands (a record without a remark gets one before its
    // grid), and the record's line.
    int cases = 0, overrides = 0;
    for (int r = 0; r < kQsos; ++r) {
        const QString call = callOf(r);
        const qsizetype recordAt = backup.indexOf("<CALL:" + QByteArray::number(call.size()) + ">" + call.toLatin1());
        QVERIFY(recordAt > 0);
        QByteArray base = backup;
        qsizetype commentAt = base.indexOf("<COMMENT:", recordAt);
        const qsizetype eorAt = base.indexOf("<EOR>", recordAt);
        if (commentAt < 0 || commentAt > eorAt) {
            commentAt = base.indexOf("<GRIDSQUARE:", recordAt);
            base.insert(commentAt, "<COMMENT:2>ok");
        }
        const qsizetype digitsAt = commentAt + 9;
        const qsizetype close = base.indexOf('>', digitsAt);
        const int length = base.mid(digitsAt, close - digitsAt).toInt();
        const qsizetype recordEor = base.indexOf("<EOR>", close);
        const int line = plain.line(r);
        for (int extra = 1; extra <= 400; ++extra) {
            QByteArray bytes = base;
            bytes.replace(digitsAt, close - digitsAt, QByteArray::number(length + extra));
            // The value's end with the new length, and whether it runs over the record's <EOR>.
            const qsizetype shift = QByteArray::number(length + extra).size() - (close - digitsAt);
            const bool pastEor = close + shift + 1 + length + extra > recordEor + shift;
            AdifFile f;
            f.parse(bytes);
            ++cases;
            const QString where = QStringLiteral("record %1, length %2 bytes too long").arg(r).arg(extra);
            QVERIFY2(f.recordCount() == kQsos, qPrintable(where + QStringLiteral(": %1 records").arg(f.recordCount())));
            for (int i = 0; i < kQsos; ++i) {
                QVERIFY2(fieldOf(f, i, "CALL") == callOf(i), qPrintable(where + ": " + fieldOf(f, i, "CALL")));
                QVERIFY2(f.line(i) == plain.line(i), qPrintable(where));
                if (i != r) {
                    QVERIFY2(fieldOf(f, i, "COMMENT") == fieldOf(plain, i, "COMMENT"), qPrintable(where));
                    QVERIFY2(fieldOf(f, i, "GRIDSQUARE") == "GF05TJ", qPrintable(where));
                }
            }
            const QStringList notes = lengthsCut(f);
            const QStringList expected = pastEor ? QStringList{QStringLiteral("%1 COMMENT %2").arg(r).arg(line)} : QStringList();
            QVERIFY2(notes == expected, qPrintable(where + ": " + notes.join(" / ")));
            overrides += pastEor;
        }
    }
    qInfo("%d files, %d lengths not taken, each told", cases, overrides);
}

QTEST_MAIN(TestAdifSweeps)
#include "tst_adifsweeps.moc"
