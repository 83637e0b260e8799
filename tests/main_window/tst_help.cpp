#include "testsupport.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "main_window/aboutwindow.h"
#include "main_window/mainwindow.h"
#include "online/website.h"
#include "ui/exportfile.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>

namespace {
MainWindow* shown()
{
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    w->show();
    QApplication::setActiveWindow(w);
    w->Corresponsal->setFocus();
    pump();
    return w;
}

void ctrlKey(QWidget* w, Qt::Key key)
{
    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, key, Qt::ControlModifier);
}

QString manualPath()
{
    return ProgramFolder::file(QLatin1String(kManualFile));
}
}

class TestHelp : public QObject {
    Q_OBJECT
private slots:
    void helpMenu();
    void aboutWindowSameEachTime();
    void manualCopiedAtFirstStart();
    void ayudaOpensTheManual();
    void webPageOnDoubleClickOnly();
    void openWithoutDesktopProgramIsReported_data();
    void openWithoutDesktopProgramIsReported();
    void pictureScrollTimer();
};

void TestHelp::helpMenu()
{
    TestEnv env;
    MainWindow* w = Windows::form1();
    QCOMPARE(w->ayuy->title(), QString("Ayuda"));
    QCOMPARE(w->ayuy->actions(), (QList<QAction*>{w->acerca, w->Ayuda, w->ac}));
    QCOMPARE(w->acerca->text(), QString("Acerca de ..."));
    QCOMPARE(w->acerca->shortcut(), QKeySequence("Ctrl+R"));
    QCOMPARE(w->Ayuda->text(), QString("Ayuda"));
    QCOMPARE(w->Ayuda->shortcut(), QKeySequence("Ctrl+Y"));
    // The profiles entry stays hidden in the File menu.
    QVERIFY(w->archivo->actions().contains(w->ppeerr));
    QVERIFY(!w->ppeerr->isVisible());
}

void TestHelp::aboutWindowSameEachTime()
{
    TestEnv env;
    MainWindow* w = shown();
    const QString description =
        "Versión altamente simplificada del VODadoza.\r\n"
        "Sin macros, sin puertos, sin CAT para hacerlo ágil para aquellos que anotan los QSOs en papel y "
        "posteriormente desean  tener un libro de guardia simple y poder ingresar los QSOs en otro momento "
        "agregando fecha y hora en forma manual y, entonces, poder generar archivos ADIF para subir a LdA, "
        "eQSL, LoTW, Club Log o donde se desee.\r\n"
        "También permite cargar logs de concursos y exportarlos en formato cabrillo para enviar al organizador.";
    for (int time = 1; time <= 2; ++time) {
        QStringList seen;
        ModalWatch watch([&](QWidget* m) {
            auto* about = qobject_cast<AboutWindow*>(m);
            QVERIFY(about);
            seen << m->objectName() << m->windowTitle() << about->Label1->text() << about->Label2->text()
                 << about->Label3->text() << about->Image1->text();
            about->Label1->setText("changed"); // filled afresh when shown again
        });
        ctrlKey(w, Qt::Key_R);
        QTRY_VERIFY(watch.seen());
        QCOMPARE(seen, (QStringList{"Form10", "Acerca de ...", "Versión 2.1.19", description,
                                    "Idea y realización: Equipo Tirvane", w->Image1->text()}));
        QApplication::setActiveWindow(w);
        pump();
    }
}

void TestHelp::manualCopiedAtFirstStart()
{
    TestEnv env;
    QString error;
    QVERIFY(ProgramFolder::prepare(env.dir(), &error));
    QFile pdf(manualPath());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    const int pages = int(QString::fromLatin1(bytes).count(QRegularExpression("/Type\\s*/Page\\b")));
    QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
    // A manual already there (perhaps a newer one the operator put there) is kept.
    pdf.close();
    env.writeRaw(kManualFile, "%PDF-own");
    QVERIFY(ProgramFolder::prepare(env.dir(), &error));
    QCOMPARE(env.readRaw(kManualFile), QByteArray("%PDF-own"));
}

void TestHelp::ayudaOpensTheManual()
{
    TestEnv env;
    env.copyShipped();
    MainWindow* w = shown();
    ctrlKey(w, Qt::Key_Y);
    QCOMPARE(env.shell.opened, QStringList{manualPath()});
    // Without the file "Ayuda" does nothing visible.
    QVERIFY(QFile::remove(manualPath()));
    w->Ayuda->trigger();
    QCOMPARE(env.shell.opened.size(), 1);
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestHelp::webPageOnDoubleClickOnly()
{
    TestEnv env;
    MainWindow* w = shown();
    env.writeFile("servicios.ini", {"Web="});
    QTest::mouseDClick(w->Image1, Qt::LeftButton);
    QVERIFY(env.shell.opened.isEmpty()); // no address set: nothing to open, and the operator is told
    QCOMPARE(env.dialogs.messages.size(), 1);
    QVERIFY(env.dialogs.messages.first().text.contains("Web") && env.dialogs.messages.first().text.contains("servicios.ini"));

    env.writeFile("servicios.ini", {"LdA=http://127.0.0.1/lda", "Web=http://127.0.0.1/tirvane"});
    QTest::mouseClick(w->Image1, Qt::LeftButton);
    QVERIFY(env.shell.opened.isEmpty());
    QTest::mouseDClick(w->Image1, Qt::LeftButton);
    QCOMPARE(env.shell.opened, QStringList{"http://127.0.0.1/tirvane"});
}

// A desktop without a program for the file (no PDF viewer, nothing for ".adi") opens nothing:
// the operator is told, instead of a click that does nothing.
void TestHelp::openWithoutDesktopProgramIsReported_data()
{
    QTest::addColumn<bool>("manual"); // else the "Desea verlo?" of a written export
    QTest::newRow("Ayuda") << true;
    QTest::newRow("Desea verlo") << false;
}

void TestHelp::openWithoutDesktopProgramIsReported()
{
    QFETCH(bool, manual);
    TestEnv env;
    env.copyShipped();
    MainWindow* w = shown();
    env.shell.noProgram = true;
    const QString path = manual ? manualPath() : env.dir() + QStringLiteral("/export.adi");
    if (manual) {
        w->Ayuda->trigger();
    } else {
        env.dialogs.answers << MsgResult::Yes;
        ExportFile::OfferToOpenSaved(w, path);
    }
    QCOMPARE(env.shell.opened, QStringList{path});
    QVERIFY2(env.dialogs.lastText().contains(path) && env.dialogs.lastText().startsWith("No se pudo abrir"),
             qPrintable(env.dialogs.lastText()));
    // With a program for it, nothing more is said.
    env.shell.noProgram = false;
    env.dialogs.clear();
    w->Ayuda->trigger();
    QVERIFY(env.dialogs.messages.isEmpty());
}

void TestHelp::pictureScrollTimer()
{
    TestEnv env;
    MainWindow* w = Windows::form1();
    QVERIFY(!w->Timer9->isActive());
    QCOMPARE(w->Timer9->interval(), 150);
    w->Image2->move(10, w->Image2->y());
    QVERIFY(QMetaObject::invokeMethod(w->Timer9, "timeout"));
    QCOMPARE(w->Image2->x(), 8);
    // At the left end it starts again from the right.
    w->Image2->move(-66, w->Image2->y());
    QVERIFY(QMetaObject::invokeMethod(w->Timer9, "timeout"));
    QCOMPARE(w->Image2->x(), 270);
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
