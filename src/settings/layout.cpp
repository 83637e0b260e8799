#include "settings/layout.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <cmath>

double LayoutScaleY = 0;
double LayoutScaleX = 0;

namespace {
// Qt names its own inner widgets "qt_..."; unnamed objects are no controls either.
bool isControlName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// The window's controls in the order of its object tree: named widgets (those inside a frame
// after the frame), named timers and named menu entries.
void collectControls(QObject* parent, QWidget* area, QList<QObject*>* out)
{
    for (QObject* c : parent->children()) {
        if (c == area || qobject_cast<QMenuBar*>(c)) {
            collectControls(c, area, out);
            continue;
        }
        if (!isControlName(c->objectName()))
            continue;
        if (!c->isWidgetType() && !qobject_cast<QTimer*>(c) && !qobject_cast<QAction*>(c))
            continue;
        out->append(c);
        collectControls(c, area, out);
    }
}

// "Label1_3" is member 3 of the control array Label1; other names have index -1.
void splitName(const QString& objectName, QString* name, int* index)
{
    static const QRegularExpression member(QStringLiteral("^(.+)_(\\d{1,4})$"));
    const QRegularExpressionMatch m = member.match(objectName);
    if (m.hasMatch()) {
        *name = m.captured(1);
        *index = m.captured(2).toInt();
    } else {
        *name = objectName;
        *index = -1;
    }
}

// A widget that has a place and a font inside the window (menus are windows of their own).
QWidget* placedWidget(QObject* o)
{
    if (!o->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(o);
    return w->isWindow() ? nullptr : w;
}

// Nearest whole number, a half to the even neighbour; 0 when it does not fit 16 bits.
qint16 to16(double v)
{
    if (!std::isfinite(v))
        return 0;
    const double r = std::nearbyint(v);
    if (r < -32768.0 || r > 32767.0)
        return 0;
    return qint16(r);
}

void setFontSize(QWidget* w, double points)
{
    if (!(points > 0))
        return; // no font of its own to scale, or a size Qt refuses
    QFont f = w->font();
    if (w->testAttribute(Qt::WA_SetFont) && f.pointSizeF() == points)
        return;
    f.setPointSizeF(points);
    w->setFont(f);
}

// Whether the caption of a check box, option button or button is wider than the control gives it.
bool captionOverflows(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            return b->sizeHint().width() > b->width();
        if (auto* p = qobject_cast<QPushButton*>(b)) {
            QStyleOptionButton opt;
            opt.initFrom(p);
            int needed = p->fontMetrics().horizontalAdvance(QString(p->text()).remove(QLatin1Char('&')));
            if (!p->icon().isNull())
                needed += p->iconSize().width() + 4;
            return needed > p->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, p).width();
        }
    }
    return false;
}

// A caption that the scaled control cannot hold takes a smaller font, step by step, until it
// fits: a check box's square and a button's margins keep their size while the font shrinks,
// and text does not shrink exactly with its font.
void fitCaption(QWidget* w)
{
    QFont f = w->font();
    for (int step = 0; step < 20 && f.pointSizeF() > 1 && captionOverflows(w); ++step) {
        f.setPointSizeF(f.pointSizeF() * 0.95);
        w->setFont(f);
    }
}

const char* const kUsualValues = "usualColumnValues";
const char* const kPositions = "columnPositions";
const char* const kFactor = "columnFactor";
const char* const kGives = "columnThatGives";
const char* const kMostRows = "mostRowsShown";

const char* const kScaling = "columnsBeingScaled";
const char* const kFollowsResize = "sidewaysBarFollowsResize";

// Marks a list as having its columns scaled, for as long as it lives.
class ScalingMark {
public:
    explicit ScalingMark(QTreeView* list) : m_list(list) { m_list->setProperty(kScaling, true); }
    ~ScalingMark() { m_list->setProperty(kScaling, false); }
    ScalingMark(const ScalingMark&) = delete;
    ScalingMark& operator=(const ScalingMark&) = delete;
private:
    QTreeView* m_list;
};

// The size the list's style gives a cell that shows text, in the list's present font.
QSize cellSize(QTreeView* list, const QString& text)
{
    QStyleOptionViewItem opt;
    opt.initFrom(list->viewport());
    opt.font = list->font();
    opt.fontMetrics = QFontMetrics(opt.font);
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.text = text;
    return list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), list);
}

// The width a column needs to show each of the values whole, in the list's present font.
int widthForValues(QTreeView* list, const QStringList& values)
{
    int widest = 0;
    for (const QString& v : values)
        widest = std::max(widest, cellSize(list, v).width());
    return widest;
}

// The value that has, in each position, the widest of the characters it may hold in the font
// (by their exact advances: rounded to pixels, several letters are as wide).
QString widestValue(const QFontMetricsF& fm, const QStringList& positions)
{
    QString value;
    for (const QString& characters : positions) {
        QChar widest;
        for (QChar c : characters) {
            if (widest.isNull() || fm.horizontalAdvance(c) > fm.horizontalAdvance(widest))
                widest = c;
        }
        value += widest;
    }
    return value;
}

// A list already scaled is scaled again with its factor, after a change of what its column
// widths follow.
void rescaleColumns(QTreeView* list)
{
    const QVariant factor = list->property(kFactor);
    if (factor.isValid())
        ScaleListColumns(list, factor.toDouble());
}

// Sets a property of a report list that its column widths follow.
void setColumnProperty(QTreeView* list, const char* name, int column, const QStringList& values)
{
    QVariantMap map = list->property(name).toMap();
    const QString key = QString::number(column);
    if (map.contains(key) && map.value(key).toStringList() == values)
        return;
    map.insert(key, values);
    list->setProperty(name, map);
    rescaleColumns(list);
}

// The width a report list's header needs to show a column's caption whole, in its present font.
int headerWidth(QTreeView* list, int column)
{
    QHeaderView* header = list->header();
    QStyleOptionHeader opt;
    opt.initFrom(header);
    opt.orientation = Qt::Horizontal;
    opt.section = column;
    opt.text = list->model()->headerData(column, Qt::Horizontal).toString();
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
}

// The height of a row of a report list in its present font: the text's height, as the list's
// style gives it to a row of one line.
int listRowHeight(QTreeView* list)
{
    return std::max(cellSize(list, QStringLiteral("Ág")).height(), QFontMetrics(list->font()).height());
}

// The width a report list's columns have to fit in: room is kept for the upright scroll bar of
// a list that can hold more rows than it shows.
int columnsRoom(QTreeView* list)
{
    const int rows = list->property(kMostRows).toInt();
    const int header = list->isHeaderHidden() ? 0 : list->header()->sizeHint().height();
    const bool upright = list->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
                         && (rows < 0 || header + rows * listRowHeight(list) > list->contentsRect().height());
    return list->contentsRect().width() - (upright ? list->verticalScrollBar()->sizeHint().width() : 0);
}

// Columns that fit take no sideways scroll bar, not even for a moment while the list is laid
// out: one would call for the upright bar (the rows' room gone), which keeps it there. Columns
// that do not fit take it, so that every column can be reached.
void setSidewaysBar(QTreeView* list)
{
    list->setHorizontalScrollBarPolicy(list->header()->length() <= columnsRoom(list) ? Qt::ScrollBarAlwaysOff
                                                                                     : Qt::ScrollBarAsNeeded);
}

// Places a widget from scaled edges, so that controls that touch at design still touch and
// never overlap after rounding.
void setScaledGeometry(QWidget* w, double left, double top, double right, double bottom)
{
    const int x = qRound(left);
    const int y = qRound(top);
    w->setGeometry(x, y, std::max(0, qRound(right) - x), std::max(0, qRound(bottom) - y));
}
}

QWidget* LayoutArea(QWidget* window)
{
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->centralWidget()) {
        if (QLayout* l = main->layout())
            l->activate(); // a hidden window's central widget is placed only on demand
        return main->centralWidget();
    }
    return window;
}

WindowLayout CaptureLayout(QWidget* window)
{
    WindowLayout layout;
    if (!window)
        return layout;
    QWidget* area = LayoutArea(window);
    LayoutRecord form;
    form.Name = QStringLiteral("TheForm");
    form.Index = 0;
    form.Height = to16(area->height());
    form.Width = to16(area->width());
    layout.append(form);

    QList<QObject*> controls;
    collectControls(window, area, &controls);
    for (QObject* c : controls) {
        LayoutRecord r;
        int index = -1;
        splitName(c->objectName(), &r.Name, &index);
        r.Index = qint16(index);
        if (QWidget* w = placedWidget(c)) {
            const double points = w->font().pointSizeF();
            r.FontSize = points > 0 ? to16(points) : 0;
            r.Left = to16(w->x());
            r.Top = to16(w->y());
            r.Width = to16(w->width());
            r.Height = to16(w->height());
        }
        layout.append(r);
    }
    return layout;
}

void FitFormToArea(QWidget* window, int height, int width, int left, int top, bool keepAspect,
                   const QRect& available)
{
    float fy = float(available.height()) / float(kDesignScreenHeight);
    double fx = double(available.width()) / double(kDesignScreenWidth);
    if (keepAspect) {
        if (double(fy) > fx)
            fy = float(fx);
        else
            fx = fy;
    }
    window->resize(qRound(width * fx), qRound(height * double(fy)));
    window->move(available.x() + qRound(fx * left), available.y() + qRound(double(fy) * top));
}

void FitFormToScreen(QWidget* window, int height, int width, int left, int top, bool keepAspect)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    FitFormToArea(window, height, width, left, top, keepAspect, screen->availableGeometry());
}

void ApplyLayout(QWidget* window, const WindowLayout& layout, bool keepAspect, int roomAtFoot)
{
    if (!window || layout.isEmpty())
        return;
    QWidget* area = LayoutArea(window);
    const double width = area->width();
    const double height = std::max(0, area->height() - std::max(0, roomAtFoot));
    const double w0 = layout.at(0).Width;
    const double h0 = layout.at(0).Height;
    if (h0 != 0)
        LayoutScaleY = height / h0;
    if (w0 != 0)
        LayoutScaleX = width / w0;
    const double s = LayoutScaleY > LayoutScaleX ? LayoutScaleX : LayoutScaleY;

    // Controls standing directly on the window are shifted along the axis that has room to
    // spare; the shift never goes below 0, so a narrower window never pushes them off its
    // left or top edge.
    double shiftX = 0;
    double shiftY = 0;
    if (keepAspect) {
        if (LayoutScaleX != 0)
            shiftX = std::max(0.0, (width - w0) / 2 * (LayoutScaleX - s) / LayoutScaleX);
        if (LayoutScaleY != 0)
            shiftY = std::max(0.0, (height - h0) / 2 * (LayoutScaleY - s) / LayoutScaleY);
    }

    QList<QObject*> controls;
    collectControls(window, area, &controls);
    QStringList names;
    QList<int> indexes;
    for (QObject* c : controls) {
        QString name;
        int index = -1;
        splitName(c->objectName(), &name, &index);
        names << name;
        indexes << index;
    }

    for (int i = 1; i < layout.size(); ++i) {
        const LayoutRecord& r = layout.at(i);
        for (int k = 0; k < controls.size(); ++k) {
            if (names.at(k) != r.Name || (r.Index != -1 && indexes.at(k) != r.Index))
                continue;
            QWidget* w = placedWidget(controls.at(k));
            if (!w)
                continue; // a timer or a menu entry has no place and no font
            if (keepAspect) {
                setFontSize(w, r.FontSize * s);
                const bool onWindow = w->parentWidget() == area;
                const double left = r.Left * s + (onWindow ? shiftX : 0);
                const double top = r.Top * s + (onWindow ? shiftY : 0);
                setScaledGeometry(w, left, top, left + r.Width * s, top + r.Height * s);
            } else {
                setFontSize(w, r.FontSize * LayoutScaleY);
                const double left = r.Left * LayoutScaleX;
                const double top = r.Top * LayoutScaleY;
                setScaledGeometry(w, left, top, left + r.Width * LayoutScaleX, top + r.Height * LayoutScaleY);
            }
            fitCaption(w);
        }
    }
}

void SetUsualColumnValues(QTreeView* list, int column, const QStringList& values)
{
    setColumnProperty(list, kUsualValues, column, values);
}

void SetColumnPositions(QTreeView* list, int column, const QStringList& positions)
{
    setColumnProperty(list, kPositions, column, positions);
}

void KeepListTextAtLeast(QTreeView* list, double points)
{
    points = std::max(kListMinPoints, points);
    if (list->font().pointSizeF() < points) {
        QFont f = list->font();
        f.setPointSizeF(points);
        list->setFont(f);
    }
}

void ScaleListColumns(QTreeView* list, double factor)
{
    static const char* const kDesign = "designColumnWidths";
    const int columns = list->header()->count();
    QList<int> design = list->property(kDesign).value<QList<int>>();
    if (design.size() != columns) {
        design.clear();
        for (int c = 0; c < columns; ++c)
            design << list->columnWidth(c);
        list->setProperty(kDesign, QVariant::fromValue(design));
    }
    if (!(factor > 0))
        return;
    list->setProperty(kFactor, factor);
    const ScalingMark scaling(list);
    const QVariantMap usual = list->property(kUsualValues).toMap();
    const QVariantMap positions = list->property(kPositions).toMap();
    const QFontMetricsF fm(list->font());
    for (int c = 0; c < columns; ++c) {
        QStringList values = usual.value(QString::number(c)).toStringList();
        const QStringList widest = positions.value(QString::number(c)).toStringList();
        if (!widest.isEmpty())
            values << widestValue(fm, widest);
        int width = std::max(qRound(design.at(c) * factor), widthForValues(list, values));
        if (design.at(c) > 0)
            width = std::max(width, headerWidth(list, c));
        list->setColumnWidth(c, width);
    }
    // Where the columns are wider than the list, the column that gives takes the excess, when
    // that leaves it its caption and some twelve characters: else the list scrolls sideways.
    const QVariant gives = list->property(kGives);
    if (!gives.isValid())
        return;
    const int g = gives.toInt();
    int total = 0;
    for (int c = 0; c < columns; ++c)
        total += list->isColumnHidden(c) ? 0 : list->columnWidth(c);
    const int room = columnsRoom(list);
    const int least = std::max(headerWidth(list, g), qRound(fm.averageCharWidth() * 12));
    if (total > room && total - (list->columnWidth(g) - least) <= room)
        list->setColumnWidth(g, list->columnWidth(g) - (total - room));
    setSidewaysBar(list);
}

void SetColumnThatGives(QTreeView* list, int column, int mostRows)
{
    list->setProperty(kGives, column);
    list->setProperty(kMostRows, mostRows);
    if (!list->property(kFollowsResize).toBool()) {
        list->setProperty(kFollowsResize, true);
        // A column the operator drags wider (or narrower), or one shown or hidden, may make the
        // columns stop fitting or fit again: the sideways scroll bar follows at once. While the
        // columns are being scaled the scaling sets it once, at its end.
        QObject::connect(list->header(), &QHeaderView::sectionResized, list, [list] {
            if (!list->property(kScaling).toBool())
                setSidewaysBar(list);
        });
    }
    rescaleColumns(list);
}

int ListHeightForRows(QTreeView* list, int rows)
{
    const int header = list->isHeaderHidden() ? 0 : list->header()->sizeHint().height();
    const int frame = list->height() - list->contentsRect().height();
    // Columns wider than the list together take a scroll bar below the rows.
    const bool sideways = list->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
                          && list->header()->length() > list->contentsRect().width();
    const int bar = sideways ? list->horizontalScrollBar()->sizeHint().height() : 0;
    return frame + header + rows * listRowHeight(list) + bar;
}
