#include "main_window/openlogwindow.h"

#include <QListWidget>
#include <QVBoxLayout>

OpenLogWindow::OpenLogWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Abrir Log ..."));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(List1);
    resize(360, 300);
}
