#pragma once
// The benchmarks' log: total QSOs of "Base 1", five minutes apart from 2015 on, in one
// transaction; extra sets further fields of QSO k.
#include "store/database.h"
#include "store/qso.h"

#include <QDateTime>

#include <functional>

inline void fillBenchLog(int total, const std::function<void(int k, QsoRow& r)>& extra = {})
{
    Db::begin();
    const QDateTime base(QDate(2015, 1, 1), QTime(0, 0));
    for (int k = 0; k < total; ++k) {
        const QDateTime t = base.addSecs(300LL * k);
        QsoRow r;
        r.Modo = k % 3 ? QStringLiteral("SSB") : QStringLiteral("CW");
        r.Banda = QStringLiteral("40m");
        r.MyCall = QStringLiteral("LU1ZZZ");
        r.Estacion = QStringLiteral("LU%1ABC").arg(k % 9000);
        r.Fecha = t.toString(QStringLiteral("dd/MM/yyyy"));
        r.Hora = t.toString(QStringLiteral("HH:mm:ss"));
        r.RSE = r.RSR = QStringLiteral("59");
        r.NombreLog = QStringLiteral("Base 1");
        r.Frecuencia = QStringLiteral("7.050");
        r.LdA = QStringLiteral("1");
        if (extra)
            extra(k, r);
        QsoStore::insert(QStringLiteral("Tabla1"), r, nullptr);
    }
    Db::commit();
}
