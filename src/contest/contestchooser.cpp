#include "contest/contestchooser.h"

#include "app/windows.h"
#include "contest/contestlog.h"
#include "contest/contestwindow.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "main_window/qsolistreader.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "store/database.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>

namespace {
// Report-view columns: title and width in twips.
struct Column {
    const char* title;
    int twipsWide;
};

void setColumns(QTreeWidget* list, std::initializer_list<Column> columns)
{
    list->clear();
    list->setColumnCount(0);
    QStringList titles;
    for (const Column& c : columns)
        titles << QString::fromUtf8(c.title);
    list->setColumnCount(int(titles.size()));
    list->setHeaderLabels(titles);
    int i = 0;
    for (const Column& c : columns)
        list->setColumnWidth(i++, twips(c.twipsWide));
}

// The contest window as the chooser hands it over: lists, frequency and own callsign reset.
void resetContestWindow(ContestWindow* w)
{
    {
        // The handlers of the lists do nothing while ContestWindowFilling is set.
        w->Combo1->clear();
        w->Combo1->addItems({QStringLiteral("SSB"), QStringLiteral("FM"), QStringLiteral("CW")});
        setComboText(w->Combo1, QStringLiteral("SSB"));
        w->mhz->clear();
        w->mhz->addItems({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("14"),
                          QStringLiteral("21"), QStringLiteral("28"), QStringLiteral("6"), QStringLiteral("2")});
        setComboText(w->mhz, QStringLiteral("3"));
    }
    w->Text1->setText(QStringLiteral("650"));
    setColumns(w->ListView2, {{"Indice", 0}, {"ID", 0}, {"Frec", 750}, {"Modo", 750}, {"Fecha", 1500},
                              {"Hora", 750}, {"Estación", 1000}, {"RSe", 750}, {"SerieE", 750},
                              {"Corresponsal", 2000}, {"RSr", 750}, {"SerieR", 750}});
    w->ScaleContestListColumns();
    w->Text2->setText(Windows::form1()->Label2->text());
}

void showContestWindow(ContestWindow* w)
{
    // Modal to the whole program; the handler returns at once and nothing waits in a loop.
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    w->activateWindow();
}
}

QChar UpperCaseContestName(QChar c)
{
    return c.toUpper();
}

QString CleanContestName(const QString& typed)
{
    QString name = typed;
    name.remove(QLatin1Char('\''));
    return name.trimmed();
}

void OpenContestLogChooser()
{
    Db::UpgradeSchema();
    app().ContestWindowFilling = -1;
    resetContestWindow(Windows::form4());
    ContestChooser* chooser = Windows::form8();
    if (!chooser->FillContestLogList())
        return;
    chooser->show();
    chooser->activateWindow();
}

ContestChooser::ContestChooser(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Logs de Concursos ..."));
    setModal(false);
    // Its close box unloads it: the next use starts from the design state.
    setAttribute(Qt::WA_DeleteOnClose);
    QFont tahoma = font();
    tahoma.setFamily(QStringLiteral("Tahoma"));
    setFont(tahoma);

    Frame1 = new QGroupBox(QStringLiteral("Existentes ..."), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(8, 6, 304, 230);
    ListView1 = new ReadAsShown<QTreeWidget>(Frame1);
    OfferShownColumnsToReaders(ListView1);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(8, 20, 288, 202);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->header()->setMinimumSectionSize(0);
    ListView1->header()->setStretchLastSection(false);

    Frame3 = new QGroupBox(QStringLiteral("Crear uno nuevo ..."), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setGeometry(8, 242, 304, 120);
    Label1 = new QLabel(QStringLiteral("Nombre"), Frame3);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 24, 60, 20);
    Text1 = new QLineEdit(Frame3);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(70, 22, 226, 24);
    Text1->installEventFilter(this);
    LabelBoxes({{Label1, Text1}});
    Frame2 = new QGroupBox(QStringLiteral("Tipo de Serie"), Frame3);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(8, 52, 190, 60);
    Option1 = new QRadioButton(QStringLiteral("Incremental"), Frame2);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setGeometry(8, 20, 100, 20);
    Option1->setChecked(true);
    Option2 = new QRadioButton(QStringLiteral("Fija"), Frame2);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setGeometry(112, 20, 70, 20);
    Command1 = new QPushButton(QStringLiteral("Aceptar"), Frame3);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(206, 74, 90, 30);
    Command1->setAutoDefault(false);

    setFixedSize(320, 370);
    if (QScreen* s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    connect(Command1, &QPushButton::clicked, this, &ContestChooser::CreateContestLog);
    // Pasted text arrives in capitals as typed keys do.
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int at = Text1->cursorPosition();
            Text1->setText(upper);
            Text1->setCursorPosition(at);
        }
    });
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { OpenContestLog(); });
    ActOnReturn(ListView1, [this] { OpenContestLog(); });
}

bool ContestChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Return in the name box creates the log, as "Aceptar" does.
        if (IsReturnKey(key) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            Command1->click();
            return true;
        }
        const QString text = key->text();
        if (text.size() == 1 && text.at(0).unicode() >= 32 && !(key->modifiers() & Qt::ControlModifier)) {
            const QChar up = UpperCaseContestName(text.at(0));
            if (up != text.at(0)) {
                Text1->insert(QString(up));
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool ContestChooser::FillContestLogList()
{
    ListView1->clear();
    Text1->clear();
    setColumns(ListView1, {{"Nombref", 0}, {"Nombre", 2000}, {"Tipo", 1500}, {"QSOSs", 750}});
    QList<ContestLogInfo> logs;
    QString error;
    if (!ContestStore::ListContestLogs(&logs, &error)) {
        platform().dialogs->message(this, QStringLiteral("No se pudo leer la lista de concursos:\n%1").arg(error),
                                    MsgIcon::Exclamation);
        return false;
    }
    for (const ContestLogInfo& log : logs) {
        auto* item = new QTreeWidgetItem(ListView1);
        item->setText(0, QStringLiteral("nombre2"));
        item->setText(1, log.name);
        item->setText(2, log.serialType);
        item->setText(3, QString::number(log.qsos));
    }
    return true;
}

void ContestChooser::CreateContestLog()
{
    // Blanks around the name and apostrophes go before the checks.
    const QString name = CleanContestName(Text1->text());
    Text1->setText(name);
    if (name.isEmpty()) {
        Text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    QString error;
    const bool exists = ContestStore::ContestLogExists(name, &error);
    if (!error.isEmpty()) {
        platform().dialogs->message(this, error, MsgIcon::Exclamation);
        return;
    }
    if (exists) {
        platform().dialogs->message(this,
                                    QStringLiteral("Ya existe un concurso creado con el nombre %1\r\n\r\nElija otro nombre!")
                                        .arg(name),
                                    MsgIcon::Exclamation);
        return;
    }
    const QString type = Option1->isChecked() ? QStringLiteral("Incremental") : QStringLiteral("Fija");
    if (!AddContestQso(ContestStore::headerRow(name, type), nullptr, &error)) {
        platform().dialogs->message(this, QStringLiteral("No se pudo crear el concurso %1:\n%2").arg(name, error),
                                    MsgIcon::Exclamation);
        return;
    }
    hide();
    ContestWindow* w = Windows::form4();
    w->Label2->setText(name);
    w->Label3->setText(type);
    const bool serial = type == QLatin1String("Incremental");
    w->RSE->setText(serial ? QStringLiteral("1") : QString());
    w->Label4->setText(serial ? QStringLiteral("0") : QString());
    w->SetContestCount(0);
    showContestWindow(w);
    w->AnnounceContestCount();
}

void ContestChooser::OpenContestLog()
{
    QTreeWidgetItem* item = ListView1->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString name = item->text(1);
    const QString type = item->text(2);
    hide();
    ContestWindow* w = Windows::form4();
    const QDateTime now = platform().clock->now();
    w->Fecha->setText(now.toString(QStringLiteral("dd/MM/yyyy")));
    w->Hora->setText(now.toString(QStringLiteral("HH:mm")));
    w->Label2->setText(name);
    w->Label3->setText(type);
    w->LoadContestLogIntoList(name);
    showContestWindow(w);
    w->AnnounceContestCount();
}
