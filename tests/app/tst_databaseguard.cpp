// The program's own database given where a file of the operator's, or of a setting, is expected:
// every file chooser and every opener refuses it, says so, and leaves the base as it was.
#include "testsupport.h"

#include "../contest/contestfixture.h"
#include "../edit_search/searchfixture.h"
#include "../import_backup/backupfixture.h"
#include "../online/webfixture.h"

#include "app/windows.h"
#include "contest/cabrillowindow.h"
#include "contest/mastercheckupdate.h"
#include "contest/mastermerge.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "edit_search/qsoeditwindow.h"
#include "import_backup/backupwindow.h"
#include "import_backup/importwindow.h"
#include "main_window/mainwindow.h"
#include "main_window/satelliteeditor.h"
#include "platform/platform.h"
#include "platform/serial_linux.h"
#include "rules/configfile.h"
#include "settings/settingswindow.h"
#include "store/database.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
// The log "Base 1" with two QSOs, the base open as the running program holds it.
void twoQsos()
{
    insertQso(testQso(QStringLiteral("LU1AAA")));
    insertQso(testQso(QStringLiteral("LU2BBB"), QStringLiteral("16/08/2023")));
}

// Rows of a data table: each of firsts (column first) with each kind of name of the base.
void addRows(const char* first, const QStringList& firsts, const QStringList& kinds)
{
    QTest::addColumn<QString>(first);
    QTest::addColumn<QString>("kind");
    for (const QString& f : firsts) {
        for (const QString& k : kinds)
            QTest::addRow("%s, %s", qPrintable(f), qPrintable(k)) << f << k;
    }
}

// Whatever the program did, the base is the one it was: a separate reader finds its QSOs.
void baseIsIntact(int qsos = 2)
{
    QCOMPARE(qsosInTheDatabaseFile(), qsos);
    QVERIFY(!QFile::exists(Db::fileName() + QStringLiteral("-journal")));
}
}

class TestDatabaseGuard : public QObject {
    Q_OBJECT
private slots:
    void importRefusesTheBase_data();
    void importRefusesTheBase();
    void exportsRefuseTheBase_data();
    void exportsRefuseTheBase();
    void audioChooserRefusesTheBase_data();
    void audioChooserRefusesTheBase();
    void configuredAudioFileIsNeverPlayed_data();
    void configuredAudioFileIsNeverPlayed();
    void qslCardFolderRefusesTheBase_data();
    void qslCardFolderRefusesTheBase();
    void serialDeviceRefusesTheBase_data();
    void serialDeviceRefusesTheBase();
    void programFilesRefuseTheBase_data();
    void programFilesRefuseTheBase();
    void otherFilesStillWork();
};

// "Abrir" of the import given the base, a companion or a link: the refusal alone, nothing read.
void TestDatabaseGuard::importRefusesTheBase_data()
{
    addDatabaseNameRows({"base0.db", "-wal", "-shm", "enlace", "enlace duro"});
}

void TestDatabaseGuard::importRefusesTheBase()
{
    QFETCH(QString, kind);
    TestEnv env;
    twoQsos();
    importState() = AdifImportState();
    app().CurrentLogName = QStringLiteral("Base 1");
    AdifImportWindow* w = Windows::form12();
    w->PrepareForOpening();
    w->show();
    const QString path = databaseNamedAs(env, kind, "otros/import.adi");
    env.dialogs.files = {path};
    QTest::mouseClick(w->Command1, Qt::LeftButton);

    QCOMPARE(env.dialogs.texts(), QStringList{ownDatabaseRefusal(path)});
    QCOMPARE(env.dialogs.messages.first().icon, MsgIcon::Exclamation);
    QCOMPARE(w->Label2->text(), QString());
    QCOMPARE(w->Label6->text(), QString());
    QVERIFY(w->Command1->isEnabled());
    QVERIFY(!w->Command3->isEnabled());
    QVERIFY(!importState().ImportBusy);
    QVERIFY(importState().ImportRecords.isEmpty());
    baseIsIntact();
    importState() = AdifImportState();
}

// Each export given the base: the refusal, then what "No" to "sobregraba?" does in that export
// (the ADIF exports end, the Cabrillo export asks for another name); the base is never written.
void TestDatabaseGuard::exportsRefuseTheBase_data()
{
    addRows("exporter", {"búsqueda", "backup", "concurso ADIF", "Cabrillo"},
            {"base0.db", "enlace", "-journal", "-journal por un montaje", "-journal por enlace y .."});
}

void TestDatabaseGuard::exportsRefuseTheBase()
{
    QFETCH(QString, exporter);
    QFETCH(QString, kind);
    TestEnv env;
    twoQsos();
    const QString path = databaseNamedAs(env, kind, "otros/log.adi");
    if (path.isEmpty())
        QSKIP("the system refuses a bind mount here");
    const QString other = env.file("otro.log");
    // Yes to every question: the old file would be overwritten if it were asked.
    env.dialogs.answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes};
    QStringList expected{ownDatabaseRefusal(path)};

    if (exporter == "búsqueda") {
        SearchFixture::fill(); // six more QSOs
        env.dialogs.answers.prepend(MsgResult::No); // COMMENT as QSLMSG?
        env.dialogs.files = {path};
        QVERIFY(SearchFixture::withSearchWindow(SearchFixture::mainWindow(), [](SearchWindow* w) {
            w->Command1->click();
            QVERIFY(w->isVisible()); // the export ended as after "No": the window stays
        }));
        expected.prepend("Desea usar el campo COMMENT como QSLMSG?");
    } else if (exporter == "backup") {
        MainWindow* main = BackupFixture::mainShown();
        main->badif->trigger();
        BackupWindow* f = Windows::form15();
        env.dialogs.files = {path};
        f->Command1->click();
        QVERIFY(f->isVisible());
        QVERIFY(f->Command1->isEnabled());
    } else {
        contest::header("CQ");
        contest::qso("CQ", "LU2AA", "40m", "SSB", "001");
        ContestWindow* w = Windows::form4();
        w->Label2->setText("CQ");
        w->Text2->setText("LU1ZZZ");
        if (exporter == "Cabrillo") {
            w->eca->trigger();
            CabrilloWindow* d = Windows::form9();
            d->Text2->setText("Juan");
            env.dialogs.files = {path, other};
            env.dialogs.answers = {MsgResult::No}; // "Desea verlo?"
            QTest::mouseClick(d->Command1, Qt::LeftButton);
            // Asked for another name, which is written.
            QCOMPARE(env.dialogs.fileTitles.size(), 2);
            QVERIFY(env.readRaw("otro.log").startsWith("START-OF-LOG: 3.0\r\n"));
            expected << other + "\r\nGuardado!\r\n\r\nDesea verlo?";
        } else {
            env.dialogs.files = {path};
            w->ead->trigger();
        }
    }

    QCOMPARE(env.dialogs.texts(), expected);
    QCOMPARE(env.dialogs.messages[expected.indexOf(ownDatabaseRefusal(path))].icon, MsgIcon::Exclamation);
    if (exporter != "Cabrillo")
        QCOMPARE(env.dialogs.fileTitles.size(), 1);
    QVERIFY(env.shell.opened.isEmpty());
    baseIsIntact(exporter == "búsqueda" ? 8 : 2);
    // Nothing was written beside it either.
    QCOMPARE(QDir(env.dir()).entryList({"base0.db*"}, QDir::Files | QDir::System | QDir::Hidden),
             (QStringList{"base0.db", "base0.db-shm", "base0.db-wal"}));
}

// "Elegir Archivo de audio" given the base: the refusal, the previous file stays.
void TestDatabaseGuard::audioChooserRefusesTheBase_data()
{
    addDatabaseNameRows({"base0.db", "-wal", "enlace", "enlace duro"});
}

void TestDatabaseGuard::audioChooserRefusesTheBase()
{
    QFETCH(QString, kind);
    TestEnv env;
    twoQsos();
    SettingsWindow* f = Windows::form2();
    f->Label6->setText("/radio/cq.wav");
    const QString path = databaseNamedAs(env, kind, "otros/cq.mp3");
    env.dialogs.files = {path};
    f->Command5->click();
    QCOMPARE(env.dialogs.texts(), QStringList{ownDatabaseRefusal(path)});
    QCOMPARE(f->Label6->text(), QString("/radio/cq.wav"));
    baseIsIntact();
}

// The message file that config.ini names is the base: "Reproducir", F1 of the main window and
// F1 of the contest window refuse it; the player opens nothing and the transmitter stays off.
void TestDatabaseGuard::configuredAudioFileIsNeverPlayed_data()
{
    addRows("player", {"Reproducir", "F1", "F1 del concurso"}, {"base0.db", "enlace"});
}

void TestDatabaseGuard::configuredAudioFileIsNeverPlayed()
{
    QFETCH(QString, player);
    QFETCH(QString, kind);
    TestEnv env;
    twoQsos();
    const QString path = databaseNamedAs(env, kind, "otros/cq.mp3");
    env.writeFile("config.ini", {"Estacion=LU1ZZZ", "LogenUso=Base 1", "Puerto  =COM3", "PinPTT  =1", "ArcAudio=" + path});
    QVERIFY(ReadConfigFile());
    SettingsWindow* settings = Windows::form2();
    QCOMPARE(settings->Label6->text(), path);
    env.serial.events.clear();

    QWidget* owner = settings;
    if (player == "Reproducir") {
        settings->Command6->click();
        QVERIFY(settings->Command6->isEnabled());
        QVERIFY(!settings->Command7->isEnabled());
    } else if (player == "F1") {
        MainWindow* w = Windows::form1();
        w->InitMainWindow();
        showActive(w);
        w->Corresponsal->setFocus();
        QTest::keyClick(w->Corresponsal, Qt::Key_F1);
        owner = w;
    } else {
        contest::header("T");
        contest::qso("T", "LU1AAA", "40m", "SSB", "6");
        ContestWindow* w = contest::openLog("T");
        contest::tick(w->Timer2);
        w->Corresponsal->setFocus();
        QTest::keyClick(w->Corresponsal, Qt::Key_F1);
        owner = w;
    }
    QCOMPARE(env.dialogs.texts(), QStringList{ownDatabaseRefusal(path)});
    FakeAudioPlayer* audio = env.audio.playerOf(owner);
    QVERIFY(audio);
    QVERIFY2(!audio->commands.join(' ').contains("open"), qPrintable(audio->commands.join(", ")));
    QVERIFY(!audio->playing);
    QVERIFY(!env.serial.lineOn("COM3", "RTS"));
    baseIsIntact();
}

// The card program's folder set to the base, or holding it under the program's name, a design's
// name or the card's name: refused, nothing started or opened.
void TestDatabaseGuard::qslCardFolderRefusesTheBase_data()
{
    addRows("file", {"VADADu.exe", "MisQSLs/mia.qsl", "Salida/LU7ABC_05062024.jpg"}, {"enlace", "enlace duro"});
    QTest::newRow("the folder, base0.db") << "" << "base0.db";
    QTest::newRow("the folder, enlace") << "" << "enlace";
}

void TestDatabaseGuard::qslCardFolderRefusesTheBase()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    TestEnv env;
    twoQsos();
    const QString root = env.file("otros/VADADu");
    QDir().mkpath(root + "/MisQSLs");
    QDir().mkpath(root + "/Salida");
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(root + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    };
    write("VADADu.exe", "#!/bin/sh\nexit 0\n");
    write("MisQSLs/otra.qsl", "SuCall=LU1ZZZ\r\n");
    write("Salida/LU7ABC_05062024.jpg", "JPEG");
    // The base in the file's place, or named as the folder.
    const QString path = databaseNamedAs(env, kind, file.isEmpty() ? "otros/carpeta" : "otros/VADADu/" + file);
    qputenv("TIRVANE_VADADU", (file.isEmpty() ? path : root).toLocal8Bit());
    QsoEditWindow* f = Windows::form5();
    f->Text1->setText("LU1ZZZ");
    f->Text2->setText("LU7ABC");
    f->Text4->setText("05/06/2024");
    env.dialogs.answers = {MsgResult::Yes}; // "Desea verla?"
    f->Command4->click();
    qunsetenv("TIRVANE_VADADU");

    QStringList expected{ownDatabaseRefusal(path)};
    if (file.startsWith("Salida"))
        expected.prepend("QSL LU7ABC_05062024.jpg guardada en " + root + "/Salida/\r\n\r\nDesea verla?");
    else
        QVERIFY(env.shell.started.isEmpty());
    QCOMPARE(env.dialogs.texts(), expected);
    QVERIFY(env.shell.opened.isEmpty());
    baseIsIntact();
}

// A serial port that the environment maps to the base: the PTT port is refused, with the port's
// name and the refusal, and nothing is opened.
void TestDatabaseGuard::serialDeviceRefusesTheBase_data()
{
    addDatabaseNameRows({"base0.db", "enlace"});
}

void TestDatabaseGuard::serialDeviceRefusesTheBase()
{
    QFETCH(QString, kind);
    TestEnv env;
    twoQsos();
    const QString path = databaseNamedAs(env, kind, "otros/ttyUSB0");
    LinuxSerialFactory real;
    platform().serial = &real;
    qputenv("TIRVANE_COM7", path.toLocal8Bit());
    env.writeFile("config.ini", {"Estacion=LU1ZZZ", "Puerto  =COM7", "PinPTT  =1"});
    ReadConfigFile();
    qunsetenv("TIRVANE_COM7");
    SettingsWindow* f = Windows::form2();
    platform().serial = &env.serial;
    QCOMPARE(env.dialogs.texts(), QStringList{"COM7\r\n" + ownDatabaseRefusal(path)});
    QCOMPARE(f->Puerto->currentText(), QString("NINGUNO"));
    baseIsIntact();
}

// The program's own files in the program folder, each a link to the base: the satellite list,
// the MasterCheck list and its merge file, the manual. Reading or writing them is refused and
// said; the base stays.
void TestDatabaseGuard::programFilesRefuseTheBase_data()
{
    addRows("file", {"satelites.txt", "master.txt", "datos6.txt", kManualFile}, {"enlace", "enlace duro"});
}

void TestDatabaseGuard::programFilesRefuseTheBase()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    TestEnv env;
    twoQsos();
    const QString path = databaseNamedAs(env, kind, file);

    MainWindow* main = Windows::form1();
    if (file == "satelites.txt") {
        main->InitMainWindow(); // reads the list at start
        QCOMPARE(env.dialogs.texts(), QStringList{ownDatabaseRefusal(path)});
        env.dialogs.clear();
        // The editor's "Agregar" would read it and write it again.
        SatelliteEditor* e = Windows::form11();
        e->FillSatelliteEditor();
        showActive(e);
        e->Text1->setText("XX-1");
        setComboText(e->Combo1, "2m");
        setComboText(e->Combo2, "70cm");
        setComboText(e->Combo3, "FM");
        e->Frec_new->setText("145.800");
        QTest::mouseClick(e->Command1, Qt::LeftButton);
        QVERIFY(env.dialogs.texts().contains(ownDatabaseRefusal(path)));
    } else if (file == "master.txt") {
        FakeWebServer site;
        startPlain(site);
        site.script("/assets/tirvane/master.txt", {FakeWebServer::text("#15/03/2024\nLU1AAA\n")});
        writeServices(env, {{"Web", site.base()}});
        app().MasterListDate = QDate(2024, 3, 1);
        Windows::form4()->amc->trigger();
        QTRY_COMPARE(env.dialogs.texts(), QStringList{ownDatabaseRefusal(path)});
        QCOMPARE(site.requests.size(), 1);
    } else if (file == "datos6.txt") {
        auto* frame = main->findChild<MasterMergeFrame*>("Frame6");
        QVERIFY(frame);
        frame->Command17->click();
        QCOMPARE(env.dialogs.texts(), QStringList{ownDatabaseRefusal(path)});
        QCOMPARE(frame->List4->count(), 0);
        QVERIFY(!QFile::exists(env.file("master_hoy.txt")));
    } else {
        main->InitMainWindow();
        env.dialogs.clear();
        main->Ayuda->trigger();
        QCOMPARE(env.dialogs.texts(), QStringList{ownDatabaseRefusal(path)});
        QVERIFY(env.shell.opened.isEmpty());
    }
    baseIsIntact();
}

// Everything else goes on as before: a file beside the base whose name only starts like it, and a
// link to another file, are read and written.
void TestDatabaseGuard::otherFilesStillWork()
{
    TestEnv env;
    twoQsos();
    // Import of a file named like a companion of the base, in another folder.
    QDir().mkpath(env.file("otros"));
    env.writeRaw("otros/base0.db-wal", "<PROGRAMID:6>Prueba<EOH>\r\n<STATION_CALLSIGN:6>LU1ZZZ<CALL:6>EA1AAA"
                                       "<QSO_DATE:8>20240315<TIME_ON:4>1230<BAND:3>40m<FREQ:5>7.050<MODE:3>SSB<EOR>\r\n");
    importState() = AdifImportState();
    app().CurrentLogName = QStringLiteral("Base 1");
    AdifImportWindow* w = Windows::form12();
    w->PrepareForOpening();
    w->show();
    env.dialogs.files = {env.file("otros/base0.db-wal")};
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QCOMPARE(w->Label6->text(), QString("1"));
    QVERIFY(env.dialogs.messages.isEmpty());
    w->close();
    importState() = AdifImportState();

    // A backup to a link to another file (asked about, as that file exists), and to a name that
    // starts like the base's.
    env.writeRaw("otros/destino.adi", "viejo");
    QVERIFY(QFile::link(env.file("otros/destino.adi"), env.file("enlace.adi")));
    MainWindow* main = BackupFixture::mainShown();
    env.dialogs.files = {env.file("enlace.adi"), env.file("base0.db.adi")};
    env.dialogs.answers = {MsgResult::Yes, MsgResult::No, MsgResult::No};
    for (int i = 0; i < 2; ++i) {
        main->badif->trigger();
        Windows::form15()->Command1->click();
    }
    QCOMPARE(env.dialogs.texts(),
             (QStringList{"El archivo \r\n" + env.file("enlace.adi") + "\r\nya existe!\r\n\r\nsobregraba?",
                          env.file("enlace.adi") + "\r\nGuardado!\r\n\r\nDesea verlo?",
                          env.file("base0.db.adi") + "\r\nGuardado!\r\n\r\nDesea verlo?"}));
    QVERIFY(env.readRaw("otros/destino.adi").contains("<CALL:6>LU1AAA"));
    QVERIFY(env.readRaw("base0.db.adi").contains("<CALL:6>LU1AAA"));
    baseIsIntact();
}

QTEST_MAIN(TestDatabaseGuard)
#include "tst_databaseguard.moc"
