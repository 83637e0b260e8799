#include "main_window/mainwindow.h"

#include "core/state.h"
#include "main_window/qsolist.h"
#include "rules/entry_rules.h"
#include "store/database.h"
#include "store/qso.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>

namespace {
constexpr int kPageSize = MainWindow::kLogPageSize;

int pagesFor(int n)
{
    return (n + kPageSize - 1) / kPageSize;
}

bool isMissingColumn(const QString& error)
{
    return error.contains(QLatin1String("no such column"), Qt::CaseInsensitive);
}
}

void MainWindow::setPagingButtons(int n, int page, int pages)
{
    bool first = true, prev = true, next = true, last = true;
    if (n <= kPageSize) {
        first = prev = next = last = false;
    } else if (page == 1) {
        first = prev = false;
    } else if (page == pages) {
        next = last = false;
    }
    anterior->setEnabled(first);
    menos->setEnabled(prev);
    mas->setEnabled(next);
    ultima->setEnabled(last);
}

void MainWindow::LoadLogPage(int startRow)
{
    if (m_loading) {
        // A load asked for while one runs waits for it and then runs whole.
        m_pendingLoadStart = startRow;
        return;
    }
    m_loading = true;
    AppState& s = app();
    ListView2->setVisible(false);
    Label9->setText(QStringLiteral("Cargando log ..."));
    Label9->setVisible(true);
    ProgressBar1->setMaximum(500);
    ProgressBar1->setVisible(true);

    const QString log = s.CurrentLogName;
    QString error;
    int n = 0;
    LogPage::Page page;
    bool ok = false;
    for (int attempt = 0; attempt < 2 && !ok; ++attempt) {
        if (attempt == 1) {
            // A column missing from an older file: add it and load once more.
            if (!isMissingColumn(error))
                break;
            Label9->setVisible(false);
            ProgressBar1->setVisible(false);
            Db::UpgradeSchema();
            m_shown.valid = false;
        }
        error.clear();
        // The database keeps the count of every log: nothing is counted here.
        n = QsoStore::countQsos(log, &error);
        if (n < 0)
            continue;
        ok = readLogPage(log, startRow, n, &page, &error);
    }
    if (ok) {
        s.LogPageCount = pagesFor(n);
        if (startRow == 1)
            s.LogCurrentPage = 1;
        s.LogPageFirstRecord = startRow;
        txt_pagina->setText(QString::number(s.LogCurrentPage));
        txt_total->setText(QString::number(s.LogPageCount == 0 ? 1 : s.LogPageCount));
        setPagingButtons(n, s.LogCurrentPage, s.LogPageCount);

        s.LogQsoCount = n;
        const QBrush green(QColor(0, 64, 0));
        QList<QTreeWidgetItem*> items;
        items.reserve(page.rows.size());
        for (const QsoRow& r : page.rows) {
            auto* item = new QsoListItem;
            const QStringList cells = QsoListCells(r);
            for (int c = 0; c < cells.size(); ++c) {
                item->setText(c, cells.at(c));
                if (c > 0)
                    item->setForeground(c, green);
            }
            items << item;
        }
        ListView2->addTopLevelItems(items);
        m_sort.reapply(ListView2);
        // One arg() with both values: a "%2" in the log's name stays as typed.
        Label6->setText(QStringLiteral("Log: %1, con %2 QSOs").arg(log, QString::number(n)));
    }
    ListView2->setVisible(true);
    ProgressBar1->setVisible(false);
    Label9->setVisible(false);
    m_loading = false;
    if (!ok)
        reportError(QStringLiteral("No se pudo cargar el log \"%1\":\n%2").arg(log, error));

    if (m_pendingLoadStart != 0) {
        const int next = m_pendingLoadStart;
        m_pendingLoadStart = 0;
        ListView2->clear();
        LoadLogPage(next);
    }
}

// The rows of the page that starts at QSO startRow of a log of n QSOs. Next to the page on
// show (nothing written since), the page is read on from that page's first or last row;
// any other page from the nearer end of the log. Either way the rows are those that row
// numbers in the full order give.
bool MainWindow::readLogPage(const QString& log, int startRow, int n, LogPage::Page* page, QString* error)
{
    const Db::ChangeStamp stamp = Db::changeStamp();
    const bool nextTo = m_shown.valid && m_shown.log == log && m_shown.stamp == stamp;
    bool ok;
    if (nextTo && startRow == m_shown.firstRow + kPageSize)
        ok = LogPage::readAfter(log, m_shown.last, false, kPageSize, page, error);
    else if (nextTo && startRow == m_shown.firstRow - kPageSize && startRow >= 1)
        ok = LogPage::readBefore(log, m_shown.first, kPageSize, page, error);
    else if (nextTo && startRow == m_shown.firstRow && startRow > 1)
        ok = LogPage::readAfter(log, m_shown.first, true, kPageSize, page, error);
    else
        ok = LogPage::readAt(log, startRow - 1, kPageSize, n, page, error);
    m_shown.valid = ok && !page->rows.isEmpty() && stamp.valid();
    if (m_shown.valid) {
        m_shown.log = log;
        m_shown.stamp = stamp;
        m_shown.firstRow = startRow;
        m_shown.first = page->keys.first();
        m_shown.last = page->keys.last();
    }
    return ok;
}

void MainWindow::ShowFirstPage()
{
    ListView2->clear();
    LoadLogPage(1);
}

void MainWindow::applyPagingRuleForTarget()
{
    const AppState& s = app();
    if (s.LogPageCount > 1)
        setPagingButtons(kPageSize + 1, s.LogCurrentPage, s.LogPageCount);
    // The keyboard goes to the callsign box before the list is hidden while it loads: a list
    // hidden with the keyboard hands it on as Tab does, and the box would select its text before
    // a reader is told of the box itself.
    focusIfPossible(Corresponsal);
    ListView2->clear();
    LoadLogPage(s.LogPageFirstRecord);
    focusIfPossible(Corresponsal);
}

void MainWindow::GoToFirstLogPage()
{
    app().LogCurrentPage = 1;
    app().LogPageFirstRecord = 1;
    applyPagingRuleForTarget();
}

void MainWindow::GoToPreviousLogPage()
{
    app().LogCurrentPage -= 1;
    app().LogPageFirstRecord -= kPageSize;
    applyPagingRuleForTarget();
}

void MainWindow::GoToNextLogPage()
{
    app().LogCurrentPage += 1;
    app().LogPageFirstRecord += kPageSize;
    applyPagingRuleForTarget();
}

void MainWindow::ShowLastPage()
{
    // The count of the last load, not the caption: a log's name may hold ", con " itself.
    const int n = app().LogQsoCount;
    app().LogCurrentPage = app().LogPageCount;
    app().LogPageFirstRecord = kPageSize * (pagesFor(n) - 1) + 1;
    applyPagingRuleForTarget();
}

void MainWindow::GoToLogPage()
{
    focusIfPossible(Corresponsal);
    AppState& s = app();
    int t = int(LeadingNumber(Text3->text()));
    if (t <= 0) {
        t = 1;
        Text3->setText(QStringLiteral("1"));
    }
    if (t > s.LogPageCount) {
        // An empty log has no page 0: any entry goes to page 1.
        t = qMax(1, s.LogPageCount);
        Text3->setText(QString::number(t));
    }
    if (t == s.LogCurrentPage)
        return;
    s.LogPageFirstRecord += kPageSize * (t - s.LogCurrentPage);
    s.LogCurrentPage = t;
    applyPagingRuleForTarget();
}

void MainWindow::ReloadLogPage()
{
    ListView2->clear();
    LoadLogPage(app().LogPageFirstRecord);
    focusIfPossible(Corresponsal);
}

void MainWindow::UpgradeSchemaNow()
{
    Db::UpgradeSchema();
}

void MainWindow::EmptyAllTables()
{
    QString error;
    if (!Db::EmptyAllTables(&error))
        reportError(QStringLiteral("No se pudieron vaciar las tablas:\n%1").arg(error));
}

void MainWindow::SortLogList(int column)
{
    m_sort.click(ListView2, column);
}
