// The search window's province-band table (its hidden Command5), shown in the provinces window.
#include "online/provinceswindow.h"

#include "app/windows.h"
#include "edit_search/search.h"
#include "edit_search/searchwindow.h"
#include "online/provinces.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

namespace ProvinceAward {
Cells BuildSearchTable(const QList<Input>& rows)
{
    Cells cells;
    for (auto& row : cells)
        row.fill(None);
    QHash<QString, int> entity;
    for (int i = 0; i < kEntityCount; ++i)
        entity.insert(Entities()[i], i);
    for (const Input& in : rows) {
        const auto e = entity.constFind(in.province);
        const qsizetype band = Bands().indexOf(in.band); // exact text, "Sat" included
        if (e == entity.constEnd() || band < 0)
            continue;
        // Worked only ("", "0", any other value) leaves the cell as it is.
        const Status s = StatusOfLda(in.lda);
        Status& cell = cells[*e][band];
        if (s != Worked && s > cell)
            cell = s;
    }
    return cells;
}
}

void ProvincesWindow::BeginSearchTable()
{
    m_searchTable = true;
    ProgressBar1->setVisible(true);
    ResetMatrix();
    ListView2->setVisible(false);
}

void ProvincesWindow::FillSearchTable(const QList<QStringList>& rows)
{
    using namespace ProvinceAward;
    ProgressBar1->setRange(0, 26);
    ProgressBar1->setValue(0);
    QList<Input> inputs;
    inputs.reserve(rows.size());
    for (const QStringList& cells : rows)
        inputs.append({cells.value(Search::Banda), QString(), cells.value(Search::LdA), QString(),
                       cells.value(Search::Provincia)});
    const Cells cells = BuildSearchTable(inputs);
    QList<QTreeWidgetItem*> items;
    for (int e = 0; e < kEntityCount; ++e) {
        auto* item = new QTreeWidgetItem(QStringList{QStringLiteral("nombre1"), QString(), Entities()[e]});
        item->setForeground(2, Qt::black);
        for (int b = 0; b < kBandCount; ++b) {
            item->setTextAlignment(3 + b, Qt::AlignCenter);
            if (cells[e][b] != None)
                item->setIcon(3 + b, ImageList1[cells[e][b]]);
        }
        items << item;
        ProgressBar1->setValue(e + 1);
    }
    ListView2->addTopLevelItems(items);
    ListView2->setVisible(true);
    ProgressBar1->setVisible(false);
}

void BuildProvinceBandTable()
{
    SearchWindow* search = Windows::form6();
    search->Command5->setEnabled(false);
    search->ClearFiltersAndSearch();
    QPointer<ProvincesWindow> w = Windows::newForm14();
    w->BeginSearchTable();
    search->hide();
    w->show();
    QCoreApplication::processEvents();
    if (!w)
        return;
    // Every row the search lists: a count elsewhere that is larger reads no row that is not there.
    QList<QStringList> rows;
    for (int r = 0; r < search->ListView2->rowCount(); ++r)
        rows << search->ListView2->cells(r);
    w->FillSearchTable(rows);
    w->hide();
    w->exec();
}
