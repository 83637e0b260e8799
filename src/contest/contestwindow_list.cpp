#include "contest/contestwindow.h"

#include "app/windows.h"
#include "contest/contestlog.h"
#include "ui/announce.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

// The open log's QSOs newest first in ListView2, and the earlier contacts with the typed
// station in ListView1.

namespace {
const QColor kDarkGreen(0, 64, 0);

QString reportFor(const QString& mode)
{
    return mode == QLatin1String("SSB") || mode == QLatin1String("FM") ? QStringLiteral("59") : QStringLiteral("599");
}

QTreeWidgetItem* contestItem(const ContestQsoRow& r)
{
    auto* item = new QTreeWidgetItem;
    const QString report = reportFor(r.Modo);
    const QStringList cells = {QStringLiteral("nombre1"), QString::number(r.id), r.Banda, r.Modo, r.Fecha, r.Hora,
                               r.MyCall, report, r.RSE, r.Estacion, report, r.RSR};
    for (int i = 0; i < cells.size(); ++i) {
        item->setText(i, cells[i]);
        if (i >= 1)
            item->setForeground(i, kDarkGreen);
    }
    return item;
}
}

void ContestWindow::SetContestCount(int qsos)
{
    m_qsoCount = qsos;
    RenewContestCount();
}

void ContestWindow::RenewContestCount()
{
    // A reader hears the count with the serial to send next, in a log of serials.
    const QString count = QStringLiteral("%1 QSOs ").arg(m_qsoCount);
    Label9->setAccessibleName(Label3->text() == QLatin1String("Incremental")
                                  ? count.trimmed() + QStringLiteral(", Serie Enviada ") + RSE->text()
                                  : count);
    Label9->setText(count);
}

void ContestWindow::AnnounceContestCount()
{
    RenewContestCount();
    if (isVisible())
        m_countSaid->say(Label9->accessibleName());
}

void ContestWindow::LoadContestLogIntoList(const QString& log)
{
    ListView2->setVisible(false);
    QList<ContestQsoRow> rows;
    QString error;
    if (!ContestStore::ContestQsos(log, &rows, &error))
        reportError(QStringLiteral("No se pudo leer el concurso %1:\n%2").arg(log, error));
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const ContestQsoRow& r : rows)
        items << contestItem(r);
    ListView2->addTopLevelItems(items);
    ListView2->setVisible(true);
    SetContestCount(int(rows.size()));
    // The fixed exchange of a "Fija" log is the one of its oldest QSO.
    Label4->setText(rows.isEmpty() ? QString() : rows.last().RSE);
}

void ContestWindow::AddContestRowToList(const QString& log, const ContestQsoRow& row)
{
    // Nothing is listed while no log is open, nor for another log or a header row.
    if (log == QLatin1String("Label2") || log != row.NombreLog || row.Modo.isEmpty())
        return;
    ListView2->insertTopLevelItem(0, contestItem(row));
    SetContestCount(m_qsoCount + 1);
}

void ContestWindow::SetEarlierContactsColumns()
{
    ListView1->clear();
    ListView1->setColumnCount(10);
    ListView1->setHeaderLabels({QStringLiteral("Indice"), QStringLiteral("ID"), QStringLiteral("Frec"),
                                QStringLiteral("Modo"), QStringLiteral("Fecha"), QStringLiteral("Hora"),
                                QStringLiteral("Estación"), QStringLiteral("SerieE"), QStringLiteral("Corresponsal"),
                                QStringLiteral("SerieR")});
    const int widths[] = {0, 0, 750, 750, 1500, 750, 1000, 750, 2000, 750};
    for (int i = 0; i < 10; ++i)
        ListView1->setColumnWidth(i, twips(widths[i]));
    ScaleContestListColumns();
}

bool ContestWindow::ShowPreviousContestContacts(const QString& call, const QString& mode, const QString& band)
{
    SetEarlierContactsColumns();
    QList<ContestQsoRow> rows;
    QString error;
    if (!ContestStore::EarlierContacts(Label2->text(), call, mode, band, &rows, &error)) {
        reportError(QStringLiteral("No se pudieron buscar los QSOs con %1:\n%2").arg(call, error));
        return false;
    }
    for (const ContestQsoRow& r : rows) {
        auto* item = new QTreeWidgetItem(ListView1);
        const QStringList cells = {QStringLiteral("nombre2"), QString::number(r.id), r.Banda, r.Modo, r.Fecha,
                                   r.Hora, r.MyCall, r.RSE, r.Estacion, r.RSR};
        for (int i = 0; i < cells.size(); ++i)
            item->setText(i, cells[i]);
    }
    if (rows.isEmpty())
        return false;
    Frame4->setVisible(true);
    return true;
}

bool AddContestQso(const ContestQsoRow& row, qint64* id, QString* error)
{
    ContestQsoRow stored = row;
    if (!ContestStore::insert(row, &stored.id, error))
        return false;
    if (id)
        *id = stored.id;
    if (Windows::hasForm4()) {
        ContestWindow* w = Windows::form4();
        w->AddContestRowToList(w->Label2->text(), stored);
    }
    return true;
}
