#include "testsupport.h"

#include "contest/contestfixture.h"
#include "edit_search/searchfixture.h"

#include "app/windows.h"
#include "contest/cabrillowindow.h"
#include "contest/contestanalysis.h"
#include "contest/contestchooser.h"
#include "contest/contestwindow.h"
#include "contest/recordeditor.h"
#include "core/state.h"
#include "edit_search/qsoeditwindow.h"
#include "edit_search/searchwindow.h"
#include "import_backup/backupwindow.h"
#include "import_backup/importwindow.h"
#include "main_window/aboutwindow.h"
#include "main_window/closingwindow.h"
#include "main_window/mainwindow.h"
#include "main_window/openlogwindow.h"
#include "main_window/satelliteeditor.h"
#include "main_window/satellites.h"
#include "main_window/workedbefore.h"
#include "online/lookupwindow.h"
#include "online/provinceswindow.h"
#include "settings/layout.h"
#include "settings/profileswindow.h"
#include "settings/settingswindow.h"
#include "store/province.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QPaintEngine>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QTreeWidget>

namespace {
// A small window laid out like the scaled windows: a frame with a label inside, a label with a
// font of its own, a control array of three boxes (the first at the left edge), a report list
// with Qt's inner widgets, a timer.
struct TestForm {
    QWidget form;
    QGroupBox* Frame1;
    QLabel* Label2;
    QLabel* Label3;
    QVector<QLineEdit*> Text1;
    QTreeWidget* List1;
    QTimer* Timer1;

    TestForm()
    {
        form.setObjectName("FormT");
        form.resize(400, 300);
        Frame1 = place(new QGroupBox(&form), "Frame1", QRect(20, 20, 200, 100));
        Label2 = place(new QLabel("Label2", Frame1), "Label2", QRect(10, 30, 80, 20));
        Label3 = place(new QLabel("Label3", &form), "Label3", QRect(240, 20, 100, 20));
        QFont f = Label3->font();
        f.setPointSizeF(8.5);
        Label3->setFont(f);
        for (int i = 0; i < 3; ++i)
            Text1 << place(new QLineEdit(&form), QString("Text1_%1").arg(i), QRect(70 * i, 150, 60, 24));
        List1 = place(new QTreeWidget(&form), "List1", QRect(20, 190, 360, 100));
        Timer1 = new QTimer(&form);
        Timer1->setObjectName("Timer1");
    }
    template <typename T>
    static T* place(T* w, const QString& name, const QRect& r)
    {
        w->setObjectName(name);
        w->setGeometry(r);
        return w;
    }
};

const LayoutRecord* find(const WindowLayout& layout, const QString& name, int index = -1)
{
    for (const LayoutRecord& r : layout)
        if (r.Name == name && r.Index == index)
            return &r;
    return nullptr;
}

// The visible named controls standing on a widget.
QList<QWidget*> controlsOn(QWidget* parent)
{
    QList<QWidget*> out;
    for (QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!c->isWindow() && c->isVisibleTo(parent->window()) && !c->objectName().isEmpty()
            && !c->objectName().startsWith("qt_"))
            out << c;
    }
    return out;
}

// Every visible control lies inside its parent and overlaps none of its siblings.
void checkPlacement(QWidget* parent, QStringList* faults)
{
    const QList<QWidget*> controls = controlsOn(parent);
    for (int i = 0; i < controls.size(); ++i) {
        QWidget* a = controls.at(i);
        if (!parent->rect().contains(a->geometry()))
            *faults << QString("%1 outside %2").arg(a->objectName(), parent->objectName());
        for (int k = i + 1; k < controls.size(); ++k) {
            if (a->geometry().intersects(controls.at(k)->geometry()))
                *faults << QString("%1 overlaps %2").arg(a->objectName(), controls.at(k)->objectName());
        }
        checkPlacement(a, faults);
    }
}

// The width a control's caption takes and the width the control gives it; 0 and 0 for a
// control without a caption.
QPair<int, int> captionWidths(QWidget* c)
{
    const QFontMetrics fm(c->font());
    if (auto* l = qobject_cast<QLabel*>(c)) {
        if (l->text().isEmpty())
            return {0, 0};
        if (!l->wordWrap())
            return {l->sizeHint().width(), l->width()};
        // Wrapped: no word may be wider than the label, and the lines must fit its height.
        const int room = l->contentsRect().width() - 2 * l->margin();
        int widest = 0;
        for (const QString& word : l->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
            widest = std::max(widest, fm.horizontalAdvance(word));
        return {l->heightForWidth(l->width()) > l->height() ? room + 1 : widest, room};
    }
    if (qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c)) {
        auto* b = static_cast<QAbstractButton*>(c);
        if (b->text().isEmpty())
            return {0, 0};
        return {b->sizeHint().width(), b->width()};
    }
    if (auto* b = qobject_cast<QPushButton*>(c)) {
        if (b->text().isEmpty())
            return {0, 0};
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.rect = b->rect();
        const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        int needed = fm.horizontalAdvance(QString(b->text()).remove('&'));
        if (!b->icon().isNull())
            needed += b->iconSize().width() + 4;
        return {needed, contents.width()};
    }
    return {0, 0};
}

// Every caption of a label, check box or button of the window fits its control.
void checkCaptions(QWidget* window, QStringList* faults)
{
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (c->window() != window || !c->isVisibleTo(window))
            continue;
        const auto [needed, room] = captionWidths(c);
        if (needed > room)
            *faults << QString("%1.%2 \"%3\": %4 > %5")
                           .arg(window->objectName(), c->objectName(),
                                c->property("text").toString().left(30))
                           .arg(needed)
                           .arg(room);
    }
}
}

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void captureRecordsTheDesign();
    void applyScales_data();
    void applyScales();
    void applyWithoutKeepAspect();
    void recordsWithoutPlaceOrFont();
    void fitToScreen_data();
    void fitToScreen();
    void mainWindowOnScreens_data();
    void mainWindowOnScreens();
    void contestWindowCapturedWhenMade();
    void listsShowTheirValuesWhole_data();
    void listsShowTheirValuesWhole();
    void widenedColumnKeepsEveryColumnInReach_data();
    void widenedColumnKeepsEveryColumnInReach();
    void captionsFitTheirControls_data();
    void captionsFitTheirControls();
};

void TestLayout::captureRecordsTheDesign()
{
    TestForm t;
    auto* far = TestForm::place(new QLabel(&t.form), "Far", QRect(40000, 10, 20, 20));
    const WindowLayout layout = CaptureLayout(&t.form);

    QCOMPARE(layout.size(), 10); // the window, 8 controls, the timer; no inner widgets
    QCOMPARE(layout[0].Name, QString("TheForm"));
    QCOMPARE(layout[0].Width, qint16(400));
    QCOMPARE(layout[0].Height, qint16(300));
    QCOMPARE(layout[0].Left, qint16(0));
    for (const LayoutRecord& r : layout)
        QVERIFY2(!r.Name.isEmpty() && !r.Name.startsWith("qt_"), qPrintable(r.Name));

    // A control inside a frame comes right after the frame, in its frame's units.
    QCOMPARE(layout[1].Name, QString("Frame1"));
    QCOMPARE(layout[2].Name, QString("Label2"));
    QCOMPARE(QRect(layout[2].Left, layout[2].Top, layout[2].Width, layout[2].Height), QRect(10, 30, 80, 20));
    // Control array members carry their index; 8.5 points is recorded as 8 (a half goes to even).
    const LayoutRecord* member = find(layout, "Text1", 2);
    QVERIFY(member);
    QCOMPARE(member->Left, qint16(140));
    QVERIFY(!find(layout, "Text1_2"));
    QCOMPARE(find(layout, "Label3")->FontSize, qint16(8));
    QCOMPARE(find(layout, "Label2")->FontSize, qint16(QApplication::font().pointSizeF() + 0.5));
    // A timer has neither place nor font; a value beyond 16 bits is recorded as 0.
    const LayoutRecord* timer = find(layout, "Timer1");
    QVERIFY(timer);
    QCOMPARE(timer->Width + timer->Height + timer->FontSize, 0);
    QCOMPARE(find(layout, "Far")->Left, qint16(0));
    QCOMPARE(find(layout, "Far")->Top, qint16(10));
    delete far;
}

void TestLayout::applyScales_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("text0");  // Text1(0), directly on the window, at its left edge
    QTest::addColumn<QRect>("text2");  // Text1(2)
    QTest::addColumn<QRect>("frame");  // Frame1, on the window
    QTest::addColumn<QRect>("inside"); // Label2, inside the frame
    QTest::addColumn<double>("font");  // Label3's 8.5 points, recorded as 8
    QTest::addColumn<double>("inheritedFont"); // Label2 has no font of its own

    const double app = qRound(QApplication::font().pointSizeF());
    QTest::newRow("design size") << QSize(400, 300) << QRect(0, 150, 60, 24) << QRect(140, 150, 60, 24)
                                 << QRect(20, 20, 200, 100) << QRect(10, 30, 80, 20) << 8.0 << app;
    // Twice as wide: sizes stay, controls on the window move right by a quarter of the design width.
    QTest::newRow("twice as wide") << QSize(800, 300) << QRect(100, 150, 60, 24) << QRect(240, 150, 60, 24)
                                   << QRect(120, 20, 200, 100) << QRect(10, 30, 80, 20) << 8.0 << app;
    QTest::newRow("twice as tall") << QSize(400, 600) << QRect(0, 225, 60, 24) << QRect(140, 225, 60, 24)
                                   << QRect(20, 95, 200, 100) << QRect(10, 30, 80, 20) << 8.0 << app;
    // 0.8 wide and 0.6 tall: factor 0.6, and no control is pushed left of the window.
    QTest::newRow("0.8 x 0.6") << QSize(320, 180) << QRect(0, 90, 36, 14) << QRect(84, 90, 36, 14)
                               << QRect(12, 12, 120, 60) << QRect(6, 18, 48, 12) << 4.8 << app * 0.6;
}

void TestLayout::applyScales()
{
    QFETCH(QSize, size);
    TestForm t;
    const WindowLayout layout = CaptureLayout(&t.form);
    // Another size first: each resize starts again from the design values.
    t.form.resize(1000, 1000);
    ApplyLayout(&t.form, layout, true);
    t.form.resize(size);
    ApplyLayout(&t.form, layout, true);

    QTEST(t.Text1[0]->geometry(), "text0");
    QTEST(t.Text1[2]->geometry(), "text2");
    QTEST(t.Frame1->geometry(), "frame");
    QTEST(t.Label2->geometry(), "inside");
    QTEST(t.Label3->font().pointSizeF(), "font");
    QTEST(t.Label2->font().pointSizeF(), "inheritedFont");
    QVERIFY(t.Label2->testAttribute(Qt::WA_SetFont));
    QCOMPARE(LayoutScaleX, size.width() / 400.0);
    QCOMPARE(LayoutScaleY, size.height() / 300.0);
}

void TestLayout::applyWithoutKeepAspect()
{
    TestForm t;
    const WindowLayout layout = CaptureLayout(&t.form);
    t.form.resize(800, 150);
    ApplyLayout(&t.form, layout, false);
    // Each axis by its own factor, nothing shifted; fonts by the height factor.
    QCOMPARE(t.Text1[2]->geometry(), QRect(280, 75, 120, 12));
    QCOMPARE(t.Label2->geometry(), QRect(20, 15, 160, 10));
    QCOMPARE(t.Label3->font().pointSizeF(), 4.0);
}

void TestLayout::recordsWithoutPlaceOrFont()
{
    TestForm t;
    WindowLayout layout = CaptureLayout(&t.form);
    for (LayoutRecord& r : layout) {
        if (r.Name == "Timer1") {
            r.Left = 5; // a timer cannot take a place
            r.Width = 50;
        }
        if (r.Name == "Label3")
            r.FontSize = 0; // no font recorded: the font stays
    }
    LayoutRecord stray;
    stray.Name = "Missing";
    stray.Width = 10;
    layout << stray;
    const QFont before = t.Label3->font();
    t.form.resize(200, 150);
    ApplyLayout(&t.form, layout, true);
    QCOMPARE(t.Label3->font().pointSizeF(), before.pointSizeF());
    QCOMPARE(t.Label3->geometry(), QRect(120, 10, 50, 10));
    QCOMPARE(t.Text1[1]->geometry(), QRect(35, 75, 30, 12));

    // A layout whose window size is 0 keeps the factors of the call before.
    layout[0].Width = 0;
    layout[0].Height = 0;
    t.form.resize(800, 600);
    ApplyLayout(&t.form, layout, true);
    QCOMPARE(LayoutScaleX, 0.5);
    QCOMPARE(t.Text1[1]->geometry(), QRect(35, 75, 30, 12));
}

void TestLayout::fitToScreen_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<bool>("keepAspect");
    QTest::addColumn<QRect>("window");
    // The design size and place of the main window: 1360 x 690 at 3, 0.
    QTest::newRow("1366x768") << QRect(0, 0, 1366, 768) << true << QRect(3, 0, 1360, 690);
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << true << QRect(4, 0, 1912, 970);
    QTest::newRow("1024x600 with a top panel") << QRect(0, 32, 1024, 568) << true << QRect(2, 32, 1006, 510);
    QTest::newRow("1024x600 each axis") << QRect(0, 0, 1024, 600) << false << QRect(2, 0, 1020, 539);
}

void TestLayout::fitToScreen()
{
    QFETCH(QRect, available);
    QFETCH(bool, keepAspect);
    QWidget w;
    w.setMinimumSize(10, 10);
    FitFormToArea(&w, 690, 1360, 3, 0, keepAspect, available);
    QTEST(QRect(w.pos(), w.size()), "window");
}

void TestLayout::mainWindowOnScreens_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("userSize"); // a size the operator gives the window afterwards
    QTest::addColumn<bool>("satellite");
    QTest::addColumn<bool>("wholePage"); // the page of 20 QSOs is in view without scrolling
    // The widths of the log list's columns where the design's widths hold its text: the design's
    // scaled, but for the frequency, the callsigns of 10 wide characters and the satellite's and
    // the province's names; the remarks give the others room, so that every column is in view.
    QTest::addColumn<QList<int>>("columnWidths");
    const QList<int> none;
    QTest::newRow("1366x768") << QRect(0, 0, 1366, 768) << QSize() << false << true
                              << QList<int>{0, 0, 125, 50, 64, 50, 50, 50, 86, 66, 125, 125, 104, 66, 66, 66, 126, 123};
    QTest::newRow("1366x768 with panels") << QRect(0, 27, 1366, 709) << QSize() << false << true
                                          << QList<int>{0, 0, 115, 46, 59, 47, 46, 46, 79, 61, 115, 115, 95, 61, 61, 61, 116, 113};
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << QSize() << false << true
                               << QList<int>{0, 0, 174, 70, 88, 70, 70, 70, 121, 93, 174, 174, 158, 93, 93, 93, 175, 172};
    QTest::newRow("1024x600") << QRect(0, 0, 1024, 600) << QSize() << false << false << none;
    QTest::newRow("1024x600 satellite mode") << QRect(0, 0, 1024, 600) << QSize() << true << false << none;
    QTest::newRow("1920x1080, made narrow") << QRect(0, 0, 1920, 1080) << QSize(900, 800) << true << true << none;
}

namespace {
// A paint device that keeps the texts painted on it, as painted (cut with "..." where the widget
// cut them), each with the place it was painted at and the width it took.
class PaintedTexts : public QPaintDevice {
public:
    explicit PaintedTexts(const QWidget* w) : m_widget(w) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    struct Text {
        QPointF start; // in the widget
        qreal end;     // the right edge of its last letter
        QString text;
    };
    QList<Text> texts;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_widget->width();
        case PdmHeight: return m_widget->height();
        case PdmDpiX: case PdmPhysicalDpiX: return m_widget->logicalDpiX();
        case PdmDpiY: case PdmPhysicalDpiY: return m_widget->logicalDpiY();
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(m);
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(PaintedTexts* owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState& s) override
        {
            if (s.state() & DirtyTransform)
                m_transform = s.transform();
        }
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            m_owner->texts.append({m_transform.map(p), m_transform.map(p + QPointF(item.width(), 0)).x(), item.text()});
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}

    private:
        PaintedTexts* m_owner;
        QTransform m_transform;
    };
    const QWidget* m_widget;
    mutable Engine m_engine{this};
};

// The texts a report list paints in each column, header included, scrolled sideways through
// all its columns; a column's texts painted on one line are joined. A text that runs past the
// right edge of its column, which cuts it there, is given with how far.
QMap<int, QStringList> paintedColumnTexts(QTreeView* list)
{
    QMap<int, QStringList> out;
    QScrollBar* bar = list->horizontalScrollBar();
    const int kept = bar->value();
    for (int at = 0;; at = std::min(at + bar->pageStep(), bar->maximum())) {
        bar->setValue(at);
        for (QWidget* w : {static_cast<QWidget*>(list->header()), list->viewport()}) {
            PaintedTexts painted(w);
            w->render(&painted);
            // Texts by column and line, in order of their place along the line.
            QMap<QPair<int, int>, QMap<qreal, PaintedTexts::Text>> lines;
            for (const PaintedTexts::Text& t : painted.texts) {
                const int column = list->header()->logicalIndexAt(qFloor(t.start.x()));
                if (column >= 0)
                    lines[{column, qRound(t.start.y())}].insert(t.start.x(), t);
            }
            for (auto it = lines.begin(); it != lines.end(); ++it) {
                const int column = it.key().first;
                QString text;
                for (const PaintedTexts::Text& t : it.value())
                    text += t.text;
                const qreal edge = list->header()->sectionViewportPosition(column) + list->header()->sectionSize(column);
                const qreal over = it.value().last().end - edge;
                if (over > 0)
                    text += QString(" (%1 px past the column's edge)").arg(over, 0, 'f', 1);
                out[column] << text;
            }
        }
        if (at >= bar->maximum())
            break;
    }
    bar->setValue(kept);
    return out;
}

// The shown columns of a report list: neither hidden nor 0 wide by design.
QList<int> shownColumns(QTreeView* list)
{
    QList<int> out;
    for (int c = 0; c < list->model()->columnCount(); ++c) {
        if (!list->isColumnHidden(c) && list->columnWidth(c) > 0)
            out << c;
    }
    return out;
}

QString caption(QTreeView* list, int column)
{
    return list->model()->headerData(column, Qt::Horizontal).toString();
}

QString cell(QTreeView* list, int row, int column)
{
    return list->model()->index(row, column).data().toString();
}

// What a report list does not show whole in its shown columns: a value or a caption painted cut
// ("145....") or running past the edge of its column, a caption not painted, a column narrower
// than its rows ask for. It scrolls sideways to show them all.
QStringList textsNotWhole(QTreeView* list)
{
    QStringList cut;
    const QMap<int, QStringList> painted = paintedColumnTexts(list);
    const QAbstractItemView* view = list; // the width the rows need to be shown whole
    for (int c : shownColumns(list)) {
        QStringList whole = {caption(list, c)};
        for (int i = 0; i < list->model()->rowCount(); ++i)
            whole << cell(list, i, c);
        for (const QString& text : painted.value(c)) {
            if (!whole.contains(text))
                cut << QString("%1: \"%2\" in %3 px").arg(whole.first(), text).arg(list->columnWidth(c));
        }
        if (!painted.value(c).contains(whole.first()))
            cut << QString("%1: the caption is not painted whole").arg(whole.first());
        if (list->columnWidth(c) < view->sizeHintForColumn(c))
            cut << QString("%1: %2 px < %3 px the rows ask for")
                       .arg(whole.first()).arg(list->columnWidth(c)).arg(view->sizeHintForColumn(c));
    }
    cut.removeDuplicates();
    return cut;
}

// A report list's shown columns, each with its width, its widest value and that value's width in
// the list's font, one line each.
QStringList widthTable(QTreeView* list)
{
    const QFontMetrics fm(list->font());
    QStringList out;
    for (int c : shownColumns(list)) {
        QString widest;
        for (int i = 0; i < list->model()->rowCount(); ++i) {
            if (fm.horizontalAdvance(cell(list, i, c)) > fm.horizontalAdvance(widest))
                widest = cell(list, i, c);
        }
        out << QString("| %1 | %2 | %3 | %4 | %5 |")
                   .arg(caption(list, c)).arg(list->columnWidth(c)).arg(widest)
                   .arg(fm.horizontalAdvance(widest)).arg(fm.horizontalAdvance(caption(list, c)));
    }
    return out;
}

// The widest of these characters in the lists' font.
QChar widestOf(const QString& characters)
{
    const QFontMetricsF fm(QApplication::font());
    return *std::max_element(characters.begin(), characters.end(),
                             [&fm](QChar a, QChar b) { return fm.horizontalAdvance(a) < fm.horizontalAdvance(b); });
}

const QString kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const QString kDigits = "0123456789";

// The widest value of each kind the lists' columns hold: a callsign of 10 characters, a locator
// (two letters A to R, two digits, two letters A to X), a contest exchange of six letters and
// digits, the province whose name is widest.
QString widestCall()
{
    return QString(10, widestOf(kLetters + kDigits + "/"));
}

QString widestLocator()
{
    return QString(2, widestOf(kLetters.left(18))) + QString(2, widestOf(kDigits)) + QString(2, widestOf(kLetters.left(24)));
}

QString widestExchange()
{
    return QString(6, widestOf(kLetters + kDigits));
}

QString widestProvince()
{
    const QFontMetricsF fm(QApplication::font());
    QString widest;
    for (const QChar first : kLetters) {
        for (const QChar second : {QChar('A'), QChar('Z')}) {
            const QString name = ProvinceFromSuffix(QString(first) + second).shown();
            if (fm.horizontalAdvance(name) > fm.horizontalAdvance(widest))
                widest = name;
        }
    }
    return widest;
}

// A satellite the operator added to the list, with a name longer than the built-in ones'.
const QString kAddedSatellite = "GREENCUBE IO-117";

// The log "Base 1" holds the longest values the log lists usually show, in its newest QSOs, and the
// widest each column can hold; so many of them are written, of the 20 of a page. The satellite
// list holds a satellite the operator added.
int insertLongestQsos()
{
    QStringList satellites = SatelliteFile::defaultLines();
    satellites << kAddedSatellite + ";70cm;70cm;FM; ";
    if (!SatelliteFile::write(satellites, nullptr))
        qFatal("satelites.txt not written");
    const struct {
        const char* station;
        const char* band;
        const char* mode;
        const char* frequency; // "14.07400" as an imported QSO gives it
        const char* grid;
        const char* satellite;
        const char* province;
    } longest[] = {{"LU1XAB", "160m", "Echo IP", "1296.000", "GF05AW", "LILACSAT-2", "Tierra del Fuego"},
                   {"LU1WWW", "70cm", "SSB", "145.900", "GF05AM", "", "Santa Cruz"},
                   {"LU3NAA", "2m", "DVoice", "1267.500", "FF78MW", "AO-92", "Santiago del Estero"},
                   {"LU1ABC/P", "20m", "CW", "14.07400", "GF05TG", "", "Buenos Aires"}};
    for (const auto& l : longest) {
        QsoRow q = testQso(l.station, "28/12/2024", "23:59:00");
        q.Banda = l.band;
        q.Modo = l.mode;
        q.Frecuencia = l.frequency;
        q.RSE = q.RSR = "599";
        q.MyCall = q.Operador = l.station;
        q.MiGrid = q.SuGrid = l.grid;
        q.LdA = "2";
        q.Nombre_Sat = l.satellite;
        q.Argento = l.province;
        insertQso(q);
    }
    QsoRow widest = testQso(widestCall(), "28/12/2024", "23:59:00");
    widest.Banda = "70cm";
    widest.Modo = "FM";
    widest.Frecuencia = "435.310";
    widest.RSE = widest.RSR = "59";
    widest.MyCall = widest.Operador = widestCall();
    widest.MiGrid = widest.SuGrid = widestLocator();
    widest.Obs = "obs";
    widest.LdA = "2";
    widest.Nombre_Sat = kAddedSatellite;
    widest.Argento = widestProvince();
    insertQso(widest);
    return int(std::size(longest)) + 1;
}

// The contest log "CQ WW" holds the longest values the contest list usually shows: its dates as
// it keeps them, serials and fixed exchanges of six letters and digits; and, last, the widest
// callsigns and exchanges.
void insertLongestContestQsos()
{
    const QString log = "CQ WW";
    contest::header(log, "Fija");
    const struct {
        const char* station;
        const char* band;
        const char* mode;
        const char* sent;
        const char* received;
    } longest[] = {{"LU1WWW", "160m", "SSB", "GF05AW", "FF78MW"},
                   {"LU1ABC/P", "80m", "CW", "9999", "GF05AW"},
                   {"LU3NAA", "2m", "FM", "GF05AW", "9999"}};
    auto insert = [&log](const QString& station, const QString& band, const QString& mode, const QString& sent,
                         const QString& received, const QString& myCall) {
        ContestQsoRow r;
        r.Estacion = station;
        r.Banda = band;
        r.Modo = mode;
        r.RSE = sent;
        r.RSR = received;
        r.Fecha = "20241228";
        r.Hora = "2359";
        r.MyCall = myCall;
        r.NombreLog = r.LdA = log;
        r.Frecuencia = "1850";
        r.Nombre_Sat = "Fija";
        QVERIFY(ContestStore::insert(r, nullptr));
    };
    for (const auto& l : longest)
        insert(l.station, l.band, l.mode, l.sent, l.received, "LU1ABC/P");
    insert(widestCall(), "160m", "SSB", widestExchange(), widestExchange(), widestCall());
}

// The place, size and font of every control of the main window but the log list.
QMap<QString, QPair<QRect, double>> placesBesideTheList(MainWindow* w)
{
    QMap<QString, QPair<QRect, double>> out;
    for (QWidget* c : w->centralWidget()->findChildren<QWidget*>()) {
        if (c->objectName().isEmpty() || c->objectName().startsWith("qt_") || c == w->ListView2
            || w->ListView2->isAncestorOf(c))
            continue;
        out.insert(c->objectName(), {c->geometry(), c->font().pointSizeF()});
    }
    return out;
}
}

void TestLayout::mainWindowOnScreens()
{
    QFETCH(QRect, available);
    QFETCH(QSize, userSize);
    QFETCH(bool, satellite);
    QFETCH(bool, wholePage);
    QFETCH(QList<int>, columnWidths);
    TestEnv env;
    // The log list shows the longest values its columns usually hold, on the newest QSOs of a
    // whole page of 20.
    for (int i = insertLongestQsos(); i < 20; ++i)
        insertQso(testQso(QString("LU%1ABC").arg(i)));
    app().CurrentLogName = "Base 1";
    MainWindow* w = Windows::form1();
    const QRect design(w->pos(), w->size());
    w->InitMainWindow();
    w->ShowFirstPage();
    w->Check2->setChecked(satellite);
    QCOMPARE(w->MainWindowLayout.at(0).Width, qint16(1360));
    w->FitMainWindowToArea(available);
    w->show();
    if (!userSize.isEmpty())
        w->resize(userSize);
    pump();
    QCOMPARE(w->Frame2->isVisible(), satellite);
    QTreeWidget* list = w->ListView2;

    // The whole window, with room for a title bar, is on the screen, and so is the log list.
    const int titleBar = 40;
    QVERIFY(available.contains(QRect(w->x(), w->y(), w->width(), w->height() + titleBar)));
    const QRect listOnScreen(list->mapToGlobal(QPoint(0, 0)), list->size());
    QVERIFY2(available.contains(listOnScreen), qPrintable(QString("list at %1,%2 %3x%4")
                                                              .arg(listOnScreen.x()).arg(listOnScreen.y())
                                                              .arg(listOnScreen.width()).arg(listOnScreen.height())));
    QStringList faults;
    checkPlacement(w->centralWidget(), &faults);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    // Fonts and the log list's columns follow the same factor as the places; the list's text is
    // never smaller than 8 points nor than the window's labels.
    const double s = std::min(LayoutScaleX, LayoutScaleY);
    QVERIFY(qAbs(w->Corresponsal->font().pointSizeF() - 12 * s) < 0.01);
    const double listPoints = list->font().pointSizeF();
    QVERIFY2(listPoints >= 8 && listPoints >= w->Label1[0]->font().pointSizeF(),
             qPrintable(QString("%1 points, the labels %2").arg(listPoints).arg(w->Label1[0]->font().pointSizeF())));
    QList<int> widths;
    for (int c = 0; c < list->columnCount(); ++c)
        widths << list->columnWidth(c);
    if (qEnvironmentVariableIsSet("TIRVANE_SHOTS")) {
        QStringList shown;
        for (int width : widths)
            shown << QString::number(width);
        qInfo("%s: column widths %s", QTest::currentDataTag(), qPrintable(shown.join(", ")));
    }
    // Where the design's widths hold the list's text they stay as they are.
    if (!columnWidths.isEmpty())
        QCOMPARE(widths, columnWidths);
    // The remarks, cut at any width, give up width to the others, down to some twelve
    // characters, where that makes the columns fit the list; else they keep the design's width.
    const int remarksLeast = QFontMetrics(list->font()).averageCharWidth() * 12;
    QVERIFY(list->columnWidth(12) <= qRound(3000 / 15 * s));
    QVERIFY2(list->header()->length() <= list->viewport()->width() || list->columnWidth(12) == qRound(3000 / 15 * s),
             qPrintable(QString("the columns %1 wide in %2 (%4, upright bar %5), the remarks %3")
                            .arg(list->header()->length()).arg(list->viewport()->width()).arg(list->columnWidth(12))
                            .arg(list->contentsRect().width()).arg(list->verticalScrollBar()->isVisible())));
    QVERIFY(list->columnWidth(12) >= remarksLeast - 2);
    // The list paints every value and every caption whole: none cut short with "...", none
    // running past the edge of its column, none narrower than its rows ask for ("1296.000", not
    // "129...").
    QCOMPARE(list->topLevelItemCount(), 20);
    const QStringList cut = textsNotWhole(list);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    // Every row is as tall as its text, so no line is cut. The page is the 20 QSOs: in view
    // below the header where the list has room for them, else the list scrolls through them
    // and takes the free height below it, down to the foot of the screen but for a title bar.
    const int textHeight = QFontMetrics(list->font()).height();
    int inView = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QRect row = list->visualItemRect(list->topLevelItem(i));
        if (row.top() >= 0 && row.bottom() < list->viewport()->height())
            ++inView;
        QVERIFY2(row.height() >= textHeight, qPrintable(QString("row %1: %2 < %3").arg(i + 1).arg(row.height()).arg(textHeight)));
    }
    QVERIFY(list->header()->height() >= textHeight);
    if (wholePage) {
        QCOMPARE(inView, 20);
        QCOMPARE(list->verticalScrollBar()->maximum(), 0);
    } else if (inView < 20) {
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        QCOMPARE(w->y() + w->height() + titleBar, available.y() + available.height());
    }
    if (userSize.isEmpty() && available.size() == QSize(1366, 768)) {
        QCOMPARE(w->width(), design.width());
        QCOMPARE(w->Corresponsal->font().pointSizeF(), 12.0);
    }
    if (qEnvironmentVariableIsSet("TIRVANE_SHOTS")) {
        qInfo("%s: the list's text %.2f points, %d rows of 20 in view, the window %dx%d",
              QTest::currentDataTag(), listPoints, inView, w->width(), w->height());
        w->grab().save(qEnvironmentVariable("TIRVANE_SHOTS") + "/main-" + QTest::currentDataTag() + ".png");
    }

    // Every control but the log list stands where the window scaled for the screen alone puts
    // it, without the height it took for its list.
    if (userSize.isEmpty()) {
        const auto places = placesBesideTheList(w);
        FitFormToArea(w, design.height(), design.width(), design.x(), design.y(), true, available);
        pump();
        QStringList moved;
        const auto scaled = placesBesideTheList(w);
        for (auto it = scaled.begin(); it != scaled.end(); ++it) {
            const auto now = places.value(it.key());
            if (now != it.value())
                moved << QString("%1 at %2,%3 %4x%5 %6 pt, scaled %7,%8 %9x%10 %11 pt")
                             .arg(it.key()).arg(now.first.x()).arg(now.first.y()).arg(now.first.width())
                             .arg(now.first.height()).arg(now.second).arg(it.value().first.x())
                             .arg(it.value().first.y()).arg(it.value().first.width())
                             .arg(it.value().first.height()).arg(it.value().second);
        }
        QVERIFY2(moved.isEmpty(), qPrintable(moved.join("; ")));
    }
}

void TestLayout::contestWindowCapturedWhenMade()
{
    TestEnv env;
    ContestWindow* f4 = Windows::form4();
    const WindowLayout& layout = f4->ContestWindowLayout;
    QVERIFY(!layout.isEmpty());
    QCOMPARE(layout.at(0).Width, qint16(878)); // the design client area, 13170 x 7725 twips
    QCOMPARE(layout.at(0).Height, qint16(515));
    const LayoutRecord* frame = find(layout, "Frame2");
    QVERIFY(frame);
    QCOMPARE(QRect(frame->Left, frame->Top, frame->Width, frame->Height), QRect(756, 4, 116, 506));
    // Every resize rescales it: half the design area halves the frame.
    f4->show();
    f4->resize(439, f4->height() - LayoutArea(f4)->height() + 258);
    pump();
    const QRect g = f4->Frame2->geometry();
    QVERIFY2(qAbs(g.x() - 378) <= 1 && qAbs(g.width() - 58) <= 1 && qAbs(g.height() - 253) <= 1,
             qPrintable(QString("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())));
    // Asking again does not capture again.
    QCOMPARE(&Windows::form4()->ContestWindowLayout, &layout);
}

void TestLayout::listsShowTheirValuesWhole_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QRect>("available");
    for (const char* list : {"main", "search", "contest", "earlier contacts"}) {
        for (const QSize screen : {QSize(1024, 600), QSize(1366, 768), QSize(1920, 1080)})
            QTest::addRow("%s %dx%d", list, screen.width(), screen.height()) << list << QRect(QPoint(), screen);
    }
}

// The main window's log list, the search window's result list, the contest window's list and its
// earlier contacts with the station typed, each on the screen as the program puts it there, show
// their captions, the longest values of their fields and the widest values their columns can hold
// whole, in the font they have at that size: never less than 8 points, in rows as tall as the text.
void TestLayout::listsShowTheirValuesWhole()
{
    QFETCH(QString, list);
    QFETCH(QRect, available);
    TestEnv env;
    insertLongestQsos();
    insertLongestContestQsos();
    MainWindow* main = SearchFixture::mainWindow();
    main->FitMainWindowToArea(available);
    main->show();
    pump();

    const auto check = [&](QWidget* window, QTreeView* view) {
        const QStringList cut = textsNotWhole(view);
        const double points = view->font().pointSizeF();
        const int rowHeight = view->visualRect(view->model()->index(0, 2)).height();
        const int textHeight = QFontMetrics(view->font()).height();
        if (qEnvironmentVariableIsSet("TIRVANE_SHOTS")) {
            qInfo("%s, the list's text %.2f points:\n| column | width px | widest value | its width px | "
                  "caption's width px |\n%s",
                  QTest::currentDataTag(), view->font().pointSizeF(), qPrintable(widthTable(view).join("\n")));
            const QString name = QString(QTest::currentDataTag()).replace(' ', '-');
            window->grab().save(qEnvironmentVariable("TIRVANE_SHOTS") + "/list-" + name + ".png");
            QScrollBar* bar = view->horizontalScrollBar();
            if (bar->maximum() > 0) { // and its columns at the right
                const int kept = bar->value();
                bar->setValue(bar->maximum());
                window->grab().save(qEnvironmentVariable("TIRVANE_SHOTS") + "/list-" + name + "-right.png");
                bar->setValue(kept);
            }
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
        QVERIFY2(points >= 8, qPrintable(QString("%1 points").arg(points)));
        QVERIFY2(rowHeight >= textHeight, qPrintable(QString("rows %1 px, the text %2 px").arg(rowHeight).arg(textHeight)));
    };
    if (list == "main") {
        check(main, main->ListView2);
    } else if (list == "search") {
        QVERIFY(SearchFixture::withSearchWindow(main, [&](SearchWindow* w) {
            QCOMPARE(w->ListView2->rowCount(), 5);
            check(w, w->ListView2);
        }));
    } else {
        ContestWindow* w = contest::openLog("CQ WW");
        QVERIFY(w);
        const WindowLayout& design = w->ContestWindowLayout;
        FitFormToArea(w, design.at(0).Height + w->menuBar()->sizeHint().height(), design.at(0).Width, 0, 0, true,
                      available);
        pump();
        if (list == "contest") {
            QCOMPARE(w->ListView2->topLevelItemCount(), 4);
            check(w, w->ListView2);
        } else {
            // On the band and mode of the log's last QSO.
            w->Corresponsal->setFocus();
            typeText(w->Corresponsal, widestCall());
            pump();
            QVERIFY(w->Frame4->isVisible());
            QCOMPARE(w->ListView1->topLevelItemCount(), 1);
            check(w, w->ListView1);
        }
    }
}

void TestLayout::widenedColumnKeepsEveryColumnInReach_data()
{
    QTest::addColumn<QRect>("available");
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080);
    QTest::newRow("1366x768") << QRect(0, 0, 1366, 768);
}

// The main window's log list, whose columns fit it: the operator drags the remarks' column 700 px
// wider, the columns no longer fit, and the sideways scroll bar brings the last of them into view;
// dragged back, they fit again without it. (The search window's columns never fit its fixed width:
// its list keeps the bar throughout.)
void TestLayout::widenedColumnKeepsEveryColumnInReach()
{
    QFETCH(QRect, available);
    TestEnv env;
    insertLongestQsos();
    MainWindow* main = SearchFixture::mainWindow();
    main->FitMainWindowToArea(available);
    main->show();
    pump();
    QTreeWidget* view = main->ListView2;
    QHeaderView* header = view->header();
    QScrollBar* bar = view->horizontalScrollBar();

    const auto dragEdge = [header](int column, int dx) {
        const QPoint from(header->sectionViewportPosition(column) + header->sectionSize(column) - 1,
                          header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(header->viewport(), from + QPoint(dx, 0));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, from + QPoint(dx, 0));
        pump();
    };
    QVERIFY(header->length() <= view->viewport()->width());
    QVERIFY(!bar->isVisible());
    const int remarks = header->sectionSize(12);
    dragEdge(12, 700);
    QCOMPARE(header->sectionSize(12), remarks + 700);
    QTRY_VERIFY2(bar->isVisible() && bar->maximum() > 0,
                 qPrintable(QString("header %1 px in a view of %2 px, the bar %3 up to %4")
                                .arg(header->length()).arg(view->viewport()->width())
                                .arg(bar->isVisible() ? "shown" : "hidden").arg(bar->maximum())));
    bar->setValue(bar->maximum());
    pump();
    const int last = header->logicalIndex(header->count() - 1);
    QCOMPARE(header->sectionViewportPosition(last) + header->sectionSize(last), view->viewport()->width());
    if (qEnvironmentVariableIsSet("TIRVANE_SHOTS"))
        main->grab().save(qEnvironmentVariable("TIRVANE_SHOTS") + "/widened-" + QTest::currentDataTag() + ".png");
    dragEdge(12, -700);
    QCOMPARE(header->sectionSize(12), remarks);
    QTRY_VERIFY(!bar->isVisible());
    QCOMPARE(header->sectionViewportPosition(2), 0);
}

void TestLayout::captionsFitTheirControls_data()
{
    QTest::addColumn<QRect>("available");
    QTest::newRow("1024x600") << QRect(0, 0, 1024, 600);
    QTest::newRow("1366x768") << QRect(0, 0, 1366, 768);
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080);
}

// No caption is cut ("QTR Manua") in any window: the main and the contest window scaled for the
// screen, the others at their fixed sizes.
void TestLayout::captionsFitTheirControls()
{
    QFETCH(QRect, available);
    TestEnv env;
    MainWindow* main = Windows::form1();
    const QRect design(main->pos(), main->size());
    main->InitMainWindow();
    FitFormToArea(main, design.height(), design.width(), design.x(), design.y(), true, available);
    main->show();
    main->Check2->setChecked(true); // the satellite frame too
    ContestWindow* contest = Windows::form4();
    const WindowLayout& contestLayout = contest->ContestWindowLayout;
    const int menu = contest->menuBar()->sizeHint().height();
    FitFormToArea(contest, contestLayout.at(0).Height + menu, contestLayout.at(0).Width, 0, 0, true, available);
    contest->show();
    pump();

    const QList<QWidget*> windows = {main, contest, Windows::form2(), Windows::form3(), Windows::form5(),
                                     Windows::newForm6(), Windows::form7(), Windows::form8(), Windows::form9(),
                                     Windows::form10(), Windows::form11(), Windows::form12(), Windows::form13(),
                                     Windows::newForm14(), Windows::form15(), Windows::form16(), Windows::form17(),
                                     Windows::form18(), Windows::form33()};
    QStringList faults;
    // The contest window's keyer panel, shown in CW in place of the recorded-message panel.
    contest->Combo1->addItems({"SSB", "FM", "CW"}); // as opening a contest fills it
    setComboText(contest->Combo1, "CW");
    contest->ApplyPanelForMode();
    QVERIFY(contest->Frame1->isVisible());
    checkCaptions(contest, &faults);
    setComboText(contest->Combo1, "SSB");
    contest->ApplyPanelForMode();
    for (QWidget* w : windows) {
        const bool shown = w->isVisible();
        if (!shown) {
            w->show(); // a window with layouts places its controls when it is shown
            pump();
        }
        checkCaptions(w, &faults);
        if (!shown)
            w->hide();
    }
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
