#include "main_window/mainwindow.h"

#include "core/state.h"
#include "main_window/boxchecks.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "rules/band.h"
#include "rules/country.h"
#include "rules/entry_rules.h"
#include "store/addqso.h"
#include "ui/announce.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
const QColor kFocusColour(192, 192, 255);
const QString kDateFormat = QStringLiteral("\r\n\r\nFormato: dd/mm/aaaa");

int fieldNumber(const QVector<QWidget*>& fields, QObject* w)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i) == w)
            return i + 1;
    }
    return 0;
}

// Whether leaving a box by this reason is the operator moving on (and not a message box
// or another window taking the focus for a moment).
bool isLeaving(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}
}

void MainWindow::markFocus(QWidget* w, int field)
{
    app().ActiveEntryField = field;
    // Only the box with the focus is marked, also where a message box came in between.
    for (QWidget* other : m_entryFields) {
        if (other != w)
            unmarkFocus(other);
    }
    setBackColour(w, kFocusColour);
    // The selection is made once the box's own focus handling is done.
    QTimer::singleShot(0, w, [w, this] {
        auto* e = qobject_cast<QLineEdit*>(w);
        if (!e || !e->hasFocus())
            return;
        if (e == Fecha)
            e->setSelection(0, qMin(2, e->text().size()));
        else if (e == Hora && e->text().size() > 3)
            e->setSelection(3, 2);
        else if (e == RSE || e == RSR || e == Text1)
            e->selectAll();
    });
}

void MainWindow::unmarkFocus(QWidget* w)
{
    setBackColour(w, Qt::white);
}

// Key rules of the boxes, for typed keys and for pasted text alike.
static bool ruleOf(const MainWindow* w, QObject* box, KeyRule* rule)
{
    if (box == w->Corresponsal) *rule = KeyRule::Callsign;
    else if (box == w->Text2) *rule = KeyRule::Grid;
    else if (box == w->Fecha) *rule = KeyRule::Date;
    else if (box == w->Hora) *rule = KeyRule::Time;
    else if (box == w->Text1) *rule = KeyRule::Khz;
    else if (box == w->Text3) *rule = KeyRule::Digit;
    else return false;
    return true;
}

bool MainWindow::entryFieldEvent(QObject* watched, QEvent* event)
{
    const int field = fieldNumber(m_entryFields, watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (field)
            markFocus(static_cast<QWidget*>(watched), field);
        return false;
    case QEvent::FocusOut: {
        if (!field)
            return false;
        auto* fe = static_cast<QFocusEvent*>(event);
        QWidget* w = static_cast<QWidget*>(watched);
        if (!isLeaving(fe->reason()))
            return false;
        // The check runs once the focus has moved on; a failed check gives it back.
        QTimer::singleShot(0, this, [this, w] {
            if (!m_checkingField)
                runLeaveCheck(w);
        });
        return false;
    }
    case QEvent::KeyPress: {
        KeyRule rule;
        if (!ruleOf(this, watched, &rule))
            return false;
        return FilterKeyEvent(static_cast<QLineEdit*>(watched), static_cast<QKeyEvent*>(event), rule);
    }
    default:
        return false;
    }
}

bool MainWindow::runLeaveCheck(QWidget* w)
{
    m_checkingField = true;
    bool passed = true;
    if (w == Corresponsal) passed = ValidateCallsign();
    else if (w == Fecha) passed = ValidateDateField();
    else if (w == Hora) passed = ValidateTimeField();
    else if (w == RSE || w == RSR) passed = ValidateReport(static_cast<QLineEdit*>(w));
    else if (w == Text1) passed = PadKhzAndCheckBand();
    else if (w == Text2) passed = CheckTheirGridLength();
    m_checkingField = false;
    // The box's marking follows its check, as it would on leaving and entering again: the
    // focus may be back in the box by now (a failed check gives it back; choosing a satellite
    // passes it through other boxes on its way to the callsign), and the check may have
    // painted it white.
    if (w->hasFocus())
        setBackColour(w, kFocusColour);
    else
        unmarkFocus(w);
    return passed;
}

bool MainWindow::CheckFocusedField()
{
    // A leave check whose message is still up has not passed: a press that comes meanwhile
    // (a button's accessibility action is not held back by the modal box) is refused.
    if (m_checkingField)
        return false;
    QWidget* w = focusWidget();
    return !m_entryFields.contains(w) || runLeaveCheck(w);
}

// Pasted or dropped text obeys the same rules as typed keys.
void MainWindow::filterEditedText(QLineEdit* box)
{
    KeyRule rule;
    if (!ruleOf(this, box, &rule))
        return;
    FilterEditedText(box, rule);
}

void MainWindow::UpdateCallsignAids()
{
    const QString text = Corresponsal->text();
    const bool any = !text.isEmpty();
    Command7->setEnabled(any);
    Command13->setEnabled(any);
    Command14->setEnabled(any);
    if (!any) {
        Label18->setText(QString());
        return;
    }
    if (text.size() > 2) {
        QString copy = text;
        const QString country = CountryOfCall(copy).shown();
        SetAnnouncedText(Label18, country.isEmpty() ? QStringLiteral("Argentina") : country);
    }
}

bool MainWindow::ValidateCallsign()
{
    unmarkFocus(Corresponsal);
    const QString text = Corresponsal->text();
    if (text.isEmpty())
        return true;
    if (!CheckCallLooksValid(this, Corresponsal))
        return false;
    if (!text.contains(QLatin1Char('/')) && Text2->text().isEmpty()) {
        QString error;
        const QString grid = FindGridOfStation(text, &error);
        if (!error.isEmpty())
            reportError(error);
        else
            Text2->setText(grid);
    }
    return true;
}

bool MainWindow::ValidateDateField()
{
    QString text = Fecha->text();
    if (text.isEmpty()) {
        platform().dialogs->message(this, QStringLiteral("la Fecha  no es válida!") + kDateFormat, MsgIcon::Exclamation);
        focusIfPossible(Fecha);
        return false;
    }
    if (LeadingNumber(text.mid(6, 4)) == 0)
        text = text.left(6) + QStringLiteral("2000");
    const int r = IsInvalidDate(text);
    text.replace(QLatin1Char('-'), QLatin1Char('/'));
    Fecha->setText(text);
    if (r != 0) {
        platform().dialogs->message(this, QStringLiteral("la Fecha %1 no es válida!").arg(text) + kDateFormat,
                                    MsgIcon::Exclamation);
        focusIfPossible(Fecha);
        return false;
    }
    return true;
}

bool MainWindow::ValidateTimeField()
{
    return CheckTimeBox(this, Hora);
}

void MainWindow::SetDefaultReports()
{
    const QString report = DefaultReport(Combo1->currentText());
    RSE->setText(report);
    RSR->setText(report);
    focusIfPossible(Corresponsal);
}

bool MainWindow::ValidateReport(QLineEdit* box)
{
    const QString mode = Combo1->currentText();
    if (IsInvalidReport(box->text(), mode) == 0)
        return true;
    platform().dialogs->message(this, QStringLiteral("el Reporte %1 no es válido!").arg(box->text()),
                                MsgIcon::Exclamation);
    box->setText(DefaultReport(mode));
    focusIfPossible(box);
    return false;
}

void MainWindow::KhzAutoAdvance()
{
    if (Text1->text().size() == 3 && app().ClockStarted)
        focusIfPossible(Obs);
}

bool MainWindow::PadKhzAndCheckBand()
{
    const QString k = Text1->text();
    if (k.size() != 3)
        Text1->setText((k + QStringLiteral("000")).left(3));
    return !SetBandFromFrequency(mhz->currentText(), Text1->text());
}

void MainWindow::CheckFrequencyBand()
{
    if (Text1->text().isEmpty())
        return;
    // After an out-of-band warning the focus stays in the kHz box for the correction: moving
    // it on to the callsign would leave that box and warn a second time.
    if (SetBandFromFrequency(mhz->currentText(), Text1->text()))
        return;
    focusIfPossible(Corresponsal);
}

void MainWindow::CheckTheirGridCharAsTyped()
{
    const QString text = Text2->text();
    const QString cut = CutGridToRule(text);
    if (cut != text) {
        Text2->setText(cut);
        Text2->setCursorPosition(cut.size());
    }
}

bool MainWindow::CheckTheirGridLength()
{
    const int n = Text2->text().size();
    if (n == 0 || n == 4 || n == 6)
        return true;
    platform().dialogs->message(this, QStringLiteral("Grilla incorrecta!"), MsgIcon::Exclamation);
    focusIfPossible(Text2);
    return false;
}

bool MainWindow::SetBandFromFrequency(const QString& mhzText, const QString& khzText)
{
    const bool starting = app().StartingUp;
    const QString band = BandForMhz(LeadingNumber(mhzText), starting);
    const bool warn = !starting && BandEdgeWarning(band, LeadingNumber(khzText));
    if (warn) {
        platform().dialogs->message(
            this, mhz->currentText() + QLatin1Char('.') + Text1->text() + QStringLiteral(" KHz\r\n\r\nFuera de banda!"),
            MsgIcon::Exclamation);
        focusIfPossible(Text1);
    }
    SetAnnouncedText(Label7, band);
    return warn;
}
