#include "contestfixture.h"

#include "contest/cabrillowindow.h"
#include "contest/contestadif.h"
#include "formats/adifreader.h"
#include "formats/cabrillo.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>

using namespace contest;

namespace {
const char* kLog = "CQ WW";

ContestQsoRow row(const QString& call, const QString& band, const QString& mode, const QString& rse,
                  const QString& rsr, const QString& fecha, const QString& hora, const QString& myCall = "LU1ZZZ")
{
    ContestQsoRow r;
    r.Estacion = call;
    r.Banda = band;
    r.Modo = mode;
    r.RSE = rse;
    r.RSR = rsr;
    r.Fecha = fecha;
    r.Hora = hora;
    r.MyCall = myCall;
    return r;
}

void store(const QString& log, ContestQsoRow r, const QString& type = "Incremental")
{
    r.NombreLog = log;
    r.LdA = log;
    r.Nombre_Sat = type;
    r.Frecuencia = "7050";
    QVERIFY(ContestStore::insert(r, nullptr));
}

// Four QSOs logged out of time order; two share a minute.
void storeMixedLog(const QString& log)
{
    header(log);
    store(log, row("LU2AA", "40m", "SSB", "001", "015", "20240305", "1407"));
    store(log, row("CE3BB", "2m", "FM", "002", "7", "20240305", "1402"));
    store(log, row("PY2CCC", "20m", "CW", "003", "", "20240305", "1407"));
    store(log, row("W1AW", "6m", "CW", "004", "120", "20240304", "2359"));
}

const QByteArray kMixedQsoLines =
    "QSO:    50 CW 2024-03-04 2359 LU1ZZZ        599 004    W1AW          599 120   \r\n"
    "QSO:   144 PH 2024-03-05 1402 LU1ZZZ         59 002    CE3BB          59 7     \r\n"
    "QSO:  7000 PH 2024-03-05 1407 LU1ZZZ         59 001    LU2AA          59 015   \r\n"
    "QSO: 14000 CW 2024-03-05 1407 LU1ZZZ        599 003    PY2CCC        599       \r\n"
    "END-OF-LOG:\r\n";

ContestWindow* contestOn(const QString& log, const QString& ownCall = "LU1ZZZ")
{
    ContestWindow* w = Windows::form4();
    w->Label2->setText(log);
    w->Text2->setText(ownCall);
    return w;
}

// "Exportar ADIF" of the contest window on log into cq.adi, the end question answered.
ContestWindow* exportAdif(TestEnv& env, const QString& log, MsgResult answer)
{
    ContestWindow* w = contestOn(log);
    w->show();
    env.dialogs.files = {env.file("cq.adi")};
    env.dialogs.answers = {answer};
    w->ead->trigger();
    return w;
}

// The contest ADIF file written on 1 June 2024 at 12:30:05 UTC with those records.
QByteArray adifFileWith(const QByteArray& records)
{
    return "ADIF exportado por ZQ Logger Tirvane\r\n<PROGRAMID:17>ZQ Logger Tirvane\r\n"
           "<PROGRAMVERSION:6>2.1.19\r\n<ADIF_VER:4>3.04\r\n"
           "<CREATED_TIMESTAMP:15>20240601 123005\r\n<EOH>\r\n"
           + records;
}

// A Cabrillo 3.0 file as the format's published description has it: "START-OF-LOG: 3.0"
// first, "END-OF-LOG:" last, known tags, the published category values, and QSO lines of
// frequency (kHz 1800 to 29700, or the VHF band designators), mode, date, time and calls.
QString cabrilloFault(const QByteArray& bytes)
{
    if (!bytes.endsWith("\r\n"))
        return "no CR LF after the last line";
    QStringList lines = QString::fromLatin1(bytes).split("\r\n");
    lines.removeLast();
    if (lines.value(0) != "START-OF-LOG: 3.0")
        return "first line: " + lines.value(0);
    if (lines.last() != "END-OF-LOG:")
        return "last line: " + lines.last();
    static const QStringList tags = {
        "START-OF-LOG", "END-OF-LOG", "CALLSIGN", "CONTEST", "CATEGORY-ASSISTED", "CATEGORY-BAND",
        "CATEGORY-MODE", "CATEGORY-OPERATOR", "CATEGORY-POWER", "CATEGORY-STATION", "CATEGORY-TIME",
        "CATEGORY-TRANSMITTER", "CATEGORY-OVERLAY", "CERTIFICATE", "CLAIMED-SCORE", "CLUB", "CREATED-BY",
        "EMAIL", "GRID-LOCATOR", "LOCATION", "NAME", "ADDRESS", "ADDRESS-CITY", "ADDRESS-STATE-PROVINCE",
        "ADDRESS-POSTALCODE", "ADDRESS-COUNTRY", "OPERATORS", "OFFTIME", "SOAPBOX", "QSO", "X-QSO"};
    static const QMap<QString, QStringList> categories = {
        {"CATEGORY-OPERATOR", {"SINGLE-OP", "MULTI-OP", "CHECKLOG"}},
        {"CATEGORY-POWER", {"HIGH", "LOW", "QRP"}},
        {"CATEGORY-MODE", {"CW", "DIGI", "FM", "RTTY", "SSB", "MIXED"}},
        {"CATEGORY-BAND", {"ALL", "160M", "80M", "40M", "20M", "15M", "10M", "6M", "4M", "2M", "222", "432",
                           "902", "1.2G", "2.3G", "3.4G", "5.7G", "10G", "24G", "47G", "75G", "123G", "134G",
                           "241G", "Light", "VHF-3-BAND", "VHF-FM-ONLY"}}};
    static const QRegularExpression qso(
        "^QSO: +(\\d+) (CW|PH|FM|RY|DG) (\\d{4})-(\\d{2})-(\\d{2}) (\\d{2})(\\d{2}) ([A-Z0-9/]+) +"
        "(\\d{2,3}) +(\\S*) +([A-Z0-9/]+) +(\\d{2,3})( +\\S+)? *$");
    for (const QString& l : lines) {
        const qsizetype colon = l.indexOf(':');
        const QString tag = l.left(colon);
        if (colon < 0 || !tags.contains(tag))
            return "unknown tag: " + l;
        if (categories.contains(tag) && !categories[tag].contains(l.mid(colon + 2)))
            return "category value: " + l;
        if (tag != "QSO")
            continue;
        const auto m = qso.match(l);
        if (!m.hasMatch())
            return "QSO line: " + l;
        const int f = m.captured(1).toInt();
        if (!((f >= 1800 && f <= 29700) || f == 50 || f == 144))
            return "frequency: " + l;
        if (!QDate(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5).toInt()).isValid())
            return "date: " + l;
        if (m.captured(6).toInt() > 23 || m.captured(7).toInt() > 59)
            return "time: " + l;
    }
    return QString();
}

QJsonObject readAdifBack(const QString& file)
{
    const QString modules = QStringLiteral(TIRVANE_NPM_DIR);
    if (!QFile::exists(modules + "/node_modules/adif-parser-ts/package.json"))
        qFatal("adif-parser-ts is not installed: run ./test.sh, which installs it into build/npm");
    QProcess node;
    node.start("node", {TIRVANE_TEST_TOOLS "/read_adif.js", modules, file, "--no-eof"});
    if (!node.waitForFinished(30000) || node.exitCode() != 0)
        qWarning() << node.readAllStandardError();
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}
}

class TestContestExport : public QObject {
    Q_OBJECT
private slots:
    void cabrilloQsoLine_data();
    void cabrilloQsoLine();
    void cabrilloGoldenFile_data();
    void cabrilloGoldenFile();
    void cabrilloRefusesTheLog_data();
    void cabrilloRefusesTheLog();
    void cabrilloMissingCallOrName_data();
    void cabrilloMissingCallOrName();
    void cabrilloCancelAndOverwriteNo();
    void cabrilloDialogControls();
    void cabrilloCharactersOutsideCodePageAreCounted_data();
    void cabrilloCharactersOutsideCodePageAreCounted();
    void writeFailureKeepsTheOldFile_data();
    void writeFailureKeepsTheOldFile();
    void adifGoldenFile_data();
    void adifGoldenFile();
    void adifValuesHoldingMarkupReadBack();
    void adifCharactersOutsideCodePageAreCounted_data();
    void adifCharactersOutsideCodePageAreCounted();
    void adifRefusals_data();
    void adifRefusals();
};

void TestContestExport::cabrilloQsoLine_data()
{
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("myCall");
    QTest::addColumn<QString>("line");
    QTest::newRow("40 m SSB") << "40m" << "SSB" << "LU1ZZZ"
                              << "QSO:  7000 PH 2024-03-05 1407 LU1ZZZ         59 001    LU2AA          59 015   ";
    QTest::newRow("160 m CW") << "160m" << "CW" << "LU1ZZZ"
                              << "QSO:  1820 CW 2024-03-05 1407 LU1ZZZ        599 001    LU2AA         599 015   ";
    QTest::newRow("2 m FM") << "2m" << "FM" << "LU1ZZZ"
                            << "QSO:   144 PH 2024-03-05 1407 LU1ZZZ         59 001    LU2AA          59 015   ";
    QTest::newRow("14-character own call") << "40m" << "SSB" << "LU1ZZZ/MM/QRP1"
                                           << "QSO:  7000 PH 2024-03-05 1407 LU1ZZZ/MM/QRP1  59 001    LU2AA  "
                                              "        59 015   ";
}

void TestContestExport::cabrilloQsoLine()
{
    QFETCH(QString, band);
    QFETCH(QString, mode);
    QFETCH(QString, myCall);
    QFETCH(QString, line);
    const QString built = Cabrillo::CabrilloQsoLine(row("LU2AA", band, mode, "001", "015", "20240305", "1407", myCall));
    QCOMPARE(built, line);
    QCOMPARE(built.size(), myCall.size() > 13 ? 79 + myCall.size() - 13 : 79);
}

void TestContestExport::cabrilloGoldenFile_data()
{
    QTest::addColumn<bool>("checklog");
    QTest::newRow("single operator, 40 m") << false;
    QTest::newRow("checklog, three-line datos.cbr") << true;
}

void TestContestExport::cabrilloGoldenFile()
{
    QFETCH(bool, checklog);
    TestEnv env;
    storeMixedLog(kLog);
    ContestWindow* w = contestOn(kLog);
    CabrilloWindow* d = Windows::form9();
    if (checklog) {
        // Code page 1252, as a Windows program leaves it: an en dash and a euro sign.
        env.writeRaw("datos.cbr", "Ana G\xf3mez\r\nCalle 1 \x96 \x80\r\nRosario\r\n");
        d->Text6->setText("kept address");
        d->Text7->setText("kept@mail");
    }

    w->eca->trigger();
    QVERIFY(d->isVisible());
    QVERIFY(d->isModal());
    QCOMPARE(d->windowTitle(), QString("Encabezado de CQ WW con 4 QSO(s)"));
    QCOMPARE(d->Text3->text(), QString(kLog));
    QCOMPARE(d->Text1->text(), QString("LU1ZZZ"));
    QVERIFY(d->Text8->isHidden() || d->Text8->y() >= d->height());

    if (checklog) {
        QCOMPARE(d->Text2->text(), QString("Ana Gómez"));
        QCOMPARE(d->Text4->text(), QString("Calle 1 – €"));
        QCOMPARE(d->Text6->text(), QString("kept address"));
        QCOMPARE(d->Text7->text(), QString("kept@mail"));
        QVERIFY(setComboText(d->Combo1, "CHECKLOG"));
        QVERIFY(!d->Text9->isEnabled());
    } else {
        d->Text2->setText("Juan Pérez");
        d->Text4->setText("Av. Siempre Viva 742");
        d->Text5->setText("5000 Córdoba");
        d->Text6->setText("Argentina");
        d->Text7->setText("lu1zzz@example.org");
        QVERIFY(setComboText(d->Combo2, "HIGH"));
        QVERIFY(setComboText(d->Combo3, "40m"));
        QVERIFY(setComboText(d->Combo4, "SSB"));
    }
    env.dialogs.files = {env.file("cq.log")};
    env.dialogs.answers = {MsgResult::Yes}; // "Desea verlo?"
    QTest::mouseClick(d->Command1, Qt::LeftButton);

    const QByteArray header = checklog ? QByteArray("START-OF-LOG: 3.0\r\nCALLSIGN: LU1ZZZ\r\nCONTEST: CQ WW\r\n"
                                                    "CATEGORY-OPERATOR: CHECKLOG\r\nCATEGORY-POWER: LOW\r\n"
                                                    "CATEGORY-BAND: ALL\r\nCATEGORY-MODE: MIXED\r\nOPERATORS: \r\n"
                                                    "NAME: Ana G\xf3mez\r\nADDRESS: Calle 1 \x96 \x80\r\nADDRESS: Rosario\r\n"
                                                    "ADDRESS: kept address\r\nEMAIL: kept@mail\r\n"
                                                    "CREATED-BY: ZQ TIRVANE 2.1.19\r\n")
                                       : QByteArray("START-OF-LOG: 3.0\r\nCALLSIGN: LU1ZZZ\r\nCONTEST: CQ WW\r\n"
                                                    "CATEGORY-OPERATOR: SINGLE-OP\r\nCATEGORY-POWER: HIGH\r\n"
                                                    "CATEGORY-BAND: 40M\r\nCATEGORY-MODE: SSB\r\nOPERATORS: \r\n"
                                                    "NAME: Juan P\xe9rez\r\nADDRESS: Av. Siempre Viva 742\r\n"
                                                    "ADDRESS: 5000 C\xf3rdoba\r\nADDRESS: Argentina\r\n"
                                                    "EMAIL: lu1zzz@example.org\r\n"
                                                    "CREATED-BY: ZQ TIRVANE 2.1.19\r\n");
    const QByteArray written = env.readRaw("cq.log");
    QCOMPARE(written, header + kMixedQsoLines);
    QCOMPARE(cabrilloFault(written), QString());

    QCOMPARE(env.dialogs.fileTitles, QStringList{"Exportar a Cabrillo ..."});
    QCOMPARE(env.dialogs.fileFilters, QStringList{"ADIF (*.log)"});
    QCOMPARE(env.dialogs.lastText(), env.file("cq.log") + "\r\nGuardado!\r\n\r\nDesea verlo?");
    QCOMPARE(env.dialogs.messages.last().defaultButton, MsgResult::No);
    QCOMPARE(env.shell.opened, QStringList{env.file("cq.log")});
    QVERIFY(d->isHidden());
    QCOMPARE(Windows::form9(), d); // hidden, not destroyed
    const QByteArray datos = checklog ? QByteArray("Ana G\xf3mez\r\nCalle 1 \x96 \x80\r\nRosario\r\nkept address\r\nkept@mail\r\n")
                                      : QByteArray("Juan P\xe9rez\r\nAv. Siempre Viva 742\r\n5000 C\xf3rdoba\r\n"
                                                   "Argentina\r\nlu1zzz@example.org\r\n");
    QCOMPARE(env.readRaw("datos.cbr"), datos);
}

void TestContestExport::cabrilloRefusesTheLog_data()
{
    QTest::addColumn<bool>("withQsos");
    QTest::addColumn<QString>("message");
    QTest::addColumn<MsgIcon>("icon");
    QTest::newRow("another own call on the second QSO")
        << true << "Error!\r\nEn el log distinta Señal Distintiva" << MsgIcon::Critical;
    QTest::newRow("header only") << false << "No hay ningún QSO para exportar a Cabrillo!" << MsgIcon::Exclamation;
}

void TestContestExport::cabrilloRefusesTheLog()
{
    QFETCH(bool, withQsos);
    QFETCH(QString, message);
    QFETCH(MsgIcon, icon);
    TestEnv env;
    header(kLog);
    if (withQsos) {
        store(kLog, row("LU2AA", "40m", "SSB", "001", "015", "20240305", "1407"));
        store(kLog, row("LU3BB", "40m", "SSB", "002", "016", "20240305", "1408", "LU9XXX"));
    }
    ContestWindow* w = contestOn(kLog);
    w->eca->trigger();
    QCOMPARE(env.dialogs.texts(), QStringList{message});
    QCOMPARE(env.dialogs.messages[0].icon, icon);
    QVERIFY(!Windows::form9()->isVisible());
    QCOMPARE(Windows::form9()->Text8->toPlainText(), QString());
    QVERIFY(env.dialogs.fileTitles.isEmpty());
}

void TestContestExport::cabrilloMissingCallOrName_data()
{
    QTest::addColumn<bool>("noCall");
    QTest::addColumn<QString>("message");
    QTest::newRow("own call") << true << "Falta su Señal Distintiva!";
    QTest::newRow("name") << false << "Falta su Nombre!";
}

void TestContestExport::cabrilloMissingCallOrName()
{
    QFETCH(bool, noCall);
    QFETCH(QString, message);
    TestEnv env;
    storeMixedLog(kLog);
    contestOn(kLog)->eca->trigger();
    CabrilloWindow* d = Windows::form9();
    showActive(d);
    d->Text2->setText(noCall ? "Juan" : "");
    d->Text4->setText("Calle");
    if (noCall)
        d->Text1->clear();
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    QCOMPARE(env.dialogs.texts(), QStringList{message});
    QCOMPARE(env.dialogs.messages[0].icon, MsgIcon::Exclamation);
    QCOMPARE(QApplication::focusWidget(), noCall ? d->Text1 : d->Text2);
    QVERIFY(d->isVisible());
    QVERIFY(env.dialogs.fileTitles.isEmpty());
    // Name and address are kept before any check.
    QCOMPARE(env.readFile("datos.cbr"), (QStringList{noCall ? "Juan" : "", "Calle", "", "", ""}));
}

void TestContestExport::cabrilloCancelAndOverwriteNo()
{
    TestEnv env;
    storeMixedLog(kLog);
    env.writeRaw("old.log", "old");
    ContestWindow* w = contestOn(kLog);
    w->eca->trigger();
    CabrilloWindow* d = Windows::form9();
    d->Text2->setText("Juan");
    QVERIFY(setComboText(d->Combo1, "MULTI-OP"));
    d->Text9->setText("LU1ZZZ LU2OP");

    // Cancelled: the dialog stays with the operator's choices, nothing is written.
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    QVERIFY(d->isVisible());
    QCOMPARE(d->Combo1->currentText(), QString("MULTI-OP"));
    QVERIFY(env.dialogs.messages.isEmpty());

    // An existing file and No: the save dialog opens again; the second name is written.
    env.dialogs.files = {env.file("old.log"), env.file("new.log")};
    env.dialogs.answers = {MsgResult::No, MsgResult::No};
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    QCOMPARE(env.dialogs.fileTitles.size(), 3);
    QCOMPARE(env.dialogs.messages[0].text,
             "El archivo \r\n" + env.file("old.log") + "\r\nya existe!\r\n\r\nsobregraba?");
    QCOMPARE(env.dialogs.messages[0].defaultButton, MsgResult::No);
    QCOMPARE(env.readRaw("old.log"), QByteArray("old"));
    const QByteArray written = env.readRaw("new.log");
    QCOMPARE(written.count("START-OF-LOG:"), 1);
    QVERIFY(written.contains("CATEGORY-OPERATOR: MULTI-OP\r\n"));
    QVERIFY(written.contains("OPERATORS: LU1ZZZ LU2OP\r\n"));
    QVERIFY(written.endsWith(kMixedQsoLines));
    QVERIFY(env.shell.opened.isEmpty());
    QVERIFY(d->isHidden());

    // The next export shows the lists at their defaults again; the operators stay typed.
    w->eca->trigger();
    QCOMPARE(d->Combo1->currentText(), QString("SINGLE-OP"));
    QVERIFY(!d->Text9->isEnabled());
    QCOMPARE(d->Text9->text(), QString("LU1ZZZ LU2OP"));
    QCOMPARE(d->Text2->text(), QString("Juan"));
}

void TestContestExport::cabrilloDialogControls()
{
    TestEnv env;
    storeMixedLog(kLog);
    contestOn(kLog)->Command[1]->click();
    CabrilloWindow* d = Windows::form9();
    QVERIFY(d->isVisible());
    QCOMPARE(contestOn(kLog)->Command[1]->text(), QString("Cabrillo"));
    QCOMPARE(contestOn(kLog)->Command[2]->text(), QString("ADIF"));
    QCOMPARE(d->Combo3->count(), 9);
    QCOMPARE(d->Combo2->currentText(), QString("LOW"));
    QCOMPARE(d->Combo4->currentText(), QString("MIXED"));

    d->Text1->clear();
    d->Text1->setFocus();
    QTest::keyClicks(d->Text1, "lu1/a-b?.z");
    QCOMPARE(d->Text1->text(), QString("LU1/AB?Z"));
    QTest::keyClick(d->Text1, Qt::Key_Backspace);
    QCOMPARE(d->Text1->text(), QString("LU1/AB?"));

    QVERIFY(setComboText(d->Combo1, "MULTI-OP"));
    QVERIFY(d->Text9->isEnabled() && d->Label2[5]->isEnabled());
    QVERIFY(setComboText(d->Combo1, "CHECKLOG"));
    QVERIFY(!d->Text9->isEnabled() && !d->Label2[5]->isEnabled());
    if (qEnvironmentVariableIsSet("TIRVANE_GRAB_DIR"))
        d->grab().save(qEnvironmentVariable("TIRVANE_GRAB_DIR") + "/form9.png");
}

void TestContestExport::cabrilloCharactersOutsideCodePageAreCounted_data()
{
    // The contest log's name, the operator's name, the second address line and the one QSO's
    // exchanges sent and received; each as the file and datos.cbr hold it (a character that
    // code page 1252 lacks is one "?", also one of two UTF-16 units); the line the end message
    // gains.
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QList<QByteArray>>("written");
    QTest::addColumn<QString>("note");
    QTest::newRow("every character fits")
        << QStringList{"Aniversario Córdoba", "Ana Gómez", "5000 Córdoba €", "Peña", "5€"}
        << QList<QByteArray>{"Aniversario C\xf3rdoba", "Ana G\xf3mez", "5000 C\xf3rdoba \x80", "Pe\xf1""a", "5\x80"}
        << QString();
    QTest::newRow("an address line")
        << QStringList{"CQ WW", "John Smith", "Springfield 日本", "001", "015"}
        << QList<QByteArray>{"CQ WW", "John Smith", "Springfield ??", "001", "015"}
        << "2 caracteres que Windows-1252 no admite: se escribieron como ?";
    QTest::newRow("one character of two units")
        << QStringList{"CQ WW", "Ana \U0001F600", "Rosario", "001", "015"}
        << QList<QByteArray>{"CQ WW", "Ana ?", "Rosario", "001", "015"}
        << "1 carácter que Windows-1252 no admite: se escribió como ?";
    QTest::newRow("header and QSO line")
        << QStringList{"Łódź 2024", "Ana", "Springfield 日本", "ЖЖ", "Ł"}
        << QList<QByteArray>{"?\xf3""d? 2024", "Ana", "Springfield ??", "??", "?"}
        << "7 caracteres que Windows-1252 no admite: se escribieron como ?";
}

void TestContestExport::cabrilloCharactersOutsideCodePageAreCounted()
{
    // The file and datos.cbr stay in code page 1252; the end message says how many characters
    // the file could not hold.
    QFETCH(QStringList, given);
    QFETCH(QList<QByteArray>, written);
    QFETCH(QString, note);
    TestEnv env;
    header(given[0]);
    store(given[0], row("LU2AA", "40m", "SSB", given[3], given[4], "20240305", "1407"));
    contestOn(given[0])->eca->trigger();
    CabrilloWindow* d = Windows::form9();
    QVERIFY(d->isVisible());
    showActive(d);
    d->Text2->setText(given[1]);
    d->Text4->setText("Calle 1");
    d->Text5->setFocus();
    typeText(d->Text5, given[2]);
    d->Text7->setText("a@b.org");
    env.dialogs.files = {env.file("cq.log")};
    env.dialogs.answers = {MsgResult::No}; // "Desea verlo?"
    QTest::mouseClick(d->Command1, Qt::LeftButton);

    QCOMPARE(env.readRaw("cq.log"),
             "START-OF-LOG: 3.0\r\nCALLSIGN: LU1ZZZ\r\nCONTEST: " + written[0]
                 + "\r\nCATEGORY-OPERATOR: SINGLE-OP\r\nCATEGORY-POWER: LOW\r\nCATEGORY-BAND: ALL\r\n"
                   "CATEGORY-MODE: MIXED\r\nOPERATORS: \r\nNAME: " + written[1] + "\r\nADDRESS: Calle 1\r\nADDRESS: "
                 + written[2] + "\r\nADDRESS: \r\nEMAIL: a@b.org\r\nCREATED-BY: ZQ TIRVANE 2.1.19\r\n"
                   "QSO:  7000 PH 2024-03-05 1407 LU1ZZZ         59 " + written[3].leftJustified(6)
                 + " LU2AA          59 " + written[4].leftJustified(6) + "\r\nEND-OF-LOG:\r\n");
    QCOMPARE(env.readRaw("datos.cbr"), written[1] + "\r\nCalle 1\r\n" + written[2] + "\r\n\r\na@b.org\r\n");
    const QString saved = env.file("cq.log") + "\r\nGuardado!\r\n" + (note.isEmpty() ? QString() : note + "\r\n");
    QCOMPARE(env.dialogs.texts(), QStringList{saved + "\r\nDesea verlo?"});
    QCOMPARE(env.dialogs.messages.last().defaultButton, MsgResult::No);
    QVERIFY(d->isHidden());
}

void TestContestExport::writeFailureKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("cabrillo");
    QTest::newRow("Cabrillo") << true;
    QTest::newRow("ADIF") << false;
}

void TestContestExport::writeFailureKeepsTheOldFile()
{
    QFETCH(bool, cabrillo);
    TestEnv env;
    storeMixedLog(kLog);
    ContestWindow* w = contestOn(kLog);
    CabrilloWindow* d = Windows::form9();
    const QString target = env.file(cabrillo ? "cq.log" : "cq.adi");
    env.writeRaw(cabrillo ? "cq.log" : "cq.adi", "old");
    env.dialogs.files = {target};
    env.dialogs.answers = cabrillo ? QList<MsgResult>{MsgResult::Ok, MsgResult::Yes} : QList<MsgResult>{MsgResult::Yes};
    if (cabrillo) {
        w->eca->trigger();
        d->Text2->setText("Juan");
    }
    {
        FullDisk full;
        if (cabrillo)
            QTest::mouseClick(d->Command1, Qt::LeftButton);
        else
            w->ead->trigger();
    }
    // Reported (datos.cbr first, for the Cabrillo export), the old file as it was, the
    // dialog still open.
    const QStringList texts = env.dialogs.texts();
    QVERIFY2(texts.size() == (cabrillo ? 3 : 2), qPrintable(texts.join(" | ")));
    if (cabrillo)
        QVERIFY2(texts[0].startsWith("No se pudo escribir el archivo " + env.file("datos.cbr")), qPrintable(texts[0]));
    QCOMPARE(texts.last(), "No se pudo escribir el archivo " + target
                               + QString::fromUtf8(":\nel archivo superó el tamaño máximo que admite el disco"));
    QCOMPARE(env.dialogs.messages.last().icon, MsgIcon::Critical);
    QCOMPARE(env.readRaw(cabrillo ? "cq.log" : "cq.adi"), QByteArray("old"));
    QVERIFY(!cabrillo || d->isVisible());
    QVERIFY(env.shell.opened.isEmpty());
}

void TestContestExport::adifGoldenFile_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QList<ContestQsoRow>>("rows");
    QTest::addColumn<QByteArray>("records");
    QTest::newRow("Incremental, SSB FM CW")
        << "CQ WW" << "Incremental"
        << QList<ContestQsoRow>{row("LU2AA", "20m", "SSB", "001", "015", "20240305", "1407"),
                                row("CE3BB", "2m", "FM", "002", "7", "20240305", "1402"),
                                row("PY2CCC", "20m", "CW", "003", "120", "20240304", "2359")}
        << QByteArray("<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>LU2AA<QSO_DATE:8>20240305<TIME_ON:4>1407<MODE:3>SSB"
                      "<FREQ:6>14.000<RST_SENT:2>59<STX:3>001<RST_RCVD:2>59<SRX:3>015<CONTEST_ID:5>CQ WW<EOR>\r\n"
                      "<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>CE3BB<QSO_DATE:8>20240305<TIME_ON:4>1402<MODE:2>FM"
                      "<FREQ:7>144.000<RST_SENT:2>59<STX:3>002<RST_RCVD:2>59<SRX:1>7<CONTEST_ID:5>CQ WW<EOR>\r\n"
                      "<STATION_CALLSIGN:6>LU1ZZZ<CALL:6>PY2CCC<QSO_DATE:8>20240304<TIME_ON:4>2359<MODE:2>CW"
                      "<FREQ:6>14.000<RST_SENT:3>599<STX:3>003<RST_RCVD:3>599<SRX:3>120<CONTEST_ID:5>CQ WW<EOR>\r\n");
    QTest::newRow("Fija, empty received exchange, accented name")
        << "Aniversario Córdoba" << "Fija"
        << QList<ContestQsoRow>{row("LU5DD", "40m", "SSB", "BA", "", "20240601", "0900"),
                                row("LU6EE", "6m", "CW", "BA", "X", "20240601", "0901")}
        << QByteArray("<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>LU5DD<QSO_DATE:8>20240601<TIME_ON:4>0900<MODE:3>SSB"
                      "<FREQ:5>7.000<RST_SENT:2>59<STX_STRING:2>BA<RST_RCVD:2>59<SRX:0><CONTEST_ID:19>"
                      "Aniversario C\xf3rdoba<EOR>\r\n"
                      "<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>LU6EE<QSO_DATE:8>20240601<TIME_ON:4>0901<MODE:2>CW"
                      "<FREQ:6>52.000<RST_SENT:3>599<STX_STRING:2>BA<RST_RCVD:3>599<SRX_STRING:1>X<CONTEST_ID:19>"
                      "Aniversario C\xf3rdoba<EOR>\r\n");
}

void TestContestExport::adifGoldenFile()
{
    QFETCH(QString, log);
    QFETCH(QString, type);
    QFETCH(QList<ContestQsoRow>, rows);
    QFETCH(QByteArray, records);
    TestEnv env;
    env.clock.current = QDateTime(QDate(2024, 6, 1), QTime(12, 30, 5), QTimeZone::utc());
    header(log, type);
    for (const ContestQsoRow& r : rows)
        store(log, r, type);
    header("other"); // another log stays out
    store("other", row("LU9ZZ", "20m", "SSB", "001", "001", "20240101", "0000"));
    ContestWindow* w = exportAdif(env, log, MsgResult::Yes);

    QCOMPARE(env.readRaw("cq.adi"), adifFileWith(records));
    QCOMPARE(env.dialogs.fileTitles, QStringList{"Exportar a ADIF ..."});
    QCOMPARE(env.dialogs.lastText(), env.file("cq.adi") + "\r\nGuardado!\r\n\r\nDesea verlo?");
    QCOMPARE(env.shell.opened, QStringList{env.file("cq.adi")});
    QVERIFY(w->isVisible()); // the contest window stays

    // An independent reader finds the header and the same records, fields and values.
    const QJsonObject parsed = readAdifBack(env.file("cq.adi"));
    QCOMPARE(parsed.value("header").toObject().value("adif_ver").toString(), QString("3.04"));
    const QJsonArray read = parsed.value("records").toArray();
    QCOMPARE(read.size(), rows.size());
    static const QRegularExpression field("<([A-Z_]+):(\\d+)>");
    const QStringList lines = QString::fromLatin1(records).split("\r\n", Qt::SkipEmptyParts);
    for (int i = 0; i < lines.size(); ++i) {
        QJsonObject fromFile;
        for (auto it = field.globalMatch(lines[i]); it.hasNext();) {
            const auto m = it.next();
            fromFile.insert(m.captured(1).toLower(), lines[i].mid(m.capturedEnd(), m.captured(2).toInt()));
        }
        QJsonObject got = read[i].toObject();
        // The reader leaves fields of length 0 out.
        for (const QString& k : fromFile.keys()) {
            if (fromFile.value(k).toString().isEmpty() && !got.contains(k))
                got.insert(k, QString());
        }
        QCOMPARE(got, fromFile);
    }
}

// Exchanges that hold ADIF markup, "<eor>" and a whole record among it, are written with their
// right lengths: the file reads back with every record and every exchange as logged, and no
// record that was never worked.
void TestContestExport::adifValuesHoldingMarkupReadBack()
{
    const QStringList values{"ver <eor>", "a<EOR>", "<eor>",
                             "<eor><call:5>XX1XX<qso_date:8>20240102<time_on:4>1300<mode:2>CW<band:3>20m"};
    TestEnv env;
    header(kLog, "Fija");
    for (int i = 0; i < values.size(); ++i)
        store(kLog, row(QString("LU%1AA").arg(i + 2), "40m", "CW", values[i], values[values.size() - 1 - i],
                        "20240305", QString("140%1").arg(i)),
              "Fija");
    exportAdif(env, kLog, MsgResult::No);

    AdifFile f;
    QVERIFY(f.load(env.file("cq.adi")));
    QCOMPARE(f.recordCount(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        QString call, sent, received;
        QVERIFY(f.field(i, QLatin1StringView("CALL"), &call));
        QVERIFY(f.field(i, QLatin1StringView("STX_STRING"), &sent));
        QVERIFY(f.field(i, QLatin1StringView("SRX_STRING"), &received));
        QCOMPARE(call, QString("LU%1AA").arg(i + 2));
        QCOMPARE(sent, values[i]);
        QCOMPARE(received, values[values.size() - 1 - i]);
    }
    // Read as written: nothing cut, nothing left outside the fields.
    for (int i = 0; i < f.noteCount(); ++i)
        QVERIFY(f.note(i).kind == AdifFile::NoteKind::Encoding || f.note(i).kind == AdifFile::NoteKind::KeptWhole);
}

void TestContestExport::adifCharactersOutsideCodePageAreCounted_data()
{
    // The contest's name and each QSO's callsign and exchanges, in the order logged; the
    // records as the file holds them (a character that code page 1252 lacks is one "?"); the
    // line the end message gains.
    QTest::addColumn<QString>("log");
    QTest::addColumn<QList<QStringList>>("qsos");
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QString>("note");
    const auto record = [](const QByteArray& call, const QByteArray& exchanges, const QByteArray& contest) {
        return "<STATION_CALLSIGN:6>LU1ZZZ" + call + "<QSO_DATE:8>20240305<TIME_ON:4>1407<MODE:3>SSB"
               "<FREQ:6>14.000<RST_SENT:2>59" + exchanges + "<CONTEST_ID:" + QByteArray::number(contest.size())
               + ">" + contest + "<EOR>\r\n";
    };
    QTest::newRow("every character fits")
        << "Aniversario Córdoba" << QList<QStringList>{{"LU2AA", "Peña", "5€"}, {"LU3BB", "1", "2"}}
        << record("<CALL:5>LU2AA", "<STX_STRING:4>Pe\xf1""a<RST_RCVD:2>59<SRX_STRING:2>5\x80", "Aniversario C\xf3rdoba")
               + record("<CALL:5>LU3BB", "<STX:1>1<RST_RCVD:2>59<SRX:1>2", "Aniversario C\xf3rdoba")
        << QString();
    QTest::newRow("one QSO, in several fields")
        << "CQ WW" << QList<QStringList>{{"SP9Ł", "Łódź", "ЖЖ"}, {"LU3BB", "1", "2"}}
        << record("<CALL:4>SP9?", "<STX_STRING:4>?\xf3""d?<RST_RCVD:2>59<SRX_STRING:2>??", "CQ WW")
               + record("<CALL:5>LU3BB", "<STX:1>1<RST_RCVD:2>59<SRX:1>2", "CQ WW")
        << "1 QSO tiene caracteres que Windows-1252 no admite: se escribió como ?";
    QTest::newRow("every QSO, by the contest's name")
        << "Łódź 2024" << QList<QStringList>{{"LU2AA", "1", "\U0001F600"}, {"LU3BB", "1", "2"}}
        << record("<CALL:5>LU2AA", "<STX:1>1<RST_RCVD:2>59<SRX_STRING:1>?", "?\xf3""d? 2024")
               + record("<CALL:5>LU3BB", "<STX:1>1<RST_RCVD:2>59<SRX:1>2", "?\xf3""d? 2024")
        << "2 QSOs tienen caracteres que Windows-1252 no admite: se escribieron como ?";
}

void TestContestExport::adifCharactersOutsideCodePageAreCounted()
{
    // The file stays in code page 1252; the end message says how many QSOs lost characters.
    QFETCH(QString, log);
    QFETCH(QList<QStringList>, qsos);
    QFETCH(QByteArray, records);
    QFETCH(QString, note);
    TestEnv env;
    env.clock.current = QDateTime(QDate(2024, 6, 1), QTime(12, 30, 5), QTimeZone::utc());
    header(log, "Fija");
    for (const QStringList& q : qsos)
        store(log, row(q[0], "20m", "SSB", q[1], q[2], "20240305", "1407"), "Fija");
    exportAdif(env, log, MsgResult::No);

    QCOMPARE(env.readRaw("cq.adi"), adifFileWith(records));
    const QString saved = env.file("cq.adi") + "\r\nGuardado!\r\n" + (note.isEmpty() ? QString() : note + "\r\n");
    QCOMPARE(env.dialogs.texts(), QStringList{saved + "\r\nDesea verlo?"});
    QCOMPARE(env.dialogs.messages.last().defaultButton, MsgResult::No);
}

void TestContestExport::adifRefusals_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("header only") << "header";
    QTest::newRow("third QSO with another own call") << "mismatch";
    QTest::newRow("save dialog cancelled") << "cancel";
    QTest::newRow("existing file, No") << "no";
}

void TestContestExport::adifRefusals()
{
    QFETCH(QString, situation);
    TestEnv env;
    header(kLog);
    if (situation != "header") {
        store(kLog, row("LU2AA", "20m", "SSB", "001", "015", "20240305", "1407"));
        store(kLog, row("LU3BB", "20m", "SSB", "002", "016", "20240305", "1408"));
        store(kLog, row("LU4CC", "20m", "SSB", "003", "017", "20240305", "1409",
                        situation == "mismatch" ? "LU9XXX" : "LU1ZZZ"));
    }
    env.writeRaw("cq.adi", "old");
    if (situation == "mismatch")
        env.dialogs.files = {env.file("new.adi")};
    if (situation == "no") {
        env.dialogs.files = {env.file("cq.adi")};
        env.dialogs.answers = {MsgResult::No};
    }
    contestOn(kLog)->Command[2]->click();

    QStringList messages;
    if (situation == "header")
        messages = {"No hay ningún QSO para exportar a ADIF!"};
    if (situation == "mismatch")
        messages = {"Error!\r\nEn el log distinta Señal Distintiva"};
    if (situation == "no")
        messages = {"El archivo \r\n" + env.file("cq.adi") + "\r\nya existe!\r\n\r\nsobregraba?"};
    QCOMPARE(env.dialogs.texts(), messages);
    QCOMPARE(env.dialogs.fileTitles.size(), situation == "header" ? 0 : 1);
    QCOMPARE(env.readRaw("cq.adi"), QByteArray("old"));
    QCOMPARE(QDir(env.dir()).entryList({"*.adi"}, QDir::Files), QStringList{"cq.adi"});
    QVERIFY(env.shell.opened.isEmpty());
}

QTEST_MAIN(TestContestExport)
#include "tst_contestexport.moc"
