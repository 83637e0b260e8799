#include "backupfixture.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "import_backup/backup.h"
#include "import_backup/backupwindow.h"
#include "main_window/mainwindow.h"
#include "store/database.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>

#include <sqlite3.h>

using BackupFixture::mainShown;

namespace {
void ctrlKey(QWidget* w, Qt::Key key)
{
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, key, Qt::ControlModifier);
}

// n QSOs of a log in one statement (fast for the large counts).
void bulkQsos(const QString& log, int n)
{
    QString error;
    QVERIFY2(Db::exec(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<?) "
                                     "INSERT INTO Tabla1 (Modo, Banda, MyCall, Estacion, Fecha, Hora, [Nombre Log]) "
                                     "SELECT 'CW', '20m', 'LU1ZZZ', 'LU' || i || 'X', '2024-02-01', '10:00', ? FROM k"),
                      {n, log}, &error),
             qPrintable(error));
}

// Rows of Tabla1 in a database file other than the live one.
int rowsIn(const QString& file)
{
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next()
                && q.value(0).toString() == QLatin1String("ok") && q.exec(QStringLiteral("SELECT COUNT(*) FROM Tabla1"))
                && q.next())
                n = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));
    return n;
}

// While it lives, every SQLite connection opened on a file whose name ends in ".tmp" (the copy
// being made) may hold one page only: SQLite answers as on a full disk.
extern "C" int oneTmpPage(sqlite3* db, char**, const sqlite3_api_routines*)
{
    const char* name = sqlite3_db_filename(db, "main");
    if (name && QByteArray(name).endsWith(".tmp"))
        sqlite3_exec(db, "PRAGMA max_page_count=1", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}
struct CopyWithoutRoom {
    CopyWithoutRoom() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(oneTmpPage)); }
    ~CopyWithoutRoom() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(oneTmpPage)); }
};

QStringList logRows(QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0) + QLatin1Char('=') + list->topLevelItem(i)->text(1);
    return out;
}
}

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    // The dated copy of the database.
    void copyNamedForTheDay_data();
    void copyNamedForTheDay();
    void copyHoldsEveryRowAndStandsAlone();
    void secondCopySameDayReplacesFirst();
    void failedCopyLeavesEarlierCopy();
    void failedCopyNamesItsCause_data();
    void failedCopyNamesItsCause();
    void missingDatabaseIsReported();
    void ctrlDFollowsTheFileMenu();

    // The backup window.
    void windowListsLogsWithCounts();
    void countsHaveNoSixteenBitCap();
    void warningAboveTenThousand_data();
    void warningAboveTenThousand();
    void menuRefillsOpenWindow();
    void columnClickSorts();
    void closeBoxUnloads();
};

void TestBackup::copyNamedForTheDay_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("name");
    QTest::newRow("5 March 2024") << QDateTime(QDate(2024, 3, 5), QTime(23, 59)) << "base0_05_03_24.db";
    QTest::newRow("1 January 2030") << QDateTime(QDate(2030, 1, 1), QTime(0, 0, 1)) << "base0_01_01_30.db";
    QTest::newRow("31 December 1999") << QDateTime(QDate(1999, 12, 31), QTime(12, 0)) << "base0_31_12_99.db";
}

void TestBackup::copyNamedForTheDay()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, name);
    TestEnv env;
    env.addQsos("Base", 3);
    env.clock.current = now;
    BackupDatabaseFile(nullptr);
    const QString path = ProgramFolder::path() + "/" + name;
    QCOMPARE(env.dialogs.texts(), QStringList{path + " creada!"});
    QCOMPARE(env.dialogs.messages.last().icon, MsgIcon::Information);
    QCOMPARE(rowsIn(path), 3);
}

void TestBackup::copyHoldsEveryRowAndStandsAlone()
{
    TestEnv env;
    env.addQsos("Base", 25);
    QsoStore::insertPlaceholder("Vacío");
    // A row written through the live connection just before the copy is in it.
    env.addQsos("Otro", 1);
    const QString path = Backup::DatedCopyPath(env.clock.now().date());
    QString error;
    QVERIFY2(Backup::CopyDatabase(path, &error), qPrintable(error));
    // One file: no journal, no temporary name left beside it.
    QCOMPARE(QDir(env.dir()).entryList({"base0_*"}, QDir::Files), QStringList{QFileInfo(path).fileName()});
    QCOMPARE(rowsIn(path), 27);
    QCOMPARE(QDir(env.dir()).entryList({"base0_*"}, QDir::Files), QStringList{QFileInfo(path).fileName()});
    // The live base goes on working.
    env.addQsos("Base", 1);
    QCOMPARE(QsoStore::countQsos("Base"), 26);
}

void TestBackup::secondCopySameDayReplacesFirst()
{
    TestEnv env;
    env.addQsos("Base", 4);
    env.clock.current = QDateTime(QDate(2024, 6, 1), QTime(8, 0));
    BackupDatabaseFile(nullptr);
    // Another day's copy is never touched.
    env.writeRaw("base0_31_05_24.db", "ayer");
    env.addQsos("Base", 6);
    env.clock.current = QDateTime(QDate(2024, 6, 1), QTime(21, 30));
    BackupDatabaseFile(nullptr);
    const QString path = env.file("base0_01_06_24.db");
    QCOMPARE(env.dialogs.texts(), (QStringList{path + " creada!", path + " creada!"}));
    QCOMPARE(rowsIn(path), 10);
    QCOMPARE(env.readRaw("base0_31_05_24.db"), QByteArray("ayer"));
}

void TestBackup::failedCopyLeavesEarlierCopy()
{
    TestEnv env;
    env.addQsos("Base", 4);
    BackupDatabaseFile(nullptr);
    const QString path = Backup::DatedCopyPath(env.clock.now().date());
    QCOMPARE(rowsIn(path), 4);
    env.addQsos("Base", 6);
    // The temporary copy cannot be made: its name is taken by a folder.
    QVERIFY(QDir().mkpath(path + ".tmp/dentro"));
    env.dialogs.clear();
    BackupDatabaseFile(nullptr);
    QCOMPARE(env.dialogs.messages.size(), 1);
    QVERIFY2(env.dialogs.lastText().startsWith("No se pudo crear la copia " + path + ":\n"),
             qPrintable(env.dialogs.lastText()));
    QVERIFY(env.dialogs.lastText().size() > QString("No se pudo crear la copia " + path + ":\n").size());
    QCOMPARE(env.dialogs.messages.last().icon, MsgIcon::Critical);
    QCOMPARE(rowsIn(path), 4);
}

void TestBackup::failedCopyNamesItsCause_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // in the operator's words
    QTest::newRow("SQLite finds the disk full") << "no room" << QString::fromUtf8("el disco está lleno");
    QTest::newRow("no byte reaches the disk") << "full disk"
                                              << QString::fromUtf8("el archivo superó el tamaño máximo que admite el disco");
    QTest::newRow("a folder holds the copy's name")
        << "folder" << QString::fromUtf8("no se pudo abrir el archivo de la base: hay una carpeta con ese nombre");
}

// The copy made from the menu (Ctrl+D) on a disk that takes no more: the reason is the
// operator's, never SQLite's or the system's English.
void TestBackup::failedCopyNamesItsCause()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    TestEnv env;
    env.addQsos("Base", 30);
    MainWindow* w = mainShown();
    const QString path = Backup::DatedCopyPath(env.clock.now().date());
    if (fault == "no room") {
        CopyWithoutRoom limit;
        ctrlKey(w, Qt::Key_D);
    } else if (fault == "full disk") {
        FullDisk full;
        ctrlKey(w, Qt::Key_D);
    } else {
        QVERIFY(QDir().mkpath(path + ".tmp/dentro"));
        ctrlKey(w, Qt::Key_D);
    }
    QCOMPARE(env.dialogs.texts(), QStringList{"No se pudo crear la copia " + path + ":\n" + reason});
    QCOMPARE(env.dialogs.messages.last().icon, MsgIcon::Critical);
    QVERIFY(!QFile::exists(path));
}

void TestBackup::missingDatabaseIsReported()
{
    TestEnv env;
    env.addQsos("Base", 2);
    Db::close();
    QVERIFY(QFile::remove(Db::fileName()));
    BackupDatabaseFile(nullptr);
    const QString path = Backup::DatedCopyPath(env.clock.now().date());
    QCOMPARE(env.dialogs.texts(),
             QStringList{"No se pudo crear la copia " + path + ":\nNo existe el archivo " + Db::fileName()});
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFile::exists(Db::fileName())); // no empty base made in its place
}

void TestBackup::ctrlDFollowsTheFileMenu()
{
    TestEnv env;
    env.addQsos("Base", 1);
    MainWindow* w = mainShown();
    const QString path = Backup::DatedCopyPath(env.clock.now().date());
    QCOMPARE(w->hbackup->title(), QString("Hacer BackUp"));
    QCOMPARE(w->hbackup->actions(), (QList<QAction*>{w->badif, w->badeda}));
    QCOMPARE(w->badif->text(), QString("ADIF"));
    QCOMPARE(w->badeda->text(), QString("Base de Datos"));

    // While the File menu is off (start-up), Ctrl+D and Ctrl+F do nothing.
    w->SetFileMenuEnabled(QStringLiteral("0"));
    ctrlKey(w, Qt::Key_D);
    ctrlKey(w, Qt::Key_F);
    pump();
    QVERIFY(!QFile::exists(path));
    QVERIFY(!existingWindow<BackupWindow>());
    QVERIFY(env.dialogs.messages.isEmpty());

    w->SetFileMenuEnabled(QStringLiteral("1"));
    ctrlKey(w, Qt::Key_D);
    QCOMPARE(env.dialogs.texts(), QStringList{path + " creada!"});
    QCOMPARE(rowsIn(path), 1);
    ctrlKey(w, Qt::Key_F);
    pump();
    BackupWindow* f = existingWindow<BackupWindow>();
    QVERIFY(f);
    QVERIFY(f->isVisible());
}

void TestBackup::windowListsLogsWithCounts()
{
    TestEnv env;
    env.addQsos("Concurso", 2);
    env.addQsos("Base", 3);
    QsoStore::insertPlaceholder("Base");
    QsoStore::insertPlaceholder("Prueba"); // placeholder only: listed with 0
    // A QSO typed without an own callsign is a QSO of its log.
    QsoRow r;
    r.Modo = "FM";
    r.Estacion = "LU9X";
    r.NombreLog = "Concurso";
    QVERIFY(QsoStore::insert("Tabla1", r, nullptr));
    MainWindow* w = mainShown();
    w->badif->trigger();
    BackupWindow* f = Windows::form15();
    QVERIFY(f->isVisible());
    QVERIFY(!f->isModal());
    QCOMPARE(f->windowTitle(), QString("Back Up ..."));
    QCOMPARE(f->ListView1->headerItem()->text(0), QString("Log"));
    QCOMPARE(f->ListView1->headerItem()->text(1), QString("QSOs"));
    QCOMPARE(logRows(f->ListView1), (QStringList{"Base=3", "Concurso=3", "Prueba=0"}));
    QCOMPARE(listEntries(f->List1), (QStringList{"Base (3 QSOs)", "Concurso (3 QSOs)", "Prueba (0 QSOs)"}));
    QCOMPARE(f->Label1->text(), QString("3"));
    QCOMPARE(f->Label2->text(), QString("6"));
    QVERIFY(f->Command1->isEnabled());
    QCOMPARE(app().ListedQsoCount, 0);
    QVERIFY(env.dialogs.messages.isEmpty());
    // The main window stays usable: typing goes on there.
    showActive(w);
    w->Corresponsal->setFocus();
    typeText(w->Corresponsal, "lu1");
    QCOMPARE(w->Corresponsal->text(), QString("LU1"));
    QVERIFY(f->isVisible());
}

void TestBackup::countsHaveNoSixteenBitCap()
{
    TestEnv env;
    bulkQsos("Grande", 40000);
    env.addQsos("Chico", 2);
    ShowAdifBackupWindow();
    BackupWindow* f = Windows::form15();
    QCOMPARE(logRows(f->ListView1), (QStringList{"Chico=2", "Grande=40000"}));
    QCOMPARE(f->Label2->text(), QString("40002"));
}

void TestBackup::warningAboveTenThousand_data()
{
    QTest::addColumn<int>("qsos");
    QTest::addColumn<bool>("warned");
    QTest::newRow("10000 passes") << 10000 << false;
    QTest::newRow("10001 warns") << 10001 << true;
}

void TestBackup::warningAboveTenThousand()
{
    QFETCH(int, qsos);
    QFETCH(bool, warned);
    TestEnv env;
    bulkQsos("A", qsos - 1);
    bulkQsos("B", 1);
    const QString warning = QStringLiteral("El ADIF tiene mas de 10.000 QSOs!\r\n"
                                           "No podrá ser importado a VODadoza Tirvane, si para\r\n"
                                           "algún otro logger. Haga BackUp de la base.");
    MainWindow* w = mainShown();
    w->badif->trigger();
    BackupWindow* f = Windows::form15();
    pump();
    QCOMPARE(env.dialogs.texts(), warned ? QStringList{warning} : QStringList{});
    if (!warned)
        return;
    QCOMPARE(env.dialogs.messages.last().icon, MsgIcon::Exclamation);
    // Coming back from the main window, which stays open, warns again.
    showActive(f);
    showActive(w);
    showActive(f);
    QCOMPARE(env.dialogs.texts(), (QStringList{warning, warning}));
}

void TestBackup::menuRefillsOpenWindow()
{
    TestEnv env;
    env.addQsos("Base", 2);
    MainWindow* w = mainShown();
    w->badif->trigger();
    BackupWindow* f = Windows::form15();
    f->Command1->setEnabled(false); // as after a backup
    env.addQsos("Base", 3);
    env.addQsos("Nuevo", 1);
    QCOMPARE(f->Label2->text(), QString("2")); // not refreshed while it stays open
    w->badif->trigger();
    QCOMPARE(Windows::form15(), f);
    QVERIFY(f->isVisible());
    QCOMPARE(logRows(f->ListView1), (QStringList{"Base=5", "Nuevo=1"}));
    QCOMPARE(listEntries(f->List1), (QStringList{"Base (5 QSOs)", "Nuevo (1 QSOs)"}));
    QCOMPARE(f->Label1->text(), QString("2"));
    QCOMPARE(f->Label2->text(), QString("6"));
    QVERIFY(f->Command1->isEnabled());
}

void TestBackup::columnClickSorts()
{
    TestEnv env;
    env.addQsos("Alfa", 9);
    env.addQsos("Bravo", 100);
    env.addQsos("Charlie", 10);
    ShowAdifBackupWindow();
    BackupWindow* f = Windows::form15();
    QHeaderView* header = f->ListView1->header();
    auto click = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    QCOMPARE(logRows(f->ListView1), (QStringList{"Alfa=9", "Bravo=100", "Charlie=10"}));
    click(0);
    QCOMPARE(logRows(f->ListView1), (QStringList{"Charlie=10", "Bravo=100", "Alfa=9"}));
    click(0);
    QCOMPARE(logRows(f->ListView1), (QStringList{"Alfa=9", "Bravo=100", "Charlie=10"}));
    // The counts sort as numbers; the one direction of the list flips again.
    click(1);
    QCOMPARE(logRows(f->ListView1), (QStringList{"Bravo=100", "Charlie=10", "Alfa=9"}));
    // The sort stays in force when the window is filled again.
    env.addQsos("Delta", 50);
    ShowAdifBackupWindow();
    QCOMPARE(logRows(f->ListView1), (QStringList{"Bravo=100", "Delta=50", "Charlie=10", "Alfa=9"}));
}

void TestBackup::closeBoxUnloads()
{
    TestEnv env;
    env.addQsos("Alfa", 1);
    env.addQsos("Bravo", 1);
    ShowAdifBackupWindow();
    BackupWindow* f = Windows::form15();
    f->SortBackupLogList(0);
    QCOMPARE(logRows(f->ListView1), (QStringList{"Bravo=1", "Alfa=1"}));
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!existingWindow<BackupWindow>());
    ShowAdifBackupWindow();
    QCOMPARE(logRows(Windows::form15()->ListView1), (QStringList{"Alfa=1", "Bravo=1"}));
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
