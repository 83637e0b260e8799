#include "settings/ptt.h"

#include "app/state.h"
#include "app/windows.h"
#include "contest/contestwindow.h"
#include "main_window/mainwindow.h"
#include "main_window/widgets.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "settings/settingswindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

namespace {
void setPtt(const QString& line, bool on)
{
    SettingsWindow* f = Windows::form2();
    if (f->MSComm1) {
        if (line == QLatin1String("DTR"))
            f->MSComm1->setDtr(on);
        if (line == QLatin1String("RTS"))
            f->MSComm1->setRts(on);
    }
    const QColor back = colourFromWin(on ? 255u : 64u);
    QLabel* contest = Windows::form4()->Label8;
    QLabel* main = Windows::form1()->Label13;
    setBackColour(contest, back);
    setBackColour(main, back);
    setForeColour(contest, Qt::white);
    setForeColour(main, Qt::white);
}
}

void PttOn(const QString& line)
{
    setPtt(line, true);
}

void PttOff(const QString& line)
{
    setPtt(line, false);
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
        return;
    }
    // The port in use stays open; another one replaces it. Either way both lines end dropped.
    if (!(MSComm1->isOpen() && MSComm1->name() == entry)) {
        if (MSComm1->isOpen())
            MSComm1->close();
        QString error;
        if (!MSComm1->open(entry, &error)) {
            platform().dialogs->message(this, entry + QStringLiteral("\r\n") + error, MsgIcon::Exclamation);
            PttOff(rts);
            PttOff(dtr);
            setComboText(Puerto, QStringLiteral("NINGUNO"));
            return;
        }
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
