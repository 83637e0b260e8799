// The X11 focus events that tell a window it lost the keyboard, and those that do not.
#include <QtTest>

#include "platform/keyboardwatch.h"

#include <QAbstractEventDispatcher>
#include <QSignalSpy>
#include <QWidget>

#include <cstring>

class TestKeyboardWatch : public QObject {
    Q_OBJECT
private slots:
    void focusEvents_data();
    void focusEvents();
};

void TestKeyboardWatch::focusEvents_data()
{
    QTest::addColumn<QByteArray>("eventType");
    QTest::addColumn<int>("responseType");
    QTest::addColumn<int>("detail");
    QTest::addColumn<bool>("otherWindow");
    QTest::addColumn<bool>("lost");
    const QByteArray xcb("xcb_generic_event_t");
    QTest::newRow("focus out") << xcb << 10 << 3 << false << true;
    QTest::newRow("focus out to an ancestor") << xcb << 10 << 0 << false << true;
    QTest::newRow("focus out sent by another client") << xcb << (10 | 0x80) << 3 << false << true;
    QTest::newRow("focus out of another window") << xcb << 10 << 3 << true << false;
    QTest::newRow("the pointer's window, not the keyboard's") << xcb << 10 << 5 << false << false;
    QTest::newRow("to a window inside this one") << xcb << 10 << 2 << false << false;
    QTest::newRow("focus in") << xcb << 9 << 3 << false << false;
    QTest::newRow("another system's event") << QByteArray("windows_generic_MSG") << 10 << 3 << false << false;
}

void TestKeyboardWatch::focusEvents()
{
    QFETCH(QByteArray, eventType);
    QFETCH(int, responseType);
    QFETCH(int, detail);
    QFETCH(bool, otherWindow);
    QFETCH(bool, lost);
    QWidget window, other;
    window.show();
    other.show();
    auto* watch = new KeyboardWatch(&window);
    QSignalSpy spy(watch, &KeyboardWatch::keyboardLost);

    alignas(X11FocusEvent) unsigned char bytes[36];
    std::memset(bytes, 0, sizeof bytes);
    X11FocusEvent e{};
    e.responseType = quint8(responseType);
    e.detail = quint8(detail);
    e.window = quint32((otherWindow ? other : window).winId());
    std::memcpy(bytes, &e, sizeof e);
    qintptr result = 0;
    // Qt goes on handling every event as ever.
    QVERIFY(!QAbstractEventDispatcher::instance()->filterNativeEvent(eventType, bytes, &result));
    QCOMPARE(spy.size(), lost ? 1 : 0);

    // Gone with its window, the watch is no longer asked.
    delete watch;
    QVERIFY(!QAbstractEventDispatcher::instance()->filterNativeEvent(eventType, bytes, &result));
}

QTEST_MAIN(TestKeyboardWatch)
#include "tst_keyboardwatch.moc"
