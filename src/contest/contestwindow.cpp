#include "contest/contestwindow.h"

#include "app/windows.h"
#include "contest/contestlog.h"
#include "contest/cwkeyer.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "formats/textfile.h"
#include "main_window/qsolistreader.h"
#include "main_window/utcclock.h"
#include "platform/audio.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/serial.h"
#include "rules/entry_rules.h"
#include "ui/announce.h"
#include "ui/controlreaders.h"
#include "ui/typedchoice.h"
#include "ui/widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

// Design places are in pixels of the 1366 x 768 design screen (15 twips a pixel); the client
// area is 13170 x 7725 twips.
namespace {
QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h = 20)
{
    QLabel* l = make<QLabel>(parent, name, x, y, w, h);
    l->setText(text);
    return l;
}

QLineEdit* entryBox(QWidget* parent, const QString& name, int x, int y, int w, int h, int maxLength)
{
    QLineEdit* e = make<QLineEdit>(parent, name, x, y, w, h);
    e->setMaxLength(maxLength);
    return e;
}

QCheckBox* check(QWidget* parent, const QString& name, const QString& text, int x, int y, int w)
{
    QCheckBox* c = make<QCheckBox>(parent, name, x, y, w, 22);
    c->setText(text);
    c->setFocusPolicy(Qt::NoFocus);
    return c;
}

// A list of contest QSOs; a screen reader is given its columns shown, as of the QSO lists.
QTreeWidget* reportList(QWidget* parent, const QString& name, int x, int y, int w, int h)
{
    QTreeWidget* t = make<ReadAsShown<QTreeWidget>>(parent, name, x, y, w, h);
    OfferShownColumnsToReaders(t);
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setFocusPolicy(Qt::ClickFocus);
    t->header()->setMinimumSectionSize(0);
    t->header()->setStretchLastSection(false);
    return t;
}

const QColor kGrey(128, 128, 128);

QColor buttonFace()
{
    return colourFromWin(0x8000000Fu);
}

QString contestFile(const char* name)
{
    return ProgramFolder::file(QLatin1String(name));
}
}

ContestWindow::ContestWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Concurso"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    QFont tahoma = font();
    tahoma.setFamily(QStringLiteral("Tahoma"));
    setFont(tahoma);
    buildMenu();
    buildEntryLine();
    buildLists();
    buildPanels();
    buildEntryBoxes();
    // Tab: date, time, callsign, exchanges, mode, then the others as they stand on the screen:
    // the top row, the lists, the CW panel and the MasterCheck column.
    ChainTabOrder({Fecha, Hora, Corresponsal, RSE, RSR, Combo1, Text2, Check2, Combo2, Check7, ListView2, ListView1,
                   Check3, Check4, Combo3, Check5, Check6, MCheck});
    buildTimers();
    buildKeyer();
    connectHandlers();
    resize(twips(13170), twips(7725) + menuBar()->sizeHint().height());

    // Start-up names the count of the MasterCheck calls; each new window shows it again.
    if (TextFile::exists(contestFile("master.txt")))
        Frame2->setTitle(QStringLiteral("MasterCheck (%1)").arg(app().MasterCallCount));

    // The window previews every key and follows the focus of the entry fields; it also sees
    // the program's other windows shown over it come and go.
    qApp->installEventFilter(this);
    // What is typed into the mode, band and MHz lists chooses as their own search does, and
    // the choice is made once the typing ends; their watch, made after the window's own, sees
    // the keys first.
    new TypedChoice(Combo1, [this] { ChangeContestMode(); });
    new TypedChoice(Combo2, [this] { ChangeContestBand(); });
    new TypedChoice(mhz, [this] { ShowContestBandForMhz(); });

    CaptureContestLayout();
    Timer1->start();
}

ContestWindow::~ContestWindow()
{
    // The keyer lets go of the port before the port goes.
    Keyer.reset();
}

void ContestWindow::buildMenu()
{
    opera = menuBar()->addMenu(QStringLiteral("Operaciones"));
    opera->setObjectName(QStringLiteral("opera"));
    auto entry = [this](const QString& name, const QString& text, const char* key) {
        QAction* a = opera->addAction(text);
        a->setObjectName(name);
        a->setShortcut(QKeySequence(QLatin1String(key)));
        a->setShortcutContext(Qt::WindowShortcut);
        QWidget::addAction(a);
        return a;
    };
    eca = entry(QStringLiteral("eca"), QStringLiteral("Exportar Cabrillo"), "Ctrl+C");
    ead = entry(QStringLiteral("ead"), QStringLiteral("Exportar ADIF"), "Ctrl+A");
    elo = entry(QStringLiteral("elo"), QStringLiteral("Eliminar Log"), "Ctrl+E");
    tbp = entry(QStringLiteral("tbp"), QStringLiteral("Transferir a Base Principal"), "Ctrl+T");
    amc = entry(QStringLiteral("amc"), QStringLiteral("Actualización MasterCheck"), "Ctrl+M");
    div = opera->addSeparator();
    div->setObjectName(QStringLiteral("div"));
    sdc = entry(QStringLiteral("sdc"), QStringLiteral("Salir de Concurso"), "Ctrl+S");
}

void ContestWindow::buildEntryLine()
{
    QWidget* c = centralWidget();
    QFont bold = font();
    bold.setBold(true);
    QFont big = bold;
    big.setPointSize(big.pointSize() + 4);

    Label5 = {label(c, QStringLiteral("Label5_0"), QStringLiteral("Concurso:"), 8, 6, 70),
              label(c, QStringLiteral("Label5_1"), QStringLiteral("Serie Tipo:"), 316, 6, 76)};
    Label2 = label(c, QStringLiteral("Label2"), QStringLiteral("Label2"), 80, 6, 230);
    Label2->setFont(bold);
    setForeColour(Label2, QColor(0, 0, 192));
    Label3 = label(c, QStringLiteral("Label3"), QStringLiteral("Label3"), 394, 6, 100);
    Label3->setFont(bold);
    Label9 = label(c, QStringLiteral("Label9"), QStringLiteral("0 QSOs "), 500, 6, 110);
    Label9->setFont(bold);
    m_countSaid = new Announcer(c, QStringLiteral("countSaid"), Announcer::Pace::Now);
    Label4 = label(c, QStringLiteral("Label4"), QString(), 500, 26, 60);
    Label4->setVisible(false);

    Label1.resize(11);
    Label1[3] = label(c, QStringLiteral("Label1_3"), QStringLiteral("Mi Señal Distintiva"), 8, 32, 130);
    Text2 = entryBox(c, QStringLiteral("Text2"), 8, 50, 130, 26, 15);
    Label1[4] = label(c, QStringLiteral("Label1_4"), QStringLiteral("        Fecha              Hora"), 146, 32, 154);
    Fecha = entryBox(c, QStringLiteral("Fecha"), 146, 50, 92, 26, 10);
    Hora = entryBox(c, QStringLiteral("Hora"), 242, 50, 56, 26, 5);
    for (QLineEdit* e : {Fecha, Hora}) {
        e->setAlignment(Qt::AlignCenter);
        e->setEnabled(false);
    }
    Check2 = check(c, QStringLiteral("Check2"), QStringLiteral("QTR Manual"), 302, 52, 94);
    setForeColour(Check2, QColor(255, 0, 0));
    Label1[6] = label(c, QStringLiteral("Label1_6"), QStringLiteral("Banda"), 400, 32, 70);
    Combo2 = make<QComboBox>(c, QStringLiteral("Combo2"), 400, 50, 68, 26);
    Label1[8] = label(c, QStringLiteral("Label1_8"), QStringLiteral("Modo"), 474, 32, 70);
    Combo1 = make<QComboBox>(c, QStringLiteral("Combo1"), 474, 50, 68, 26);
    Check7 = check(c, QStringLiteral("Check7"), QStringLiteral("&Fondo Oscuro"), 550, 52, 116);
    Check8 = check(c, QStringLiteral("Check8"), QStringLiteral("MasterCheck"), 666, 52, 86);
    Check8->setVisible(false);
    Check1 = check(c, QStringLiteral("Check1"), QStringLiteral("Num inc."), 666, 30, 86);
    Check1->setVisible(false);

    // The frequency group: hidden, its text goes into every stored QSO.
    Label1[5] = label(c, QStringLiteral("Label1_5"), QStringLiteral("MHz"), 616, 2, 30);
    mhz = make<QComboBox>(c, QStringLiteral("mhz"), 648, 0, 46, 24);
    Label1[10] = label(c, QStringLiteral("Label1_10"), QStringLiteral("KHz"), 696, 2, 28);
    Text1 = entryBox(c, QStringLiteral("Text1"), 724, 0, 30, 24, 3);
    Label6 = label(c, QStringLiteral("Label6"), QString(), 616, 28, 44);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1[5], mhz, Label1[10], Text1, Label6})
        w->setVisible(false);

    Label1[0] = label(c, QStringLiteral("Label1_0"), QStringLiteral("Corresponsal"), 8, 84, 180);
    Corresponsal = entryBox(c, QStringLiteral("Corresponsal"), 8, 102, 180, 36, 12);
    Label1[1] = label(c, QStringLiteral("Label1_1"), QStringLiteral("Serie Enviada"), 196, 84, 96);
    RSE = entryBox(c, QStringLiteral("RSE"), 196, 102, 96, 36, 6);
    Label1[2] = label(c, QStringLiteral("Label1_2"), QStringLiteral("Serie Recibida"), 296, 84, 96);
    RSR = entryBox(c, QStringLiteral("RSR"), 296, 102, 96, 36, 6);
    for (QLineEdit* e : {Corresponsal, RSE, RSR})
        e->setFont(big);
    for (QLineEdit* e : {RSE, RSR})
        e->setAlignment(Qt::AlignCenter);

    Label7 = label(c, QStringLiteral("Label7"), QStringLiteral("DUPLICADO"), 400, 108, 110, 26);
    Label7->setAlignment(Qt::AlignCenter);
    Label7->setFont(bold);
    setBackColour(Label7, QColor(255, 0, 0));
    setForeColour(Label7, Qt::white);
    Label7->setVisible(false);
    m_duplicateSaid = new Announcer(c, QStringLiteral("duplicateSaid"), Announcer::Pace::Now);

    LabelBoxes({{Label1[3], Text2}, {Label1[0], Corresponsal}, {Label1[1], RSE}, {Label1[2], RSR},
                {Label1[6], Combo2}, {Label1[8], Combo1}});
    // One caption stands over the date and the time: a reader names each box by its own word.
    const QStringList dateAndTime = Label1[4]->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Fecha->setAccessibleName(dateAndTime.value(0));
    Hora->setAccessibleName(dateAndTime.value(1));

    Frame5 = make<QGroupBox>(c, QStringLiteral("Frame5"), 546, 80, 204, 60);
    Frame5->setTitle(QStringLiteral("Multiplicador CAHF"));
    Label11 = label(Frame5, QStringLiteral("Label11"), QString(), 8, 24, 188, 28);
    Label11->setFont(bold);
    setForeColour(Label11, QColor(0, 128, 0));
    // The multiplier follows every key typed in the callsign box.
    m_multiplierSaid = new Announcer(c, QStringLiteral("multiplierSaid"), Announcer::Pace::Settled);

    m_entryFields = {Fecha, Hora, Corresponsal, RSE, RSR};
    for (QLineEdit* e : {Text2, Fecha, Hora, Corresponsal, RSE, RSR, Text1})
        setBackColour(e, Qt::white);
}

void ContestWindow::buildLists()
{
    QWidget* c = centralWidget();
    Frame3 = make<QGroupBox>(c, QStringLiteral("Frame3"), 8, 146, 742, 256);
    Frame3->setTitle(QStringLiteral("Log ..."));
    ListView2 = reportList(Frame3, QStringLiteral("ListView2"), 8, 20, 726, 228);
    Frame4 = make<QGroupBox>(Frame3, QStringLiteral("Frame4"), 8, 146, 726, 102);
    ListView1 = reportList(Frame4, QStringLiteral("ListView1"), 6, 18, 714, 78);
    Frame4->setVisible(false);
    SetEarlierContactsColumns();
    // The earlier contacts have no caption: a reader names them and their frame as the manual
    // does, not by the log's frame around them.
    for (QWidget* w : std::initializer_list<QWidget*>{Frame4, ListView1})
        w->setAccessibleName(QStringLiteral("QSOs anteriores"));
    // The longest values their columns usually show, which the scaled columns keep whole: the
    // band, the mode, the date and time as the log keeps them and reports; and the widest value
    // of the callsigns and the exchanges (serials, or fixed texts of letters and digits such as a
    // locator, as long as their boxes take).
    {
        const QStringList band = {QStringLiteral("160m")};
        const QStringList modes = {QStringLiteral("SSB"), QStringLiteral("CW")};
        const QStringList date = {QStringLiteral("20241228")};
        const QStringList time = {QStringLiteral("2359")};
        const QStringList report = {QStringLiteral("599")};
        const QStringList call = CallsignPositions();
        const QStringList exchange(RSE->maxLength(), KeysOf(KeyRule::Grid));
        // The log's QSOs: "Frec" (the band), "Modo", "Fecha", "Hora", "Estación", "RSe", "SerieE",
        // "Corresponsal", "RSr", "SerieR".
        const QList<QStringList> usual = {band, modes, date, time, {}, report, {}, {}, report, {}};
        const QList<QStringList> widest = {{}, {}, {}, {}, call, {}, exchange, call, {}, exchange};
        for (int c = 0; c < usual.size(); ++c) {
            SetUsualColumnValues(ListView2, c + 2, usual.at(c));
            SetColumnPositions(ListView2, c + 2, widest.at(c));
        }
        // The earlier contacts: the same without the reports.
        const QList<QStringList> earlierUsual = {band, modes, date, time, {}, {}, {}, {}};
        const QList<QStringList> earlierWidest = {{}, {}, {}, {}, call, exchange, call, exchange};
        for (int c = 0; c < earlierUsual.size(); ++c) {
            SetUsualColumnValues(ListView1, c + 2, earlierUsual.at(c));
            SetColumnPositions(ListView1, c + 2, earlierWidest.at(c));
        }
    }

    Frame2 = make<QGroupBox>(c, QStringLiteral("Frame2"), 756, 4, 116, 506);
    Frame2->setTitle(QStringLiteral("MasterCheck"));
    // The caption carries the count of the master list (tens of thousands of calls): its font
    // is made small enough, in whole points, for a five-digit count to show whole.
    QFont caption = Frame2->font();
    while (caption.pointSize() > 6
           && QFontMetrics(caption).horizontalAdvance(QStringLiteral("MasterCheck (99999)")) > Frame2->width() - 10)
        caption.setPointSize(caption.pointSize() - 1);
    Frame2->setFont(caption);
    MCheck = make<QTextEdit>(Frame2, QStringLiteral("MCheck"), 6, 20, 104, 480);
    // The calls keep the window's size of letters (set explicitly: an unset size would come
    // from the caption's smaller font).
    QFont calls = font();
    calls.setPointSizeF(calls.pointSizeF());
    MCheck->setFont(calls);
    MCheck->setReadOnly(true);
    MCheck->setFocusPolicy(Qt::ClickFocus);
    MCheck->setTabChangesFocus(true);
    List1 = make<QListWidget>(c, QStringLiteral("List1"), 620, 420, 60, 40);
    List2 = make<QListWidget>(c, QStringLiteral("List2"), 684, 420, 60, 40);
    List1->setVisible(false);
    List2->setVisible(false);
}

void ContestWindow::buildPanels()
{
    QWidget* c = centralWidget();
    QFont bold = font();
    bold.setBold(true);

    Frame1 = make<QGroupBox>(c, QStringLiteral("Frame1"), 8, 406, 742, 104);
    Frame1->setTitle(QStringLiteral("Macros CW"));
    const QStringList captions = {QStringLiteral("F1-CQ"),      QStringLiteral("F2-Serie"),
                                  QStringLiteral("F3-TU"),      QStringLiteral("F4-Mi Call"),
                                  QStringLiteral("F5-SuCall"),  QStringLiteral("F6-AGN?"),
                                  QStringLiteral("F7- NR?")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* m = label(Frame1, QStringLiteral("macros_%1").arg(i), captions[i], 8 + i * 104, 20, 100, 28);
        auto* key = new ClickLabel(Frame1);
        key->setObjectName(m->objectName());
        key->setGeometry(m->geometry());
        key->setText(m->text());
        delete m;
        key->setAlignment(Qt::AlignCenter);
        key->setFrameShape(QFrame::Panel);
        key->setFrameShadow(QFrame::Raised);
        macros << key;
    }
    Check3 = check(Frame1, QStringLiteral("Check3"), QStringLiteral("DTR"), 8, 56, 56);
    Check4 = check(Frame1, QStringLiteral("Check4"), QStringLiteral("RTS"), 66, 56, 56);
    Combo3 = make<QComboBox>(Frame1, QStringLiteral("Combo3"), 126, 54, 80, 26);
    Combo3->setFocusPolicy(Qt::ClickFocus);
    Combo3->setAccessibleName(QStringLiteral("Puerto")); // the keyer's port, beside its lines
    NameListByCaption(Combo3);
    Check5 = check(Frame1, QStringLiteral("Check5"), QStringLiteral("0T-9N"), 212, 56, 70);
    Check6 = check(Frame1, QStringLiteral("Check6"), QStringLiteral("Peso"), 286, 56, 60);
    HScroll1 = make<QScrollBar>(Frame1, QStringLiteral("HScroll1"), 350, 58, 170, 18);
    HScroll1->setOrientation(Qt::Horizontal);
    HScroll1->setRange(10, 40);
    HScroll1->setValue(20);
    HScroll1->setFocusPolicy(Qt::NoFocus);
    LabelVel = label(Frame1, QStringLiteral("LabelVel"), QStringLiteral("Vel 20 ppm"), 526, 56, 90);
    // The speed follows Left and Right typed in any box.
    m_speedSaid = new Announcer(Frame1, QStringLiteral("speedSaid"), Announcer::Pace::Now);
    Label10 = label(Frame1, QStringLiteral("Label10"), QString(), 8, 80, 600);
    Image1 = label(Frame1, QStringLiteral("Image1"), QString(), 620, 54, 24, 24);
    setBackColour(Image1, QColor(255, 0, 0));
    Image1->setVisible(false);
    Image2 = label(Frame1, QStringLiteral("Image2"), QString(), 648, 54, 24, 24);
    Picture1 = make<ClickLabel>(Frame1, QStringLiteral("Picture1"), 680, 50, 54, 44);
    Picture1->setFrameShape(QFrame::Panel);
    Picture1->setFrameShadow(QFrame::Sunken);
    Picture1->setToolTip(QStringLiteral("Keyer Manual (flecha abajo)"));
    Frame1->setVisible(false);

    Label13 = label(c, QStringLiteral("Label13"), QStringLiteral("Llamador CQ (F1)"), 8, 420, 150, 26);
    Label13->setFont(bold);
    Label8 = label(c, QStringLiteral("Label8"), QStringLiteral("Tx"), 164, 420, 40, 26);
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setFont(bold);
    setBackColour(Label8, QColor(64, 0, 0));
    setForeColour(Label8, Qt::white);
    sFondo = make<QFrame>(c, QStringLiteral("sFondo"), 212, 426, twips(2895), 14);
    setBackColour(sFondo, QColor(192, 192, 192));
    sPorcentaje = make<QFrame>(c, QStringLiteral("sPorcentaje"), 212, 426, twips(105), 14);
    setBackColour(sPorcentaje, QColor(0, 0, 255));
    if (platform().audio)
        MMControl1 = platform().audio->create(this);

    Command.resize(5);
    for (int i = 1; i <= 4; ++i) {
        Command[i] = make<QPushButton>(c, QStringLiteral("Command%1").arg(i), 620 + (i - 1) * 30, 470, 28, 24);
        Command[i]->setVisible(false);
    }
    Command[1]->setText(QStringLiteral("Cabrillo"));
    Command[2]->setText(QStringLiteral("ADIF"));
    Command[3]->setText(QStringLiteral("Eliminar"));
    Command[4]->setText(QStringLiteral("LogPPal"));
}

void ContestWindow::buildTimers()
{
    auto timer = [this](const QString& name, int ms) {
        auto* t = new QTimer(this);
        t->setObjectName(name);
        t->setInterval(ms);
        return t;
    };
    Timer1 = timer(QStringLiteral("Timer1"), 1000);
    Timer2 = timer(QStringLiteral("Timer2"), 500);
    Timer3 = timer(QStringLiteral("Timer3"), 250);
    Timer4 = timer(QStringLiteral("Timer4"), 5000);
}

void ContestWindow::connectHandlers()
{
    connect(Timer1, &QTimer::timeout, this, &ContestWindow::TickContestUtcClock);
    connect(Timer2, &QTimer::timeout, this, &ContestWindow::ShowCwOrVoicePanel);
    connect(Timer3, &QTimer::timeout, this, &ContestWindow::BlinkContestManualTime);
    connect(Timer4, &QTimer::timeout, this, &ContestWindow::CheckMasterCheckAge);
    connect(Check2, &QCheckBox::toggled, this, &ContestWindow::ToggleContestManualTime);
    connect(Check7, &QCheckBox::toggled, this, &ContestWindow::ToggleContestDarkBackground);
    connect(Check8, &QCheckBox::toggled, this, &ContestWindow::ToggleMasterCheckColumn);

    connect(sdc, &QAction::triggered, this, &ContestWindow::LeaveContest);
    // The exports, "Eliminar Log" and "Transferir a Base Principal" run the hidden buttons' clicks.
    connect(eca, &QAction::triggered, Command[1], &QPushButton::click);
    connect(ead, &QAction::triggered, Command[2], &QPushButton::click);
    connect(Command[1], &QPushButton::clicked, this, &ContestWindow::ExportCabrillo);
    connect(Command[2], &QPushButton::clicked, this, &ContestWindow::ExportContestAdif);
    connect(elo, &QAction::triggered, Command[3], &QPushButton::click);
    connect(tbp, &QAction::triggered, Command[4], &QPushButton::click);
    connect(Command[3], &QPushButton::clicked, this, &ContestWindow::DeleteContestLog);
    connect(Command[4], &QPushButton::clicked, this, &ContestWindow::TransferContestLog);
    connect(ListView2, &QTreeWidget::itemDoubleClicked, this, [] { Windows::EditSelectedContestQso(); });
    ActOnReturn(ListView2, [] { Windows::EditSelectedContestQso(); });
    connect(amc, &QAction::triggered, this, &ContestWindow::UpdateMasterCheckFile);

    connect(Corresponsal, &QLineEdit::textChanged, this, &ContestWindow::UpdateContestCallAids);
    connect(Text2, &QLineEdit::textChanged, this, &ContestWindow::LabelOwnCallMacroKey);
    // The count's name to readers holds the serial in the box, typed or set.
    connect(RSE, &QLineEdit::textChanged, this, &ContestWindow::RenewContestCount);
    connect(Check6, &QCheckBox::toggled, this, &ContestWindow::FocusContestCallsign);
    connect(Picture1, &ClickLabel::clicked, this, &ContestWindow::FocusContestCallsign);

    connect(Combo3, &QComboBox::currentIndexChanged, this, &ContestWindow::OpenCwPort);
    connect(Check3, &QCheckBox::toggled, this, &ContestWindow::SelectCwDtrLine);
    connect(Check4, &QCheckBox::toggled, this, &ContestWindow::SelectCwRtsLine);
    connect(HScroll1, &QScrollBar::valueChanged, this, &ContestWindow::SetCwSpeed);
}

// --- Loading and resizing ---

void ContestWindow::CaptureContestLayout()
{
    ContestWindowLayout = CaptureLayout(this);
    FitFormToScreen(this, height(), width(), x(), y(), true);
}

void ContestWindow::RelayoutContestWindow()
{
    if (ContestWindowLayout.isEmpty())
        return;
    ApplyLayout(this, ContestWindowLayout, true);
    // The lists' text never goes below the least that reads well.
    KeepListTextAtLeast(ListView2);
    KeepListTextAtLeast(ListView1);
    ScaleContestListColumns();
    // The list is hidden and shown again so that it repaints at its new size.
    if (ListView2->isVisible()) {
        ListView2->setVisible(false);
        ListView2->setVisible(true);
    }
}

void ContestWindow::ScaleContestListColumns()
{
    if (ContestWindowLayout.isEmpty() || ContestWindowLayout.at(0).Width <= 0 || ContestWindowLayout.at(0).Height <= 0)
        return;
    const QSize now = LayoutArea(this)->size();
    const double factor = std::min(double(now.width()) / ContestWindowLayout.at(0).Width,
                                   double(now.height()) / ContestWindowLayout.at(0).Height);
    ScaleListColumns(ListView2, factor);
    ScaleListColumns(ListView1, factor);
}

void ContestWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    RelayoutContestWindow();
}

// --- Activation ---

void ContestWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Shown by the chooser: the first time, and again after "Eliminar Log" hid it.
    if (!m_shownOnce || !e->spontaneous()) {
        m_shownOnce = true;
        Corresponsal->setFocus(Qt::OtherFocusReason); // the first box that takes the focus
        SetUpContestWindow();
    }
}

void ContestWindow::hideEvent(QHideEvent* e)
{
    // Hidden (or minimised), the window sees no release of Down: the hand key opens.
    CwKeyUp();
    QMainWindow::hideEvent(e);
}

bool ContestWindow::watchOtherWindow(QObject* watched, QEvent* event)
{
    // Another of the program's windows (Form5, Form7, Form9 ...) shown over this one: when it
    // goes, this window becomes active again and redoes its set-up. Message boxes, input
    // boxes and file dialogues are no windows of the program; the desktop giving the focus
    // back from another program shows and hides none of them.
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w == this || !w->isWindow() || !w->objectName().startsWith(QLatin1String("Form")))
        return false;
    if (type == QEvent::Show && isVisible())
        m_windowsOver.insert(w);
    else if (type == QEvent::Hide && m_windowsOver.remove(w) && isVisible())
        SetUpContestWindow();
    return false;
}

void ContestWindow::SetUpContestWindow()
{
    AppState& s = app();
    // 1. The MasterCheck age check follows.
    Timer4->start();
    // 2. The own call on the F4 key.
    LabelOwnCallMacroKey();
    // 3. The keyer ports.
    {
        const QSignalBlocker quiet(Combo3);
        Combo3->clear();
        for (int i = 1; i <= 20; ++i)
            Combo3->addItem(QStringLiteral("COM%1").arg(i));
        Combo3->setCurrentIndex(-1);
    }
    // 4. Port and key line as saved; a file that is missing, short or names no listed port
    //    gives COM1 on DTR.
    m_activating = true;
    QStringList cw;
    const bool cwRead = TextFile::readLines(contestFile("varCW.cfg"), &cw) && cw.size() >= 2 &&
                        Combo3->findText(cw.at(0)) >= 0;
    if (cwRead) {
        setComboText(Combo3, cw.at(0));
        if (qRound(LeadingNumber(cw.at(1))) == 1)
            Check3->setChecked(true);
        else
            Check4->setChecked(true);
    } else {
        setComboText(Combo3, QStringLiteral("COM1"));
        Check3->setChecked(true);
    }
    m_activating = false;
    // 5. The dark scheme as saved (only ever switched on here).
    QString osc;
    if (TextFile::readFirstLine(contestFile("varOsc.cfg"), &osc) && qRound(LeadingNumber(osc)) == 1)
        Check7->setChecked(true);
    // 6. Speed, and the band list rebuilt with the band kept.
    const QString band = Combo2->currentText();
    HScroll1->setValue(20);
    {
        const QSignalBlocker quiet(Combo2);
        Combo2->clear();
        Combo2->addItems({QStringLiteral("160m"), QStringLiteral("80m"), QStringLiteral("40m"), QStringLiteral("20m"),
                          QStringLiteral("15m"), QStringLiteral("10m"), QStringLiteral("6m"), QStringLiteral("2m")});
        Combo2->setCurrentIndex(-1);
    }
    setComboText(Combo2, band.isEmpty() ? QStringLiteral("80m") : band);
    // 7. The message bar empty.
    sPorcentaje->resize(0, sPorcentaje->height());
    // 8. Mode, band and the next exchange from the log.
    const QString log = Label2->text();
    QString error;
    if (Label3->text() == QLatin1String("Fija"))
        RSE->setText(Label4->text());
    const QString lastMode = ContestStore::LastContestModeOrBand(log, QStringLiteral("M"), &error);
    const QString lastBand = error.isEmpty() ? ContestStore::LastContestModeOrBand(log, QStringLiteral("B"), &error) : QString();
    if (!lastBand.isEmpty())
        setComboText(Combo2, lastBand);
    if (!lastMode.isEmpty())
        setComboText(Combo1, lastMode);
    if (Label3->text() != QLatin1String("Fija") && error.isEmpty())
        RSE->setText(ContestStore::NextSerial(
            ContestStore::LastSentContestSerial(log, Combo1->currentText(), Combo2->currentText(), &error)));
    if (!error.isEmpty())
        reportError(error);
    // 9. The lists' handlers act again.
    s.ContestWindowFilling = 0;
    // 10. The panel follows.
    Timer2->start();
}

// --- Clock and manual time ---

void ContestWindow::TickContestUtcClock()
{
    const QDateTime t = ClockMinuteShifted(ConfiguredUtcDifference());
    SetTextIfNew(Fecha, t.toString(QStringLiteral("dd/MM/yyyy")));
    SetTextIfNew(Hora, t.toString(QStringLiteral("HH:mm")));
}

void ContestWindow::ToggleContestManualTime()
{
    if (Check2->isChecked()) {
        Timer3->start();
        Fecha->setEnabled(true);
        Hora->setEnabled(true);
        Timer1->stop();
    } else {
        Timer3->stop();
        Fecha->setEnabled(false);
        Hora->setEnabled(false);
        setBackColour(Check2, buttonFace());
        Timer1->start();
    }
}

void ContestWindow::BlinkContestManualTime()
{
    setBackColour(Check2, backColour(Check2) == QColor(Qt::white) ? buttonFace() : QColor(Qt::white));
}

// --- CW or voice panel ---

void ContestWindow::ShowCwOrVoicePanel()
{
    Timer2->stop();
    ApplyPanelForMode();
}

void ContestWindow::ApplyPanelForMode()
{
    const bool cw = Combo1->currentText() == QLatin1String("CW");
    Frame1->setVisible(cw);
    for (QWidget* w : std::initializer_list<QWidget*>{sFondo, sPorcentaje, Label8, Label13})
        w->setVisible(!cw);
}

// --- Colour schemes ---

void ContestWindow::ToggleContestDarkBackground()
{
    if (Check7->isChecked())
        SetContestWindowDark();
    else
        SetContestWindowLight();
    focusIfPossible(Corresponsal);
}

void ContestWindow::setSchemeColour(const QColor& colour)
{
    // The menu bar keeps its own colours.
    if (!menuBar()->testAttribute(Qt::WA_SetPalette))
        menuBar()->setPalette(QApplication::palette(menuBar()));
    auto paint = [&colour](QWidget* w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, colour);
        p.setColor(w->backgroundRole(), colour);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    };
    paint(this);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1[3], Check7, Check8, Check2, Frame3, Frame5, Frame2,
                                                      Label5[0], Label5[1], Label2, Label3, Label1[6], Label1[8],
                                                      Label1[4], Label1[0], Label1[1], Label1[2]})
        paint(w);
}

void ContestWindow::SetContestWindowDark()
{
    setBackColour(ListView2, kGrey);
    setSchemeColour(kGrey);
}

void ContestWindow::SetContestWindowLight()
{
    setBackColour(ListView2, Qt::white);
    setSchemeColour(buttonFace());
}

void ContestWindow::ToggleMasterCheckColumn()
{
    // 13260 and 11355 twips are the outer widths; the frame takes 90 of them.
    resize(twips(Check8->isChecked() ? 13260 - 90 : 11355 - 90), height());
    focusIfPossible(Corresponsal);
}

// --- Leaving ---

bool ContestWindow::ConfirmLeaveContest()
{
    if (!Corresponsal->text().isEmpty()) {
        const MsgResult r = platform().dialogs->message(
            this, Corresponsal->text() + QStringLiteral(" sin registrar, lo descarta?"), MsgIcon::Question,
            MsgButtons::YesNo, MsgResult::No);
        if (r != MsgResult::Yes)
            return false;
    }
    saveKeyerSettings();
    return true;
}

void ContestWindow::LeaveContest()
{
    saveKeyerSettings();
    close();
}

void ContestWindow::saveKeyerSettings()
{
    // Both files are written; each one that fails is reported.
    saveCwPortChoice();
    QString error;
    if (!SaveDarkBackground(Check7->isChecked() ? 1 : 0, &error))
        reportError(error);
}

void ContestWindow::saveCwPortChoice()
{
    QString error;
    if (!SaveCwPortSettings(Combo3->currentText(), Check3->isChecked() ? 1 : 0, &error))
        reportError(error);
}

void ContestWindow::closeEvent(QCloseEvent* e)
{
    if (!ConfirmLeaveContest()) {
        e->ignore();
        return;
    }
    Timer1->stop();
    StopKeyerAndTransmitter();
    // The next use of the contest station starts from a new window.
    Windows::releaseForm4(this);
    QMainWindow::closeEvent(e);
}

bool SaveCwPortSettings(const QString& port, int dtrValue, QString* error)
{
    return TextFile::writeLines(contestFile("varCW.cfg"), {port, QString::number(dtrValue)}, error);
}

bool SaveDarkBackground(int value, QString* error)
{
    return TextFile::writeLines(contestFile("varOsc.cfg"), {QString::number(value)}, error);
}

// --- Shared small things ---

void ContestWindow::focusIfPossible(QWidget* w)
{
    FocusIfPossible(w);
}

void ContestWindow::reportError(const QString& text)
{
    platform().dialogs->message(this, text, MsgIcon::Exclamation);
}

