#include "main_window/workedbefore.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "store/database.h"
#include "store/qso.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

QString PadRight(const QString& text, int width)
{
    const qsizetype blanks = width - text.size() + 1;
    return blanks > 0 ? text + QString(blanks, QLatin1Char(' ')) : text;
}

bool WorkedBeforeLines(const QString& logName, const QString& typed, QStringList* lines, QString* error)
{
    const QChar b(QLatin1Char(' '));
    *lines = QStringList{PadRight(QStringLiteral("MiCall"), 15) + b + PadRight(QStringLiteral("SuCall"), 15) + b +
                         PadRight(QStringLiteral("Banda"), 5) + b + PadRight(QStringLiteral("Modo"), 5) + b +
                         PadRight(QStringLiteral("Fecha"), 7) + b + PadRight(QStringLiteral("Hora"), 6)};
    QSqlQuery q;
    if (!Db::select(q,
                    QStringLiteral("SELECT * FROM Tabla1 WHERE [Nombre Log]=? AND [Estacion] LIKE ? ESCAPE '\\' "
                                   "AND [Modo]<>'' ORDER BY [Fecha] ASC, [Hora] ASC, [id] ASC"),
                    {logName, likePattern(typed + QLatin1Char('*'))}, error))
        return false;
    const QChar bar(QLatin1Char('|'));
    while (q.next()) {
        const QsoRow r = QsoStore::fromQuery(q);
        lines->append(PadRight(r.MyCall, 15) + bar + PadRight(r.Estacion, 15) + bar + PadRight(r.Banda, 5) + bar +
                      PadRight(r.Modo, 5) + bar + QString(r.Fecha).replace(QLatin1Char('-'), QLatin1Char('/')) +
                      bar + r.Hora);
    }
    return true;
}

WorkedBeforeWindow::WorkedBeforeWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form17"));
    setModal(true);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    List1 = new QListWidget(Frame1);
    List1->setObjectName(QStringLiteral("List1"));
    // The columns are made of blanks, so they line up only in a font of one width.
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(9.75);
    f.setBold(true);
    List1->setFont(f);
    auto* inner = new QVBoxLayout(Frame1);
    inner->addWidget(List1);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Frame1);
    setFixedSize(640, 320);
    // The window previews every key.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool WorkedBeforeWindow::HidePreviousQsosOnEsc(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape)
        return false;
    hide();
    return true;
}

bool WorkedBeforeWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && HidePreviousQsosOnEsc(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void WorkedBeforeWindow::keyPressEvent(QKeyEvent* e)
{
    if (!HidePreviousQsosOnEsc(e))
        QDialog::keyPressEvent(e);
}

void MainWindow::ShowWorkedBefore()
{
    const QString typed = Corresponsal->text();
    WorkedBeforeWindow* list = Windows::form17();
    list->List1->clear();
    QStringList lines;
    QString error;
    if (!WorkedBeforeLines(app().CurrentLogName, typed, &lines, &error)) {
        reportError(error);
        return;
    }
    if (lines.size() < 2) {
        platform().dialogs->message(this, QStringLiteral("Sin QSOs con ") + typed, MsgIcon::Exclamation);
        return;
    }
    list->List1->addItems(lines);
    // A reader hears each line's values, not the bars and blanks that line them up.
    for (int i = 0; i < list->List1->count(); ++i) {
        QListWidgetItem* item = list->List1->item(i);
        QStringList values;
        for (const QString& v : item->text().split(QLatin1Char('|')))
            values << v.simplified();
        item->setData(Qt::AccessibleTextRole, values.join(QStringLiteral(", ")));
    }
    list->List1->setAccessibleName(QStringLiteral("QSOs con ") + typed);
    list->setWindowTitle(typed);
    list->exec();
}
