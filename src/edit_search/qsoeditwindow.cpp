#include "edit_search/qsoeditwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QsoEditWindow::QsoEditWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form5"));
    Text1 = new QLineEdit(this);
    Text2 = new QLineEdit(this);
    Text3 = new QLineEdit(this);
    Text4 = new QLineEdit(this);
    Text5 = new QLineEdit(this);
    Text6 = new QLineEdit(this);
    Text7 = new QLineEdit(this);
    Text8 = new QLineEdit(this);
    Label11 = new QLabel(this);
    Combo2 = new QComboBox(this);
}
