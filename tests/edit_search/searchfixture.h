#pragma once
// A small log for the search window's tests: five QSOs of "Base 1" with blanks, Nulls,
// accents and a satellite, its placeholder row, and one QSO of another log.
#include "store/database.h"
#include "store/qso.h"

#include "app/windows.h"
#include "core/state.h"
#include "edit_search/searchwindow.h"
#include "main_window/mainwindow.h"
#include "testsupport.h"

#include <QAction>
#include <QtTest>

namespace SearchFixture {
inline QsoRow row(const QString& call, const QString& date, const QString& time, const QString& mode,
                  const QString& band, const QString& freq)
{
    QsoRow r;
    r.Modo = mode;
    r.Banda = band;
    r.MyCall = QStringLiteral("LU1ZZZ");
    r.Estacion = call;
    r.Fecha = date;
    r.Hora = time;
    r.RSE = QStringLiteral("59");
    r.RSR = QStringLiteral("57");
    r.NombreLog = QStringLiteral("Base 1");
    r.Frecuencia = freq;
    return r;
}

inline void insert(const QsoRow& r)
{
    if (!QsoStore::insert(QStringLiteral("Tabla1"), r, nullptr))
        qFatal("insert failed");
}

// Oldest first: W1AW, LU2BBB, LU1AAA, EA1XYZ, LU3CCC.
inline void fill()
{
    QsoRow a = row("LU1AAA", "05/01/2024", "10:00:00", "SSB", "40m", "7.050");
    a.Obs = QStringLiteral("Ñandú en CÓRDOBA");
    a.Operador = QStringLiteral(" LU2OPR");
    a.MiGrid = QStringLiteral("FF78");
    a.SuGrid = QStringLiteral("GF05");
    a.LdA = QStringLiteral("2");
    a.Argento = QStringLiteral(" Capital Federal ");
    insert(a);
    QsoRow b = row("LU2BBB", "05/01/2024", "09:30", "CW", "20m", "14.074");
    b.RSE = QStringLiteral("599");
    b.RSR = QStringLiteral("579");
    b.Obs = QStringLiteral("QSB 50%");
    b.LdA = QStringLiteral("1");
    insert(b);
    QsoRow c = row("EA1XYZ", "10/02/2024", "23:59:00", "Echo", "2m", "145.500");
    c.Obs = QStringLiteral("   ");
    c.Nombre_Sat = QStringLiteral(" SO-50 ");
    c.Operador = QStringLiteral("   ");
    insert(c);
    QsoRow d = row("LU3CCC", "11/02/2024", "00:01:00", "DV IP", "80m", "3.650");
    d.Obs = QStringLiteral("DX pile <up>");
    d.LdA = QStringLiteral(" 2 ");
    insert(d);
    QsoRow e = row("W1AW", "01/12/2023", "14:05:33", "SSB", "40m", "");
    e.Obs = QStringLiteral("it's fine");
    e.LdA = QStringLiteral("0");
    e.RSR = QString();
    insert(e);
    QsoStore::insertPlaceholder(QStringLiteral("Base 1"));
    QsoRow other = row("LU9ZZZ", "06/01/2024", "12:00", "SSB", "40m", "7.100");
    other.NombreLog = QStringLiteral("Otro");
    insert(other);
}

// The main window after start-up, with the log in use.
inline MainWindow* mainWindow(const QString& log = QStringLiteral("Base 1"))
{
    app().CurrentLogName = log;
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->ShowFirstPage();
    w->SetFileMenuEnabled(QStringLiteral("1"));
    return w;
}

// Opens the search window from the menu and runs act on it while it is up.
inline bool withSearchWindow(MainWindow* main, const std::function<void(SearchWindow*)>& act)
{
    ModalWatch watch([&](QWidget* modal) {
        auto* w = qobject_cast<SearchWindow*>(modal);
        QVERIFY(w);
        act(w);
    });
    main->eadif->trigger();
    return watch.seen();
}
}
