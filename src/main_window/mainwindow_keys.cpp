#include "main_window/mainwindow.h"

#include "app/windows.h"
#include "core/state.h"
#include "platform/audio.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "rules/entry_rules.h"
#include "settings/ptt.h"
#include "settings/settingswindow.h"
#include "store/addqso.h"
#include "ui/widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        // Only a list with the focus takes the wheel: one turned under the pointer would run
        // its handlers (band, reports) and move the focus without a click.
        if (auto* list = qobject_cast<QComboBox*>(watched); list && !list->hasFocus()) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The check boxes take no focus: the box being edited is left only in name, so its
        // check runs first, and a refusal keeps the check box as it was.
        if ((watched == Check1 || watched == Check2 || watched == Check3) &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !CheckFocusedField())
            return true;
        break;
    default:
        break;
    }

    // A key that its box leaves unused goes on to the box's parents, which this filter also
    // watches: the window sees each key once, at the widget that has the focus.
    QWidget* focus = focusWidget(); // this window's, also while another window is active
    const bool atFocus = watched == focus || (watched == this && !focus);
    switch (atFocus ? event->type() : QEvent::None) {
    case QEvent::ShortcutOverride: {
        // The window's Ctrl shortcuts win over the text boxes' own (copy, select all, ...).
        if (WindowShortcutWins(this, static_cast<QKeyEvent*>(event)))
            return true; // not accepted: the shortcut runs
        break;
    }
    case QEvent::KeyPress: {
        // At the menu bar that holds the keyboard its own keys move it, and nothing else.
        auto* key = static_cast<QKeyEvent*>(event);
        if (!MenuBarTakesKey(this, key) && HandleMainKeys(key))
            return true;
        break;
    }
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control)
            app().CtrlKeyHeld = false; // ReleaseCtrlFlag
        break;
    default:
        break;
    }
    if (entryFieldEvent(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Control)
        app().CtrlKeyHeld = false;
    QMainWindow::keyReleaseEvent(e);
}

bool MainWindow::turnPage(void (MainWindow::*turn)())
{
    const bool atList = focusWidget() == ListView2;
    (this->*turn)();
    return atList;
}

bool MainWindow::HandleMainKeys(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Control) {
        app().CtrlKeyHeld = true;
        return false;
    }
    // Ctrl is read from the event itself: a Ctrl released in another window cannot
    // turn a plain letter into a command.
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    app().CtrlKeyHeld = ctrl;
    if (ctrl) {
        const bool longCall = Corresponsal->text().size() > 3;
        switch (key) {
        case Qt::Key_L:
            if (longCall)
                StartLdaLookup();
            return true;
        case Qt::Key_Q:
            if (longCall)
                StartQrzLookup();
            return true;
        case Qt::Key_X:
            if (longCall)
                ShowWorkedBefore();
            return true;
        case Qt::Key_W:
            ClearCallsign();
            return true;
        default:
            break;
        }
    }
    switch (key) {
    case Qt::Key_Escape:
        StopCqMessage();
        return true;
    case Qt::Key_F1:
        PlayCqMessage();
        return true;
    // A page key that turns the page goes on to the box it was pressed in (Home and End move its
    // caret), but not to the log list: the list left for the callsign box would move its own row
    // after it, which a reader would be told in place of the box.
    case Qt::Key_PageDown:
        if (!mas->isEnabled())
            return false;
        return turnPage(&MainWindow::GoToNextLogPage);
    case Qt::Key_PageUp:
        if (!menos->isEnabled())
            return false;
        return turnPage(&MainWindow::GoToPreviousLogPage);
    case Qt::Key_Home:
        if (!anterior->isEnabled())
            return false;
        return turnPage(&MainWindow::GoToFirstLogPage);
    case Qt::Key_End:
        if (!ultima->isEnabled())
            return false;
        return turnPage(&MainWindow::ShowLastPage);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // At the log list Return opens the highlighted QSO instead (the list's own key).
        if (focusWidget() == ListView2)
            return false;
        EnterWalk();
        return true;
    case Qt::Key_F5:
        EditLastQso();
        return true;
    default:
        return false;
    }
}

void MainWindow::ClearCallsign()
{
    Text2->clear();
    FocusThenSetText(Corresponsal, QString());
}

bool MainWindow::EntryLineRefused()
{
    const QString fault = CheckEntryLine(Corresponsal->text(), RSR->text(), RSE->text(), Combo1->currentText());
    if (!fault.isEmpty()) {
        platform().dialogs->message(this, fault, MsgIcon::Exclamation);
        if (fault == QLatin1String("Falta el Corresponsal!"))
            focusIfPossible(Corresponsal);
        else if (fault == QStringLiteral("Reporte Recibido no válido!"))
            focusIfPossible(RSR);
        else
            focusIfPossible(RSE);
        return true;
    }
    if (Check2->isChecked() && Combo3->currentText().isEmpty()) {
        platform().dialogs->message(this, QStringLiteral("Elija un satélite!"), MsgIcon::Exclamation);
        focusIfPossible(Combo3);
        return true;
    }
    if (Corresponsal->text() == Label2->text()) {
        platform().dialogs->message(this, QStringLiteral("QSO con la propia estación???"), MsgIcon::Critical);
        focusIfPossible(Corresponsal);
        return true;
    }
    if (Corresponsal->text() == Label3->text()) {
        platform().dialogs->message(this, QStringLiteral("QSO con el Operador???"), MsgIcon::Critical);
        focusIfPossible(Corresponsal);
        return true;
    }
    return false;
}

void MainWindow::EnterWalk()
{
    if (EntryLineRefused())
        return;
    // The field that has the focus is the last one that got it, also where the focus came
    // without a focus event (a window shown while another was active).
    const int focused = m_entryFields.indexOf(focusWidget()) + 1;
    if (focused > 0)
        app().ActiveEntryField = focused;
    switch (app().ActiveEntryField) {
    case 1:
        if (Check1->isChecked()) {
            focusIfPossible(Fecha);
            Fecha->setSelection(0, 2);
        } else {
            focusIfPossible(RSE);
            RSE->selectAll();
        }
        break;
    case 2:
        focusIfPossible(Hora);
        if (Hora->text().size() > 3)
            Hora->setSelection(3, 2);
        break;
    case 3:
        focusIfPossible(RSE);
        RSE->selectAll();
        break;
    case 4:
        focusIfPossible(RSR);
        RSR->selectAll();
        break;
    case 5:
        // In satellite mode the kHz box is locked: the walk goes on to the locator.
        focusIfPossible(Text1->isEnabled() ? static_cast<QWidget*>(Text1) : Text2);
        break;
    case 6:
        focusIfPossible(Text2);
        break;
    case 7:
        focusIfPossible(Obs);
        break;
    default:
        StoreEntryLine();
        break;
    }
}

void MainWindow::EnterQso()
{
    // The button takes no focus, so the box being edited is not left by the click: its check
    // runs here. Then the button makes the same checks as Enter before it stores.
    if (!CheckFocusedField())
        return;
    if (EntryLineRefused())
        return;
    StoreEntryLine();
}

void MainWindow::StoreEntryLine()
{
    // A QSO without a log would be listed nowhere.
    if (app().CurrentLogName.trimmed().isEmpty()) {
        platform().dialogs->message(this,
                                    QStringLiteral("No hay un Log en uso: abra o cree un Log en el menú Archivo antes "
                                                   "de ingresar QSOs."),
                                    MsgIcon::Exclamation);
        focusIfPossible(Corresponsal);
        return;
    }
    const bool satellite = !Frame2->isHidden();
    NewQso q;
    q.station = Corresponsal->text();
    q.band = Label7->text();
    q.mode = satellite ? QString(Modo->text()).remove(QStringLiteral("Modo: ")) : Combo1->currentText();
    q.rstSent = RSE->text();
    q.rstRcvd = RSR->text();
    q.myCall = Label2->text();
    q.oper = Label3->text();
    q.notes = Obs->text();
    q.frequency = mhz->currentText() + QLatin1Char('.') + Text1->text();
    q.myGrid = Label8->text();
    q.theirGrid = Text2->text();
    q.satName = satellite ? Combo3->currentText() : QString();

    // The typed date and time, moved to UTC when they are local time ("LU").
    QString time = Hora->text().trimmed();
    if (time.count(QLatin1Char(':')) == 1)
        time += QStringLiteral(":00");
    QDateTime moment = QDateTime::fromString(Fecha->text().trimmed() + QLatin1Char(' ') + time,
                                             QStringLiteral("d/M/yyyy H:m:s"));
    if (!moment.isValid()) {
        platform().dialogs->message(this, QStringLiteral("la Fecha %1 %2 no es válida!").arg(Fecha->text(), Hora->text()),
                                    MsgIcon::Exclamation);
        focusIfPossible(Check1->isChecked() ? Fecha : Corresponsal);
        return;
    }
    moment.setTimeSpec(Qt::UTC);
    if (TypedTimeIsLocal())
        moment = moment.addSecs(qint64(-UtcDifference() * 3600));
    q.qsoDate = moment.toString(QStringLiteral("dd/MM/yyyy"));
    q.qsoTime = moment.toString(QStringLiteral("HH:mm:ss"));

    qint64 id = 0;
    QString error;
    if (!AddQso(q, &id, &error)) {
        reportError(error); // AddQso says which QSO could not be stored, and why
        return; // the typed QSO stays in the entry line
    }
    Label4->setText(QString::number(id));
    if (!Check3->isChecked())
        Obs->clear();
    Text2->clear();
    FocusThenSetText(Corresponsal, QString());
    SaveMemIni();
    ShowFirstPage();
    focusIfPossible(Corresponsal);
}

void MainWindow::PlayCqMessage()
{
    QString error;
    if (!PlayMessageWithPtt(MMControl1, Windows::form2()->Label6->text(), &error))
        reportError(error);
}

void MainWindow::StopCqMessage()
{
    PttOff(ConfiguredPttLine());
    if (MMControl1) {
        MMControl1->stop();
        MMControl1->close();
    }
    sPorcentaje->resize(twips(15), sPorcentaje->height());
}

void MainWindow::EndCqMessage()
{
    // The transmitter is released when the message ends or the player fails.
    PttOff(ConfiguredPttLine());
}

void MainWindow::ShowPlaybackProgress()
{
    const int width = PlaybackBarWidth(MMControl1, sFondo->width());
    if (width >= 0)
        sPorcentaje->resize(width, sPorcentaje->height());
}
