#include "testsupport.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "main_window/openlogwindow.h"
#include "store/database.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {
MainWindow* mainWindow(const QString& log)
{
    app().CurrentLogName = log;
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->ShowFirstPage();
    return w;
}

// The log names stored, each with its number of rows (placeholders included).
QMap<QString, int> rowsPerLog()
{
    QMap<QString, int> out;
    QSqlQuery q;
    Db::select(q, "SELECT [Nombre Log], COUNT(*) FROM Tabla1 GROUP BY [Nombre Log]");
    while (q.next())
        out[q.value(0).toString()] = q.value(1).toInt();
    return out;
}

QString configuredLog(const TestEnv& env)
{
    for (const QString& line : env.readFile("config.ini"))
        if (line.startsWith("LogenUso="))
            return line.mid(9);
    return QStringLiteral("<none>");
}

// Three logs: Base 1 with 12 QSOs, "Log (viejo)" with 2, Prueba with only its placeholder.
void threeLogs(TestEnv& env)
{
    env.addQsos("Base 1", 12);
    env.addQsos("Log (viejo)", 2);
    QsoStore::insertPlaceholder("Prueba");
    QsoStore::insertPlaceholder("Log (viejo)");
}
}

class TestLogs : public QObject {
    Q_OBJECT
private slots:
    void pickerListsEveryLogWithItsCount();
    void countsBeyondSixteenBits();
    void choosingEntryPutsLogInUse_data();
    void choosingEntryPutsLogInUse();
    void closingPickerChoosesNothing();
    void createLog();
    void createRefused_data();
    void createRefused();
    void deleteCurrentLog_data();
    void deleteCurrentLog();
    void deleteAnsweredNoChangesNothing();
};

void TestLogs::pickerListsEveryLogWithItsCount()
{
    TestEnv env;
    threeLogs(env);
    MainWindow* w = mainWindow("Base 1");
    QStringList shown;
    ModalWatch watch([&](QWidget* m) {
        QCOMPARE(m->objectName(), QString("Form3"));
        QCOMPARE(m->windowTitle(), QString("Abrir Log ..."));
        shown = listEntries(Windows::form3()->List1);
    });
    w->ShowOpenLogDialog();
    QVERIFY(watch.seen());
    QCOMPARE(shown, (QStringList{"Base 1 (12 QSOs)", "Log (viejo) (2 QSOs)", "Prueba (0 QSOs)"}));
    QCOMPARE(app().ListedQsoCount, 0);
    QCOMPARE(app().CurrentLogName, QString("Base 1"));
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestLogs::countsBeyondSixteenBits()
{
    TestEnv env;
    Db::open();
    QVERIFY(Db::exec("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k+1 FROM n WHERE k<40000) "
                     "INSERT INTO Tabla1 (Modo, [Nombre Log]) SELECT 'CW', 'Grande' FROM n"));
    Windows::form1();
    QVERIFY(Windows::form3()->FillLogList());
    QCOMPARE(listEntries(Windows::form3()->List1), QStringList{"Grande (40000 QSOs)"});
}

void TestLogs::choosingEntryPutsLogInUse_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("qsos");
    QTest::newRow("empty log") << 2 << "Prueba" << 0;
    QTest::newRow("name holding \" (\"") << 1 << "Log (viejo)" << 2;
}

void TestLogs::choosingEntryPutsLogInUse()
{
    QFETCH(int, row);
    QFETCH(QString, log);
    QFETCH(int, qsos);
    TestEnv env;
    threeLogs(env);
    MainWindow* w = mainWindow("Base 1");
    QCOMPARE(w->ListView2->topLevelItemCount(), 12);
    ModalWatch watch([&](QWidget*) { doubleClickRow(Windows::form3()->List1, row); });
    w->ShowOpenLogDialog();
    QVERIFY(watch.seen());
    QVERIFY(!Windows::form3()->isVisible());
    QCOMPARE(app().CurrentLogName, log);
    QCOMPARE(w->Label6->text(), QString("Log: %1, con %2 QSOs").arg(log).arg(qsos));
    QCOMPARE(w->ListView2->topLevelItemCount(), qsos);
    QCOMPARE(w->Frame1->title(), log);
    QCOMPARE(configuredLog(env), log);
}

void TestLogs::closingPickerChoosesNothing()
{
    TestEnv env;
    threeLogs(env);
    MainWindow* w = mainWindow("Base 1");
    ModalWatch watch([](QWidget* m) { m->close(); });
    w->ShowOpenLogDialog();
    QVERIFY(watch.seen());
    QCOMPARE(app().CurrentLogName, QString("Base 1"));
    QCOMPARE(w->Label6->text(), QString("Log: Base 1, con 12 QSOs"));
    QVERIFY(!QFile::exists(env.file("config.ini")));
}

void TestLogs::createLog()
{
    TestEnv env;
    env.addQsos("Base 1", 3);
    MainWindow* w = mainWindow("Base 1");
    env.dialogs.inputs = QStringList{"Mi 'Nuevo' Log"};
    w->CreateNewLog();
    QCOMPARE(env.dialogs.prompts, QStringList{"Ingrese el nombre del nuevo Log"});
    QVERIFY(env.dialogs.messages.isEmpty());
    // Created without its apostrophes, empty, in use, and named in config.ini.
    QCOMPARE(app().CurrentLogName, QString("Mi Nuevo Log"));
    QCOMPARE(rowsPerLog().value("Mi Nuevo Log"), 1);
    QCOMPARE(w->Label6->text(), QString("Log: Mi Nuevo Log, con 0 QSOs"));
    QCOMPARE(w->ListView2->topLevelItemCount(), 0);
    QCOMPARE(w->Frame1->title(), QString("Mi Nuevo Log"));
    QCOMPARE(configuredLog(env), QString("Mi Nuevo Log"));
    QVERIFY(Windows::form3()->FillLogList());
    QCOMPARE(listEntries(Windows::form3()->List1), (QStringList{"Base 1 (3 QSOs)", "Mi Nuevo Log (0 QSOs)"}));

    // Its first QSO counts 1.
    env.addQsos("Mi Nuevo Log", 1);
    w->ShowFirstPage();
    QCOMPARE(w->Label6->text(), QString("Log: Mi Nuevo Log, con 1 QSOs"));
    QVERIFY(Windows::form3()->FillLogList());
    QCOMPARE(listEntries(Windows::form3()->List1).last(), QString("Mi Nuevo Log (1 QSOs)"));
}

void TestLogs::createRefused_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("inUse");
    QTest::newRow("cancelled") << QStringList{} << QStringList{} << "Base 1";
    QTest::newRow("only apostrophes") << QStringList{"'''"} << QStringList{} << "Base 1";
    QTest::newRow("only blanks") << QStringList{"   "} << QStringList{} << "Base 1";
    QTest::newRow("blanks and apostrophes") << QStringList{" ' '"} << QStringList{} << "Base 1";
    QTest::newRow("blanks around the name are dropped") << QStringList{"  Prueba 3 "} << QStringList{} << "Prueba 3";
    QTest::newRow("blanks dropped before comparing")
        << QStringList{" prueba ", ""} << QStringList{"El log prueba ya existe!"} << "Base 1";
    QTest::newRow("other letter case, then cancelled")
        << QStringList{"BASE 1", ""} << QStringList{"El log BASE 1 ya existe!"} << "Base 1";
    QTest::newRow("apostrophes removed before comparing")
        << QStringList{"ba'se 1", ""} << QStringList{"El log base 1 ya existe!"} << "Base 1";
    QTest::newRow("accented letters in other case")
        << QStringList{"SEÑAL ÁGIL", ""} << QStringList{"El log SEÑAL ÁGIL ya existe!"} << "Base 1";
    const QString cannotHold = "El nombre del log tiene caracteres que no se pueden guardar en la configuración "
                               "(saltos de línea, tabulaciones o signos como € y –). Escríbalo solo con letras, "
                               "números y signos comunes.";
    QTest::newRow("outside Latin-1, then cancelled")
        << QStringList{"Concurso – 2024 €", ""} << QStringList{cannotHold} << "Base 1";
    QTest::newRow("line break, then another name")
        << QStringList{"Prueba\rEstacion=XX9XX", "Prueba\tTab", "Prueba 3"} << QStringList{cannotHold, cannotHold}
        << "Prueba 3";
    QTest::newRow("Latin-1 letters are kept") << QStringList{"Año Ñandú"} << QStringList{} << "Año Ñandú";
    QTest::newRow("refused, then asked again")
        << QStringList{"prueba", "Prueba 2"} << QStringList{"El log prueba ya existe!"} << "Prueba 2";
}

void TestLogs::createRefused()
{
    QFETCH(QStringList, answers);
    QFETCH(QStringList, messages);
    QFETCH(QString, inUse);
    TestEnv env;
    env.addQsos("Base 1", 3);
    QsoStore::insertPlaceholder("Prueba");
    QsoStore::insertPlaceholder("Señal Ágil");
    MainWindow* w = mainWindow("Base 1");
    const QMap<QString, int> before = rowsPerLog();
    env.dialogs.inputs = answers;
    w->CreateNewLog();
    QCOMPARE(env.dialogs.texts(), messages);
    for (const auto& m : env.dialogs.messages)
        QCOMPARE(m.icon, MsgIcon::Exclamation);
    QCOMPARE(env.dialogs.prompts.size(), qMax<qsizetype>(1, answers.size()));
    QCOMPARE(app().CurrentLogName, inUse);
    QMap<QString, int> expected = before;
    if (inUse != "Base 1")
        expected[inUse] = 1;
    QCOMPARE(rowsPerLog(), expected);
    QCOMPARE(QFile::exists(env.file("config.ini")), inUse != "Base 1");
    if (inUse != "Base 1") {
        const QStringList config = env.readFile("config.ini");
        QCOMPARE(config.size(), 20);
        QCOMPARE(config.at(3), "LogenUso=" + inUse);
    }
}

void TestLogs::deleteCurrentLog_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("nextQsos");
    QTest::addColumn<QStringList>("pickerAfter");
    QTest::newRow("one of several") << "Base 1" << "Alfa" << 2 << QStringList{"Alfa (2 QSOs)", "Zulu (0 QSOs)"};
    QTest::newRow("the first goes, the next takes over")
        << "Alfa" << "Base 1" << 3 << QStringList{"Base 1 (3 QSOs)", "Zulu (0 QSOs)"};
    QTest::newRow("the only log") << "Solo" << "Base 1" << 0 << QStringList{};
    // A blank name (left by an older version) sorts first but cannot be put in use.
    QTest::newRow("a blank log is passed over")
        << "Alfa" << "Base 1" << 3 << QStringList{"    (0 QSOs)", "Base 1 (3 QSOs)", "Zulu (0 QSOs)"};
}

void TestLogs::deleteCurrentLog()
{
    QFETCH(QString, current);
    QFETCH(QString, next);
    QFETCH(int, nextQsos);
    QFETCH(QStringList, pickerAfter);
    TestEnv env;
    if (current == "Solo") {
        env.addQsos("Solo", 4);
    } else {
        env.addQsos("Alfa", 2);
        env.addQsos("Base 1", 3);
        QsoStore::insertPlaceholder("Base 1");
        QsoStore::insertPlaceholder("Zulu");
    }
    if (pickerAfter.value(0).startsWith("   "))
        QsoStore::insertPlaceholder("   ");
    MainWindow* w = mainWindow(current);
    const QString caption = w->Label6->text();
    env.dialogs.answers = {MsgResult::Yes};
    w->DeleteCurrentLog();

    QCOMPARE(env.dialogs.messages.size(), 1);
    const FakeDialogs::Message& ask = env.dialogs.messages.first();
    QCOMPARE(ask.text, "Esta seguro de borrar " + caption + "\r\n\r\nlos QSOs no podrán recuperarse!");
    QCOMPARE(ask.icon, MsgIcon::Question);
    QCOMPARE(ask.buttons, MsgButtons::YesNo);
    QCOMPARE(ask.defaultButton, MsgResult::No);

    // Every row of the log goes, QSOs and placeholder alike.
    QVERIFY(!rowsPerLog().contains(current));
    QCOMPARE(app().CurrentLogName, next);
    QCOMPARE(w->Label6->text(), QString("Log: %1, con %2 QSOs").arg(next).arg(nextQsos));
    QCOMPARE(w->ListView2->topLevelItemCount(), nextQsos);
    QCOMPARE(configuredLog(env), next);
    QVERIFY(Windows::form3()->FillLogList());
    QCOMPARE(listEntries(Windows::form3()->List1), pickerAfter);
}

void TestLogs::deleteAnsweredNoChangesNothing()
{
    TestEnv env;
    env.addQsos("Base 1", 3);
    MainWindow* w = mainWindow("Base 1");
    env.dialogs.answers = {MsgResult::No};
    w->DeleteCurrentLog();
    QCOMPARE(env.dialogs.messages.size(), 1);
    QCOMPARE(rowsPerLog().value("Base 1"), 3);
    QCOMPARE(app().CurrentLogName, QString("Base 1"));
    QVERIFY(!QFile::exists(env.file("config.ini")));
}

QTEST_MAIN(TestLogs)
#include "tst_logs.moc"
