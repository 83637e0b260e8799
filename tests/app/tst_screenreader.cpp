#include "testsupport.h"

#include "screenreader.h"

#include "app/windows.h"
#include "core/state.h"
#include "edit_search/qsoeditwindow.h"
#include "edit_search/searchwindow.h"
#include "main_window/mainwindow.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace {
// The log "PRUEBA": its name is the title of the main window's entry frame.
void fillLog()
{
    for (const char* call : {"LU1AAA", "LU2BBB", "LU3CCC", "EA1XYZ", "W1AW"})
        insertQso(testQso(call, "15/08/2023", "09:05:33", "PRUEBA"));
    app().CurrentLogName = "PRUEBA";
}

QWidget* window(const QString& form)
{
    if (form == QLatin1String("Form1")) {
        MainWindow* w = Windows::form1();
        w->InitMainWindow();
        w->ShowFirstPage();
        return w;
    }
    if (form == QLatin1String("Form6")) {
        SearchWindow* w = Windows::newForm6();
        w->SearchLog();
        return w;
    }
    return Windows::form5();
}

}

// What a screen reader is told of the windows.
class TestScreenReader : public QObject {
    Q_OBJECT
private slots:
    void boxesAreNamedByTheirOwnLabels_data();
    void boxesAreNamedByTheirOwnLabels();
};

void TestScreenReader::boxesAreNamedByTheirOwnLabels_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label");
    const QList<QPair<const char*, const char*>> main = {
        {"Corresponsal", "Corresponsal"}, {"Fecha", "Fecha"}, {"Hora", "Hora UTC"}, {"RSE", "RST e"},
        {"RSR", "RST r"}, {"Combo1", "Modo"}, {"mhz", "MHz"}, {"Text1", "KHz"}, {"Text2", "Su Grilla"},
        {"Obs", "Observaciones"}, {"Text3", "Página"}};
    for (const auto& [box, label] : main)
        QTest::addRow("main window, %s", box) << "Form1" << box << QString::fromUtf8(label);
    const QList<QPair<const char*, const char*>> search = {
        {"Text3", "Señal Distintiva"}, {"Text4", "Operador"}, {"Text5", "Corresponsal"}, {"Text6", "Modo"},
        {"Text7", "Banda"}, {"Text8", "Observaciones"}, {"Text1", "Desde"}, {"Text2", "Hasta"}};
    for (const auto& [box, label] : search)
        QTest::addRow("search window, %s", box) << "Form6" << box << QString::fromUtf8(label);
    const QList<QPair<const char*, const char*>> edit = {
        {"Text1", "Mi Señal Distintiva"}, {"Text10", "Mi Grilla"}, {"Text3", "Operador"}, {"Text2", "Corresponsal"},
        {"Text4", "Fecha UTC"}, {"Text5", "Hora UTC"}, {"mhz", "MHz"}, {"Text9", "KHz"}, {"Combo2", "Modo"},
        {"Text6", "RSe"}, {"Text7", "RSr"}, {"Text11", "Su Grilla"}, {"Text12", "Satélite"},
        {"Text8", "Observaciones"}};
    for (const auto& [box, label] : edit)
        QTest::addRow("edit window, %s", box) << "Form5" << box << QString::fromUtf8(label);
}

// A box is announced by the label beside it, as a sighted operator reads it, not by the title of
// the frame it stands in (the main window's entry frame carries the log's name); the label is
// the first of those that label it. A drop-down list is announced by its choice, as the
// platform's lists are, with its label beside it.
void TestScreenReader::boxesAreNamedByTheirOwnLabels()
{
    QFETCH(QString, form);
    QFETCH(QString, box);
    QFETCH(QString, label);
    TestEnv env;
    fillLog();
    QWidget* w = window(form);
    if (form == QLatin1String("Form1"))
        Windows::ShowStation("LU1ZZZ", "LU2OPR", "FF78", "PRUEBA"); // as config.ini is read
    ScreenReader reader;
    auto* control = w->findChild<QWidget*>(box);
    QVERIFY(control);
    const QStringList labels = ScreenReader::labels(control);
    QVERIFY2(!labels.isEmpty() && labels.first() == label, qPrintable(labels.join(" | ")));
    if (qobject_cast<QLineEdit*>(control))
        QCOMPARE(ScreenReader::name(control), label);
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
