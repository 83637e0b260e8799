#include "main_window/qsolist.h"

#include "rules/entry_rules.h"

#include <QTreeWidget>

#include <utility>

QStringList QsoListCells(const QsoRow& r)
{
    QString date = r.Fecha;
    date.replace(QLatin1Char('-'), QLatin1Char('/'));
    date.replace(QLatin1Char(' '), QLatin1Char('/'));
    return {QStringLiteral("nombre1"),
            QString::number(r.id),
            r.Estacion,
            r.Banda,
            r.Frecuencia,
            r.Modo,
            r.RSE,
            r.RSR,
            date,
            FormatTimeHhMm(r.Hora),
            r.MyCall,
            r.Operador,
            r.Obs,
            r.MiGrid,
            r.SuGrid,
            r.LdA.trimmed(),
            r.Nombre_Sat.trimmed(),
            r.Argento.trimmed()};
}

namespace {
// Columns of QsoListCells that do not sort as text.
enum { kId = 1, kFrec = 4, kFecha = 8, kHora = 9, kLdA = 15 };
}

bool QsoListRowLess(const QTreeWidgetItem& a, const QTreeWidgetItem& b, int column)
{
    const QString x = a.text(column);
    const QString y = b.text(column);
    switch (column) {
    case kFecha: {
        // dd/mm/yyyy: year, month, day, then the time.
        for (auto [from, n] : {std::pair{6, 4}, std::pair{3, 2}, std::pair{0, 2}}) {
            const int r = QStringView(x).mid(from, n).compare(QStringView(y).mid(from, n));
            if (r != 0)
                return r < 0;
        }
        return a.text(kHora) < b.text(kHora);
    }
    case kId:
    case kFrec:
    case kLdA:
        return LeadingNumber(x) < LeadingNumber(y);
    default:
        return x.compare(y, Qt::CaseInsensitive) < 0;
    }
}

bool QsoListItem::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* list = treeWidget();
    return QsoListRowLess(*this, other, list ? list->sortColumn() : 0);
}
