#include "main_window/mainwindow.h"

#include "settings/layout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace {
// Room kept above the window for its title bar where the frame is not known yet (before the
// window is first shown) or is thinner.
constexpr int kTitleBarRoom = 40;
}

// The window is laid out for a 1366 x 768 screen: at load its design layout is recorded and
// the window is fitted to the real screen; every resize rescales the controls from it.
void MainWindow::CaptureMainLayout()
{
    MainWindowLayout = CaptureLayout(this);
    m_designGeometry = QRect(pos(), size());
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen)
        FitMainWindowToArea(screen->availableGeometry());
}

// The window scaled for the area; then, where the log list's page of 20 rows does not fit in
// the list's scaled height, the window grows downwards for the list alone, as far as the foot of
// the area with room for a title bar. Where even that is not enough, the list scrolls.
void MainWindow::FitMainWindowToArea(const QRect& available)
{
    const QRect& d = m_designGeometry;
    m_listRoom = 0;
    m_fittedSize = QSize();
    FitFormToArea(this, d.height(), d.width(), d.x(), d.y(), true, available);
    relayoutNow();
    const int needed = ListHeightForRows(ListView2, kLogPageSize) - ListView2->height();
    const int frame = frameGeometry().height() - height();
    const int free = available.y() + available.height() - (y() + height() + std::max(frame, kTitleBarRoom));
    m_listRoom = std::max(0, std::min(needed, free));
    resize(width(), height() + m_listRoom);
    m_fittedSize = size();
    relayoutNow();
}

// A hidden window gets no resize event: its central widget is placed anew before the controls.
void MainWindow::relayoutNow()
{
    if (QLayout* l = layout())
        l->invalidate();
    RelayoutMainWindow();
}

void MainWindow::RelayoutMainWindow()
{
    if (MainWindowLayout.isEmpty())
        return;
    // The height the window got for its list is left out of the scaling while the window keeps
    // the size it was fitted to; a size the operator gives it is scaled whole.
    const int room = size() == m_fittedSize ? m_listRoom : 0;
    ApplyLayout(this, MainWindowLayout, true, room);
    const double s = std::min(LayoutScaleX, LayoutScaleY);

    // The list's text is as large as the labels', and never below the least that reads well.
    KeepListTextAtLeast(ListView2, Label1[0]->font().pointSizeF());
    // The list takes the free height below it, down to the foot of the window less the design's
    // margin there.
    const LayoutRecord& form = MainWindowLayout.at(0);
    int designFoot = form.Height;
    for (const LayoutRecord& r : MainWindowLayout) {
        if (r.Name == ListView2->objectName())
            designFoot = r.Top + r.Height;
    }
    const int margin = qRound((form.Height - designFoot) * s);
    const QRect g = ListView2->geometry();
    const int foot = centralWidget()->height() - margin;
    if (foot > g.bottom() + 1)
        ListView2->setGeometry(g.x(), g.y(), g.width(), foot - g.y());
    // The columns follow the list's font.
    ScaleListColumns(ListView2, s);
}
