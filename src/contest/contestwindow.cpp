#include "contest/contestwindow.h"

#include "main_window/widgets.h"

#include <QGroupBox>
#include <QLabel>

ContestWindow::ContestWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Concursos"));
    resize(1366, 740);
    Frame2 = new QGroupBox(QStringLiteral("MasterCheck"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(900, 10, 440, 300);
    Label8 = new QLabel(QStringLiteral("Tx"), this);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setGeometry(10, 10, 40, 28);
    Label8->setAlignment(Qt::AlignCenter);
    setBackColour(Label8, QColor(64, 0, 0));
    setForeColour(Label8, Qt::white);
}
