#include "edit_search/qsoedit.h"

#include "core/state.h"
#include "main_window/qsolistview.h"
#include "rules/band.h"
#include "rules/entry_rules.h"
#include "store/database.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

namespace {
bool allDigits(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    }
    return true;
}
}

const QStringList& MainListEditModes()
{
    static const QStringList modes = {QStringLiteral("SSB"),   QStringLiteral("CW"),   QStringLiteral("FM"),
                                      QStringLiteral("DVoice"), QStringLiteral("DV IP"), QStringLiteral("Echo"),
                                      QStringLiteral("Echo IP")};
    return modes;
}

const QStringList& SearchListEditModes()
{
    static const QStringList modes = {QStringLiteral("SSB"), QStringLiteral("CW"), QStringLiteral("FM"),
                                      QStringLiteral("DVoice")};
    return modes;
}

const QStringList& F5EditModes()
{
    static const QStringList modes = {QStringLiteral("SSB"), QStringLiteral("FM"), QStringLiteral("CW"),
                                      QStringLiteral("Sat")};
    return modes;
}

const QStringList& SearchListEditMhz()
{
    static const QStringList values = [] {
        QStringList v;
        for (int m : {1, 3, 5, 7, 10, 14, 18, 21, 24, 28, 29, 50, 51, 52, 220, 221, 222, 223, 224, 144, 145, 146, 147,
                      430, 431, 432, 433, 434, 435, 436, 437, 438, 439, 1267})
            v << QString::number(m);
        return v;
    }();
    return values;
}

int IsInvalidEditReport(const QString&)
{
    return 0;
}

QString EditTimeFault(const QString& text)
{
    // Hours and minutes must be digits: "??:??" is no time.
    if (text.size() != 5 || text.at(2) != QLatin1Char(':') || !allDigits(text.left(2)) || !allDigits(text.mid(3)))
        return QStringLiteral("Error Hora!\r\nFormato: HH:MM");
    if (text.left(2).toInt() > 23)
        return QStringLiteral("Error Hora!\r\nMayor de 23.");
    if (text.mid(3).toInt() > 59)
        return QStringLiteral("Error Minutos!\r\nMayor de 59.");
    return QString();
}

QString PadEditKhz(const QString& khz)
{
    if (khz.size() >= 3)
        return khz;
    return khz + QString(3 - khz.size(), QLatin1Char('0'));
}

QString EditBandFromFrequency(const QString& mhz, const QString& khz, bool* outsideBand)
{
    const QString band = BandForMhz(LeadingNumber(mhz), false);
    if (outsideBand)
        *outsideBand = BandEdgeWarning(band, LeadingNumber(khz));
    return band;
}

bool UpdateEditedQso(qint64 id, const QsoRow& r, bool keepTime, QString* error, bool* missing)
{
    // An empty text is stored as '' and never as NULL.
    const auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
    // A time to keep is bound as NULL: the row's own time stays.
    const QVariant time = keepTime ? QVariant() : QVariant(text(r.Hora));
    int rows = 0;
    const bool ok = Db::exec(
        QStringLiteral("UPDATE Tabla1 SET [Modo]=?, [Banda]=?, [MyCall]=?, [Estacion]=?, [Fecha]=?, "
                       "[Hora]=COALESCE(?, [Hora]), [RSE]=?, [RSR]=?, [Obs]=?, [Operador]=?, [MiGrid]=?, "
                       "[SuGrid]=?, [Frecuencia]=?, [LdA]=?, [Nombre_Sat]=?, [Argento]=? WHERE [id]=?"),
        {text(r.Modo), text(r.Banda), text(r.MyCall), text(r.Estacion), text(StoredDate::toStored(r.Fecha)), time,
         text(r.RSE), text(r.RSR), text(r.Obs), text(r.Operador), text(r.MiGrid), text(r.SuGrid), text(r.Frecuencia),
         text(r.LdA), text(r.Nombre_Sat), text(r.Argento), id},
        error, &rows);
    if (missing)
        *missing = ok && rows == 0;
    return ok && rows > 0;
}

bool DeleteEditedQsoRow(qint64 id, QString* error)
{
    return Db::exec(QStringLiteral("DELETE FROM Tabla1 WHERE [id]=?"), {id}, error);
}

void RefreshSearchListRow(const SearchListView& view, qint64 id)
{
    if (!view.list)
        return;
    if (view.progress) {
        view.progress->setText(QStringLiteral("Actualizando ..."));
        view.progress->setVisible(true);
    }
    view.list->setVisible(false);
    QCoreApplication::processEvents();
    if (view.dateFrom)
        view.dateFrom->clear();
    if (view.dateTo)
        view.dateTo->clear();

    // The row as the database holds it now; a QSO that is gone leaves every value empty.
    QsoRow row;
    bool found = false;
    QSqlQuery q;
    if (Db::select(q, QStringLiteral("SELECT * FROM Tabla1 WHERE [Nombre Log]=? AND [id]=?"),
                   {app().CurrentLogName, id}) &&
        q.next()) {
        row = QsoStore::fromQuery(q);
        found = true;
    }
    q.finish();

    if (!found || !row.Modo.isEmpty()) {
        // Every listed row is looked at: a deleted QSO never stays listed.
        QsoListModel* rows = view.list->rows();
        for (int i = 0; i < rows->rowCount(); ++i) {
            if (qint64(LeadingNumber(view.list->text(i, 1))) != id)
                continue;
            if (row.Estacion.isEmpty()) {
                rows->removeRowAt(i);
            } else {
                // Cells 0 and 1 stay as listed.
                QStringList cells = QsoListCells(row);
                cells[0] = view.list->text(i, 0);
                cells[1] = view.list->text(i, 1);
                rows->setCells(i, cells);
            }
            break;
        }
    }

    view.list->update();
    if (view.progress)
        view.progress->setVisible(false);
    QCoreApplication::processEvents();
    view.list->setVisible(true);
    app().ListedQsoCount = view.list->rowCount();
    if (view.setCount)
        view.setCount(view.list->rowCount());
}
