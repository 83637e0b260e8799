#include "settings/profileswindow.h"

#include "core/programfolder.h"
#include "formats/textfile.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "ui/activation.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString profilesPath()
{
    return ProgramFolder::file(QStringLiteral("Perfiles.cfg"));
}

QString key(int i)
{
    return QStringLiteral("Perfil%1=").arg(i + 1);
}
}

QStringList ReadProfileNames(const QString& path)
{
    QStringList names{QString(), QString(), QString()};
    QStringList lines;
    if (!TextFile::readLines(path, &lines))
        return names;
    for (const QString& line : lines) {
        for (int i = 0; i < 3; ++i) {
            if (line.contains(key(i)))
                names[i] = QString(line).remove(key(i));
        }
    }
    return names;
}

bool WriteProfileNames(const QString& path, const QStringList& names, QString* error)
{
    QStringList lines;
    for (int i = 0; i < 3; ++i)
        lines << key(i) + names.value(i).toUpper();
    return TextFile::writeLines(path, lines, error);
}

ProfilesWindow::ProfilesWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form16"));
    setWindowTitle(QStringLiteral("Perfiles"));
    setModal(true);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, Frame1);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    Crear1 = button(QStringLiteral("Crear1"), QStringLiteral("Crear"));
    Crear2 = button(QStringLiteral("Crear2"), QStringLiteral("Crear"));
    Crear3 = button(QStringLiteral("Crear3"), QStringLiteral("Crear"));
    Cargar1 = button(QStringLiteral("Cargar1"), QStringLiteral("Cargar"));
    Cargar2 = button(QStringLiteral("Cargar2"), QStringLiteral("Cargar"));
    Cargar3 = button(QStringLiteral("Cargar3"), QStringLiteral("Cargar"));
    QPushButton* crear[] = {Crear1, Crear2, Crear3};
    QPushButton* cargar[] = {Cargar1, Cargar2, Cargar3};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QStringLiteral("Perfil %1").arg(i + 1), Frame1);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        auto* box = new QLineEdit(Frame1);
        box->setObjectName(QStringLiteral("Perfil1_%1").arg(i));
        box->setMinimumWidth(220);
        Label1 << label;
        Perfil1 << box;
        grid->addWidget(label, i, 0);
        grid->addWidget(box, i, 1);
        grid->addWidget(crear[i], i, 2);
        grid->addWidget(cargar[i], i, 3);
        connect(crear[i], &QPushButton::clicked, this, &ProfilesWindow::SaveProfileNames);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    setFixedSize(sizeHint());

    OnWindowActivation(this, [this] { LoadProfileNames(); });
}

void ProfilesWindow::LoadProfileNames()
{
    const QStringList names = ReadProfileNames(profilesPath());
    QPushButton* crear[] = {Crear1, Crear2, Crear3};
    QPushButton* cargar[] = {Cargar1, Cargar2, Cargar3};
    for (int i = 0; i < 3; ++i) {
        Perfil1[i]->setText(names.at(i));
        crear[i]->setEnabled(names.at(i).isEmpty());
        cargar[i]->setEnabled(!names.at(i).isEmpty());
    }
}

void ProfilesWindow::SaveProfileNames()
{
    QStringList names;
    for (QLineEdit* box : Perfil1)
        names << box->text();
    QString error;
    if (!WriteProfileNames(profilesPath(), names, &error))
        platform().dialogs->message(this, QStringLiteral("No se pudieron guardar los perfiles.\r\n%1").arg(error),
                                    MsgIcon::Exclamation);
}
