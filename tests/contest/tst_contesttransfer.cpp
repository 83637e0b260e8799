#include "contestfixture.h"

#include "contest/contesttransfer.h"
#include "store/addqso.h"

#include <QGroupBox>

using namespace contest;

namespace {
// The main log in use, as the main window names it.
void useMainLog(const QString& name)
{
    QsoStore::insertPlaceholder(name);
    app().CurrentLogName = name;
    Windows::form1()->Frame1->setTitle(name);
}

QList<QsoRow> mainRows(const QString& log)
{
    QList<QsoRow> rows;
    QSqlQuery q;
    Db::select(q, "SELECT * FROM Tabla1 WHERE [Nombre Log]=? AND Modo<>'' ORDER BY id", {log});
    while (q.next())
        rows << QsoStore::fromQuery(q);
    return rows;
}

// A QSO already in a main log: "log|own call|dd/mm/yyyy|hh:mm:ss".
void mainQso(const QString& line)
{
    const QStringList f = line.split('|');
    QsoRow r;
    r.NombreLog = f[0];
    r.MyCall = f[1];
    r.Fecha = f[2];
    r.Hora = f[3];
    r.Modo = "SSB";
    r.Banda = "40m";
    r.Estacion = "LU5EEE";
    QsoStore::insert("Tabla1", r, nullptr);
}

// A contest QSO of log "CQ" with LU5EEE on 40m SSB: "yyyymmdd|hhmm|own call".
void contestQso(const QString& line)
{
    const QStringList f = line.split('|');
    ContestQsoRow r;
    r.Estacion = "LU5EEE";
    r.Banda = "40m";
    r.Modo = "SSB";
    r.RSE = "1";
    r.RSR = "2";
    r.Fecha = f[0];
    r.Hora = f[1];
    r.MyCall = f[2];
    r.NombreLog = r.LdA = "CQ";
    r.Nombre_Sat = "Incremental";
    ContestStore::insert(r, nullptr);
}

void threeSsbQsos()
{
    header("CQ");
    qso("CQ", "LU1AAA", "40m", "SSB", "1", "Incremental", "20240601", "1400");
    qso("CQ", "LU2BBB", "20m", "SSB", "2", "Incremental", "20240601", "1405");
    qso("CQ", "CE3CCC", "80m", "SSB", "3", "Incremental", "20240601", "1410");
}
}

class TestContestTransfer : public QObject {
    Q_OBJECT
private slots:
    void threeSsbQsosThroughTheMenu();
    void conversion_data();
    void conversion();
    void duplicates_data();
    void duplicates();
    void twiceInARow();
    void impossibleDatesAreCountedApart();
    void emptyLog();
    void answeredNo();
    void failureCopiesNothing();
    void deleteLog();
};

void TestContestTransfer::threeSsbQsosThroughTheMenu()
{
    TestEnv env;
    useMainLog("Base 1");
    threeSsbQsos();
    ContestWindow* w = openLog("CQ");
    QCOMPARE(w->findChild<QPushButton*>("Command4")->text(), QString("LogPPal"));
    QCOMPARE(w->findChild<QPushButton*>("Command3")->text(), QString("Eliminar"));
    env.dialogs.answers = {MsgResult::Yes};
    w->Corresponsal->setFocus();
    QTest::keyClick(w->Corresponsal, Qt::Key_T, Qt::ControlModifier);
    pump();
    QCOMPARE(env.dialogs.texts(), (QStringList{"Pasa el log de concurso CQ con 3 QSOs \r\nal log base Base 1?",
                                               "Transferencia:\r\nCopiados: 3\r\nDuplicados: 0"}));
    QCOMPARE(env.dialogs.messages[0].icon, MsgIcon::Question);
    QCOMPARE(env.dialogs.messages[0].defaultButton, MsgResult::No);
    QCOMPARE(env.dialogs.messages[1].icon, MsgIcon::Information);

    const QList<QsoRow> rows = mainRows("Base 1");
    QCOMPARE(rows.size(), 3);
    QStringList calls;
    for (const QsoRow& r : rows) {
        calls << r.Estacion;
        QCOMPARE(r.RSE, QString("59"));
        QCOMPARE(r.RSR, QString("59"));
        QCOMPARE(r.Obs, QString("Concurso CQ"));
        QVERIFY(r.Hora.endsWith(":00"));
        QCOMPARE(r.Fecha, QString("01/06/2024"));
        QCOMPARE(r.MyCall, QString("LU1ZZZ"));
        QCOMPARE(r.LdA, QString("1"));
        QCOMPARE(r.Operador, QString());
    }
    QCOMPARE(calls, (QStringList{"LU1AAA", "LU2BBB", "CE3CCC"})); // in the order they were stored
    QCOMPARE(rows[0].Argento, QString("Capital"));
    // Empty texts, not NULL.
    QSqlQuery q;
    Db::select(q, "SELECT COUNT(*) FROM Tabla1 WHERE Modo<>'' AND (Operador IS NULL OR SuGrid IS NULL OR Nombre_Sat IS NULL)");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    // The main window shows page 1 with the new count.
    MainWindow* m = Windows::form1();
    QCOMPARE(m->ListView2->topLevelItemCount(), 3);
    QCOMPARE(m->Label6->text(), QString("Log: Base 1, con 3 QSOs"));
    QCOMPARE(m->Label4->text(), QString::number(rows.last().id));
    // The contest log stays as it was.
    QCOMPARE(rowCount("CQ"), 4);
}

void TestContestTransfer::conversion_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QStringList>("expected"); // RSE, RSR, Fecha, Hora, Frecuencia
    QTest::newRow("CW") << "CW" << "20m" << "20240315" << "1402"
                        << QStringList{"599", "599", "15/03/2024", "14:02:00", "14.000"};
    QTest::newRow("FM") << "FM" << "2m" << "20231231" << "2359"
                        << QStringList{"59", "59", "31/12/2023", "23:59:00", "144.000"};
    QTest::newRow("6m") << "SSB" << "6m" << "20240101" << "0000"
                        << QStringList{"59", "59", "01/01/2024", "00:00:00", "52.000"};
    QTest::newRow("160m") << "CW" << "160m" << "20240101" << "0105"
                          << QStringList{"599", "599", "01/01/2024", "01:05:00", "1.820"};
}

void TestContestTransfer::conversion()
{
    QFETCH(QString, mode);
    QFETCH(QString, band);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QStringList, expected);
    TestEnv env;
    useMainLog("Base 1");
    header("CQ");
    qso("CQ", "LU1AAA", band, mode, "7", "Incremental", date, time); // its own Frecuencia is "3650"
    ContestTransfer::Result result;
    QVERIFY(ContestTransfer::TransferContestLog("CQ", &result));
    QCOMPARE(result.copied, 1);
    const QList<QsoRow> rows = mainRows("Base 1");
    QCOMPARE(rows.size(), 1);
    const QsoRow& r = rows[0];
    QCOMPARE((QStringList{r.RSE, r.RSR, r.Fecha, r.Hora, r.Frecuencia}), expected);
    QCOMPARE(r.Modo, mode);
    QCOMPARE(r.Banda, band);
}

void TestContestTransfer::duplicates_data()
{
    QTest::addColumn<QStringList>("inMain");    // log|own call|dd/mm/yyyy|hh:mm:ss
    QTest::addColumn<QStringList>("inContest"); // yyyymmdd|hhmm|own call
    QTest::addColumn<int>("copied");
    QTest::addColumn<int>("dupes");
    QTest::addColumn<int>("invalid"); // no date or no time of day: not copied
    QTest::newRow("9 minutes apart in the contest") << QStringList{}
        << QStringList{"20240601|1400|LU1ZZZ", "20240601|1409|LU1ZZZ"} << 1 << 1 << 0;
    QTest::newRow("10 minutes apart in the contest") << QStringList{}
        << QStringList{"20240601|1400|LU1ZZZ", "20240601|1410|LU1ZZZ"} << 2 << 0 << 0;
    QTest::newRow("across midnight") << QStringList{"Base 1|LU1ZZZ|01/06/2024|23:58:30"}
        << QStringList{"20240602|0003|LU1ZZZ"} << 0 << 1 << 0;
    QTest::newRow("9 minutes before, seconds ignored") << QStringList{"Base 1|LU1ZZZ|01/06/2024|13:51:59"}
        << QStringList{"20240601|1400|LU1ZZZ"} << 0 << 1 << 0;
    QTest::newRow("another own call") << QStringList{"Base 1|LU9ZZZ|01/06/2024|14:00:00"}
        << QStringList{"20240601|1400|LU1ZZZ"} << 1 << 0 << 0;
    QTest::newRow("another main log") << QStringList{"Base 2|LU1ZZZ|01/06/2024|14:00:00"}
        << QStringList{"20240601|1400|LU1ZZZ"} << 1 << 0 << 0;
    QTest::newRow("month 13") << QStringList{"Base 1|LU1ZZZ|01/06/2024|14:00:00"}
        << QStringList{"20241301|1400|LU1ZZZ"} << 0 << 0 << 1;
    QTest::newRow("31 February") << QStringList{} << QStringList{"20260231|1400|LU1ZZZ", "20260228|1400|LU1ZZZ"}
        << 1 << 0 << 1;
    QTest::newRow("hour 25, minute 75") << QStringList{} << QStringList{"20260301|2575|LU1ZZZ"} << 0 << 0 << 1;
    QTest::newRow("hour 24") << QStringList{} << QStringList{"20260301|2400|LU1ZZZ"} << 0 << 0 << 1;
    QTest::newRow("short time") << QStringList{} << QStringList{"20260301|930|LU1ZZZ"} << 0 << 0 << 1;
    QTest::newRow("empty date") << QStringList{} << QStringList{"|1400|LU1ZZZ"} << 0 << 0 << 1;
}

void TestContestTransfer::duplicates()
{
    QFETCH(QStringList, inMain);
    QFETCH(QStringList, inContest);
    QFETCH(int, copied);
    QFETCH(int, dupes);
    QFETCH(int, invalid);
    TestEnv env;
    useMainLog("Base 1");
    for (const QString& m : inMain)
        mainQso(m);
    header("CQ");
    for (const QString& c : inContest)
        contestQso(c);
    ContestTransfer::Result result;
    QString error;
    QVERIFY2(ContestTransfer::TransferContestLog("CQ", &result, &error), qPrintable(error));
    QCOMPARE(result.copied, copied);
    QCOMPARE(result.duplicates, dupes);
    QCOMPARE(result.invalid, invalid);
    int before = 0;
    for (const QString& m : inMain)
        before += m.startsWith("Base 1|");
    QCOMPARE(int(mainRows("Base 1").size()), before + copied);
}

void TestContestTransfer::twiceInARow()
{
    TestEnv env;
    useMainLog("Base 1");
    threeSsbQsos();
    ContestWindow* w = openLog("CQ");
    env.dialogs.answers = {MsgResult::Yes, MsgResult::Ok, MsgResult::Yes};
    w->tbp->trigger();
    pump();
    w->tbp->trigger();
    pump();
    QCOMPARE(env.dialogs.lastText(), QString("Transferencia:\r\nCopiados: 0\r\nDuplicados: 3"));
    QCOMPARE(mainRows("Base 1").size(), 3);
}

void TestContestTransfer::impossibleDatesAreCountedApart()
{
    TestEnv env;
    useMainLog("Base 1");
    header("CQ");
    qso("CQ", "LU1AAA", "40m", "SSB", "1", "Incremental", "20260301", "1400");
    qso("CQ", "LU2BBB", "40m", "SSB", "2", "Incremental", "20260231", "1405"); // from an older base
    qso("CQ", "LU3CCC", "40m", "SSB", "3", "Incremental", "20260301", "2575"); // edited by hand
    ContestWindow* w = openLog("CQ");
    env.dialogs.answers = {MsgResult::Yes, MsgResult::Ok, MsgResult::Yes};
    w->tbp->trigger();
    pump();
    QCOMPARE(env.dialogs.lastText(), QString::fromUtf8("Transferencia:\r\nCopiados: 1\r\nDuplicados: 0\r\n"
                                                       "No copiados, con fecha u hora no válida: 2"));
    // The next transfer finds the copied one and still leaves the others out.
    w->tbp->trigger();
    pump();
    QCOMPARE(env.dialogs.lastText(), QString::fromUtf8("Transferencia:\r\nCopiados: 0\r\nDuplicados: 1\r\n"
                                                       "No copiados, con fecha u hora no válida: 2"));
    const QList<QsoRow> rows = mainRows("Base 1");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].Estacion + " " + rows[0].Fecha + " " + rows[0].Hora, QString("LU1AAA 01/03/2026 14:00:00"));
    QCOMPARE(Windows::form1()->Label6->text(), QString("Log: Base 1, con 1 QSOs"));
}

void TestContestTransfer::emptyLog()
{
    TestEnv env;
    useMainLog("Base 1");
    header("CQ");
    ContestWindow* w = openLog("CQ");
    w->tbp->trigger();
    pump();
    QCOMPARE(env.dialogs.texts(), QStringList{"el log de concurso CQ no tiene QSOs para pasar al log Base Base 1"});
    QCOMPARE(env.dialogs.messages[0].icon, MsgIcon::Information);
    QCOMPARE(mainRows("Base 1").size(), 0);
}

void TestContestTransfer::answeredNo()
{
    TestEnv env;
    useMainLog("Base 1");
    threeSsbQsos();
    ContestWindow* w = openLog("CQ");
    env.dialogs.answers = {MsgResult::No, MsgResult::No};
    w->tbp->trigger();
    pump();
    QCOMPARE(mainRows("Base 1").size(), 0);
    w->elo->trigger();
    pump();
    QCOMPARE(env.dialogs.texts(), (QStringList{"Pasa el log de concurso CQ con 3 QSOs \r\nal log base Base 1?",
                                               "Elimina log CQ?"}));
    QCOMPARE(env.dialogs.messages[1].defaultButton, MsgResult::No);
    QCOMPARE(rowCount("CQ"), 4);
    QVERIFY(w->isVisible());
}

void TestContestTransfer::failureCopiesNothing()
{
    TestEnv env;
    useMainLog("Base 1");
    threeSsbQsos();
    // The third insert fails, as a full disk or a locked file would make it.
    QVERIFY(Db::exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Tabla1 WHEN NEW.Estacion='CE3CCC' "
                     "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END"));
    ContestWindow* w = openLog("CQ");
    env.dialogs.answers = {MsgResult::Yes};
    w->tbp->trigger();
    pump();
    QCOMPARE(env.dialogs.messages.size(), 2);
    QVERIFY(env.dialogs.lastText().startsWith("No se pudo transferir el log de concurso CQ"));
    QVERIFY(env.dialogs.lastText().contains("disco lleno"));
    QCOMPARE(mainRows("Base 1").size(), 0);
    QCOMPARE(QsoStore::countQsos("Base 1"), 0);

    // Mended, the transfer goes through whole.
    QVERIFY(Db::exec("DROP TRIGGER refuse"));
    env.dialogs.answers = {MsgResult::Yes};
    w->tbp->trigger();
    pump();
    QCOMPARE(env.dialogs.lastText(), QString("Transferencia:\r\nCopiados: 3\r\nDuplicados: 0"));
    QCOMPARE(QsoStore::countQsos("Base 1"), 3);
}

void TestContestTransfer::deleteLog()
{
    TestEnv env;
    useMainLog("Base 1");
    threeSsbQsos();
    header("OTRO");
    qso("OTRO", "LU1AAA", "40m", "SSB", "7", "Incremental", "20240601", "1400");
    ContestWindow* w = openLog("CQ");
    env.dialogs.answers = {MsgResult::Yes};
    w->Corresponsal->setFocus();
    QTest::keyClick(w->Corresponsal, Qt::Key_E, Qt::ControlModifier);
    pump();
    QCOMPARE(env.dialogs.texts(), QStringList{"Elimina log CQ?"});
    QCOMPARE(env.dialogs.messages[0].icon, MsgIcon::Question);
    QCOMPARE(rowCount("CQ"), 0); // the header row too
    QCOMPARE(rowCount("OTRO"), 2);
    // Hidden, not unloaded, and no keyer file written.
    QVERIFY(!w->isVisible());
    QVERIFY(Windows::hasForm4());
    QCOMPARE(Windows::form4(), w);
    QVERIFY(!QFile::exists(env.file("varCW.cfg")));
    // The recorded message stops with it.
    auto* player = qobject_cast<FakeAudioPlayer*>(w->MMControl1);
    QVERIFY(player);
    QVERIFY(player->commands.contains("stop"));
    QVERIFY(!QFile::exists(env.file("varOsc.cfg")));

    // The contest station goes on: the chooser lists the other log only, which opens with its set-up.
    ContestChooser* c = useMenu();
    QCOMPARE(c->ListView1->topLevelItemCount(), 1);
    QCOMPARE(openLog("OTRO"), w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->Label2->text(), QString("OTRO"));
    QCOMPARE(w->ListView2->topLevelItemCount(), 1);
    QCOMPARE(w->RSE->text(), QString("8"));
    QCOMPARE(app().ContestWindowFilling, 0);
}

QTEST_MAIN(TestContestTransfer)
#include "tst_contesttransfer.moc"
