#include "edit_search/searchwindow.h"

#include "app/windows.h"
#include "core/state.h"
#include "edit_search/search.h"
#include "formats/adif.h"
#include "main_window/mainwindow.h"
#include "main_window/qsolist.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "settings/layout.h"
#include "rules/entry_rules.h"
#include "store/qso.h"
#include "ui/adifsave.h"
#include "ui/announce.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QHideEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>

namespace {
const QColor kDarkGreen(0, 64, 0);

QPixmap satellitePicture()
{
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(40, 40, 40), 1));
    g.setBrush(QColor(70, 110, 200));
    g.drawRect(1, 9, 7, 6);
    g.drawRect(16, 9, 7, 6);
    g.setBrush(QColor(200, 200, 200));
    g.drawEllipse(QPointF(12, 12), 4, 4);
    g.drawLine(12, 8, 15, 3);
    return p;
}

QPixmap flagPicture()
{
    QPixmap p(67, 48);
    QPainter g(&p);
    const QColor celeste(116, 172, 223);
    g.fillRect(0, 0, 67, 16, celeste);
    g.fillRect(0, 16, 67, 16, Qt::white);
    g.fillRect(0, 32, 67, 16, celeste);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(132, 53, 17));
    g.setBrush(QColor(246, 180, 14));
    g.drawEllipse(QPointF(33.5, 24), 5, 5);
    g.setPen(QColor(120, 120, 120));
    g.setBrush(Qt::NoBrush);
    g.drawRect(0, 0, 66, 47);
    return p;
}
}

SearchWindow::SearchWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Exportar ..."));
    setModal(true);
    setFixedSize(twips(13740), twips(8520));

    Frame2 = place(new QGroupBox(QStringLiteral("Mi estación"), this), QStringLiteral("Frame2"), 120, 120, 1695, 1575);
    Label1 = place(new QLabel(QStringLiteral("Señal Distintiva"), Frame2), QStringLiteral("Label1"), 120, 300, 1455, 255);
    Text3 = place(new QLineEdit(Frame2), QStringLiteral("Text3"), 120, 540, 1455, 315);
    Label2 = place(new QLabel(QStringLiteral("Operador"), Frame2), QStringLiteral("Label2"), 120, 900, 1455, 255);
    Text4 = place(new QLineEdit(Frame2), QStringLiteral("Text4"), 120, 1140, 1455, 315);

    Command3 = place(new QPushButton(QStringLiteral("Buscar"), this), QStringLiteral("Command3"), 120, 1800, 1695, 855);
    Command4 = place(new QPushButton(QStringLiteral("Borrar Filtros"), this), QStringLiteral("Command4"), 120, 2880,
                     1695, 375);
    Command4->setEnabled(false);

    Frame3 = place(new QGroupBox(QStringLiteral("QSOs"), this), QStringLiteral("Frame3"), 1920, 120, 8175, 3135);
    Label8 = place(new QLabel(QStringLiteral("Corresponsal"), Frame3), QStringLiteral("Label8"), 120, 300, 1695, 255);
    Text5 = place(new QLineEdit(Frame3), QStringLiteral("Text5"), 120, 540, 1695, 315);
    Label9 = place(new QLabel(QStringLiteral("Modo"), Frame3), QStringLiteral("Label9"), 1920, 300, 1095, 255);
    Text6 = place(new QLineEdit(Frame3), QStringLiteral("Text6"), 1920, 540, 1095, 315);
    Label10 = place(new QLabel(QStringLiteral("Banda"), Frame3), QStringLiteral("Label10"), 3120, 300, 1095, 255);
    Text7 = place(new QLineEdit(Frame3), QStringLiteral("Text7"), 3120, 540, 1095, 315);
    Check1 = place(new QCheckBox(QStringLiteral("Satélite"), Frame3), QStringLiteral("Check1"), 4440, 540, 1200, 315);
    Image2 = place(new QLabel(Frame3), QStringLiteral("Image2"), 5700, 500, 360, 360);
    Image2->setPixmap(satellitePicture());
    Image2->setVisible(false);
    Label11 = place(new QLabel(QStringLiteral("Observaciones"), Frame3), QStringLiteral("Label11"), 120, 1020, 4095,
                    255);
    Text8 = place(new QLineEdit(Frame3), QStringLiteral("Text8"), 120, 1260, 4095, 315);
    Label3 = place(new QLabel(QStringLiteral("Desde"), Frame3), QStringLiteral("Label3"), 120, 1860, 735, 255);
    Text1 = place(new QLineEdit(Frame3), QStringLiteral("Text1"), 840, 1800, 1335, 315);
    Label4 = place(new QLabel(QStringLiteral("Hasta"), Frame3), QStringLiteral("Label4"), 2400, 1860, 735, 255);
    Text2 = place(new QLineEdit(Frame3), QStringLiteral("Text2"), 3120, 1800, 1335, 315);
    LabelBoxes({{Label1, Text3}, {Label2, Text4}, {Label8, Text5}, {Label9, Text6}, {Label10, Text7}, {Label11, Text8},
                {Label3, Text1}, {Label4, Text2}});
    for (QLineEdit* date : {Text1, Text2}) {
        date->setMaxLength(10);
        date->setAlignment(Qt::AlignCenter);
    }

    Frame4 = place(new QGroupBox(QStringLiteral("Lda"), Frame3), QStringLiteral("Frame4"), 5040, 1020, 3015, 1995);
    Check2 = place(new QCheckBox(QStringLiteral("Solo Argentinos"), Frame4), QStringLiteral("Check2"), 120, 300, 1800,
                   315);
    Option4 = place(new QRadioButton(QStringLiteral("Todos"), Frame4), QStringLiteral("Option4"), 240, 720, 1500, 315);
    Option3 = place(new QRadioButton(QStringLiteral("Confirmados"), Frame4), QStringLiteral("Option3"), 240, 1080,
                    1620, 315);
    Option2 = place(new QRadioButton(QStringLiteral("Subidos"), Frame4), QStringLiteral("Option2"), 240, 1440, 1500,
                    315);
    Option1 = place(new QRadioButton(QStringLiteral("No Subidos"), Frame4), QStringLiteral("Option1"), 1560, 1440,
                    1400, 315);
    Option4->setChecked(true);
    Option2->setVisible(false);
    Option1->setVisible(false);
    for (QRadioButton* o : {Option4, Option3, Option2, Option1})
        o->setEnabled(false);
    Image1 = place(new QLabel(Frame4), QStringLiteral("Image1"), 1900, 360, 1005, 720);
    Image1->setPixmap(flagPicture());
    Image1->setVisible(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(250);

    Command1 = place(new QPushButton(QStringLiteral("Exportar ADIF"), this), QStringLiteral("Command1"), 10200, 240,
                     3495, 975);
    Command6 = place(new QPushButton(QStringLiteral("Subir a LdA"), this), QStringLiteral("Command6"), 10200, 1320,
                     1695, 1695);
    Command8 = place(new QPushButton(QStringLiteral("Subir a eQSL"), this), QStringLiteral("Command8"), 12000, 1320,
                     1695, 1695);

    Label13 = place(new QLabel(QStringLiteral("Buscando ..."), this), QStringLiteral("Label13"), 120, 3360, 2895, 255);
    Label13->setVisible(false);
    Label12 = place(new QLabel(QStringLiteral("QSOs:"), this), QStringLiteral("Label12"), 3960, 3360, 735, 255);
    Label6 = place(new QLabel(this), QStringLiteral("Label6"), 4800, 3360, 1815, 255);

    Frame1 = place(new QGroupBox(this), QStringLiteral("Frame1"), 120, 3720, 13455, 4695);
    // Cells 1 to 16 dark green; sorted as every QSO list.
    ListView2 = place(new QsoListView(Search::Headers(), kDarkGreen, Frame1), QStringLiteral("ListView2"), 120, 240,
                      13215, 4335);
    ListView2->header()->setMinimumSectionSize(0);
    const QList<int> widths = Search::WidthsTwips();
    for (int c = 0; c < widths.size(); ++c)
        ListView2->setColumnWidth(c, twips(widths.at(c)));
    // Those widths were set for a smaller font than the list's: a column is never narrower than
    // its caption and the longest values it usually shows.
    SetUsualQsoListValues(ListView2);
    SetColumnThatGives(ListView2, kQsoListRemarksColumn, -1);
    ScaleListColumns(ListView2, 1.0);
    ListView2->header()->setSectionsClickable(true);
    // A reader names the list by its count: "QSOs:" and the number.
    LabelBoxes({{Label12, ListView2}, {Label6, ListView2}});

    Frame5 = new QGroupBox(QStringLiteral("Respuesta"), this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    // The panel and its box end inside the window, so the newest line at the box's foot shows.
    Frame5->resize(twips(13575), twips(8415));
    Frame5->setAutoFillBackground(true);
    ProgressBar1 = place(new QProgressBar(Frame5), QStringLiteral("ProgressBar1"), 240, 480, 11775, 375);
    RichTextBox1 = place(new QTextEdit(Frame5), QStringLiteral("RichTextBox1"), 240, 1200, 13215, 7095);
    Command7 = place(new QPushButton(QStringLiteral("Cerrar"), Frame5), QStringLiteral("Command7"), 12360, 360, 975,
                     615);
    Frame5->setVisible(false);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(5000);

    for (QLineEdit* box : {Text3, Text4, Text5, Text1, Text2, Text7})
        box->installEventFilter(this);
    for (QLineEdit* box : {Text3, Text4, Text5})
        KeepEditedTextToRule(box, KeyRule::CallPattern);
    for (QLineEdit* box : {Text1, Text2})
        KeepEditedTextToRule(box, KeyRule::Date);
    for (QLineEdit* box : {Text3, Text4, Text5, Text6, Text7})
        connect(box, &QLineEdit::textChanged, this, &SearchWindow::UpdateClearFiltersButton);
    for (QLineEdit* box : {Text8, Text1, Text2})
        connect(box, &QLineEdit::textChanged, this, &SearchWindow::ToggleSatelliteFilter);
    connect(Check1, &QCheckBox::toggled, this, &SearchWindow::ToggleSatelliteFilter);
    connect(Check2, &QCheckBox::toggled, this, &SearchWindow::ToggleArgentineOnlyFilter);
    connect(Timer1, &QTimer::timeout, this, &SearchWindow::BlinkSatelliteIcon);
    connect(Command3, &QPushButton::clicked, this, &SearchWindow::SearchLog);
    connect(Command4, &QPushButton::clicked, this, &SearchWindow::ClearFiltersAndSearch);
    connect(Command1, &QPushButton::clicked, this, &SearchWindow::ExportResultsToAdif);
    connect(Command7, &QPushButton::clicked, this, &SearchWindow::CloseResponsePanel);
    connect(Command6, &QPushButton::clicked, this, &SearchWindow::UploadResultsToLda);
    connect(Command8, &QPushButton::clicked, this, &SearchWindow::UploadResultsToEqsl);
    connect(Timer2, &QTimer::timeout, this, &SearchWindow::MarkUploadResponseTimeout);
    connect(ListView2->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { SortResultsByColumn(section + 1); });
    connect(ListView2, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { emit resultDoubleClicked(index.row()); });
    ActOnReturn(ListView2, [this] { emit resultDoubleClicked(ListView2->currentIndex().row()); });
    connect(this, &SearchWindow::resultDoubleClicked, this, &SearchWindow::EditSelectedSearchResult);

    // Hidden, without caption: the province-band table of the whole log.
    Command5 = place(new QPushButton(this), QStringLiteral("Command5"), 11520, 3240, 1095, 735);
    Command5->setVisible(false);
    connect(Command5, &QPushButton::clicked, this, [] { Windows::BuildProvinceBandTable(); });
    EnableExportByResultCount();
}

void SearchWindow::EditSelectedSearchResult()
{
    Windows::EditQsoFromList(ListView2, QStringLiteral("Form6"));
}

void SearchWindow::SetResults(QsoRowTable&& rows)
{
    const int n = rows.size();
    ListView2->rows()->setRows(std::move(rows));
    m_sort.reapply(ListView2);
    app().ListedQsoCount = n;
    Label6->setText(QString::number(n));
    EnableExportByResultCount();
}

void SearchWindow::EnableExportByResultCount()
{
    const bool any = LeadingNumber(Label6->text()) != 0 && !uploadRunning();
    for (QPushButton* b : {Command1, Command6, Command8})
        b->setEnabled(any);
}

void SearchWindow::SearchLog()
{
    if (m_searching || uploadRunning())
        return;
    // Enter searches without leaving the box: the box's leave check runs first ("40" in the
    // band box becomes "40M").
    if (auto* box = qobject_cast<QLineEdit*>(focusWidget()); box && !RunLeaveCheck(box))
        return;
    // A date that is no date is refused before anything changes.
    for (QLineEdit* box : {Text1, Text2}) {
        if (!ValidateDateFilter(box))
            return;
    }
    m_searching = true;
    Label6->setText(QStringLiteral("?"));
    EnableExportByResultCount();
    Label13->setText(QStringLiteral("Buscando ..."));
    Label13->setVisible(true);
    QCoreApplication::processEvents();
    ListView2->setVisible(false);
    // The rows of the last search go before the new ones are read: a long log is never held twice.
    ListView2->rows()->clear();

    Search::Filters f;
    f.myCall = Text3->text();
    f.operador = Text4->text();
    f.estacion = Text5->text();
    f.modo = Text6->text();
    f.banda = Text7->text();
    f.obs = Text8->text();
    f.from = Text1->text();
    f.to = Text2->text();
    f.satellite = Check1->isChecked();
    f.argentineOnly = Check2->isChecked();
    f.confirmedOnly = Option3->isChecked();

    QsoRowTable rows;
    QString error;
    const bool ok = Search::SearchLog(app().CurrentLogName, f, &rows, &error, [this](int read) {
        Label13->setText(QStringLiteral("Buscando ... ") + QString::number(read));
        QCoreApplication::processEvents();
    });
    Label13->setVisible(false);
    SetResults(std::move(rows));
    ListView2->setVisible(true);
    m_searching = false;
    // The count shows away from the focus: a reader is told it.
    Announcer::of(this)->say(Label12->text() + QLatin1Char(' ') + Label6->text());
    if (!ok)
        platform().dialogs->message(this, QStringLiteral("No se pudo buscar en el log:\n%1").arg(error),
                                    MsgIcon::Critical);
}

void SearchWindow::ClearFiltersAndSearch()
{
    for (QLineEdit* box : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8})
        box->setText(QString());
    Check1->setChecked(false);
    Check2->setChecked(false);
    SearchLog();
}

void SearchWindow::UpdateClearFiltersButton()
{
    bool any = Check1->isChecked() || Check2->isChecked();
    for (QLineEdit* box : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8})
        any = any || !box->text().isEmpty();
    Command4->setEnabled(any);
}

void SearchWindow::ToggleSatelliteFilter()
{
    if (Check1->isChecked()) {
        Timer1->start();
    } else {
        Timer1->stop();
        Image2->setVisible(true);
    }
    UpdateClearFiltersButton();
}

void SearchWindow::ToggleArgentineOnlyFilter()
{
    const bool on = Check2->isChecked();
    for (QRadioButton* o : {Option4, Option3, Option2, Option1})
        o->setEnabled(on);
    Image1->setVisible(on);
    ToggleSatelliteFilter();
}

void SearchWindow::BlinkSatelliteIcon()
{
    Image2->setVisible(!Image2->isVisible());
}

void SearchWindow::SortResultsByColumn(int column)
{
    m_sort.click(ListView2, column);
}

void SearchWindow::CloseResponsePanel()
{
    Frame5->setVisible(false);
}

bool SearchWindow::ValidateDateFilter(QLineEdit* box)
{
    if (Search::IsFilterDate(box->text()))
        return true;
    m_checking = true;
    platform().dialogs->message(this, QStringLiteral("Error en el formato de fecha!"), MsgIcon::Critical);
    box->setFocus();
    m_checking = false;
    return false;
}

void SearchWindow::NormalizeBandFilter()
{
    QString band = Text7->text().toUpper().trimmed();
    if (!band.isEmpty() && !band.contains(QLatin1Char('M')))
        band += QLatin1Char('M');
    if (band != Text7->text())
        Text7->setText(band);
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (box == Text3 || box == Text4 || box == Text5)
            return FilterKeyEvent(box, key, KeyRule::CallPattern);
        if (box == Text1 || box == Text2)
            return FilterKeyEvent(box, key, KeyRule::Date);
    }
    if (box && event->type() == QEvent::FocusOut && !m_checking) {
        // Leaving for another window (a message box, a file dialog) checks nothing.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            RunLeaveCheck(box);
    }
    return QDialog::eventFilter(watched, event);
}

bool SearchWindow::RunLeaveCheck(QLineEdit* box)
{
    if (box == Text7) {
        NormalizeBandFilter();
        return true;
    }
    if (box == Text1 || box == Text2)
        return ValidateDateFilter(box);
    return true;
}

void SearchWindow::ArmSearchWindowEvents()
{
    app().SearchListLoading = false;
    Frame5->move(twips(120), twips(45));
}

void SearchWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ArmSearchWindowEvents();
}

void SearchWindow::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        ArmSearchWindowEvents();
}

void SearchWindow::RestoreMainLogList()
{
    MainWindow* main = Windows::form1();
    main->ShowFirstPage();
    main->ListView2->setVisible(true);
}

void SearchWindow::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    // However the window goes (closed, or hidden by a finished export), the main list shows
    // page 1 with its count again: a delete made here has emptied it.
    if (!e->spontaneous())
        RestoreMainLogList();
}

void SearchWindow::reject()
{
    // Closing unloads the window: the next opening starts from its design state. A running
    // upload ends first. Hiding restores the main list.
    Windows::EndUploadRun(this);
    QDialog::reject();
    deleteLater();
}

void SearchWindow::ExportResultsToAdif()
{
    AskCommentAsQslMsg();
    const int n = int(LeadingNumber(Label6->text()));
    if (n == 0) {
        platform().dialogs->message(this, QStringLiteral("No hay QSOs para exportar!"), MsgIcon::Exclamation);
        return;
    }
    const bool qslMsg = app().UseCommentAsQslMsg;
    const Adif::RecordStream records = [this, n, qslMsg](QByteArray* bytes, const std::function<bool()>& spill,
                                                         int* lossyQsos, QString* error) {
        const QsoRowTable& table = ListView2->rows()->table();
        const int rows = qMin(n, table.size());
        for (int i = 0; i < rows; ++i) {
            bool lossy = false;
            if (!Search::AppendAdifRecord(*bytes, table, i, qslMsg, error, &lossy))
                return false;
            if (lossy)
                ++*lossyQsos;
            bytes->append("\r\n", 2);
            // A long list goes to the file a part at a time and keeps the window drawn while it
            // is written; no input is taken meanwhile, so the list stays as it is.
            if ((i + 1) % 1000 == 0) {
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                if (!spill())
                    return false;
            }
        }
        return true;
    };
    if (Adif::AdifSaveFlow(this, records) == Adif::SaveResult::Saved)
        Windows::form1()->ListView2->setVisible(true);
}

void SearchWindow::AskCommentAsQslMsg()
{
    app().UseCommentAsQslMsg = platform().dialogs->message(this, QStringLiteral("Desea usar el campo COMMENT como QSLMSG?"),
                                                           MsgIcon::Question, MsgButtons::YesNo, MsgResult::Yes)
                               == MsgResult::Yes;
}

void OpenSearchExport()
{
    AppState& s = app();
    MainWindow* main = Windows::form1();
    s.SearchListLoading = true;
    main->Label9->setText(QStringLiteral("Cargando ..."));
    main->Label9->setVisible(true);
    QCoreApplication::processEvents();

    // The count comes from the store, never from the main window's caption.
    QString error;
    const int count = QsoStore::countQsos(s.CurrentLogName, &error);
    if (count <= 0) {
        main->Label9->setVisible(false);
        if (count < 0)
            main->reportError(QStringLiteral("No se pudo leer el log \"%1\":\n%2").arg(s.CurrentLogName, error));
        else
            platform().dialogs->message(main, QStringLiteral("No hay QSOs para exportar!"), MsgIcon::Exclamation);
        return;
    }
    main->ListView2->setVisible(false);
    SearchWindow* w = Windows::newForm6();
    w->Text1->clear();
    w->Text2->clear();

    QsoRowTable rows;
    const bool ok = Search::ListLog(s.CurrentLogName, &rows, &error, [main](int read) {
        main->Label9->setText(QStringLiteral("Cargando ... ") + QString::number(read));
        QCoreApplication::processEvents();
    });
    main->Label9->setVisible(false);
    if (!ok) {
        main->ListView2->setVisible(true);
        delete w;
        main->reportError(QStringLiteral("No se pudo leer el log \"%1\":\n%2").arg(s.CurrentLogName, error));
        return;
    }
    w->SetResults(std::move(rows));
    w->exec();
}
