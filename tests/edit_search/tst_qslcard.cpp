#include "testsupport.h"

#include "app/windows.h"
#include "edit_search/qslcard.h"
#include "edit_search/qsoeditwindow.h"
#include "platform/platform.h"
#include "ui/widgets.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
// A card program folder with its design and output folders inside a test's folder.
struct CardFolder {
    QString root;
    explicit CardFolder(const TestEnv& env, const QString& programName = "VADADu.exe",
                        const QByteArray& program = "#!/bin/sh\nexit 0\n")
        : root(env.file("wine/drive_c/VADADu"))
    {
        QDir().mkpath(root + "/MisQSLs");
        QDir().mkpath(root + "/Salida");
        if (!programName.isEmpty())
            write(programName, program, true);
        qputenv("TIRVANE_VADADU", root.toLocal8Bit());
    }
    ~CardFolder() { qunsetenv("TIRVANE_VADADU"); }
    void write(const QString& name, const QByteArray& bytes, bool executable = false) const
    {
        QFile f(root + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
    }
    void design(const QString& name, const QString& lines) const { write("MisQSLs/" + name, lines.toLatin1()); }
};

QsoEditWindow* cardWindow(const QString& own = "LU1ZZZ", const QString& worked = "LU7ABC/D")
{
    QsoEditWindow* f = Windows::form5();
    f->Text1->setText(own);
    f->Text2->setText(worked);
    f->Text4->setText("05/06/2024");
    f->Text5->setText("21:07");
    f->Combo2->addItems({"SSB", "FM"});
    setComboText(f->Combo2, "FM");
    f->Label11->setText("2m");
    f->Text6->setText("5 9");
    f->Text7->setText("57");
    f->Text12->setText("so-50");
    f->Text8->setText("Gracias $nota= 'x' \"y\"  $HOME");
    return f;
}

const QString kArgument =
    "ZQQSL$de=LU1ZZZ$para=LU7ABC/D$fecha=05/06/2024$hora=21:07$modo=FM$banda=2m$reporte=5 9$sat=SO-50"
    "$nota=Gracias $nota= 'x' \"y\"  $HOME";
}

class TestQslCard : public QObject {
    Q_OBJECT
private slots:
    void designLine_data();
    void designLine();
    void cardProgramGetsOneArgument();
    void designChosenByItsLine();
    void windowsProgramStartsThroughWine();
    void refusals_data();
    void refusals();
    void openingTheCard_data();
    void openingTheCard();
    void realProgramWritesTheCard();
    void defaultFolderIsWines();
};

void TestQslCard::designLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("matches");
    QTest::newRow("exact") << "SuCall=LU1ZZZ" << true;
    QTest::newRow("lower case") << "SuCall=lu1zzz" << false;
    QTest::newRow("blank after") << "SuCall=LU1ZZZ " << false;
    QTest::newRow("twice") << "SuCall=LU1SuCall=ZZZ" << true;
    QTest::newRow("key in lower case") << "sucall=LU1ZZZ" << false;
    QTest::newRow("no key") << "LU1ZZZ" << false;
}

void TestQslCard::designLine()
{
    QFETCH(QString, line);
    QFETCH(bool, matches);
    QCOMPARE(QslCard::isDesignLineFor(line, "LU1ZZZ"), matches);
}

void TestQslCard::cardProgramGetsOneArgument()
{
    TestEnv env;
    CardFolder card(env);
    card.design("mia.qsl", "Fondo=azul\r\nSuCall=LU1ZZZ\r\n");
    env.dialogs.answers = {MsgResult::No};
    QsoEditWindow* f = cardWindow();
    f->Command4->click();
    QCOMPARE(env.shell.started.size(), 1);
    QCOMPARE(env.shell.started.first(), QStringList({card.root + "/VADADu.exe", kArgument}));
    // The boxes keep their text.
    QCOMPARE(f->Text12->text(), QString("so-50"));
    QCOMPARE(env.dialogs.texts(),
             QStringList{"QSL LU7ABC/D_05062024.jpg guardada en " + card.root + "/Salida/\r\n\r\nDesea verla?"});
    const auto& m = env.dialogs.messages.first();
    QCOMPARE(m.icon, MsgIcon::Question);
    QCOMPARE(m.buttons, MsgButtons::YesNo);
    QCOMPARE(m.defaultButton, MsgResult::Yes);
    QVERIFY(env.shell.opened.isEmpty());
}

void TestQslCard::designChosenByItsLine()
{
    TestEnv env;
    CardFolder card(env, "vadadu.EXE");
    card.design("a.qsl", "SuCall=LU9OTR\r\n");
    card.design("b.txt", "SuCall=LU1ZZZ\r\n");      // not a design file
    card.design("c.QSL", "x\rSuCall=LU1ZZZ\r\n");   // a design, whatever the letter case
    card.design("d.qsl", "SuCall=LU1ZZZ\r\n");
    env.dialogs.answers = {MsgResult::No};
    QsoEditWindow* f = cardWindow();
    QCOMPARE(QslCard::designFor("LU1ZZZ"), card.root + "/MisQSLs/c.QSL");
    f->Command4->click();
    // The program file is found whatever its letter case, and that same file is started.
    QCOMPARE(env.shell.started.size(), 1);
    QCOMPARE(env.shell.started.first().first(), card.root + "/vadadu.EXE");
    QStringList listed;
    for (int i = 0; i < f->File1->count(); ++i)
        listed << f->File1->item(i)->text();
    QCOMPARE(listed, QStringList({"a.qsl", "c.QSL", "d.qsl"}));
}

void TestQslCard::windowsProgramStartsThroughWine()
{
    TestEnv env;
    CardFolder card(env, "VADADu.exe", QByteArray("MZ\x90\x00", 4));
    card.design("mia.qsl", "SuCall=LU1ZZZ\r\n");
    env.dialogs.answers = {MsgResult::No};
    cardWindow()->Command4->click();
    QCOMPARE(env.shell.started.size(), 1);
    QCOMPARE(env.shell.started.first(), QStringList({"wine", card.root + "/VADADu.exe", kArgument}));
}

void TestQslCard::refusals_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("designName");
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("message");
    const QString noDesign = "El programa VADADu no tiene Diseño de QSL para LU1ZZZ";
    QTest::newRow("no program") << "" << "mia.qsl" << "SuCall=LU1ZZZ" << "No se encuentra programa VADADu";
    QTest::newRow("program is a folder") << "dir" << "mia.qsl" << "SuCall=LU1ZZZ" << "No se encuentra programa VADADu";
    QTest::newRow("no design file") << "VADADu.exe" << "" << "" << noDesign;
    QTest::newRow("design of another call") << "VADADu.exe" << "mia.qsl" << "SuCall=LU1ZZZ " << noDesign;
}

void TestQslCard::refusals()
{
    QFETCH(QString, program);
    QFETCH(QString, designName);
    QFETCH(QString, design);
    QFETCH(QString, message);
    TestEnv env;
    CardFolder card(env, program == "dir" ? QString() : program);
    if (program == "dir")
        QDir().mkpath(card.root + "/VADADu.exe");
    if (!designName.isEmpty())
        card.design(designName, design + "\r\n");
    cardWindow()->Command4->click();
    QCOMPARE(env.dialogs.texts(), QStringList{message});
    QCOMPARE(env.dialogs.messages.first().icon, MsgIcon::Exclamation);
    QVERIFY(env.shell.started.isEmpty());
}

void TestQslCard::openingTheCard_data()
{
    QTest::addColumn<bool>("cardExists");
    QTest::newRow("card written") << true;
    QTest::newRow("card not there yet") << false;
}

void TestQslCard::openingTheCard()
{
    QFETCH(bool, cardExists);
    TestEnv env;
    CardFolder card(env);
    card.design("mia.qsl", "SuCall=LU1ZZZ\r\n");
    const QString image = card.root + "/Salida/LU7ABC_D_05062024.jpg";
    if (cardExists)
        card.write("Salida/LU7ABC_D_05062024.jpg", "\xFF\xD8\xFF\xE0");
    env.dialogs.answers = {MsgResult::Yes};
    cardWindow()->Command4->click();
    QCOMPARE(env.shell.started.size(), 1);
    if (cardExists) {
        QCOMPARE(env.shell.opened, QStringList{image});
        QCOMPARE(env.dialogs.messages.size(), 1);
    } else {
        QVERIFY(env.shell.opened.isEmpty());
        QCOMPARE(env.dialogs.messages.size(), 2);
        QVERIFY(env.dialogs.lastText().contains(image));
        QCOMPARE(env.dialogs.messages.last().icon, MsgIcon::Exclamation);
    }
}

void TestQslCard::realProgramWritesTheCard()
{
    TestEnv env;
    // The card program: writes its arguments as it got them, and the JPEG named from them.
    const QByteArray script = "#!/bin/sh\n"
                              "dir=$(dirname \"$0\")\n"
                              "printf '%s\\n' \"$#\" > \"$dir/args.tmp\"\n"
                              "printf '%s' \"$1\" >> \"$dir/args.tmp\"\n"
                              "para=${1#*\\$para=}; para=${para%%\\$fecha=*}\n"
                              "fecha=${1#*\\$fecha=}; fecha=${fecha%%\\$hora=*}\n"
                              "name=$(printf '%s' \"$para\" | tr / _)_$(printf '%s' \"$fecha\" | tr -d /)\n"
                              "printf '\\377\\330\\377\\340JFIF' > \"$dir/Salida/$name.jpg\"\n"
                              "mv \"$dir/args.tmp\" \"$dir/args.txt\"\n";
    CardFolder card(env, "VADADu.exe", script);
    card.design("mia.qsl", "SuCall=LU1ZZZ\r\n");
    DesktopShell shell;
    platform().shell = &shell;
    env.dialogs.answers = {MsgResult::No};
    cardWindow()->Command4->click();
    platform().shell = &env.shell;
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(card.root + "/args.txt"), 10000);
    QFile args(card.root + "/args.txt");
    QVERIFY(args.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(args.readAll()), "1\n" + kArgument);
    QFile jpeg(card.root + "/Salida/LU7ABC_D_05062024.jpg");
    QVERIFY(jpeg.open(QIODevice::ReadOnly));
    QVERIFY(jpeg.readAll().startsWith("\xFF\xD8"));
}

void TestQslCard::defaultFolderIsWines()
{
    qunsetenv("TIRVANE_VADADU");
    const QByteArray prefix = qgetenv("WINEPREFIX");
    qputenv("WINEPREFIX", "/tmp/otro prefijo");
    QCOMPARE(QslCard::folder(), QString("/tmp/otro prefijo/drive_c/VADADu"));
    qunsetenv("WINEPREFIX");
    QCOMPARE(QslCard::folder(), QDir::homePath() + "/.wine/drive_c/VADADu");
    qputenv("TIRVANE_VADADU", "/opt/vadadu/");
    QCOMPARE(QslCard::folder(), QString("/opt/vadadu"));
    qunsetenv("TIRVANE_VADADU");
    if (!prefix.isEmpty())
        qputenv("WINEPREFIX", prefix);
}

QTEST_MAIN(TestQslCard)
#include "tst_qslcard.moc"
