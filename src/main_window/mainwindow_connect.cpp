#include "main_window/mainwindow.h"

#include "app/windows.h"
#include "core/state.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "settings/settingswindow.h"
#include "ui/announce.h"
#include "ui/typedchoice.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

// Wires every control of the main window to its handler.
void MainWindow::connectHandlers()
{
    // Start-up, clock, presence and closing timers.
    connect(Timer2, &QTimer::timeout, this, &MainWindow::StartupLoadOrFirstRun);
    connect(Timer1, &QTimer::timeout, this, &MainWindow::TickUtcClock);
    connect(Timer6, &QTimer::timeout, this, &MainWindow::ShutdownCountdown);
    connect(Timer7, &QTimer::timeout, this, &MainWindow::StartPresenceAfterDelay);
    connect(Timer5, &QTimer::timeout, this, &MainWindow::AnnouncePresenceOn);
    connect(Command9, &QPushButton::clicked, this, [this] { Timer5->start(); });
    connect(Command10, &QPushButton::clicked, this, &MainWindow::NavigateHomeAndStartShutdownPing);
    connect(Timer4, &QTimer::timeout, this, [this] {
        Timer4->stop();
        Windows::CheckVersionAtStartup(this);
    });

    // Menus.
    connect(conf, &QAction::triggered, this, [] { ShowConfiguration(); });
    connect(alog, &QAction::triggered, this, &MainWindow::ShowOpenLogDialog);
    connect(nuevo, &QAction::triggered, this, &MainWindow::CreateNewLog);
    connect(borralog, &QAction::triggered, this, &MainWindow::DeleteCurrentLog);
    connect(eadif, &QAction::triggered, this, [] { Windows::OpenSearchExport(); });
    connect(badif, &QAction::triggered, this, [] { Windows::ShowAdifBackupWindow(); });
    connect(badeda, &QAction::triggered, this, [this] { Windows::BackupDatabaseFile(this); });
    connect(salir, &QAction::triggered, this, &MainWindow::ExitProgram);
    connect(iadif, &QAction::triggered, this, [] { Windows::OpenAdifImport(); });
    connect(ppeerr, &QAction::triggered, this, &MainWindow::ShowProfiles);
    connect(acerca, &QAction::triggered, this, &MainWindow::ShowAbout);
    connect(Ayuda, &QAction::triggered, this, &MainWindow::OpenManual);
    connect(ac, &QAction::triggered, this, [this] { Windows::CheckForUpdatesNow(this); });
    connect(Image1, &ClickLabel::doubleClicked, this, &MainWindow::OpenMakerWebSite);
    connect(Timer9, &QTimer::timeout, this, &MainWindow::ScrollPicture);
    connect(cabro, &QAction::triggered, this, [] { Windows::OpenContestLogChooser(); });
    connect(parg, &QAction::triggered, this, [] { Windows::OpenProvincesAward(); });
    connect(suych, &QAction::triggered, this, [] { Windows::UploadLogToLdaAndCheck(); });
    connect(anacal, &QAction::triggered, this, [] { Windows::ShowContestAnalysis(); });

    // Log list and paging.
    connect(anterior, &QPushButton::clicked, this, &MainWindow::GoToFirstLogPage);
    connect(menos, &QPushButton::clicked, this, &MainWindow::GoToPreviousLogPage);
    connect(mas, &QPushButton::clicked, this, &MainWindow::GoToNextLogPage);
    connect(ultima, &QPushButton::clicked, this, &MainWindow::ShowLastPage);
    connect(Command8, &QPushButton::clicked, this, &MainWindow::GoToLogPage);
    connect(Command11, &QPushButton::clicked, this, &MainWindow::ReloadLogPage);
    connect(ListView2, &QTreeWidget::itemDoubleClicked, this, &MainWindow::EditSelectedQso);
    ActOnReturn(ListView2, [this] { EditSelectedQso(); });
    connect(Command3, &QPushButton::clicked, this, &MainWindow::UpgradeSchemaNow);
    connect(Command5, &QPushButton::clicked, this, &MainWindow::EmptyAllTables);
    connect(ListView2->header(), &QHeaderView::sectionClicked, this,
            [this](int section) { SortLogList(section + 1); });

    // Entry line.
    connect(Corresponsal, &QLineEdit::textChanged, this, &MainWindow::UpdateCallsignAids);
    connect(Text1, &QLineEdit::textChanged, this, &MainWindow::KhzAutoAdvance);
    connect(Text2, &QLineEdit::textChanged, this, &MainWindow::CheckTheirGridCharAsTyped);
    // What is typed into the mode and MHz lists chooses as their own search does, and the
    // choice is made once the typing ends.
    new TypedChoice(Combo1, [this] { SetDefaultReports(); });
    new TypedChoice(mhz, [this] { CheckFrequencyBand(); });
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this] { focusIfPossible(Corresponsal); });
    connect(Check3, &QCheckBox::toggled, this, [this] { focusIfPossible(Corresponsal); });
    connect(Check1, &QCheckBox::toggled, this, &MainWindow::ToggleManualTime);
    // Changed by the operator (not as the program starts), a check box's new state is told once
    // the keyboard is back in the callsign box: told as the focus leaves it, a reader drops it.
    for (QCheckBox* box : {Check1, Check2, Check3})
        connect(box, &QCheckBox::clicked, this, [this, box](bool checked) {
            m_checkSaid->say(box->text() + (checked ? QStringLiteral(" marcado") : QStringLiteral(" desmarcado")));
        });
    connect(Label11, &ClickLabel::clicked, this, &MainWindow::ToggleLocalUtcTime);
    connect(Command2, &QPushButton::clicked, this, &MainWindow::EnterQso);
    connect(Command7, &QPushButton::clicked, this, &MainWindow::ShowWorkedBefore);
    connect(Command13, &QPushButton::clicked, this, &MainWindow::StartQrzLookup);
    connect(Command14, &QPushButton::clicked, this, &MainWindow::StartLdaLookup);

    // The recorded CQ message.
    if (platform().audio) {
        MMControl1 = platform().audio->create(this);
        connect(MMControl1, &AudioPlayer::progress, this, &MainWindow::ShowPlaybackProgress);
        connect(MMControl1, &AudioPlayer::finished, this, &MainWindow::EndCqMessage);
        connect(MMControl1, &AudioPlayer::failed, this, &MainWindow::EndCqMessage);
    }

    // Satellite mode.
    connect(Check2, &QCheckBox::toggled, this, &MainWindow::ToggleSatelliteMode);
    // A choice of the operator, also of the satellite already chosen; filling the list chooses nothing.
    connect(Combo3, &QComboBox::activated, this, &MainWindow::SelectSatellite);
    connect(Command1, &QPushButton::clicked, this, &MainWindow::EditSatelliteList);
    connect(Command15, &QPushButton::clicked, this, &MainWindow::ShowSatellitePasses);
}
