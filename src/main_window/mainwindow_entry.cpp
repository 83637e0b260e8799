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
#include "ui/entryboxes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {
const QColor kFocusColour(192, 192, 255);
const QString kDateFormat = QStringLiteral("\r\n\r\nFormato: dd/mm/aaaa");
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

// The key rules and leave checks of the boxes.
void MainWindow::buildEntryBoxes()
{
    m_boxes = new EntryBoxes(this);
    m_boxes->add(Corresponsal, KeyRule::Callsign, [this] { return ValidateCallsign(); });
    m_boxes->add(Fecha, KeyRule::Date, [this] { return ValidateDateField(); });
    m_boxes->add(Hora, KeyRule::Time, [this] { return ValidateTimeField(); });
    m_boxes->add(RSE, std::nullopt, [this] { return ValidateReport(RSE); });
    m_boxes->add(RSR, std::nullopt, [this] { return ValidateReport(RSR); });
    m_boxes->add(Text1, KeyRule::Khz, [this] { return PadKhzAndCheckBand(); });
    m_boxes->add(Text2, KeyRule::Grid, [this] { return CheckTheirGridLength(); });
    m_boxes->add(Obs, std::nullopt);
    m_boxes->add(Text3, KeyRule::Digit);
    // The box's marking follows its check, as it would on leaving and entering again: the
    // focus may be back in the box by now (a failed check gives it back; choosing a satellite
    // passes it through other boxes on its way to the callsign), and the check may have
    // painted it white.
    m_boxes->afterCheck([this](QWidget* w) {
        if (!m_entryFields.contains(w))
            return;
        if (w->hasFocus())
            setBackColour(w, kFocusColour);
        else
            unmarkFocus(w);
    });
}

bool MainWindow::entryFieldEvent(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (const int field = int(m_entryFields.indexOf(static_cast<QWidget*>(watched))) + 1)
            markFocus(static_cast<QWidget*>(watched), field);
    }
    return m_boxes->filter(watched, event);
}

bool MainWindow::CheckFocusedField()
{
    // A leave check whose message is still up has not passed: a press that comes meanwhile
    // (a button's accessibility action is not held back by the modal box) is refused.
    return m_boxes->check(focusWidget());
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
        m_countrySaid->say(QString());
        return;
    }
    if (text.size() > 2) {
        QString copy = text;
        const QString country = CountryOfCall(copy).shown();
        SetAnnouncedText(Label18, country.isEmpty() ? QStringLiteral("Argentina") : country, m_countrySaid);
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
    SetAnnouncedText(Label7, band, m_bandSaid);
    return warn;
}
