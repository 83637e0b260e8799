#include "main_window/mainwindow.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "formats/textfile.h"
#include "main_window/closingwindow.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/web.h"
#include "settings/settingswindow.h"
#include "store/database.h"
#include "ui/lifecycle.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

// Shutdown, closing countdown and last-used entry values.

namespace {
constexpr int kShutdownTicks = 25;
constexpr int kOffNoticeMs = 2000;

bool askExit(QWidget* parent)
{
    return platform().dialogs->message(parent, QStringLiteral("Sale de ZQ Logger Tirvane?"), MsgIcon::Question,
                                       MsgButtons::YesNo, MsgResult::No) == MsgResult::Yes;
}
}

// The close box (and any other request to close the main window) asks first.
void MainWindow::closeEvent(QCloseEvent* e)
{
    if (ProgramEnded()) {
        e->accept();
        return;
    }
    e->ignore();
    if (m_closing)
        return; // the program is already on its way out
    if (!askExit(this))
        return;
    ConfirmedExit(true);
    if (ProgramEnded())
        e->accept();
}

// "Salir": the same, without writing config.ini.
void MainWindow::ExitProgram()
{
    if (m_closing || ProgramEnded())
        return;
    if (!askExit(this))
        return;
    ConfirmedExit(false);
}

void MainWindow::ConfirmedExit(bool writeConfig)
{
    if (m_closing)
        return;
    m_closing = true;
    if (writeConfig)
        WriteConfigFile();
    ClosingWindow* closing = Windows::form18();
    if (QScreen* s = screen()) {
        closing->adjustSize();
        closing->move(s->availableGeometry().center() - QPoint(closing->width() / 2, closing->height() / 2));
    }
    closing->show();
    StartShutdownSequence();
    // The windows stay responsive while the countdown runs.
    while (!app().ShutdownPingDone) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!app().ShutdownPingDone)
            QThread::msleep(5);
    }
    SaveEntryMemoryFiles();
    // Everything written goes from the write-ahead log into base0.db before the program ends.
    Db::close();
    EndProgram();
}

void MainWindow::StartShutdownSequence()
{
    Timer6->start();
}

void MainWindow::ShutdownCountdown()
{
    AppState& s = app();
    ++s.ShutdownTicks;
    ClosingWindow* closing = Windows::form18();
    closing->Label1->setText(QStringLiteral("Aguarde, cerrando VODadoza Tirvane2 ...%1/%2")
                                 .arg(s.ShutdownTicks)
                                 .arg(kShutdownTicks));
    closing->ProgressBar1->setValue(qMin(s.ShutdownTicks, closing->ProgressBar1->maximum()));
    if (s.ShutdownTicks >= kShutdownTicks) {
        Timer6->stop();
        // The "off" notice must leave before the program ends: the exit goes on once it has
        // been answered or has failed, two seconds at most. Without a notice it goes on at once.
        // A later request on the same channel would drop the notice's answer: the timer
        // bounds the wait all the same.
        auto done = [] { app().ShutdownPingDone = true; };
        if (Windows::SendPresenceNotice(Windows::form2()->Text1->text(), QStringLiteral("off"), done, kOffNoticeMs))
            QTimer::singleShot(kOffNoticeMs + 500, this, done);
        else
            done();
    }
}

void MainWindow::SaveEntryMemoryFiles()
{
    const struct {
        const char* name;
        QString value;
    } files[] = {
        {"memModo.cfg", Combo1->currentText()},
        {"memMhz.cfg", mhz->currentText()},
        {"memKhz.cfg", Text1->text()},
        {"memqSat.cfg", Check2->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
    };
    QStringList errors;
    for (const auto& f : files) {
        QString error;
        if (!TextFile::writeLines(ProgramFolder::file(QLatin1String(f.name)), {f.value}, &error))
            errors << error;
    }
    if (!errors.isEmpty())
        reportError(QStringLiteral("No se pudieron guardar los últimos valores de la línea de ingreso.\r\n") +
                    errors.join(QStringLiteral("\r\n")));
}

void MainWindow::SaveMemIni()
{
    const QStringList lines = {mhz->currentText() + QLatin1Char('.') + Text1->text(), Label7->text(),
                               Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), QString()};
    const QString file = ProgramFolder::file(QStringLiteral("mem.ini"));
    // QSO after QSO on one frequency gives the same lines: the file holds them already, and
    // storing a QSO does not wait for a second disk flush.
    if (file == m_memIniFile && lines == m_memIniLines && QFileInfo::exists(file))
        return;
    QString error;
    if (!TextFile::writeLines(file, lines, &error)) {
        m_memIniFile.clear();
        reportError(error);
        return;
    }
    m_memIniFile = file;
    m_memIniLines = lines;
}

void MainWindow::StartPresenceAfterDelay()
{
    Timer7->stop();
    Command9->click(); // StartPresencePing
}

void MainWindow::AnnouncePresenceOn()
{
    Timer5->stop();
    if (!Windows::SendPresenceNotice(Windows::form2()->Text1->text(), QStringLiteral("on")))
        return;
    setWindowTitle(QStringLiteral("VODadoza Tirvane V") + app().ProgramVersion + QLatin1Char('*'));
}

void MainWindow::NavigateHomeAndStartShutdownPing()
{
    const QString home = Windows::MakerWebSite();
    if (!home.isEmpty())
        platform().web->get(QStringLiteral("WebBrowser1"), QUrl(home + QLatin1Char('/')), [](const WebAnswer&) {},
                            WebClient::kDefaultTimeoutMs, WebClient::Secret::None);
    Timer6->start();
}
