#include "testsupport.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "main_window/workedbefore.h"
#include "rules/country.h"
#include "store/database.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {
void qso(const QString& log, const QString& call, const QString& date, const QString& time,
         const QString& band = "40m", const QString& mode = "SSB", const QString& myCall = "LU1ZZZ")
{
    QsoRow r;
    r.Modo = mode;
    r.Banda = band;
    r.MyCall = myCall;
    r.Estacion = call;
    r.Fecha = date;
    r.Hora = time;
    r.NombreLog = log;
    QVERIFY(QsoStore::insert("Tabla1", r, nullptr));
}

MainWindow* shown()
{
    app().CurrentLogName = "Base 1";
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    SetDxccTable({"LU;LU;SA;13;14;Argentina"});
    showActive(w);
    w->Corresponsal->setFocus(Qt::TabFocusReason);
    pump();
    return w;
}

const QString kHeader = "MiCall           SuCall           Banda  Modo   Fecha    Hora   ";
}

class TestWorkedBefore : public QObject {
    Q_OBJECT
private slots:
    void padRight_data();
    void padRight();
    void listForACallsignThroughTheWindow();
    void prefixAndWildcards_data();
    void prefixAndWildcards();
    void nothingWorkedGivesAMessage();
};

void TestWorkedBefore::padRight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("padded");
    QTest::newRow("short") << "SSB" << 5 << "SSB   ";
    QTest::newRow("empty") << "" << 5 << "      ";
    QTest::newRow("width") << "DVoi" << 5 << "DVoi  ";
    QTest::newRow("one more fills") << "DVoice" << 5 << "DVoice";
    QTest::newRow("longer unchanged") << "Echo IP" << 5 << "Echo IP";
}

void TestWorkedBefore::padRight()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, padded);
    QCOMPARE(PadRight(text, width), padded);
}

void TestWorkedBefore::listForACallsignThroughTheWindow()
{
    TestEnv env;
    qso("Base 1", "LU1ABC", "05/03/2024", "10:00:00", "2m", "DVoice");
    qso("Base 1", "LU1ABC", "01/12/2023", "23:59:00", "", "Echo IP", "LU1ZZZ/1234567890");
    qso("Base 1", "LU1ABC", "05/03/2024", "09:00:00");
    qso("Base 1", "LU1ABCD", "06/03/2024", "09:00:00");
    qso("Otro", "LU1ABC", "01/01/2020", "00:00:00");
    MainWindow* w = shown();
    typeText(w->Corresponsal, "lu1abc");
    QVERIFY(w->Command7->isEnabled());
    QStringList listed;
    QString caption;
    ModalWatch watch([&](QWidget* m) {
        QCOMPARE(m->objectName(), QString("Form17"));
        caption = m->windowTitle();
        listed = listEntries(Windows::form17()->List1);
        QTest::keyClick(Windows::form17()->List1, Qt::Key_Escape);
        QVERIFY(!m->isVisible());
    });
    QTest::mouseClick(w->Command7, Qt::LeftButton);
    QVERIFY(watch.seen());
    QCOMPARE(caption, QString("LU1ABC"));
    QCOMPARE(listed,
             (QStringList{kHeader,
                          "LU1ZZZ/1234567890|LU1ABC          |      |Echo IP|01/12/2023|23:59:00",
                          "LU1ZZZ          |LU1ABC          |40m   |SSB   |05/03/2024|09:00:00",
                          "LU1ZZZ          |LU1ABC          |2m    |DVoice|05/03/2024|10:00:00",
                          "LU1ZZZ          |LU1ABCD         |40m   |SSB   |06/03/2024|09:00:00"}));
    QVERIFY(env.dialogs.messages.isEmpty());
    QVERIFY(!Windows::form17()->isVisible());

    // Ctrl+X with more than three characters opens it too.
    ModalWatch again([&](QWidget*) { QTest::keyClick(Windows::form17(), Qt::Key_Escape); });
    QTest::keyClick(w->Corresponsal, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(again.seen());
}

void TestWorkedBefore::prefixAndWildcards_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("prefix, oldest first") << "LU1" << QStringList{"LU1ABC", "LU1", "LU1XY"};
    QTest::newRow("lower case rows match") << "LU2" << QStringList{"lu2aa"};
    QTest::newRow("? one character") << "LU?X" << QStringList{"LU1XY"};
    QTest::newRow("* any text") << "L*Y" << QStringList{"LU1XY"};
    QTest::newRow("% and _ are plain text") << "LU_" << QStringList{};
}

void TestWorkedBefore::prefixAndWildcards()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, calls);
    TestEnv env;
    QsoStore::insertPlaceholder("Base 1");
    int day = 1;
    for (const char* call : {"LU1ABC", "XLU1", "LU1", "LU1XY", "lu2aa"})
        qso("Base 1", call, QString("%1/01/2024").arg(day++, 2, 10, QLatin1Char('0')), "12:00:00");
    QStringList found;
    QString error;
    QVERIFY(WorkedBeforeLines("Base 1", typed, &found, &error));
    QCOMPARE(found.first(), kHeader);
    QStringList stations;
    for (const QString& line : found.mid(1))
        stations << line.section('|', 1, 1).trimmed();
    QCOMPARE(stations, calls);
}

void TestWorkedBefore::nothingWorkedGivesAMessage()
{
    TestEnv env;
    qso("Otro", "ZZ9ZZ", "01/01/2024", "12:00:00");
    MainWindow* w = shown();
    typeText(w->Corresponsal, "zz9zz");
    QTest::mouseClick(w->Command7, Qt::LeftButton);
    QCOMPARE(env.dialogs.texts(), QStringList{"Sin QSOs con ZZ9ZZ"});
    QCOMPARE(env.dialogs.messages.first().icon, MsgIcon::Exclamation);
    QVERIFY(!Windows::form17()->isVisible());
    QCOMPARE(Windows::form17()->List1->count(), 0);
}

QTEST_MAIN(TestWorkedBefore)
#include "tst_workedbefore.moc"
