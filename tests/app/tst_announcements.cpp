#include "testsupport.h"

#include "contest/contestfixture.h"
#include "screenreader.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "rules/country.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
void countries()
{
    SetDxccTable({"LU;LU;SA;13;14;Argentina", "CX;CX;SA;13;14;Uruguay", "EA;EA;EU;14;37;Spain"});
}

// The contest log "CQ WW" with LU1AAA worked on 80m SSB, open in the contest window, the
// focus in the callsign box.
ContestWindow* contestWindow()
{
    countries();
    contest::header("CQ WW");
    contest::qso("CQ WW", "LU1AAA", "80m", "SSB", "1");
    ContestWindow* w = contest::openLog("CQ WW");
    if (!w)
        return nullptr;
    w->Corresponsal->setFocus(Qt::TabFocusReason);
    pump();
    return w;
}

// The main window as the program starts it, the focus in the callsign box.
MainWindow* mainWindow()
{
    MainWindow* w = Windows::form1();
    w->InitMainWindow();
    countries();
    app().ClockStarted = true;
    showActive(w);
    w->Corresponsal->setFocus(Qt::TabFocusReason);
    pump();
    return w;
}

// Every announcement heard comes from a control that a reader knows for one that tells of
// changes (a label stands as a status line or an alert; a box is named by its caption), and
// the events Qt hands the AT-SPI bridge for a label (its name changed, or it was shown) carry
// its text too.
void checkAnnouncers(const ReaderEvents& events)
{
    for (int k = 0; k < events.heard.size(); ++k) {
        const ReaderEvents::Heard& alert = events.heard.at(k);
        if (alert.type != QAccessible::Alert)
            continue;
        if (alert.role == QAccessible::EditableText) {
            QVERIFY2(!alert.name.isEmpty() && !alert.value.isEmpty(), qPrintable(alert.control));
            continue;
        }
        QVERIFY2(alert.role == QAccessible::StatusBar || alert.role == QAccessible::AlertMessage,
                 qPrintable(QString("%1: role %2").arg(alert.control).arg(alert.role)));
        bool forwarded = false;
        for (int j = 0; j < k && !forwarded; ++j) {
            const ReaderEvents::Heard& before = events.heard.at(j);
            forwarded = before.control == alert.control && before.name == alert.name && before.role == alert.role
                        && (before.type == QAccessible::NameChanged || before.type == QAccessible::ObjectShow);
        }
        QVERIFY2(forwarded, qPrintable(alert.control + ": " + alert.name));
    }
}
}

// What a screen reader is told of what shows without the focus moving: the reader on from the
// program's start, the events heard where Qt hands them to the platform's bridge.
class TestAnnouncements : public QObject {
    Q_OBJECT
private slots:
    void contestWindowTellsWhatShowsBesideTheEntry_data();
    void contestWindowTellsWhatShowsBesideTheEntry();
    void mainWindowTellsTheCountryAndTheBand_data();
    void mainWindowTellsTheCountryAndTheBand();
};

void TestAnnouncements::contestWindowTellsWhatShowsBesideTheEntry_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("store");
    QTest::addColumn<QStringList>("heard");
    // The multiplier when it changes (LU1 gives none; LU1A, LU1AA, ... stay "Capital"); the
    // duplicate when the station typed was worked on this band and mode, once, not again when
    // the box is left.
    QTest::newRow("duplicate") << "LU1AAA" << false << QStringList{"Capital", "DUPLICADO"};
    QTest::newRow("multiplier") << "CX2ABC" << false << QStringList{"Uruguay"};
    QTest::newRow("not worked before") << "LU1AAB" << false << QStringList{"Capital"};
    // A stored QSO: the count of the log's QSOs and the next serial to send.
    QTest::newRow("stored QSO") << "EA4ZZ" << true << QStringList{"Spain", "2 QSOs, Serie Enviada 3"};
}

void TestAnnouncements::contestWindowTellsWhatShowsBesideTheEntry()
{
    QFETCH(QString, call);
    QFETCH(bool, store);
    QFETCH(QStringList, heard);
    TestEnv env;
    ScreenReader reader;
    ContestWindow* w = contestWindow();
    QVERIFY(w);
    QCOMPARE(w->RSE->text(), QString("2"));

    ReaderEvents events;
    typeText(w->Corresponsal, call);
    if (store) {
        w->RSR->setText("59");
        QTest::keyClick(w->Corresponsal, Qt::Key_Return);
    } else {
        w->RSE->setFocus(Qt::TabFocusReason);
    }
    pump();
    pump();
    QVERIFY(env.dialogs.messages.isEmpty());
    QCOMPARE(events.announcements(), heard);
    checkAnnouncers(events);
}

void TestAnnouncements::mainWindowTellsTheCountryAndTheBand_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("mhz");
    QTest::addColumn<QString>("khz");
    QTest::addColumn<QStringList>("heard");
    // The country or province of the callsign when it changes.
    QTest::newRow("country") << "EA4ABC" << "" << "" << QStringList{"Spain"};
    QTest::newRow("province") << "LU1AA" << "" << "" << QStringList{"Argentina", "Capital"};
    // The band when the frequency changes it, not when it stays in the band shown.
    QTest::newRow("band") << "" << "7" << "" << QStringList{"40m"};
    QTest::newRow("same band") << "" << "" << "700" << QStringList{};
}

void TestAnnouncements::mainWindowTellsTheCountryAndTheBand()
{
    QFETCH(QString, call);
    QFETCH(QString, mhz);
    QFETCH(QString, khz);
    QFETCH(QStringList, heard);
    TestEnv env;
    ScreenReader reader;
    MainWindow* w = mainWindow();
    QCOMPARE(w->Label7->text(), QString("80m"));

    ReaderEvents events;
    typeText(w->Corresponsal, call);
    if (!mhz.isEmpty()) {
        w->mhz->setFocus(Qt::MouseFocusReason);
        pump();
        QVERIFY(setComboText(w->mhz, mhz));
    }
    if (!khz.isEmpty()) {
        w->Text1->setFocus(Qt::TabFocusReason);
        w->Text1->clear();
        typeText(w->Text1, khz);
    }
    pump();
    pump();
    QVERIFY(env.dialogs.messages.isEmpty());
    QCOMPARE(events.announcements(), heard);
    checkAnnouncers(events);
}

QTEST_MAIN(TestAnnouncements)
#include "tst_announcements.moc"
