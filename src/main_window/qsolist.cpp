#include "main_window/qsolist.h"

#include "main_window/entry_rules.h"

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
