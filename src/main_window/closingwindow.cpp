#include "main_window/closingwindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ClosingWindow::ClosingWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form18"));
    Label1 = new QLabel(QStringLiteral("Aguarde, cerrando VODadoza Tirvane2 ..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 25);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar1);
    setFixedSize(360, 80);
}
