#include "contest/recordeditor.h"

#include "app/windows.h"
#include "contest/contestwindow.h"
#include "core/state.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "rules/entry_rules.h"
#include "store/database.h"
#include "store/qso.h"
#include "ui/entryboxes.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kCaption = QStringLiteral("Edición de Registro #");
const QStringList kBands = {QStringLiteral("160m"), QStringLiteral("80m"), QStringLiteral("40m"),
                            QStringLiteral("20m"),  QStringLiteral("15m"), QStringLiteral("10m"),
                            QStringLiteral("6m"),   QStringLiteral("2m")};
const QStringList kModes = {QStringLiteral("SSB"), QStringLiteral("FM"), QStringLiteral("CW")};

bool readOne(const QString& sql, const QVariantList& values, ContestQsoRow* row, QString* error)
{
    QSqlQuery q;
    if (!Db::select(q, sql, values, error))
        return false;
    if (!q.next())
        return false;
    *row = ContestStore::fromQuery(q);
    return true;
}

QLabel* caption(QWidget* parent, const QString& name, const QString& text)
{
    return named(new QLabel(text, parent), name);
}

QLineEdit* box(QWidget* parent, const QString& name, int width, int maxLength = 32767)
{
    auto* b = named(new QLineEdit(parent), name);
    b->setFixedWidth(width);
    b->setMaxLength(maxLength);
    return b;
}

QComboBox* dropDown(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* c = named(new QComboBox(parent), name);
    c->setEditable(false);
    c->addItems(items);
    c->setCurrentIndex(-1);
    c->setFixedWidth(80);
    return c;
}
}

// --- Rows by id ---

bool ContestRecords::read(qint64 id, ContestQsoRow* row, QString* error)
{
    return readOne(QStringLiteral("SELECT * FROM Tabla2 WHERE id=?"), {id}, row, error);
}

bool ContestRecords::newest(const QString& log, ContestQsoRow* row, QString* error)
{
    return readOne(QStringLiteral("SELECT * FROM Tabla2 WHERE [Nombre Log]=? AND Modo<>'' "
                                  "ORDER BY Fecha DESC, Hora DESC, id DESC LIMIT 1"),
                   {log}, row, error);
}

bool ContestRecords::update(const ContestQsoRow& r, QString* error)
{
    return Db::exec(QStringLiteral("UPDATE Tabla2 SET Modo=?, Banda=?, MyCall=?, Estacion=?, Fecha=?, Hora=?, "
                                   "RSE=?, RSR=?, Frecuencia=?, LdA=?, Nombre_Sat=? WHERE id=?"),
                    {Db::text(r.Modo), Db::text(r.Banda), Db::text(r.MyCall), Db::text(r.Estacion),
                     Db::text(r.Fecha), Db::text(r.Hora), Db::text(r.RSE), Db::text(r.RSR),
                     Db::text(r.Frecuencia), Db::text(r.LdA), Db::text(r.Nombre_Sat), r.id},
                    error);
}

bool ContestRecords::remove(qint64 id, QString* error)
{
    return Db::exec(QStringLiteral("DELETE FROM Tabla2 WHERE id=?"), {id}, error);
}

// --- Checks ---

int LeadingDigitsValue(const QString& text)
{
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = std::min<qint64>(value * 10 + (c.unicode() - '0'), 1000000000);
    }
    return int(value);
}

namespace {
bool allDigits(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}
}

QStringList RecordDateMessages(const QString& text)
{
    QStringList out;
    // Only digits make a date: "?" passes the keys but no later reader takes it.
    if (text.size() != 8 || !allDigits(text))
        out << QStringLiteral("Error en la fecha, formato DDMMAAAA!");
    const int day = LeadingDigitsValue(text.mid(6, 2));
    if (day < 1 || day > 31)
        return out << QStringLiteral("Error en la fecha, día %1!").arg(day);
    const int month = LeadingDigitsValue(text.mid(4, 2));
    if (month < 1 || month > 12)
        return out << QStringLiteral("Error en la fecha, mes %1!").arg(month);
    // A day the month does not have is no date either (the year decides February).
    const int year = LeadingDigitsValue(text.left(4));
    const int days = year >= 1 ? QDate(year, month, 1).daysInMonth() : QDate(2000, month, 1).daysInMonth();
    if (day > days)
        out << QStringLiteral("Error en la fecha, día %1!").arg(day);
    return out;
}

QStringList RecordTimeMessages(const QString& text)
{
    QStringList out;
    if (text.size() != 4 || !allDigits(text))
        out << QStringLiteral("Error en la HORA, formato HHMM!");
    const int hour = LeadingDigitsValue(text.left(2));
    if (hour > 23)
        out << QStringLiteral("Error en la HORA %1!").arg(hour);
    const int minutes = LeadingDigitsValue(text.right(2));
    if (minutes > 59)
        out << QStringLiteral("Error en los MINUTOS %1!").arg(minutes);
    return out;
}

QStringList RecordKhzMessages(const QString& text)
{
    const double mhz = LeadingDigitsValue(text) / 1000.0;
    if (mhz == 0)
        return {QStringLiteral("Ingrese la frecuencia en KHZ!")};
    if (mhz < 1 || mhz > 150)
        return {text + QStringLiteral(" KHz NO ES BANDA DE CONCURSO!")};
    return {};
}

KeyRule FilterRecordExchangeKey(const QString& serialType)
{
    return serialType == QLatin1String("Incremental") ? KeyRule::Digit : KeyRule::Grid;
}

// --- The window ---

ContestRecordEditor::ContestRecordEditor(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Edición de Registro"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont tahoma = font();
    tahoma.setFamily(QStringLiteral("Tahoma"));
    setFont(tahoma);

    Label5.resize(5);
    Label1 = caption(this, QStringLiteral("Label1"), QStringLiteral("Mi Señal Distintiva"));
    Label2 = caption(this, QStringLiteral("Label2"), QStringLiteral("Corresponsal"));
    Label4 = caption(this, QStringLiteral("Label4"), QStringLiteral("Fecha UTC"));
    Label5[0] = caption(this, QStringLiteral("Label5_0"), QStringLiteral("Hora UTC"));
    Label5[1] = caption(this, QStringLiteral("Label5_1"), QStringLiteral("HHMM"));
    Label5[2] = caption(this, QStringLiteral("Label5_2"), QStringLiteral("AAAAMMDD"));
    Label5[3] = caption(this, QStringLiteral("Label5_3"), QStringLiteral("Concurso:"));
    Label5[4] = caption(this, QStringLiteral("Label5_4"), QStringLiteral("Tipo:"));
    Label6 = caption(this, QStringLiteral("Label6"), QStringLiteral("Banda"));
    Label7 = caption(this, QStringLiteral("Label7"), QStringLiteral("Modo"));
    Label8 = caption(this, QStringLiteral("Label8"), QStringLiteral("Serie E"));
    Label9 = caption(this, QStringLiteral("Label9"), QStringLiteral("Serie R"));
    Label3 = caption(this, QStringLiteral("Label3"), QString());
    Label10 = caption(this, QStringLiteral("Label10"), QString());
    Label11 = caption(this, QStringLiteral("Label11"), QStringLiteral("Label11"));
    Label11->setVisible(false);
    QFont bold = font();
    bold.setBold(true);
    for (QLabel* l : {Label3, Label10}) {
        l->setFont(bold);
        setForeColour(l, QColor(0, 0, 192));
    }
    for (QLabel* l : {Label5[1], Label5[2]})
        setForeColour(l, QColor(128, 128, 128));

    Text1 = box(this, QStringLiteral("Text1"), 120);
    Text2 = box(this, QStringLiteral("Text2"), 120);
    Text4 = box(this, QStringLiteral("Text4"), 80, 8);
    Text5 = box(this, QStringLiteral("Text5"), 50, 4);
    Combo1 = dropDown(this, QStringLiteral("Combo1"), kBands);
    Combo2 = dropDown(this, QStringLiteral("Combo2"), kModes);
    Text6 = box(this, QStringLiteral("Text6"), 70, 6);
    Text7 = box(this, QStringLiteral("Text7"), 70, 6);
    Text3 = box(this, QStringLiteral("Text3"), 70, 6);
    Text3->setToolTip(QStringLiteral("KHz"));
    Command1 = named(new QPushButton(QStringLiteral("Guardar"), this), QStringLiteral("Command1"));
    Command2 = named(new QPushButton(QStringLiteral("Eliminar"), this), QStringLiteral("Command2"));
    for (QPushButton* b : {Command1, Command2})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(Label4, 0, 2);
    grid->addWidget(Label5[0], 0, 3);
    grid->addWidget(Text1, 1, 0);
    grid->addWidget(Text2, 1, 1);
    grid->addWidget(Text4, 1, 2);
    grid->addWidget(Text5, 1, 3);
    grid->addWidget(Label5[2], 2, 2);
    grid->addWidget(Label5[1], 2, 3);
    grid->addWidget(Label6, 3, 0);
    grid->addWidget(Label7, 3, 1);
    grid->addWidget(Label8, 3, 2);
    grid->addWidget(Label9, 3, 3);
    grid->addWidget(Combo1, 4, 0);
    grid->addWidget(Combo2, 4, 1);
    grid->addWidget(Text6, 4, 2);
    grid->addWidget(Text7, 4, 3);
    grid->addWidget(Text3, 4, 4);

    auto* logLine = new QHBoxLayout;
    logLine->addWidget(Label5[3]);
    logLine->addWidget(Label3);
    logLine->addSpacing(16);
    logLine->addWidget(Label5[4]);
    logLine->addWidget(Label10);
    logLine->addStretch();
    logLine->addWidget(Label11);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);

    auto* all = new QVBoxLayout(this);
    all->addLayout(logLine);
    all->addLayout(grid);
    all->addLayout(buttons);
    all->setSizeConstraint(QLayout::SetFixedSize);

    // Each box is named by the caption above it; the kHz box, which has none, by its tip.
    LabelBoxes({{Label1, Text1}, {Label2, Text2}, {Label4, Text4}, {Label5[0], Text5}, {Label6, Combo1},
                {Label7, Combo2}, {Label8, Text6}, {Label9, Text7}});
    Text3->setAccessibleName(Text3->toolTip());

    QWidget* previous = Text1;
    for (QWidget* w : std::initializer_list<QWidget*>{Text2, Text4, Text5, Combo1, Combo2, Text6, Text7, Command1,
                                                      Command2, Text3}) {
        setTabOrder(previous, w);
        previous = w;
    }

    m_boxes = new EntryBoxes(this);
    m_boxes->add(Text1, KeyRule::Callsign);
    m_boxes->add(Text2, KeyRule::Callsign);
    m_boxes->add(Text3, KeyRule::Digit, [this] { return CheckRecordKhz(); });
    m_boxes->add(Text4, KeyRule::Digit, [this] { return ValidateRecordDate(); });
    m_boxes->add(Text5, KeyRule::Digit, [this] { return ValidateRecordTime(); });
    // The exchanges take digits or letters by the log's serial type.
    const EntryBoxes::Rule exchange = [this] { return FilterRecordExchangeKey(Label10->text()); };
    m_boxes->add(Text6, exchange);
    m_boxes->add(Text7, exchange);
    for (QLineEdit* b : {Text1, Text2, Text3, Text4, Text5, Text6, Text7})
        b->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &ContestRecordEditor::SaveContestRecord);
    connect(Command2, &QPushButton::clicked, this, &ContestRecordEditor::DeleteContestRecord);
}

qint64 ContestRecordEditor::CaptionId() const
{
    QString rest = windowTitle();
    rest.remove(kCaption);
    return LeadingDigitsValue(rest.trimmed());
}

void ContestRecordEditor::OpenRecord(const ContestQsoRow& row, int listRow)
{
    app().ContestWindowFilling = -1;
    m_openedByF12 = listRow <= 0;
    m_reportedBox = nullptr;
    // A value that is no entry of a list leaves it empty, never the last record's choice.
    Combo1->setCurrentIndex(-1);
    Combo2->setCurrentIndex(-1);
    setComboText(Combo1, row.Banda);
    if (listRow > 0)
        Label11->setText(QString::number(listRow));
    Text5->setText(row.Hora);
    Text4->setText(row.Fecha);
    Text1->setText(row.MyCall);
    Text6->setText(row.RSE);
    Text2->setText(row.Estacion);
    Text7->setText(row.RSR);
    // The stored frequency stays what it is unless the operator changes it.
    Text3->setText(row.Frecuencia);
    setWindowTitle(kCaption + QString::number(row.id));
    setComboText(Combo2, row.Modo);
    ContestWindow* contest = Windows::form4();
    Label3->setText(contest->Label2->text());
    Label10->setText(contest->Label3->text());

    // Modal to the whole program; the opener returns at once.
    setWindowModality(Qt::ApplicationModal);
    show();
    // Kept from an earlier opening, it would come up under a contest window made since.
    raise();
    activateWindow();
    Text1->setFocus(Qt::OtherFocusReason);
}

bool ContestRecordEditor::reportBox(QLineEdit* b, const QStringList& messages)
{
    if (messages.isEmpty())
        return true;
    const bool reported = m_reportedBox == b && m_reportedText == b->text();
    if (reported) {
        m_reportedBox = nullptr;
    } else {
        m_boxes->tell([&] {
            for (const QString& m : messages)
                platform().dialogs->message(this, m, MsgIcon::Exclamation);
        });
        // The other path (leaving the box, the click on Guardar) that follows in the same
        // moment says it no more.
        m_reportedBox = b;
        m_reportedText = b->text();
        QTimer::singleShot(0, this, [this] { m_reportedBox = nullptr; });
    }
    if (isVisible())
        b->setFocus(Qt::OtherFocusReason);
    return false;
}

bool ContestRecordEditor::CheckRecordKhz()
{
    return reportBox(Text3, RecordKhzMessages(Text3->text()));
}

bool ContestRecordEditor::ValidateRecordDate()
{
    return reportBox(Text4, RecordDateMessages(Text4->text()));
}

bool ContestRecordEditor::ValidateRecordTime()
{
    return reportBox(Text5, RecordTimeMessages(Text5->text()));
}

bool ContestRecordEditor::eventFilter(QObject* watched, QEvent* event)
{
    return m_boxes->filter(watched, event) || QDialog::eventFilter(watched, event);
}

void ContestRecordEditor::SaveContestRecord()
{
    // Nothing is written while a box holds a value its check refuses.
    if (!ValidateRecordDate() || !ValidateRecordTime() || !CheckRecordKhz())
        return;
    ContestQsoRow r;
    r.id = CaptionId();
    r.Modo = Combo2->currentText();
    r.Banda = Combo1->currentText();
    r.MyCall = Text1->text();
    r.Estacion = Text2->text();
    r.Fecha = Text4->text();
    r.Hora = Text5->text();
    r.RSE = Text6->text();
    r.RSR = Text7->text();
    r.Frecuencia = Text3->text();
    r.LdA = Label3->text();
    r.Nombre_Sat = Label10->text();
    QString error;
    if (!ContestRecords::update(r, &error)) {
        platform().dialogs->message(this, QStringLiteral("No se pudo guardar el QSO con %1:\n%2").arg(r.Estacion, error),
                                    MsgIcon::Exclamation);
        return;
    }
    reloadContestList(r.id);
    hide();
}

void ContestRecordEditor::DeleteContestRecord()
{
    const qint64 id = CaptionId();
    const MsgResult answer = platform().dialogs->message(
        this, QStringLiteral("Elimina el QSO con %1?").arg(Text2->text()), MsgIcon::Question, MsgButtons::YesNo,
        MsgResult::No);
    if (answer == MsgResult::Yes) {
        QString error;
        if (ContestRecords::remove(id, &error))
            reloadContestList(0);
        else
            platform().dialogs->message(
                this, QStringLiteral("No se pudo eliminar el QSO con %1:\n%2").arg(Text2->text(), error),
                MsgIcon::Exclamation);
    }
    hide();
}

void ContestRecordEditor::reloadContestList(qint64 selectId)
{
    ContestWindow* contest = Windows::form4();
    contest->ListView2->clear();
    contest->LoadContestLogIntoList(contest->Label2->text());
    if (!selectId)
        return;
    QTreeWidgetItem* item = nullptr;
    if (m_openedByF12) {
        // F12 names no list row: the saved QSO is the one selected.
        const QString id = QString::number(selectId);
        for (int i = 0; i < contest->ListView2->topLevelItemCount() && !item; ++i) {
            if (contest->ListView2->topLevelItem(i)->text(1) == id)
                item = contest->ListView2->topLevelItem(i);
        }
    } else {
        item = contest->ListView2->topLevelItem(LeadingDigitsValue(Label11->text()) - 1);
    }
    if (!item)
        return;
    contest->ListView2->setCurrentItem(item);
    contest->ListView2->scrollToItem(item);
}

void ContestRecordEditor::reject()
{
    // Unloaded: the next opening starts from the design state.
    hide();
    deleteLater();
}

// --- Openers ---

namespace {
void openInEditor(qint64 id, int listRow)
{
    ContestQsoRow row;
    QString error;
    ContestWindow* contest = Windows::form4();
    if (!ContestRecords::read(id, &row, &error)) {
        if (!error.isEmpty())
            contest->reportError(QStringLiteral("No se pudo leer el QSO #%1:\n%2").arg(id).arg(error));
        return;
    }
    Windows::form7()->OpenRecord(row, listRow);
}
}

void EditSelectedContestQso()
{
    ContestWindow* contest = Windows::form4();
    QTreeWidgetItem* item = contest->ListView2->currentItem();
    if (!item || !item->isSelected())
        return;
    const int index = contest->ListView2->indexOfTopLevelItem(item) + 1;
    openInEditor(item->text(1).toLongLong(), index);
}

void EditLastContestQso()
{
    ContestWindow* contest = Windows::form4();
    ContestQsoRow row;
    QString error;
    if (!ContestRecords::newest(contest->Label2->text(), &row, &error)) {
        if (!error.isEmpty())
            contest->reportError(error);
        return; // a log without QSOs: nothing to edit
    }
    Windows::form7()->OpenRecord(row, 0);
}
