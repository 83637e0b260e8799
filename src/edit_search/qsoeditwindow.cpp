#include "edit_search/qsoeditwindow.h"

#include "app/windows.h"
#include "core/state.h"
#include "edit_search/qslcard.h"
#include "edit_search/qsoedit.h"
#include "edit_search/searchwindow.h"
#include "main_window/mainwindow.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "rules/band.h"
#include "rules/entry_rules.h"
#include "store/province.h"
#include "ui/entryboxes.h"
#include "ui/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QAbstractItemView>
#include <QItemSelectionModel>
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

QPushButton* pictureButton(QWidget* parent, const QString& name, QStyle::StandardPixmap picture)
{
    auto* b = named(new QPushButton(parent), name);
    b->setIcon(parent->style()->standardIcon(picture));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(40, 36);
    b->setAutoDefault(false);
    return b;
}

// Fills a drop-down list with items, adds value when it is none of them (exact, letter case
// counts) and chooses it; an empty value chooses nothing. Its handlers do not run.
void fillList(QComboBox* list, const QStringList& items, const QString& value)
{
    const bool blocked = list->blockSignals(true);
    list->clear();
    list->addItems(items);
    if (!value.isEmpty() && !items.contains(value))
        list->addItem(value);
    if (value.isEmpty())
        list->setCurrentIndex(-1);
    else
        setComboText(list, value);
    list->blockSignals(blocked);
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
    {
        // The closed list draws its choice in the button text colour.
        QPalette pal = mhz->palette();
        pal.setColor(QPalette::ButtonText, QColor(0, 128, 0));
        mhz->setPalette(pal);
    }
    Text9 = textBox(this, QStringLiteral("Text9"), 50);
    setForeColour(Text9, QColor(0, 128, 0));
    Combo2 = dropDown(this, QStringLiteral("Combo2"), 90);
    Check1 = named(new QCheckBox(this), QStringLiteral("Check1"));
    Check1->setAccessibleName(Label5[1]->text());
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
    Command1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    Command2 = named(new QPushButton(QStringLiteral("Eliminar"), this), QStringLiteral("Command2"));
    Command2->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    for (QPushButton* b : {Command1, Command2})
        b->setAutoDefault(false);
    Command4 = pictureButton(this, QStringLiteral("Command4"), QStyle::SP_FileDialogDetailedView);
    Command3 = pictureButton(this, QStringLiteral("Command3"), QStyle::SP_FileDialogContentsView);
    Command13 = pictureButton(this, QStringLiteral("Command13"), QStyle::SP_FileDialogInfoView);
    Command13->setToolTip(QStringLiteral("Buscar Corresponsal en HamQTH"));
    // The picture buttons are named by what they do, the lookups as the main window's tips say
    // (the QRZ lookup's own tip names HamQTH, which it does not ask: a reader is not told so);
    // the check box beside "Modo" by the satellite box it shows.
    Command4->setAccessibleName(QStringLiteral("Tarjeta QSL"));
    Command3->setAccessibleName(QStringLiteral("Buscar Corresponsal en LdA"));
    Command13->setAccessibleName(QStringLiteral("Buscar Corresponsal en QRZ"));
    Command13->setAccessibleDescription(Command13->accessibleName());
    File1 = named(new QListWidget(this), QStringLiteral("File1"));
    File1->setVisible(false);

    auto* fields = new QGridLayout;
    const QList<QPair<QLabel*, QWidget*>> top = {{Label1[0], Text1}, {Label12, Text10}, {Label3, Text3},
                                                 {Label2, Text2},    {Label4, Text4},   {Label5[0], Text5}};
    for (int c = 0; c < top.size(); ++c) {
        fields->addWidget(top[c].first, 0, c);
        fields->addWidget(top[c].second, 1, c);
        LabelBoxes({top[c]});
    }
    auto* second = new QHBoxLayout;
    const QList<QPair<QLabel*, QWidget*>> row = {{Label6, Label11}, {Label1[5], mhz},   {Label1[10], Text9},
                                                 {Label7, Combo2},  {Label8, Text6},    {Label9, Text7},
                                                 {Label13, Text11}, {Label5[1], Text12}};
    for (const auto& [cap, w] : row) {
        if (w != Label11) // the band is shown, not typed
            LabelBoxes({{cap, w}});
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
    LabelBoxes({{Label10, Text8}});

    auto* pictures = new QHBoxLayout;
    pictures->addWidget(Command4);
    pictures->addWidget(Command3);
    pictures->addWidget(Command13);
    auto* side = new QVBoxLayout;
    side->addWidget(Frame1);
    side->addLayout(pictures);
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
    setTabOrder(Text12, Command13);
    setTabOrder(Command13, Command3);
    setTabOrder(Command3, Check1);
    setTabOrder(Check1, Command4);

    // Esc closes the window from whichever control has the focus.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WindowShortcut);
    connect(esc, &QShortcut::activated, this, &QsoEditWindow::reject);

    // Typing limits; text written by an opener is never cut to them.
    m_limits = {{Text10, 6}, {Text11, 6}, {Text4, 10}, {Text5, 5}, {Text9, 3}, {Text6, 3}, {Text7, 3}, {Text8, 50}};
    m_rules = {{Text1, KeyRule::Callsign}, {Text2, KeyRule::Callsign}, {Text3, KeyRule::Callsign},
               {Text10, KeyRule::Grid},    {Text11, KeyRule::Grid},    {Text4, KeyRule::Date},
               {Text5, KeyRule::Time},     {Text9, KeyRule::Khz}};
    // The boxes' checks on leaving; their key rules and limits are the window's own (below).
    m_boxes = new EntryBoxes(this);
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        m_boxes->add(box, std::nullopt, [this, box] { return leaveCheck(box); });
        // A paste keeps to the rules and limit at once, as one step to undo.
        std::optional<KeyRule> rule;
        if (m_rules.contains(box))
            rule = m_rules.value(box);
        KeepPastedTextToRule(box, [rule] { return rule; }, m_limits.value(box));
        m_lastText.insert(box, QString());
        connect(box, &QLineEdit::textEdited, this, [this, box](const QString& text) { editedText(box, text); });
        connect(box, &QLineEdit::textChanged, this, [this, box](const QString& text) { m_lastText[box] = text; });
    }
    connect(Text10, &QLineEdit::textChanged, this, [this] { applyGridRule(Text10); });
    connect(Text11, &QLineEdit::textChanged, this, [this] { applyGridRule(Text11); });
    connect(Text9, &QLineEdit::textEdited, this, [this] { m_frequencyEdited = true; });
    // An MHz item chosen by the operator (also the one already chosen) or set from code.
    connect(mhz, &QComboBox::currentIndexChanged, this, [this] {
        if (app().EditOpenedFromList)
            return;
        m_mhzChangePending = true;
        QTimer::singleShot(0, this, [this] {
            if (m_mhzChangePending)
                RecomputeEditBand();
        });
    });
    connect(mhz, &QComboBox::activated, this, [this] {
        m_frequencyEdited = true;
        RecomputeEditBand();
    });
    connect(Check1, &QCheckBox::toggled, this, &QsoEditWindow::ToggleEditSatelliteFields);
    connect(Command1, &QPushButton::clicked, this, &QsoEditWindow::SaveEditedQso);
    connect(Command2, &QPushButton::clicked, this, &QsoEditWindow::DeleteEditedQso);
    connect(Command4, &QPushButton::clicked, this, &QsoEditWindow::MakeQslCardImage);
    connect(Command3, &QPushButton::clicked, this, &QsoEditWindow::StartEditLdaLookup);
    connect(Command13, &QPushButton::clicked, this, &QsoEditWindow::StartEditQrzLookup);

    // The window sees every key before its controls.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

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
    m_storedFrequency.clear();
    m_frequencyEdited = false;
    m_shownTime.clear();
    m_mhzChangePending = false;
    m_toldOutOfBand.clear();
    Text1->setFocus();
}

void QsoEditWindow::reject()
{
    // Closing (Esc, close box) unloads the window: the next opening starts from scratch.
    QDialog::reject();
    ResetToDesign();
}

void QsoEditWindow::FillFromRow(const QsoRow& r, const QStringList& modes, const QStringList& mhzItems)
{
    m_openedFrom = nullptr; // a list opener names its list afterwards
    Text2->setText(r.Estacion);
    Text6->setText(r.RSE);
    Text7->setText(r.RSR);
    Text4->setText(r.Fecha);
    Text5->setText(FormatTimeHhMm(r.Hora));
    m_shownTime = Text5->text();
    Text1->setText(r.MyCall);
    Text3->setText(r.Operador);
    Text8->setText(r.Obs);
    Text10->setText(r.MiGrid); // through the locator rule
    Text11->setText(r.SuGrid);
    const QString satellite = r.Nombre_Sat.trimmed();
    Text12->setText(satellite);
    Text12->setVisible(!satellite.isEmpty());
    Label5[1]->setVisible(!satellite.isEmpty());
    const bool blocked = Check1->blockSignals(true);
    Check1->setChecked(!satellite.isEmpty());
    Check1->blockSignals(blocked);

    setWindowTitle(kCaptionWithId + QString::number(r.id));
    fillList(Combo2, modes, r.Modo);

    // Frequency "MHz.kHz": the MHz part before the first ".", up to four kHz digits after it.
    // A save keeps the stored text unless the operator changes the frequency.
    m_storedFrequency = r.Frecuencia;
    const QString freq = r.Frecuencia.trimmed();
    const int dot = freq.indexOf(QLatin1Char('.'));
    fillList(mhz, mhzItems, dot < 0 ? freq : freq.left(dot));
    Text9->setText(dot < 0 ? QString() : freq.mid(dot + 1, 4));
    m_frequencyEdited = false;
    m_mhzChangePending = false;
    m_toldOutOfBand.clear();

    Label11->setText(r.Banda); // as stored: the band is not recomputed on opening

    // LdA: 1 uploaded, 2 uploaded and confirmed, 0 or empty neither; another value leaves both.
    const QString lda = r.LdA.trimmed();
    const int state = lda.isEmpty() ? 0 : int(LeadingNumber(lda));
    if (state == 0 || state == 1 || state == 2) {
        subidoALda->setText(state >= 1 ? QStringLiteral("SI") : QStringLiteral("NO"));
        ConfALda->setText(state == 2 ? QStringLiteral("SI") : QStringLiteral("NO"));
    }
}

void EditQsoFromList(QAbstractItemView* list, const QString& callerForm)
{
    AppState& s = app();
    s.EditCallerForm = callerForm;
    // The log's count comes from the store: a log name may itself hold ", con".
    if (QsoStore::countQsos(s.CurrentLogName) <= 0)
        return;
    // The current row, when it is selected.
    const QModelIndex current = list ? list->currentIndex() : QModelIndex();
    if (!current.isValid() || !list->selectionModel()->isSelected(current.siblingAtColumn(0)))
        return;
    s.EditOpenedFromList = true;
    const auto text = [list, &current](int column) {
        return list->model()->index(current.row(), column, current.parent()).data().toString();
    };

    const bool fromMain = callerForm == QLatin1String("Form1");
    QsoRow r;
    r.id = qint64(LeadingNumber(text(1)));
    r.Estacion = text(2);
    r.Banda = text(3);
    r.Frecuencia = text(4);
    r.Modo = text(5);
    r.RSE = text(6);
    r.RSR = text(7);
    r.Fecha = text(8);
    r.Hora = text(9);
    r.MyCall = text(10);
    r.Operador = text(11);
    r.Obs = text(12);
    r.MiGrid = text(13);
    r.SuGrid = text(14);
    r.LdA = text(15);
    r.Nombre_Sat = text(16);

    QsoEditWindow* f = Windows::form5();
    QsoRow shown = r;
    if (fromMain)
        shown.Frecuencia.replace(QLatin1Char(','), QLatin1Char('.'));
    f->FillFromRow(shown, fromMain ? MainListEditModes() : SearchListEditModes(),
                   fromMain ? MhzListValues() : SearchListEditMhz());
    f->m_storedFrequency = r.Frecuencia;
    f->m_openedFrom = list;
    f->exec();
    s.EditOpenedFromList = false;
}

void QsoEditWindow::showEvent(QShowEvent* e)
{
    if (!e->spontaneous())
        ++m_opening;
    QDialog::showEvent(e);
    EndEditLoading();
}

void QsoEditWindow::EndEditLoading()
{
    app().EditOpenedFromList = false;
}

bool QsoEditWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (!box || watched != focusWidget())
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool character = text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127 &&
                               !(key->modifiers() & Qt::ControlModifier);
        const int limit = m_limits.value(box, 0);
        if (character && limit > 0 && box->text().size() - box->selectedText().size() >= limit)
            return true;
        if (m_rules.contains(box))
            return FilterKeyEvent(box, key, m_rules.value(box));
        break;
    }
    default:
        break;
    }
    return m_boxes->filter(watched, event) || QDialog::eventFilter(watched, event);
}

// Text that reached a box without a typed key (pasted, dropped) obeys the box's rules.
void QsoEditWindow::editedText(QLineEdit* box, const QString& text)
{
    QString kept = text;
    if (m_rules.contains(box))
        kept = FilterText(m_rules.value(box), text);
    const QString before = m_lastText.value(box);
    const int limit = m_limits.value(box, 0);
    int cursor = box->cursorPosition() - int(text.size() - kept.size());
    if (limit > 0 && kept.size() > limit && kept.size() > before.size()) {
        // Of what came in, only as much as the limit leaves room for stays.
        const int extra = int(kept.size()) - qMax(limit, int(before.size()));
        const int at = qBound(extra, cursor, int(kept.size()));
        kept.remove(at - extra, extra);
        cursor = at - extra;
    }
    if (kept != text) {
        box->setText(kept);
        box->setCursorPosition(qBound(0, cursor, int(kept.size())));
    }
}

// The locator rule: upper case, then trailing characters that do not fit their place go.
void QsoEditWindow::applyGridRule(QLineEdit* box)
{
    const QString text = box->text();
    const QString kept = CutGridToRule(text.toUpper());
    if (kept != text) {
        box->setText(kept);
        box->setCursorPosition(int(kept.size()));
    }
}

void QsoEditWindow::refuse(QWidget* box, const QString& text, int icon)
{
    m_boxes->tell([&] { platform().dialogs->message(this, text, MsgIcon(icon)); });
    if (box->isVisible())
        box->setFocus();
}

bool QsoEditWindow::leaveCheck(QWidget* box)
{
    if (box == Text10)
        return CheckEditOwnGridLength();
    if (box == Text11)
        return CheckEditTheirGridLength();
    if (box == Text4)
        return ValidateEditDate();
    if (box == Text5)
        return ValidateEditTime();
    if (box == Text9)
        return PadEditKhzAndBand();
    return true;
}

bool QsoEditWindow::CheckEditOwnGridLength()
{
    const int n = int(Text10->text().size());
    if (n == 0 || n == 6)
        return true;
    refuse(Text10, QStringLiteral("Grilla incorrecta!"), int(MsgIcon::Exclamation));
    return false;
}

bool QsoEditWindow::CheckEditTheirGridLength()
{
    const int n = int(Text11->text().size());
    if (n == 0 || n == 4 || n == 6)
        return true;
    refuse(Text11, QStringLiteral("Grilla incorrecta!"), int(MsgIcon::Exclamation));
    return false;
}

bool QsoEditWindow::ValidateEditDate()
{
    if (IsInvalidDate(Text4->text()) == 0)
        return true;
    refuse(Text4, QStringLiteral("Error Fecha!\r\nFormato: DD/MM/AAAA"), int(MsgIcon::Exclamation));
    return false;
}

bool QsoEditWindow::ValidateEditTime()
{
    const QString fault = EditTimeFault(Text5->text());
    if (fault.isEmpty())
        return true;
    refuse(Text5, fault, int(MsgIcon::Exclamation));
    return false;
}

bool QsoEditWindow::PadEditKhzAndBand()
{
    // Filling the box is no edit of the frequency: a save keeps a stored frequency the
    // operator did not change.
    const QString padded = PadEditKhz(Text9->text());
    if (padded != Text9->text())
        Text9->setText(padded);
    if (app().EditOpenedFromList)
        return true;
    // The box left as it stood when "Fuera de banda!" put the focus into it: the operator has
    // just been told, and is not told again.
    if (shownFrequency() == m_toldOutOfBand)
        Label11->setText(EditBandFromFrequency(mhz->currentText(), Text9->text()));
    else
        SetEditBandFromFrequency(mhz->currentText(), Text9->text());
    return true;
}

void QsoEditWindow::RecomputeEditBand()
{
    m_mhzChangePending = false;
    if (!app().EditOpenedFromList)
        SetEditBandFromFrequency(mhz->currentText(), Text9->text());
}

int QsoEditWindow::SetEditBandFromFrequency(const QString& mhzText, const QString& khzText)
{
    bool outside = false;
    const QString band = EditBandFromFrequency(mhzText, khzText, &outside);
    m_toldOutOfBand = outside ? shownFrequency() : QString();
    if (outside)
        refuse(Text9, shownFrequency() + QStringLiteral(" KHz\r\n\r\nFuera de banda!"), int(MsgIcon::Exclamation));
    Label11->setText(band);
    return 0;
}

QString QsoEditWindow::shownFrequency() const
{
    return mhz->currentText() + QLatin1Char('.') + Text9->text();
}

void QsoEditWindow::ToggleEditSatelliteFields()
{
    const bool ticked = Check1->isChecked();
    Text12->setVisible(ticked);
    Label5[1]->setVisible(ticked);
}

void QsoEditWindow::SaveEditedQso()
{
    // 1: a satellite QSO names its satellite; the name is upper-cased whatever follows.
    if (Combo2->currentText() == QLatin1String("Sat") && Text12->text().trimmed().isEmpty()) {
        Check1->setChecked(true); // the satellite box is shown to be filled in
        refuse(Text12, QStringLiteral("Debe agregar el nombre del Satélite"), int(MsgIcon::Critical));
        return;
    }
    Text12->setText(Text12->text().toUpper());
    if (Text2->text().trimmed().isEmpty()) {
        refuse(Text2, QStringLiteral("Falta el Corresponsal!"), int(MsgIcon::Exclamation));
        return;
    }
    if (Text2->text() == Text1->text()) {
        refuse(Text2, QStringLiteral("QSO con la propia estación???"), int(MsgIcon::Critical));
        return;
    }
    if (Text2->text() == Text3->text()) {
        refuse(Text2, QStringLiteral("QSO con el Operador???"), int(MsgIcon::Critical));
        return;
    }
    for (QLineEdit* report : {Text6, Text7}) {
        if (IsInvalidEditReport(report->text()) == 1 || report->text().trimmed().isEmpty()) {
            refuse(report, QStringLiteral("Reporte incorrecto!"), int(MsgIcon::Exclamation));
            return;
        }
    }
    // The checks of the boxes, also of those the operator never left.
    if (!CheckEditOwnGridLength() || !CheckEditTheirGridLength() || !ValidateEditDate() || !ValidateEditTime())
        return;

    const qint64 id = CaptionId();
    QString worked = Text2->text();
    QsoRow r;
    r.Modo = Combo2->currentText();
    r.Banda = Label11->text();
    r.MyCall = Text1->text();
    r.Estacion = Text2->text();
    r.Fecha = Text4->text();
    r.Hora = Text5->text();
    r.RSE = Text6->text();
    r.RSR = Text7->text();
    r.Obs = Text8->text(); // bound, so kept as typed: apostrophes too
    r.Operador = Text3->text();
    r.MiGrid = Text10->text();
    r.SuGrid = Text11->text();
    // A frequency the operator did not change is written back as it was stored.
    if (m_frequencyEdited)
        r.Frecuencia = mhz->currentText() + QLatin1Char('.') + PadEditKhz(Text9->text());
    else
        r.Frecuencia = m_storedFrequency;
    r.LdA = QString(); // an edited QSO counts as not uploaded
    r.Nombre_Sat = Text12->text();
    r.Argento = ProvinceOfCall(worked).shown();

    // A time box holding the time it was opened with keeps the stored time (its seconds too).
    const bool keepTime = Text5->text() == m_shownTime;
    QString error;
    bool missing = false;
    if (!UpdateEditedQso(id, r, keepTime, &error, &missing)) {
        // The window stays with what was typed, to be copied or typed into a new QSO.
        if (missing)
            platform().dialogs->message(
                this,
                QStringLiteral("El QSO #%1 ya no existe: se borró después de abrirlo aquí.\r\n"
                               "Los cambios no se guardaron.")
                    .arg(id),
                MsgIcon::Exclamation);
        else
            platform().dialogs->message(
                this, QStringLiteral("No se pudo guardar el QSO #%1:\n%2").arg(id).arg(error), MsgIcon::Critical);
        return;
    }
    if (m_frequencyEdited)
        Text9->setText(PadEditKhz(Text9->text()));
    hide();
    refreshCaller(id);
    returnToListRow(id);
}

void QsoEditWindow::DeleteEditedQso()
{
    const qint64 id = CaptionId();
    const MsgResult answer = platform().dialogs->message(
        this, QStringLiteral("Elimina el QSO #%1?\r\n\r\nLos datos no se podrán recuperar!").arg(id),
        MsgIcon::Question, MsgButtons::YesNo, MsgResult::No);
    if (answer == MsgResult::Yes) {
        QString error;
        if (!DeleteEditedQsoRow(id, &error)) {
            platform().dialogs->message(this, QStringLiteral("No se pudo eliminar el QSO #%1:\n%2").arg(id).arg(error),
                                        MsgIcon::Critical);
            return;
        }
        // The main list is emptied whichever list opened the window; the search window
        // reloads it when it closes.
        MainWindow* main = Windows::form1();
        main->ListView2->setVisible(false);
        main->ListView2->clear();
    }
    hide();
    refreshCaller(id);
    // A QSO kept is the list's current row again, as after a save.
    if (answer != MsgResult::Yes)
        returnToListRow(id);
}

void QsoEditWindow::refreshCaller(qint64 id)
{
    const QString caller = app().EditCallerForm;
    if (caller == QLatin1String("Form1")) {
        MainWindow* main = Windows::form1();
        main->ListView2->setVisible(false);
        main->ListView2->clear();
        main->LoadLogPage(app().LogPageFirstRecord);
    } else if (caller == QLatin1String("Form6") && Windows::hasForm6()) {
        SearchWindow* search = Windows::form6();
        SearchListView view;
        view.list = search->ListView2;
        view.progress = search->Label13;
        view.dateFrom = search->Text1;
        view.dateTo = search->Text2;
        view.setCount = [search](int n) {
            search->Label6->setText(QString::number(n));
            search->EnableExportByResultCount();
        };
        RefreshSearchListRow(view, id);
    }
}

void QsoEditWindow::returnToListRow(qint64 id)
{
    QAbstractItemView* list = m_openedFrom;
    if (!list || !list->isVisible())
        return;
    // The list was hidden while its row was refreshed, and the focus moved on meanwhile.
    const QAbstractItemModel* rows = list->model();
    for (int r = 0; r < rows->rowCount(); ++r) {
        if (qint64(LeadingNumber(rows->index(r, 1).data().toString())) == id) {
            list->selectionModel()->setCurrentIndex(rows->index(r, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            break;
        }
    }
    list->setFocus(Qt::OtherFocusReason);
}

void QsoEditWindow::MakeQslCardImage()
{
    const QString own = Text1->text();
    const QString worked = Text2->text();
    // The folder that TIRVANE_VADADU names may be the program's own base: said, not looked into.
    if (platform().dialogs->refuseGuardedFile(this, QslCard::folder()))
        return;
    const QString program = QslCard::programFile();
    if (program.isEmpty()) {
        platform().dialogs->message(this, QStringLiteral("No se encuentra programa VADADu"), MsgIcon::Exclamation);
        return;
    }
    // The card program's folder may hold the program's own base under the program's name or a
    // design's: then nothing is started or read.
    const QStringList designs = QslCard::designFiles();
    for (const QString& file : QStringList{program} + designs) {
        if (platform().dialogs->refuseGuardedFile(this, file))
            return;
    }
    File1->clear();
    for (const QString& file : designs)
        File1->addItem(QFileInfo(file).fileName());
    if (QslCard::designFor(own).isEmpty()) {
        platform().dialogs->message(this, QStringLiteral("El programa VADADu no tiene Diseño de QSL para ") + own,
                                    MsgIcon::Exclamation);
        return;
    }
    QslCard::CardFields card;
    card.ownCall = own;
    card.workedCall = worked;
    card.date = Text4->text();
    card.time = Text5->text();
    card.mode = Combo2->currentText();
    card.band = Label11->text();
    card.report = Text6->text();
    card.satellite = Text12->text();
    card.remarks = Text8->text();
    if (!QslCard::start(program, QslCard::commandArgument(card))) {
        platform().dialogs->message(this, QStringLiteral("No se pudo iniciar el programa VADADu:\n") + program,
                                    MsgIcon::Exclamation);
        return;
    }
    const QString folder = QslCard::outputFolder();
    QString date = Text4->text();
    date.remove(QLatin1Char('/'));
    const MsgResult answer = platform().dialogs->message(
        this,
        QStringLiteral("QSL ") + worked + QLatin1Char('_') + date + QStringLiteral(".jpg guardada en ") + folder +
            QStringLiteral("\r\n\r\nDesea verla?"),
        MsgIcon::Question, MsgButtons::YesNo, MsgResult::Yes);
    if (answer != MsgResult::Yes)
        return;
    const QString image = folder + QslCard::imageName(worked, Text4->text());
    if (!QFileInfo::exists(image)) {
        platform().dialogs->message(
            this, QStringLiteral("Todavía no existe la QSL ") + image + QStringLiteral("\r\n\r\nEl programa VADADu no la ha terminado."),
            MsgIcon::Exclamation);
        return;
    }
    OpenWithDesktop(this, image);
}

// The lookups of the worked callsign; the copy buttons of the answer fill this window.
void QsoEditWindow::StartEditLdaLookup()
{
    Windows::StartLdaLookup(Windows::form1()->Lookups, true, Text2->text());
}

void QsoEditWindow::StartEditQrzLookup()
{
    Windows::StartQrzLookup(Windows::form1()->Lookups, true, Text2->text());
}
