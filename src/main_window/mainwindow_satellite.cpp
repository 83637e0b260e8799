#include "main_window/mainwindow.h"

#include "app/windows.h"
#include "core/state.h"
#include "formats/textfile.h"
#include "main_window/qsolistview.h"
#include "main_window/satelliteeditor.h"
#include "main_window/satellites.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "rules/band.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {
const char* kPassesAddress = "http://www.amsat.org.ar/pass.htm";
}

void MainWindow::StartupSatelliteList()
{
    if (!TextFile::exists(SatelliteFile::path()))
        WriteDefaultSatelliteFile(); // a failure shows when the list is read
    LoadSatelliteList();
    const QString last = ReadLastSatellite();
    if (!last.isEmpty() && setComboText(Combo3, last))
        SelectSatellite();
}

void MainWindow::LoadSatelliteList()
{
    Combo3->blockSignals(true);
    Combo3->clear();
    Combo3->blockSignals(false);
    QStringList lines;
    QString error;
    if (!SatelliteFile::read(&lines, &error)) {
        reportError(error);
        return;
    }
    Combo3->blockSignals(true);
    for (const QString& line : lines) {
        const SatelliteEntry e = SplitSatelliteLine(line);
        Combo3->addItem(e.name);
        Subida->setText(QStringLiteral("Subida:") + e.uplinkBand);
        Bajada->setText(QStringLiteral("Bajada:") + e.downlinkBand);
        Modo->setText(QStringLiteral("Modo:") + e.mode);
        Subtono->setText(QStringLiteral("SubTono:") + e.afterMode);
    }
    Combo3->setCurrentIndex(-1); // no satellite is chosen until the operator picks one
    Combo3->blockSignals(false);
    // The log list's satellite column holds the longest name of the list.
    SetUsualQsoListValues(ListView2);
}

void MainWindow::SelectSatellite()
{
    if (Combo3->currentIndex() < 0)
        return;
    const QString name = Combo3->currentText();
    QStringList lines;
    QString error;
    if (!SatelliteFile::read(&lines, &error)) {
        reportError(error);
        return;
    }
    SatelliteEntry chosen;
    bool found = false;
    for (const QString& line : lines) {
        chosen = SplitSatelliteLine(line);
        if (chosen.name == name) {
            found = true;
            break;
        }
    }
    // A name the file no longer carries changes nothing.
    if (!found)
        return;
    Subida->setText(QStringLiteral("Subida: ") + chosen.uplinkBand + QLatin1Char(' ') + chosen.uplinkFreq);
    Bajada->setText(QStringLiteral("Bajada: ") + chosen.downlinkBand);
    Modo->setText(QStringLiteral("Modo: ") + chosen.mode);
    Subtono->setText(QStringLiteral("SubTono: ") + chosen.subTone);
    if (!SaveLastSatellite(name, &error))
        reportError(error);

    // While the window loads, the frequency and mode restored from the last run stay.
    if (!app().ClockStarted)
        return;
    applyUplinkCaption();
    setComboText(Combo1, chosen.mode);
    focusIfPossible(Corresponsal);
}

// Puts the uplink of the chosen satellite into the MHz and kHz boxes. With no satellite
// chosen, or an uplink that gives no frequency, the boxes keep what they hold.
void MainWindow::applyUplinkCaption()
{
    if (Combo3->currentIndex() < 0)
        return;
    const UplinkParts parts = UplinkPartsFromCaption(Subida->text());
    if (parts.mhz.isEmpty() && parts.khz.isEmpty())
        return;
    if (!parts.mhz.isEmpty())
        setSatelliteMhz(parts.mhz);
    Text1->setText(parts.khz);
}

// The MHz list holds the usual whole MHz values; an uplink outside them (23 cm, or 148 and
// 440 MHz) is added as an entry while satellite mode is on, so the QSO keeps its frequency.
void MainWindow::setSatelliteMhz(const QString& mhzText)
{
    if (setComboText(mhz, mhzText))
        return;
    bool whole = false;
    const int value = mhzText.toInt(&whole);
    if (!whole || !Check2->isChecked())
        return;
    int at = 0;
    while (at < mhz->count() && mhz->itemText(at).toInt() < value)
        ++at;
    mhz->blockSignals(true);
    mhz->insertItem(at, mhzText);
    mhz->blockSignals(false);
    setComboText(mhz, mhzText);
}

void MainWindow::ToggleSatelliteMode()
{
    if (Check2->isChecked()) {
        for (QWidget* w : {static_cast<QWidget*>(Combo1), static_cast<QWidget*>(mhz), static_cast<QWidget*>(Text1)})
            w->setEnabled(false);
        SatSavedModeText = Combo1->currentText();
        SatSavedMhzText = mhz->currentText();
        SatSavedKhzText = Text1->text();
        Frame2->setVisible(true);
        Command15->setVisible(true);
        applyUplinkCaption();
        focusIfPossible(Corresponsal);
        return;
    }
    // The MHz list loses the entries satellite mode added, keeping its choice where it can.
    if (mhz->count() != MhzListValues().size()) {
        const QString shown = mhz->currentText();
        mhz->blockSignals(true);
        mhz->clear();
        mhz->addItems(MhzListValues());
        mhz->setCurrentIndex(mhz->findText(shown, Qt::MatchExactly));
        mhz->blockSignals(false);
    }
    setComboText(Combo1, SatSavedModeText);
    // The kHz go back before the MHz: the band check that a new MHz runs then speaks of the
    // frequency the boxes end with, not of the satellite's kHz.
    Text1->setText(SatSavedKhzText);
    setComboText(mhz, SatSavedMhzText);
    for (QWidget* w : {static_cast<QWidget*>(Combo1), static_cast<QWidget*>(mhz), static_cast<QWidget*>(Text1)})
        w->setEnabled(true);
    Frame2->setVisible(false);
    Command15->setVisible(false);
    focusIfPossible(Corresponsal);
}

void MainWindow::EditSatelliteList()
{
    LoadSatelliteList();
    Windows::form11()->ShowEditor();
}

void MainWindow::ShowSatellitePasses()
{
    OpenWithDesktop(this, QString::fromLatin1(kPassesAddress));
}

QIcon MainWindow::SatellitePicture()
{
    // A small satellite: a body with two solar panels and an antenna.
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(20, 20);
    p.rotate(-30);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(40, 80, 170));
    p.drawRect(-18, -5, 11, 10);
    p.drawRect(7, -5, 11, 10);
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(-6, -7, 12, 14);
    p.drawLine(0, -7, 0, -14);
    p.drawEllipse(QPointF(0, -15), 2, 2);
    return QIcon(pm);
}
