// The main window's two hidden maintenance buttons: the schema upgrade and emptying all tables.
#include "testsupport.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "store/database.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>

namespace {
MainWindow* shownWindow(bool loaded = true)
{
    app().CurrentLogName = QStringLiteral("Base 1");
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    if (loaded)
        w->ShowFirstPage();
    w->show();
    return w;
}

int rows(const QString& table)
{
    QSqlQuery q;
    Db::select(q, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    return q.next() ? q.value(0).toInt() : -1;
}

qint64 insertInto(const QString& table)
{
    QsoRow r;
    r.Modo = QStringLiteral("CW");
    r.NombreLog = QStringLiteral("Base 1");
    qint64 id = 0;
    QsoStore::insert(table, r, &id);
    return id;
}
}

class TestMaintenance : public QObject {
    Q_OBJECT
private slots:
    void buttonsAreOutOfReach();
    void emptyAllTablesStartsIdsAtOne();
    void upgradeButtonOnAnOlderFile();
    void logListOfAFileWithoutCounts();
};

void TestMaintenance::buttonsAreOutOfReach()
{
    TestEnv env;
    MainWindow* w = shownWindow();
    auto* make = w->findChild<QPushButton*>(QStringLiteral("Command5"));
    auto* upgrade = w->findChild<QPushButton*>(QStringLiteral("Command3"));
    QVERIFY(make && upgrade);
    QCOMPARE(make->text(), QString("Hacer Tabla!"));
    QVERIFY(!make->isVisible());
    QVERIFY(!upgrade->isVisible());
}

// "Hacer Tabla!" empties the three tables; the next QSO stored from the entry line gets id 1,
// and so does the next row of the contest and the import tables.
void TestMaintenance::emptyAllTablesStartsIdsAtOne()
{
    TestEnv env;
    env.addQsos(QStringLiteral("Base 1"), 25);
    insertInto(QStringLiteral("Tabla2"));
    insertInto(QStringLiteral("Tabla3"));
    MainWindow* w = shownWindow();
    w->Command5->click();
    QCOMPARE(env.dialogs.texts(), QStringList());
    for (const char* table : {"Tabla1", "Tabla2", "Tabla3", "LogQsoCount"})
        QCOMPARE(rows(QLatin1String(table)), 0);

    w->Label2->setText(QStringLiteral("LU1ZZZ"));
    setComboText(w->mhz, QStringLiteral("7"));
    w->Text1->setText(QStringLiteral("050"));
    w->Corresponsal->setText(QStringLiteral("EA4ABC"));
    w->Fecha->setText(QStringLiteral("12/12/2026"));
    w->Hora->setText(QStringLiteral("10:00"));
    w->StoreEntryLine();
    QCOMPARE(env.dialogs.texts(), QStringList());
    QCOMPARE(w->Label4->text(), QString("1"));
    QCOMPARE(w->ListView2->topLevelItem(0)->text(1), QString("1"));
    QCOMPARE(w->Label6->text(), QString("Log: Base 1, con 1 QSOs"));
    QCOMPARE(insertInto(QStringLiteral("Tabla2")), qint64(1));
    QCOMPARE(insertInto(QStringLiteral("Tabla3")), qint64(1));
}

// The upgrade button on a file of an older program: Perfil added, and the QSO counts made and
// counted from the rows already there.
void TestMaintenance::upgradeButtonOnAnOlderFile()
{
    TestEnv env;
    QVERIFY(Db::open());
    QVERIFY(Db::exec(QStringLiteral("DROP TABLE LogQsoCount")));
    QVERIFY(Db::exec(QStringLiteral("DROP TABLE Tabla1")));
    QVERIFY(Db::exec(QStringLiteral("CREATE TABLE Tabla1 (id INTEGER PRIMARY KEY AUTOINCREMENT, Modo TEXT, Banda TEXT, "
                                    "MyCall TEXT, Estacion TEXT, Fecha TEXT, Hora TEXT, RSE TEXT, RSR TEXT, Obs TEXT, "
                                    "Operador TEXT, [Nombre Log] TEXT COLLATE NOCASE, Frecuencia TEXT, MiGrid TEXT, "
                                    "SuGrid TEXT, LdA TEXT, Nombre_Sat TEXT, Argento TEXT)")));
    env.addQsos(QStringLiteral("Base 1"), 3);
    MainWindow* w = shownWindow(false); // the log list would upgrade the file itself
    QVERIFY(!tableHasColumn(QStringLiteral("Tabla1"), QStringLiteral("Perfil")));
    w->Command3->click();
    QVERIFY(tableHasColumn(QStringLiteral("Tabla1"), QStringLiteral("Perfil")));
    auto kept = [] {
        QSqlQuery q;
        Db::select(q, QStringLiteral("SELECT qsos FROM LogQsoCount WHERE name='Base 1'"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    QCOMPARE(kept(), 3);
    env.addQsos(QStringLiteral("Base 1"), 2);
    QCOMPARE(kept(), 5);
    QCOMPARE(env.dialogs.texts(), QStringList());
}

// A file without the counts (they could not be made: read-only, say) still shows its log,
// counted the long way.
void TestMaintenance::logListOfAFileWithoutCounts()
{
    TestEnv env;
    env.addQsos(QStringLiteral("Base 1"), 3);
    QVERIFY(Db::exec(QStringLiteral("DROP TABLE LogQsoCount")));
    MainWindow* w = shownWindow();
    QCOMPARE(env.dialogs.texts(), QStringList());
    QCOMPARE(w->Label6->text(), QString("Log: Base 1, con 3 QSOs"));
    QCOMPARE(w->ListView2->topLevelItemCount(), 3);
}

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
