#include "contest/contestwindow.h"

#include "app/windows.h"
#include "contest/cwkeyer.h"
#include "contest/recordeditor.h"
#include "core/state.h"
#include "platform/audio.h"
#include "platform/keyboardwatch.h"
#include "platform/platform.h"
#include "platform/serial.h"
#include "rules/entry_rules.h"
#include "settings/ptt.h"
#include "settings/settingswindow.h"
#include "ui/announce.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

// The CW panel (keyer port and line, speed, macros), the window's keyboard and the recorded
// message of the voice panel.

namespace {
// A held key repeats as a release and a press of the same key, sent together; the window
// system does not always mark them as repeats. A release followed by a press within this
// time is such a pair.
constexpr int kHandKeyRepeatMs = 8;
}

void ContestWindow::buildKeyer()
{
    if (platform().serial)
        MSComm1 = platform().serial->create();
    Keyer = std::make_unique<CwKeyer>();
    Keyer->setPort(MSComm1.get());
    int raw = 0;
    if (CwSpeedRawFor(HScroll1->value(), &raw))
        Keyer->setSpeedRaw(raw);
    Keyer->setDtrLine(Check3->isChecked());
    // The keyer's thread reports by queued signals; the window pumps nothing while it keys.
    connect(Keyer.get(), &CwKeyer::keyedTextChanged, Label10, &QLabel::setText);
    connect(Keyer.get(), &CwKeyer::keyIndicator, Image1, &QWidget::setVisible);
    connect(Keyer.get(), &CwKeyer::runningChanged, this, [this](bool running) {
        if (running)
            DisableKeyerPortControls();
        else
            EnableKeyerPortControls();
    });
    for (int i = 0; i < macros.size(); ++i)
        connect(macros[i], &ClickLabel::clicked, this, [this, i] { SendCwMacro(i); });
    m_handKeyRelease = new QTimer(this);
    m_handKeyRelease->setSingleShot(true);
    m_handKeyRelease->setInterval(kHandKeyRepeatMs);
    connect(m_handKeyRelease, &QTimer::timeout, this, &ContestWindow::CwKeyUp);
    // The hand key opens whenever the window loses the keyboard: the release of Down would go
    // elsewhere. Qt tells the window of most such losses (see eventFilter), the watch of the one
    // it keeps to itself.
    connect(new KeyboardWatch(this), &KeyboardWatch::keyboardLost, this, &ContestWindow::CwKeyUp);
    if (MMControl1) {
        connect(MMControl1, &AudioPlayer::progress, this, &ContestWindow::ShowContestPlaybackProgress);
        connect(MMControl1, &AudioPlayer::finished, this, &ContestWindow::EndContestVoiceMessage);
        connect(MMControl1, &AudioPlayer::failed, this, &ContestWindow::EndContestVoiceMessage);
    }
}

// --- Port and line ---

void ContestWindow::OpenCwPort()
{
    if (app().StartingUp || !MSComm1)
        return;
    const QString port = Combo3->currentText();
    if (port.isEmpty())
        return;
    // The port in use chosen again stays open: a reopen would raise DTR and RTS for a moment.
    const bool kept = Keyer->withPort([&port](SerialLine* line) {
        if (line->isOpen() && line->name() == port)
            return true;
        line->close();
        return false;
    });
    // A run keying on it (an activation while it keys) is not cut short.
    if (!(kept && Keyer->isRunning())) {
        Keyer->ReleaseCwLine(QStringLiteral("DTR"));
        Keyer->ReleaseCwLine(QStringLiteral("RTS"));
    }
    if (!kept) {
        QString error;
        if (Keyer->withPort([&](SerialLine* line) { return line->open(port, &error); })) {
            m_noKeyerPortTold = false;
        } else {
            // The operator hears of every port that fails; an activation tells only the first.
            if (!m_activating || !app().CwPortErrorSeen)
                reportError(port + QStringLiteral("\r\n") + error);
            app().CwPortErrorSeen = true;
        }
    }
    // The operator's choice is kept at once: every activation (the return from the record
    // editor among them) takes the port and line from the file again.
    if (!m_activating)
        saveCwPortChoice();
    focusIfPossible(Corresponsal);
}

void ContestWindow::SelectCwDtrLine()
{
    // The two line boxes exclude each other; with both clear RTS keys.
    if (Check3->isChecked())
        Check4->setChecked(false);
    Keyer->setDtrLine(Check3->isChecked());
    if (!m_activating)
        saveCwPortChoice();
    focusIfPossible(Corresponsal);
}

void ContestWindow::SelectCwRtsLine()
{
    if (Check4->isChecked())
        Check3->setChecked(false);
    Keyer->setDtrLine(Check3->isChecked());
    if (!m_activating)
        saveCwPortChoice();
    focusIfPossible(Corresponsal);
}

bool ContestWindow::tellWhenNoKeyerPort()
{
    if (m_noKeyerPortTold || Keyer->withPort([](SerialLine* line) { return line && line->isOpen(); }))
        return false;
    m_noKeyerPortTold = true;
    reportError(QStringLiteral("El puerto del Keyer (%1) no está abierto: el CW no sale al equipo.")
                    .arg(Combo3->currentText()));
    return true;
}

void ContestWindow::DisableKeyerPortControls()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Combo3, Check3, Check4})
        w->setEnabled(false);
}

void ContestWindow::EnableKeyerPortControls()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Combo3, Check3, Check4})
        w->setEnabled(true);
}

// --- Speed and macros ---

void ContestWindow::SetCwSpeed()
{
    const int v = HScroll1->value();
    SetAnnouncedText(LabelVel, QStringLiteral("Vel %1 ppm").arg(v), m_speedSaid);
    int raw = 0;
    if (CwSpeedRawFor(v, &raw))
        Keyer->setSpeedRaw(raw);
    focusIfPossible(Corresponsal);
}

QString ContestWindow::CwMacroText(int index) const
{
    const QString own = Text2->text();
    const QString call = Corresponsal->text();
    // The exchange: a serial goes out with at least three digits.
    QString nr = RSE->text();
    if (Label3->text() == QLatin1String("Incremental")) {
        const double n = LeadingNumber(nr);
        if (n < 10)
            nr = QStringLiteral("00") + nr;
        else if (n < 100)
            nr = QStringLiteral("0") + nr;
    }
    if (Check5->isChecked())
        nr.replace(QLatin1Char('0'), QLatin1Char('T')).replace(QLatin1Char('9'), QLatin1Char('N'));
    switch (index) {
    case 0: return QStringLiteral("CQ TEST ") + own + QLatin1Char(' ') + own;
    case 1: return call + QStringLiteral(" 5NN ") + nr + QStringLiteral(" 5NN ") + nr;
    case 2: return QStringLiteral("TU ");
    case 3: return own;
    case 4: return call;
    case 5: return QStringLiteral("AGN? ");
    case 6: return QStringLiteral("NR? ");
    default: return QString();
    }
}

void ContestWindow::SendCwMacro(int index)
{
    tellWhenNoKeyerPort();
    // A run under way takes the macro on after what it still has to key.
    Keyer->SendCwText(CwMacroText(index));
}

void ContestWindow::CwKeyDown()
{
    // The message takes the keyboard, so the release of the key would never reach the window:
    // the key is not closed then.
    if (tellWhenNoKeyerPort())
        return;
    Keyer->handKeyDown();
}

void ContestWindow::CwKeyUp()
{
    m_handKeyRelease->stop();
    Keyer->handKeyUp();
}

void ContestWindow::HandKeyPressed(QKeyEvent* e)
{
    if (m_handKeyRelease->isActive()) {
        m_handKeyRelease->stop();
        // A press this long after the release that waits follows a real release, handled late
        // because the window was busy: the key opens before it closes again.
        if (qint64(e->timestamp()) - m_handKeyReleasedAt > kHandKeyRepeatMs)
            CwKeyUp();
    }
    // Repeated presses while the key is held close it again.
    if (CwPanelShown())
        CwKeyDown();
}

void ContestWindow::HandKeyReleased(QKeyEvent* e)
{
    // A release marked as a repeat is one; any other opens the key only when no press of the
    // key follows at once.
    if (e->isAutoRepeat())
        return;
    m_handKeyReleasedAt = qint64(e->timestamp());
    m_handKeyRelease->start();
}

// --- Keyboard ---

bool ContestWindow::CwPanelShown() const
{
    return !Frame1->isHidden();
}

bool ContestWindow::VoicePanelShown() const
{
    return !Label13->isHidden();
}

bool ContestWindow::HandleContestKeys(QKeyEvent* e)
{
    // The window acts on the key and leaves it to the focused control as well.
    const int key = e->key();
    if (key == Qt::Key_F8) {
        ListView2->setVisible(false);
        ListView2->setVisible(true);
        return false;
    }
    if (key == Qt::Key_Control) {
        app().CtrlKeyHeld = true;
        return false;
    }
    // Ctrl is read from the event itself: a Ctrl released in another window cannot turn a
    // plain W into Ctrl+W.
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    app().CtrlKeyHeld = ctrl;
    if (key == Qt::Key_Right || key == Qt::Key_Left) {
        const int v = HScroll1->value();
        if (key == Qt::Key_Right && v < 40)
            HScroll1->setValue(v + 1);
        else if (key == Qt::Key_Left && v > 10)
            HScroll1->setValue(v - 1);
        return false;
    }
    if (ctrl && key == Qt::Key_W)
        FocusThenSetText(Corresponsal, QString());
    if (ctrl && key == Qt::Key_F)
        Check7->setChecked(!Check7->isChecked());
    // Down that moves a list's row is the list's, as a key that a menu takes is the menu's.
    if (key == Qt::Key_Down && !qobject_cast<QAbstractItemView*>(focusWidget()))
        HandKeyPressed(e);
    if (key == Qt::Key_Escape) {
        if (!Frame4->isHidden()) {
            Frame4->setVisible(false);
            Label7->setVisible(false);
        }
        StopContestTransmission();
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F7 && !VoicePanelShown())
        SendCwMacro(key - Qt::Key_F1);
    if (key == Qt::Key_F1 && VoicePanelShown())
        PlayContestVoiceMessage();
    if (key == Qt::Key_F12)
        EditLastContestQso();
    return false;
}

void ContestWindow::ReleaseManualKeyAndCtrl(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Control)
        app().CtrlKeyHeld = false;
    // Any real release of Down opens the hand key, whatever panel shows by then.
    if (e->key() == Qt::Key_Down)
        HandKeyReleased(e);
}

// --- Recorded message ---

void ContestWindow::PlayContestVoiceMessage()
{
    QString error;
    if (!PlayMessageWithPtt(MMControl1, Windows::form2()->Label6->text(), &error))
        reportError(error);
}

void ContestWindow::StopContestTransmission()
{
    Keyer->abort();
    // The hand key too, whatever became of the release of Down.
    CwKeyUp();
    PttOff(ConfiguredPttLine());
    if (MMControl1) {
        MMControl1->stop();
        MMControl1->close();
    }
    sPorcentaje->resize(twips(15), sPorcentaje->height());
}

void ContestWindow::ShowContestPlaybackProgress()
{
    const int width = PlaybackBarWidth(MMControl1, sFondo->width());
    if (width >= 0)
        sPorcentaje->resize(width, sPorcentaje->height());
}

void ContestWindow::EndContestVoiceMessage()
{
    PttOff(ConfiguredPttLine());
}

void ContestWindow::StopKeyerAndTransmitter()
{
    if (m_keyerStopped)
        return;
    m_keyerStopped = true;
    Keyer->stop();
    if (MMControl1) {
        MMControl1->stop();
        MMControl1->close();
    }
    PttOff(ConfiguredPttLine());
}
