// MasterCheck: the calls of the master list that begin with the typed call, its near misses
// with each character coloured, and a double click that takes a call.
#include "contestfixture.h"

#include "contest/mastercheck.h"

#include <QListWidget>
#include <QTextBlock>
#include <QTextEdit>

using namespace contest;

namespace {
QStringList show(const QList<MasterCheckLine>& lines)
{
    QStringList out;
    for (const MasterCheckLine& l : lines)
        out << (l.marks.isEmpty() ? l.call : l.call + ":" + l.marks);
    return out;
}

// Each line of the box as its text and one letter per character's colour: B blue, R red.
QStringList colouredLines(QTextEdit* box)
{
    QStringList out;
    for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next()) {
        QString colours;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QColor c = f.charFormat().foreground().color();
            const QChar letter = c == QColor(0, 0, 255) ? 'B' : c == QColor(255, 0, 0) ? 'R' : '?';
            colours += QString(f.length(), letter);
        }
        out << b.text() + (colours.isEmpty() ? QString() : ":" + colours);
    }
    return out;
}

const QStringList kList = {"QX1A", "QX1AB", "QY1A", "QX7A", "QX1", "QX2AB", "QX1B", "K1ABC"};
}

class TestMasterCheck : public QObject {
    Q_OBJECT
private slots:
    void matching_data();
    void matching();
    void nearMissesStopAfterFifteen();
    void wholeListIsRead();
    void box();
};

void TestMasterCheck::matching_data()
{
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("lines");
    // Calls that begin with QX1A, then the near misses QX?A*: the differing and the extra
    // characters marked '!'. A call of the first part is not listed again.
    QTest::newRow("QX1A") << kList << "QX1A" << QStringList{"QX1A", "QX1AB", "QX7A:--!-", "QX2AB:--!-!"};
    // Three characters: any call with the same first two and one more character.
    QTest::newRow("QX1") << kList << "QX1"
                         << QStringList{"QX1A", "QX1AB", "QX1", "QX1B", "QX7A:--!!", "QX2AB:--!!!"};
    QTest::newRow("capitals and small letters differ") << kList << "qx1a" << QStringList{};
    QTest::newRow("nothing alike") << kList << "ZZ9" << QStringList{};
    QTest::newRow("two characters match nothing") << kList << "QX" << QStringList{};
    // A typed "?" stands for any character in the near misses only.
    QTest::newRow("typed ?") << kList << "QX?A" << QStringList{"QX1A:--!-", "QX1AB:--!-!", "QX7A:--!-", "QX2AB:--!-!"};
}

void TestMasterCheck::matching()
{
    QFETCH(QStringList, calls);
    QFETCH(QString, typed);
    QFETCH(QStringList, lines);
    QCOMPARE(show(MatchMasterCalls(calls, typed)), lines);
}

void TestMasterCheck::nearMissesStopAfterFifteen()
{
    // 16 calls begin with the typed text: the near misses look at the list's first call only.
    QStringList calls{"QX7A"};
    for (int i = 0; i < 16; ++i)
        calls << QString("QX1A%1").arg(i, 2, 10, QChar('0'));
    calls << "QX8A";
    const QStringList lines = show(MatchMasterCalls(calls, "QX1A"));
    QCOMPARE(lines.size(), 17);
    QCOMPARE(lines.last(), QString("QX7A:--!-"));
    // With fewer, they go on until more than 15 are counted, the calls already listed
    // counted again: 3 begin with QX1A, 13 calls are looked at, 11 of them new.
    QStringList many;
    for (int i = 0; i < 30; ++i)
        many << QString("QX%1A").arg(i % 10) + QString(i / 10, 'Z');
    const QStringList fewer = show(MatchMasterCalls(many, "QX1A"));
    QCOMPARE(fewer.size(), 14);
    QCOMPARE(fewer.last(), QString("QX2AZ:--!-!"));
}

void TestMasterCheck::wholeListIsRead()
{
    QStringList calls;
    for (int i = 0; i < 85000; ++i)
        calls << QString("K%1AB").arg(i);
    calls << "VE3XYZ";
    QCOMPARE(show(MatchMasterCalls(calls, "VE3")), QStringList{"VE3XYZ"});
}

void TestMasterCheck::box()
{
    TestEnv env;
    app().MasterCalls = kList;
    header("T");
    ContestWindow* w = openLog("T");
    w->Corresponsal->setFocus();
    QTest::keyClicks(w->Corresponsal, "QX1A");
    QCOMPARE(colouredLines(w->MCheck),
             (QStringList{"QX1A:BBBB", "QX1AB:BBBBB", "QX7A:BBRB", "QX2AB:BBRBR", ""}));
    QCOMPARE(listEntries(w->List1), (QStringList{"QX1A", "QX1AB", "QX7A", "QX2AB"}));
    QCOMPARE(listEntries(w->List2), listEntries(w->List1));

    // A double click on the near miss QX7A takes it; the focus goes to the received exchange.
    auto dclickLine = [w](int line) {
        QTextCursor c(w->MCheck->document()->findBlockByNumber(line));
        const QPoint at = w->MCheck->cursorRect(c).center() + QPoint(2, 0);
        QTest::mouseDClick(w->MCheck->viewport(), Qt::LeftButton, {}, at);
    };
    dclickLine(2);
    QCOMPARE(w->Corresponsal->text(), QString("QX7A"));
    QVERIFY(w->RSR->hasFocus());
    QCOMPARE(colouredLines(w->MCheck).value(0), QString("QX7A:BBBB"));
    // The line after the last call holds none: nothing changes.
    const int last = w->MCheck->document()->blockCount() - 1;
    dclickLine(last);
    QCOMPARE(w->Corresponsal->text(), QString("QX7A"));

    // Fewer than three characters: the box empties (nothing left that could be picked).
    w->Corresponsal->setText("QX");
    QCOMPARE(w->MCheck->toPlainText(), QString());
    QCOMPARE(w->List1->count(), 0);
}

QTEST_MAIN(TestMasterCheck)
#include "tst_mastercheck.moc"
