#include "settings/config.h"

#include "app/programfolder.h"
#include "app/state.h"
#include "app/windows.h"
#include "formats/textfile.h"
#include "main_window/entry_rules.h"
#include "main_window/mainwindow.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "settings/scramble.h"
#include "settings/settingswindow.h"
#include "store/qso.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace {
QString configPath()
{
    return ProgramFolder::file(QStringLiteral("config.ini"));
}

QString key()
{
    return QString::fromLatin1(kScrambleKey);
}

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
    platform().dialogs->message(Windows::form1(), text, MsgIcon::Exclamation);
}
}

bool ConfigCanHold(const QString& value)
{
    return TextFile::canHold(value);
}

QString ConfigCannotHoldMessage(const QString& what)
{
    return TextFile::cannotHoldMessage(what, QStringLiteral("la configuración"));
}

bool WriteConfigFile()
{
    AppState& s = app();
    SettingsWindow* f = Windows::form2();
    MainWindow* m = Windows::form1();
    bool ok = true;
    if (s.CurrentLogName.isEmpty()) {
        s.CurrentLogName = QStringLiteral("Log inicial");
        QString error;
        if (!QsoStore::insertPlaceholder(s.CurrentLogName, &error)) {
            report(QStringLiteral("No se pudo crear el log \"%1\":\r\n%2").arg(s.CurrentLogName, error));
            ok = false;
        }
    }

    const QStringList values = {
        f->Text1->text().toUpper(),
        f->Text2->text().toUpper(),
        f->Text3->text(),
        s.CurrentLogName,
        f->Text4->text(),
        f->user_lda->text(),
        f->pass_lda->text(),
        flag(m->Check3->isChecked()),
        flag(f->panta->isChecked()),
        f->Text5->text(),
        ScrambleText(f->Text6->text(), key(), 0),
        f->Text8->text(),
        ScrambleText(f->Text7->text(), key(), 0),
        f->Text9->text(),
        ScrambleText(f->Text10->text(), key(), 0),
        f->Label6->text(),
        f->Puerto->currentText(),
        flag(f->RTS->isChecked()),
        f->Combo1->currentText(),
        f->Combo2->currentText(),
    };
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << QString::fromLatin1(kConfigKeys[i]) + values.at(i);
    QString error;
    if (!TextFile::writeLines(configPath(), lines, &error)) {
        report(QStringLiteral("No se pudo guardar la configuración.\r\n%1").arg(error));
        ok = false;
    }

    m->Label8->setText(f->Text4->text());
    m->Label2->setText(f->Text1->text().toUpper());
    m->Label3->setText(f->Text2->text().toUpper());
    m->Frame1->setTitle(s.CurrentLogName);
    return ok;
}

bool ReadConfigFile()
{
    AppState& s = app();
    SettingsWindow* f = Windows::form2();
    MainWindow* m = Windows::form1();

    QStringList ports{QStringLiteral("NINGUNO")};
    for (int n = 1; n <= 20; ++n)
        ports << QStringLiteral("COM%1").arg(n);
    fillList(f->Puerto, ports);
    const QStringList times{QStringLiteral("0"), QStringLiteral("100"), QStringLiteral("200"),
                            QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("500")};
    fillList(f->Combo1, times);
    fillList(f->Combo2, times);

    QStringList lines;
    QString error;
    if (!TextFile::readLines(configPath(), &lines, &error)) {
        report(QStringLiteral("No se pudo leer la configuración.\r\n%1").arg(error));
        return false;
    }

    QString grid;
    QString screen;
    bool screenSeen = false;
    QString qrzPass, ldaPass, eqslPass;
    for (const QString& line : lines) {
        // Each line starts with its key, as the writer puts it; the value starts at the 10th
        // character and is kept whole. A key inside a value (a log named "Club Estacion=X")
        // is part of that value, never a setting of its own.
        const QString value = line.mid(9);
        auto has = [&line](const char* k) { return line.startsWith(QLatin1String(k)); };
        if (has("Estacion="))
            f->Text1->setText(value);
        if (has("Operador="))
            f->Text2->setText(value);
        if (has("DiferUTC="))
            f->Text3->setText(value);
        if (has("LogenUso="))
            s.CurrentLogName = value;
        if (has("GridLoca="))
            grid = value;
        if (has("UserLdA_="))
            f->user_lda->setText(value);
        if (has("PassLdA_="))
            f->pass_lda->setText(value);
        if (has("Pantalla=")) {
            screen = value;
            screenSeen = true;
        }
        if (has("NoBorrar="))
            setCheckFromNumber(m->Check3, value);
        if (has("HAMQuser="))
            f->Text5->setText(value);
        if (has("HAMQpass="))
            qrzPass = value;
        if (has("LDAQuser="))
            f->Text8->setText(value);
        if (has("LDAQpass="))
            ldaPass = value;
        if (has("eQSLuser="))
            f->Text9->setText(value);
        if (has("eQSLpass="))
            eqslPass = value;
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
    // A file with lines sets the three passwords, empty when their key is missing.
    if (!lines.isEmpty()) {
        f->Text6->setText(ScrambleText(qrzPass, key(), -1));
        f->Text7->setText(ScrambleText(ldaPass, key(), -1));
        f->Text10->setText(ScrambleText(eqslPass, key(), -1));
    }

    m->Label2->setText(f->Text1->text().toUpper());
    m->Label3->setText(f->Text2->text().toUpper());
    m->Frame1->setTitle(s.CurrentLogName);
    f->Text4->setText(grid);
    m->Label8->setText(grid);
    if (screenSeen)
        setCheckFromNumber(f->panta, screen);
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
