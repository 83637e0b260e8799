#include "contest/cabrillowindow.h"

#include "app/windows.h"
#include "contest/contestadif.h"
#include "contest/contestlog.h"
#include "contest/contestwindow.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "formats/cabrillo.h"
#include "formats/textfile.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "rules/entry_rules.h"
#include "ui/exportfile.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace {
const char* kDatosFile = "datos.cbr";
constexpr int kWidth = 470;
constexpr int kHeight = 446;

QString datosFile()
{
    return ProgramFolder::file(QLatin1String(kDatosFile));
}

void fillCombo(QComboBox* combo, const QStringList& items, const QString& chosen)
{
    combo->clear();
    combo->addItems(items);
    setComboText(combo, chosen);
}
}

CabrilloWindow::CabrilloWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Encabezado ..."));
    QFont tahoma = font();
    tahoma.setFamily(QStringLiteral("Tahoma"));
    setFont(tahoma);
    setFixedSize(kWidth, kHeight);

    auto label = [this](const QString& name, const QString& text, int y) {
        auto* l = named(new QLabel(text, this), name);
        l->setGeometry(12, y, 136, 22);
        return l;
    };
    auto box = [this](const QString& name, int y, int maxLength) {
        auto* e = named(new QLineEdit(this), name);
        e->setGeometry(152, y, 306, 24);
        if (maxLength)
            e->setMaxLength(maxLength);
        return e;
    };
    auto list = [this](const QString& name, int y) {
        auto* c = named(new QComboBox(this), name);
        c->setGeometry(152, y, 150, 24);
        return c;
    };

    Label2.resize(9);
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Mi Señal Distintiva"), 12);
    Text1 = box(QStringLiteral("Text1"), 12, 0);
    Label2[2] = label(QStringLiteral("Label2_2"), QStringLiteral("Concurso"), 42);
    Text3 = box(QStringLiteral("Text3"), 42, 100);
    Label2[0] = label(QStringLiteral("Label2_0"), QStringLiteral("Categoría"), 72);
    Combo1 = list(QStringLiteral("Combo1"), 72);
    Label2[5] = label(QStringLiteral("Label2_5"), QStringLiteral("Operadores"), 102);
    Text9 = box(QStringLiteral("Text9"), 102, 100);
    Label2[6] = label(QStringLiteral("Label2_6"), QStringLiteral("Potencia"), 132);
    Combo2 = list(QStringLiteral("Combo2"), 132);
    Label2[7] = label(QStringLiteral("Label2_7"), QStringLiteral("Bandas"), 162);
    Combo3 = list(QStringLiteral("Combo3"), 162);
    Label2[8] = label(QStringLiteral("Label2_8"), QStringLiteral("Modo"), 192);
    Combo4 = list(QStringLiteral("Combo4"), 192);
    Label2[1] = label(QStringLiteral("Label2_1"), QStringLiteral("Nombre"), 230);
    Text2 = box(QStringLiteral("Text2"), 230, 100);
    Label2[3] = label(QStringLiteral("Label2_3"), QStringLiteral("Domicilio"), 260);
    Text4 = box(QStringLiteral("Text4"), 260, 100);
    Text5 = box(QStringLiteral("Text5"), 288, 100);
    Text6 = box(QStringLiteral("Text6"), 316, 100);
    Label2[4] = label(QStringLiteral("Label2_4"), QStringLiteral("Correo electrónico"), 346);
    Text7 = box(QStringLiteral("Text7"), 346, 100);
    Command1 = named(new QPushButton(QStringLiteral("Cabrillo"), this), QStringLiteral("Command1"));
    Command1->setGeometry(kWidth - 132, 392, 120, 34);
    Command1->setAutoDefault(false);
    // A reader names each box and list by the caption beside it; the three address lines stand
    // under the one "Domicilio", the second and the third named by their line.
    LabelBoxes({{Label1, Text1}, {Label2[2], Text3}, {Label2[0], Combo1}, {Label2[5], Text9}, {Label2[6], Combo2},
                {Label2[7], Combo3}, {Label2[8], Combo4}, {Label2[1], Text2}, {Label2[3], Text4}, {Label2[4], Text7}});
    Text5->setAccessibleName(Label2[3]->text() + QStringLiteral(", línea 2"));
    Text6->setAccessibleName(Label2[3]->text() + QStringLiteral(", línea 3"));

    // Out of the operator's view, below the client area, and hidden: a reader is not offered it.
    Text8 = named(new QPlainTextEdit(this), QStringLiteral("Text8"));
    Text8->setGeometry(12, kHeight + 20, kWidth - 24, 120);
    Text8->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Text8->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text8->setFocusPolicy(Qt::NoFocus);
    Text8->setVisible(false);

    Label2[5]->setEnabled(false);
    Text9->setEnabled(false);

    Text1->installEventFilter(this);
    KeepEditedTextToRule(Text1, KeyRule::Callsign);
    connect(Combo1, &QComboBox::currentIndexChanged, this, &CabrilloWindow::EnableOperatorsForMultiOp);
    connect(Command1, &QPushButton::clicked, this, &CabrilloWindow::WriteCabrilloFile);
}

bool CabrilloWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1 && event->type() == QEvent::KeyPress)
        return FilterKeyEvent(Text1, static_cast<QKeyEvent*>(event), KeyRule::Callsign);
    return QDialog::eventFilter(watched, event);
}

void CabrilloWindow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the export shows the dialog anew: a message box or the save dialogue over it, or
    // the desktop giving it back, keep the operator's choices.
    if (!e->spontaneous())
        FillCabrilloHeaderDialog();
}

void CabrilloWindow::FillCabrilloHeaderDialog()
{
    Text1->setText(Windows::hasForm4() ? Windows::form4()->Text2->text() : QString());
    fillCombo(Combo1, {"SINGLE-OP", "MULTI-OP", "CHECKLOG"}, QStringLiteral("SINGLE-OP"));
    fillCombo(Combo2, {"HIGH", "LOW", "QRP"}, QStringLiteral("LOW"));
    fillCombo(Combo3, {"ALL", "160m", "80m", "40m", "20m", "15m", "10m", "6m", "2m"}, QStringLiteral("ALL"));
    fillCombo(Combo4, {"SSB", "CW", "MIXED"}, QStringLiteral("MIXED"));
    QStringList lines;
    if (!TextFile::exists(datosFile()) || !TextFile::readLines(datosFile(), &lines, nullptr, TextFile::CodePage::Windows1252))
        return;
    const QList<QLineEdit*> boxes = {Text2, Text4, Text5, Text6, Text7};
    for (int i = 0; i < boxes.size() && i < lines.size(); ++i)
        boxes[i]->setText(lines.at(i));
}

void CabrilloWindow::EnableOperatorsForMultiOp()
{
    const bool multi = Combo1->currentText() == QLatin1String("MULTI-OP");
    Label2[5]->setEnabled(multi);
    Text9->setEnabled(multi);
}

void CabrilloWindow::WriteCabrilloFile()
{
    Dialogs* dialogs = platform().dialogs;
    // Name, address and e-mail are kept for the next contest at every press.
    QString error;
    if (!TextFile::writeLines(datosFile(), {Text2->text(), Text4->text(), Text5->text(), Text6->text(), Text7->text()},
                              &error, TextFile::CodePage::Windows1252))
        dialogs->message(this, error, MsgIcon::Critical);

    if (Text1->text().isEmpty()) {
        dialogs->message(this, QStringLiteral("Falta su Señal Distintiva!"), MsgIcon::Exclamation);
        Text1->setFocus();
        return;
    }
    if (Text2->text().isEmpty()) {
        dialogs->message(this, QStringLiteral("Falta su Nombre!"), MsgIcon::Exclamation);
        Text2->setFocus();
        return;
    }

    Cabrillo::Header h;
    h.callsign = Text1->text();
    h.contest = Text3->text();
    h.categoryOperator = Combo1->currentText();
    h.power = Combo2->currentText();
    h.band = Combo3->currentText();
    h.mode = Combo4->currentText();
    h.operators = Text9->text();
    h.name = Text2->text();
    h.address1 = Text4->text();
    h.address2 = Text5->text();
    h.address3 = Text6->text();
    h.email = Text7->text();
    h.version = app().ProgramVersion.isEmpty() ? QString::fromLatin1(kProgramVersion) : app().ProgramVersion;

    const QString path = ExportFile::ChooseExportFile(this, QStringLiteral("Exportar a Cabrillo ..."),
                                                      QStringLiteral("ADIF (*.log)"), true);
    if (path.isEmpty())
        return;
    // The file is written beside the old one and replaces it only when complete.
    int lost = 0; // characters the code page lacks, written as "?"
    if (!TextFile::writeBytes(path,
                              Cabrillo::CabrilloFileBytes(Cabrillo::CabrilloHeader(h), Text8->toPlainText(), &lost),
                              &error)) {
        dialogs->message(this, error, MsgIcon::Critical);
        return;
    }
    ExportFile::OfferToOpenSaved(this, path,
                                 ExportFile::CodePageNote(lost, QStringLiteral("carácter"), QStringLiteral("caracteres")));
    hide();
}

void BuildCabrilloQsoLines(ContestWindow* contest)
{
    CabrilloWindow* dialog = Windows::form9();
    dialog->Text8->clear();
    Dialogs* dialogs = platform().dialogs;
    const QString log = contest->Label2->text();
    QList<ContestQsoRow> rows;
    if (!ContestExport::ReadOpenLog(contest, &rows))
        return;
    // Date and time order; QSOs of one minute keep the order they were logged in.
    std::sort(rows.begin(), rows.end(), [](const ContestQsoRow& a, const ContestQsoRow& b) {
        return std::tie(a.Fecha, a.Hora, a.id) < std::tie(b.Fecha, b.Hora, b.id);
    });
    QStringList lines;
    const QString ownCall = contest->Text2->text();
    for (const ContestQsoRow& row : rows) {
        if (row.MyCall != ownCall) {
            ContestExport::ReportOwnCallMismatch(contest);
            return;
        }
        lines << Cabrillo::CabrilloQsoLine(row);
    }
    if (lines.isEmpty()) {
        dialogs->message(contest, QStringLiteral("No hay ningún QSO para exportar a Cabrillo!"),
                         MsgIcon::Exclamation);
        return;
    }
    lines << QStringLiteral("END-OF-LOG:");
    dialog->Text8->setPlainText(lines.join(QLatin1Char('\n')));
    dialog->Text3->setText(log);
    dialog->setWindowTitle(QStringLiteral("Encabezado de %1 con %2 QSO(s)").arg(log, QString::number(rows.size())));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    // Kept from an earlier export, it would come up under a contest window made since.
    dialog->raise();
    dialog->activateWindow();
}
