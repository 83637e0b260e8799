#include "testsupport.h"

#include "app/windows.h"
#include "main_window/mainwindow.h"
#include "settings/profileswindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Shows the window the way the menu entry does, but without waiting, so the test can act.
ProfilesWindow* opened()
{
    ProfilesWindow* f = Windows::form16();
    f->show();
    QApplication::setActiveWindow(f);
    pump();
    return f;
}

QStringList boxes(ProfilesWindow* f)
{
    return {f->Perfil1[0]->text(), f->Perfil1[1]->text(), f->Perfil1[2]->text()};
}

// "C" for an enabled Crear, "L" for an enabled Cargar, row by row.
QString buttons(ProfilesWindow* f)
{
    QString s;
    const QPushButton* crear[] = {f->Crear1, f->Crear2, f->Crear3};
    const QPushButton* cargar[] = {f->Cargar1, f->Cargar2, f->Cargar3};
    for (int i = 0; i < 3; ++i)
        s += QString(crear[i]->isEnabled() ? "C" : "-") + (cargar[i]->isEnabled() ? "L" : "-") + " ";
    return s.trimmed();
}

void reopen(ProfilesWindow* f)
{
    f->hide();
    f->show();
    QApplication::setActiveWindow(f);
    pump();
}
}

class TestProfiles : public QObject {
    Q_OBJECT
private slots:
    void withoutFile();
    void menuEntryOpensItModally();
    void crearSavesAllRows();
    void readingRules_data();
    void readingRules();
    void unsavedTypingIsDropped();
    void reloadedOnlyAfterAProgramWindow();
    void failedSaveIsReported();
};

void TestProfiles::withoutFile()
{
    TestEnv env;
    ProfilesWindow* f = opened();
    QCOMPARE(f->objectName(), QString("Form16"));
    QCOMPARE(f->windowTitle(), QString("Perfiles"));
    QCOMPARE(f->Label1[1]->text(), QString("Perfil 2"));
    QCOMPARE(f->Perfil1[2]->objectName(), QString("Perfil1_2"));
    QCOMPARE(boxes(f), (QStringList{"", "", ""}));
    QCOMPARE(buttons(f), QString("C- C- C-"));
}

void TestProfiles::menuEntryOpensItModally()
{
    TestEnv env;
    env.writeFile("Perfiles.cfg", {"Perfil1=UNO", "Perfil2=", "Perfil3=TRES"});
    MainWindow* w = Windows::form1();
    QStringList seen;
    ModalWatch watch([&](QWidget* m) {
        auto* f = qobject_cast<ProfilesWindow*>(m);
        QVERIFY(f && f->isModal());
        seen = boxes(f);
        seen << buttons(f);
    });
    w->ppeerr->trigger();
    QVERIFY(watch.seen());
    QCOMPARE(seen, (QStringList{"UNO", "", "TRES", "-L C- -L"}));
}

void TestProfiles::crearSavesAllRows()
{
    TestEnv env;
    ProfilesWindow* f = opened();
    f->Perfil1[1]->setFocus();
    typeText(f->Perfil1[1], "Concurso ñandú");
    QTest::mouseClick(f->Crear1, Qt::LeftButton);
    QCOMPARE(env.readRaw("Perfiles.cfg"), QByteArray("Perfil1=\r\nPerfil2=CONCURSO \xD1" "AND\xDA\r\nPerfil3=\r\n"));
    // The boxes and the buttons stay until the window is activated again.
    QCOMPARE(f->Perfil1[1]->text(), QString("Concurso ñandú"));
    QCOMPARE(buttons(f), QString("C- C- C-"));
    reopen(f);
    QCOMPARE(boxes(f), (QStringList{"", "CONCURSO ÑANDÚ", ""}));
    QCOMPARE(buttons(f), QString("C- -L C-"));
}

void TestProfiles::readingRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("key inside the line") << QByteArray("xPerfil1=abc\r\n") << QStringList{"xabc", "", ""};
    QTest::newRow("later line wins") << QByteArray("Perfil2=A\r\nPerfil2=B\r\nPerfil3=C") << QStringList{"", "B", "C"};
    QTest::newRow("one line, two names")
        << QByteArray("Perfil1=aPerfil2=b\r\n") << QStringList{"aPerfil2=b", "Perfil1=ab", ""};
    QTest::newRow("every occurrence removed") << QByteArray("Perfil3=Perfil3=Z\r") << QStringList{"", "", "Z"};
    QTest::newRow("other lines and lone LF")
        << QByteArray("[perfiles]\r\nperfil1=no\r\nPerfil1=a\nb\r\n") << QStringList{"a\nb", "", ""};
}

void TestProfiles::readingRules()
{
    QFETCH(QByteArray, file);
    TestEnv env;
    env.writeRaw("Perfiles.cfg", file);
    QTEST(ReadProfileNames(env.file("Perfiles.cfg")), "names");
}

void TestProfiles::unsavedTypingIsDropped()
{
    TestEnv env;
    env.writeFile("Perfiles.cfg", {"Perfil1=LU1ABC", "Perfil2=", "Perfil3="});
    ProfilesWindow* f = opened();
    f->Perfil1[0]->setText("otro");
    f->Perfil1[2]->setText("nuevo");
    f->close();
    reopen(f);
    QCOMPARE(boxes(f), (QStringList{"LU1ABC", "", ""}));
    QCOMPARE(buttons(f), QString("-L C- C-"));
}

void TestProfiles::reloadedOnlyAfterAProgramWindow()
{
    TestEnv env;
    env.writeFile("Perfiles.cfg", {"Perfil1=OLD", "Perfil2=", "Perfil3="});
    ProfilesWindow* f = opened();
    QVERIFY(QApplication::activeWindow() == f);
    f->Perfil1[0]->setText("typed");

    // The desktop gives the focus to another program and back.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(f);
    QCOMPARE(f->Perfil1[0]->text(), QString("typed"));

    // A message box comes and goes.
    QDialog box(f);
    box.show();
    QApplication::setActiveWindow(&box);
    box.hide();
    QApplication::setActiveWindow(f);
    QCOMPARE(f->Perfil1[0]->text(), QString("typed"));

    // Another of the program's windows takes over and closes: the names are read again.
    QDialog other(f);
    other.setObjectName("Form12");
    other.show();
    QApplication::setActiveWindow(&other);
    other.hide();
    QApplication::setActiveWindow(f);
    QCOMPARE(f->Perfil1[0]->text(), QString("OLD"));
}

void TestProfiles::failedSaveIsReported()
{
    TestEnv env;
    QVERIFY(QDir(env.dir()).mkdir("Perfiles.cfg")); // a folder where the file should be
    ProfilesWindow* f = opened();
    f->Perfil1[0]->setText("LU1ABC");
    f->Crear2->click();
    QCOMPARE(env.dialogs.messages.size(), 1);
    QVERIFY(env.dialogs.lastText().startsWith("No se pudieron guardar los perfiles."));
}

QTEST_MAIN(TestProfiles)
#include "tst_profiles.moc"
