#pragma once
// Shared steps of the contest window tests: the main window's "Concursos", the chooser and
// contest rows written straight into Tabla2.
#include "testsupport.h"

#include "app/windows.h"
#include "contest/contestchooser.h"
#include "contest/contestlog.h"
#include "contest/contestwindow.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "store/database.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>

namespace contest {

// One tick of a timer, fired by the test.
inline void tick(QTimer* timer)
{
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
}

inline MainWindow* mainWindow()
{
    MainWindow* w = Windows::form1();
    w->Label2->setText("LU1ZZZ");
    w->show();
    return w;
}

inline ContestChooser* useMenu()
{
    mainWindow()->cabro->trigger();
    pump();
    return Windows::form8();
}

inline ContestWindow* activate(ContestWindow* w)
{
    QApplication::setActiveWindow(w);
    waitActive(w);
    pump();
    return w;
}

// Creates a log through the chooser, as typed; the contest window comes up on it.
inline ContestWindow* createLog(const QString& typed, bool fija = false)
{
    ContestChooser* c = useMenu();
    c->Text1->setFocus();
    typeText(c->Text1, typed);
    (fija ? c->Option2 : c->Option1)->setChecked(true);
    QTest::mouseClick(c->Command1, Qt::LeftButton);
    pump();
    return Windows::form4();
}

inline bool doubleClickLog(ContestChooser* c, const QString& name)
{
    for (int i = 0; i < c->ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = c->ListView1->topLevelItem(i);
        if (item->text(1) != name)
            continue;
        const QPoint at = c->ListView1->visualItemRect(item).center();
        QTest::mouseClick(c->ListView1->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(c->ListView1->viewport(), Qt::LeftButton, {}, at);
        pump();
        return true;
    }
    return false;
}

inline ContestWindow* openLog(const QString& name)
{
    ContestChooser* c = useMenu();
    showActive(c);
    if (!doubleClickLog(c, name))
        return nullptr;
    return activate(Windows::form4());
}

inline void header(const QString& log, const QString& type = "Incremental")
{
    ContestStore::insert(ContestStore::headerRow(log, type), nullptr);
}

inline qint64 qso(const QString& log, const QString& call, const QString& band, const QString& mode,
                  const QString& rse, const QString& type = "Incremental", const QString& date = "20240601",
                  const QString& time = "1200")
{
    ContestQsoRow r;
    r.Estacion = call;
    r.Banda = band;
    r.Modo = mode;
    r.RSE = rse;
    r.RSR = "100";
    r.Fecha = date;
    r.Hora = time;
    r.MyCall = "LU1ZZZ";
    r.NombreLog = log;
    r.Frecuencia = "3650";
    r.LdA = log;
    r.Nombre_Sat = type;
    qint64 id = 0;
    ContestStore::insert(r, &id);
    return id;
}

inline int rowCount(const QString& log)
{
    QSqlQuery q;
    Db::select(q, "SELECT COUNT(*) FROM Tabla2 WHERE [Nombre Log]=?", {log});
    return q.next() ? q.value(0).toInt() : -1;
}

inline ContestQsoRow lastQso()
{
    QList<ContestQsoRow> rows;
    QSqlQuery q;
    Db::select(q, "SELECT [Nombre Log] FROM Tabla2 ORDER BY id DESC LIMIT 1");
    if (!q.next())
        return {};
    ContestStore::ContestQsos(q.value(0).toString(), &rows);
    return rows.isEmpty() ? ContestQsoRow{} : rows.first();
}

} // namespace contest
