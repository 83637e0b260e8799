#include "main_window/satelliteeditor.h"

#include "app/windows.h"
#include "formats/textfile.h"
#include "main_window/mainwindow.h"
#include "main_window/satellites.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "rules/entry_rules.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {
const QStringList kBands = {QStringLiteral("2m"), QStringLiteral("70cm"), QStringLiteral("23cm")};
const QStringList kModes = {QStringLiteral("FM"), QStringLiteral("SSB")};

QLabel* caption(QWidget* parent, const QString& text, int y)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(8, y + 3, 70, 20);
    return l;
}

// The boxes of one satellite, as the add and the edit frame both hold them.
struct EntryNames {
    const char* name;
    const char* up;
    const char* freq;
    const char* down;
    const char* mode;
    const char* tone;
};
struct EntryBoxes {
    QLineEdit** name;
    QComboBox** up;
    QLineEdit** freq;
    QComboBox** down;
    QComboBox** mode;
    QLineEdit** tone;
};

void buildEntryRows(QGroupBox* frame, const EntryNames& n, int nameWidth, const EntryBoxes& b)
{
    QLabel* name = caption(frame, QStringLiteral("Nombre:"), 22);
    *b.name = make<QLineEdit>(frame, n.name, 80, 22, nameWidth, 24);
    QLabel* up = caption(frame, QStringLiteral("Subida:"), 52);
    *b.up = make<QComboBox>(frame, n.up, 80, 52, 80, 24);
    *b.freq = make<QLineEdit>(frame, n.freq, 166, 52, 100, 24);
    QLabel* down = caption(frame, QStringLiteral("Bajada:"), 82);
    *b.down = make<QComboBox>(frame, n.down, 80, 82, 80, 24);
    QLabel* mode = caption(frame, QStringLiteral("Modo:"), 112);
    *b.mode = make<QComboBox>(frame, n.mode, 80, 112, 80, 24);
    QLabel* tone = caption(frame, QStringLiteral("Sub Tono:"), 142);
    *b.tone = make<QLineEdit>(frame, n.tone, 80, 142, 80, 24);
    // Each box is named by its caption, not by the frame's title; the uplink frequency, which
    // stands without one on the line of "Subida:" beside its band, by what it holds.
    LabelBoxes({{name, *b.name}, {up, *b.up}, {down, *b.down}, {mode, *b.mode}, {tone, *b.tone}});
    (*b.freq)->setAccessibleName(QStringLiteral("Frecuencia de ") + QString(up->text()).remove(QLatin1Char(':')));
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int x, int y, int w)
{
    auto* b = make<QPushButton>(parent, name, x, y, w, 28);
    b->setText(text);
    b->setAutoDefault(false);
    // A click does not take the focus: a frequency box keeps it, and the button runs its own checks.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

void fillList(QComboBox* combo, const QStringList& entries, const QString& chosen)
{
    combo->clear();
    combo->addItems(entries);
    setComboText(combo, chosen);
}

// Chooses text in a list; a value written by hand that is not one of its entries is added,
// so that saving the entry unchanged keeps it.
void chooseOrAdd(QComboBox* combo, const QString& text)
{
    if (!setComboText(combo, text)) {
        combo->addItem(text);
        combo->setCurrentIndex(combo->count() - 1);
    }
}

// The line of a frame's boxes; an empty sub-tone or frequency box is first set to one blank.
QString frameLine(QLineEdit* name, QComboBox* up, QComboBox* down, QComboBox* mode, QLineEdit* tone, QLineEdit* freq)
{
    for (QLineEdit* box : {tone, freq}) {
        if (box->text().isEmpty())
            box->setText(QStringLiteral(" "));
    }
    SatelliteEntry e;
    e.name = name->text();
    e.uplinkBand = up->currentText();
    e.downlinkBand = down->currentText();
    e.mode = mode->currentText();
    e.subTone = tone->text();
    e.uplinkFreq = freq->text();
    return JoinSatelliteLine(e);
}

void setFreqLength(QLineEdit* box, const QString& band)
{
    box->setMaxLength(band == QLatin1String("23cm") ? 8 : 7);
}
}

SatelliteEditor::SatelliteEditor(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("Editar Satélites ..."));
    setModal(true);

    Frame2 = make<QGroupBox>(this, "Frame2", 8, 8, 300, 218);
    Frame2->setTitle(QStringLiteral("Editar"));
    List1 = make<QListWidget>(Frame2, "List1", 8, 22, 284, 188);
    Label2 = make<QLabel>(Frame2, "Label2", 8, 0, 40, 16);
    Label2->setVisible(false);

    Frame1 = make<QGroupBox>(this, "Frame1", 316, 8, 316, 218);
    Frame1->setTitle(QStringLiteral("Agregar"));
    buildEntryRows(Frame1, {"Text1", "Combo1", "Frec_new", "Combo2", "Combo3", "Text4"}, 226,
                   {&Text1, &Combo1, &Frec_new, &Combo2, &Combo3, &Text4});
    Command1 = button(Frame1, "Command1", QStringLiteral("Agregar"), 80, 178, 120);

    Frame3 = make<QGroupBox>(this, "Frame3", 8, 8, 300, 218);
    Frame3->setTitle(QStringLiteral("Editando ..."));
    buildEntryRows(Frame3, {"Text2", "Combo8", "Text5", "Combo7", "Combo6", "Text3"}, 210,
                   {&Text2, &Combo8, &Text5, &Combo7, &Combo6, &Text3});
    Command2 = button(Frame3, "Command2", QStringLiteral("Aceptar"), 8, 178, 90);
    Command4 = button(Frame3, "Command4", QStringLiteral("Eliminar"), 104, 178, 90);
    Command3 = button(Frame3, "Command3", QStringLiteral("Cancelar"), 200, 178, 90);
    Frame3->setAutoFillBackground(true); // covers the list while it is shown
    Frame3->setVisible(false);
    // The list under the edit frame is out of the keyboard's reach while the frame covers it.
    Frame3->installEventFilter(this);
    for (QLineEdit* f : {Frec_new, Text5})
        f->setMaxLength(7);

    setFixedSize(640, twips(3510));

    connect(Command1, &QPushButton::clicked, this, &SatelliteEditor::AddSatellite);
    connect(Command2, &QPushButton::clicked, this, &SatelliteEditor::SaveEditedSatellite);
    connect(Command4, &QPushButton::clicked, this, &SatelliteEditor::DeleteSatellite);
    connect(Command3, &QPushButton::clicked, this, &SatelliteEditor::CancelSatelliteEdit);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { EditSelectedSatellite(); });
    ActOnReturn(List1, [this] { EditSelectedSatellite(); });
    connect(Combo1, &QComboBox::currentTextChanged, this, [this](const QString& b) { setFreqLength(Frec_new, b); });
    connect(Combo8, &QComboBox::currentTextChanged, this, [this](const QString& b) { setFreqLength(Text5, b); });
    for (QLineEdit* f : {Frec_new, Text5}) {
        f->installEventFilter(this);
        // Pasted text obeys the same rule as typed keys.
        KeepEditedTextToRule(f, KeyRule::Frequency);
    }
}

void SatelliteEditor::ShowEditor()
{
    if (!m_loaded)
        FillSatelliteEditor();
    m_loaded = true;
    if (QScreen* s = screen() ? screen() : QApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    exec();
}

void SatelliteEditor::closeEvent(QCloseEvent* e)
{
    // The close box unloads the window: the next opening starts from the file.
    m_loaded = false;
    QDialog::closeEvent(e);
}

void SatelliteEditor::reject()
{
    CancelSatelliteEdit();
}

void SatelliteEditor::message(const QString& text)
{
    platform().dialogs->message(this, text, MsgIcon::Exclamation);
}

bool SatelliteEditor::refillListFromFile()
{
    List1->clear();
    QStringList lines;
    QString error;
    if (!SatelliteFile::read(&lines, &error)) {
        message(error);
        return false;
    }
    for (const QString& line : lines) {
        SatelliteEntry e = SplitSatelliteLine(line);
        if (e.subTone.isEmpty())
            e.subTone = QStringLiteral(" ");
        List1->addItem(JoinSatelliteLine(e));
    }
    return true;
}

void SatelliteEditor::FillSatelliteEditor()
{
    Frame3->setVisible(false);
    Label2->clear();
    refillListFromFile();
    Text1->clear();
    Frec_new->clear();
    Text4->clear();
    fillList(Combo1, kBands, QStringLiteral("2m"));
    fillList(Combo2, kBands, QStringLiteral("70cm"));
    fillList(Combo3, kModes, QStringLiteral("FM"));
}

QStringList SatelliteEditor::items() const
{
    QStringList all;
    for (int i = 0; i < List1->count(); ++i)
        all << List1->item(i)->text();
    return all;
}

bool SatelliteEditor::writeItems(const QStringList& lines)
{
    QString error;
    if (!SatelliteFile::write(lines, &error)) {
        message(error);
        return false;
    }
    return true;
}

bool SatelliteEditor::checkFrequency(QComboBox* band, QLineEdit* box)
{
    const QString fault = CheckSatFrequency(band->currentText(), box->text());
    if (fault.isEmpty())
        return true;
    message(fault);
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

bool SatelliteEditor::CheckNewSatFrequency()
{
    return checkFrequency(Combo1, Frec_new);
}

bool SatelliteEditor::CheckEditedSatFrequency()
{
    return checkFrequency(Combo8, Text5);
}

// The name, without blanks around it however it came in (typed or pasted), must be there, and
// neither it nor the sub-tone may hold the field separator or a character that satelites.txt
// (one byte a character) cannot keep.
bool SatelliteEditor::refusedName(QLineEdit* name, QLineEdit* subTone)
{
    name->setText(name->text().trimmed().toUpper());
    if (name->text().isEmpty()) {
        message(QStringLiteral("Falta el nombre del Satélite!"));
        name->setFocus(Qt::OtherFocusReason);
        return true;
    }
    for (QLineEdit* box : {name, subTone}) {
        QString fault;
        if (box->text().contains(QLatin1Char(';')))
            fault = QStringLiteral("El caracter \";\" no puede usarse en el nombre ni en el subtono!");
        else if (!TextFile::canHold(box->text()))
            fault = TextFile::cannotHoldMessage(box == name ? QStringLiteral("El nombre del satélite")
                                                            : QStringLiteral("El subtono"),
                                                QStringLiteral("la lista de satélites"));
        if (!fault.isEmpty()) {
            message(fault);
            box->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

void SatelliteEditor::AddSatellite()
{
    if (refusedName(Text1, Text4))
        return;
    if (Combo1->currentText() == Combo2->currentText()) {
        message(QStringLiteral("Banda de Subida igual a la de Bajada ?"));
        Combo2->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!CheckNewSatFrequency())
        return;
    const QString name = Text1->text();
    for (const QString& item : items()) {
        // A line written with blanks around its name (by hand, or by an older version) names
        // the same satellite.
        if (SplitSatelliteLine(item).name.trimmed() == name) {
            message(QStringLiteral("el satélite ") + name + QStringLiteral(" ya está en la lista!"));
            return;
        }
    }
    const QString line = frameLine(Text1, Combo1, Combo2, Combo3, Text4, Frec_new);

    // The new line goes after the file's lines, also when its last line has no line end.
    QStringList lines;
    QString error;
    if (TextFile::exists(SatelliteFile::path()) && !TextFile::readLines(SatelliteFile::path(), &lines, &error)) {
        message(error);
        return;
    }
    lines << line;
    if (!writeItems(lines))
        return;

    Windows::form1()->LoadSatelliteList();
    refillListFromFile();
    Text1->clear();
    Frec_new->clear();
}

void SatelliteEditor::EditSelectedSatellite()
{
    QListWidgetItem* item = List1->currentItem();
    if (!item || !item->isSelected())
        return;
    fillList(Combo8, kBands, QString());
    fillList(Combo7, kBands, QString());
    fillList(Combo6, kModes, QString());
    Label2->setText(QString::number(List1->row(item)));
    const SatelliteEntry e = SplitSatelliteLine(item->text());
    setFreqLength(Text5, e.uplinkBand);
    chooseOrAdd(Combo8, e.uplinkBand);
    chooseOrAdd(Combo7, e.downlinkBand);
    chooseOrAdd(Combo6, e.mode);
    Text3->setText(e.subTone);
    Text5->setText(e.uplinkFreq);
    Frame3->setVisible(true);
    FocusThenSetText(Text2, e.name);
}

void SatelliteEditor::SaveEditedSatellite()
{
    const int row = Label2->text().toInt();
    if (Label2->text().isEmpty() || row < 0 || row >= List1->count())
        return;
    if (refusedName(Text2, Text3))
        return;
    if (!CheckEditedSatFrequency())
        return;
    QStringList lines = items();
    lines[row] = frameLine(Text2, Combo8, Combo7, Combo6, Text3, Text5);
    if (!writeItems(lines))
        return; // the list stays as the file is
    List1->item(row)->setText(lines.at(row));
    Frame3->setVisible(false);
    hide();
    Windows::form1()->LoadSatelliteList();
}

void SatelliteEditor::DeleteSatellite()
{
    const int row = Label2->text().toInt();
    if (Label2->text().isEmpty() || row < 0 || row >= List1->count())
        return;
    const MsgResult answer =
        platform().dialogs->message(this, QStringLiteral("Elimina Satélite ") + Text2->text() + QStringLiteral("?"),
                                    MsgIcon::Question, MsgButtons::YesNo, MsgResult::No);
    if (answer == MsgResult::No)
        return;
    QStringList lines = items();
    lines.removeAt(row);
    if (!writeItems(lines))
        return;
    delete List1->takeItem(row);
    Frame3->setVisible(false);
    Windows::form1()->LoadSatelliteList();
    refillListFromFile();
}

void SatelliteEditor::CancelSatelliteEdit()
{
    Frame3->setVisible(false);
    hide();
}

bool SatelliteEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Frame3 && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        const bool covered = event->type() == QEvent::ShowToParent;
        Frame2->setVisible(!covered);
        if (!covered && isVisible())
            FocusIfPossible(List1);
        return false;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || (box != Frec_new && box != Text5))
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        return FilterKeyEvent(box, static_cast<QKeyEvent*>(event), KeyRule::Frequency);
    }
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        // The check runs once the focus has moved on; a failed check gives it back.
        QTimer::singleShot(0, this, [this, box] {
            if (m_checking || !box->isVisible() || box->hasFocus())
                return;
            m_checking = true;
            if (box == Frec_new)
                CheckNewSatFrequency();
            else
                CheckEditedSatFrequency();
            m_checking = false;
        });
    }
    return false;
}
