#pragma once
#include <QRect>
#include <QString>
#include <QVector>

class QTreeView;
class QWidget;

// Window scaling: the main and the contest window are laid out at fixed design places for a
// 1366 x 768 screen and rescaled as a whole. At load a window records the design geometry of
// its controls (CaptureLayout) and sizes itself for the screen (FitFormToScreen); on every
// resize each control is placed and sized again from the recorded values with one common
// factor, fonts included (ApplyLayout), so repeated resizing never accumulates error.
//
// The controls are the named widgets of the window (a control array member "Label1_3" is
// name "Label1", index 3), its named timers and menu entries; Qt's own inner widgets
// (viewports, scroll bars, headers) are neither recorded nor moved. For a QMainWindow the
// controls stand on the central widget, whose size is the window size the scaling uses.

// One control's design geometry, in pixels of its container; FontSize in whole points.
struct LayoutRecord {
    QString Name;
    qint16 Index = -1;
    qint16 Left = 0;
    qint16 Top = 0;
    qint16 Width = 0;
    qint16 Height = 0;
    qint16 FontSize = 0;
};

// Entry 0 is the window itself ("TheForm", its width and height); entries 1.. its controls.
using WindowLayout = QVector<LayoutRecord>;

// Height and width factors of the last ApplyLayout; kept between calls.
extern double LayoutScaleY;
extern double LayoutScaleX;

// The design screen the windows are laid out for.
constexpr int kDesignScreenWidth = 1366;
constexpr int kDesignScreenHeight = 768;

// The layout of the window at this moment (its design geometry when called before anything
// is moved). A value that cannot be read or does not fit 16 bits is recorded as 0.
WindowLayout CaptureLayout(QWidget* window);

// Sizes and places the window for the screen it is on: its design height, width, left and
// top scaled by the screen's available area (without the desktop's panels) against the
// design screen, with the smaller factor on both axes when keepAspect is set.
void FitFormToScreen(QWidget* window, int height, int width, int left, int top, bool keepAspect);
// The same for a given available area (a screen's area without its panels).
void FitFormToArea(QWidget* window, int height, int width, int left, int top, bool keepAspect,
                   const QRect& available);

// Rescales the window's controls to the window's present size from the recorded layout.
// roomAtFoot is height at the foot of the window that the scaling leaves out: the controls are
// scaled and placed for the window without it, and a control stretched afterwards takes it.
void ApplyLayout(QWidget* window, const WindowLayout& layout, bool keepAspect, int roomAtFoot = 0);

// Keeps a report list's column widths in proportion with its font: the widths the list has
// at the first call are its design widths, and every call sets them to design x factor, or
// wider where the list's present font needs more for a column's caption, its usual values
// (SetUsualColumnValues) or its widest value (SetColumnPositions). A column 0 wide by design
// stays unseen.
void ScaleListColumns(QTreeView* list, double factor);
// The height a report list needs to show that many rows whole below its header, without
// scrolling, in its present font: each row as tall as the text of the list's font, and below
// them the sideways scroll bar where the columns are wider than the list.
int ListHeightForRows(QTreeView* list, int rows);
// The longest values a column of a report list usually shows; ScaleListColumns keeps the column
// wide enough for each of them. Given to a list already scaled, its columns follow at once.
void SetUsualColumnValues(QTreeView* list, int column, const QStringList& values);
// The widest value a column of a report list can hold, as the characters each of its positions
// may hold: ScaleListColumns keeps the column wide enough for the value that has, in every
// position, the widest of them in the list's present font. Given to a list already scaled, its
// columns follow at once.
void SetColumnPositions(QTreeView* list, int column, const QStringList& positions);
// The column of a report list that gives up width, down to its caption and some twelve
// characters, so that the others show their widest values beside it without a sideways scroll
// bar (where that is not enough it gives nothing): a column of free text, cut anyway. mostRows: the most rows the list holds (a
// page), -1 for any number; where they are more than it shows, room is kept for its upright
// scroll bar. Given to a list already scaled, its columns follow at once. From then on the list
// takes its sideways scroll bar whenever its columns stop fitting (a column dragged wider), and
// leaves it off while they fit.
void SetColumnThatGives(QTreeView* list, int column, int mostRows);
// A report list's text is never smaller than this, however small its window.
constexpr double kListMinPoints = 8.0;
// Raises the list's text to points where it is smaller, and never leaves it below kListMinPoints.
void KeepListTextAtLeast(QTreeView* list, double points = kListMinPoints);

// The widget the window's controls stand on (the central widget of a QMainWindow), with its
// geometry brought up to date.
QWidget* LayoutArea(QWidget* window);
