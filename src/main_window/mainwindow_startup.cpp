#include "main_window/mainwindow.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "formats/textfile.h"
#include "main_window/qsolistview.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "rules/band.h"
#include "rules/country.h"
#include "rules/entry_rules.h"
#include "settings/settingswindow.h"
#include "settings/layout.h"
#include "ui/lifecycle.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

namespace {
// The start-up trace: one step number a line, the whole file written again at each step so
// that a start that stops short leaves the last step reached. A trace that cannot be written
// is reported once.
class StartupTrace {
public:
    explicit StartupTrace(MainWindow* w) : m_window(w) {}
    void step(int n)
    {
        m_lines << QString::number(n);
        QString error;
        if (!TextFile::writeLines(ProgramFolder::file(QStringLiteral("debug.txt")), m_lines, &error) && !m_failed) {
            m_failed = true;
            m_window->reportError(error);
        }
    }
private:
    MainWindow* m_window;
    QStringList m_lines;
    bool m_failed = false;
};

// The local date "dd/mm/yyyy" and time "hh:mm".
QString localDate(const QDateTime& t) { return t.toString(QStringLiteral("dd/MM/yyyy")); }
QString localTime(const QDateTime& t) { return t.toString(QStringLiteral("HH:mm")); }
}

void MainWindow::InitMainWindow()
{
    AppState& s = app();
    CaptureMainLayout();
    StartupTrace trace(this);
    trace.step(1);
    s.StartingUp = true;
    s.ProgramVersion = QString::fromLatin1(kProgramVersion);
    s.FirstRun = false;

    SetFileMenuEnabled(QStringLiteral("0"));
    setWindowTitle(QStringLiteral("VODadoza Tirvane V") + s.ProgramVersion);

    Combo1->clear();
    Combo1->addItems(ModeListValues());
    setComboText(Combo1, QStringLiteral("SSB"));
    Label7->setText(QStringLiteral("80m"));

    mhz->blockSignals(true);
    mhz->clear();
    mhz->addItems(MhzListValues());
    mhz->setCurrentIndex(-1);
    mhz->blockSignals(false);
    setComboText(mhz, QStringLiteral("3"));
    trace.step(2);

    Combo2->blockSignals(true);
    Combo2->clear();
    Combo2->addItems(BandListValues());
    Combo2->setCurrentIndex(-1);
    Combo2->blockSignals(false);
    setComboText(Combo2, QStringLiteral("80m"));

    ListView2->clear();
    const QStringList headers = {QStringLiteral("Indice"), QStringLiteral("ID"), QStringLiteral("Estación"),
                                 QStringLiteral("Banda"), QStringLiteral("Frec"), QStringLiteral("Modo"),
                                 QStringLiteral("RSe"), QStringLiteral("RSr"), QStringLiteral("Fecha"),
                                 QStringLiteral("Hora UTC"), QStringLiteral("MiCall"), QStringLiteral("Operador"),
                                 QStringLiteral("Observaciones"), QStringLiteral("Mi Grilla"),
                                 QStringLiteral("Su Grilla"), QStringLiteral("LdA"), QStringLiteral("Satélite"),
                                 QStringLiteral("Argentina")};
    const int widths[] = {0, 0, 1000, 750, 750, 750, 750, 750, 1300, 1000, 1000, 1000, 3000, 1000, 1000, 1000, 1000, 1000};
    ListView2->setColumnCount(headers.size());
    ListView2->setHeaderLabels(headers);
    ListView2->header()->setSectionsClickable(true);
    ListView2->header()->setStretchLastSection(false);
    for (int i = 0; i < headers.size(); ++i) {
        ListView2->setColumnWidth(i, twips(widths[i]));
        ListView2->setColumnHidden(i, widths[i] == 0);
    }
    // Those widths were set for a smaller font than the list's: a column is never narrower than
    // its caption and the longest values it usually shows, in the font the list has at each size.
    SetUsualQsoListValues(ListView2);
    SetColumnThatGives(ListView2, kQsoListRemarksColumn, kLogPageSize);
    ScaleListColumns(ListView2, 1.0);

    Label11->setText(QStringLiteral("LU"));
    NameTimeBoxByChoice();

    // From here on a step that fails is skipped and start-up goes on.
    QStringList mem;
    if (TextFile::readLines(ProgramFolder::file(QStringLiteral("mem.ini")), &mem)) {
        while (mem.size() < 3)
            mem << QString();
        const QString freq = mem.at(0);
        const int dot = freq.indexOf(QLatin1Char('.'));
        // A line without "." has no MHz part: the MHz box stays, the kHz box takes the line's
        // first three characters.
        if (dot >= 0)
            setComboText(mhz, freq.left(dot));
        Text1->setText(freq.mid(dot + 1, 3));
        Label7->setText(mem.at(1));
        if (LeadingNumber(mem.at(2)) == 0) {
            Check1->setChecked(false);
        } else {
            Check1->setChecked(true);
            const QDateTime now = platform().clock->now();
            Fecha->setText(localDate(now));
            Hora->setText(localTime(now));
        }
    } else {
        Text1->setText(QStringLiteral("650"));
    }

    StartupSatelliteList();

    sPorcentaje->resize(0, sPorcentaje->height());
    trace.step(3);

    QString line;
    if (TextFile::readFirstLine(ProgramFolder::file(QStringLiteral("memModo.cfg")), &line))
        setComboText(Combo1, line);
    if (TextFile::readFirstLine(ProgramFolder::file(QStringLiteral("memMhz.cfg")), &line))
        setComboText(mhz, line);
    if (TextFile::readFirstLine(ProgramFolder::file(QStringLiteral("memKhz.cfg")), &line))
        Text1->setText(line.left(Text1->maxLength()));
    if (TextFile::readFirstLine(ProgramFolder::file(QStringLiteral("memqSat.cfg")), &line))
        Check2->setChecked(qRound(LeadingNumber(line)) != 0);

    Windows::LoadMasterCallList(ProgramFolder::file(QStringLiteral("master.txt")));
    Windows::RemoveBackupLeftovers();
    trace.step(4);

    LoadDxccFile(ProgramFolder::file(QStringLiteral("dxcc.txt")));

    s.StartingUp = false;
}

void MainWindow::SetFileMenuEnabled(const QString& state)
{
    const bool on = state != QLatin1String("0");
    archivo->setEnabled(on);
    for (QAction* a : archivo->actions()) {
        if (a == lda2 || a == lados->menuAction())
            continue; // the LdA group keeps its design state
        a->setEnabled(on);
        if (QMenu* sub = a->menu()) { // "Hacer BackUp": its shortcuts follow the menu
            for (QAction* b : sub->actions())
                b->setEnabled(on);
        }
    }
}

void MainWindow::StartupLoadOrFirstRun()
{
    Timer2->stop();
    const bool found = TextFile::exists(ProgramFolder::file(QStringLiteral("config.ini")));
    // A config.ini that cannot be read, or holds no station callsign or no log in use (empty,
    // cut short, garbage), cannot start the log: it is completed in the settings window as at
    // a first run. A file that cannot be read, or a line of it that was refused (a NUL), has
    // been reported by the reader.
    bool complete = false;
    if (found && ReadConfigFile()) {
        const QString missing = MissingConfigSettings();
        complete = missing.isEmpty();
        if (!complete)
            reportError(QStringLiteral("La configuración guardada (config.ini) no tiene %1.\r\n"
                                       "Complete la Configuración y pulse Guardar para empezar.")
                            .arg(missing));
    }
    if (complete) {
        SetFileMenuEnabled(QStringLiteral("0"));
        ShowFirstPage();
        SetFileMenuEnabled(QStringLiteral("1"));
        focusIfPossible(Corresponsal);
        return;
    }
    if (app().CurrentLogName.trimmed().isEmpty())
        app().CurrentLogName.clear(); // saving then puts "Log inicial" in use
    app().FirstRun = true;
    RunFirstRunSettings();
    if (ProgramEnded())
        return;
    SetFileMenuEnabled(QStringLiteral("1"));
    // The log the saved settings put in use, which a base brought from elsewhere may already fill.
    ShowFirstPage();
    focusIfPossible(Corresponsal);
}
