#include "main_window/aboutwindow.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/mainwindow.h"

#include <QLabel>

QString AboutDescription()
{
    return QStringLiteral("Versión altamente simplificada del VODadoza.") + QStringLiteral("\r\n")
           + QStringLiteral("Sin macros, sin puertos,")
           + QStringLiteral(" sin CAT para hacerlo ágil para aquellos que anotan los QSOs en papel y posteriormente desean ")
           + QStringLiteral(" tener un libro de guardia simple y poder ingresar los QSOs en otro momento agregando fecha y ")
           + QStringLiteral("hora en forma manual y, entonces, poder generar archivos ADIF para subir a LdA, eQSL, LoTW, ")
           + QStringLiteral("Club Log o donde se desee.") + QStringLiteral("\r\n")
           + QStringLiteral("También permite cargar logs de concursos y exportarlos en formato ")
           + QStringLiteral("cabrillo para enviar al organizador.");
}

QString AboutCredits()
{
    return QStringLiteral("Idea y realización: ") + QStringLiteral("Equipo Tirvane");
}

AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Acerca de ..."));
    setModal(true);

    auto label = [this](const QString& name, int x, int y, int w, int h) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setGeometry(x, y, w, h);
        return l;
    };
    Image1 = label(QStringLiteral("Image1"), 12, 12, 230, 80);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::StyledPanel);
    Label1 = label(QStringLiteral("Label1"), 256, 20, 220, 24);
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    Label1->setFont(bold);
    Label3 = label(QStringLiteral("Label3"), 256, 56, 220, 24);
    Label2 = label(QStringLiteral("Label2"), 12, 104, 464, 130);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLabel* l : {Label1, Label2, Label3})
        l->setTextFormat(Qt::PlainText);
    setFixedSize(488, 246);
}

void AboutWindow::FillAboutBox()
{
    Label1->setText(QStringLiteral("Versión ") + app().ProgramVersion);
    Label3->setText(AboutCredits());
    Label2->setText(AboutDescription());
    // The same picture as the main window's.
    const QLabel* picture = Windows::form1()->Image1;
    if (!picture->pixmap().isNull())
        Image1->setPixmap(picture->pixmap());
    else
        Image1->setText(picture->text());
}

void AboutWindow::showEvent(QShowEvent* e)
{
    FillAboutBox();
    QDialog::showEvent(e);
}
