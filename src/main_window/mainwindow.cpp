#include "main_window/mainwindow.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/qsolistreader.h"
#include "platform/audio.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "ui/announce.h"
#include "ui/buttonlabel.h"
#include "ui/controlreaders.h"
#include "ui/widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <tuple>

namespace {
QLabel* caption(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h = 18)
{
    QLabel* l = make<QLabel>(parent, name, x, y, w, h);
    l->setText(text);
    return l;
}

QLineEdit* box(QWidget* parent, const QString& name, int x, int y, int w, int maxLength, bool centred,
               int h = 26)
{
    QLineEdit* e = make<QLineEdit>(parent, name, x, y, w, h);
    e->setMaxLength(maxLength);
    if (centred)
        e->setAlignment(Qt::AlignCenter);
    return e;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h)
{
    QPushButton* b = make<QPushButton>(parent, name, x, y, w, h);
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kProgramTitle));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    buildMenus();
    buildEntryLine();
    buildStationAndSatellite();
    buildLogList();
    buildEntryBoxes();
    // Tab: the entry line in its order, then the other controls as they stand on the screen:
    // the entry frame row by row, the satellite frame beside it, the paging row and the list.
    ChainTabOrder({Corresponsal, Fecha, Hora, RSE, RSR, Text1, Text2, Obs, Command7, Command13, Command14, Check1,
                   Label11, Combo1, mhz, Check2, Check3, Command2, Combo3, Command1, Command15, anterior, menos, mas, ultima,
                   Text3, Command8, ListView2});
    buildTimers();
    buildLookupControls();
    Windows::AddMasterMergeFrame(central); // hidden, never shown
    connectHandlers();
    // Design size and place on a 1366 x 768 screen, leaving room for the title bar and the
    // desktop's panels; CaptureMainLayout records it and fits the window to the real screen.
    resize(1360, 690);
    move(3, 0);
    setMinimumSize(640, 360);

    // The window previews every key and follows the focus of the entry fields.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    installEventFilter(this);
    // Its own Ctrl keys (HandleMainKeys), which its boxes never see.
    KeysTakenByWindow(this, {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::CTRL | Qt::Key_Q),
                             QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_W)});
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    archivo = menuBar()->addMenu(QStringLiteral("Archivo"));
    archivo->setObjectName(QStringLiteral("archivo"));
    auto addEntry = [this](QMenu* menu, const QString& name, const QString& text, const QKeySequence& key) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        QWidget::addAction(a); // shortcuts work while the menu bar is closed, in every child
        return a;
    };
    conf = addEntry(archivo, QStringLiteral("conf"), QStringLiteral("Configuración"), QKeySequence(QStringLiteral("Ctrl+C")));
    archivo->addSeparator();
    alog = addEntry(archivo, QStringLiteral("alog"), QStringLiteral("Abrir Log"), QKeySequence(QStringLiteral("Ctrl+A")));
    nuevo = addEntry(archivo, QStringLiteral("nuevo"), QStringLiteral("Nuevo Log"), QKeySequence(QStringLiteral("Ctrl+N")));
    borralog = addEntry(archivo, QStringLiteral("borralog"), QStringLiteral("Borrar Log"), QKeySequence());
    archivo->addSeparator();
    eadif = addEntry(archivo, QStringLiteral("eadif"), QStringLiteral("Buscar/Exportar"), QKeySequence(QStringLiteral("Ctrl+B")));
    // The LdA group: nothing shows or enables it, and its disabled Ctrl+Q leaves the
    // callsign lookup's Ctrl+Q alone.
    lda2 = addEntry(archivo, QStringLiteral("lda2"), QStringLiteral("Log de Argentina"), QKeySequence());
    lda2->setVisible(false);
    lados = archivo->addMenu(QStringLiteral("Log de Argentina"));
    lados->setObjectName(QStringLiteral("lados"));
    lados->menuAction()->setObjectName(QStringLiteral("lados"));
    lados->menuAction()->setVisible(false);
    lados->menuAction()->setEnabled(false);
    for (auto [entry, name, text, key] :
         {std::tuple{&suych, "suych", "Subir y Chequear Confirmaciones", "Ctrl+Q"},
          std::tuple{&ssub, "ssub", "Sólo Subir", "Ctrl+U"}}) {
        *entry = lados->addAction(QString::fromUtf8(text));
        (*entry)->setObjectName(QLatin1String(name));
        (*entry)->setEnabled(false);
        (*entry)->setShortcut(QKeySequence(QLatin1String(key)));
        (*entry)->setShortcutContext(Qt::WindowShortcut);
    }
    parg = addEntry(archivo, QStringLiteral("parg"), QStringLiteral("Provincias Argentinas"), QKeySequence(QStringLiteral("Ctrl+P")));
    iadif = addEntry(archivo, QStringLiteral("iadif"), QStringLiteral("Importar ADIF"), QKeySequence(QStringLiteral("Ctrl+I")));
    ppeerr = addEntry(archivo, QStringLiteral("ppeerr"), QStringLiteral("Perfiles"), QKeySequence());
    ppeerr->setVisible(false);
    hbackup = archivo->addMenu(QStringLiteral("Hacer BackUp"));
    hbackup->setObjectName(QStringLiteral("hbackup"));
    badif = addEntry(hbackup, QStringLiteral("badif"), QStringLiteral("ADIF"), QKeySequence(QStringLiteral("Ctrl+F")));
    badeda = addEntry(hbackup, QStringLiteral("badeda"), QStringLiteral("Base de Datos"), QKeySequence(QStringLiteral("Ctrl+D")));
    archivo->addSeparator();
    cabro = addEntry(archivo, QStringLiteral("cabro"), QStringLiteral("Concursos"), QKeySequence(QStringLiteral("Ctrl+O")));
    anacal = addEntry(archivo, QStringLiteral("anacal"), QStringLiteral("Análisis de Concurso"),
                      QKeySequence(QStringLiteral("Ctrl+M")));
    archivo->addSeparator();
    salir = addEntry(archivo, QStringLiteral("salir"), QStringLiteral("Salir"), QKeySequence(QStringLiteral("Ctrl+S")));

    ayuy = menuBar()->addMenu(QStringLiteral("Ayuda"));
    ayuy->setObjectName(QStringLiteral("ayuy"));
    acerca = addEntry(ayuy, QStringLiteral("acerca"), QStringLiteral("Acerca de ..."), QKeySequence(QStringLiteral("Ctrl+R")));
    Ayuda = addEntry(ayuy, QStringLiteral("Ayuda"), QStringLiteral("Ayuda"), QKeySequence(QStringLiteral("Ctrl+Y")));
    ac = addEntry(ayuy, QStringLiteral("ac"), QStringLiteral("Actualizaciones"), QKeySequence(QStringLiteral("Ctrl+Z")));
}

void MainWindow::buildEntryLine()
{
    QWidget* c = centralWidget();
    Frame1 = make<QGroupBox>(c, QStringLiteral("Frame1"), 8, 4, 698, 292);
    QFont big = font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);

    Label1.resize(12);
    Label1[0] = caption(Frame1, QStringLiteral("Label1_0"), QStringLiteral("Corresponsal"), 10, 22, 120);
    Corresponsal = box(Frame1, QStringLiteral("Corresponsal"), 10, 40, 150, 15, false, 30);
    Corresponsal->setFont(big);
    Command7 = button(Frame1, QStringLiteral("Command7"), QStringLiteral("?"), 164, 40, 26, 30);
    Command7->setToolTip(QStringLiteral("Buscar Corresponsal en log (Ctrl+X)"));
    Command13 = button(Frame1, QStringLiteral("Command13"), QStringLiteral("Q"), 192, 40, 26, 30);
    Command13->setToolTip(QStringLiteral("Buscar Corresponsal en QRZ (Ctrl+Q)"));
    Command14 = button(Frame1, QStringLiteral("Command14"), QStringLiteral("L"), 220, 40, 26, 30);
    Command14->setToolTip(QStringLiteral("Buscar Corresponsal en LdA (Ctrl+L)"));
    for (QPushButton* b : {Command7, Command13, Command14})
        b->setEnabled(false);
    Label1[11] = caption(Frame1, QStringLiteral("Label1_11"), QStringLiteral("País"), 252, 22, 170);
    Label18 = caption(Frame1, QStringLiteral("Label18"), QString(), 252, 44, 172, 22);
    setForeColour(Label18, QColor(0, 128, 0));
    QFont bold = font();
    bold.setBold(true);
    Label18->setFont(bold);
    m_countrySaid = new Announcer(Frame1, QStringLiteral("countrySaid"), Announcer::Pace::Settled);

    Label1[1] = caption(Frame1, QStringLiteral("Label1_1"), QStringLiteral("Fecha"), 10, 76, 100);
    Fecha = box(Frame1, QStringLiteral("Fecha"), 10, 94, 104, 10, true);
    Label1[2] = caption(Frame1, QStringLiteral("Label1_2"), QStringLiteral("Hora UTC"), 120, 76, 70);
    Hora = box(Frame1, QStringLiteral("Hora"), 120, 94, 64, 5, true);
    Fecha->setEnabled(false);
    Hora->setEnabled(false);
    Check1 = make<QCheckBox>(Frame1, QStringLiteral("Check1"), 196, 96, 110, 22);
    Check1->setText(QStringLiteral("QTR manual"));
    Check1->setFocusPolicy(Qt::NoFocus);
    Label11 = make<ButtonLabel>(Frame1, QStringLiteral("Label11"), 310, 96, 40, 22);
    Label11->setText(QStringLiteral("LU"));
    Label11->setAlignment(Qt::AlignCenter);
    Label11->setFrameShape(QFrame::Panel);
    Label11->setFrameShadow(QFrame::Raised);
    Label11->setCursor(Qt::PointingHandCursor);
    Label11->setVisible(false);
    m_timeChoiceSaid = new Announcer(Frame1, QStringLiteral("timeChoiceSaid"), Announcer::Pace::Now);

    Label1[4] = caption(Frame1, QStringLiteral("Label1_4"), QStringLiteral("RST e"), 10, 128, 50);
    RSE = box(Frame1, QStringLiteral("RSE"), 10, 146, 50, 3, true);
    RSE->setText(QStringLiteral("59"));
    Label1[5] = caption(Frame1, QStringLiteral("Label1_5"), QStringLiteral("RST r"), 66, 128, 50);
    RSR = box(Frame1, QStringLiteral("RSR"), 66, 146, 50, 3, true);
    RSR->setText(QStringLiteral("59"));
    Label1[6] = caption(Frame1, QStringLiteral("Label1_6"), QStringLiteral("Modo"), 122, 128, 90);
    Combo1 = make<QComboBox>(Frame1, QStringLiteral("Combo1"), 122, 146, 92, 26);
    Label1[7] = caption(Frame1, QStringLiteral("Label1_7"), QStringLiteral("MHz"), 220, 128, 60);
    mhz = make<QComboBox>(Frame1, QStringLiteral("mhz"), 220, 146, 66, 26);
    Label1[8] = caption(Frame1, QStringLiteral("Label1_8"), QStringLiteral("KHz"), 292, 128, 50);
    Text1 = box(Frame1, QStringLiteral("Text1"), 292, 146, 50, 3, true);
    Label1[9] = caption(Frame1, QStringLiteral("Label1_9"), QStringLiteral("Banda"), 350, 128, 70);
    Label7 = caption(Frame1, QStringLiteral("Label7"), QStringLiteral("80m"), 350, 146, 72, 26);
    Label7->setFont(bold);
    Label7->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // The band follows the MHz list, whose letters pick an entry at each key.
    m_bandSaid = new Announcer(Frame1, QStringLiteral("bandSaid"), Announcer::Pace::Settled);
    Combo2 = make<QComboBox>(Frame1, QStringLiteral("Combo2"), 350, 146, 72, 26);
    Combo2->setVisible(false);
    Combo1->setFocusPolicy(Qt::ClickFocus);
    mhz->setFocusPolicy(Qt::ClickFocus);

    Label1[10] = caption(Frame1, QStringLiteral("Label1_10"), QStringLiteral("Su Grilla"), 10, 180, 80);
    Text2 = box(Frame1, QStringLiteral("Text2"), 10, 198, 80, 6, true);
    Label1[3] = caption(Frame1, QStringLiteral("Label1_3"), QStringLiteral("Observaciones"), 96, 180, 120);
    Obs = box(Frame1, QStringLiteral("Obs"), 96, 198, 326, 50, false);

    Check2 = make<QCheckBox>(Frame1, QStringLiteral("Check2"), 10, 234, 110, 22);
    Check2->setText(QStringLiteral("Vía Satélite"));
    Check2->setFocusPolicy(Qt::NoFocus);
    Check3 = make<QCheckBox>(Frame1, QStringLiteral("Check3"), 124, 234, 100, 22);
    Check3->setText(QStringLiteral("No Borrar"));
    Check3->setFocusPolicy(Qt::NoFocus);
    // A check box sends the keyboard back to the callsign box as it changes, and a reader, told
    // of the box, is told of the check box's new state apart.
    m_checkSaid = new Announcer(Frame1, QStringLiteral("checkSaid"), Announcer::Pace::Now);
    Command2 = button(Frame1, QStringLiteral("Command2"), QStringLiteral("Ingresar QSO"), 296, 230, 126, 30);
    Label5 = caption(Frame1, QStringLiteral("Label5"), QStringLiteral("F5 edita último QSO        <enter> tab"), 10, 266, 412);

    LabelBoxes({{Label1[0], Corresponsal}, {Label1[1], Fecha}, {Label1[2], Hora}, {Label1[4], RSE}, {Label1[5], RSR},
                {Label1[6], Combo1}, {Label1[7], mhz}, {Label1[8], Text1}, {Label1[10], Text2}, {Label1[3], Obs}});

    NameTimeBoxByChoice();

    m_entryFields = {Corresponsal, Fecha, Hora, RSE, RSR, Text1, Text2, Obs};
    for (QWidget* w : m_entryFields)
        setBackColour(w, Qt::white);
}

void MainWindow::buildStationAndSatellite()
{
    QWidget* c = centralWidget();
    QFont bold = font();
    bold.setBold(true);

    Frame3 = make<QGroupBox>(c, QStringLiteral("Frame3"), 714, 4, 250, 130);
    Frame3->setTitle(QStringLiteral("Estación"));
    caption(Frame3, QStringLiteral("Label20"), QStringLiteral("Mi Señal:"), 10, 26, 80);
    Label2 = caption(Frame3, QStringLiteral("Label2"), QString(), 94, 26, 150);
    caption(Frame3, QStringLiteral("Label21"), QStringLiteral("Operador:"), 10, 56, 80);
    Label3 = caption(Frame3, QStringLiteral("Label3"), QString(), 94, 56, 150);
    caption(Frame3, QStringLiteral("Label22"), QStringLiteral("Mi Grilla:"), 10, 86, 80);
    Label8 = caption(Frame3, QStringLiteral("Label8"), QString(), 94, 86, 150);
    for (QLabel* l : {Label2, Label3, Label8})
        l->setFont(bold);
    Label4 = caption(Frame3, QStringLiteral("Label4"), QString(), 200, 108, 40);
    Label4->setVisible(false);

    Frame4 = make<QGroupBox>(c, QStringLiteral("Frame4"), 714, 140, 250, 156);
    Frame4->setTitle(QStringLiteral("Llamador CQ (F1 / Esc)"));
    Label13 = caption(Frame4, QStringLiteral("Label13"), QStringLiteral("Tx"), 10, 28, 40, 28);
    Label13->setAlignment(Qt::AlignCenter);
    Label13->setFont(bold);
    setBackColour(Label13, QColor(128, 0, 0));
    setForeColour(Label13, Qt::white);
    sFondo = make<QFrame>(Frame4, QStringLiteral("sFondo"), 60, 34, 176, 16);
    setBackColour(sFondo, QColor(192, 192, 192));
    sPorcentaje = make<QFrame>(sFondo, QStringLiteral("sPorcentaje"), 1, 1, 1, 14); // the bar inside its background
    setBackColour(sPorcentaje, QColor(0, 0, 255));
    Image1 = make<ClickLabel>(Frame4, QStringLiteral("Image1"), 10, 64, 230, 80);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setText(QStringLiteral("<b>VODadoza Tirvane</b><br>Libro de guardia"));
    Image2 = make<QLabel>(Frame4, QStringLiteral("Image2"), 10, 64, 0, 0);
    Image2->setVisible(false);

    // The satellite frame and the passes button sit in the entry frame, beside the entry line.
    Frame2 = make<QGroupBox>(Frame1, QStringLiteral("Frame2"), 432, 16, 256, 160);
    Frame2->setTitle(QStringLiteral("Satélite"));
    Combo3 = make<QComboBox>(Frame2, QStringLiteral("Combo3"), 10, 24, 150, 26);
    Combo3->setFocusPolicy(Qt::ClickFocus);
    Combo3->setAccessibleName(Frame2->title()); // the satellite list, by its frame
    NameListByCaption(Combo3);
    Command1 = button(Frame2, QStringLiteral("Command1"), QStringLiteral("Editar"), 166, 24, 80, 26);
    Subida = caption(Frame2, QStringLiteral("Subida"), QStringLiteral("Subida:"), 10, 58, 236);
    Bajada = caption(Frame2, QStringLiteral("Bajada"), QStringLiteral("Bajada:"), 10, 82, 236);
    Modo = caption(Frame2, QStringLiteral("Modo"), QStringLiteral("Modo:"), 10, 106, 236);
    Subtono = caption(Frame2, QStringLiteral("Subtono"), QStringLiteral("SubTono:"), 10, 130, 236);
    Frame2->setVisible(false);
    Command15 = button(Frame1, QStringLiteral("Command15"), QString(), 432, 184, 48, 48);
    Command15->setIcon(SatellitePicture());
    Command15->setIconSize(QSize(40, 40));
    Command15->setToolTip(QStringLiteral("Pasos en AMSAT LU"));
    Command15->setAccessibleName(Command15->toolTip()); // not the title of the frame it stands in
    Command15->setVisible(false);

    Command3 = button(c, QStringLiteral("Command3"), QStringLiteral("Actualizar tablas"), 1200, 4, 100, 24);
    Command5 = button(c, QStringLiteral("Command5"), QStringLiteral("Hacer Tabla!"), 1200, 30, 100, 24);
    Command9 = button(c, QStringLiteral("Command9"), QString(), 1200, 56, 100, 24);
    Command10 = button(c, QStringLiteral("Command10"), QString(), 1200, 82, 100, 24);
    for (QPushButton* b : {Command3, Command5, Command9, Command10})
        b->setVisible(false);
}

void MainWindow::buildLogList()
{
    QWidget* c = centralWidget();
    Frame5 = make<QGroupBox>(c, QStringLiteral("Frame5"), 8, 300, 1344, 72);
    Label6 = caption(Frame5, QStringLiteral("Label6"), QString(), 10, 8, 700, 22);
    QFont bold = font();
    bold.setBold(true);
    Label6->setFont(bold);
    Label9 = caption(Frame5, QStringLiteral("Label9"), QStringLiteral("Cargando log ..."), 720, 8, 150, 22);
    Label9->setVisible(false);
    ProgressBar1 = make<QProgressBar>(Frame5, QStringLiteral("ProgressBar1"), 880, 10, 200, 18);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 500);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(false);

    anterior = button(Frame5, QStringLiteral("anterior"), QStringLiteral("Primera"), 10, 38, 90, 28);
    menos = button(Frame5, QStringLiteral("menos"), QStringLiteral("Anterior"), 104, 38, 90, 28);
    mas = button(Frame5, QStringLiteral("mas"), QStringLiteral("Siguiente"), 198, 38, 90, 28);
    ultima = button(Frame5, QStringLiteral("ultima"), QStringLiteral("Ultima"), 292, 38, 90, 28);
    for (QPushButton* b : {anterior, menos, mas, ultima})
        b->setEnabled(false);
    Label10.resize(3);
    Label10[0] = caption(Frame5, QStringLiteral("Label10_0"), QStringLiteral("Página:"), 400, 43, 60);
    txt_pagina = caption(Frame5, QStringLiteral("txt_pagina"), QStringLiteral("0"), 462, 43, 50);
    Label10[1] = caption(Frame5, QStringLiteral("Label10_1"), QStringLiteral("Total:"), 520, 43, 50);
    txt_total = caption(Frame5, QStringLiteral("txt_total"), QStringLiteral("0"), 572, 43, 60);
    Label10[2] = caption(Frame5, QStringLiteral("Label10_2"), QStringLiteral("Página"), 650, 43, 56);
    Text3 = box(Frame5, QStringLiteral("Text3"), 708, 39, 56, 4, true);
    Text3->setText(QStringLiteral("1"));
    LabelBoxes({{Label10[2], Text3}});
    Command8 = button(Frame5, QStringLiteral("Command8"), QStringLiteral("Ir"), 770, 38, 50, 28);
    Command11 = button(Frame5, QStringLiteral("Command11"), QStringLiteral("Recargar"), 830, 38, 80, 28);
    Command11->setVisible(false);

    ListView2 = make<ReadAsShown<QTreeWidget>>(c, QStringLiteral("ListView2"), 8, 378, 1344, 282);
    ListView2->setRootIsDecorated(false);
    ListView2->setUniformRowHeights(true);
    ListView2->setAlternatingRowColors(false);
    ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView2->setFocusPolicy(Qt::ClickFocus);
    OfferShownColumnsToReaders(ListView2);
    // A reader names the list by the log's caption over it.
    LabelBoxes({{Label6, ListView2}});
}

void MainWindow::buildTimers()
{
    auto timer = [this](const QString& name, int ms, bool single = false) {
        auto* t = new QTimer(this);
        t->setObjectName(name);
        t->setInterval(ms);
        t->setSingleShot(single);
        return t;
    };
    Timer1 = timer(QStringLiteral("Timer1"), 1000);
    Timer2 = timer(QStringLiteral("Timer2"), 900, true);
    Timer3 = timer(QStringLiteral("Timer3"), 250);
    Timer4 = timer(QStringLiteral("Timer4"), 5000);
    Timer5 = timer(QStringLiteral("Timer5"), 5000);
    Timer6 = timer(QStringLiteral("Timer6"), 200);
    Timer7 = timer(QStringLiteral("Timer7"), 20000);
    Timer9 = timer(QStringLiteral("Timer9"), 150);
}

void MainWindow::focusIfPossible(QWidget* w)
{
    FocusIfPossible(w);
}

void MainWindow::reportError(const QString& text)
{
    platform().dialogs->message(this, text, MsgIcon::Exclamation);
}

void MainWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    RelayoutMainWindow();
}
