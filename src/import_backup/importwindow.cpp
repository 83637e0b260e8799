#include "import_backup/importwindow.h"

#include "app/windows.h"
#include "core/state.h"
#include "import_backup/adifimport.h"
#include "main_window/mainwindow.h"
#include "platform/dialogs.h"
#include "platform/heldkeys.h"
#include "platform/platform.h"
#include "rules/entry_rules.h"
#include "store/database.h"
#include "store/duplicates.h"
#include "ui/announce.h"
#include "ui/widgets.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {
constexpr int kRecordLimit = 10000;
const QString kCancelQuestion = QStringLiteral("Cancela el proceso?");
const QString kTypedCallTag = QStringLiteral("<STATION_CALLSIGN:");
const QString kEqslDomain = QStringLiteral("eQSL.cc");

QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, bool right = false)
{
    auto* l = named(new QLabel(text, parent), name);
    l->setGeometry(x, y, w, 20);
    if (right)
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLabel* value(QWidget* parent, const QString& name, int x, int y, int w)
{
    QLabel* l = label(parent, name, QString(), x, y, w);
    setForeColour(l, QColor(0, 0, 255));
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, int x, int y)
{
    auto* b = named(new QPushButton(text, parent), name);
    b->setGeometry(x, y, 100, 32);
    b->setAutoDefault(false);
    return b;
}

QFrame* line(QWidget* parent, const QString& name, int x, int y, int w)
{
    auto* f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(x, y, w, 2);
    return f;
}

MsgResult ask(QWidget* parent, const QString& text, MsgResult defaultButton = MsgResult::No)
{
    return platform().dialogs->message(parent, text, MsgIcon::Question, MsgButtons::YesNo, defaultButton);
}

int numberIn(const QLabel* l)
{
    return int(LeadingNumber(l->text()));
}
}

AdifImportState& importState()
{
    static AdifImportState s;
    return s;
}

AdifImportWindow::AdifImportWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("Importar ADIF ..."));
    setModal(true);
    setFixedSize(681, 329);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    setFont(f);

    Frame1 = named(new QFrame(this), QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setGeometry(6, 4, 669, 319);

    Label1.resize(9);
    const int capX = 8, capW = 120, valX = 134;
    Label1[0] = label(Frame1, QStringLiteral("Label1_0"), QStringLiteral("Archivo:"), capX, 10, capW, true);
    Label2 = value(Frame1, QStringLiteral("Label2"), valX, 10, 380);
    Label1[1] = label(Frame1, QStringLiteral("Label1_1"), QStringLiteral("Path:"), capX, 10, capW, true);
    Label1[1]->hide();
    Label3 = label(Frame1, QStringLiteral("Label3"), QString(), valX, 10, 380);
    Label3->hide();
    Label1[2] = label(Frame1, QStringLiteral("Label1_2"), QStringLiteral("Programa:"), capX, 32, capW, true);
    Label4 = value(Frame1, QStringLiteral("Label4"), valX, 32, 380);
    Label1[3] = label(Frame1, QStringLiteral("Label1_3"), QStringLiteral("Lineas:"), capX, 54, capW, true);
    Label5 = value(Frame1, QStringLiteral("Label5"), valX, 54, 120);
    Label1[4] = label(Frame1, QStringLiteral("Label1_4"), QStringLiteral("QSOs:"), capX, 76, capW, true);
    Label6 = value(Frame1, QStringLiteral("Label6"), valX, 76, 120);
    Label1[5] = label(Frame1, QStringLiteral("Label1_5"), QStringLiteral("Station Call:"), capX, 98, capW, true);
    Label7 = value(Frame1, QStringLiteral("Label7"), valX, 98, 520);
    Command1 = button(Frame1, QStringLiteral("Command1"), QStringLiteral("Abrir"), 554, 16);
    line(Frame1, QStringLiteral("Line1_0"), 8, 122, 653);

    List2 = named(new QListWidget(Frame1), QStringLiteral("List2"));
    List2->setGeometry(8, 128, 653, 110);
    // The lines tell what the reading did with the file: they take the focus, one item a line,
    // so that the keys walk them and a screen reader reads each; nothing in them is edited. The
    // window shows no caption over them: they are named by what they hold.
    List2->setFocusPolicy(Qt::StrongFocus);
    List2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List2->setAccessibleName(QStringLiteral("Análisis del archivo"));
    // A long line (the reading's guesses name the line and the field) wraps inside the list.
    List2->setWordWrap(true);
    List2->setResizeMode(QListView::Adjust);
    List2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackColour(List2, QColor(0, 0, 0));
    setForeColour(List2, QColor(0, 255, 0));

    Label8 = label(Frame1, QStringLiteral("Label8"), QStringLiteral("Procesando ..."), 8, 244, 170);
    setForeColour(Label8, QColor(255, 0, 0));
    Label8->hide();
    ProgressBar1 = named(new QProgressBar(Frame1), QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(184, 246, 477, 18);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    line(Frame1, QStringLiteral("Line1_1"), 8, 270, 653);

    Label1[8] = label(Frame1, QStringLiteral("Label1_8"), QStringLiteral("QSOs:"), capX, 284, 60, true);
    Label9 = value(Frame1, QStringLiteral("Label9"), 74, 284, 80);
    Label1[7] = label(Frame1, QStringLiteral("Label1_7"), QStringLiteral("QSOs Duplicados:"), 160, 284, 150, true);
    Label10 = value(Frame1, QStringLiteral("Label10"), 316, 284, 80);
    Label1[6] = label(Frame1, QStringLiteral("Label1_6"), QStringLiteral("QSOs:"), 400, 284, 60, true);
    Label1[6]->hide();
    Label11 = label(Frame1, QStringLiteral("Label11"), QString(), 466, 284, 60);
    Label11->hide();
    Command3 = button(Frame1, QStringLiteral("Command3"), QStringLiteral("Cargar"), 554, 278);
    Command3->setEnabled(false);

    Command2 = button(Frame1, QStringLiteral("Command2"), QStringLiteral("Command2"), 0, 0);
    Command4 = button(Frame1, QStringLiteral("Command4"), QStringLiteral("Command4"), 0, 0);
    Command5 = button(Frame1, QStringLiteral("Command5"), QStringLiteral("Command5"), 0, 0);
    for (QPushButton* b : {Command2, Command4, Command5})
        b->hide();
    List1 = named(new QListWidget(Frame1), QStringLiteral("List1"));
    List1->hide();

    connect(Command1, &QPushButton::clicked, this, &AdifImportWindow::OpenAndMeasureAdifFile);
    connect(Command3, &QPushButton::clicked, this, &AdifImportWindow::LoadStagedQsosIntoLog);
    connect(Command2, &QPushButton::clicked, this, [this] { AnalyseAdifRecords(); });

    // Esc reaches the window's key handler before the focused control sees it.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void AdifImportWindow::OpenAdifImport()
{
    AdifImportWindow* w = Windows::form12();
    w->PrepareForOpening();
    // The keyboard starts on Abrir every time. Hidden by Cargar with Abrir disabled, the window
    // may still be made active by the window system's late word, which puts the keyboard in its
    // first control that takes it then, the analysis list, and a window shown again starts
    // where its keyboard was.
    w->Command1->setFocus(Qt::OtherFocusReason);
    w->m_closedByUser = false;
    w->exec();
    if (w->m_closedByUser && !w->m_stageRunning)
        delete w; // closed, not only hidden: the next opening starts from the design state
}

void AdifImportWindow::PrepareForOpening()
{
    Command1->setEnabled(true);
    Command3->setEnabled(false);
    for (QLabel* l : {Label2, Label4, Label5, Label6, Label7, Label9, Label10})
        l->clear();
    List2->clear();
}

bool AdifImportWindow::pumpDue()
{
    if (m_sincePump.isValid() && m_sincePump.elapsed() < PumpIntervalMs)
        return false;
    return true;
}

void AdifImportWindow::pumpNow()
{
    QCoreApplication::processEvents();
    m_sincePump.start();
}

void AdifImportWindow::closingSteps()
{
    Label8->clear();
    Label8->hide();
    importState().ImportBusy = false;
    Command1->setEnabled(true);
}

void AdifImportWindow::stageEnded()
{
    m_stageRunning = false;
    if (m_stopRequested) {
        m_stopRequested = false;
        close();
    }
}

void AdifImportWindow::OpenAndMeasureAdifFile()
{
    AdifImportState& s = importState();
    Dialogs* dialogs = platform().dialogs;
    PrepareForOpening();
    s.ImportBusy = true;

    QString error;
    if (!Db::open(&error) || !ClearStaging(&error)) {
        // An older database may lack a column the staging table needs: upgrade, then try again.
        Db::UpgradeSchema();
        error.clear();
        if (!ClearStaging(&error)) {
            dialogs->message(this, QStringLiteral("No se pudo vaciar la tabla de importación.\n%1").arg(error),
                             MsgIcon::None);
            closingSteps();
            return;
        }
    }
    for (QLabel* l : {Label2, Label3, Label4, Label5, Label6, Label7})
        l->clear();
    List1->clear();

    const QString path = dialogs->openFile(this, QStringLiteral("Abrir Archivo de ADIF ..."), QString(),
                                           QStringLiteral("ADIF (*.adi)"));
    if (path.isEmpty()) {
        // No file chosen: "Abrir" ends as its other early ends do, with nothing left running.
        closingSteps();
        return;
    }
    // Keys typed from here on (Tab to "Cargar", Return) act once the file is read and analysed,
    // where the analysis leaves the keyboard, not on the way.
    KeysHeld keysWait;
    const QString fileName = QFileInfo(path).fileName();
    Label2->setText(fileName);
    Label3->setText(path);
    Command1->setEnabled(false);
    Label8->setText(QStringLiteral("Cargando ..."));
    Label8->show();
    m_stageRunning = true;
    pumpNow();

    AdifFile& file = s.file;
    if (!file.load(path, &error)) {
        dialogs->message(this, error, MsgIcon::None);
        closingSteps();
        stageEnded();
        return;
    }
    if (file.recordCount() > kRecordLimit) {
        dialogs->message(this, QStringLiteral("El archivo:\r\n%1\r\ntiene mas de 10.000 QSOs!").arg(path),
                         MsgIcon::Critical);
        closingSteps();
        stageEnded();
        return;
    }

    // The program that wrote the file, from its header only.
    Label4->setText(file.headerField(QLatin1StringView("PROGRAMID")));
    if (file.headerText().contains(kEqslDomain))
        Label4->setText(QStringLiteral("Export from ") + kEqslDomain);

    s.ImportRecords.clear();
    QStringList stations;
    for (int i = 0; i < file.recordCount(); ++i) {
        if (file.hasTag(i, QLatin1StringView("CALL")))
            s.ImportRecords.append(i);
        QString station;
        if (file.field(i, QLatin1StringView("STATION_CALLSIGN"), &station) && !stations.contains(station))
            stations.append(station);
    }
    List1->addItems(stations);
    Label5->setText(QString::number(file.recordCount()));
    Label6->setText(QString::number(s.ImportRecords.size()));
    QString calls;
    for (const QString& c : stations)
        calls += c + QLatin1Char(' ');
    Label7->setText(calls);

    if (s.ImportRecords.isEmpty()) {
        // What the reading met (the encoding among it) says why no QSO came of the file: it
        // shows before the message.
        ReadingNotes notes;
        notes.addReaderNotes(file);
        List2->addItems(notes.lines());
        dialogs->message(this, QStringLiteral("El Archivo %1 no tiene QSOss!").arg(fileName), MsgIcon::Exclamation);
        closingSteps();
        if (List2->count() > 0)
            focusLines();
        stageEnded();
        return;
    }
    if (stations.isEmpty()) {
        const QString q = QStringLiteral("El Archivo %1 no tiene el campo <STATION_CALLSIGN:\r\nContinua con la carga?")
                              .arg(fileName);
        if (ask(this, q, MsgResult::Yes) != MsgResult::Yes) {
            closingSteps();
            stageEnded();
            return;
        }
        const QString typed =
            dialogs->input(this, QStringLiteral("Ingrese su Señal Distintiva"), QStringLiteral("SD")).trimmed().toUpper();
        if (typed.isEmpty()) {
            dialogs->message(this, QStringLiteral("sin Señal Distintiva se anula la carga de %1 !").arg(fileName),
                             MsgIcon::Exclamation);
            closingSteps();
            stageEnded();
            return;
        }
        List2->addItem(kTypedCallTag + typed);
    }

    const AnalysisEnd end = AnalyseAdifRecords();
    if (end != AnalysisEnd::Failed)
        Command3->setEnabled(true);
    ProgressBar1->setValue(0);
    s.ImportBusy = false;
    Command1->setEnabled(true);
    if (end == AnalysisEnd::Completed)
        focusLines();
    stageEnded();
}

void AdifImportWindow::focusLines()
{
    // The first line is the current one, so that a reader reads it as the focus arrives.
    if (List2->count() > 0 && List2->currentRow() < 0)
        List2->setCurrentRow(0);
    List2->setFocus(Qt::OtherFocusReason);
}

AdifImportWindow::AnalysisEnd AdifImportWindow::AnalyseAdifRecords()
{
    AdifImportState& s = importState();
    Dialogs* dialogs = platform().dialogs;
    const bool wasRunning = m_stageRunning;
    m_stageRunning = true;
    Label8->setText(QStringLiteral("Procesando ..."));
    Label8->show();
    Label9->setText(QStringLiteral("0"));
    Label10->setText(QStringLiteral("0"));

    QString typedOwnCall;
    for (int i = 0; i < List2->count(); ++i) {
        const QString t = List2->item(i)->text();
        if (t.contains(kTypedCallTag))
            typedOwnCall = QString(t).remove(kTypedCallTag);
    }
    const bool ldaFile = Label4->text().contains(QLatin1String("LdA"));
    const int count = qMin(numberIn(Label6), int(s.ImportRecords.size()));
    const QString logName = app().CurrentLogName;
    ProgressBar1->setRange(0, qMax(count, 1));
    ProgressBar1->setValue(0);

    int newQsos = 0, dupes = 0, cleaned = 0;
    int cuts[int(CutValue::Count)] = {};
    // The records each error counter counts, by the line of the file where each begins.
    QList<int> dateErrors, timeErrors, adifErrors, modeErrors, callControlErrors, callLengthErrors, callDamagedErrors,
        callCutErrors;
    // The QSOs that begin at a CALL after the first of a record: the <EOR> before them is missing.
    QList<AdifFile::LostQso> lostQsos;
    // A time whose seconds are past 59: the QSO loads with its hours and minutes.
    QList<int> secondsErrors;
    // Neither band nor frequency: the QSOs that load anyway, and those another error keeps out.
    QList<int> bandLoaded, bandOtherError;
    // A record without any CALL field is not among the records read; it counts as an ADIF error.
    // A last record that the end of the file cut is told with its line, not counted.
    for (int r = 0, k = 0; r < s.file.recordCount(); ++r) {
        if (k < s.ImportRecords.size() && s.ImportRecords[k] == r) {
            ++k;
            continue;
        }
        if (!(r == s.file.recordCount() - 1 && s.file.cutByEndOfFile(r)))
            adifErrors << s.file.line(r);
    }
    QList<StagedQsoRow> staged;
    staged.reserve(count);
    // The lines of the file QSOs that duplicate each QSO of the log, in the order first met.
    QHash<qint64, QList<int>> sameLogQso;
    QList<qint64> logQsos;
    ReadingNotes notes;
    notes.addReaderNotes(s.file);
    auto showCounts = [&](int i) {
        Label9->setText(QString::number(newQsos));
        Label10->setText(QString::number(dupes));
        ProgressBar1->setValue(i);
    };
    auto finish = [&](AnalysisEnd end) {
        if (!wasRunning)
            stageEnded();
        return end;
    };
    // Nothing of this analysis is staged: the counters say so.
    auto failed = [&](const QString& why) {
        Label9->setText(QStringLiteral("0"));
        Label10->setText(QStringLiteral("0"));
        dialogs->message(this, why, MsgIcon::Exclamation);
        s.ImportBusy = false;
        Label8->hide();
        return finish(AnalysisEnd::Failed);
    };

    m_sincePump.invalidate();
    bool cancelled = false;
    // Every duplicate test reads inside one transaction; the staging writes come after it.
    Db::begin();
    DuplicateFinder duplicates;
    for (int i = 0; i < count; ++i) {
        if (m_stopRequested) {
            cancelled = true;
            break;
        }
        ImportedRecord r;
        bool noBandOrFreq = false;
        const RecordFault fault = AnalyseRecord(s.file, s.ImportRecords[i], ldaFile, typedOwnCall, &r, &noBandOrFreq);
        notes.addTwice(s.file, s.ImportRecords[i], r.twice);
        notes.addLineBreaks(s.file, s.ImportRecords[i], r.lineBreaks);
        notes.addTabs(s.file, s.ImportRecords[i], r.tabs);
        lostQsos << s.file.lostQsos(s.ImportRecords[i]);
        const int line = s.file.line(s.ImportRecords[i]);
        if (noBandOrFreq)
            (fault == RecordFault::None ? bandLoaded : bandOtherError) << line;
        switch (fault) {
        case RecordFault::Adif: adifErrors << line; break;
        case RecordFault::Date: dateErrors << line; break;
        case RecordFault::Time: timeErrors << line; break;
        case RecordFault::Mode: modeErrors << line; break;
        case RecordFault::CallControl: callControlErrors << line; break;
        case RecordFault::CallLength: callLengthErrors << line; break;
        case RecordFault::CallDamaged: callDamagedErrors << line; break;
        case RecordFault::CallCut: callCutErrors << line; break;
        case RecordFault::CutByEndOfFile: break;
        case RecordFault::None: break;
        }
        if (fault == RecordFault::None) {
            if (r.secondsOver59)
                secondsErrors << line;
            if (r.controlRemoved)
                ++cleaned;
            for (int k = 0; k < int(CutValue::Count); ++k)
                cuts[k] += r.wasCut(CutValue(k));
            if (s.ImportCancelRequested) {
                s.ImportCancelRequested = false;
                if (ask(this, kCancelQuestion) == MsgResult::Yes) {
                    cancelled = true;
                    break;
                }
            }
            QString error;
            const qint64 dupe = duplicates.find(logName, r.STATION_CALLSIGN, r.CALL, r.QSO_DATE, r.TIME_ON,
                                                    r.BAND, r.MODE, &error);
            if (dupe < 0) {
                // Without an answer the record is neither new nor a duplicate: the analysis stops.
                Db::rollback();
                return failed(error);
            }
            if (dupe == 0) {
                ++newQsos;
            } else {
                ++dupes;
                QList<int>& lines = sameLogQso[dupe];
                if (lines.isEmpty())
                    logQsos << dupe;
                lines << line;
            }
            staged.append(StagedRowFor(r, logName, dupe == 0 ? kNewQsoMark : QString::number(dupe)));
        }
        if (pumpDue()) {
            showCounts(i);
            pumpNow();
        }
    }
    showCounts(count);
    Db::rollback(); // only read

    QString error;
    if (!StageRows(staged, &error)) // all or none
        return failed(QStringLiteral("No se pudieron guardar los QSOs leídos.\n%1").arg(error));
    if (cancelled) {
        // The rows read so far stay staged; the window goes away.
        s.ImportBusy = false;
        if (!m_stopRequested)
            hide();
        return finish(AnalysisEnd::Cancelled);
    }

    // Each error counter's line, and after it the lines of the file where its QSOs begin.
    std::sort(adifErrors.begin(), adifErrors.end());
    const QList<int> none;
    const struct {
        const QList<int>& lines;
        const QList<int>& alsoOut; // counted too, kept out by another error
        ErrorFate fate;
        const char* text;
        const char* error;
    } errors[] = {
        {dateErrors, none, ErrorFate::NotLoaded, " error(es) Fecha", "Fecha"},
        {timeErrors, none, ErrorFate::NotLoaded, " error(es) QTR", "QTR"},
        {bandLoaded, bandOtherError, ErrorFate::LoadedWithoutBand, " error(es) Banda/Frec.", "Banda/Frec."},
        {adifErrors, none, ErrorFate::NotLoaded, " error(es) ADIF.", "ADIF"},
        {modeErrors, none, ErrorFate::NotLoaded, " error(es) Modo", "Modo"},
        {callControlErrors, none, ErrorFate::NotLoaded, " error(es) CALL con caracteres de control",
         "CALL con caracteres de control"},
        {callLengthErrors, none, ErrorFate::NotLoaded, " error(es) CALL de más de 20 caracteres",
         "CALL de más de 20 caracteres"},
        {callDamagedErrors, none, ErrorFate::NotLoaded, " error(es) CALL con caracteres ilegibles",
         "CALL con caracteres ilegibles"},
        {callCutErrors, none, ErrorFate::NotLoaded, " error(es) CALL cortado por su largo", "CALL cortado por su largo"},
        {secondsErrors, none, ErrorFate::LoadedWithoutSeconds, " error(es) QTR con segundos de más de 59",
         "QTR con segundos de más de 59"}};
    for (const auto& e : errors) {
        const qsizetype count = e.lines.size() + e.alsoOut.size();
        if (count == 0)
            continue;
        List2->addItem(QStringLiteral("> ") + QString::number(count) + QString::fromUtf8(e.text));
        const QString error = QString::fromUtf8(e.error);
        if (!e.lines.isEmpty())
            List2->addItem(ErrorLinesText(error, e.lines, e.fate));
        if (!e.alsoOut.isEmpty())
            List2->addItem(ErrorLinesText(error, e.alsoOut, ErrorFate::OtherError));
    }
    if (!lostQsos.isEmpty()) {
        const char* error = "sin <EOR> antes de su CALL";
        List2->addItem(QStringLiteral("> %1 error(es) %2").arg(lostQsos.size()).arg(QString::fromUtf8(error)));
        List2->addItem(LostQsoLinesText(QString::fromUtf8(error), lostQsos));
    }
    if (cleaned > 0)
        List2->addItem(QStringLiteral("> %1 QSO(s) con caracteres de control quitados").arg(cleaned));
    for (int k = 0; k < int(CutValue::Count); ++k)
        if (cuts[k] > 0)
            List2->addItem(QStringLiteral("> ") + CutValueText(CutValue(k), cuts[k]));
    // Several file QSOs on one QSO of the log: each replaces it, the last stays. Ten are named,
    // then how many more.
    int manyOnOne = 0;
    for (const qint64 id : logQsos) {
        const QList<int>& lines = sameLogQso[id];
        if (lines.size() > 1 && ++manyOnOne <= 10)
            List2->addItem(SameLogQsoText(lines));
    }
    if (manyOnOne > 10)
        List2->addItem(QStringLiteral("> Otros %1 QSOs del log tienen varios duplicados en el archivo: de cada uno queda "
                                      "solo el último si se reemplazan")
                           .arg(manyOnOne - 10));
    List2->addItems(notes.lines());
    s.ImportBusy = false;
    Label8->hide();
    // The counts show away from the focus, which goes to the lines: a reader is told them.
    Announcer::of(this)->say(Label1[8]->text() + QLatin1Char(' ') + Label9->text() + QStringLiteral(". ")
                             + Label1[7]->text() + QLatin1Char(' ') + Label10->text());
    return finish(AnalysisEnd::Completed);
}

void AdifImportWindow::LoadStagedQsosIntoLog()
{
    AdifImportState& s = importState();
    Dialogs* dialogs = platform().dialogs;
    const int dupes = numberIn(Label10);
    const int total = numberIn(Label6);
    s.ImportReplaceDupes = false;
    if (dupes != 0) {
        const QString q = QStringLiteral("de %1 QSOs hay %2 DUPlLICADOS\r\n\r\nLos desea Reemplazar?\r\n\r\nNota:\r\n"
                                         "Se consideran DUPLICADOS los QSOs en un entorno de 10 minutos")
                              .arg(total)
                              .arg(dupes);
        s.ImportReplaceDupes = ask(this, q) == MsgResult::Yes;
    }
    Command1->setEnabled(false);
    Command3->setEnabled(false);
    s.ImportBusy = true;
    m_stageRunning = true;
    Label8->setText(QStringLiteral("Cargando ..."));
    Label8->show();
    ProgressBar1->setRange(0, qMax(total, 1));
    ProgressBar1->setValue(0);
    m_sincePump.invalidate();

    const QString logName = app().CurrentLogName;
    QString error;
    bool failed = false;
    qint64 lastId = 0;
    StagedQsoLoader loader;
    // The staged rows are read one by one inside the load's transaction.
    StagedRowWalk rows;
    if (!loader.begin(&error) || !rows.start(&error)) {
        loader.rollback();
        failed = true;
    } else {
        int loaded = 0;
        StagedQsoRow staged;
        while (rows.next(&staged)) {
            if (m_stopRequested)
                break;
            const bool isNew = staged.Dupe == kNewQsoMark;
            if (!isNew && !s.ImportReplaceDupes)
                continue;
            const QsoRow q = NormaliseForLoad(staged.row);
            qint64 id = 0;
            const bool ok = isNew ? loader.insert(q, logName, &id, &error)
                                  : loader.update(q, logName, qint64(LeadingNumber(staged.Dupe)), &error);
            if (!ok) {
                failed = true;
                break;
            }
            if (isNew)
                lastId = id;
            ++loaded;
            if (pumpDue()) {
                ProgressBar1->setValue(qMin(loaded, ProgressBar1->maximum()));
                pumpNow();
            }
            if (s.ImportCancelRequested) {
                s.ImportCancelRequested = false;
                // What was loaded before a confirmed cancel stays in the log.
                if (ask(this, kCancelQuestion) == MsgResult::Yes)
                    break;
            }
        }
        rows.stop();
        if (!failed && rows.failed(&error))
            failed = true;
        ProgressBar1->setValue(qMin(loaded, ProgressBar1->maximum()));
        if (failed)
            loader.rollback();
        else if (!loader.commit(&error))
            failed = true;
    }

    s.ImportCancelRequested = false;
    s.ImportBusy = false;
    Label8->hide();
    if (failed) {
        // Nothing of this load stays in the log; the staged rows can be loaded again.
        dialogs->message(this, QStringLiteral("No se pudieron cargar los QSOs en el log.\n%1").arg(error),
                         MsgIcon::Exclamation);
        Command1->setEnabled(true);
        Command3->setEnabled(true);
        stageEnded();
        return;
    }
    MainWindow* main = Windows::form1();
    if (lastId > 0)
        main->Label4->setText(QString::number(lastId));
    main->ShowFirstPage();
    if (!m_stopRequested)
        hide();
    stageEnded();
}

void AdifImportWindow::RequestImportCancel(int key)
{
    if (key == 27)
        importState().ImportCancelRequested = true;
}

bool AdifImportWindow::ConfirmImportCancel()
{
    AdifImportState& s = importState();
    bool allow = true;
    if (s.ImportBusy || s.ImportCancelRequested)
        allow = ask(this, kCancelQuestion) == MsgResult::Yes;
    s.ImportCancelRequested = false;
    if (m_stageRunning) {
        // The stage stops at its next record and then closes the window.
        if (allow)
            m_stopRequested = true;
        return false;
    }
    s.ImportBusy = false;
    return allow;
}

void AdifImportWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        RequestImportCancel(27);
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool AdifImportWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        RequestImportCancel(27);
    return QDialog::eventFilter(watched, event);
}

void AdifImportWindow::closeEvent(QCloseEvent* e)
{
    if (!ConfirmImportCancel()) {
        e->ignore();
        return;
    }
    m_closedByUser = true;
    QDialog::closeEvent(e);
}
