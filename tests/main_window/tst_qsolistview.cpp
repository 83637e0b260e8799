#include "main_window/qsolistview.h"

#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
constexpr int kRows = 100;

// A list of kRows QSOs, stations in no order, on show and small enough to scroll.
QsoListView* newList()
{
    auto* list = new QsoListView(QStringList(QsoRowTable::kColumns, QStringLiteral("h")));
    QsoRowTable rows;
    for (int i = 0; i < kRows; ++i) {
        QStringList cells(QsoRowTable::kColumns);
        cells[1] = QString::number(i + 1);
        cells[2] = QStringLiteral("LU%1ABC").arg((i * 37) % kRows);
        rows.append(cells);
    }
    list->rows()->setRows(std::move(rows));
    for (int c = 0; c < QsoRowTable::kColumns; ++c)
        list->setColumnWidth(c, 60);
    list->resize(300, 200);
    list->show();
    QCoreApplication::processEvents();
    return list;
}

// What the operator sees of a list: its cells, current cell, chosen cells and scrolling.
QStringList stateOf(QsoListView* list)
{
    QStringList state;
    for (int r = 0; r < list->rowCount(); ++r)
        state << list->cells(r).join(QLatin1Char('|'));
    const QModelIndex current = list->currentIndex();
    state << QStringLiteral("current %1,%2").arg(current.row()).arg(current.column());
    QModelIndexList chosen = list->selectionModel()->selectedIndexes();
    std::sort(chosen.begin(), chosen.end());
    for (const QModelIndex& i : chosen)
        state << QStringLiteral("chosen %1,%2").arg(i.row()).arg(i.column());
    state << QStringLiteral("scrolled %1,%2")
                 .arg(list->horizontalScrollBar()->value())
                 .arg(list->verticalScrollBar()->value());
    return state;
}
}

class TestQsoListView : public QObject {
    Q_OBJECT
private slots:
    void rowsFollowTheirQsosWhileIndexesAreHeld_data();
    void rowsFollowTheirQsosWhileIndexesAreHeld();
};

void TestQsoListView::rowsFollowTheirQsosWhileIndexesAreHeld_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("current"); // -1: none
    QTest::addColumn<bool>("chosen");
    QTest::newRow("current row removed") << "remove 50" << 50 << true;
    QTest::newRow("current row, not chosen, removed") << "remove 50" << 50 << false;
    QTest::newRow("last row removed while current") << "remove 99" << 99 << true;
    QTest::newRow("row above the current removed") << "remove 10" << 50 << true;
    QTest::newRow("row below the current removed") << "remove 80" << 50 << true;
    QTest::newRow("row removed, nothing chosen") << "remove 50" << -1 << false;
    QTest::newRow("sorted by station") << "sort 2" << 50 << true;
    QTest::newRow("sorted, current not chosen") << "sort 2" << 40 << false;
    QTest::newRow("rows added") << "append 5" << 50 << true;
}

void TestQsoListView::rowsFollowTheirQsosWhileIndexesAreHeld()
{
    // A list whose every cell holds a persistent index (as Qt's own interface for a screen
    // reader left them on every cell read) is changed by a reset: its rows, current and chosen row and scrolling end as in
    // the same list changed row by row.
    QFETCH(QString, change);
    QFETCH(int, current);
    QFETCH(bool, chosen);
    std::unique_ptr<QsoListView> plain(newList());
    std::unique_ptr<QsoListView> read(newList());
    std::vector<QPersistentModelIndex> held;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < QsoRowTable::kColumns; ++c)
            held.emplace_back(read->model()->index(r, c));
    }
    const QString what = change.section(QLatin1Char(' '), 0, 0);
    const int n = change.section(QLatin1Char(' '), 1).toInt();
    for (QsoListView* list : {plain.get(), read.get()}) {
        list->scrollTo(list->model()->index(40, 2), QAbstractItemView::PositionAtTop);
        list->horizontalScrollBar()->setValue(30);
        // (A list that gets the focus makes its first row current.)
        list->selectionModel()->clear();
        if (current >= 0) {
            list->selectionModel()->setCurrentIndex(list->model()->index(current, 2),
                                                    chosen ? QItemSelectionModel::Select | QItemSelectionModel::Rows
                                                           : QItemSelectionModel::NoUpdate);
        }
    }
    QCOMPARE(stateOf(read.get()), stateOf(plain.get()));

    QSignalSpy plainReset(plain->rows(), &QsoListModel::rowsRearranged);
    QSignalSpy readReset(read->rows(), &QsoListModel::rowsRearranged);
    for (QsoListView* list : {plain.get(), read.get()}) {
        if (what == QLatin1String("remove")) {
            list->rows()->removeRowAt(n);
        } else if (what == QLatin1String("sort")) {
            list->rows()->sort(n, Qt::DescendingOrder);
        } else {
            QsoRowTable more;
            for (int i = 0; i < n; ++i)
                more.append(QStringList{QString(), QString::number(1000 + i), QStringLiteral("EA%1").arg(i)});
            list->rows()->appendRows(std::move(more));
        }
        QCoreApplication::processEvents();
    }
    QCOMPARE(plainReset.count(), 0);
    QCOMPARE(readReset.count(), 1);
    QCOMPARE(stateOf(read.get()), stateOf(plain.get()));
}

QTEST_MAIN(TestQsoListView)
#include "tst_qsolistview.moc"
