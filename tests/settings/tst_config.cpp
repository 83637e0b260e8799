#include "testsupport.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "rules/scramble.h"
#include "settings/settingswindow.h"
#include "store/database.h"
#include "store/qso.h"
#include "ui/lifecycle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kKey = QStringLiteral("QQ9XZk38m");

QString codes(std::initializer_list<int> list)
{
    QString s;
    for (int c : list)
        s += QChar(char16_t(c));
    return s;
}

// The value a test names: a control of the settings or the main window, or the log in use.
QString probe(const QString& what)
{
    SettingsWindow* f = Windows::form2();
    MainWindow* m = Windows::form1();
    if (what == "log")
        return app().CurrentLogName;
    if (what == "Label8")
        return m->Label8->text();
    if (what == "Label6")
        return f->Label6->text();
    if (what == "pin")
        return QString("%1%2").arg(f->RTS->isChecked() ? "R" : "-", f->DTR->isChecked() ? "D" : "-");
    if (what == "Check3")
        return m->Check3->isChecked() ? "1" : "0";
    if (auto* c = f->findChild<QComboBox*>(what))
        return c->currentText();
    if (auto* e = f->findChild<QLineEdit*>(what))
        return e->text();
    return "?";
}

int placeholderRows(const QString& log)
{
    QSqlQuery q;
    Db::select(q, "SELECT COUNT(*) FROM Tabla1 WHERE [Nombre Log]=? AND [Modo] IS NULL", {log});
    return q.next() ? q.value(0).toInt() : -1;
}
}

class TestConfig : public QObject {
    Q_OBJECT
private slots:
    void scrambleKnownValues_data();
    void scrambleKnownValues();
    void scrambleRoundTripsCodes1To254();
    void passwordStorable_data();
    void passwordStorable();
    void reader_data();
    void reader();
    void emptyFileKeepsPasswordsButEmptiesGrid();
    void readerFillsTheLists();
    void writerLinesAndPlaceholderLog();
    void writeThenReadKeepsEverything();
    void failuresAreReported();
    void handEditedFileStartsTheLog_data();
    void handEditedFileStartsTheLog();
};

void TestConfig::scrambleKnownValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decode");
    QTest::addColumn<QString>("result");
    // a + Q = 97 + 81, b + Q, c + 9
    QTest::newRow("abc") << "abc" << 0 << codes({178, 179, 156});
    QTest::newRow("back") << codes({178, 179, 156}) << -1 << "abc";
    // The 10th character uses the key's first character again.
    QTest::newRow("key reused") << "AAAAAAAAAA" << 0
                                << codes({146, 146, 122, 153, 155, 172, 116, 121, 174, 146});
    // Above 255 wraps by 255, not 256; below 0 likewise.
    QTest::newRow("wraps by 255") << codes({200}) << 0 << codes({26});
    QTest::newRow("unwraps by 255") << codes({26}) << -1 << codes({200});
    QTest::newRow("255 scrambles to the key") << codes({255}) << 0 << "Q";
    QTest::newRow("255 comes back as 0") << "Q" << -1 << codes({0});
    QTest::newRow("empty") << "" << 0 << "";
    QTest::newRow("flag 1") << "abc" << 1 << "";
    QTest::newRow("flag -2") << "abc" << -2 << "";
    QTest::newRow("flag 5 on empty") << "" << 5 << "";
}

void TestConfig::scrambleKnownValues()
{
    QFETCH(QString, text);
    QFETCH(int, decode);
    QFETCH(QString, result);
    QCOMPARE(ScrambleText(text, kKey, decode), result);
}

void TestConfig::scrambleRoundTripsCodes1To254()
{
    // Every code at every key position.
    for (int shift = 0; shift < 9; ++shift) {
        QString text(shift, QLatin1Char('x'));
        for (int c = 1; c <= 254; ++c)
            text += QChar(char16_t(c));
        const QString scrambled = ScrambleText(text, kKey, 0);
        QCOMPARE(scrambled.size(), text.size());
        for (QChar c : scrambled)
            QVERIFY(c.unicode() >= 1 && c.unicode() <= 255);
        QCOMPARE(ScrambleText(scrambled, kKey, -1), text);
    }
}

void TestConfig::passwordStorable_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("storable");
    QTest::newRow("plain") << "Secreto123" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("Latin-1 letters") << "contraseña" << true;
    // 184 + 81 - 255 = 10: a line feed in the file.
    QTest::newRow("scrambles to LF") << codes({184}) << false;
    // 187 + 81 - 255 = 13 at the first place; at the third place (key "9") it is fine.
    QTest::newRow("scrambles to CR") << codes({187}) << false;
    QTest::newRow("CR code elsewhere") << "ab" + codes({187}) << true;
    QTest::newRow("code 255") << "ab" + codes({255}) << false;
    QTest::newRow("beyond Latin-1") << "pass€" << false;
}

void TestConfig::passwordStorable()
{
    QFETCH(QString, password);
    QFETCH(bool, storable);
    QCOMPARE(PasswordStorable(password), storable);
}

void TestConfig::reader_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");
    const QString long150 = QString(150, QLatin1Char('L'));
    const QString path1500 = "/home/op/" + QString(1500, QLatin1Char('a')) + ".wav";

    QTest::newRow("station") << QStringList{"Estacion=lu1abc"} << "Text1" << "lu1abc";
    QTest::newRow("later line wins") << QStringList{"Estacion=LU1ABC", "Estacion=LU2XYZ"} << "Text1" << "LU2XYZ";
    QTest::newRow("lower-case key") << QStringList{"diferutc=-3", "DIFERUTC=5"} << "Text3" << "-3";
    QTest::newRow("key not at the start") << QStringList{"xDiferUTC=-3"} << "Text3" << "-3";
    QTest::newRow("log name holding a key")
        << QStringList{"Estacion=LU1ABC", "LogenUso=Club Estacion=XX9XX"} << "Text1" << "LU1ABC";
    QTest::newRow("log name holding a key, kept whole")
        << QStringList{"LogenUso=Club Estacion=XX9XX"} << "log" << "Club Estacion=XX9XX";
    QTest::newRow("missing key keeps") << QStringList{"Operador=LU9OP"} << "Text3" << "-3";
    QTest::newRow("log name kept whole") << QStringList{"LogenUso=" + long150} << "log" << long150;
    QTest::newRow("audio path kept whole") << QStringList{"ArcAudio=" + path1500} << "Label6" << path1500;
    QTest::newRow("short line") << QStringList{"Estacion"} << "Text1" << "";
    QTest::newRow("grid") << QStringList{"GridLoca=GF05TJ"} << "Text4" << "GF05TJ";
    QTest::newRow("missing grid") << QStringList{"Estacion=LU1ABC"} << "Text4" << "";
    QTest::newRow("missing grid label") << QStringList{"Estacion=LU1ABC"} << "Label8" << "";
    QTest::newRow("grid cut by its rule") << QStringList{"GridLoca=GF05T1"} << "Text4" << "GF05T";
    QTest::newRow("grid label as read") << QStringList{"GridLoca=GF05T1"} << "Label8" << "GF05T1";
    QTest::newRow("password") << QStringList{"HAMQpass=" + ScrambleText("clave", kKey, 0)} << "Text6" << "clave";
    QTest::newRow("missing password") << QStringList{"HAMQuser=yo"} << "Text6" << "";
    QTest::newRow("later password wins")
        << QStringList{"eQSLpass=" + ScrambleText("uno", kKey, 0), "eQSLpass=" + ScrambleText("dos", kKey, 0)}
        << "Text10" << "dos";
    QTest::newRow("port") << QStringList{"Puerto  =COM3"} << "Puerto" << "COM3";
    QTest::newRow("empty port keeps choice") << QStringList{"Puerto  =COM3", "Puerto  ="} << "Puerto" << "COM3";
    QTest::newRow("port not in the list") << QStringList{"Puerto  =COM99"} << "Puerto" << "";
    QTest::newRow("times") << QStringList{"TAntes  =200", "TAntes  ="} << "Combo1" << "200";
    QTest::newRow("tail time") << QStringList{"TDespues=500"} << "Combo2" << "500";
    QTest::newRow("PinPTT 1") << QStringList{"PinPTT  =1"} << "pin" << "R-";
    QTest::newRow("PinPTT 0") << QStringList{"PinPTT  =1", "PinPTT  =0"} << "pin" << "-D";
    QTest::newRow("PinPTT 01") << QStringList{"PinPTT  =01"} << "pin" << "-D";
    QTest::newRow("PinPTT blank 1") << QStringList{"PinPTT  = 1"} << "pin" << "-D";
    QTest::newRow("PinPTT empty") << QStringList{"PinPTT  ="} << "pin" << "-D";
    QTest::newRow("NoBorrar") << QStringList{"NoBorrar=1"} << "Check3" << "1";
    QTest::newRow("NoBorrar 7 ignored") << QStringList{"NoBorrar=7"} << "Check3" << "0";
}

void TestConfig::reader()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, what);
    QFETCH(QString, expected);
    TestEnv env;
    env.writeFile("config.ini", lines);
    QVERIFY(ReadConfigFile());
    QCOMPARE(probe(what), expected);
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestConfig::emptyFileKeepsPasswordsButEmptiesGrid()
{
    TestEnv env;
    SettingsWindow* f = Windows::form2();
    f->Text6->setText("qrz");
    f->Text7->setText("lda");
    f->Text10->setText("eqsl");
    f->Text4->setText("FF10AA");
    Windows::form1()->Label8->setText("FF10AA");
    env.writeRaw("config.ini", QByteArray());
    QVERIFY(ReadConfigFile());
    QCOMPARE(f->Text6->text(), QString("qrz"));
    QCOMPARE(f->Text7->text(), QString("lda"));
    QCOMPARE(f->Text10->text(), QString("eqsl"));
    QCOMPARE(f->Text4->text(), QString());
    QCOMPARE(Windows::form1()->Label8->text(), QString());
}

void TestConfig::readerFillsTheLists()
{
    TestEnv env;
    env.writeFile("config.ini", {"Estacion=LU1ABC", "Operador=lu9op", "LogenUso=Concurso"});
    QVERIFY(ReadConfigFile());
    SettingsWindow* f = Windows::form2();
    QCOMPARE(f->Puerto->count(), 21);
    QCOMPARE(f->Puerto->itemText(0), QString("NINGUNO"));
    QCOMPARE(f->Puerto->itemText(20), QString("COM20"));
    QCOMPARE(f->Combo1->count(), 6);
    QCOMPARE(f->Combo2->itemText(5), QString("500"));
    QCOMPARE(f->Puerto->currentIndex(), -1); // nothing stored, nothing chosen
    MainWindow* m = Windows::form1();
    QCOMPARE(m->Label2->text(), QString("LU1ABC"));
    QCOMPARE(m->Label3->text(), QString("LU9OP"));
    QCOMPARE(m->Frame1->title(), QString("Concurso"));
    QVERIFY(env.serial.events.isEmpty());
}

void TestConfig::writerLinesAndPlaceholderLog()
{
    TestEnv env;
    env.writeFile("config.ini", {});
    ReadConfigFile();
    SettingsWindow* f = Windows::form2();
    f->Text1->setText("lu1abc");
    f->Text2->setText("lu9op");
    f->Text4->setText("GF05TJ");
    f->Text6->setText("abc");
    setComboText(f->Puerto, "NINGUNO");
    setComboText(f->Combo1, "100");
    f->RTS->setChecked(true);
    Windows::form1()->Check3->setChecked(true);

    QVERIFY(WriteConfigFile());
    const QStringList lines = env.readFile("config.ini");
    QCOMPARE(lines.size(), 20);
    QCOMPARE(lines.at(0), QString("Estacion=LU1ABC"));
    QCOMPARE(lines.at(1), QString("Operador=LU9OP"));
    QCOMPARE(lines.at(2), QString("DiferUTC=-3"));
    QCOMPARE(lines.at(3), QString("LogenUso=Log inicial"));
    QCOMPARE(lines.at(4), QString("GridLoca=GF05TJ"));
    QCOMPARE(lines.at(7), QString("NoBorrar=1"));
    QCOMPARE(lines.at(8), QString("Pantalla=0"));
    QCOMPARE(lines.at(10), "HAMQpass=" + codes({178, 179, 156}));
    QCOMPARE(lines.at(12), QString("LDAQpass="));
    QCOMPARE(lines.at(16), QString("Puerto  =NINGUNO"));
    QCOMPARE(lines.at(17), QString("PinPTT  =1"));
    QCOMPARE(lines.at(18), QString("TAntes  =100"));
    QCOMPARE(lines.at(19), QString("TDespues="));
    QVERIFY(env.readRaw("config.ini").endsWith("TDespues=\r\n"));
    QCOMPARE(app().CurrentLogName, QString("Log inicial"));
    QCOMPARE(placeholderRows("Log inicial"), 1);
    QCOMPARE(Windows::form1()->Frame1->title(), QString("Log inicial"));
    QCOMPARE(Windows::form1()->Label2->text(), QString("LU1ABC"));

    // The log exists now: a second write inserts nothing.
    QVERIFY(WriteConfigFile());
    QCOMPARE(placeholderRows("Log inicial"), 1);
}

void TestConfig::writeThenReadKeepsEverything()
{
    TestEnv env;
    env.writeFile("config.ini", {});
    ReadConfigFile();
    SettingsWindow* f = Windows::form2();
    const QString longName = QString(150, QLatin1Char('n'));
    const QString password = codes({1, 9, 127, 128, 200, 254}) + "ñáéÑ";
    app().CurrentLogName = longName;
    f->Text1->setText("LU1ABC");
    f->Text3->setText("-10");
    f->Text5->setText("usuario");
    f->Text6->setText(password);
    f->Text7->setText(password + "X");
    f->Text10->setText("Ñandú");
    f->user_lda->setText("op@example.org");
    f->pass_lda->setText("plain pass");
    f->Label6->setText("/home/op/cq ñandú.wav");
    setComboText(f->Combo2, "300");
    QVERIFY(PasswordStorable(password));
    QVERIFY(WriteConfigFile());

    TestEnv fresh; // a new run reads the same file
    QVERIFY(QFile::copy(env.file("config.ini"), fresh.file("config.ini")));
    QVERIFY(ReadConfigFile());
    SettingsWindow* g = Windows::form2();
    QCOMPARE(app().CurrentLogName, longName);
    QCOMPARE(g->Text3->text(), QString("-10"));
    QCOMPARE(g->Text6->text(), password);
    QCOMPARE(g->Text7->text(), password + "X");
    QCOMPARE(g->Text10->text(), QString("Ñandú"));
    QCOMPARE(g->pass_lda->text(), QString("plain pass"));
    QCOMPARE(g->user_lda->text(), QString("op@example.org"));
    QCOMPARE(g->Label6->text(), QString("/home/op/cq ñandú.wav"));
    QCOMPARE(g->Combo2->currentText(), QString("300"));
    QCOMPARE(g->Puerto->currentIndex(), -1);
}

void TestConfig::failuresAreReported()
{
    TestEnv env;
    // No file to read.
    QVERIFY(!ReadConfigFile());
    QCOMPARE(env.dialogs.messages.size(), 1);
    QVERIFY(env.dialogs.lastText().contains("No se pudo leer la configuración"));
    QCOMPARE(Windows::form2()->Puerto->count(), 21); // the lists are filled all the same

    // A folder where the file should be: the write fails, is reported, and the labels follow.
    QVERIFY(QDir(env.dir()).mkdir("config.ini"));
    Windows::form2()->Text1->setText("lu1abc");
    app().CurrentLogName = "Diario";
    QVERIFY(!WriteConfigFile());
    QCOMPARE(env.dialogs.messages.size(), 2);
    QVERIFY(env.dialogs.lastText().contains("No se pudo guardar la configuración"));
    QCOMPARE(Windows::form1()->Label2->text(), QString("LU1ABC"));
}

namespace {
// The settings of a hand-edited config.ini, as the file has them.
QList<QByteArray> handEditedLines()
{
    return {"Estacion=LU1ZZZ", "Operador=LU9OPR", "DiferUTC=2", "LogenUso=Concurso", "GridLoca=GF05TJ",
            "HAMQuser=yo", "HAMQpass=" + ScrambleText("clave", kKey, 0).toLatin1(), "ArcAudio=/home/op/cq.wav",
            "TAntes  =200"};
}

QByteArray joined(const QList<QByteArray>& lines, const QList<QByteArray>& ends)
{
    QByteArray bytes;
    for (int i = 0; i < lines.size(); ++i)
        bytes += lines.at(i) + ends.at(i % ends.size());
    return bytes;
}
}

void TestConfig::handEditedFileStartsTheLog_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("refused"); // the line the message names; empty when all are read
    const QList<QByteArray> lines = handEditedLines();
    const QByteArray bom("\xEF\xBB\xBF");
    QTest::newRow("LF") << joined(lines, {"\n"}) << "";
    QTest::newRow("CR, last line unended") << joined(lines, {"\r"}).chopped(1) << "";
    QTest::newRow("one LF among CR LF") << joined(lines, {"\r\n", "\n", "\r\n", "\r\n"}) << "";
    QTest::newRow("mixed") << joined(lines, {"\n", "\r", "\r\n"}) << "";
    QTest::newRow("byte-order mark") << bom + joined(lines, {"\r\n"}) << "";
    QTest::newRow("byte-order mark and LF") << bom + joined(lines, {"\n"}) << "";
    QList<QByteArray> nulValue = lines;
    nulValue[0] = QByteArray("Estacion=LU1\0ZZZ", 16);
    QTest::newRow("NUL in a value") << joined(nulValue, {"\r\n"})
                                    << QString::fromUtf8("línea 1: la Señal Distintiva de la Estación");
    QList<QByteArray> nulKey = lines;
    nulKey[1] = QByteArray("Oper\0dor=LU9OPR", 15);
    QTest::newRow("NUL in a key") << joined(nulKey, {"\n"}) << QString::fromUtf8("línea 2: el Operador");
}

// config.ini as an editor leaves it: every setting is read as written, or its line is refused
// by name and typed again in the settings window; a QSO is stored with the file's station,
// operator, log and UTC difference, and the file goes back CR LF with every value.
void TestConfig::handEditedFileStartsTheLog()
{
    QFETCH(QByteArray, config);
    QFETCH(QString, refused);
    TestEnv env;
    QVERIFY(QsoStore::insertPlaceholder("Concurso"));
    env.clock.current = QDateTime(QDate(2024, 6, 1), QTime(12, 0));
    env.writeRaw("config.ini", config);
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    showActive(w);
    bool settingsShown = false;
    ModalWatch watch([&](QWidget* m) {
        auto* f = qobject_cast<SettingsWindow*>(m);
        if (!f)
            return;
        settingsShown = true;
        // The refused value, typed again.
        if (f->Text1->text().isEmpty())
            f->Text1->setText("LU1ZZZ");
        if (f->Text2->text().isEmpty())
            f->Text2->setText("LU9OPR");
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        f->hide(); // a refused Guardar leaves it open: a failing run does not hang
    });
    w->StartupLoadOrFirstRun();
    if (refused.isEmpty()) {
        QCOMPARE(env.dialogs.texts(), QStringList());
        QVERIFY(!settingsShown);
    } else {
        QCOMPARE(env.dialogs.texts(),
                 QStringList{"La configuración guardada (config.ini) tiene un carácter nulo en:\r\n- " + refused +
                             "\r\nEse valor no se leyó: escríbalo de nuevo en la Configuración y pulse Guardar."});
        QVERIFY(settingsShown);
    }
    QVERIFY(!ProgramEnded());

    SettingsWindow* f = Windows::form2();
    QCOMPARE(f->Text1->text(), QString("LU1ZZZ"));
    QCOMPARE(f->Text2->text(), QString("LU9OPR"));
    QCOMPARE(f->Text3->text(), QString("2"));
    QCOMPARE(app().CurrentLogName, QString("Concurso"));
    QCOMPARE(f->Text4->text(), QString("GF05TJ"));
    QCOMPARE(f->Text5->text(), QString("yo"));
    QCOMPARE(f->Text6->text(), QString("clave"));
    QCOMPARE(f->Label6->text(), QString("/home/op/cq.wav"));
    QCOMPARE(f->Combo1->currentText(), QString("200"));
    QCOMPARE(w->Label2->text(), QString("LU1ZZZ"));

    w->TickUtcClock();
    w->Corresponsal->setText("EA4XYZ");
    w->Obs->setFocus(Qt::TabFocusReason);
    pump();
    QTest::keyClick(w->Obs, Qt::Key_Return);
    pump();
    QSqlQuery q;
    Db::select(q, "SELECT * FROM Tabla1 WHERE [Modo]<>'' ORDER BY id DESC LIMIT 1");
    QVERIFY(q.next());
    const QsoRow row = QsoStore::fromQuery(q);
    QCOMPARE(row.Estacion, QString("EA4XYZ"));
    QCOMPARE(row.MyCall, QString("LU1ZZZ"));
    QCOMPARE(row.Operador, QString("LU9OPR"));
    QCOMPARE(row.NombreLog, QString("Concurso"));
    QCOMPARE(row.Hora.left(5), QString("10:00")); // 12:00 local, two hours ahead of UTC

    QVERIFY(WriteConfigFile());
    const QByteArray written = env.readRaw("config.ini");
    QCOMPARE(written.count("\r\n"), 20);
    QCOMPARE(written.count('\n'), 20);
    QCOMPARE(written.count('\r'), 20);
    QVERIFY(!written.contains('\0'));
    QVERIFY(written.startsWith("Estacion=LU1ZZZ\r\n"));
    for (const QByteArray& line : handEditedLines())
        QVERIFY2(written.contains(line + "\r\n"), line.constData());
}

QTEST_MAIN(TestConfig)
#include "tst_config.moc"
