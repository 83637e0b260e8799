#include "settings/settingswindow.h"

#include "app/windows.h"
#include "core/state.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "rules/configfile.h"
#include "rules/entry_rules.h"
#include "store/qso.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace {
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A check box set from a stored number: 0 clears it, 1 ticks it, anything else leaves it.
void setCheckFromNumber(QCheckBox* box, const QString& value)
{
    const double n = LeadingNumber(value);
    if (n == 0)
        box->setChecked(false);
    else if (qRound(n) == 1)
        box->setChecked(true);
}

void fillList(QComboBox* list, const QStringList& entries)
{
    // Filling selects nothing, so restoring a stored entry afterwards is always a change.
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(entries);
    list->setCurrentIndex(-1);
}

void report(const QString& text)
{
    platform().dialogs->message(Windows::mainWidget(), text, MsgIcon::Exclamation);
}
}

bool WriteConfigFile(OnWriteFailure onFailure)
{
    AppState& s = app();
    SettingsWindow* f = Windows::form2();
    const QString logBefore = s.CurrentLogName;
    if (s.CurrentLogName.isEmpty()) {
        s.CurrentLogName = QStringLiteral("Log inicial");
        QString error;
        if (!QsoStore::insertPlaceholder(s.CurrentLogName, &error))
            report(QStringLiteral("No se pudo crear el log \"%1\":\r\n%2").arg(s.CurrentLogName, error));
    }

    const QStringList values = {
        f->Text1->text().toUpper(),
        f->Text2->text().toUpper(),
        f->Text3->text(),
        s.CurrentLogName,
        f->Text4->text(),
        f->user_lda->text(),
        f->pass_lda->text(),
        flag(Windows::keepRemarksBox()->isChecked()),
        flag(f->panta->isChecked()),
        f->Text5->text(),
        f->Text6->text(),
        f->Text8->text(),
        f->Text7->text(),
        f->Text9->text(),
        f->Text10->text(),
        f->Label6->text(),
        f->Puerto->currentText(),
        flag(f->RTS->isChecked()),
        f->Combo1->currentText(),
        f->Combo2->currentText(),
    };
    QString error;
    const bool written = ConfigFile::write(values, &error);
    if (!written) {
        report(QStringLiteral("No se pudo guardar la configuración.\r\n%1").arg(error));
        if (onFailure == OnWriteFailure::KeepShown) {
            s.CurrentLogName = logBefore;
            return false;
        }
    }
    Windows::ShowStation(f->Text1->text().toUpper(), f->Text2->text().toUpper(), f->Text4->text(),
                         s.CurrentLogName);
    return written;
}

bool ReadConfigFile()
{
    AppState& s = app();
    SettingsWindow* f = Windows::form2();

    QStringList ports{QStringLiteral("NINGUNO")};
    for (int n = 1; n <= 20; ++n)
        ports << QStringLiteral("COM%1").arg(n);
    fillList(f->Puerto, ports);
    const QStringList times{QStringLiteral("0"), QStringLiteral("100"), QStringLiteral("200"),
                            QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("500")};
    fillList(f->Combo1, times);
    fillList(f->Combo2, times);

    ConfigFile::Entries entries;
    QList<ConfigFile::Refused> refused;
    QString error;
    if (!ConfigFile::read(&entries, &error, &refused)) {
        report(QStringLiteral("No se pudo leer la configuración.\r\n%1").arg(error));
        return false;
    }

    QString grid;
    QString screen;
    bool screenSeen = false;
    // The values that a text box shows as they stand; the three passwords come unscrambled.
    const QList<QPair<const char*, QLineEdit*>> boxes = {
        {"Estacion=", f->Text1},    {"Operador=", f->Text2}, {"DiferUTC=", f->Text3},
        {"UserLdA_=", f->user_lda}, {"PassLdA_=", f->pass_lda}, {"HAMQuser=", f->Text5},
        {"HAMQpass=", f->Text6},    {"LDAQuser=", f->Text8}, {"LDAQpass=", f->Text7},
        {"eQSLuser=", f->Text9},    {"eQSLpass=", f->Text10}};
    for (const auto& [k, value] : entries) {
        auto has = [&k = k](const char* name) { return k == QLatin1String(name); };
        for (const auto& [name, box] : boxes)
            if (has(name))
                box->setText(value);
        if (has("LogenUso="))
            s.CurrentLogName = value;
        if (has("GridLoca="))
            grid = value;
        if (has("Pantalla=")) {
            screen = value;
            screenSeen = true;
        }
        if (has("NoBorrar="))
            setCheckFromNumber(Windows::keepRemarksBox(), value);
        if (has("ArcAudio="))
            f->Label6->setText(value);
        if (has("Puerto  =") && !value.isEmpty())
            setComboText(f->Puerto, value);
        if (has("PinPTT  =")) {
            if (value == QLatin1String("1")) {
                f->RTS->setChecked(true);
                f->DTR->setChecked(false);
            } else {
                f->RTS->setChecked(false);
                f->DTR->setChecked(true);
            }
        }
        if (has("TAntes  =") && !value.isEmpty())
            setComboText(f->Combo1, value);
        if (has("TDespues=") && !value.isEmpty())
            setComboText(f->Combo2, value);
    }

    f->Text4->setText(grid);
    Windows::ShowStation(f->Text1->text().toUpper(), f->Text2->text().toUpper(), grid, s.CurrentLogName);
    if (screenSeen)
        setCheckFromNumber(f->panta, screen);
    // A setting left as it was is told, never taken silently for what the file said.
    if (!refused.isEmpty()) {
        report(ConfigFile::refusalMessage(refused));
        return false;
    }
    return true;
}

QString MissingConfigSettings()
{
    const bool station = !Windows::form2()->Text1->text().trimmed().isEmpty();
    const bool log = !app().CurrentLogName.trimmed().isEmpty();
    if (station && log)
        return QString();
    if (!station && !log)
        return QStringLiteral("la Señal Distintiva de la Estación ni el Log en uso");
    return station ? QStringLiteral("el Log en uso") : QStringLiteral("la Señal Distintiva de la Estación");
}

void ShowConfiguration()
{
    ReadConfigFile();
    Windows::form2()->showModal();
}

void RunFirstRunSettings()
{
    app().FirstRun = true;
    Windows::form2()->showModal();
}
