#include "main_window/mainwindow.h"

#include "app/state.h"
#include "main_window/entry_rules.h"
#include "main_window/qsolist.h"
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
constexpr int kPageSize = 20;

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
    QList<QsoRow> rows;
    bool ok = false;
    for (int attempt = 0; attempt < 2 && !ok; ++attempt) {
        if (attempt == 1) {
            // A column missing from an older file: add it and load once more.
            if (!isMissingColumn(error))
                break;
            Label9->setVisible(false);
            ProgressBar1->setVisible(false);
            Db::UpgradeSchema();
        }
        error.clear();
        rows.clear();
        QSqlQuery count;
        if (!Db::select(count,
                        QStringLiteral("SELECT COUNT(*) FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>''"),
                        {log}, &error))
            continue;
        n = count.next() ? count.value(0).toInt() : 0;
        // The page's ids come from the index alone; then the 20 rows themselves.
        QSqlQuery ids;
        if (!Db::select(ids,
                        QStringLiteral("SELECT id FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' "
                                       "ORDER BY [Fecha] DESC, [Hora] DESC, id DESC LIMIT ? OFFSET ?"),
                        {log, kPageSize, qMax(0, startRow - 1)}, &error))
            continue;
        QVariantList pageIds;
        while (ids.next())
            pageIds << ids.value(0);
        if (!pageIds.isEmpty()) {
            QString marks = QStringLiteral("?");
            for (int i = 1; i < pageIds.size(); ++i)
                marks += QStringLiteral(",?");
            QSqlQuery page;
            if (!Db::select(page,
                            QStringLiteral("SELECT * FROM Tabla1 WHERE id IN (%1) "
                                           "ORDER BY [Fecha] DESC, [Hora] DESC, id DESC").arg(marks),
                            pageIds, &error))
                continue;
            while (page.next())
                rows << QsoStore::fromQuery(page);
        }
        ok = true;
    }

    if (ok) {
        s.LogPageCount = pagesFor(n);
        if (startRow == 1)
            s.LogCurrentPage = 1;
        s.LogPageFirstRecord = startRow;
        txt_pagina->setText(QString::number(s.LogCurrentPage));
        txt_total->setText(QString::number(s.LogPageCount == 0 ? 1 : s.LogPageCount));
        setPagingButtons(n, s.LogCurrentPage, s.LogPageCount);

        const QBrush green(QColor(0, 64, 0));
        QList<QTreeWidgetItem*> items;
        items.reserve(rows.size());
        for (const QsoRow& r : rows) {
            auto* item = new QTreeWidgetItem;
            const QStringList cells = QsoListCells(r);
            for (int c = 0; c < cells.size(); ++c) {
                item->setText(c, cells.at(c));
                if (c > 0)
                    item->setForeground(c, green);
            }
            items << item;
        }
        ListView2->addTopLevelItems(items);
        if (m_sortOn)
            ListView2->sortItems(m_sortKey, m_sortOrder == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
        Label6->setText(QStringLiteral("Log: %1, con %2 QSOs").arg(log).arg(n));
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
    const QString caption = Label6->text();
    const int at = caption.indexOf(QLatin1String(", con "));
    const int n = at < 0 ? 0 : int(LeadingNumber(caption.mid(at + 6, 600)));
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

void MainWindow::SortLogList(int column)
{
    int key = column - 1;
    if (key == 1)
        key = 3; // the hidden "ID" column sorts by band
    m_sortKey = key;
    m_sortOrder = 1 - m_sortOrder;
    m_sortOn = true;
    const Qt::SortOrder order = m_sortOrder == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
    ListView2->sortItems(key, order);
    ListView2->header()->setSortIndicatorShown(true);
    ListView2->header()->setSortIndicator(key, order);
}
