#include "main_window/mainwindow.h"

#include "app/windows.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

void MainWindow::buildLookupControls()
{
    Timer8 = named(new QTimer(this), QStringLiteral("Timer8"));
    Timer8->setInterval(1000);
    Timer10 = named(new QTimer(this), QStringLiteral("Timer10"));
    Timer10->setInterval(2);
    Text4 = named(new QPlainTextEdit(centralWidget()), QStringLiteral("Text4"));
    Text4->setGeometry(1200, 82, 100, 40);
    Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text4->setVisible(false);
    Command12 = named(new QPushButton(centralWidget()), QStringLiteral("Command12"));
    Command12->setGeometry(1200, 126, 100, 24);
    Command12->setVisible(false);
    Lookups = Windows::NewCallsignLookup(this);
    connect(Timer10, &QTimer::timeout, this, [] { Windows::MarkUploadTick(); });
}

void MainWindow::StartQrzLookup()
{
    Windows::StartQrzLookup(Lookups, false, Corresponsal->text());
}

void MainWindow::StartLdaLookup()
{
    Windows::StartLdaLookup(Lookups, false, Corresponsal->text());
}
