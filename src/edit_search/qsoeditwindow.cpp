#include "edit_search/qsoeditwindow.h"

#include "main_window/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("Edición de QSO");
const QString kCaptionWithId = QStringLiteral("Edición de QSO #");

QLabel* captionLabel(QWidget* parent, const QString& name, const QString& text)
{
    return named(new QLabel(text, parent), name);
}

QLineEdit* textBox(QWidget* parent, const QString& name, int width)
{
    auto* box = named(new QLineEdit(parent), name);
    box->setFixedWidth(width);
    return box;
}

QComboBox* dropDown(QWidget* parent, const QString& name, int width)
{
    auto* combo = named(new QComboBox(parent), name);
    combo->setEditable(false);
    combo->setFixedWidth(width);
    return combo;
}
}

QsoEditWindow::QsoEditWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form5"));
    setModal(true);

    Label1.resize(11);
    Label5.resize(2);
    Label1[0] = captionLabel(this, QStringLiteral("Label1_0"), QStringLiteral("Mi Señal Distintiva"));
    Label12 = captionLabel(this, QStringLiteral("Label12"), QStringLiteral("Mi Grilla"));
    Label3 = captionLabel(this, QStringLiteral("Label3"), QStringLiteral("Operador"));
    Label2 = captionLabel(this, QStringLiteral("Label2"), QStringLiteral("Corresponsal"));
    Label4 = captionLabel(this, QStringLiteral("Label4"), QStringLiteral("Fecha UTC"));
    Label5[0] = captionLabel(this, QStringLiteral("Label5_0"), QStringLiteral("Hora UTC"));
    Label6 = captionLabel(this, QStringLiteral("Label6"), QStringLiteral("Banda"));
    Label1[5] = captionLabel(this, QStringLiteral("Label1_5"), QStringLiteral("MHz"));
    Label1[10] = captionLabel(this, QStringLiteral("Label1_10"), QStringLiteral("KHz"));
    Label7 = captionLabel(this, QStringLiteral("Label7"), QStringLiteral("Modo"));
    Label8 = captionLabel(this, QStringLiteral("Label8"), QStringLiteral("RSe"));
    Label9 = captionLabel(this, QStringLiteral("Label9"), QStringLiteral("RSr"));
    Label13 = captionLabel(this, QStringLiteral("Label13"), QStringLiteral("Su Grilla"));
    Label5[1] = captionLabel(this, QStringLiteral("Label5_1"), QStringLiteral("Satélite"));
    Label10 = captionLabel(this, QStringLiteral("Label10"), QStringLiteral("Observaciones"));

    Text1 = textBox(this, QStringLiteral("Text1"), 130);
    Text10 = textBox(this, QStringLiteral("Text10"), 80);
    Text3 = textBox(this, QStringLiteral("Text3"), 110);
    Text2 = textBox(this, QStringLiteral("Text2"), 130);
    Text4 = textBox(this, QStringLiteral("Text4"), 90);
    Text5 = textBox(this, QStringLiteral("Text5"), 60);
    Label11 = captionLabel(this, QStringLiteral("Label11"), QString());
    Label11->setMinimumWidth(60);
    setForeColour(Label11, QColor(0, 0, 255));
    mhz = dropDown(this, QStringLiteral("mhz"), 70);
    setForeColour(mhz, QColor(0, 128, 0));
    Text9 = textBox(this, QStringLiteral("Text9"), 50);
    setForeColour(Text9, QColor(0, 128, 0));
    Combo2 = dropDown(this, QStringLiteral("Combo2"), 90);
    Check1 = named(new QCheckBox(this), QStringLiteral("Check1"));
    Text6 = textBox(this, QStringLiteral("Text6"), 45);
    Text7 = textBox(this, QStringLiteral("Text7"), 45);
    Text11 = textBox(this, QStringLiteral("Text11"), 80);
    Text12 = textBox(this, QStringLiteral("Text12"), 110);
    Text8 = named(new QLineEdit(this), QStringLiteral("Text8"));

    Frame1 = named(new QGroupBox(QStringLiteral("Log de Argentina"), this), QStringLiteral("Frame1"));
    Label15 = captionLabel(Frame1, QStringLiteral("Label15"), QStringLiteral("Confirmado:"));
    ConfALda = captionLabel(Frame1, QStringLiteral("ConfALda"), QString());
    Label14 = captionLabel(Frame1, QStringLiteral("Label14"), QStringLiteral("Subido:"));
    subidoALda = captionLabel(Frame1, QStringLiteral("subidoALda"), QString());
    auto* lda = new QGridLayout(Frame1);
    lda->addWidget(Label15, 0, 0);
    lda->addWidget(ConfALda, 0, 1);
    // The upload state shares the place of the confirmation and stays hidden.
    lda->addWidget(Label14, 0, 0);
    lda->addWidget(subidoALda, 0, 1);
    Label14->setVisible(false);
    subidoALda->setVisible(false);

    Command1 = named(new QPushButton(QStringLiteral("Guardar"), this), QStringLiteral("Command1"));
    Command2 = named(new QPushButton(QStringLiteral("Eliminar"), this), QStringLiteral("Command2"));
    // Saving and deleting are not wired to the window yet.
    Command1->setEnabled(false);
    Command2->setEnabled(false);

    auto* fields = new QGridLayout;
    const QList<QPair<QLabel*, QWidget*>> top = {{Label1[0], Text1}, {Label12, Text10}, {Label3, Text3},
                                                 {Label2, Text2},    {Label4, Text4},   {Label5[0], Text5}};
    for (int c = 0; c < top.size(); ++c) {
        fields->addWidget(top[c].first, 0, c);
        fields->addWidget(top[c].second, 1, c);
    }
    auto* second = new QHBoxLayout;
    const QList<QPair<QLabel*, QWidget*>> row = {{Label6, Label11}, {Label1[5], mhz},   {Label1[10], Text9},
                                                 {Label7, Combo2},  {Label8, Text6},    {Label9, Text7},
                                                 {Label13, Text11}, {Label5[1], Text12}};
    for (const auto& [cap, w] : row) {
        auto* column = new QVBoxLayout;
        if (w == Combo2) {
            auto* withCheck = new QHBoxLayout;
            withCheck->addWidget(cap);
            withCheck->addWidget(Check1);
            withCheck->addStretch();
            column->addLayout(withCheck);
        } else {
            column->addWidget(cap);
        }
        column->addWidget(w);
        second->addLayout(column);
    }
    second->addStretch();
    fields->addLayout(second, 2, 0, 1, top.size());
    fields->addWidget(Label10, 3, 0, 1, top.size());
    fields->addWidget(Text8, 4, 0, 1, top.size());

    auto* side = new QVBoxLayout;
    side->addWidget(Frame1);
    side->addStretch();
    side->addWidget(Command1);
    side->addWidget(Command2);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(side);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(Text1, Text3);
    setTabOrder(Text3, Text2);
    setTabOrder(Text2, Text4);
    setTabOrder(Text4, Text5);
    setTabOrder(Text5, Combo2);
    setTabOrder(Combo2, Text6);
    setTabOrder(Text6, Text7);
    setTabOrder(Text7, Text8);
    setTabOrder(Text8, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, mhz);
    setTabOrder(mhz, Text9);
    setTabOrder(Text9, Text10);
    setTabOrder(Text10, Text11);
    setTabOrder(Text11, Text12);
    setTabOrder(Text12, Check1);

    // Esc closes the window from whichever control has the focus.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &QsoEditWindow::reject);

    ResetToDesign();
}

qint64 QsoEditWindow::CaptionId() const
{
    QString rest = windowTitle();
    rest.remove(kCaptionWithId);
    rest = rest.trimmed();
    qint64 id = 0;
    for (QChar c : rest) {
        if (!c.isDigit())
            break;
        id = id * 10 + c.digitValue();
    }
    return id;
}

void QsoEditWindow::ResetToDesign()
{
    setWindowTitle(kCaption);
    for (QLineEdit* box : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10, Text11, Text12})
        box->clear();
    for (QComboBox* list : {Combo2, mhz}) {
        const bool blocked = list->blockSignals(true);
        list->clear();
        list->blockSignals(blocked);
    }
    Label11->setText(QStringLiteral("Banda"));
    subidoALda->setText(QStringLiteral("NO"));
    ConfALda->setText(QStringLiteral("NO"));
    const bool blocked = Check1->blockSignals(true);
    Check1->setChecked(false);
    Check1->blockSignals(blocked);
    Text12->setVisible(true);
    Label5[1]->setVisible(true);
    Text1->setFocus();
}

void QsoEditWindow::reject()
{
    // Closing (Esc, close box) unloads the window: the next opening starts from scratch.
    QDialog::reject();
    ResetToDesign();
}
