#include "online/lookupwindow.h"

#include "app/windows.h"
#include "edit_search/qsoeditwindow.h"
#include "main_window/mainwindow.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "ui/widgets.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = named(new QPushButton(text, parent), name);
    b->setAutoDefault(false);
    return b;
}
}

LookupAsker LookupAsker::now(LookupOrigin origin, const QString& callsign)
{
    LookupAsker a;
    a.origin = origin;
    a.callsign = callsign;
    if (origin == LookupOrigin::EditWindow) {
        const QsoEditWindow* edit = Windows::form5();
        a.qsoId = edit->CaptionId();
        a.opening = edit->Opening();
    }
    return a;
}

QString LookupAsker::gone() const
{
    if (origin == LookupOrigin::MainWindow) {
        if (Windows::form1()->Corresponsal->text() == callsign)
            return {};
        return QStringLiteral("La línea de ingreso ya no tiene la señal %1.").arg(callsign);
    }
    const QsoEditWindow* edit = Windows::form5();
    if (!edit->isVisible())
        return QStringLiteral("La ventana que pidió esta búsqueda ya está cerrada.");
    if (edit->CaptionId() != qsoId)
        return QStringLiteral("La ventana de edición ahora muestra otro QSO.");
    if (edit->Opening() != opening)
        return QStringLiteral("La ventana que pidió esta búsqueda se cerró; busque de nuevo.");
    return {};
}

LookupWindow::LookupWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form33"));
    setWindowModality(Qt::ApplicationModal);
    Text1 = named(new QPlainTextEdit(this), QStringLiteral("Text1"));
    Frame1 = named(new QGroupBox(QStringLiteral("Agregar a Obs."), this), QStringLiteral("Frame1"));
    Command1 = button(Frame1, QStringLiteral("Command1"), QStringLiteral("Nombre"));
    Command2 = button(Frame1, QStringLiteral("Command2"), QStringLiteral("eMail"));
    Frame2 = named(new QGroupBox(QStringLiteral("Agregar"), this), QStringLiteral("Frame2"));
    Command4 = button(Frame2, QStringLiteral("Command4"), QStringLiteral("Grilla"));
    Label1 = named(new QLabel(QStringLiteral("Label1"), this), QStringLiteral("Label1"));
    Label2 = named(new QLabel(QStringLiteral("Label2"), this), QStringLiteral("Label2"));
    Label3 = named(new QLabel(QStringLiteral("Label3"), this), QStringLiteral("Label3"));
    for (QLabel* l : {Label1, Label2, Label3})
        l->setVisible(false);

    auto* names = new QHBoxLayout(Frame1);
    names->addWidget(Command1);
    names->addWidget(Command2);
    (new QHBoxLayout(Frame2))->addWidget(Command4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Frame1, 2);
    buttons->addWidget(Frame2, 1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Text1, 1);
    main->addLayout(buttons);
    resize(twips(5910), twips(4500));

    connect(Command1, &QPushButton::clicked, this, &LookupWindow::CopyNameToRemarks);
    connect(Command2, &QPushButton::clicked, this, &LookupWindow::CopyEmailToRemarks);
    connect(Command4, &QPushButton::clicked, this, &LookupWindow::CopyGridToEntry);
    // The window sees every key first.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void LookupWindow::showResult(const Result& r)
{
    m_asker = r.asker;
    Label1->setText(r.name);
    Label2->setText(r.email);
    Label3->setText(r.grid);
    setWindowTitle(r.caption);
    Text1->setPlainText(r.text);
    for (QPushButton* b : {Command1, Command2, Command4})
        b->setEnabled(true);
    setFixedWidth(twips(r.widthTwips));
    if (!isVisible()) {
        if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
            move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        show();
    }
    // In front of the window that asked (the QSO edit window stands over the main window), also
    // when this window was loaded earlier and keeps its old place in the stacking order.
    raise();
    activateWindow();
}

void LookupWindow::copyToAsker(QPushButton* button, bool grid, const QString& text)
{
    const QString why = m_asker.gone();
    if (!why.isEmpty()) {
        platform().dialogs->message(this, why, MsgIcon::Exclamation);
        return;
    }
    button->setEnabled(false);
    if (m_asker.origin == LookupOrigin::EditWindow) {
        QsoEditWindow* edit = Windows::form5();
        (grid ? edit->Text11 : edit->Text8)->setText(text);
    } else {
        MainWindow* main = Windows::form1();
        (grid ? main->Text2 : main->Obs)->setText(text);
    }
}

void LookupWindow::CopyNameToRemarks()
{
    copyToAsker(Command1, false, Label1->text().remove(QStringLiteral("\r\n")));
}

void LookupWindow::CopyEmailToRemarks()
{
    copyToAsker(Command2, false, Label2->text().remove(QStringLiteral("\r\n")));
}

void LookupWindow::CopyGridToEntry()
{
    // Locators are written in capitals: the main window's box keeps only a capital letter
    // where a letter belongs, so "GF05tg" would lose its subsquare.
    copyToAsker(Command4, true, Label3->text().toUpper());
}

bool LookupWindow::EscClosesLookup(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape)
        return false;
    hide();
    return true;
}

bool LookupWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && EscClosesLookup(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void LookupWindow::keyPressEvent(QKeyEvent* e)
{
    if (!EscClosesLookup(e))
        QDialog::keyPressEvent(e);
}
