#include "contest/contestanalysis.h"

#include "app/windows.h"
#include "main_window/qsolistreader.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "rules/country.h"
#include "store/database.h"
#include "store/province.h"
#include "store/qso.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSet>
#include <QShowEvent>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

// --- The analysis itself ---

QString RegionOfCall(const QString& call)
{
    if (!call.startsWith(QLatin1Char('L')) && !call.startsWith(QLatin1String("AY"))) {
        const QString two = call.left(2);
        if (two == QLatin1String("CW") || two == QLatin1String("CX"))
            return QStringLiteral("Uruguay");
        if (two == QLatin1String("PP") || two == QLatin1String("PU") || two == QLatin1String("PY"))
            return QStringLiteral("Brazil");
        if (two == QLatin1String("3G") || two == QLatin1String("CB") || two == QLatin1String("CA")
            || two == QLatin1String("CE"))
            return QStringLiteral("Chile");
        if (two == QLatin1String("ZP"))
            return QStringLiteral("Paraguay");
        if (two == QLatin1String("OA"))
            return QStringLiteral("Peru");
    }
    // Any other call is read as an Argentine one.
    const qsizetype slash = call.indexOf(QLatin1Char('/'));
    const QString suffix = slash >= 0 ? call.mid(slash + 1, 5) : call.mid(3, 10);
    return ProvinceFromSuffix(suffix).shown();
}

namespace {
struct ColumnWork {
    AnalysisColumn* out;
    QSet<QString> calls;
    QSet<QString> multipliers;
    QDateTime start;
    QDateTime end;
};

}

ContestAnalysisResult AnalyseContestRows(const QList<ContestQsoRow>& rows, MultiplierKind kind, bool ownCounts)
{
    ContestAnalysisResult result;
    ColumnWork cw{&result.cw, {}, {}, {}, {}};
    ColumnWork phone{&result.phone, {}, {}, {}, {}};
    QString ownRegion;
    bool first = true;
    for (const ContestQsoRow& r : rows) {
        if (r.Modo.isEmpty())
            continue;
        if (first) {
            first = false;
            result.ownCall = r.MyCall;
            if (!ownCounts)
                ownRegion = RegionOfCall(r.MyCall);
        }
        const bool isCw = r.Modo == QLatin1String("CW");
        ColumnWork& col = isCw ? cw : phone;
        ++col.out->qsos;
        // Duplicates and multipliers: CW, and SSB for the PHONE column (FM only counts).
        if (isCw || r.Modo == QLatin1String("SSB")) {
            if (col.calls.contains(r.Estacion)) {
                ++col.out->dupes;
            } else {
                col.calls.insert(r.Estacion);
                col.out->calls << r.Estacion;
            }
            QString value;
            if (kind == MultiplierKind::Country) {
                QString copy = r.Estacion;
                value = CountryOfCall(copy).shown();
            } else {
                value = r.RSR;
            }
            if (!value.isEmpty() && !col.multipliers.contains(value)
                && !(!ownRegion.isEmpty() && value == ownRegion)) {
                col.multipliers.insert(value);
                col.out->multipliers << value;
            }
        }
        const QDateTime moment = ContestStore::ContestQsoMoment(r);
        if (moment.isValid()) {
            if (!col.start.isValid())
                col.start = moment;
            col.end = moment;
        }
    }
    for (ColumnWork* col : {&cw, &phone}) {
        if (!col->start.isValid())
            continue;
        col->out->hasSpan = true;
        col->out->minutes = col->start.secsTo(col->end) / 60;
        if (col->out->minutes != 0)
            col->out->rate = int(qint64(col->out->qsos) * 60 / col->out->minutes);
    }
    return result;
}

bool ContestRowsForAnalysis(const QString& log, QList<ContestQsoRow>* rows, QString* error)
{
    rows->clear();
    QSqlQuery q;
    if (!Db::select(q, QStringLiteral("SELECT * FROM Tabla2 WHERE [Nombre Log]=? AND Modo<>'' "
                                      "ORDER BY Fecha, Hora, id"),
                    {log}, error))
        return false;
    while (q.next()) {
        rows->append(ContestStore::fromQuery(q));
    }
    return true;
}

// --- The window ---

namespace {
const QColor kDarkGreen(0, 64, 0);

QLabel* label(QWidget* parent, const QString& name, const QString& text)
{
    return named(new QLabel(text, parent), name);
}
}

ContestAnalysisWindow::ContestAnalysisWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form13"));
    setWindowTitle(QStringLiteral("Análisis"));
    QFont tahoma = font();
    tahoma.setFamily(QStringLiteral("Tahoma"));
    setFont(tahoma);

    Frame1 = named(new QGroupBox(QStringLiteral("Multiplicador"), this), QStringLiteral("Frame1"));
    Option1 = named(new QRadioButton(QStringLiteral("Provincia/País Corresponsal"), Frame1), QStringLiteral("Option1"));
    Option2 = named(new QRadioButton(QStringLiteral("Serie Recibida"), Frame1), QStringLiteral("Option2"));
    Check1 = named(new QCheckBox(QStringLiteral("Valen Propios"), Frame1), QStringLiteral("Check1"));
    auto* options = new QGridLayout(Frame1);
    options->addWidget(Option1, 0, 0);
    options->addWidget(Check1, 0, 1);
    options->addWidget(Option2, 1, 0);

    ListView1 = named(new ReadAsShown<QTreeWidget>(this), QStringLiteral("ListView1"));
    OfferShownColumnsToReaders(ListView1); // the zero-wide "Nombref" is no column for a reader
    ListView1->setAccessibleName(QStringLiteral("Concursos"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->header()->setMinimumSectionSize(0);
    ListView1->header()->setStretchLastSection(false);
    ListView1->setFixedHeight(130);
    ProgressBar1 = named(new QProgressBar(this), QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(14);

    Frame2 = named(new QGroupBox(this), QStringLiteral("Frame2"));
    Label13 = label(Frame2, QStringLiteral("Label13"), QString());
    Label13->setAlignment(Qt::AlignCenter);
    setForeColour(Label13, QColor(255, 0, 0));
    setBackColour(Label13, Qt::white);
    QFont bold = font();
    bold.setBold(true);
    Label13->setFont(bold);
    Label1.resize(3);
    Label1[0] = label(Frame2, QStringLiteral("Label1_0"), QStringLiteral("CW"));
    Label1[2] = label(Frame2, QStringLiteral("Label1_2"), QStringLiteral("PHONE"));
    for (QLabel* l : {Label1[0], Label1[2]})
        l->setFont(bold);

    const QStringList rowCaptions = {QStringLiteral("QSOs:"), QStringLiteral("Tiempo:"), QStringLiteral("Rate:"),
                                     QStringLiteral("Dupes:"), QStringLiteral("Mult's:")};
    Label2.resize(12);
    const int cwCaptions[] = {0, 1, 2, 4, 3};
    const int phoneCaptions[] = {8, 9, 10, 5, 11};
    auto value = [this](const char* name) { return label(Frame2, QLatin1String(name), QString()); };
    Label3 = value("Label3");
    Label4 = value("Label4");
    Label5 = value("Label5");
    Label11 = value("Label11");
    Label6 = value("Label6");
    Label10 = value("Label10");
    Label9 = value("Label9");
    Label8 = value("Label8");
    Label12 = value("Label12");
    Label7 = value("Label7");
    Label3->setText(QStringLiteral("0"));
    Label10->setText(QStringLiteral("0"));
    const QVector<QLabel*> cwValues = {Label3, Label4, Label5, Label11, Label6};
    const QVector<QLabel*> phoneValues = {Label10, Label9, Label8, Label12, Label7};

    List1 = named(new QListWidget(Frame2), QStringLiteral("List1"));
    List3 = named(new QListWidget(Frame2), QStringLiteral("List3"));
    for (QListWidget* l : {List1, List3}) {
        setForeColour(l, kDarkGreen);
        l->setFixedHeight(120);
    }
    // Work sets only: out of sight.
    List2 = named(new QListWidget(this), QStringLiteral("List2"));
    List4 = named(new QListWidget(this), QStringLiteral("List4"));
    Command1 = named(new QPushButton(QStringLiteral("Abrir"), this), QStringLiteral("Command1"));
    for (QWidget* w : std::initializer_list<QWidget*>{List2, List4, Command1})
        w->setVisible(false);

    auto* grid = new QGridLayout(Frame2);
    grid->addWidget(Label13, 0, 0, 1, 4);
    grid->addWidget(Label1[0], 1, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(Label1[2], 1, 2, 1, 2, Qt::AlignHCenter);
    for (int i = 0; i < 5; ++i) {
        Label2[cwCaptions[i]] = label(Frame2, QStringLiteral("Label2_%1").arg(cwCaptions[i]), rowCaptions[i]);
        Label2[phoneCaptions[i]] = label(Frame2, QStringLiteral("Label2_%1").arg(phoneCaptions[i]), rowCaptions[i]);
        grid->addWidget(Label2[cwCaptions[i]], 2 + i, 0);
        grid->addWidget(cwValues[i], 2 + i, 1);
        grid->addWidget(Label2[phoneCaptions[i]], 2 + i, 2);
        grid->addWidget(phoneValues[i], 2 + i, 3);
    }
    grid->addWidget(List1, 7, 0, 1, 2);
    grid->addWidget(List3, 7, 2, 1, 2);
    List1->setAccessibleName(Label1[0]->text() + QLatin1Char(' ') + Frame1->title());
    List3->setAccessibleName(Label1[2]->text() + QLatin1Char(' ') + Frame1->title());
    // Tab reaches the results after the logs, a column at a time, each read as the eye reads its
    // row: "CW QSOs: 2".
    for (int i = 0; i < 5; ++i) {
        m_results << Result{Label1[0], Label2[cwCaptions[i]], cwValues[i]};
        m_results << Result{Label1[2], Label2[phoneCaptions[i]], phoneValues[i]};
    }
    ChainTabOrder({ListView1, Label3, Label4, Label5, Label11, Label6, List1, Label10, Label9, Label8, Label12, Label7,
                   List3});
    NameResults();
    grid->setColumnMinimumWidth(1, 80);
    grid->setColumnMinimumWidth(3, 80);

    auto* all = new QVBoxLayout(this);
    all->addWidget(Frame1);
    all->addWidget(ListView1);
    all->addWidget(ProgressBar1);
    all->addWidget(Frame2);
    setFixedWidth(twips(5940));

    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &ContestAnalysisWindow::AnalyseContestLog);
    ActOnReturn(ListView1, [this] { AnalyseContestLog(); });
}

void ContestAnalysisWindow::NameResults()
{
    for (const Result& r : std::as_const(m_results))
        r.value->setAccessibleName(QStringLiteral("%1 %2 %3").arg(r.column->text(), r.caption->text(), r.value->text()));
}

void ContestAnalysisWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) {
        ListContestLogsForAnalysis();
        // The window opens in its list, on its first log: Return analyses it.
        ListView1->setFocus(Qt::OtherFocusReason);
    }
}

void ContestAnalysisWindow::reject()
{
    // Esc only hides the window; its choices stay for the next showing.
    hide();
}

void ContestAnalysisWindow::ListContestLogsForAnalysis()
{
    ListView1->clear();
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels({QStringLiteral("Nombref"), QStringLiteral("Nombre"), QStringLiteral("Tipo"),
                                QStringLiteral("QSOSs")});
    const int widths[] = {0, 2200, 1800, 1200};
    for (int i = 0; i < 4; ++i)
        ListView1->setColumnWidth(i, twips(widths[i]));
    QList<ContestLogInfo> logs;
    QString error;
    if (!ContestStore::ListContestLogs(&logs, &error)) {
        platform().dialogs->message(this, QStringLiteral("No se pudo leer la lista de concursos:\n%1").arg(error),
                                    MsgIcon::Exclamation);
        return;
    }
    for (const ContestLogInfo& log : logs) {
        if (log.qsos == 0)
            continue; // a log with only its header row
        auto* item = new QTreeWidgetItem(ListView1);
        item->setText(0, QStringLiteral("nombre2"));
        item->setText(1, log.name);
        item->setText(2, log.serialType);
        item->setText(3, QString::number(log.qsos));
    }
}

void ContestAnalysisWindow::AnalyseContestLog()
{
    QTreeWidgetItem* item = ListView1->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString log = item->text(1);
    // The list is disabled while the log is read: the keyboard comes back to it afterwards.
    const bool keys = ListView1->hasFocus();
    auto done = qScopeGuard([this, keys] {
        ListView1->setEnabled(true);
        NameResults();
        if (keys)
            FocusIfPossible(ListView1);
    });

    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    for (QListWidget* l : {List1, List2, List3, List4})
        l->clear();
    Label3->setText(QStringLiteral("0"));
    Label10->setText(QStringLiteral("0"));
    for (QLabel* l : {Label4, Label5, Label6, Label7, Label8, Label9, Label11, Label12, Label13})
        l->clear();
    ListView1->setEnabled(false);

    QList<ContestQsoRow> rows;
    QString error;
    if (!ContestRowsForAnalysis(log, &rows, &error)) {
        ListView1->setEnabled(true);
        if (keys)
            FocusIfPossible(ListView1);
        platform().dialogs->message(this, QStringLiteral("No se pudo leer el concurso %1:\n%2").arg(log, error),
                                    MsgIcon::Exclamation);
        return;
    }
    const ContestAnalysisResult r = AnalyseContestRows(
        rows, Option1->isChecked() ? MultiplierKind::Country : MultiplierKind::ReceivedExchange, Check1->isChecked());
    List1->addItems(r.cw.multipliers);
    List2->addItems(r.cw.calls);
    List3->addItems(r.phone.multipliers);
    List4->addItems(r.phone.calls);

    auto show = [](const AnalysisColumn& c, QLabel* qsos, QLabel* time, QLabel* rate, QLabel* dupes, QLabel* mults,
                   QListWidget* list) {
        if (c.qsos == 0)
            return;
        qsos->setText(QString::number(c.qsos));
        if (c.hasSpan && c.qsos != 1) {
            time->setText(QString::number(c.minutes) + QStringLiteral(" min."));
            rate->setText((c.rate >= 0 ? QString::number(c.rate) : QString()) + QStringLiteral(" QSOs/h."));
        }
        dupes->setText(QString::number(c.dupes));
        mults->setText(QString::number(list->count()));
    };
    Label13->setText(r.ownCall);
    Label3->setText(QString::number(r.cw.qsos));
    show(r.cw, Label3, Label4, Label5, Label11, Label6, List1);
    Label10->clear();
    show(r.phone, Label10, Label9, Label8, Label12, Label7, List3);

    ProgressBar1->setValue(100);
}

void ShowContestAnalysis()
{
    ContestAnalysisWindow* w = Windows::form13();
    w->setWindowModality(Qt::ApplicationModal);
    if (w->isVisible())
        w->ListContestLogsForAnalysis();
    w->show();
    w->activateWindow();
}
