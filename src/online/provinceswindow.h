#pragma once
#include <QDialog>
#include <QIcon>
#include <QVector>

#include "main_window/qsolistview.h"
#include "ui/widgets.h"

class QGroupBox;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class ReadyStateWait;

// The provinces window Form14 ("Argentina en LdA"): for each Argentine entity and award band
// whether the log holds a QSO worked, uploaded to LdA or confirmed, the totals per band, and
// the grids of the confirmed and of the other QSOs. Its hidden QSO list ListView1 is filled
// by OpenProvincesAward before the window is shown; the matrix is built from it each time the
// window opens. Closing the window unloads it.
class ProvincesWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProvincesWindow(QWidget* parent = nullptr);

    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Image1 = nullptr;          // legend: worked
    QLabel* Image2 = nullptr;          // legend: uploaded (hidden)
    QLabel* Image3 = nullptr;          // legend: confirmed
    QVector<QLabel*> Label1;           // "Trabajado", " Subido (aún no Confirmado)", "Confirmado"
    QGroupBox* Frame1 = nullptr;
    QTreeWidget* ListView2 = nullptr;  // the province-band matrix
    QVector<QIcon> ImageList1;         // pictures 1 to 3 of the matrix cells (index 0 to 2)
    QPushButton* Command1 = nullptr;   // "Miembros" (hidden)
    QGroupBox* Frame5 = nullptr;       // "Miembros de LdA" panel (hidden)
    QsoListView* ListView1 = nullptr;  // the QSOs the matrix is built from
    QListWidget* List3 = nullptr;      // the members lines, one per fetch
    QPushButton* Command2 = nullptr;   // closes the members panel
    ClickLabel* Image4 = nullptr;      // LdA picture
    QGroupBox* Frame4 = nullptr;       // "Grillas"
    QGroupBox* Frame2 = nullptr;       // "Confirmadas"
    QListWidget* List1 = nullptr;
    QGroupBox* Frame3 = nullptr;       // "Trabajadas"
    QListWidget* List2 = nullptr;

    // Empties ListView1 and gives it its 18 columns.
    void ResetQsoList();
    // Puts the rows (the cells of the award's QSO list) into ListView1.
    void AddQsoRows(QsoRowTable&& rows);
    // Builds the matrix, the totals and the grid lists from rows 1 to ListedQsoCount of ListView1.
    void BuildProvinceBandMatrix();
    // A click on a column header of the matrix (column counted from 1).
    void SortProvinceMatrix(int column);
    // A double click on the LdA picture: the LdA home page in the desktop's browser.
    void OpenLdaWebSite();
    // "Miembros": one line of the LdA members page into List3, the panel open.
    void FetchLdaMembers();
    void CloseLdaMembersPanel();
    // The line of List3 for a members page.
    static QString MembersLine(const QString& page);

    // The province-band table of the search window's list in place of the award's own matrix:
    // from BeginSearchTable on, showing the window builds nothing over it.
    void BeginSearchTable();
    // The table of these search rows (the cells of the QSO list); black names, no totals.
    void FillSearchTable(const QList<QStringList>& rows);

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void ResetMatrix();
    ListSort m_sort;
    ReadyStateWait* m_membersWait = nullptr;
    bool m_searchTable = false;
};

// The menu entry "Provincias Argentinas": loads the current log's QSOs that have a province
// and shows the provinces window modally.
void OpenProvincesAward();

// The search window's Command5: the province-band table of the whole log in use, as the
// search window lists it, in the provinces window.
void BuildProvinceBandTable();
