#include "main_window/mainwindow.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/utcclock.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "rules/entry_rules.h"
#include "settings/settingswindow.h"
#include "ui/announce.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

// Clock and entry-time mode: the entry line's date and time follow UTC every second unless
// "QTR manual" is ticked; then the label beside it says whether the typed values are local
// time ("LU") or UTC.

void MainWindow::TickUtcClock()
{
    app().ClockStarted = true;
    if (Check1->isChecked()) {
        Fecha->setEnabled(true);
        Hora->setEnabled(true);
        return;
    }
    Fecha->setEnabled(false);
    Hora->setEnabled(false);
    FillDateTimeFromClock(int(UtcDifference()));
}

void MainWindow::ToggleManualTime()
{
    if (Check1->isChecked()) {
        Timer3->start();
        Label11->setVisible(true);
        FillDateTimeFromClock(TypedTimeIsLocal() ? 0 : int(UtcDifference()));
    } else {
        Label11->setVisible(false);
        Timer3->stop();
    }
    NameTimeBoxByChoice();
    if (app().ClockStarted) {
        focusIfPossible(Corresponsal);
        SaveMemIni();
    }
}

void MainWindow::ToggleLocalUtcTime()
{
    // The label's new text is told: a reader is not told of the new name of the control it is
    // on.
    SetAnnouncedText(Label11, Label11->text() == QLatin1String("UTC") ? QStringLiteral("LU") : QStringLiteral("UTC"),
                     m_timeChoiceSaid);
    NameTimeBoxByChoice();
    FillDateTimeFromClock(TypedTimeIsLocal() ? 0 : int(UtcDifference()));
}

bool MainWindow::TypedTimeIsLocal() const
{
    return !Label11->isHidden() && Label11->text() == QLatin1String("LU");
}

void MainWindow::NameTimeBoxByChoice()
{
    // The caption over the box says UTC; the label beside "QTR manual" may say otherwise, and a
    // reader who cannot see it hears the time box by the choice in force. A reader names the box
    // by the caption that labels it, so the caption is named so too.
    const QString name = TypedTimeIsLocal() ? QStringLiteral("Hora LU") : QStringLiteral("Hora UTC");
    Label1[2]->setAccessibleName(name);
    Hora->setAccessibleName(name);
}

void MainWindow::FillDateTimeFromClock(int hours)
{
    const QDateTime t = ClockMinuteShifted(hours);
    SetTextIfNew(Fecha, t.toString(QStringLiteral("dd/MM/yyyy")));
    SetTextIfNew(Hora, t.toString(QStringLiteral("HH:mm")));
}

double MainWindow::UtcDifference() const
{
    return ConfiguredUtcDifference();
}
