#include "online/provinceswindow.h"

#include "app/windows.h"
#include "core/services.h"
#include "core/state.h"
#include "edit_search/search.h"
#include "main_window/mainwindow.h"
#include "main_window/qsolistreader.h"
#include "online/provinces.h"
#include "online/website.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "store/qso.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include "ui/widgets.h"

#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QProgressBar>
#include <QTreeWidget>

namespace {

// Column indexes of the matrix.
constexpr int kNameColumn = 2;
constexpr int kFirstBandColumn = 3;

// A QSO worked: a blue disc with a white tick.
QPixmap workedPicture()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(40, 110, 200));
    g.drawEllipse(QRectF(1, 1, 14, 14));
    g.setPen(QPen(Qt::white, 2));
    g.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5)}));
    return p;
}

// A QSO confirmed: a green star.
QPixmap confirmedPicture()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 3.2 : 7.5;
        const double a = M_PI / 2 + i * M_PI / 5;
        const QPointF pt(8 + r * std::cos(a), 8.5 - r * std::sin(a));
        i == 0 ? star.moveTo(pt) : star.lineTo(pt);
    }
    star.closeSubpath();
    g.setPen(QPen(QColor(0, 90, 0), 1));
    g.setBrush(QColor(30, 170, 40));
    g.drawPath(star);
    return p;
}

// The LdA picture: the national colours with the service's initials.
QPixmap ldaPicture(int side)
{
    QPixmap p(side, side);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor blue(116, 172, 223);
    g.fillRect(0, 0, side, side / 3, blue);
    g.fillRect(0, side - side / 3, side, side / 3, blue);
    g.setBrush(QColor(246, 180, 14));
    g.setPen(Qt::NoPen);
    g.drawEllipse(QPointF(side / 2.0, side / 2.0), side / 9.0, side / 9.0);
    QFont f = g.font();
    f.setBold(true);
    f.setPixelSize(side / 4);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(0, 0, side, side / 3), Qt::AlignCenter, QStringLiteral("LdA"));
    g.setPen(QColor(60, 60, 60));
    g.setBrush(Qt::NoBrush);
    g.drawRect(0, 0, side - 1, side - 1);
    return p;
}

QLabel* picture(QWidget* parent, const QString& name, int left, int top, const QPixmap& pm)
{
    auto* l = new QLabel(parent);
    l->setPixmap(pm);
    l->setScaledContents(true);
    return place(l, name, left, top, 240, 240);
}
}

ProvincesWindow::ProvincesWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(QStringLiteral("Argentina en LdA"));
    setFixedSize(twips(13215), twips(8730));

    ImageList1 = {QIcon(workedPicture()), QIcon(workedPicture()), QIcon(confirmedPicture())};

    ProgressBar1 = place(new QProgressBar(this), QStringLiteral("ProgressBar1"), 360, 120, 3135, 375);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 26);
    ProgressBar1->setValue(0);

    Label1.resize(3);
    Image1 = picture(this, QStringLiteral("Image1"), 7080, 240, workedPicture());
    Label1[0] = place(new QLabel(QStringLiteral("Trabajado"), this), QStringLiteral("Label1_0"), 7320, 240, 975, 255);
    Image2 = picture(this, QStringLiteral("Image2"), 3840, 240, workedPicture());
    Label1[1] = place(new QLabel(QStringLiteral(" Subido (aún no Confirmado)"), this), QStringLiteral("Label1_1"), 4080,
                      240, 2775, 255);
    Image2->setVisible(false);
    Label1[1]->setVisible(false);
    Image3 = picture(this, QStringLiteral("Image3"), 8520, 240, confirmedPicture());
    Label1[2] = place(new QLabel(QStringLiteral("Confirmado"), this), QStringLiteral("Label1_2"), 8760, 240, 1095, 255);

    Frame1 = place(new QGroupBox(this), QStringLiteral("Frame1"), 240, 480, 10335, 7575);
    ListView2 = place(new ReadAsShown<QTreeWidget>(Frame1), QStringLiteral("ListView2"), 120, 360, 9975, 7095);
    // A reader is given the columns shown (not "Indice" and "ID"), and the table by the menu
    // entry's name: its frame has no title.
    OfferShownColumnsToReaders(ListView2);
    ListView2->setAccessibleName(QStringLiteral("Provincias Argentinas"));
    ListView2->setRootIsDecorated(false);
    ListView2->setUniformRowHeights(true);
    ListView2->setAllColumnsShowFocus(true);
    ListView2->header()->setMinimumSectionSize(0);
    ListView2->header()->setSectionsClickable(true);
    ListView2->setIconSize(QSize(16, 16));

    // The members panel is hidden; its QSO list is the matrix's input.
    Frame5 = place(new QGroupBox(QStringLiteral("Miembros de LdA"), Frame1), QStringLiteral("Frame5"), 120, 360, 9975,
                   7095);
    Frame5->setAutoFillBackground(true); // covers the matrix while it is open
    Frame5->setVisible(false);
    ListView1 = place(new QsoListView(Search::Headers(), QColor(), Frame5), QStringLiteral("ListView1"), 120, 240, 9735,
                      4695);
    List3 = place(new QListWidget(Frame5), QStringLiteral("List3"), 120, 5040, 8295, 1935);
    Command2 = place(new QPushButton(QStringLiteral("Command2"), Frame5), QStringLiteral("Command2"), 8520, 5040, 1335,
                     375);
    Command1 = place(new QPushButton(QStringLiteral("Miembros"), this), QStringLiteral("Command1"), 10680, 240, 2415, 375);
    Command1->setVisible(false);
    ListView1->setAllColumnsShowFocus(false);
    ListView1->header()->setMinimumSectionSize(0);
    // Every cell of the list is drawn in dark green (&H4000).
    QPalette green = ListView1->palette();
    green.setColor(QPalette::Text, colourFromWin(0x4000));
    ListView1->setPalette(green);

    Image4 = place(new ClickLabel(this), QStringLiteral("Image4"), 11040, 600, 1545, 1545);
    Image4->setPixmap(ldaPicture(twips(1545)));
    Image4->setScaledContents(true);
    Image4->setToolTip(QStringLiteral("Ir a la web (doble clic)"));

    Frame4 = place(new QGroupBox(QStringLiteral("Grillas"), this), QStringLiteral("Frame4"), 10680, 3120, 2415, 4935);
    Frame2 = place(new QGroupBox(QStringLiteral("Confirmadas"), Frame4), QStringLiteral("Frame2"), 240, 360, 1935, 2175);
    Frame3 = place(new QGroupBox(QStringLiteral("Trabajadas"), Frame4), QStringLiteral("Frame3"), 240, 2640, 1935, 2175);
    List1 = place(new QListWidget(Frame2), QStringLiteral("List1"), 360, 360, 1215, 1740);
    List2 = place(new QListWidget(Frame3), QStringLiteral("List2"), 360, 360, 1215, 1740);
    for (auto [list, colour] : {std::pair{List1, 0x8000u}, std::pair{List2, 0x80u}}) {
        setBackColour(list, colourFromWin(0xE0E0E0));
        QPalette p = list->palette();
        p.setColor(QPalette::Base, colourFromWin(0xE0E0E0));
        p.setColor(QPalette::Text, colourFromWin(colour));
        list->setPalette(p);
    }

    connect(ListView2->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { SortProvinceMatrix(section + 1); });
    connect(Image4, &ClickLabel::doubleClicked, this, &ProvincesWindow::OpenLdaWebSite);
    connect(Command1, &QPushButton::clicked, this, &ProvincesWindow::FetchLdaMembers);
    connect(Command2, &QPushButton::clicked, this, &ProvincesWindow::CloseLdaMembersPanel);
    ResetQsoList();
}

void ProvincesWindow::ResetQsoList()
{
    ListView1->rows()->clear();
    const QList<int> widths = Search::WidthsTwips();
    for (int c = 0; c < widths.size(); ++c)
        ListView1->setColumnWidth(c, twips(widths.at(c)));
}

void ProvincesWindow::AddQsoRows(QsoRowTable&& rows)
{
    // The list's palette draws every cell dark green.
    ListView1->rows()->appendRows(std::move(rows));
}

void ProvincesWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Built once per opening: the window is unloaded when it closes. A window that shows
    // the search window's table keeps it.
    if (!e->spontaneous() && !m_searchTable)
        BuildProvinceBandMatrix();
}

void ProvincesWindow::reject()
{
    QDialog::reject();
    deleteLater();
}

void ProvincesWindow::ResetMatrix()
{
    using namespace ProvinceAward;
    ListView2->clear();
    QStringList headers = {QStringLiteral("Indice"), QStringLiteral("ID"), QStringLiteral("Provincia")};
    headers << Bands();
    ListView2->setColumnCount(0);
    ListView2->setHeaderLabels(headers);
    const int widths[] = {0, 0, 2500, 700, 600, 600, 600, 600, 600, 600, 600, 600, 600, 500, 500};
    for (int c = 0; c < int(std::size(widths)); ++c)
        ListView2->setColumnWidth(c, twips(widths[c]));
    for (int c = kFirstBandColumn; c < headers.size(); ++c)
        ListView2->headerItem()->setTextAlignment(c, Qt::AlignCenter);
}

void ProvincesWindow::BuildProvinceBandMatrix()
{
    using namespace ProvinceAward;
    Frame4->setVisible(false);
    QCoreApplication::processEvents();
    List1->clear();
    List2->clear();
    ProgressBar1->setVisible(true);

    ResetMatrix();
    ProgressBar1->setRange(0, 26);
    ProgressBar1->setValue(0);

    // Each listed QSO is read into the same texts and counted at once: the list is never
    // copied.
    const QsoRowTable& table = ListView1->rows()->table();
    const int n = qMin(app().ListedQsoCount, table.size());
    MatrixBuilder builder;
    Input in;
    for (int r = 0; r < n; ++r) {
        const auto cells = QsoRowTable::split(table.row(r));
        Db::assignUtf8(in.band, cells[Search::Banda]);
        Db::assignUtf8(in.grid, cells[Search::SuGrilla]);
        Db::assignUtf8(in.lda, cells[Search::LdA]);
        Db::assignUtf8(in.satellite, cells[Search::Satelite]);
        Db::assignUtf8(in.province, cells[Search::Provincia]);
        builder.add(in);
    }
    const Matrix m = builder.finish();

    List1->addItems(m.confirmedGrids);
    List2->addItems(m.workedGrids);
    // The captions show their counts once a QSO has been read; "Trabajadas" always does.
    if (m.anyRow)
        Frame2->setTitle(QStringLiteral("Confirmadas (%1)").arg(List1->count()));
    Frame3->setTitle(QStringLiteral("Trabajadas (%1)").arg(List2->count()));

    const QColor nameColour[] = {colourFromWin(0), colourFromWin(0x40C0), colourFromWin(0x8000)};
    // A reader reads a mark as the word the legend gives its picture, after its band (an
    // uploaded cell shows the picture of a worked one).
    const QString markWord[] = {Label1[0]->text(), Label1[0]->text(), Label1[2]->text()};
    QList<QTreeWidgetItem*> rows;
    for (int e = 0; e < kEntityCount; ++e) {
        auto* item = new QTreeWidgetItem(QStringList{QStringLiteral("nombre1"), QString(), Entities()[e]});
        item->setForeground(kNameColumn, nameColour[qMax(0, int(m.best[e]))]);
        for (int b = 0; b < kBandCount; ++b) {
            item->setTextAlignment(kFirstBandColumn + b, Qt::AlignCenter);
            if (m.cells[e][b] != None) {
                item->setIcon(kFirstBandColumn + b, ImageList1[m.cells[e][b]]);
                item->setData(kFirstBandColumn + b, Qt::AccessibleTextRole,
                              Bands()[b] + QLatin1Char(' ') + markWord[m.cells[e][b]]);
            }
        }
        rows << item;
        ProgressBar1->setValue(e + 1);
    }
    auto* totals = new QTreeWidgetItem(
        QStringList{QStringLiteral("nombre1"), QString(), QStringLiteral("Confirmados/Trabajados")});
    for (int b = 0; b < kBandCount; ++b) {
        totals->setText(kFirstBandColumn + b, QStringLiteral("%1/%2").arg(m.confirmed[b]).arg(m.uploaded[b]));
        totals->setTextAlignment(kFirstBandColumn + b, Qt::AlignCenter);
    }
    rows << totals;
    ListView2->addTopLevelItems(rows);

    Frame4->setVisible(true);
    ListView2->setVisible(true);
    ProgressBar1->setVisible(false);
}

void ProvincesWindow::SortProvinceMatrix(int column)
{
    m_sort.click(ListView2, column);
}

void ProvincesWindow::OpenLdaWebSite()
{
    OpenServiceHomePage(this, Services::LdA);
}

void OpenProvincesAward()
{
    AppState& s = app();
    MainWindow* main = Windows::form1();
    // The count comes from the store, never from the main window's caption.
    QString error;
    const int count = QsoStore::countQsos(s.CurrentLogName, &error);
    if (count < 0) {
        main->reportError(QStringLiteral("No se pudo leer el log \"%1\":\n%2").arg(s.CurrentLogName, error));
        return;
    }
    if (count == 0) {
        platform().dialogs->message(main, QStringLiteral("No hay QSOs para mostrar!"), MsgIcon::Exclamation);
        return;
    }
    main->Label9->setText(QStringLiteral("Procesando ..."));
    main->Label9->setVisible(true);
    main->ProgressBar1->setMaximum(500);
    main->ProgressBar1->setVisible(true);
    main->ListView2->setVisible(false);
    QCoreApplication::processEvents();

    s.ListedQsoCount = 0;
    ProvincesWindow* w = Windows::newForm14();
    w->ResetQsoList();

    // The bar steps once per listed QSO and starts again after 500.
    const int start = qBound(0, main->ProgressBar1->value(), 500);
    QsoRowTable rows;
    const bool ok = ProvinceAward::LoadAwardRows(s.CurrentLogName, &rows, &error, [main, start](int listed) {
        main->ProgressBar1->setValue((start + listed) % 501);
        QCoreApplication::processEvents();
    });
    auto idle = [main] {
        main->Label9->setVisible(false);
        main->ProgressBar1->setVisible(false);
        main->ListView2->setVisible(true);
    };
    if (!ok) {
        idle();
        delete w;
        main->reportError(QStringLiteral("No se pudo leer el log \"%1\":\n%2").arg(s.CurrentLogName, error));
        return;
    }
    const int listed = rows.size();
    main->ProgressBar1->setValue((start + listed) % 501);
    w->AddQsoRows(std::move(rows));
    s.ListedQsoCount = listed;
    idle();
    w->exec();
}
