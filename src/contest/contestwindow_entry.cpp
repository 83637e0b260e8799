#include "contest/contestwindow.h"

#include "contest/contestlog.h"
#include "core/state.h"
#include "main_window/boxchecks.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "rules/country.h"
#include "rules/entry_rules.h"
#include "ui/announce.h"
#include "ui/entryboxes.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

// The contest entry line: key rules and focus marks of the boxes, the checks made when a box
// is left, the mode and band lists, and Enter, which checks and stores the QSO.

namespace {
const QColor kFocusColour(192, 192, 255);
}

KeyRule FilterContestExchangeKey(const QString& serialType)
{
    return serialType == QLatin1String("Incremental") ? KeyRule::Digit : KeyRule::Grid;
}

// The key rules and leave checks of the boxes.
void ContestWindow::buildEntryBoxes()
{
    m_boxes = new EntryBoxes(this);
    m_boxes->add(Text2, KeyRule::Callsign, [this] { return ValidateContestOwnCall(); });
    m_boxes->add(Fecha, KeyRule::Date, [this] { return ValidateContestDate(); });
    m_boxes->add(Hora, KeyRule::Time, [this] { return ValidateContestTime(); });
    m_boxes->add(Corresponsal, KeyRule::Callsign, [this] { return ValidateContestCall(); });
    // The exchanges take digits or letters by the log's serial type.
    const EntryBoxes::Rule exchange = [this] { return FilterContestExchangeKey(Label3->text()); };
    m_boxes->add(RSE, exchange);
    m_boxes->add(RSR, exchange);
    m_boxes->add(Text1, KeyRule::Digit, [this] {
        PadContestKhz();
        return true;
    });
    m_boxes->afterCheck([this](QWidget* w) {
        if (m_entryFields.contains(w) && !w->hasFocus())
            setBackColour(w, Qt::white);
    });
}

bool ContestWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this)
        return watchOtherWindow(watched, event);

    // The hand key opens when the window loses the keyboard: to another window (a message box,
    // another program) or to a popup of its own (a menu, a list's drop-down).
    if ((watched == this && event->type() == QEvent::WindowDeactivate) ||
        (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason))
        CwKeyUp();
    // A double click in the MasterCheck box takes the call of its line; so does Return on the
    // line of its caret, which the arrows move where the keyboard brought the focus.
    if (watched == MCheck->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        PickMasterCheckCall(MCheck->cursorForPosition(at).blockNumber());
        return true;
    }
    if (watched == MCheck && event->type() == QEvent::FocusIn) {
        const bool keys = static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason;
        MCheck->setTextInteractionFlags(keys ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                             : Qt::TextSelectableByMouse);
        if (keys)
            MCheck->moveCursor(QTextCursor::Start); // on the first call
    }
    // The caret waits on the first call while the box is left, so that it does not move as the
    // box takes the focus: a reader (Orca) told of a caret before the focus says nothing.
    if (watched == MCheck && event->type() == QEvent::FocusOut)
        MCheck->moveCursor(QTextCursor::Start);

    // The window sees every key first and leaves it to the box as well.
    QWidget* focus = focusWidget();
    const bool atFocus = watched == focus || (watched == this && !focus);
    switch (atFocus ? event->type() : QEvent::None) {
    case QEvent::ShortcutOverride:
        // The menu's Ctrl shortcuts win over the text boxes' own (copy, select all, ...).
        if (WindowShortcutWins(this, static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        // At the menu bar that holds the keyboard its own keys move it, and nothing else: Down
        // opens the menu and leaves the key line alone, Return stores no QSO.
        if (MenuBarTakesKey(this, ke))
            break;
        if (HandleContestKeys(ke))
            return true;
        if (!IsReturnKey(ke))
            break;
        // At the contest list and the MasterCheck box Return acts on their highlighted line.
        if (watched == MCheck) {
            PickMasterCheckCall(MCheck->textCursor().blockNumber());
            return true;
        }
        if (widget != ListView2)
            StoreContestQsoOnEnter();
        break;
    }
    case QEvent::KeyRelease:
        ReleaseManualKeyAndCtrl(static_cast<QKeyEvent*>(event));
        break;
    default:
        break;
    }
    return entryFieldEvent(watched, event);
}

bool ContestWindow::entryFieldEvent(QObject* watched, QEvent* event)
{
    const int field = int(m_entryFields.indexOf(static_cast<QWidget*>(watched))) + 1;
    if (event->type() == QEvent::FocusIn && field) {
        app().ActiveEntryField = field;
        for (QWidget* other : m_entryFields) {
            if (other != watched)
                setBackColour(other, Qt::white);
        }
        setBackColour(static_cast<QWidget*>(watched), kFocusColour);
        if (watched == Hora)
            QTimer::singleShot(0, this, &ContestWindow::MarkContestTimeFocus);
    }
    return m_boxes->filter(watched, event);
}

// --- Callsign ---

void ContestWindow::UpdateContestCallAids()
{
    const QString call = Corresponsal->text();
    List1->clear();
    List2->clear();
    Frame4->setVisible(false);
    Label7->setVisible(false);
    if (ShowPreviousContestContacts(call, Combo1->currentText(), Combo2->currentText()))
        ShowAnnounced(Label7, m_duplicateSaid);
    // Matches show from three characters on; fewer leave none that could be picked.
    if (call.size() > 2)
        ShowMasterCheckMatches(call);
    else
        MCheck->clear();
    if (call.isEmpty()) {
        Frame4->setVisible(false);
        Label11->clear();
        m_multiplierSaid->say(QString());
    }
    if (call.size() > 2) {
        QString copy = call;
        SetAnnouncedText(Label11, CountryOfCall(copy).shown(), m_multiplierSaid);
    }
    if (!call.isEmpty()) {
        macros[4]->setText(QStringLiteral("F5-") + call);
    } else {
        macros[4]->setText(QStringLiteral("F5-SuCall"));
        MCheck->clear();
    }
}

bool ContestWindow::ValidateContestCall()
{
    const QString call = Corresponsal->text();
    if (call.isEmpty())
        return true;
    if (call == Text2->text()) {
        // Worth a word, not a refusal: the focus goes on.
        platform().dialogs->message(this, QStringLiteral("QSO con %1 ???").arg(call), MsgIcon::Exclamation);
        return true;
    }
    if (!CheckCallLooksValid(this, Corresponsal))
        return false;
    if (ShowPreviousContestContacts(call, Combo1->currentText(), Combo2->currentText()))
        ShowAnnounced(Label7, m_duplicateSaid);
    return true;
}

bool ContestWindow::ValidateContestOwnCall()
{
    return Text2->text().isEmpty() || CheckCallLooksValid(this, Text2);
}

void ContestWindow::LabelOwnCallMacroKey()
{
    macros[3]->setText(QStringLiteral("F4-") + Text2->text());
}

// --- Date, time and frequency ---

bool ContestWindow::ValidateContestDate()
{
    QString text = Fecha->text();
    if (LeadingNumber(text.mid(6, 4)) == 0) {
        text = text.left(6) + QStringLiteral("2000");
        Fecha->setText(text);
    }
    if (IsInvalidDate(text) != 0) {
        platform().dialogs->message(
            this, QStringLiteral("la Fecha %1 no es válida!\r\n\r\nFormato: dd/mm/aaaa").arg(text), MsgIcon::Exclamation);
        focusIfPossible(Fecha);
        return false;
    }
    return true;
}

bool ContestWindow::ValidateContestTime()
{
    return CheckTimeBox(this, Hora);
}

void ContestWindow::MarkContestTimeFocus()
{
    if (Hora->hasFocus())
        Hora->setSelection(3, 2);
}

void ContestWindow::PadContestKhz()
{
    // The typed digits are the leading kHz digits: "5" is 500.
    Text1->setText((Text1->text() + QStringLiteral("000")).left(qMax(3, int(Text1->text().size()))));
}

void ContestWindow::ShowContestBandForMhz()
{
    static const QHash<QString, QString> bands = {
        {QStringLiteral("1"), QStringLiteral("160m")}, {QStringLiteral("3"), QStringLiteral("80m")},
        {QStringLiteral("7"), QStringLiteral("40m")},  {QStringLiteral("14"), QStringLiteral("20m")},
        {QStringLiteral("21"), QStringLiteral("15m")}, {QStringLiteral("28"), QStringLiteral("10m")}};
    const auto it = bands.constFind(mhz->currentText());
    if (it != bands.constEnd())
        Label6->setText(it.value());
    focusIfPossible(Corresponsal);
}

// --- Mode and band ---

void ContestWindow::ChangeContestMode()
{
    if (app().ContestWindowFilling == -1)
        return;
    ApplyPanelForMode();
    focusIfPossible(Corresponsal);
    Label7->setVisible(false);
    if (ShowPreviousContestContacts(Corresponsal->text(), Combo1->currentText(), Combo2->currentText()))
        ShowAnnounced(Label7, m_duplicateSaid);
    if (Label3->text() == QLatin1String("Incremental") && LeadingNumber(RSE->text()) != 1) {
        const MsgResult r = platform().dialogs->message(
            this, QStringLiteral("Serie Incremental y cambia de modo ...\r\nComienza por serie 1?"),
            MsgIcon::Question, MsgButtons::YesNo, MsgResult::Yes);
        if (r == MsgResult::Yes)
            RSE->setText(QStringLiteral("1"));
    }
    AnnounceContestCount();
}

void ContestWindow::ChangeContestBand()
{
    if (app().ContestWindowFilling == -1)
        return;
    if (Label3->text() == QLatin1String("Fija")) {
        AnnounceContestCount();
        return;
    }
    focusIfPossible(Corresponsal);
    Label7->setVisible(false);
    QString error;
    const QString last =
        ContestStore::LastSentContestSerial(Label2->text(), Combo1->currentText(), Combo2->currentText(), &error);
    if (!error.isEmpty()) {
        reportError(error);
        return;
    }
    RSE->setText(ContestStore::NextSerial(last));
    AnnounceContestCount();
}

void ContestWindow::FocusContestCallsign()
{
    focusIfPossible(Corresponsal);
}

// --- Enter ---

int ContestWindow::ValidateContestEntry()
{
    const std::pair<QLineEdit*, const char*> fields[] = {
        {Text2, "Falta su Señal Distintiva!"},   {Fecha, "Falta la Fecha!"},
        {Hora, "Falta el QTR!"},                  {Corresponsal, "Falta el Corresponsal!"},
        {RSE, "Falta la Serie Enviada"},          {RSR, "Falta la Serie Recibida"}};
    for (const auto& [box, message] : fields) {
        if (box->text().isEmpty()) {
            platform().dialogs->message(this, QString::fromUtf8(message), MsgIcon::Exclamation);
            focusIfPossible(box);
            return 1;
        }
    }
    return 0;
}

void ContestWindow::StoreContestQsoOnEnter()
{
    // The box with the focus is checked first, as if it were left.
    if (!m_boxes->check(focusWidget()))
        return;
    if (ValidateContestEntry() != 0)
        return;
    // A date or a time that does not read as one is refused with the box's own message.
    if (!ValidateContestDate() || !ValidateContestTime())
        return;
    // The time check reads only leading digits: "1?:30" passes it but is no time to store.
    const QTime time = QTime::fromString(Hora->text(), QStringLiteral("HH:mm"));
    if (!time.isValid()) {
        platform().dialogs->message(
            this, QStringLiteral("la Hora %1 no es válida!\r\n\r\nFormato: hh:mm").arg(Hora->text()),
            MsgIcon::Exclamation);
        focusIfPossible(Hora);
        return;
    }

    ContestQsoRow row;
    row.Estacion = Corresponsal->text();
    row.Banda = Combo2->currentText();
    row.Modo = Combo1->currentText();
    row.RSE = RSE->text();
    row.RSR = RSR->text();
    row.Fecha = QDate::fromString(Fecha->text(), QStringLiteral("dd/MM/yyyy")).toString(QStringLiteral("yyyyMMdd"));
    row.Hora = time.toString(QStringLiteral("HHmm"));
    row.MyCall = Text2->text();
    row.NombreLog = Label2->text();
    row.Obs = QString();
    row.Frecuencia = QString(mhz->currentText() + Text1->text()).remove(QLatin1Char('.'));
    row.LdA = Label2->text();
    row.Nombre_Sat = Label3->text();

    // The serial to send next is in its box when the count changes, which tells a reader both.
    const bool serials = Label3->text() == QLatin1String("Incremental");
    if (serials)
        RSE->setText(ContestStore::NextSerial(row.RSE));
    QString error;
    if (!AddContestQso(row, nullptr, &error)) {
        // Nothing moves on: the call stays and the serial is not advanced.
        RSE->setText(row.RSE);
        reportError(QStringLiteral("No se pudo guardar el QSO con %1:\n%2").arg(row.Estacion, error));
        return;
    }
    RSR->clear();
    // The box the keyboard goes to has it before the call box is emptied: a reader told of the
    // caret of a box before the box itself takes the box silently as the focus.
    focusIfPossible(Check2->isChecked() ? Hora : Corresponsal);
    Corresponsal->clear();
    // The count and the next serial change away from the focus: a reader is told them.
    AnnounceContestCount();
}
