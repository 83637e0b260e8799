#include "testsupport.h"

#include "../edit_search/searchfixture.h"

#include "app/windows.h"
#include "core/state.h"
#include "fakes/filecalls.h"
#include "import_backup/importwindow.h"
#include "main_window/mainwindow.h"
#include "platform/platform.h"
#include "store/database.h"

#include "screenreader.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTreeWidget>

#include <optional>

namespace {
const QString kLog = QStringLiteral("Base 1");

QByteArray qso(const QByteArray& call, const QByteArray& date, const QByteArray& time, const QByteArray& extra = {})
{
    // The first field of a tag wins: extra fields stand in front of the usual ones.
    return extra + "<STATION_CALLSIGN:6>LU1ZZZ<CALL:" + QByteArray::number(call.size()) + ">" + call + "<QSO_DATE:8>"
           + date + "<TIME_ON:4>" + time + "<BAND:3>40m<FREQ:5>7.050<MODE:3>SSB<EOR>\r\n";
}

// One ADIF field with its length counted in bytes.
QByteArray adifField(const QByteArray& tag, const QByteArray& value)
{
    return "<" + tag + ":" + QByteArray::number(value.size()) + ">" + value;
}

QByteArray header(const QByteArray& programId = "Prueba")
{
    return "Archivo de prueba\r\n<PROGRAMID:" + QByteArray::number(programId.size()) + ">" + programId
           + "\r\n<EOH>\r\n";
}

// The import window shown (not modally) over the main window with the log "Base 1".
struct Fixture {
    TestEnv env;
    MainWindow* main = nullptr;
    AdifImportWindow* w = nullptr;

    explicit Fixture(int qsos = 0)
    {
        importState() = AdifImportState();
        if (qsos > 0)
            env.addQsos(kLog, qsos);
        else
            QsoStore::insertPlaceholder(kLog);
        app().CurrentLogName = kLog;
        main = Windows::form1();
        main->InitMainWindow();
        main->ShowFirstPage();
        w = Windows::form12();
        w->PrepareForOpening();
        w->show();
    }
    ~Fixture() { importState() = AdifImportState(); }

    void open(const QByteArray& bytes, const QString& name = QStringLiteral("import.adi"))
    {
        env.writeRaw(name, bytes);
        env.dialogs.files << env.file(name);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
    }
    void load() { QTest::mouseClick(w->Command3, Qt::LeftButton); }
    // Stages four new QSOs (EA1AA .. EA1AD) and lets the load look at Esc and the close box
    // after every row.
    void stageFour()
    {
        QByteArray file = header();
        for (int i = 0; i < 4; ++i)
            file += qso("EA1A" + QByteArray(1, char('A' + i)), "20240315", "1230");
        open(file);
        w->PumpIntervalMs = 0;
    }
};

QStringList column(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q;
    QStringList out;
    QString error;
    if (!Db::select(q, sql, values, &error))
        return {QStringLiteral("query failed: ") + error};
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The QSOs of the log, one text each, in the order they were stored.
QStringList logRows()
{
    return column("SELECT Estacion||Fecha||Hora FROM Tabla1 WHERE Modo<>'' ORDER BY id");
}

// After "Abrir" met a file it could not read: that alone was told, nothing of the file is shown
// or staged, "Cargar" stays off, the log holds what it held, and "Abrir" is ready again.
void checkNothingTaken(const Fixture& f, const QString& message, const QStringList& logBefore)
{
    QCOMPARE(f.env.dialogs.texts(), QStringList{message});
    QCOMPARE(f.w->Label5->text(), QString());
    QCOMPARE(f.w->Label6->text(), QString());
    QCOMPARE(f.w->Label9->text(), QString());
    QCOMPARE(column("SELECT COUNT(*) FROM Tabla3"), QStringList{"0"});
    QVERIFY(!f.w->Command3->isEnabled());
    QVERIFY(f.w->Command1->isEnabled());
    QVERIFY(!importState().ImportBusy);
    QCOMPARE(logRows(), logBefore);
}

qint64 addQso(const QString& call, const QString& date, const QString& time)
{
    QsoRow r = SearchFixture::row(call, date, time, "SSB", "40m", "7.050");
    r.RSE = r.RSR = "57";
    r.LdA = "1";
    qint64 id = 0;
    QsoStore::insert("Tabla1", r, &id);
    return id;
}

// Answers the cancel question from a script and presses Esc again after the first No.
class CancelDialogs : public FakeDialogs {
public:
    QWidget* window = nullptr;
    QList<MsgResult> cancelAnswers;
    int asked = 0;
    MsgResult message(QWidget* parent, const QString& text, MsgIcon icon, MsgButtons buttons, MsgResult def,
                      const QString& title) override
    {
        FakeDialogs::message(parent, text, icon, buttons, def, title);
        if (text != "Cancela el proceso?")
            return def;
        ++asked;
        const MsgResult a = cancelAnswers.isEmpty() ? MsgResult::No : cancelAnswers.takeFirst();
        if (a == MsgResult::No && window)
            QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        return a;
    }
};

// Answers the file dialog from its list and, when asked to, fills the disk at that moment.
class DiskFullsWhenFileChosen : public FakeDialogs {
public:
    bool fillAfterChoice = false;
    std::optional<FullDisk> full;
    QString openFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override
    {
        const QString chosen = FakeDialogs::openFileDialog(parent, title, folder, filter);
        if (fillAfterChoice)
            full.emplace();
        return chosen;
    }
};

void pressEsc(QWidget* w)
{
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
}

// Records what the window's lines held when each message came up.
class LinesAtMessage : public FakeDialogs {
public:
    QListWidget* lines = nullptr;
    QList<QStringList> seen;
    MsgResult message(QWidget* parent, const QString& text, MsgIcon icon, MsgButtons buttons, MsgResult def,
                      const QString& title) override
    {
        seen << (lines ? listEntries(lines) : QStringList());
        return FakeDialogs::message(parent, text, icon, buttons, def, title);
    }
};

// The program's own file dialog, as the operator fills it; messages are answered by the script.
class RealFileDialog : public FakeDialogs {
public:
    QString openFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override
    {
        return m_real.openFileDialog(parent, title, folder, filter);
    }

private:
    QtDialogs m_real;
};
}

class TestAdifImport : public QObject {
    Q_OBJECT
private slots:
    // A line built with a placeholder it lacks ("QString::arg: Argument missing") is a fault.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("QString::arg"))); }
    void abrirShowsTheFileAndItsCounts();
    void lengthPastItsRecordLosesNoQso_data();
    void lengthPastItsRecordLosesNoQso();
    void valueHoldingEorKeepsItsQso_data();
    void valueHoldingEorKeepsItsQso();
    void headerLengthPastEoh_data();
    void headerLengthPastEoh();
    void lastRecordWithoutEor_data();
    void lastRecordWithoutEor();
    void cutValuesAreTold();
    void readingIsTold_data();
    void readingIsTold();
    void filesAsTransfersAndEditorsLeaveThem_data();
    void filesAsTransfersAndEditorsLeaveThem();
    void programId_data();
    void programId();
    void duplicatesAndLoad_data();
    void duplicatesAndLoad();
    void fileQsosOnOneLogQsoAreTold();
    void loadGoesIntoCurrentLog();
    void storedColumnsOfTrickyRecords_data();
    void storedColumnsOfTrickyRecords();
    void loadCarriesNothingFromRowToRow();
    void noStationCallsign_data();
    void noStationCallsign();
    void fileWithoutQsos();
    void recordLimit();
    void escDuringAnalysisKeepsStagedRows();
    void escBeforeAnalysisAsksAtFirstGoodRecord();
    void escDuringLoadKeepsLoadedRows();
    void closeDuringLoadWaitsForTheStage();
    void closeBoxWhenIdle();
    void failedLoadLeavesLogAsBefore();
    void failedDuplicateTestStopsAnalysis();
    void failuresNameTheirCause_data();
    void failuresNameTheirCause();
    void choiceThatIsNoPlainFile_data();
    void choiceThatIsNoPlainFile();
    void fileChangedWhileRead_data();
    void fileChangedWhileRead();
    void menuEntryOpensModalWindow();
    void linesSayWhatLoads_data();
    void linesSayWhatLoads();
    void errorsNameTheLinesOfTheirQsos_data();
    void errorsNameTheLinesOfTheirQsos();
    void fileWithoutQsosShowsItsReadingFirst_data();
    void fileWithoutQsosShowsItsReadingFirst();
    void analysisLinesAreReadByKeys();
};

void TestAdifImport::abrirShowsTheFileAndItsCounts()
{
    Fixture f;
    QByteArray file = header();
    file += qso("EA1AA", "20240315", "1230", "<COMMENT:10>Saludos <>");
    file += "<STATION_CALLSIGN:6>lu1zzz<CALL:5>EA1BB<QSO_DATE:8>20240315<TIME_ON:4>1231<MODE:2>CW<EOR>\r\n";
    file += qso("EA1CC", "20241315", "1232");                      // date error
    file += qso("EA1DD", "20240315", "2561");                      // time error
    file += "<QSO_DATE:8>20240315<TIME_ON:4>1233<MODE:2>CW<EOR>\r\n"; // no CALL: no QSO
    file += qso("EA1EE", "20240315", "1234", "<NAME:x>Pepe");       // a tag that cannot be read
    file += "<CALL:5>EA1FF<QSO_DATE:8>20240315<TIME_ON:4>1235<BAND:3>20m<EOR>\r\n"; // no mode
    file += qso("EA#1NUL", "20240315", "1236").replace('#', '\0');  // a NUL in the callsign
    file += qso(QByteArray(100, 'K'), "20240315", "1237");          // longer than the column
    file += qso("EA1GG", "20240315", "1238", "<COMMENT:6>a\tb\x01" "cd"); // control characters
    file += "<EOF>\r\n";
    f.open(file, "mi log.adi");

    AdifImportWindow* w = f.w;
    QCOMPARE(w->Label2->text(), QString("mi log.adi"));
    QCOMPARE(w->Label3->text(), f.env.file("mi log.adi"));
    QCOMPARE(w->Label4->text(), QString("Prueba"));
    QCOMPARE(w->Label5->text(), QString("10"));
    QCOMPARE(w->Label6->text(), QString("9"));
    QCOMPARE(w->Label7->text(), QString("LU1ZZZ lu1zzz "));
    QCOMPARE(w->Label9->text(), QString("4"));
    QCOMPARE(w->Label10->text(), QString("0"));
    // The record without CALL is counted with the ADIF errors; the QSO with a tag that cannot
    // be read is loaded without it, and the tag is told with its line. Each error names the
    // line where its QSO begins.
    auto line = [](const char* text) { return QString::fromUtf8(text); };
    QCOMPARE(listEntries(w->List2),
             (QStringList{"> 1 error(es) Fecha", line("> El QSO de la línea 6 (error Fecha) no se carga"),
                          "> 1 error(es) QTR", line("> El QSO de la línea 7 (error QTR) no se carga"),
                          "> 1 error(es) Banda/Frec.",
                          line("> El QSO de la línea 5 (error Banda/Frec.) se carga igual, sin banda ni frecuencia"),
                          "> 1 error(es) ADIF.", line("> El QSO de la línea 8 (error ADIF) no se carga"),
                          "> 1 error(es) Modo", line("> El QSO de la línea 10 (error Modo) no se carga"),
                          "> 1 error(es) CALL con caracteres de control",
                          line("> El QSO de la línea 11 (error CALL con caracteres de control) no se carga"),
                          line("> 1 error(es) CALL de más de 20 caracteres"),
                          line("> El QSO de la línea 12 (error CALL de más de 20 caracteres) no se carga"),
                          "> 1 QSO(s) con caracteres de control quitados",
                          QString::fromUtf8("> Línea 9: etiqueta ilegible \"<NAME:x>\"; se saltea como texto (regla 6)"),
                          QString::fromUtf8("> Línea 9: texto suelto \"Pepe\"; se saltea (regla 6)"),
                          line("> QSO de la línea 13: Observaciones trae tabulaciones; cada una se lee como un blanco "
                               "(regla 8)")}));
    QCOMPARE(column("SELECT Estacion || ' ' || Obs || ' ' || RSE || ' ' || Dupe FROM Tabla3 ORDER BY id"),
             (QStringList{"EA1AA Saludos <> 59 VA", "EA1BB  599 VA", "EA1EE  59 VA", "EA1GG a bcd 59 VA"}));
    QVERIFY(w->Command3->isEnabled());
    QVERIFY(w->Command1->isEnabled());
    QVERIFY(w->Label8->isHidden());
    QVERIFY(!importState().ImportBusy);
    QVERIFY(f.env.dialogs.messages.isEmpty());
    // No work files beside the program or the chosen file.
    QCOMPARE(QDir(f.env.dir()).entryList({"*modificado*", "mi log.adi_*"}, QDir::Files), QStringList());
}

void TestAdifImport::lengthPastItsRecordLosesNoQso_data()
{
    QTest::addColumn<QByteArray>("length");
    QTest::newRow("into the next record's callsign") << QByteArray("50");
    // Ending where a field of the next record begins, or in the line break before it.
    QTest::newRow("onto the next record's CALL field") << QByteArray("38");
    QTest::newRow("into the line break before the next record") << QByteArray("11");
    // Ending on a field the first record lacks, or on the next record's <EOR>.
    QTest::newRow("onto a field the first record lacks") << QByteArray("97");
    QTest::newRow("onto the next record's <EOR>") << QByteArray("121");
}

// A length longer than its value, as hand-edited files carry, ends at its record's <EOR>: the
// next record is a QSO of its own, counted and loaded, and the analysis names the record and
// the field whose length was not taken.
void TestAdifImport::lengthPastItsRecordLosesNoQso()
{
    QFETCH(QByteArray, length);
    Fixture f;
    const QByteArray first = "<STATION_CALLSIGN:6>LU1ABC<CALL:5>EA1AA<QSO_DATE:8>20240315<TIME_ON:4>1230"
                             "<BAND:3>40m<MODE:3>SSB<COMMENT:" + length + ">short<EOR>\r\n";
    f.open(header() + first + qso("EA4DX", "20240315", "1231") + qso("EA1BB", "20240315", "1232"));
    QCOMPARE(f.w->Label5->text(), QString("3"));
    QCOMPARE(f.w->Label6->text(), QString("3"));
    QCOMPARE(f.w->Label9->text(), QString("3"));
    QCOMPARE(listEntries(f.w->List2),
             QStringList{QString::fromUtf8("> QSO de la línea 4: Observaciones pasa el fin del registro; se corta en <EOR> (regla 3)")});
    f.load();
    QCOMPARE(column("SELECT Estacion || '|' || Obs || '|' || Frecuencia FROM Tabla1 WHERE Modo<>'' ORDER BY id"),
             (QStringList{"EA1AA|short|7.100", "EA4DX||7.050", "EA1BB||7.050"}));
}

void TestAdifImport::valueHoldingEorKeepsItsQso_data()
{
    // A remark that holds "<eor>", with its right length, before and after the date.
    QTest::addColumn<QByteArray>("file");
    const QByteArray remark = "<COMMENT:15>ver <eor> abajo";
    const QByteArray grids = "<MY_GRIDSQUARE:6>GF05TJ<GRIDSQUARE:6>IN80DO";
    QTest::newRow("remark after the date")
        << header() + "<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA1AA<QSO_DATE:8>20240315<TIME_ON:4>1230<BAND:3>40m"
                      "<MODE:3>SSB" + remark + grids + "<EOR>\r\n<EOF>\r\n";
    QTest::newRow("remark before the date")
        << header() + "<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA1AA" + remark + grids
               + "<QSO_DATE:8>20240315<TIME_ON:4>1230<BAND:3>40m<MODE:3>SSB<EOR>\r\n<EOF>\r\n";
    QTest::newRow("remark last, on a line of its own")
        << header() + "<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA1AA<QSO_DATE:8>20240315<TIME_ON:4>1230<BAND:3>40m"
                      "<MODE:3>SSB" + grids + "\r\n" + remark + "\r\n<EOR>\r\n";
}

// A value that really holds "<EOR>" keeps it when its length ends where the next field, the
// record's <EOR> or the end of the file begins and no CALL follows it: one QSO, whole. The
// analysis says so.
void TestAdifImport::valueHoldingEorKeepsItsQso()
{
    QFETCH(QByteArray, file);
    Fixture f;
    f.open(file);
    QCOMPARE(f.w->Label5->text(), QString("1"));
    QCOMPARE(f.w->Label6->text(), QString("1"));
    QCOMPARE(f.w->Label9->text(), QString("1"));
    QCOMPARE(listEntries(f.w->List2),
             QStringList{QString::fromUtf8("> QSO de la línea 4: Observaciones contiene <EOR>; se toma entero por su "
                                           "largo (regla 3)")});
    f.load();
    QCOMPARE(column("SELECT Estacion || '|' || Obs || '|' || MiGrid || '|' || SuGrid FROM Tabla1 WHERE Modo<>''"),
             QStringList{"EA1AA|ver <eor> abajo|GF05TJ|IN80DO"});
}

void TestAdifImport::headerLengthPastEoh_data()
{
    QTest::addColumn<QByteArray>("programId");
    QTest::addColumn<QString>("lda"); // the staged LdA status of a QSO confirmed in the file
    QTest::newRow("another program") << QByteArray("Logger") << "";
    QTest::newRow("LdA") << QByteArray("LdA") << "2";
}

// A program id whose length runs past <EOH> ends there: the program is known, and the QSOs
// after the header are all read.
void TestAdifImport::headerLengthPastEoh()
{
    QFETCH(QByteArray, programId);
    QFETCH(QString, lda);
    Fixture f;
    f.open("hdr <PROGRAMID:50>" + programId + " <EOH>\r\n" + qso("EA1AA", "20240315", "1230", "<QSL_RCVD:1>Y")
           + qso("EA1BB", "20240315", "1231", "<QSL_RCVD:1>Y"));
    QCOMPARE(f.w->Label4->text(), QString::fromLatin1(programId));
    QCOMPARE(f.w->Label5->text(), QString("2"));
    QCOMPARE(f.w->Label6->text(), QString("2"));
    QCOMPARE(f.w->Label9->text(), QString("2"));
    QCOMPARE(listEntries(f.w->List2),
             QStringList{QString::fromUtf8("> Encabezado, línea 1: PROGRAMID pasa el fin del encabezado; se corta en <EOH> (regla 3)")});
    QCOMPARE(column("SELECT Estacion || '|' || LdA FROM Tabla3 ORDER BY id"),
             (QStringList{"EA1AA|" + lda, "EA1BB|" + lda}));
    f.load();
    QCOMPARE(column("SELECT Estacion FROM Tabla1 WHERE Modo<>'' ORDER BY id"), (QStringList{"EA1AA", "EA1BB"}));
}

void TestAdifImport::lastRecordWithoutEor_data()
{
    QTest::addColumn<QByteArray>("last");       // the file's last record, without <EOR>
    QTest::addColumn<QStringList>("lines");     // what the analysis says
    QTest::addColumn<QStringList>("loaded");
    const QByteArray fields = "<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA1BB<QSO_DATE:8>20240315<TIME_ON:4>1231"
                              "<BAND:3>40m<MODE:2>CW";
    const QString noEor = QString::fromUtf8("> QSO de la línea 5: el archivo termina sin su <EOR>%1; se trae con sus "
                                            "campos enteros (regla 5)");
    QTest::newRow("fields whole") << fields + "<COMMENT:2>ok" << QStringList{noEor.arg("")}
                                  << QStringList{"EA1AA|", "EA1BB|ok"};
    QTest::newRow("fields whole, a line break after them")
        << fields + "<COMMENT:2>ok\r\n" << QStringList{noEor.arg("")} << QStringList{"EA1AA|", "EA1BB|ok"};
    // Whatever stands after whole fields: a stray "<", a cut <EOR>, a cut tag.
    QTest::newRow("fields whole, a stray '<' after them")
        << fields + "<COMMENT:2>ok<" << QStringList{noEor.arg(", en \"<\"")} << QStringList{"EA1AA|", "EA1BB|ok"};
    QTest::newRow("fields whole, its <EOR> cut")
        << fields + "<COMMENT:2>ok<EO" << QStringList{noEor.arg(", en \"<EO\"")} << QStringList{"EA1AA|", "EA1BB|ok"};
    QTest::newRow("fields whole, a tag cut after them")
        << fields + "<COMMENT:2>ok<GRIDSQ" << QStringList{noEor.arg(", en \"<GRIDSQ\"")}
        << QStringList{"EA1AA|", "EA1BB|ok"};
    const QStringList cut{QString::fromUtf8("> QSO de la línea 5 cortado por el fin del archivo: no se carga (regla 5)")};
    QTest::newRow("cut inside a value") << fields + "<COMMENT:40>se cort" << cut << QStringList{"EA1AA|"};
    QTest::newRow("cut inside a length") << fields + "<COMMENT:1" << cut << QStringList{"EA1AA|"};
}

// A last record without <EOR> is a QSO when its fields are whole, whatever stands after them;
// one that the end of the file cuts inside a field is told, with its line, and none is dropped
// without a word.
void TestAdifImport::lastRecordWithoutEor()
{
    QFETCH(QByteArray, last);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, loaded);
    Fixture f;
    f.open(header() + qso("EA1AA", "20240315", "1230") + last);
    QCOMPARE(f.w->Label5->text(), QString("2"));
    QCOMPARE(f.w->Label9->text(), QString::number(loaded.size()));
    QCOMPARE(listEntries(f.w->List2), lines);
    f.load();
    QCOMPARE(column("SELECT Estacion || '|' || Obs FROM Tabla1 WHERE Modo<>'' ORDER BY id"), loaded);
}

// The values longer than the log keeps are cut, and the analysis says so: one line for each
// kind of value, with the number of QSOs whose value was cut. Records that are not staged
// are not counted.
void TestAdifImport::cutValuesAreTold()
{
    Fixture f;
    const QByteArray longRemark = QByteArray("Un comentario largo. ").repeated(8).left(150);
    QByteArray file = header();
    file += qso("EA1AA", "20240315", "1230", adifField("COMMENT", longRemark));
    file += qso("EA1BB", "20240315", "1231", adifField("COMMENT", longRemark) + adifField("GRIDSQUARE", "IN80dkxx"));
    file += qso("EA1CC", "20240315", "1232", adifField("RST_SENT", "59+10") + adifField("RST_RCVD", "59+20")
                                                 + adifField("OPERATOR", QByteArray(51, 'O')));
    file += qso("EA1DD", "20240315", "1233", adifField("MODE", "CONTESTI") + adifField("BAND", "1234567890")
                                                 + adifField("FREQ", "7.05012345678")
                                                 + adifField("MY_GRIDSQUARE", "GF05tj12")
                                                 + adifField("STATION_CALLSIGN", QByteArray(21, 'L')));
    file += qso("EA1EE", "20241315", "1234", adifField("COMMENT", longRemark)); // date error: not staged
    file += qso("EA1FF", "20240315", "1235", adifField("COMMENT", longRemark.left(100)));
    // Blanks around a grid are taken off before its cut: no cut.
    file += qso("EA1GG", "20240315", "1236", adifField("MY_GRIDSQUARE", "FF78AA ") + adifField("GRIDSQUARE", " IN80dk "));
    f.open(file);
    QCOMPARE(f.w->Label9->text(), QString("6"));
    QCOMPARE(listEntries(f.w->List2),
             (QStringList{"> 1 error(es) Fecha", QString::fromUtf8("> El QSO de la línea 8 (error Fecha) no se carga"),
                          "> Modo cortado a 7 caracteres en 1 QSO",
                          "> Banda cortada a 9 caracteres en 1 QSO", "> MiCall cortado a 20 caracteres en 1 QSO",
                          "> RSe cortado a 3 caracteres en 1 QSO", "> RSr cortado a 3 caracteres en 1 QSO",
                          "> Observaciones cortadas a 100 caracteres en 2 QSOs",
                          "> Operador cortado a 50 caracteres en 1 QSO", "> Frec cortada a 10 caracteres en 1 QSO",
                          "> Mi Grilla cortada a 6 caracteres en 1 QSO",
                          "> Su Grilla cortada a 6 caracteres en 1 QSO",
                          // The extra fields stand in front of the usual ones of the same tags.
                          QString::fromUtf8("> QSO de la línea 7: MiCall está dos veces; vale el primero (regla 7)"),
                          QString::fromUtf8("> QSO de la línea 7: Banda está dos veces; vale el primero (regla 7)"),
                          QString::fromUtf8("> QSO de la línea 7: Frec está dos veces; vale el primero (regla 7)"),
                          QString::fromUtf8("> QSO de la línea 7: Modo está dos veces; vale el primero (regla 7)")}));
    QCOMPARE(column("SELECT length(Obs) FROM Tabla3 ORDER BY id"), (QStringList{"100", "100", "0", "0", "100", "0"}));
    QCOMPARE(column("SELECT MiGrid || '|' || SuGrid FROM Tabla3 WHERE Estacion='EA1GG'"), QStringList{"FF78AA|IN80dk"});
}

void TestAdifImport::readingIsTold_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("lines");  // what the analysis says
    QTest::addColumn<QStringList>("loaded"); // Estacion|Obs|SuGrid
    const QByteArray fields = "<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA1AA<QSO_DATE:8>20240315<TIME_ON:4>1230<BAND:3>40m"
                              "<MODE:3>SSB";
    const QByteArray lying = fields + "<COMMENT:49>short<EOR>\r\n";
    const QByteArray others = qso("EA4DX", "20240315", "1231") + qso("EA1BB", "20240315", "1232");
    auto line = [](const char* text) { return QString::fromUtf8(text); };
    QTest::newRow("a length past its record, on the fourth line")
        << header() + lying + others + qso("EA1CC", "20240315", "1233")
        << QStringList{line("> QSO de la línea 4: Observaciones pasa el fin del registro; se corta en <EOR> (regla 3)")}
        << QStringList{"EA1AA|short|", "EA4DX||", "EA1BB||", "EA1CC||"};
    QByteArray many = header();
    for (const char* call : {"EA1AA", "EA2AA", "EA3AA"})
        many += QByteArray(lying).replace("EA1AA", call);
    QTest::newRow("the same note in three records")
        << many + qso("EA4DX", "20240315", "1231")
        << QStringList{line("> 3 QSOs, el primero en la línea 4: Observaciones pasa el fin del registro; se corta en "
                            "<EOR> (regla 3)")}
        << QStringList{"EA1AA|short|", "EA2AA|short|", "EA3AA|short|", "EA4DX||"};
    // A length that ends on a field the first QSO lacks, after the next QSO's callsign.
    QTest::newRow("a length onto a field the first QSO lacks")
        << header() + fields + "<COMMENT:108>short<EOR>\r\n"
               + QByteArray(fields).replace("EA1AA", "EA2BB") + "<GRIDSQUARE:4>FF50<EOR>\r\n" + qso("EA3CC", "20240315", "1233")
        << QStringList{line("> QSO de la línea 4: Observaciones pasa el fin del registro; se corta en <EOR> (regla 3)")}
        << QStringList{"EA1AA|short|", "EA2BB||FF50", "EA3CC||"};
    // A length that runs exactly to the end of the file, over a last QSO without <EOR>.
    const QByteArray last = "<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA4DX<QSO_DATE:8>20240315<TIME_ON:4>1231<BAND:3>40m"
                            "<MODE:2>CW<GRIDSQUARE:4>FF50\r\n";
    QTest::newRow("a length to the end of the file over a last QSO without <EOR>")
        << header() + fields + "<COMMENT:" + QByteArray::number(5 + 7 + last.size()) + ">short<EOR>\r\n" + last
        << QStringList{line("> QSO de la línea 4: Observaciones pasa el fin del registro; se corta en <EOR> (regla 3)"),
                       line("> QSO de la línea 5: el archivo termina sin su <EOR>; se trae con sus campos enteros "
                            "(regla 5)")}
        << QStringList{"EA1AA|short|", "EA4DX||FF50"};
    QTest::newRow("an end written <EOR:0>")
        << header() + fields + "<EOR:0>\r\n" + others
        << QStringList{line("> QSO de la línea 4: fin de registro escrito como <EOR:0>; se toma como <EOR> (regla 5)")}
        << QStringList{"EA1AA||", "EA4DX||", "EA1BB||"};
    QTest::newRow("an end written <eor >")
        << header() + fields + "<eor >\r\n" + others
        << QStringList{line("> QSO de la línea 4: fin de registro escrito como <eor >; se toma como <EOR> (regla 5)")}
        << QStringList{"EA1AA||", "EA4DX||", "EA1BB||"};
    QTest::newRow("a header that quotes a record")
        << QByteArray("Exportado por otro programa\r\nExample: <call:4>T21X<qso_date:8>20240221<time_on:4>1300"
                      "<mode:2>CW<eor>\r\n<PROGRAMID:5>Otro\r\n<EOH>\r\n") + others
        << QStringList{line("> Encabezado, línea 2: tiene un <EOR> antes de su <EOH>: no se carga como QSO (regla 2)")}
        << QStringList{"EA4DX||", "EA1BB||"};
    QTest::newRow("no header, the first QSO's right length holds <eoh>")
        << fields + "<COMMENT:9>ver <eoh><GRIDSQUARE:6>IN80DO<EOR>\r\n" + others
        << QStringList{line("> QSO de la línea 1: Observaciones contiene <EOH>; se toma entero por su largo (regla 3)")}
        << QStringList{"EA1AA|ver <eoh>|IN80DO", "EA4DX||", "EA1BB||"};
    // A blank line before a file without header: its QSOs are QSOs.
    QTest::newRow("a blank line, then QSOs without a header")
        << "\r\n" + fields + "<EOR>\r\n" + QByteArray(fields).replace("EA1AA", "EA2BB")
               + "<COMMENT:3>ver <eoh><EOR>\r\n" + qso("EA3CC", "20240315", "1233")
        << QStringList() << QStringList{"EA1AA||", "EA2BB|ver|", "EA3CC||"};
    // A right length in a record that gives a field twice: the first counts, and it is told.
    QTest::newRow("a right length, a field given twice")
        << header() + fields + "<COMMENT:9>fin <EOR><GRIDSQUARE:4>FF50<COMMENT:2>xx<EOR>\r\n"
        << QStringList{line("> QSO de la línea 4: Observaciones contiene <EOR>; se toma entero por su largo (regla 3)"),
                       line("> QSO de la línea 4: Observaciones está dos veces; vale el primero (regla 7)")}
        << QStringList{"EA1AA|fin <EOR>|FF50"};
    // Tags that cannot be read are passed over, each told with its line; the QSO loads.
    QTest::newRow("tags that cannot be read")
        << header() + fields + "<APP_X_Y:><COMMENT:2>ok<EOR>\r\n" + "<CALL :4>EA9Z"
               + QByteArray(fields).replace("EA1AA", "EA2BB") + "<EOR>\r\n"
        << QStringList{line("> Línea 4: etiqueta ilegible \"<APP_X_Y:>\"; se saltea como texto (regla 6)"),
                       line("> Línea 5: etiqueta ilegible \"<CALL :4>\"; se saltea como texto (regla 6)"),
                       line("> Línea 5: texto suelto \"EA9Z\"; se saltea (regla 6)")}
        << QStringList{"EA1AA|ok|", "EA2BB||"};
    // UTF-8 lengths counted in characters, as some programs write them.
    QTest::newRow("UTF-8 lengths in characters")
        << header() + fields + "<COMMENT:10>Jos\xC3\xA9 N\xC3\xBA\xC3\xB1" "ez<EOR>\r\n"
               + QByteArray(fields).replace("EA1AA", "EA2BB") + "<COMMENT:7>Pe\xC3\xB1\xC3\xB3n<EOR>\r\n"
        << QStringList{line("> Codificación UTF-8, porque todo el archivo es UTF-8 válido; primer texto fuera de ASCII, "
                            "línea 4: \"José Núñez\" (regla 1)"),
                       line("> Archivo UTF-8: 1 largo contado en caracteres, no en bytes (regla 4)")}
        << QStringList{line("EA1AA|José Núñez|"), line("EA2BB|Peñón|")};
    // A line break inside a value is one blank: the words stay apart, and it is told.
    QTest::newRow("a line break in a remark")
        << header() + fields + "<COMMENT:28>primera linea\r\nsegunda linea<EOR>\r\n"
        << QStringList{line("> QSO de la línea 4: Observaciones trae saltos de línea; cada uno se lee como un blanco "
                            "(regla 8)")}
        << QStringList{"EA1AA|primera linea segunda linea|"};
    // Told like the other notes: one line for a field in many QSOs, one for each field.
    QTest::newRow("line breaks in two remarks and an operator")
        << header() + fields + "<COMMENT:8>uno\r\ndos<EOR>\r\n" + QByteArray(fields).replace("EA1AA", "EA2BB")
               + "<COMMENT:8>tres\rcua<OPERATOR:8>LU1\r\nZZZ<EOR>\r\n"
        << QStringList{line("> 2 QSOs, el primero en la línea 4: Observaciones trae saltos de línea; cada uno se lee como "
                            "un blanco (regla 8)"),
                       line("> QSO de la línea 6: Operador trae saltos de línea; cada uno se lee como un blanco (regla 8)")}
        << QStringList{"EA1AA|uno dos|", "EA2BB|tres cua|"};
    // Values of a code page 1252 file whose bytes also read as UTF-8 (an accented capital
    // before punctuation), in the program's own file and in another program's.
    QTest::newRow("the program's own file, values that read as UTF-8")
        << QByteArray("ADIF exportado por ZQ Logger Tirvane\r\n<PROGRAMID:17>ZQ Logger Tirvane\r\n<EOH>\r\n"
               "<STATION_CALLSIGN:6>LU1ZZZ<CALL:4>R1AA<QSO_DATE:8>20240101<TIME_ON:4>1000<BAND:3>20m<MODE:2>CW"
               "<COMMENT:9>QTH PER\xDA\x85<EOR>\r\n"
               "<STATION_CALLSIGN:6>LU1ZZZ<CALL:4>R2AA<QSO_DATE:8>20240101<TIME_ON:4>1001<BAND:3>20m<MODE:2>CW"
               "<COMMENT:4>AS\xCD\x94<GRIDSQUARE:4>\xC3\xB1" "AB<EOR>\r\n<EOF>\r\n")
        << QStringList{line("> Codificación Windows-1252, porque lo escribió Tirvane (PROGRAMID \"ZQ Logger Tirvane\"); "
                            "primer texto fuera de ASCII, línea 4: \"QTH PERÚ…\" (regla 1)"),
                       line("> 2 QSOs, el primero en la línea 4: Observaciones se lee \"QTH PERÚ…\" en Windows-1252; en "
                            "UTF-8 sería \"QTH PERڅ\" (no se cambia) (regla 1)"),
                       line("> QSO de la línea 5: Su Grilla se lee \"Ã±AB\" en Windows-1252; en UTF-8 sería \"ñAB\" (no "
                            "se cambia) (regla 1)")}
        << QStringList{line("R1AA|QTH PERÚ…|"), line("R2AA|ASÍ”|Ã±AB")};
    QTest::newRow("another program's 1252 file, a value that reads as UTF-8")
        << header() + fields + "<COMMENT:4>AS\xCD\x94<EOR>\r\n" + QByteArray(fields).replace("EA1AA", "EA2BB")
               + "<COMMENT:7>C\xF3rdoba<EOR>\r\n"
        << QStringList{line("> Codificación Windows-1252, porque la línea 5 tiene un byte que no es UTF-8; primer texto "
                            "fuera de ASCII, línea 4: \"ASÍ”\" (regla 1)"),
                       line("> QSO de la línea 4: Observaciones se lee \"ASÍ”\" en Windows-1252; en UTF-8 sería "
                            "\"AS\u0354\" (no se cambia) (regla 1)")}
        << QStringList{line("EA1AA|ASÍ”|"), line("EA2BB|Córdoba|")};
    // A UTF-16 file that a transfer or a careless edit damaged: every character that could not
    // be read is told on its line, a callsign holding one is refused and named, and after a
    // byte lost or added the text is read again from the next byte, told where it happens, so
    // that the QSOs after it load.
    auto qso16 = [](const QString& call, const QString& extra = {}, const QString& end = QStringLiteral("<EOR>\r\n")) {
        return QStringLiteral("<STATION_CALLSIGN:6>LU1ZZZ<CALL:%1>%2<QSO_DATE:8>20240315<TIME_ON:4>1200<MODE:2>CW"
                              "<BAND:3>20m")
                   .arg(call.size())
                   .arg(call)
                   + extra + end;
    };
    const QString le = line("> Codificación UTF-16 LE, porque empieza con la marca UTF-16 (BOM); los largos se cuentan "
                            "primero en caracteres; ");
    const QString refused = line("> 1 error(es) CALL con caracteres ilegibles");
    const QString damagedCall = line("QSO de la línea %1: Estación tiene un carácter UTF-16 dañado; se lee como \"�\" "
                                     "(regla 1)");
    const QString shift = line("> Línea 2: al texto UTF-16 le falta o le sobra un byte; desde aquí se lee corrido un "
                               "byte (regla 1)");

    // Half a surrogate pair: told on its line; a callsign holding one is refused and named.
    QTest::newRow("half a surrogate pair in a callsign and in a remark")
        << utf16(qso16(QStringLiteral("A") + QChar(0xDC00) + "B")
                     + qso16("K1", QStringLiteral("<COMMENT:3>x") + QChar(0xD800) + "y") + qso16("K2"),
                 false)
        << QStringList{refused, line("> El QSO de la línea 1 (error CALL con caracteres ilegibles) no se carga"),
                       le + line("primer texto fuera de ASCII, línea 1: \"A�B\" (regla 1)"),
                       line("> Archivo UTF-16: 2 largos contados en caracteres, no en bytes (regla 4)"),
                       "> " + damagedCall.arg(1),
                       line("> QSO de la línea 2: Observaciones tiene un carácter UTF-16 dañado; se lee como \"�\" "
                            "(regla 1)")}
        << QStringList{line("K1|x�y|"), "K2||"};
    // A byte lost inside the file: the text goes on shifted by one byte, is read again from
    // there, and the QSOs after it load.
    const QByteArray three = utf16(qso16("K1") + qso16("K2") + qso16("K3"), false);
    const qsizetype k2 = three.indexOf(QByteArray("K\0" "2\0", 4));
    QTest::newRow("a NUL byte lost")
        << QByteArray(three).remove(k2 + 1, 1)
        << QStringList{le + line("todo el texto es ASCII (regla 1)"), shift} << QStringList{"K1||", "K2||", "K3||"};
    QTest::newRow("a byte lost with its character")
        << QByteArray(three).remove(k2, 1)
        << QStringList{refused, line("> El QSO de la línea 2 (error CALL con caracteres ilegibles) no se carga"),
                       le + line("primer texto fuera de ASCII, línea 2: \"�2\" (regla 1)"),
                       line("> Archivo UTF-16: 1 largo contado en caracteres, no en bytes (regla 4)"), shift,
                       "> " + damagedCall.arg(2)}
        << QStringList{"K1||", "K3||"};
    // An odd length: the last byte has no pair.
    QTest::newRow("the last byte lost")
        << utf16(qso16("K1") + qso16("K2", {}, QStringLiteral("<EOR>")), true).chopped(1)
        << QStringList{line("> Codificación UTF-16 BE, porque empieza con la marca UTF-16 (BOM); los largos se cuentan "
                            "primero en caracteres; todo el texto es ASCII (regla 1)"),
                       line("> QSO de la línea 2: el archivo termina sin su <EOR>, en \"<EOR\"; se trae con sus campos "
                            "enteros (regla 5)"),
                       line("> Línea 2: el archivo UTF-16 tiene un largo impar: le falta o le sobra un byte (regla 1)")}
        << QStringList{"K1||", "K2||"};
}

// Where the file is not as it reads at face value, the reader applies its rules, and the
// analysis says where and by which rule: the record's line and the field, one line for the
// same note in many records; the QSOs load as the rules read them.
void TestAdifImport::readingIsTold()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, loaded);
    Fixture f;
    f.open(file);
    QCOMPARE(f.w->Label9->text(), QString::number(loaded.size()));
    QCOMPARE(listEntries(f.w->List2), lines);
    f.load();
    QCOMPARE(column("SELECT Estacion || '|' || Obs || '|' || SuGrid FROM Tabla1 WHERE Modo<>'' ORDER BY id"), loaded);
}

// One QSO of 2024-03-01 on 20m CW, with the fields given after its callsign.
QByteArray cwQso(const QByteArray& call, const QByteArray& extra = {})
{
    return adifField("CALL", call) + "<QSO_DATE:8>20240301<TIME_ON:4>1000<MODE:2>CW<BAND:3>20m" + extra + "<EOR>\r\n";
}

void TestAdifImport::filesAsTransfersAndEditorsLeaveThem_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("lines");  // what the analysis says of the reading
    QTest::addColumn<QStringList>("loaded"); // Estacion|Obs|SuGrid
    auto line = [](const char* text) { return QString::fromUtf8(text); };
    const QByteArray own = "ADIF exportado por ZQ Logger Tirvane\r\n<PROGRAMID:17>ZQ Logger Tirvane\r\n<EOH>\r\n";

    // A field's name may be of any length (APP_ names carry a program's name and a field's).
    QTest::newRow("a name of 65 characters whose value holds a record")
        << "<CALL:4>AAAA<QSO_DATE:8>20240301<TIME_ON:4>1000<MODE:2>CW<BAND:3>20m<APP_" + QByteArray(61, 'L')
               + ":73><EOR><CALL:4>BBBB<QSO_DATE:8>20240301<TIME_ON:4>1200<MODE:2>CW<BAND:3>40m<EOR>"
        << QStringList{line("> QSO de la línea 1: APP_LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL pasa el "
                            "fin del registro; se corta en <EOR> (regla 3)")}
        << QStringList{"AAAA||", "BBBB||"};
    QTest::newRow("a name of 74 characters whose value holds a CALL field")
        << "<APP_" + QByteArray(70, 'X') + ":12><CALL:4>ZZZZ" + cwQso("EA1X") << QStringList()
        << QStringList{"EA1X||"};
    // A length with more than eleven digits: leading zeros count for nothing.
    QTest::newRow("a length of twelve digits")
        << QByteArray("<CALL:000000000004>AAAA<QSO_DATE:8>20240301<TIME_ON:4>1000<MODE:2>CW<BAND:3>20m<EOR>\r\n")
               + cwQso("BBBB")
        << QStringList() << QStringList{"AAAA||", "BBBB||"};
    // A file whose CR LF became LF where a remark holds a line break: its length is one too long.
    QTest::newRow("CR LF to LF in a remark")
        << cwQso("AAAA", "<COMMENT:20>linea uno\nlinea dos<GRIDSQUARE:4>GF05") + cwQso("BBBB")
        << QStringList{line("> QSO de la línea 1: Observaciones termina dentro de \"<GRIDSQUARE:4>\"; se corta antes de esa "
                            "etiqueta (regla 3)"),
                       line("> QSO de la línea 1: Observaciones trae saltos de línea; cada uno se lee como un blanco "
                            "(regla 8)")}
        << QStringList{"AAAA|linea uno linea dos|GF05", "BBBB||"};
    // A code page 1252 file whose lengths were counted in UTF-8 bytes.
    QTest::newRow("a 1252 file, lengths in UTF-8 bytes")
        << cwQso("AAAA", "<COMMENT:14>Pe\xF1" "a C\xF3rdoba<GRIDSQUARE:4>GF05") + cwQso("BBBB")
        << QStringList{line("> Codificación Windows-1252, porque la línea 1 tiene un byte que no es UTF-8; primer texto "
                            "fuera de ASCII, línea 1: \"Peña Córdoba\" (regla 1)"),
                       line("> QSO de la línea 1: Observaciones termina dentro de \"<GRIDSQUARE:4>\"; se corta antes de esa "
                            "etiqueta (regla 3)")}
        << QStringList{line("AAAA|Peña Córdoba|GF05"), "BBBB||"};
    // A length one short (CR LF counted as one): the letter left is told.
    QTest::newRow("a length one short")
        << cwQso("AAAA", "<COMMENT:19>linea uno\r\nlinea dos<GRIDSQUARE:4>GF05") + cwQso("BBBB")
        << QStringList{line("> QSO de la línea 1: Observaciones trae saltos de línea; cada uno se lee como un blanco "
                            "(regla 8)"),
                       line("> Línea 2: texto suelto \"s\" tras Observaciones; se saltea (regla 6)")}
        << QStringList{"AAAA|linea uno linea do|GF05", "BBBB||"};
    // One byte that is not UTF-8 in a UTF-8 file: that value alone reads in code page 1252.
    QByteArray mostly;
    for (int i = 0; i < 8; ++i)
        mostly += cwQso("EA" + QByteArray::number(i) + "AA", adifField("COMMENT", "Pe\xC3\xB1" "a N\xC3\xBA\xC3\xB1" "ez"));
    mostly += cwQso("EA9AA", "<COMMENT:4>it\x92s");
    QTest::newRow("a UTF-8 file with one byte that is not UTF-8")
        << mostly
        << QStringList{line("> Codificación UTF-8, porque tiene 24 caracteres UTF-8 y solo 1 byte que no lo es, el primero "
                            "en la línea 9; primer texto fuera de ASCII, línea 1: \"Peña Núñez\" (regla 1)"),
                       line("> 8 QSOs, el primero en la línea 1: Observaciones se lee \"Peña Núñez\" en UTF-8; en "
                            "Windows-1252 sería \"PeÃ±a NÃºÃ±ez\" (no se cambia) (regla 1)"),
                       line("> QSO de la línea 9: Observaciones tiene bytes que no son UTF-8; se lee en Windows-1252 "
                            "(regla 1)")}
        << QStringList{line("EA0AA|Peña Núñez|"), line("EA1AA|Peña Núñez|"), line("EA2AA|Peña Núñez|"),
                       line("EA3AA|Peña Núñez|"), line("EA4AA|Peña Núñez|"), line("EA5AA|Peña Núñez|"),
                       line("EA6AA|Peña Núñez|"), line("EA7AA|Peña Núñez|"), line("EA9AA|it’s|")};
    // A byte-order mark wins: an editor saved the file in UTF-8.
    QTest::newRow("a byte-order mark on the program's own file")
        << "\xEF\xBB\xBF" + own + cwQso("AAAA", adifField("COMMENT", "Pe\xC3\xB1" "a"))
        << QStringList{line("> Codificación UTF-8, porque empieza con la marca UTF-8 (BOM); primer texto fuera de ASCII, "
                            "línea 4: \"Peña\" (regla 1)")}
        << QStringList{line("AAAA|Peña|")};
    QTest::newRow("a byte-order mark, a byte that is not UTF-8")
        << "\xEF\xBB\xBF" + cwQso("AAAA", "<COMMENT:4>Pe\xF1" "a")
        << QStringList{line("> Codificación UTF-8, porque empieza con la marca UTF-8 (BOM); primer texto fuera de ASCII, "
                            "línea 1: \"Peña\" (regla 1)"),
                       line("> QSO de la línea 1: Observaciones tiene bytes que no son UTF-8; se lee en Windows-1252 "
                            "(regla 1)")}
        << QStringList{line("AAAA|Peña|")};
    // The program's own line rule holds only for a record on one line.
    QTest::newRow("the program's own file, a record spread over two lines")
        << QByteArray("<PROGRAMID:17>ZQ Logger Tirvane<EOH>\r\n<CALL:4>AAAA<COMMENT:9>a <EOR> b\r\n<QSO_DATE:8>20240301"
                      "<TIME_ON:4>1000<MODE:2>CW<BAND:3>20m<EOR>\r\n")
        << QStringList{line("> QSO de la línea 2: Observaciones contiene <EOR>; se toma entero por su largo (regla 3)")}
        << QStringList{"AAAA|a <EOR> b|"};
    QTest::newRow("the program's own file, a remark holding a line break")
        << own + cwQso("AAAA", adifField("COMMENT", "a <EOR>\r\nb")) + cwQso("BBBB")
        << QStringList{line("> QSO de la línea 4: Observaciones contiene <EOR>; se toma entero por su largo (regla 3)"),
                       line("> QSO de la línea 4: Observaciones trae saltos de línea; cada uno se lee como un blanco "
                            "(regla 8)")}
        << QStringList{"AAAA|a <EOR> b|", "BBBB||"};
    // What is told is true: a stray "<" is no QSO, nor is a tag outside any QSO told as one.
    QTest::newRow("a stray '<' after the last QSO")
        << cwQso("AAAA") + "<"
        << QStringList{line("> Línea 2: el archivo termina en \"<\", fuera de todo QSO; se saltea (regla 5)")}
        << QStringList{"AAAA||"};
    QTest::newRow("a tag that cannot be read in a QSO and outside")
        << QByteArray("Log\r\n<EOH>\r\n") + cwQso("K1", "<APP_X_Y:>") + "<APP_X_Y:><EOR>\r\n" + cwQso("K3")
        << QStringList{line("> 2 veces, la primera en la línea 3: etiqueta ilegible \"<APP_X_Y:>\"; se saltea como texto "
                            "(regla 6)")}
        << QStringList{"K1||", "K3||"};
    // UTF-8 lengths counted in UTF-16 units, as JavaScript, Java and C# count.
    QTest::newRow("a UTF-8 length in UTF-16 units")
        << cwQso("AAAA", "<COMMENT:7>hola \xF0\x9F\x98\x80")
        << QStringList{line("> Codificación UTF-8, porque todo el archivo es UTF-8 válido; primer texto fuera de ASCII, "
                            "línea 1: \"hola 😀\" (regla 1)"),
                       line("> Archivo UTF-8: 1 largo contado en unidades UTF-16, no en bytes (regla 4)")}
        << QStringList{line("AAAA|hola 😀|")};
    // Prose that quotes a record in a file without <EOH>.
    // A UTF-16 file with its byte-order mark, in either order, as Notepad and PowerShell write.
    const QString text16 = QString::fromUtf8("<CALL:5>EA1AA<QSO_DATE:8>20240301<TIME_ON:4>1000<MODE:2>CW<EOR>\r\n"
                                            "<CALL:5>EA2BB<QSO_DATE:8>20240301<TIME_ON:4>1010<MODE:2>CW"
                                            "<COMMENT:9>Peña 😀 b<EOR>\r\n");
    const QByteArray le = utf16(text16, false), be = utf16(text16, true);
    QTest::newRow("UTF-16, little-endian")
        << le
        << QStringList{line("> Codificación UTF-16 LE, porque empieza con la marca UTF-16 (BOM); los largos se cuentan "
                            "primero en caracteres; primer texto fuera de ASCII, línea 2: \"Peña 😀 b\" (regla 1)"),
                       line("> Archivo UTF-16: 1 largo contado en unidades UTF-16, no en bytes (regla 4)")}
        << QStringList{"EA1AA||", line("EA2BB|Peña 😀 b|")};
    QTest::newRow("UTF-16, big-endian, only ASCII")
        << be.left(be.indexOf(QByteArray("\0<\0C\0O\0M", 8)))
               + QByteArray("\0<\0E\0O\0R\0>", 10)
        << QStringList{line("> Codificación UTF-16 BE, porque empieza con la marca UTF-16 (BOM); los largos se cuentan "
                            "primero en caracteres; todo el texto es ASCII (regla 1)")}
        << QStringList{"EA1AA||", "EA2BB||"};
    // UTF-16 without its byte-order mark ("Unicode" text some editors save): a NUL beside each
    // ASCII byte. Read as UTF-16 of that order, its lines counted as lines.
    for (const bool bigEndian : {false, true})
        QTest::addRow("UTF-16 without a byte-order mark, %s", bigEndian ? "big-endian" : "little-endian")
            << utf16(text16, bigEndian, false)
            << QStringList{line("> Codificación UTF-16 %1, porque, sin marca UTF-16 (BOM), cada carácter ASCII lleva un "
                                "byte 0 al lado; los largos se cuentan primero en caracteres; primer texto fuera de ASCII, línea "
                                "2: \"Peña 😀 b\" (regla 1)").arg(bigEndian ? "BE" : "LE"),
                           line("> Archivo UTF-16: 1 largo contado en unidades UTF-16, no en bytes (regla 4)")}
            << QStringList{"EA1AA||", line("EA2BB|Peña 😀 b|")};
    // UTF-16 text of characters that are multiples of 256 (an ideographic space, 一, 가): at
    // the other parity each reads as an ASCII character with its NUL, as a text shifted by a
    // byte would, but every tag stands at the parity of the units: no byte was lost, and the
    // values read as they stand.
    const QString wide = QString::fromUtf8("<CALL:4>AAAA<QSO_DATE:8>20240301<TIME_ON:4>1000<MODE:2>CW"
                                           "<COMMENT:6>日　　　　本<EOR>\r\n"
                                           "<CALL:4>BBBB<QSO_DATE:8>20240301<TIME_ON:4>1010<MODE:2>CW"
                                           "<COMMENT:8>가가가가가 73<EOR>\r\n"
                                           "<CALL:4>CCCC<QSO_DATE:8>20240301<TIME_ON:4>1020<MODE:2>CW"
                                           "<COMMENT:5>一一一一一<EOR>\r\n");
    for (const bool bigEndian : {false, true})
        QTest::addRow("UTF-16 %s, characters that are multiples of 256", bigEndian ? "BE" : "LE")
            << utf16(wide, bigEndian)
            << QStringList{line("> Codificación UTF-16 %1, porque empieza con la marca UTF-16 (BOM); los largos se cuentan "
                                "primero en caracteres; primer texto fuera de ASCII, línea 1: \"日 本\" (regla 1)")
                               .arg(bigEndian ? "BE" : "LE"),
                           line("> Archivo UTF-16: 3 largos contados en caracteres, no en bytes (regla 4)")}
            << QStringList{line("AAAA|日　　　　本|"), line("BBBB|가가가가가 73|"), line("CCCC|一一一一一|")};
    // UTF-16 without its byte-order mark whose first line holds characters above U+00FF (an em
    // dash, a euro sign): it is told by the NUL beside the ASCII of its tags, whatever stands
    // between. Likewise after a byte lost among its first characters, told where it stands.
    const QString dashed = QString::fromUtf8("Exportado — 5 € por QSO\r\n<ADIF_VER:5>3.1.4<EOH>\r\n"
                                             "<CALL:5>EA1AA<QSO_DATE:8>20240301<TIME_ON:4>1000<MODE:2>CW<EOR>\r\n"
                                             "<CALL:5>EA2BB<QSO_DATE:8>20240301<TIME_ON:4>1010<MODE:2>CW<EOR>\r\n");
    const QString unmarked = line("> Codificación UTF-16 %1, porque, sin marca UTF-16 (BOM), cada carácter ASCII lleva un "
                                  "byte 0 al lado; los largos se cuentan primero en caracteres; ");
    for (const bool bigEndian : {false, true})
        QTest::addRow("UTF-16 %s without a byte-order mark, an em dash in its first line", bigEndian ? "BE" : "LE")
            << utf16(dashed, bigEndian, false)
            << QStringList{unmarked.arg(bigEndian ? "BE" : "LE") + line("primer texto fuera de ASCII, línea 1: "
                                                                        "\"Exportado — 5 € por QSO\" (regla 1)")}
            << QStringList{"EA1AA||", "EA2BB||"};
    const QString early = QString::fromUtf8("<ADIF_VER:5>3.1.4<PROGRAMID:6>Prueba<EOH>\r\n"
                                            "<CALL:5>EA1AA<QSO_DATE:8>20240301<TIME_ON:4>1000<MODE:2>CW<EOR>\r\n"
                                            "<CALL:5>EA2BB<QSO_DATE:8>20240301<TIME_ON:4>1010<MODE:2>CW<EOR>\r\n");
    const QByteArray earlyBytes = utf16(early, false, false);
    QTest::newRow("UTF-16 LE without a byte-order mark, a NUL lost in its first characters")
        << QByteArray(earlyBytes).remove(earlyBytes.indexOf(QByteArray("P\0r\0u", 5)) + 1, 1)
        << QStringList{unmarked.arg("LE") + line("todo el texto es ASCII (regla 1)"),
                       line("> Encabezado, línea 1: al texto UTF-16 le falta o le sobra un byte; desde aquí se lee "
                            "corrido un byte (regla 1)")}
        << QStringList{"EA1AA||", "EA2BB||"};
    // UTF-32, with its byte-order mark (FF FE 00 00 marks UTF-32, not UTF-16) and without.
    const QString four = QString::fromUtf8("<CALL:5>EA1AA<QSO_DATE:8>20240301<TIME_ON:4>1000<MODE:2>CW<EOR>\r\n"
                                           "<CALL:5>EA2BB<QSO_DATE:8>20240301<TIME_ON:4>1010<MODE:2>CW<EOR>\r\n"
                                           "<CALL:5>EA3CC<QSO_DATE:8>20240301<TIME_ON:4>1020<MODE:2>CW"
                                           "<COMMENT:7>Peña 😀<EOR>\r\n"
                                           "<CALL:5>EA4DD<QSO_DATE:8>20240301<TIME_ON:4>1030<MODE:2>CW<EOR>\r\n");
    auto utf32 = [](const QString& text, bool bigEndian, bool mark) {
        QByteArray out = mark ? QByteArray(bigEndian ? "\0\0\xFE\xFF" : "\xFF\xFE\0\0", 4) : QByteArray();
        for (const char32_t c : text.toUcs4())
            for (int k = 0; k < 4; ++k)
                out += char(c >> 8 * (bigEndian ? 3 - k : k));
        return out;
    };
    for (const bool bigEndian : {false, true})
        for (const bool mark : {true, false})
            QTest::addRow("UTF-32 %s %s", bigEndian ? "BE" : "LE", mark ? "with its byte-order mark" : "without it")
                << utf32(four, bigEndian, mark)
                << QStringList{(mark ? line("> Codificación UTF-32 %1, porque empieza con la marca UTF-32 (BOM); los "
                                            "largos se cuentan primero en caracteres; ")
                                     : line("> Codificación UTF-32 %1, porque, sin marca UTF-32 (BOM), cada carácter "
                                            "ASCII lleva tres bytes 0 al lado; los largos se cuentan primero en caracteres; "))
                                       .arg(bigEndian ? "BE" : "LE")
                                   + line("primer texto fuera de ASCII, línea 3: \"Peña 😀\" (regla 1)"),
                               line("> Archivo UTF-32: 1 largo contado en unidades UTF-16, no en bytes (regla 4)")}
                << QStringList{"EA1AA||", "EA2BB||", line("EA3CC|Peña 😀|"), "EA4DD||"};
    // Its last byte lost: the last character is short, told; the QSOs before it load.
    QTest::newRow("UTF-32 LE, its last byte lost")
        << utf32(four, false, true).chopped(1)
        << QStringList{line("> Codificación UTF-32 LE, porque empieza con la marca UTF-32 (BOM); los largos se cuentan "
                            "primero en caracteres; primer texto fuera de ASCII, línea 3: \"Peña 😀\" (regla 1)"),
                       line("> Archivo UTF-32: 1 largo contado en unidades UTF-16, no en bytes (regla 4)"),
                       line("> Línea 4: el archivo UTF-32 tiene un largo que no es múltiplo de 4: le faltan o le sobran "
                            "bytes (regla 1)")}
        << QStringList{"EA1AA||", "EA2BB||", line("EA3CC|Peña 😀|"), "EA4DD||"};
    // A unit that is no character (past U+10FFFF) in a value: told in the file's own name.
    QTest::newRow("UTF-32 LE, a unit past U+10FFFF")
        << utf32(four, false, true).replace(QByteArray("\xF1\0\0\0", 4), QByteArray("\0\0\x11\0", 4))
        << QStringList{line("> Codificación UTF-32 LE, porque empieza con la marca UTF-32 (BOM); los largos se cuentan "
                            "primero en caracteres; primer texto fuera de ASCII, línea 3: \"Pe�a 😀\" (regla 1)"),
                       line("> Archivo UTF-32: 1 largo contado en unidades UTF-16, no en bytes (regla 4)"),
                       line("> QSO de la línea 3: Observaciones tiene un carácter UTF-32 dañado; se lee como \"�\" "
                            "(regla 1)")}
        << QStringList{"EA1AA||", "EA2BB||", line("EA3CC|Pe�a 😀|"), "EA4DD||"};
    // A file read as UTF-8 that also holds bytes that are not: each value read as multi-byte
    // UTF-8 is told with how it would read in Windows-1252 ("JOSÉ’S" written in Windows-1252
    // reads "JOSɒS"), and the encoding line quotes text outside ASCII, also past a long ASCII
    // start.
    const QByteArray r = "<QSO_DATE:8>20240315<TIME_ON:4>1200<MODE:2>CW<BAND:3>20m";
    QTest::newRow("UTF-8 with bytes that are not, values that read as UTF-8")
        << "<CALL:1>A" + r + "<COMMENT:42>" + QByteArray(40, 'x') + "\xda\x85<EOR><CALL:1>B" + r
               + "<COMMENT:2>\xc9\x92<EOR><CALL:1>C" + r + "<COMMENT:1>\xf1<EOR>"
        << QStringList{line("> Codificación UTF-8, porque tiene 2 caracteres UTF-8 y solo 1 byte que no lo es, el primero "
                            "en la línea 1; primer texto fuera de ASCII, línea 1: \"…xxxxxxxxxxڅ\" (regla 1)"),
                       line("> 2 QSOs, el primero en la línea 1: Observaciones se lee \"…xxxxxxxxxxڅ\" en UTF-8; en "
                            "Windows-1252 sería \"…xxxxxxxxxxÚ…\" (no se cambia) (regla 1)"),
                       line("> QSO de la línea 1: Observaciones tiene bytes que no son UTF-8; se lee en Windows-1252 "
                            "(regla 1)")}
        << QStringList{line("A|") + QString(40, 'x') + line("څ|"), line("B|ɒ|"), line("C|ñ|")};
    // The program's own export saved again as UTF-8 without a byte-order mark: all of it valid
    // UTF-8, its lengths counting characters.
    QTest::newRow("the program's own file saved in UTF-8 by an editor")
        << "<PROGRAMID:17>ZQ Logger Tirvane<EOH><CALL:1>X" + r + "<COMMENT:4>Pe\xc3\xb1" "a<EOR>"
        << QStringList{line("> Codificación UTF-8, porque lo escribió Tirvane (PROGRAMID \"ZQ Logger Tirvane\") y un "
                            "editor lo guardó en UTF-8: todo el archivo es UTF-8 válido y hay largos que cuentan "
                            "caracteres; primer texto fuera de ASCII, línea 1: \"Peña\" (regla 1)"),
                       line("> Archivo UTF-8: 1 largo contado en caracteres, no en bytes (regla 4)")}
        << QStringList{line("X|Peña|")};
    // Saved so with some lengths in characters and some in bytes: a length in bytes fits either
    // reading and tells nothing; one that fits only in characters says UTF-8.
    const QByteArray ownHeader = "<PROGRAMID:17>ZQ Logger Tirvane<EOH>";
    QTest::newRow("the program's own file in UTF-8, lengths in characters and in bytes")
        << ownHeader + "<CALL:1>X" + r + "<COMMENT:4>Pe\xc3\xb1" "a<EOR><CALL:1>Y" + r + "<COMMENT:6>\xc3\x81vila<EOR>"
               + "<CALL:1>Z" + r + "<COMMENT:9>G\xc3\xb6\xc3\x9fmann<EOR>"
        << QStringList{line("> Codificación UTF-8, porque lo escribió Tirvane (PROGRAMID \"ZQ Logger Tirvane\") y un "
                            "editor lo guardó en UTF-8: todo el archivo es UTF-8 válido y hay largos que cuentan "
                            "caracteres; primer texto fuera de ASCII, línea 1: \"Peña\" (regla 1)"),
                       line("> Archivo UTF-8: 1 largo contado en caracteres, no en bytes (regla 4)")}
        << QStringList{line("X|Peña|"), line("Y|Ávila|"), line("Z|Gößmann|")};
    // A byte that is not UTF-8 in the program's own file: code page 1252, and each value that
    // would read otherwise in UTF-8 is told, as under another program's header.
    QTest::newRow("the program's own file, a byte that is not UTF-8 and values in UTF-8")
        << ownHeader + "<CALL:1>X" + r + "<COMMENT:4>N\xba 5<EOR><CALL:1>Y" + r + "<COMMENT:7>M\xc3\xbcller<EOR>"
               + "<CALL:1>Z" + r + "<NAME:5>Pe\xc3\xb1" "a<EOR>"
        << QStringList{line("> Codificación Windows-1252, porque lo escribió Tirvane (PROGRAMID \"ZQ Logger Tirvane\"); "
                            "primer texto fuera de ASCII, línea 1: \"Nº 5\" (regla 1)"),
                       line("> QSO de la línea 1: Observaciones se lee \"MÃ¼ller\" en Windows-1252; en UTF-8 sería "
                            "\"Müller\" (no se cambia) (regla 1)"),
                       line("> QSO de la línea 1: NAME se lee \"PeÃ±a\" en Windows-1252; en UTF-8 sería \"Peña\" (no se "
                            "cambia) (regla 1)")}
        << QStringList{line("X|Nº 5|"), line("Y|MÃ¼ller|"), line("Z||")};
    // A code page 1252 file whose letters happen to form UTF-8, its lengths fitting either: all
    // of it valid UTF-8 with lengths in bytes, as most programs write, nothing in it points to
    // code page 1252: read as UTF-8, and no value is in doubt.
    QTest::newRow("a 1252 file whose letters form UTF-8")
        << "<CALL:1>X" + r + "<COMMENT:5>PER\xda\x85<EOR>\r\n<CALL:1>Y" + r + "<COMMENT:10>JOS\xc9\x92S RIG<EOR>\r\n"
               + "<CALL:1>Z" + r + "<QTH:4>AS\xcd\x94<EOR>\r\n"
        << QStringList{line("> Codificación UTF-8, porque todo el archivo es UTF-8 válido; primer texto fuera de ASCII, "
                            "línea 1: \"PERڅ\" (regla 1)")}
        << QStringList{line("X|PERڅ|"), line("Y|JOSɒS RIG|"), line("Z||")};
    // A code page 1252 file with values written in UTF-8 (logs of two programs joined): told,
    // as they read and as they would read in UTF-8, each field on one line; nothing changed.
    QTest::newRow("a 1252 file with values in UTF-8")
        << cwQso("EA1AA", "<COMMENT:27>Pe\xF1" "a N\xFA\xF1" "ez, C\xF3rdoba, \xC1" "frica")
               + cwQso("EA2BB", "<COMMENT:7>M\xC3\xBCller")
               + cwQso("EA3CC", "<COMMENT:7>Gr\xC3\xBC\xC3\x9F" "e<GRIDSQUARE:4>GF05")
               + cwQso("EA4DD", "<COMMENT:4>Gr\xC3\xBC")
        << QStringList{line("> Codificación Windows-1252, porque la línea 1 tiene un byte que no es UTF-8; primer texto "
                            "fuera de ASCII, línea 1: \"Peña Núñez, Córdoba, África\" (regla 1)"),
                       line("> 3 QSOs, el primero en la línea 2: Observaciones se lee \"MÃ¼ller\" en Windows-1252; en "
                            "UTF-8 sería \"Müller\" (no se cambia) (regla 1)")}
        << QStringList{line("EA1AA|Peña Núñez, Córdoba, África|"), line("EA2BB|MÃ¼ller|"), line("EA3CC|GrÃ¼ÃŸe|GF05"), line("EA4DD|GrÃ¼|")};
    // A tag whose name holds a byte no name holds cannot be read, whatever its length.
    QTest::newRow("a NUL in a tag's name")
        << QByteArray("<CALL\0:5>EA1AA<QSO_DATE:8>20240301<TIME_ON:4>1000<MODE:2>CW<BAND:3>20m<EOR>\r\n", 75)
               + cwQso("EA2BB")
        << QStringList{line("> Línea 1: etiqueta ilegible \"<CALL␀:5>\"; se saltea como texto (regla 6)"),
                       line("> Línea 1: texto suelto \"EA1AA\"; se saltea (regla 6)")}
        << QStringList{"EA2BB||"};
    QTest::newRow("a blank in a tag's name, with a length")
        << cwQso("EA1AA", "<eor :5>hello") + cwQso("EA2BB")
        << QStringList{line("> Línea 1: etiqueta ilegible \"<eor :5>\"; se saltea como texto (regla 6)"),
                       line("> Línea 1: texto suelto \"hello\"; se saltea (regla 6)")}
        << QStringList{"EA1AA||", "EA2BB||"};
    QTest::newRow("a byte above 127 in a tag's name")
        << cwQso("EA1AA", "<OBSERVACI\xD3N:4>hola") + cwQso("EA2BB")
        << QStringList{line("> Codificación Windows-1252, porque la línea 1 tiene un byte que no es UTF-8; primer texto "
                            "fuera de ASCII, línea 1: \"…<OBSERVACIÓN:4>hola<EOR>\" (regla 1)"),
                       line("> Línea 1: etiqueta ilegible \"<OBSERVACIÓN:4>\"; se saltea como texto (regla 6)"),
                       line("> Línea 1: texto suelto \"hola\"; se saltea (regla 6)")}
        << QStringList{"EA1AA||", "EA2BB||"};
    // A field's tag without a length is no end: told on its own line.
    QTest::newRow("a field's tag without a length")
        << QByteArray("<CALL:5>EA1AA<QSO_DATE:8>20240301<TIME_ON:4>1000<MODE:2>CW<EOR> // uno\r\n"
                      "<CALL>EA2BB<QSO_DATE:8>20240301<TIME_ON:4>1010<MODE:2>CW<EOR>\r\n")
        << QStringList{line("> 2 veces, la primera en la línea 1: texto suelto, el primero \"// uno\"; se saltea (regla 6)"),
                       line("> Línea 2: etiqueta ilegible \"<CALL>\"; se saltea como texto (regla 6)")}
        << QStringList{"EA1AA||"};
    // An exact length over an "<EOR>" its value holds, text after it, then the record's CALL:
    // the value is read by its length, the text told.
    QTest::newRow("an exact length followed by text")
        << QByteArray("<QSO_DATE:8>20240301<TIME_ON:4>1000<COMMENT:15>ver <EOR> abajo // nota <CALL:5>EA1AA"
                      "<MODE:2>CW<BAND:3>20m<EOR>\r\n")
        << QStringList{line("> QSO de la línea 1: Observaciones contiene <EOR>; se toma entero por su largo (regla 3)"),
                       line("> Línea 1: texto suelto \"// nota\" tras Observaciones; se saltea (regla 6)")}
        << QStringList{"EA1AA|ver <EOR> abajo|"};
    QTest::newRow("an exact length followed by a tag that cannot be read")
        << QByteArray("<QSO_DATE:8>20240301<TIME_ON:4>1000<COMMENT:15>ver <EOR> abajo<APP_X:><CALL:5>EA1AA"
                      "<MODE:2>CW<BAND:3>20m<EOR>\r\n")
        << QStringList{line("> QSO de la línea 1: Observaciones contiene <EOR>; se toma entero por su largo (regla 3)"),
                       line("> Línea 1: etiqueta ilegible \"<APP_X:>\"; se saltea como texto (regla 6)")}
        << QStringList{"EA1AA|ver <EOR> abajo|"};
    QTest::newRow("prose quoting a record, no header")
        << "Ejemplo: <call:4>XXXX<qso_date:8>20240301<time_on:4>1300<band:3>40m<mode:3>SSB<eor>\r\n" + cwQso("AAAA")
        << QStringList{line("> Línea 1: texto suelto \"Ejemplo:\"; se saltea (regla 6)")}
        << QStringList{"XXXX||", "AAAA||"};
    // Another program's valid UTF-8 file, its lengths in bytes: named once, no value in doubt,
    // fields the log keeps or not.
    QTest::newRow("a valid UTF-8 file, lengths in bytes")
        << "Exportado por otro programa\r\n<PROGRAMID:5>Otros<EOH>\r\n" + cwQso("EA1AA", adifField("QTH", "Logro\xC3\xB1o"))
               + cwQso("HL1AA", adifField("COMMENT", "\xEC\x84\x9C\xEC\x9A\xB8") + adifField("QTH", "\xEC\x84\x9C\xEC\x9A\xB8"))
        << QStringList{line("> Codificación UTF-8, porque todo el archivo es UTF-8 válido; primer texto fuera de ASCII, "
                            "línea 3: \"Logroño\" (regla 1)")}
        << QStringList{"EA1AA||", line("HL1AA|서울|")};
    // The program's own file saved again in UTF-8 whose only text outside ASCII is in its
    // header: the header's lengths in characters say so.
    QTest::newRow("the program's own file in UTF-8, text outside ASCII in the header only")
        << "ADIF exportado por ZQ Logger Tirvane\r\n<PROGRAMID:17>ZQ Logger Tirvane\r\n<APP_TIRVANE_QTH:7>Logro\xC3\xB1o"
           "\r\n<EOH>\r\n" + cwQso("EA1AA") + cwQso("EA2BB")
        << QStringList{line("> Codificación UTF-8, porque lo escribió Tirvane (PROGRAMID \"ZQ Logger Tirvane\") y un "
                            "editor lo guardó en UTF-8: todo el archivo es UTF-8 válido y hay largos que cuentan "
                            "caracteres; primer texto fuera de ASCII, línea 3: \"Logroño\" (regla 1)"),
                       line("> Archivo UTF-8: 1 largo contado en caracteres, no en bytes (regla 4)")}
        << QStringList{"EA1AA||", "EA2BB||"};
    // Lengths in UTF-16 units (an emoji counts 2): neither the blank before the next tag nor
    // the line break of a file of one field a line is taken into the value.
    QTest::newRow("UTF-8, lengths in UTF-16 units")
        << cwQso("EA1AA", "<COMMENT:11>Buen QSO \xF0\x9F\x91\x8D ")
               + "<CALL:5>EA2BB\r\n<QSO_DATE:8>20240301\r\n<TIME_ON:4>1010\r\n<MODE:2>CW\r\n<BAND:3>20m\r\n"
                 "<COMMENT:11>Buen QSO \xF0\x9F\x91\x8D\r\n<EOR>\r\n"
        << QStringList{line("> Codificación UTF-8, porque todo el archivo es UTF-8 válido; primer texto fuera de ASCII, "
                            "línea 1: \"Buen QSO 👍\" (regla 1)"),
                       line("> Archivo UTF-8: 2 largos contados en unidades UTF-16, no en bytes (regla 4)")}
        << QStringList{line("EA1AA|Buen QSO 👍|"), line("EA2BB|Buen QSO 👍|")};
    // A UTF-16 file counts characters first: a blank the length holds stays in the value, told.
    QTest::newRow("UTF-16, a length in characters that holds a blank")
        << utf16(QString::fromUtf8("<CALL:5>EA1AA<QSO_DATE:8>20240301<TIME_ON:4>1000<MODE:2>CW<COMMENT:4>0©k <EOR>\r\n"),
                 false)
        << QStringList{line("> Codificación UTF-16 LE, porque empieza con la marca UTF-16 (BOM); los largos se cuentan "
                            "primero en caracteres; primer texto fuera de ASCII, línea 1: \"0©k\" (regla 1)"),
                       line("> Archivo UTF-16: 1 largo contado en caracteres, no en bytes (regla 4)")}
        << QStringList{line("EA1AA|0©k |")};
    // One byte of a Cyrillic letter lost in a UTF-8 file: the remark stays UTF-8, the broken
    // letter read as "�", and told.
    QTest::newRow("UTF-8, one byte of a letter lost")
        << cwQso("EA1AA", "<COMMENT:17>\xD0\xD1\x82\xD0\xBB\xD0\xB8\xD1\x87\xD0\xBD\xD0\xBE 73<GRIDSQUARE:4>GF05")
               + cwQso("EA2BB")
        << QStringList{line("> Codificación UTF-8, porque tiene 6 caracteres UTF-8 y solo 1 byte que no lo es, el primero "
                            "en la línea 1; primer texto fuera de ASCII, línea 1: \"�тлично 73\" (regla 1)"),
                       line("> QSO de la línea 1: Observaciones termina dentro de \"<GRIDSQUARE:4>\"; se corta antes de "
                            "esa etiqueta (regla 3)"),
                       line("> QSO de la línea 1: Observaciones tiene un carácter UTF-8 dañado; se lee como \"�\" "
                            "(regla 1)")}
        << QStringList{line("EA1AA|�тлично 73|GF05"), "EA2BB||"};
    // One byte of a Hangul syllable lost in a UTF-16 file: the text is read again one byte
    // further from the broken character, which reads as "�"; the remark keeps to itself.
    QByteArray hangul = utf16(QString::fromUtf8("<CALL:5>EA1AA<QSO_DATE:8>20240301<TIME_ON:4>1000<MODE:2>CW"
                                                "<COMMENT:9>서울 73<SUBMODE:3>FT4<EOR>\r\n"
                                                "<CALL:5>EA2BB<QSO_DATE:8>20240301<TIME_ON:4>1010<MODE:2>CW<EOR>\r\n"),
                              true);
    hangul.remove(hangul.indexOf(QByteArray("\xC1\x1C", 2)) + 1, 1);
    QTest::newRow("UTF-16 BE, one byte of a letter lost")
        << hangul
        << QStringList{line("> Codificación UTF-16 BE, porque empieza con la marca UTF-16 (BOM); los largos se cuentan "
                            "primero en caracteres; primer texto fuera de ASCII, línea 1: \"�울 73\" (regla 1)"),
                       line("> Línea 1: al texto UTF-16 le falta o le sobra un byte; desde aquí se lee corrido un byte "
                            "(regla 1)"),
                       line("> QSO de la línea 1: Observaciones tiene un carácter UTF-16 dañado; se lee como \"�\" "
                            "(regla 1)")}
        << QStringList{line("EA1AA|�울 73|"), "EA2BB||"};
    // Valid UTF-16 BE text whose characters read, a byte further on, as tags (U+4100 U+3C00
    // U+4300 ... reads "<C..."), twice in a remark: no byte was lost.
    QString formsTags;
    for (int k = 0; k < 2; ++k)
        for (const char c : QByteArray("A<CALL:1>X"))
            formsTags += QChar(char16_t(uchar(c) << 8));
    QTest::newRow("UTF-16 BE, text that reads as tags a byte further on")
        << utf16("<CALL:5>EA1AA<QSO_DATE:8>20240301<TIME_ON:4>1000<MODE:2>CW<COMMENT:20>" + formsTags
                     + "<EOR>\r\n<CALL:5>EA2BB<QSO_DATE:8>20240301<TIME_ON:4>1010<MODE:2>CW<EOR>\r\n",
                 true)
        << QStringList{line("> Codificación UTF-16 BE, porque empieza con la marca UTF-16 (BOM); los largos se cuentan "
                            "primero en caracteres; primer texto fuera de ASCII, línea 1: \"%1\" (regla 1)").arg(formsTags),
                       line("> Archivo UTF-16: 1 largo contado en caracteres, no en bytes (regla 4)")}
        << QStringList{"EA1AA|" + formsTags + "|", "EA2BB||"};
    // A byte added inside a letter of one remark: its length fits characters only by the
    // damage, which says nothing of how the file's other lengths count.
    QTest::newRow("UTF-8, a byte added inside a letter")
        << cwQso("EA1AA", "<COMMENT:5>Pe\xC3\x80\xB1" "a ") + cwQso("EA2BB", "<COMMENT:5>Pe\xC3\xB1" "a ")
        << QStringList{line("> Codificación UTF-8, porque tiene 2 caracteres UTF-8 y solo 1 byte que no lo es, el primero "
                            "en la línea 1; primer texto fuera de ASCII, línea 1: \"PeÃ€±a\" (regla 1)"),
                       line("> Archivo UTF-8: 1 largo contado en caracteres, no en bytes (regla 4)"),
                       line("> QSO de la línea 1: Observaciones tiene bytes que no son UTF-8; se lee en Windows-1252 "
                            "(regla 1)"),
                       line("> QSO de la línea 2: Observaciones se lee \"Peña\" en UTF-8; en Windows-1252 sería "
                            "\"PeÃ±a\" (no se cambia) (regla 1)")}
        << QStringList{line("EA1AA|PeÃ€±a |"), line("EA2BB|Peña|")};
    // A length that ends inside a later tag ends before the first tag of its value that reads
    // whole: the callsign keeps no tag.
    QTest::newRow("a CALL's length runs over the next field")
        << QByteArray("<QSO_DATE:8>20240106 <TIME_ON:4>0103 <CALL:28>EA4XJ3 <BAND:3>15m <MODE:2>CW <EOR>\r\n"
                      "<QSO_DATE:8>20240107 <TIME_ON:4>0200 <CALL:5>EA1AA <BAND:3>20m <MODE:2>CW <EOR>\r\n")
        << QStringList{line("> QSO de la línea 1: Estación termina dentro de \"<MODE:2>\"; se corta antes de \"<BAND:3>\", "
                            "la primera etiqueta entera de su valor (regla 3)")}
        << QStringList{"EA4XJ3||", "EA1AA||"};
    // CALL last, a stretch lost from inside a remark up to the next QSO's date: the rest of the
    // first QSO is no QSO, and the next is read with its own fields.
    QTest::newRow("a stretch lost up to the next QSO's date, CALL last")
        << QByteArray("<QSO_DATE:8>20240619 <TIME_ON:4>1913 <BAND:3>40m <MODE:3>SSB <COMMENT:17>b"
                      "<QSO_DATE:8>20240515 <TIME_ON:4>1045 <BAND:3>20m <MODE:3>FT8 <COMMENT:4>buen <CALL:6>EA2XM1 <EOR>\r\n"
                      "<QSO_DATE:8>20240619 <TIME_ON:4>1920 <BAND:3>20m <MODE:3>SSB <COMMENT:2>73 <CALL:6>EA8XE2 <EOR>\r\n")
        << QStringList{line("> QSO de la línea 1: Observaciones termina dentro de \"<QSO_DATE:8>\"; se corta antes de esa "
                            "etiqueta (regla 3)")}
        << QStringList{"EA2XM1|buen|", "EA8XE2|73|"};
    // The same over several lines, the remark's length ending inside the next QSO's time: the
    // remark keeps none of that QSO's tags, and that QSO, whose <EOR> before it was lost, is
    // named.
    QTest::newRow("a stretch lost up to the next QSO's date, a QSO over two lines")
        << QByteArray("<QSO_DATE:8>20240310 <TIME_ON:4>0708 <CALL:6>EA5XR0\r\n<BAND:3>40m <MODE:2>CW <COMMENT:29>"
                      "<QSO_DATE:8>20240411 <TIME_ON:4>0859 <CALL:6>EA9XS1\r\n<BAND:3>40m <MODE:2>CW <EOR>\r\n"
                      "<QSO_DATE:8>20240311 <TIME_ON:4>2348 <CALL:6>EA1XU2\r\n<BAND:3>15m <MODE:3>FT8 <EOR>\r\n")
        << QStringList{line("> QSO de la línea 1: Observaciones termina dentro de \"<TIME_ON:4>\"; se corta antes de "
                            "\"<QSO_DATE:8>\", la primera etiqueta entera de su valor (regla 3)")}
        << QStringList{"EA5XR0||", "EA1XU2||"};
    // A digit added to a length in a file whose lengths count bytes: counted in characters it
    // lands on a field boundary past the record's <EOR>, by chance; the next QSO keeps its own.
    QTest::newRow("a length one digit longer that fits characters past its <EOR>")
        << QByteArray("<QSO_DATE:8>20240214 <TIME_ON:94>0724 <CALL:6>EA3XD1\r\n<BAND:3>15m <MODE:3>FT8 "
                      "<COMMENT:13>73 QSO \xEC\x84\x9C\xEC\x9A\xB8 <EOR>\r\n"
                      "<QSO_DATE:8>20240111 <TIME_ON:4>1519 <CALL:6>EA8XP2\r\n<BAND:3>20m <MODE:2>CW "
                      "<COMMENT:12>\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 <EOR>\r\n"
                      "<QSO_DATE:8>20240525 <TIME_ON:4>0916 <CALL:6>EA5XV3\r\n<BAND:3>40m <MODE:2>CW "
                      "<COMMENT:12>\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 <EOR>\r\n")
        << QStringList{line("> Codificación UTF-8, porque todo el archivo es UTF-8 válido; primer texto fuera de ASCII, "
                            "línea 2: \"…서울\" (regla 1)"),
                       line("> QSO de la línea 1: Hora UTC pasa el fin del registro; se corta en <EOR> (regla 3)")}
        << QStringList{line("EA8XP2|Москва|"), line("EA5XV3|Москва|")};
    // A byte added to a remark of a file whose lengths count bytes: counted in characters its
    // length lands past its <EOR>, by chance. That length is the one in doubt and speaks for no
    // count: the next remark, which its bytes fit, keeps no blank and gets no line.
    QTest::newRow("a byte added where characters fit past the <EOR>, then a remark its bytes fit")
        << QByteArray("<CALL:4>AAAA<QSO_DATE:8>20240301<TIME_ON:4>1000<MODE:2>CW<BAND:3>20m"
                      "<COMMENT:22>Pe:\xC3\xB1" "a tnx \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 <EOR>\r\n"
                      "<CALL:4>BBBB<QSO_DATE:8>20240301<TIME_ON:4>1000<MODE:2>CW<BAND:3>20m"
                      "<COMMENT:16>QTH QSO C\xC3\xB3rdoba <EOR>\r\n")
        << QStringList{line("> Codificación UTF-8, porque todo el archivo es UTF-8 válido; primer texto fuera de ASCII, "
                            "línea 1: \"Pe:ña tnx Москва\" (regla 1)"),
                       line("> Archivo UTF-8: 1 largo contado en caracteres, no en bytes (regla 4)"),
                       line("> QSO de la línea 1: Observaciones pasa el fin del registro; se corta en <EOR> (regla 3)")}
        << QStringList{line("AAAA|Pe:ña tnx Москва|"), line("BBBB|QTH QSO Córdoba|")};
    // A stretch lost from inside a remark through its <EOR>, one field a line, the remark's
    // length landing right after the next QSO's CALL: the remark keeps no tag of that QSO, and
    // that QSO, whose <EOR> before it was lost, is named.
    QTest::newRow("a stretch lost through the <EOR>, the length landing after the next CALL")
        << QByteArray("<CALL:4>AAAA\r\n<QSO_DATE:8>20240301\r\n<TIME_ON:4>1000\r\n<MODE:2>CW\r\n<BAND:3>20m\r\n"
                      "<COMMENT:17>QTH\r\n<CALL:4>BBBB\r\n<QSO_DATE:8>20240302\r\n<TIME_ON:4>1100\r\n<MODE:3>SSB\r\n"
                      "<BAND:3>40m\r\n<EOR>\r\n")
               + cwQso("CCCC")
        << QStringList{line("> QSO de la línea 1: Observaciones toma \"<CALL:4>\", que empieza el QSO siguiente; se corta "
                            "antes de esa etiqueta (regla 3)")}
        << QStringList{"AAAA|QTH|", "CCCC||"};
}

// Files as file transfers, editors and careless writers leave them: every value that is not
// read as its length says, every text outside the fields and the encoding are told, each with
// its line, and the QSOs load as the rules read them.
void TestAdifImport::filesAsTransfersAndEditorsLeaveThem()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, loaded);
    Fixture f;
    // No file names the station: the operator types it.
    f.env.dialogs.answers << MsgResult::Yes;
    f.env.dialogs.inputs << "LU1ZZZ";
    f.open(file);
    QStringList told = listEntries(f.w->List2);
    told.removeIf([](const QString& l) { return !l.endsWith(QLatin1Char(')')); });
    QCOMPARE(told, lines);
    QCOMPARE(f.w->Label9->text(), QString::number(loaded.size()));
    f.load();
    QCOMPARE(column("SELECT Estacion || '|' || Obs || '|' || SuGrid FROM Tabla1 WHERE Modo<>'' ORDER BY id"), loaded);
}

void TestAdifImport::programId_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("lda"); // LdA column of the staged row

    const QByteArray rec = qso("EA1AA", "20240315", "1230", "<QSL_RCVD:1>Y");
    QTest::newRow("header program id") << header("Prueba") + rec << "Prueba" << "";
    QTest::newRow("eQSL export") << "Export from eQSL.cc\r\n<PROGRAMID:4>eQSL<EOH>\r\n" + rec
                                 << "Export from eQSL.cc" << "";
    QTest::newRow("eQSL named in a remark only") << header("Prueba") + qso("EA1AA", "20240315", "1230",
                                                                          "<COMMENT:11>via eQSL.cc")
                                                 << "Prueba" << "";
    QTest::newRow("program id of a record is none") << "<PROGRAMID:3>Otr" + rec << "" << "";
    QTest::newRow("LdA file") << header("LdA Export") + rec << "LdA Export" << "2";
}

void TestAdifImport::programId()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, shown);
    QFETCH(QString, lda);
    Fixture f;
    f.open(file);
    QCOMPARE(f.w->Label4->text(), shown);
    QCOMPARE(column("SELECT LdA FROM Tabla3"), QStringList{lda});
}

void TestAdifImport::duplicatesAndLoad_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("Yes replaces") << true;
    QTest::newRow("No skips") << false;
}

void TestAdifImport::duplicatesAndLoad()
{
    QFETCH(bool, replace);
    Fixture f(3);
    const qint64 old = addQso("EA1AA", "15/03/2024", "12:30:00");
    f.main->ShowFirstPage();
    QByteArray file = header();
    file += qso("EA1AA", "20240315", "1239", "<RST_SENT:2>55<COMMENT:5>nuevo"); // 9 minutes: duplicate
    file += qso("EA1AA", "20240315", "1240");                                  // 10 minutes: new
    file += qso("EA1BB", "20240316", "0800", "<MODE:4>C4FM");                  // new, digital voice
    f.open(file);
    QCOMPARE(f.w->Label9->text(), QString("2"));
    QCOMPARE(f.w->Label10->text(), QString("1"));
    QCOMPARE(column("SELECT Dupe FROM Tabla3 ORDER BY id"), (QStringList{QString::number(old), "VA", "VA"}));

    f.env.dialogs.answers << (replace ? MsgResult::Yes : MsgResult::No);
    f.load();
    QCOMPARE(f.env.dialogs.messages.size(), 1);
    const FakeDialogs::Message& m = f.env.dialogs.messages[0];
    QCOMPARE(m.text, QString("de 3 QSOs hay 1 DUPlLICADOS\r\n\r\nLos desea Reemplazar?\r\n\r\nNota:\r\n"
                             "Se consideran DUPLICADOS los QSOs en un entorno de 10 minutos"));
    QCOMPARE(m.icon, MsgIcon::Question);
    QCOMPARE(m.defaultButton, MsgResult::No);

    QCOMPARE(column("SELECT COUNT(*) FROM Tabla1 WHERE [Nombre Log]=? AND Modo<>''", {kLog}), QStringList{"6"});
    QCOMPARE(column("SELECT RSE || ' ' || Hora || ' ' || LdA || ' ' || ifnull(Obs, '') FROM Tabla1 WHERE id=?", {old}),
             QStringList{replace ? "55 12:39 0 nuevo" : "57 12:30:00 1 "});
    const QStringList inserted = column("SELECT id || ' ' || Estacion || ' ' || Modo || ' ' || Fecha || ' ' || Hora "
                                        "|| ' ' || LdA FROM Tabla1 WHERE id>? ORDER BY id", {old});
    QCOMPARE(inserted.size(), 2);
    QVERIFY(inserted[0].endsWith("EA1AA SSB 2024-03-15 12:40 0"));
    QVERIFY(inserted[1].endsWith("EA1BB DVoice 2024-03-16 08:00 0"));
    // F5 opens the last imported QSO; the main list shows page 1 again; the window goes away.
    QCOMPARE(f.main->Label4->text(), inserted[1].section(' ', 0, 0));
    QCOMPARE(f.main->ListView2->topLevelItem(0)->text(2), QString("EA1BB"));
    QVERIFY(f.main->Label6->text().contains("con 6 QSOs"));
    QVERIFY(!f.w->isVisible());
    QVERIFY(!importState().ImportBusy && !importState().ImportCancelRequested);
    QVERIFY(!f.w->Command1->isEnabled() && !f.w->Command3->isEnabled());
}

// Two QSOs of the file on one QSO of the log: both are its duplicates and each replaces it in
// turn. The analysis names them before the question, and that only the last stays; after
// "Sí" the log holds the one it named.
void TestAdifImport::fileQsosOnOneLogQsoAreTold()
{
    Fixture f;
    const qint64 old = addQso("EA1AA", "15/03/2024", "12:00");
    f.main->ShowFirstPage();
    const QByteArray file = header() + qso("EA1AA", "20240315", "1203", "<COMMENT:1>1")
                            + qso("EA1AA", "20240315", "1208", "<COMMENT:1>2") + qso("EA1BB", "20240315", "1210");
    f.open(file);
    QCOMPARE(f.w->Label10->text(), QString("2"));
    const QString told = QString::fromUtf8("> Los QSOs de las líneas 4 y 5 son duplicados del mismo QSO del log: si se "
                                           "reemplazan, queda solo el de la línea 5");
    QCOMPARE(listEntries(f.w->List2), QStringList{told});

    f.env.dialogs.answers << MsgResult::Yes;
    f.load();
    QCOMPARE(f.env.dialogs.texts().value(0).left(27), QString("de 3 QSOs hay 2 DUPlLICADOS"));
    // The QSO of the line named last is the one in the log, in place of the old one.
    const QList<QByteArray> fileLines = file.split('\n');
    const int kept = told.section(' ', -1).toInt();
    QVERIFY(fileLines.value(kept - 1).contains("<TIME_ON:4>1208"));
    QCOMPARE(column("SELECT id || '|' || Estacion || '|' || Hora || '|' || Obs FROM Tabla1 WHERE Modo<>'' ORDER BY id"),
             (QStringList{QString::number(old) + "|EA1AA|12:08|2", QString::number(old + 1) + "|EA1BB|12:10|"}));
}

void TestAdifImport::storedColumnsOfTrickyRecords_data()
{
    // Fields in front of the usual ones of qso() for EA1AA at 12:30 on 15/03/2024, and the
    // stored columns that differ from those of that plain record.
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<QVariantMap>("differs");
    QTest::addColumn<bool>("replace"); // a duplicate of a QSO of the log, replaced

    const QByteArray ene = QString::fromUtf8("ñ").toUtf8();
    const struct {
        const char* name;
        QByteArray fields;
        QVariantMap differs;
    } records[] = {
        {"plain", {}, {}},
        {"UTF-8 accents, euro and a sign outside the BMP",
         adifField("COMMENT", QString::fromUtf8("José ñandú € \xf0\x9f\x93\xbb").toUtf8())
             + adifField("OPERATOR", QString::fromUtf8("Íñigo").toUtf8()),
         {{"Obs", QString::fromUtf8("José ñandú € \xf0\x9f\x93\xbb")}, {"Operador", QString::fromUtf8("Íñigo")}}},
        {"code page 1252", adifField("COMMENT", "Jos\xe9 \x80 C\xf3rdoba"),
         {{"Obs", QString::fromUtf8("José € Córdoba")}}},
        {"apostrophes, quotes and LIKE signs", adifField("COMMENT", "O'Higgins \"73\" 100%_x") + adifField("OPERATOR", "D'Angelo"),
         {{"Obs", "O'Higgins \"73\" 100%_x"}, {"Operador", "D'Angelo"}}},
        {"accented comment cut at 100 characters", adifField("COMMENT", ene.repeated(150)),
         {{"Obs", QString::fromUtf8("ñ").repeated(100)}}},
        // A character of two UTF-16 units at the cut is left out whole, not split.
        {"comment cut before a character of two UTF-16 units",
         adifField("COMMENT", QByteArray(99, 'x') + "\xf0\x9f\x98\x80 73"), {{"Obs", QString(99, 'x')}}},
        {"longer values cut, grids trimmed",
         adifField("RST_SENT", "59+10") + adifField("MY_GRIDSQUARE", " GF05") + adifField("GRIDSQUARE", "IN80dkxx")
             + adifField("FREQ", "7.05012345678"),
         {{"RSE", "59+"}, {"MiGrid", "GF05"}, {"SuGrid", "IN80dk"}, {"Frecuencia", "7.05012345"}}},
        {"call in lower case", adifField("CALL", "ea1aa"), {{"Estacion", "ea1aa"}}},
        {"empty values", adifField("RST_RCVD", "") + adifField("COMMENT", "") + adifField("BAND", ""),
         {}},
    };
    for (const auto& r : records) {
        QTest::addRow("%s, new", r.name) << r.fields << r.differs << false;
        QTest::addRow("%s, replaced", r.name) << r.fields << r.differs << true;
    }
    // The insert trims the satellite's name; the replacement writes it as staged.
    const QByteArray sat = adifField("SAT_NAME", " AO-91 ");
    QTest::newRow("satellite name, new") << sat << QVariantMap{{"Nombre_Sat", "AO-91"}} << false;
    QTest::newRow("satellite name, replaced") << sat << QVariantMap{{"Nombre_Sat", " AO-91 "}} << true;
}

// Every column of the stored QSO, whether the record is inserted or replaces a duplicate.
void TestAdifImport::storedColumnsOfTrickyRecords()
{
    QFETCH(QByteArray, fields);
    QFETCH(QVariantMap, differs);
    QFETCH(bool, replace);
    Fixture f;
    const qint64 old = replace ? addQso("EA1AA", "15/03/2024", "12:25") : 0;
    f.open(header() + qso("EA1AA", "20240315", "1230", fields));
    QCOMPARE(f.w->Label10->text(), QString(replace ? "1" : "0"));
    if (replace)
        f.env.dialogs.answers << MsgResult::Yes;
    f.load();

    const QStringList names{"Modo", "Banda", "MyCall", "Estacion", "Fecha", "Hora", "RSE", "RSR", "Obs",
                            "Operador", "Nombre Log", "Frecuencia", "MiGrid", "SuGrid", "LdA", "Nombre_Sat", "Argento"};
    QVariantMap expected{{"Modo", "SSB"}, {"Banda", "40m"}, {"MyCall", "LU1ZZZ"}, {"Estacion", "EA1AA"},
                         {"Fecha", "2024-03-15"}, {"Hora", "12:30"}, {"RSE", "59"}, {"RSR", "59"}, {"Obs", ""},
                         {"Operador", ""}, {"Nombre Log", kLog}, {"Frecuencia", "7.050"}, {"MiGrid", ""},
                         {"SuGrid", ""}, {"LdA", "0"}, {"Nombre_Sat", ""}, {"Argento", ""}};
    expected.insert(differs);
    QSqlQuery q;
    QVERIFY(Db::select(q, "SELECT * FROM Tabla1 WHERE Modo<>'' ORDER BY id"));
    QVERIFY(q.next());
    if (replace)
        QCOMPARE(q.value("id").toLongLong(), old);
    for (const QString& name : names) {
        QCOMPARE(q.value(name).typeId(), QMetaType::QString);
        QCOMPARE(qPrintable(name + ": " + q.value(name).toString()),
                 qPrintable(name + ": " + expected.value(name).toString()));
    }
    QVERIFY(!q.next());
}

// The staged rows are loaded one after another: a row takes nothing from the longer, fuller
// row before it, and a Null left by an older file is stored as empty.
void TestAdifImport::loadCarriesNothingFromRowToRow()
{
    Fixture f;
    QByteArray file = header("LdA");
    file += qso("EA1AA", "20240315", "1230",
                adifField("COMMENT", QString::fromUtf8("Córdoba, saludos a todos").toUtf8()) + adifField("OPERATOR", "LU1ZZZ")
                    + adifField("MY_GRIDSQUARE", "GF05tj") + adifField("GRIDSQUARE", "IN80dk")
                    + adifField("QSL_RCVD", "Y") + adifField("SAT_NAME", "AO-91"));
    file += qso("EA1BB", "20240316", "0800");
    file += qso("EA1CC", "20240317", "0900", adifField("COMMENT", "ab") + adifField("QSL_RCVD", "N"));
    f.open(file);
    QVERIFY(Db::exec("UPDATE Tabla3 SET Obs=NULL, SuGrid=NULL, LdA=NULL WHERE Estacion='EA1BB'"));
    f.load();
    QCOMPARE(column("SELECT Estacion || '|' || Fecha || '|' || Hora || '|' || Obs || '|' || Operador || '|' || MiGrid "
                    "|| '|' || SuGrid || '|' || LdA || '|' || Nombre_Sat FROM Tabla1 WHERE Modo<>'' ORDER BY id"),
             (QStringList{QString::fromUtf8("EA1AA|2024-03-15|12:30|Córdoba, saludos a todos|LU1ZZZ|GF05tj|IN80dk|2|AO-91"),
                          "EA1BB|2024-03-16|08:00|||||0|", "EA1CC|2024-03-17|09:00|ab||||1|"}));
}

void TestAdifImport::loadGoesIntoCurrentLog()
{
    Fixture f;
    f.open(header() + qso("EA1AA", "20240315", "1230", "<SAT_NAME:7> AO-7  "));
    QVERIFY(Db::exec("UPDATE Tabla3 SET [Nombre Log]='Otro', Argento=' Capital '"));
    f.load();
    QVERIFY(f.env.dialogs.messages.isEmpty()); // no duplicates: no question
    QCOMPARE(column("SELECT [Nombre Log] || '|' || Nombre_Sat || '|' || Argento FROM Tabla1 WHERE Modo<>''"),
             QStringList{"Base 1|AO-7|Capital"});
}

void TestAdifImport::noStationCallsign_data()
{
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("staged");
    QTest::newRow("typed callsign") << MsgResult::Yes << " lu9zz " << QStringList{"LU9ZZ", "LU9ZZ"};
    QTest::newRow("No") << MsgResult::No << "" << QStringList{};
    QTest::newRow("nothing typed") << MsgResult::Yes << "" << QStringList{};
}

void TestAdifImport::noStationCallsign()
{
    QFETCH(MsgResult, answer);
    QFETCH(QString, typed);
    QFETCH(QStringList, staged);
    Fixture f;
    f.env.dialogs.answers << answer;
    f.env.dialogs.inputs << typed;
    f.open("<CALL:5>EA1AA<QSO_DATE:8>20240315<TIME_ON:4>1230<MODE:2>CW<BAND:3>20m<EOR>"
           "<CALL:5>EA1BB<QSO_DATE:8>20240315<TIME_ON:4>1230<MODE:2>CW<BAND:3>20m<EOR>",
           "sin.adi");
    QStringList texts = f.env.dialogs.texts();
    QCOMPARE(texts.value(0), QString("El Archivo sin.adi no tiene el campo <STATION_CALLSIGN:\r\nContinua con la carga?"));
    QCOMPARE(column("SELECT MyCall FROM Tabla3"), staged);
    QCOMPARE(f.w->Command3->isEnabled(), !staged.isEmpty());
    QVERIFY(f.w->Command1->isEnabled());
    QVERIFY(!importState().ImportBusy);
    if (answer == MsgResult::Yes) {
        QCOMPARE(f.env.dialogs.prompts, QStringList{QString::fromUtf8("Ingrese su Señal Distintiva")});
        if (staged.isEmpty())
            QCOMPARE(texts.value(1), QString::fromUtf8("sin Señal Distintiva se anula la carga de sin.adi !"));
        else
            QCOMPARE(listEntries(f.w->List2).value(0), QString("<STATION_CALLSIGN:LU9ZZ"));
    }
}

void TestAdifImport::fileWithoutQsos()
{
    Fixture f;
    f.open(header() + "<QSO_DATE:8>20240315<EOR>\r\n<EOF>\r\n", "vacio.adi");
    QCOMPARE(f.env.dialogs.texts(), QStringList{"El Archivo vacio.adi no tiene QSOss!"});
    QCOMPARE(f.w->Label6->text(), QString("0"));
    QVERIFY(!f.w->Command3->isEnabled());
    QVERIFY(f.w->Command1->isEnabled());
    QVERIFY(f.w->Label8->isHidden());
}

void TestAdifImport::recordLimit()
{
    Fixture f;
    QByteArray many = header();
    for (int i = 0; i < 10000; ++i)
        many += "<CALL:5>EA1AA<QSO_DATE:8>20240101<TIME_ON:4>1200<MODE:2>CW<BAND:3>20m<STATION_CALLSIGN:3>K1A<EOR>\r\n";
    f.open(many + qso("EA1ZZ", "20240101", "0000"), "grande.adi");
    QCOMPARE(f.env.dialogs.messages.size(), 1);
    QCOMPARE(f.env.dialogs.messages[0].text,
             QString("El archivo:\r\n%1\r\ntiene mas de 10.000 QSOs!").arg(f.env.file("grande.adi")));
    QCOMPARE(f.env.dialogs.messages[0].icon, MsgIcon::Critical);
    QCOMPARE(column("SELECT COUNT(*) FROM Tabla3"), QStringList{"0"});
    QVERIFY(!f.w->Command3->isEnabled());

    f.env.dialogs.clear();
    f.open(many, "justo.adi");
    QVERIFY(f.env.dialogs.messages.isEmpty());
    QCOMPARE(f.w->Label6->text(), QString("10000"));
    QCOMPARE(f.w->Label9->text(), QString("10000"));
    QVERIFY(f.w->Command3->isEnabled());
}

void TestAdifImport::escDuringAnalysisKeepsStagedRows()
{
    Fixture f;
    CancelDialogs dialogs;
    dialogs.window = f.w;
    dialogs.cancelAnswers = {MsgResult::No, MsgResult::Yes};
    platform().dialogs = &dialogs;
    f.w->PumpIntervalMs = 0;
    QByteArray file = header();
    for (int i = 0; i < 5; ++i)
        file += qso("EA1A" + QByteArray(1, char('A' + i)), "20240315", "1230");
    f.env.writeRaw("a.adi", file);
    dialogs.files << f.env.file("a.adi");
    pressEsc(f.w->List2);
    QTest::mouseClick(f.w->Command1, Qt::LeftButton);
    platform().dialogs = &f.env.dialogs;

    QCOMPARE(dialogs.asked, 2);
    QVERIFY(!f.w->isVisible());
    QCOMPARE(column("SELECT Estacion FROM Tabla3"), QStringList{"EA1AA"});
    QCOMPARE(f.w->List2->count(), 0);
    QVERIFY(!importState().ImportBusy);
    QVERIFY(!importState().ImportCancelRequested);
}

void TestAdifImport::escBeforeAnalysisAsksAtFirstGoodRecord()
{
    Fixture f;
    CancelDialogs dialogs;
    dialogs.cancelAnswers = {MsgResult::No};
    platform().dialogs = &dialogs;
    // Esc while nothing runs: the flag waits for the first record that passes its checks.
    QTest::keyClick(f.w, Qt::Key_Escape);
    QVERIFY(f.w->isVisible());
    QVERIFY(importState().ImportCancelRequested);
    f.env.writeRaw("a.adi", header() + qso("EA1AA", "20241315", "1230") + qso("EA1BB", "20240315", "1230"));
    dialogs.files << f.env.file("a.adi");
    QTest::mouseClick(f.w->Command1, Qt::LeftButton);
    platform().dialogs = &f.env.dialogs;
    QCOMPARE(dialogs.asked, 1);
    QCOMPARE(column("SELECT Estacion FROM Tabla3"), QStringList{"EA1BB"});
    QVERIFY(f.w->isVisible());
}

void TestAdifImport::escDuringLoadKeepsLoadedRows()
{
    Fixture f;
    f.stageFour();
    f.env.dialogs.answers << MsgResult::Yes;
    pressEsc(f.w);
    f.load();
    QCOMPARE(f.env.dialogs.texts(), QStringList{"Cancela el proceso?"});
    QCOMPARE(column("SELECT Estacion FROM Tabla1 WHERE Modo<>''"), QStringList{"EA1AA"});
    QVERIFY(!f.w->isVisible());
    QCOMPARE(f.main->ListView2->topLevelItemCount(), 1);
}

void TestAdifImport::closeDuringLoadWaitsForTheStage()
{
    Fixture f;
    f.stageFour();
    f.env.dialogs.answers << MsgResult::Yes;
    QMetaObject::invokeMethod(f.w, "close", Qt::QueuedConnection);
    f.load();
    QCOMPARE(f.env.dialogs.texts(), QStringList{"Cancela el proceso?"});
    // The stage stopped after the row it was loading, kept it, and then the window closed.
    QCOMPARE(column("SELECT Estacion FROM Tabla1 WHERE Modo<>''"), QStringList{"EA1AA"});
    QVERIFY(!f.w->isVisible());
    QVERIFY(!importState().ImportBusy);
}

void TestAdifImport::closeBoxWhenIdle()
{
    Fixture f;
    // A cancelled file choice ends "Abrir" as its other early ends do: nothing marked running.
    QTest::mouseClick(f.w->Command1, Qt::LeftButton);
    QVERIFY(!importState().ImportBusy);
    QVERIFY(f.w->Command1->isEnabled() && !f.w->Command3->isEnabled());
    QVERIFY(f.w->Label8->isHidden());
    QVERIFY(f.env.dialogs.messages.isEmpty());
    // Esc while nothing runs, then the close box: asked; No keeps the window and clears the flag.
    QTest::keyClick(f.w, Qt::Key_Escape);
    f.env.dialogs.answers << MsgResult::No;
    f.w->close();
    QVERIFY(f.w->isVisible());
    QCOMPARE(f.env.dialogs.texts(), QStringList{"Cancela el proceso?"});
    QVERIFY(!importState().ImportCancelRequested);
    f.w->close(); // nothing asked now
    QVERIFY(!f.w->isVisible());
    QCOMPARE(f.env.dialogs.messages.size(), 1);
}

void TestAdifImport::failedLoadLeavesLogAsBefore()
{
    Fixture f(2);
    f.open(header() + qso("EA1AA", "20240315", "1230") + qso("EA9BAD", "20240315", "1231"));
    QVERIFY(Db::exec("CREATE TRIGGER refuse BEFORE INSERT ON Tabla1 WHEN NEW.Estacion='EA9BAD' "
                     "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    f.load();
    QCOMPARE(f.env.dialogs.messages.size(), 1);
    QVERIFY(f.env.dialogs.lastText().contains("disco lleno"));
    QCOMPARE(column("SELECT COUNT(*) FROM Tabla1 WHERE Modo<>''"), QStringList{"2"});
    QVERIFY(f.w->isVisible());
    QVERIFY(f.w->Command3->isEnabled());
    QVERIFY(!importState().ImportBusy);
}

void TestAdifImport::failedDuplicateTestStopsAnalysis()
{
    Fixture f;
    QVERIFY(Db::exec("ALTER TABLE Tabla1 RENAME COLUMN Banda TO Banda2"));
    f.open(header() + qso("EA1AA", "20240315", "1230"));
    QCOMPARE(f.env.dialogs.messages.size(), 1);
    QVERIFY(f.env.dialogs.lastText().startsWith("No se pudo buscar QSOs duplicados."));
    QCOMPARE(f.w->Label9->text(), QString("0"));
    QCOMPARE(column("SELECT COUNT(*) FROM Tabla3"), QStringList{"0"});
    QVERIFY(!f.w->Command3->isEnabled());
    QVERIFY(f.w->Command1->isEnabled());
    QVERIFY(!importState().ImportBusy);
}

void TestAdifImport::failuresNameTheirCause_data()
{
    QTest::addColumn<QString>("stage");   // where it fails: open, staging, loading
    QTest::addColumn<QString>("fault");   // no room (SQLite finds the disk full), full disk, missing file
    QTest::addColumn<QString>("message"); // the file's path stands for %1
    const QString full = QString::fromUtf8("el disco está lleno");
    const QString limit = QString::fromUtf8("el archivo superó el tamaño máximo que admite el disco");
    const QString staging = QString::fromUtf8("No se pudieron guardar los QSOs leídos.\n");
    const QString loading = QStringLiteral("No se pudieron cargar los QSOs en el log.\n");
    QTest::newRow("open, missing file") << "open" << "missing"
                                        << "No se pudo leer el archivo %1:\nel archivo o su carpeta no existe";
    QTest::newRow("open, full disk") << "open" << "full disk"
                                     << QString::fromUtf8("No se pudo vaciar la tabla de importación.\n") + limit;
    // A commit that cannot reach the disk: SQLite keeps no system error number for it.
    const QString unwritten = QStringLiteral("no se pudo leer o escribir el archivo de la base en el disco");
    QTest::newRow("staging, no room") << "staging" << "no room" << staging + full;
    QTest::newRow("staging, full disk") << "staging" << "full disk" << staging + unwritten;
    QTest::newRow("loading, no room") << "loading" << "no room" << loading + full;
    QTest::newRow("loading, full disk") << "loading" << "full disk" << loading + unwritten;
}

// A failure of the disk or the base is told in the operator's words, and the counters show
// what was staged: nothing, after a staging that failed.
void TestAdifImport::failuresNameTheirCause()
{
    QFETCH(QString, stage);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    Fixture f;
    const QString path = f.env.file("import.adi");
    // More QSOs than the staging table's page holds.
    QByteArray file = header();
    for (int i = 0; i < 100; ++i)
        file += qso("EA" + QByteArray::number(i) + "A", "20240315", "1230");
    if (fault != "missing")
        f.env.writeRaw("import.adi", file);
    // The staging's disk fills up once the file is chosen, after the staging table was emptied.
    DiskFullsWhenFileChosen dialogs;
    dialogs.files << path;
    platform().dialogs = &dialogs;
    if (stage == "staging") {
        if (fault == "no room")
            FillDatabase();
        else
            dialogs.fillAfterChoice = true;
        QTest::mouseClick(f.w->Command1, Qt::LeftButton);
        dialogs.full.reset();
        QCOMPARE(f.w->Label6->text(), QString("100"));
        QCOMPARE(f.w->Label9->text(), QString("0"));
        QCOMPARE(f.w->Label10->text(), QString("0"));
        QCOMPARE(column("SELECT COUNT(*) FROM Tabla3"), QStringList{"0"});
        QVERIFY(!f.w->Command3->isEnabled());
    } else if (stage == "loading") {
        QTest::mouseClick(f.w->Command1, Qt::LeftButton);
        QCOMPARE(dialogs.texts(), QStringList());
        if (fault == "no room") {
            FillDatabase();
            f.load();
        } else {
            FullDisk full;
            f.load();
        }
        QCOMPARE(column("SELECT COUNT(*) FROM Tabla1 WHERE [Nombre Log]=?", {kLog}), QStringList{"1"});
        QCOMPARE(column("SELECT COUNT(*) FROM Tabla3"), QStringList{"100"});
        QVERIFY(f.w->Command3->isEnabled());
    } else if (fault == "full disk") {
        {
            FullDisk full;
            QTest::mouseClick(f.w->Command1, Qt::LeftButton);
        }
        QVERIFY(!f.w->Command3->isEnabled());
    } else {
        QTest::mouseClick(f.w->Command1, Qt::LeftButton);
    }
    platform().dialogs = &f.env.dialogs;
    QCOMPARE(dialogs.texts(), QStringList{message.contains(QLatin1String("%1")) ? message.arg(path) : message});
    QVERIFY(f.w->Command1->isEnabled());
    QVERIFY(!importState().ImportBusy);
}

void TestAdifImport::choiceThatIsNoPlainFile_data()
{
    QTest::addColumn<QString>("kind");    // what makeNoPlainFile makes
    QTest::addColumn<QString>("message"); // the chosen path stands for %1
    const QString unread = QStringLiteral("No se pudo leer el archivo %1:\n");
    QTest::newRow("link to /dev/zero") << "dispositivo" << unread + "es un dispositivo, no un archivo";
    QTest::newRow("named pipe") << "fifo" << unread + QString::fromUtf8("es una tubería (FIFO), no un archivo");
    QTest::newRow("socket") << "socket" << unread + "es un socket, no un archivo";
    QTest::newRow("folder") << "carpeta" << unread + "hay una carpeta con ese nombre";
    QTest::newRow("2 GiB") << "enorme" << "El archivo %1 es demasiado grande.";
}

// A choice that is no plain file, or one too large, is refused from what it is and from its
// size: nothing of it is read (an endless device or a huge file would take the memory, a pipe
// would hold the window until something writes into it), nothing is staged or loaded, and the
// window takes the next file at once.
void TestAdifImport::choiceThatIsNoPlainFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    Fixture f(2);
    const QStringList before = logRows();
    const QString path = makeNoPlainFile(f.env, kind, "elegido.adi");
    f.env.dialogs.files << path;
    {
        BoundedReading bounded({path});
        QTest::mouseClick(f.w->Command1, Qt::LeftButton);
        QVERIFY2(!bounded.fifoOpened(), "the pipe was opened");
    }
    checkNothingTaken(f, message.arg(path), before);
    if (QTest::currentTestFailed())
        return;

    f.env.dialogs.clear();
    f.open(header() + qso("EA1AA", "20240315", "1230"));
    QCOMPARE(f.env.dialogs.texts(), QStringList());
    QCOMPARE(f.w->Label6->text(), QString("1"));
    QVERIFY(f.w->Command3->isEnabled());
}

void TestAdifImport::fileChangedWhileRead_data()
{
    QTest::addColumn<int>("change"); // bytes the file loses (below 0) or gains while it is read
    QTest::newRow("shrinks into a record") << -150;
    QTest::newRow("cut to nothing") << -100000;
    QTest::newRow("grows by a record") << 1;
}

// A file that another program is still writing (or cutting) while it is read: its bytes do not
// match the size it had at the opening, and nothing of it may pass as the whole file.
void TestAdifImport::fileChangedWhileRead()
{
    QFETCH(int, change);
    Fixture f(2);
    const QStringList before = logRows();
    QByteArray bytes = header();
    for (int i = 0; i < 20; ++i)
        bytes += qso("EA" + QByteArray::number(i) + "A", "20240315", "1230");
    f.env.writeRaw("cambia.adi", bytes);
    const QString path = f.env.file("cambia.adi");
    BeforeFirstRead changing(path, [&] {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (change > 0)
            QVERIFY(file.seek(file.size()) && file.write(qso("EA9ZZ", "20240315", "1300")) > 0);
        else
            QVERIFY(file.resize(qMax<qint64>(0, file.size() + change)));
    });
    f.env.dialogs.files << path;
    QTest::mouseClick(f.w->Command1, Qt::LeftButton);
    checkNothingTaken(f,
                      QString::fromUtf8("El archivo %1 cambió mientras se leía: otro programa lo está escribiendo. "
                                        "Vuelva a abrirlo cuando esté completo.")
                          .arg(path),
                      before);
}

void TestAdifImport::menuEntryOpensModalWindow()
{
    Fixture f;
    f.w->hide();
    f.env.writeRaw("a.adi", header() + qso("EA1AA", "20240315", "1230"));
    f.env.dialogs.files << f.env.file("a.adi");
    QCOMPARE(f.main->iadif->text(), QString("Importar ADIF"));
    QCOMPARE(f.main->iadif->shortcut(), QKeySequence("Ctrl+I"));
    QString caption;
    ModalWatch watch([&](QWidget* m) {
        auto* w = qobject_cast<AdifImportWindow*>(m);
        QVERIFY(w);
        caption = w->windowTitle();
        QVERIFY(w->Command1->isEnabled() && !w->Command3->isEnabled());
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QTest::mouseClick(w->Command3, Qt::LeftButton);
    });
    f.main->SetFileMenuEnabled("1");
    showActive(f.main);
    QTest::keyClick(f.main, Qt::Key_I, Qt::ControlModifier);
    QVERIFY(watch.seen());
    QCOMPARE(caption, QString("Importar ADIF ..."));
    QCOMPARE(column("SELECT Estacion FROM Tabla1 WHERE Modo<>''"), QStringList{"EA1AA"});
}

void TestAdifImport::errorsNameTheLinesOfTheirQsos_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("lines");  // what the analysis says
    QTest::addColumn<QStringList>("loaded"); // Estacion|Banda, as loaded
    auto line = [](const char* text) { return QString::fromUtf8(text); };
    // A record with what a QSO needs but a band and a frequency, and its fields given after it.
    auto bare = [](const QByteArray& call, const QByteArray& extra = "<QSO_DATE:8>20240315") {
        return "<STATION_CALLSIGN:6>LU1ZZZ" + adifField("CALL", call) + extra + "<TIME_ON:4>1230<MODE:2>CW<EOR>\r\n";
    };

    QByteArray noTime = header();
    for (int i = 0; i < 12; ++i)
        noTime += "<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA1A" + QByteArray(1, char('A' + i))
                  + "<QSO_DATE:8>20240315<BAND:3>40m<MODE:2>CW<EOR>\r\n";
    QTest::newRow("twelve QSOs without a time: the first ten named")
        << noTime + qso("EA9ZZ", "20240315", "1230")
        << QStringList{"> 12 error(es) ADIF.",
                       line("> Los QSOs de las líneas 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 y 2 más (error ADIF) no se cargan")}
        << QStringList{"EA9ZZ|40m"};
    // Records without a CALL field are told with those the analysis finds without a time, in the
    // order of the file; the second record of a line begins on that line.
    QTest::newRow("ADIF errors of both kinds, two records on one line")
        << header() + qso("EA1AA", "20240315", "1230").chopped(2) + "<QSO_DATE:8>20240315<TIME_ON:4>1230<EOR>\r\n"
               + "<CALL:5>EA1BB<QSO_DATE:8>20240315<EOR>\r\n" + "<QSO_DATE:8>20240315<TIME_ON:4>1231<EOR>\r\n"
               + qso("EA1CC", "20240315", "1232")
        << QStringList{"> 1 error(es) Banda/Frec.",
                       line("> El QSO de la línea 5 (error Banda/Frec.) tiene otro error: no se carga"),
                       "> 3 error(es) ADIF.", line("> Los QSOs de las líneas 4, 5 y 6 (error ADIF) no se cargan")}
        << QStringList{"EA1AA|40m", "EA1CC|40m"};
    // Neither band nor frequency keeps no QSO out; another error in the same QSO does.
    QTest::newRow("no band nor frequency: loaded anyway, or kept out by another error")
        << header() + bare("EA1AA") + bare("EA1BB", "<QSO_DATE:8>20241315") + qso("EA1CC", "20240315", "1230")
               + bare("EA1DD")
        << QStringList{"> 1 error(es) Fecha", line("> El QSO de la línea 5 (error Fecha) no se carga"),
                       "> 3 error(es) Banda/Frec.",
                       line("> Los QSOs de las líneas 4 y 7 (error Banda/Frec.) se cargan igual, sin banda ni frecuencia"),
                       line("> El QSO de la línea 5 (error Banda/Frec.) tiene otro error: no se carga")}
        << QStringList{"EA1AA|", "EA1CC|40m", "EA1DD|"};
    // A QSO written over several lines is named by the line where it begins.
    QTest::newRow("a QSO over three lines")
        << header() + "<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA1AA\r\n<QSO_DATE:8>20240399\r\n<TIME_ON:4>1230"
                      "<BAND:3>40m<MODE:2>CW<EOR>\r\n" + qso("EA1BB", "20240315", "2400") + qso("EA1CC", "20240315", "1230")
        << QStringList{"> 1 error(es) Fecha", line("> El QSO de la línea 4 (error Fecha) no se carga"),
                       "> 1 error(es) QTR", line("> El QSO de la línea 7 (error QTR) no se carga")}
        << QStringList{"EA1CC|40m"};
    // QSOs that begin on one line: the line is named once, with how many begin there.
    const QByteArray badDate = "<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA1AA<QSO_DATE:8>20241315<TIME_ON:4>1230<BAND:3>20m<MODE:2>CW<EOR>";
    QTest::newRow("two QSOs with a date error on one line, and one on the next")
        << header() + badDate + badDate + "\r\n" + badDate + "\r\n" + qso("EA1CC", "20240315", "1230")
        << QStringList{"> 3 error(es) Fecha", line("> Los QSOs de las líneas 4 (2 QSOs) y 5 (error Fecha) no se cargan")}
        << QStringList{"EA1CC|40m"};
    QTest::newRow("two QSOs with a date error on one line")
        << header() + badDate + badDate + "\r\n" + qso("EA1CC", "20240315", "1230")
        << QStringList{"> 2 error(es) Fecha", line("> Los 2 QSOs de la línea 4 (error Fecha) no se cargan")}
        << QStringList{"EA1CC|40m"};
    // A date of other than 8 digits, or a time of other than 4 or 6, is no date or time as ADIF
    // writes them: which one they mean is a guess. Six digits lose their seconds unsaid.
    QTest::newRow("a date of nine digits, a time of five")
        << header() + "<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA1AA<QSO_DATE:9>202403151<TIME_ON:5>12345<BAND:3>20m<MODE:2>CW<EOR>\r\n"
               + "<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA1BB<QSO_DATE:8>20240315<TIME_ON:5>12345<BAND:3>20m<MODE:2>CW<EOR>\r\n"
               + "<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA1CC<QSO_DATE:8>20240315<TIME_ON:6>123456<BAND:3>20m<MODE:2>CW<EOR>\r\n"
        << QStringList{"> 1 error(es) Fecha", line("> El QSO de la línea 4 (error Fecha) no se carga"),
                       "> 1 error(es) QTR", line("> El QSO de la línea 5 (error QTR) no se carga")}
        << QStringList{"EA1CC|20m"};
    // Blanks around a date or a time are no part of it; seconds past 59 are told, the QSO loads
    // with its hour and minutes; seconds that are no digits make no time.
    auto timed = [](const QByteArray& call, const QByteArray& dateAndTime) {
        return "<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>" + call + dateAndTime + "<BAND:3>20m<MODE:2>CW<EOR>\r\n";
    };
    QTest::newRow("a padded date and time, seconds past 59, seconds that are no digits")
        << header() + timed("EA1AA", "<QSO_DATE:9>20240105 <TIME_ON:6> 1230 ")
               + timed("EA1BB", "<QSO_DATE:8>20240105<TIME_ON:6>123499")
               + timed("EA1CC", "<QSO_DATE:8>20240105<TIME_ON:6>1234ab")
        << QStringList{"> 1 error(es) QTR", line("> El QSO de la línea 6 (error QTR) no se carga"),
                       line("> 1 error(es) QTR con segundos de más de 59"),
                       line("> El QSO de la línea 5 (error QTR con segundos de más de 59) se carga igual, con la hora "
                            "y los minutos")}
        << QStringList{"EA1AA|20m", "EA1BB|20m"};
}

// After each error count the analysis names the lines of the file where those QSOs begin, so
// that the operator can find and mend them, and says whether they load; what it says of them
// is what the load does.
void TestAdifImport::errorsNameTheLinesOfTheirQsos()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, loaded);
    Fixture f;
    f.open(file);
    QCOMPARE(listEntries(f.w->List2), lines);
    f.load();
    QCOMPARE(column("SELECT Estacion || '|' || Banda FROM Tabla1 WHERE Modo<>'' ORDER BY id"), loaded);
}

void TestAdifImport::linesSayWhatLoads_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("lines");      // what the analysis says
    QTest::addColumn<QStringList>("loaded");     // Estacion|Fecha|Hora|Banda|Frecuencia|Obs, as stored
    QTest::addColumn<QList<int>>("loadedLines"); // where the QSOs loaded begin in the file
    auto line = [](const char* text) { return QString::fromUtf8(text); };
    const QByteArray r = "<QSO_DATE:8>20240315<TIME_ON:4>1200<MODE:2>CW<BAND:3>20m";
    const QString y = "Y|2024-03-15|12:00|20m|14.100|<CALL:1>X<EOR>";
    const QString kept = line("contiene <EOR>; se toma entero por su largo (regla 3)");
    // A field before the record's CALL that quotes a record with its right length: the CALL it
    // quotes is no CALL of the record.
    const QByteArray quoting = "<COMMENT:14><CALL:1>X<EOR><CALL:1>Y" + r + "<EOR>\r\n";
    QTest::newRow("a remark quoting a record before the CALL, three QSOs")
        << header() + quoting + quoting + quoting
        << QStringList{line("> 3 QSOs, el primero en la línea 4: Observaciones ") + kept} << QStringList{y, y, y}
        << QList<int>{4, 5, 6};
    QTest::newRow("a remark quoting a record before the CALL, after the band")
        << QByteArray("<BAND:3>20m<COMMENT:14><CALL:1>X<EOR><CALL:1>Y<QSO_DATE:8>20240315<TIME_ON:4>1200<MODE:2>CW<EOR>")
        << QStringList{line("> QSO de la línea 1: Observaciones ") + kept} << QStringList{y} << QList<int>{1};
    QTest::newRow("a remark quoting a record before the CALL, after the date")
        << QByteArray("<QSO_DATE:8>20240315<COMMENT:14><CALL:1>X<EOR><CALL:1>Y<TIME_ON:4>1200<MODE:2>CW<BAND:3>20m<EOR>")
        << QStringList{line("> QSO de la línea 1: Observaciones ") + kept} << QStringList{y} << QList<int>{1};
    QTest::newRow("an APP_ field quoting a record, first as alphabetical writers put it")
        << "<APP_LOGGER_NOTE:14><CALL:1>X<EOR><CALL:1>Y" + r + "<EOR>\r\n"
        << QStringList{line("> QSO de la línea 1: APP_LOGGER_NOTE ") + kept}
        << QStringList{"Y|2024-03-15|12:00|20m|14.100|"} << QList<int>{1};
    // A length too long that ends where a value of the next QSO ends, loose text after it: it
    // ends at its <EOR>, and the next QSO, whose CALL it would take, loads.
    QTest::newRow("a length to the end of the next QSO's date, loose text after it")
        << QByteArray("<QSO_DATE:8>20240101<TIME_ON:4>1000<COMMENT:43>abc<EOR>\r\n<CALL:5>LU2BB<QSO_DATE:8>20240102 texto "
                      "<TIME_ON:4>1200<MODE:2>CW<BAND:3>20m<EOR>\r\n")
        << QStringList{"> 1 error(es) ADIF.", line("> El QSO de la línea 1 (error ADIF) no se carga"),
                       line("> QSO de la línea 1: Observaciones pasa el fin del registro; se corta en <EOR> (regla 3)"),
                       line("> Línea 2: texto suelto \"texto\" tras Fecha; se saltea (regla 6)")}
        << QStringList{"LU2BB|2024-01-02|12:00|20m|14.100|"} << QList<int>{2};
    // A lost <EOR>: the first QSO ends where the second begins and keeps only its own fields;
    // the second is named by its line.
    QTest::newRow("a lost <EOR>")
        << "<CALL:1>X" + r + "\r\n<CALL:1>Y" + r + "<COMMENT:5>for Y<GRIDSQUARE:4>IN80<EOR>\r\n"
        << QStringList{"> 1 error(es) sin <EOR> antes de su CALL",
                       line("> El QSO de la línea 2 (error sin <EOR> antes de su CALL) no se carga")}
        << QStringList{"X|2024-03-15|12:00|20m|14.100|"} << QList<int>{1};
    // One QSO a line: the lost one begins on the line of the QSO before it, and is told apart.
    QTest::newRow("a lost <EOR> in a file of one QSO a line")
        << header() + "<CALL:1>W" + r + "<EOR>\r\n<CALL:1>X" + r + "<COMMENT:2>ok<CALL:1>Y" + r + "<CALL:1>Z" + r
               + "<EOR>\r\n"
        << QStringList{"> 2 error(es) sin <EOR> antes de su CALL",
                       line("> Los QSOs de las líneas 5 (el segundo) y 5 (el tercero) (error sin <EOR> antes de su CALL) "
                            "no se cargan")}
        << QStringList{"W|2024-03-15|12:00|20m|14.100|", "X|2024-03-15|12:00|20m|14.100|ok"} << QList<int>{4, 5};
    QTest::newRow("the second QSO of a line lost")
        << header() + "<CALL:1>X" + r + "<CALL:1>Y" + r + "<EOR>\r\n"
        << QStringList{line("> 1 error(es) sin <EOR> antes de su CALL"),
                       line("> El segundo QSO de la línea 4 (error sin <EOR> antes de su CALL) no se carga")}
        << QStringList{"X|2024-03-15|12:00|20m|14.100|"} << QList<int>{4};
    // A lost <EOR> wherever the file writes CALL: the first QSO ends before the first field
    // given again once it is whole (CALL, date and time), keeps only its own fields, and the
    // second is named by the line where it begins, whatever stands before its CALL.
    const QByteArray k1ab = "<QSO_DATE:8>20240101 <TIME_ON:4>1200 <MODE:3>SSB <BAND:3>20m ";
    const QByteArray w1aw = "<QSO_DATE:8>20240102 <TIME_ON:4>1300 <MODE:2>CW <BAND:3>40m ";
    const QByteArray station = "<STATION_CALLSIGN:6>EA1ABC ";
    const QStringList lostSecond{"> 1 error(es) sin <EOR> antes de su CALL",
                                 line("> El QSO de la línea 2 (error sin <EOR> antes de su CALL) no se carga")};
    const QString k1abLoaded = "K1AB|2024-01-01|12:00|20m|14.100|";
    QTest::newRow("a lost <EOR>, CALL last")
        << station + k1ab + "<CALL:4>K1AB\n" + station + w1aw + "<CALL:4>W1AW <EOR>\n" << lostSecond
        << QStringList{k1abLoaded} << QList<int>{1};
    QTest::newRow("a lost <EOR>, CALL last, a remark before the second CALL")
        << station + k1ab + "<CALL:4>K1AB\n" + station + w1aw + "<COMMENT:4>hola <CALL:4>W1AW <EOR>\n" << lostSecond
        << QStringList{k1abLoaded} << QList<int>{1};
    QTest::newRow("a lost <EOR>, CALL in the middle")
        << station + "<QSO_DATE:8>20240101 <CALL:4>K1AB <TIME_ON:4>1200 <MODE:3>SSB <BAND:3>20m\r\n" + station
               + "<QSO_DATE:8>20240102 <CALL:4>W1AW <TIME_ON:4>1300 <MODE:2>CW <BAND:3>40m <EOR>\r\n"
        << lostSecond << QStringList{k1abLoaded} << QList<int>{1};
    {
        // One field a line: the second QSO is named by its first line, not its CALL's.
        QByteArray file;
        for (const QByteArray& record : {station + k1ab + "<CALL:4>K1AB", station + w1aw + "<CALL:4>W1AW <EOR>"})
            file += record.trimmed().replace(" <", "\r\n<") + "\r\n";
        QTest::newRow("a lost <EOR>, CALL last, one field a line")
            << file
            << QStringList{"> 1 error(es) sin <EOR> antes de su CALL",
                           line("> El QSO de la línea 7 (error sin <EOR> antes de su CALL) no se carga")}
            << QStringList{k1abLoaded} << QList<int>{1};
    }
    // Fields given again with no second whole QSO after them: one QSO, told.
    QTest::newRow("the station callsign given again, CALL last")
        << station + k1ab + station + "<CALL:4>K1AB <EOR>\r\n"
        << QStringList{line("> QSO de la línea 1: MiCall está dos veces; vale el primero (regla 7)")}
        << QStringList{k1abLoaded} << QList<int>{1};
    // A length that runs over a line break into the next record, whose <EOR> before it was lost:
    // shown wrong where it ends inside a tag or inside a value after whole tags, it ends before
    // the first whole tag, no tag's text is kept, and the next QSO is named as lost.
    const QByteArray lima = station + "<CALL:4>K1AB " + k1ab + "<COMMENT:%1>QTH Lima\r\n" + station + "<CALL:4>W1AW " + w1aw
                            + "<EOR>\r\n";
    for (const auto& [length, inside] : {std::pair(40, "<CALL:4>"), std::pair(55, "<QSO_DATE:8>")})
        QTest::addRow("a length that runs into the next record, into %s", inside)
            << QByteArray(lima).replace("%1", QByteArray::number(length))
            << QStringList{"> 1 error(es) sin <EOR> antes de su CALL",
                           line("> El QSO de la línea 2 (error sin <EOR> antes de su CALL) no se carga"),
                           line("> QSO de la línea 1: Observaciones termina dentro de \"%1\"; se corta antes de "
                                "\"<STATION_CALLSIGN:6>\", la primera etiqueta entera de su valor (regla 3)")
                               .arg(QLatin1String(inside))}
            << QStringList{k1abLoaded + "QTH Lima"} << QList<int>{1};
    // The same where the lost text took the first QSO's CALL: what is left of it is told by its
    // line, and the QSO after it, whole, loads.
    QTest::newRow("a length that runs into the next record, the first CALL lost with the text")
        << station + k1ab + "<COMMENT:20>QTH L\r\n" + station + w1aw + "<CALL:4>W1AW <EOR>\r\n"
        << QStringList{"> 1 error(es) ADIF.", line("> El QSO de la línea 1 (error ADIF) no se carga"),
                       line("> QSO de la línea 1: Observaciones termina dentro de \"<STATION_CALLSIGN:6>\"; se corta "
                            "antes de esa etiqueta (regla 3)")}
        << QStringList{"W1AW|2024-01-02|13:00|40m|7.100|"} << QList<int>{2};
    // A CALL whose length is short: the text left touches it, the callsign read is cut. The QSO
    // is refused by its line; the next loads.
    QTest::newRow("a CALL length one short")
        << "<CALL:4>VK2IO " + k1ab + "<EOR>\r\n<CALL:4>W1AW " + w1aw + "<EOR>\r\n"
        << QStringList{"> 1 error(es) CALL cortado por su largo",
                       line("> El QSO de la línea 1 (error CALL cortado por su largo) no se carga"),
                       line("> Línea 1: texto suelto \"O\" tras Estación; se saltea (regla 6)")}
        << QStringList{"W1AW|2024-01-02|13:00|40m|7.100|"} << QList<int>{2};
    // A CALL given again with no QSO after it (no date or time again) is a field given twice,
    // however it is written.
    for (const QByteArray& again : {QByteArray("<CALL:4>K8AA"), QByteArray("<call:4>K8AA"), QByteArray("<CALL:4:S>K8AA"),
                                    QByteArray("<CALL:0>")})
        QTest::addRow("a CALL given twice, as %s", again.constData())
            << "<CALL:4>K8AA<QSO_DATE:8>20240301<TIME_ON:4>1000<MODE:2>CW<BAND:3>20m<COMMENT:2>ok" + again
                   + "<BAND:3>20m<EOR>"
            << QStringList{line("> QSO de la línea 1: Estación está dos veces; vale el primero (regla 7)"),
                           line("> QSO de la línea 1: Banda está dos veces; vale el primero (regla 7)")}
            << QStringList{"K8AA|2024-03-01|10:00|20m|14.100|ok"} << QList<int>{1};
    // The header's fields are no QSO, whatever CALLs and dates it repeats.
    QTest::newRow("a header with two CALLs and two dates")
        << "<CALL:1>A<QSO_DATE:8>20240315<CALL:1>B<QSO_DATE:8>20240315<EOH>\r\n<CALL:1>C" + r + "<EOR>\r\n"
        << QStringList{} << QStringList{"C|2024-03-15|12:00|20m|14.100|"} << QList<int>{2};
    // A file that ends inside the tag of the last QSO's date: the QSO is cut, said once.
    QTest::newRow("a last QSO cut inside a tag")
        << header() + "<CALL:1>Y" + r + "<EOR>\r\n<CALL:6>OA5QRP<QSO_DA"
        << QStringList{line("> QSO de la línea 5 cortado por el fin del archivo: no se carga (regla 5)")}
        << QStringList{"Y|2024-03-15|12:00|20m|14.100|"} << QList<int>{4};
    // Tabs in a value are blanks, as line breaks are, told by the field.
    QTest::newRow("tabs in a value")
        << "<CALL:1>Y" + r + "<COMMENT:8>uno\tdos\v<EOR>\r\n"
        << QStringList{line("> QSO de la línea 1: Observaciones trae tabulaciones; cada una se lee como un blanco (regla 8)")}
        << QStringList{"Y|2024-03-15|12:00|20m|14.100|uno dos "} << QList<int>{1};
    // A file without <EOH> joined to one with it: each record of the header text is named.
    QTest::newRow("a header text holding two records")
        << "x\r\n<CALL:1>A" + r + "<EOR>\r\n<CALL:1>B" + r + "<EOR>\r\n<EOH><CALL:1>C" + r + "<EOR>"
        << QStringList{line("> Encabezado, líneas 2 y 3: tienen un <EOR> antes de su <EOH>: no se cargan como QSOs "
                            "(regla 2)")}
        << QStringList{"C|2024-03-15|12:00|20m|14.100|"} << QList<int>{4};
}

// What the analysis says loads is what the log holds after "Cargar": no line says that a QSO
// of a line is not loaded when a QSO loaded begins there, nor names a line twice, and a QSO
// said to load anyway is in the log.
void TestAdifImport::linesSayWhatLoads()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, loaded);
    QFETCH(QList<int>, loadedLines);
    Fixture f;
    f.env.dialogs.answers << MsgResult::Yes;
    f.env.dialogs.inputs << "LU1ZZZ";
    f.open(file);
    QStringList told = listEntries(f.w->List2);
    told.removeIf([](const QString& l) { return !l.startsWith(QLatin1String("> ")); });
    QCOMPARE(told, lines);
    for (const QString& l : told) {
        const bool out = l.contains(QLatin1String("no se carga")), in = l.contains(QLatin1String("se carga igual"))
                                                                         || l.contains(QLatin1String("se cargan igual"));
        if (!out && !in)
            continue;
        // The lines it names: "línea 5", "líneas 4, 5 y 6" (before " (", ":" or " cortado"); a
        // QSO named as the second or third of its line ("5 (el segundo)", "El segundo QSO de la
        // línea 4") comes after as many QSOs of that line, which may have loaded.
        static const QStringList ordinals{"segund", "tercer"};
        const QRegularExpression which(QStringLiteral("(\\d+) \\(el (\\w+)\\)|^> El (\\w+) QSO de la línea (\\d+)"));
        for (auto m = which.globalMatch(l); m.hasNext();) {
            const QRegularExpressionMatch w = m.next();
            const int n = (w.captured(1).isEmpty() ? w.captured(4) : w.captured(1)).toInt();
            const QString word = w.captured(2).isEmpty() ? w.captured(3) : w.captured(2);
            const qsizetype before = 1 + std::find_if(ordinals.cbegin(), ordinals.cend(), [&](const QString& o) {
                                             return word.startsWith(o);
                                         }) - ordinals.cbegin();
            QVERIFY2(before <= ordinals.size() && loadedLines.count(n) <= before, qPrintable(l));
        }
        if (l.contains(which))
            continue;
        QString named = l.section(QRegularExpression(QStringLiteral("líneas? ")), 1);
        named = named.left(named.indexOf(QRegularExpression(QStringLiteral(" \\(|:| cortado"))));
        QList<int> numbers;
        for (const QString& n : named.split(QRegularExpression(QStringLiteral(", | y "))))
            numbers << n.toInt();
        QCOMPARE(QSet<int>(numbers.cbegin(), numbers.cend()).size(), numbers.size());
        for (const int n : numbers)
            QVERIFY2(loadedLines.contains(n) == in, qPrintable(l));
    }
    f.load();
    QCOMPARE(column("SELECT Estacion || '|' || Fecha || '|' || Hora || '|' || Banda || '|' || Frecuencia || '|' || Obs "
                    "FROM Tabla1 WHERE Modo<>'' ORDER BY id"),
             loaded);
}

void TestAdifImport::fileWithoutQsosShowsItsReadingFirst_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("lines");
    auto line = [](const char* text) { return QString::fromUtf8(text); };
    QTest::newRow("a 1252 file whose callsign tag cannot be read")
        << QByteArray("<CALL:x>EA1AA<QSO_DATE:8>20240301<TIME_ON:4>1000<MODE:2>CW<COMMENT:4>Pe\xf1" "a<EOR>\r\n")
        << QStringList{line("> Codificación Windows-1252, porque la línea 1 tiene un byte que no es UTF-8; primer texto "
                            "fuera de ASCII, línea 1: \"Peña\" (regla 1)"),
                       line("> Línea 1: etiqueta ilegible \"<CALL:x>\"; se saltea como texto (regla 6)"),
                       line("> Línea 1: texto suelto \"EA1AA\"; se saltea (regla 6)")};
    // Text and a header the file ends in before its <EOH>: no QSO, and nothing said of one.
    QTest::newRow("text and an unfinished header")
        << QByteArray("x\r\n<ADIF_VER:5>3.1.4")
        << QStringList{line("> Línea 1: texto suelto \"x\"; se saltea (regla 6)"),
                       line("> Línea 2: el archivo termina sin <EOR>; sus campos no tienen CALL: no son un QSO (regla 5)")};
    QTest::newRow("a UTF-8 file whose callsign is under another name")
        << QByteArray("\xEF\xBB\xBF<CALLSIGN:5>EA1AA<QSO_DATE:8>20240301<TIME_ON:4>1000<MODE:2>CW<COMMENT:5>Pe\xc3\xb1"
                      "a<EOR>\r\n")
        << QStringList{line("> Codificación UTF-8, porque empieza con la marca UTF-8 (BOM); primer texto fuera de ASCII, "
                            "línea 1: \"Peña\" (regla 1)")};
}

// A file that yields no QSO still shows what its reading met, the encoding among it, before the
// message says it has none: the operator learns why. The focus is on those lines afterwards.
void TestAdifImport::fileWithoutQsosShowsItsReadingFirst()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, lines);
    Fixture f;
    LinesAtMessage dialogs;
    dialogs.lines = f.w->List2;
    platform().dialogs = &dialogs;
    f.env.writeRaw("sin.adi", file);
    dialogs.files << f.env.file("sin.adi");
    QTest::mouseClick(f.w->Command1, Qt::LeftButton);
    platform().dialogs = &f.env.dialogs;
    QCOMPARE(dialogs.texts(), QStringList{"El Archivo sin.adi no tiene QSOss!"});
    QCOMPARE(dialogs.seen.value(0), lines);
    QCOMPARE(listEntries(f.w->List2), lines);
    QCOMPARE(f.w->focusWidget(), f.w->List2);
    QVERIFY(!f.w->Command3->isEnabled());
}

// After a file is analysed the focus is on its lines, which a screen reader reads one by one
// as the keys walk them: the operator opens the file by keys, the list is named, its first line
// is read as the focus arrives, each Down reads the next, and Tab goes on to "Cargar".
void TestAdifImport::analysisLinesAreReadByKeys()
{
    ScreenReader reader;
    Fixture f;
    QByteArray file = header();
    file += qso("EA1AA", "20240315", "1230", "<NAME:x>Pepe");
    file += qso("EA1BB", "20241315", "1231");
    file += qso("EA1CC", "20241316", "1232");
    file += qso("EA1DD", "20240315", "1233");
    f.env.writeRaw("lineas.adi", file);
    const QString folder = QDir::currentPath();
    QDir::setCurrent(f.env.dir());
    RealFileDialog dialogs;
    platform().dialogs = &dialogs;

    showActive(f.w);
    QCOMPARE(QApplication::focusWidget(), f.w->Command1);
    bool typed = false;
    {
        ModalWatch watch([&](QWidget* modal) {
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name)
                return;
            typeText(name, QStringLiteral("lineas.adi"));
            pump(300);
            QTest::keyClick(name, Qt::Key_Return);
            typed = true;
        });
        keyClickToWindow(f.w, Qt::Key_Space); // "Abrir"
        QVERIFY(watch.seen());
    }
    QDir::setCurrent(folder);
    platform().dialogs = &f.env.dialogs;
    QVERIFY(typed);
    QCOMPARE(f.w->Label2->text(), QString("lineas.adi"));
    const QStringList lines = listEntries(f.w->List2);
    QCOMPARE(lines, (QStringList{"> 2 error(es) Fecha",
                                 QString::fromUtf8("> Los QSOs de las líneas 5 y 6 (error Fecha) no se cargan"),
                                 QString::fromUtf8("> Línea 4: etiqueta ilegible \"<NAME:x>\"; se saltea como texto (regla 6)"),
                                 QString::fromUtf8("> Línea 4: texto suelto \"Pepe\"; se saltea (regla 6)")}));

    // The desktop gives the keyboard back to the window once the file dialog is gone.
    ReaderEvents events;
    QApplication::setActiveWindow(f.w);
    waitActive(f.w);
    pump();
    QCOMPARE(QApplication::focusWidget(), f.w->List2);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(f.w->List2);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QString::fromUtf8("Análisis del archivo"));
    QVERIFY(list->state().focused);
    QVERIFY(!list->state().editable);
    QCOMPARE(ScreenReader::focused(f.w->List2), lines.first());

    // Each Down reads the next line; Up reads the one before again.
    auto heardLines = [&events] {
        QStringList out;
        for (const ReaderEvents::Heard& h : events.heard)
            if (h.type == QAccessible::Focus && h.role == QAccessible::ListItem)
                out << h.name;
        return out;
    };
    events.clear();
    for (int i = 1; i < lines.size(); ++i)
        keyClickToWindow(f.w, Qt::Key_Down);
    keyClickToWindow(f.w, Qt::Key_Up);
    QCOMPARE(heardLines(), QStringList(lines.mid(1)) << lines.at(lines.size() - 2));

    keyClickToWindow(f.w, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.w->Command3);
}

QTEST_MAIN(TestAdifImport)
#include "tst_adifimport.moc"
