#include "settings/settingswindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

SettingsWindow::SettingsWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Configuración"));
    Text1 = new QLineEdit(this);
    Text2 = new QLineEdit(this);
    Text3 = new QLineEdit(QStringLiteral("-3"), this);
    Text4 = new QLineEdit(this);
    Text5 = new QLineEdit(this);
    Text6 = new QLineEdit(this);
    Text7 = new QLineEdit(this);
    Text8 = new QLineEdit(this);
    Text9 = new QLineEdit(this);
    Text10 = new QLineEdit(this);
    user_lda = new QLineEdit(this);
    pass_lda = new QLineEdit(this);
    panta = new QCheckBox(this);
    RTS = new QCheckBox(this);
    DTR = new QCheckBox(this);
    Puerto = new QComboBox(this);
    Combo1 = new QComboBox(this);
    Combo2 = new QComboBox(this);
    Label6 = new QLabel(this);
    Label3 = new QLabel(this);
}

SettingsWindow::~SettingsWindow() = default;
