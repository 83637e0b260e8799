#include "settings/ptt.h"

#include "app/windows.h"
#include "core/state.h"
#include "platform/audio.h"
#include "platform/dialogs.h"
#include "platform/guardedfiles.h"
#include "platform/platform.h"
#include "settings/settingswindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

namespace {
bool setPtt(const QString& line, bool on, QString* error)
{
    SettingsWindow* f = Windows::form2();
    SerialLine* port = f->MSComm1.get();
    bool ok = true;
    if (port && port->isOpen() && (line == QLatin1String("DTR") || line == QLatin1String("RTS"))) {
        ok = line == QLatin1String("DTR") ? port->setDtr(on) : port->setRts(on);
        const bool raised = f->PttRaised.contains(line);
        f->PttRaised.removeAll(line);
        if (ok && on)
            f->PttRaised << line;
        // A line that was never raised and cannot be dropped keys nothing: not worth a message.
        if (!ok && !on && !raised)
            ok = true;
        if (!ok) {
            const QString text = QStringLiteral("No se pudo %1 el PTT (línea %2 del puerto %3):\r\n%4\r\n"
                                                "Revise el cable o el adaptador USB. Al abrir la Configuración "
                                                "el puerto se abre de nuevo.")
                                     .arg(on ? QStringLiteral("activar") : QStringLiteral("desactivar"), line,
                                          port->name(), port->errorString());
            if (error)
                *error = text;
            else
                platform().dialogs->message(QApplication::activeWindow() ? QApplication::activeWindow()
                                                                         : Windows::mainWidget(),
                                            text, MsgIcon::Exclamation);
        }
    }
    Windows::ShowTx(on && ok);
    return ok;
}
}

bool PttOn(const QString& line, QString* error)
{
    return setPtt(line, true, error);
}

bool PttOff(const QString& line, QString* error)
{
    return setPtt(line, false, error);
}

QString ConfiguredPttLine()
{
    return Windows::form2()->RTS->isChecked() ? QStringLiteral("RTS") : QStringLiteral("DTR");
}

void ReleasePttPort()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* f = qobject_cast<SettingsWindow*>(w);
        if (f && f->MSComm1 && f->MSComm1->isOpen()) {
            f->MSComm1->setDtr(false);
            f->MSComm1->setRts(false);
            f->MSComm1->close();
        }
    }
}

void SettingsWindow::OpenPttPort()
{
    if (app().StartingUp)
        return;
    const QString entry = Puerto->currentText();
    if (entry.isEmpty() || !MSComm1)
        return;
    const QString rts = QStringLiteral("RTS");
    const QString dtr = QStringLiteral("DTR");
    if (entry == QLatin1String("NINGUNO")) {
        if (MSComm1->isOpen())
            MSComm1->close();
        PttRaised.clear();
        return;
    }
    // Closed and opened again, also when it is the port in use: a handle left dead by an
    // adapter pulled out and plugged back is renewed. Both lines end dropped.
    if (MSComm1->isOpen())
        MSComm1->close();
    PttRaised.clear();
    QString error;
    if (!MSComm1->open(entry, &error)) {
        platform().dialogs->message(this, entry + QStringLiteral("\r\n") + error, MsgIcon::Exclamation);
        PttOff(rts);
        PttOff(dtr);
        setComboText(Puerto, QStringLiteral("NINGUNO"));
        return;
    }
    PttOff(rts);
    PttOff(dtr);
}

void SettingsWindow::PttTestOn()
{
    PttOn(ConfiguredPttLine());
}

void SettingsWindow::PttTestOff()
{
    PttOff(ConfiguredPttLine());
}

bool PlayMessageWithPtt(AudioPlayer* player, const QString& file, QString* error)
{
    if (!player)
        return true;
    if (GuardedFiles::isGuarded(file)) {
        *error = GuardedFiles::refusal(file); // the program's own base: nothing plays
        return false;
    }
    player->close();
    if (file.isEmpty() || !player->open(file) || player->length() == 0)
        return true; // nothing plays, the transmitter stays off
    player->play();
    if (!PttOn(ConfiguredPttLine(), error)) {
        player->stop();
        player->close();
        return false;
    }
    return true;
}

int PlaybackBarWidth(const AudioPlayer* player, int fullWidth)
{
    if (!player || !player->isPlaying() || player->length() <= 0)
        return -1;
    return int(double(fullWidth) * double(player->position()) / double(player->length()));
}
