#pragma once
#include <QDialog>
#include <QStringList>

#include "main_window/qsolistview.h"
#include "ui/widgets.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTimer;

// The search window Form6 ("Exportar ..."): the QSOs of the log in use in a list of 18
// columns, narrowed by the filters, written as ADIF or handed to the uploads. Modal; when it
// goes away (closed, or hidden after an export) the main window's list is reloaded at page 1.
class SearchWindow : public QDialog {
    Q_OBJECT
public:
    explicit SearchWindow(QWidget* parent = nullptr);

    // Own station (Frame2 "Mi estación").
    QGroupBox* Frame2 = nullptr;
    QLabel* Label1 = nullptr;   // "Señal Distintiva"
    QLineEdit* Text3 = nullptr; // own callsign
    QLabel* Label2 = nullptr;   // "Operador"
    QLineEdit* Text4 = nullptr; // operator
    QPushButton* Command3 = nullptr; // "Buscar"
    QPushButton* Command4 = nullptr; // "Borrar Filtros"

    // QSO filters (Frame3 "QSOs").
    QGroupBox* Frame3 = nullptr;
    QLabel* Label8 = nullptr;   // "Corresponsal"
    QLineEdit* Text5 = nullptr;
    QLabel* Label9 = nullptr;   // "Modo"
    QLineEdit* Text6 = nullptr;
    QLabel* Label10 = nullptr;  // "Banda"
    QLineEdit* Text7 = nullptr;
    QCheckBox* Check1 = nullptr; // "Satélite"
    QLabel* Image2 = nullptr;    // satellite picture, blinks while the filter is on
    QTimer* Timer1 = nullptr;    // 250 ms, blinks Image2
    QLabel* Label11 = nullptr;  // "Observaciones"
    QLineEdit* Text8 = nullptr;
    QLabel* Label3 = nullptr;   // "Desde"
    QLineEdit* Text1 = nullptr;
    QLabel* Label4 = nullptr;   // "Hasta"
    QLineEdit* Text2 = nullptr;
    QGroupBox* Frame4 = nullptr; // "Lda"
    QCheckBox* Check2 = nullptr; // "Solo Argentinos"
    QRadioButton* Option4 = nullptr; // "Todos"
    QRadioButton* Option3 = nullptr; // "Confirmados"
    QRadioButton* Option2 = nullptr; // "Subidos" (never shown)
    QRadioButton* Option1 = nullptr; // "No Subidos" (never shown)
    QLabel* Image1 = nullptr;    // Argentine flag

    // Export and uploads.
    QPushButton* Command1 = nullptr; // "Exportar ADIF"
    QPushButton* Command6 = nullptr; // "Subir a LdA"
    QPushButton* Command8 = nullptr; // "Subir a eQSL"
    QPushButton* Command5 = nullptr; // hidden, no caption: the province-band table

    // Result list and count.
    QLabel* Label13 = nullptr;  // "Buscando ..."
    QLabel* Label12 = nullptr;  // "QSOs:"
    QLabel* Label6 = nullptr;   // number of listed QSOs
    QGroupBox* Frame1 = nullptr;
    QsoListView* ListView2 = nullptr;

    // Reply panel of the uploads.
    QGroupBox* Frame5 = nullptr; // "Respuesta"
    QProgressBar* ProgressBar1 = nullptr;
    QTextEdit* RichTextBox1 = nullptr;
    QPushButton* Command7 = nullptr; // "Cerrar"
    QTimer* Timer2 = nullptr;        // 5000 ms, answer time-out of the uploads

    // Replaces the list with these result rows, which it takes over; a column sort chosen
    // earlier stays in force. Sets the count.
    void SetResults(QsoRowTable&& rows);

public slots:
    // A double click on a listed row: the QSO in the QSO edit window, whose save or delete
    // then rewrites or removes that row.
    void EditSelectedSearchResult();
    // Lists the QSOs of the log in use that pass the filters, oldest first. Also what a
    // window that changed a QSO calls to refresh the list with the same filters.
    void SearchLog();
    void ClearFiltersAndSearch();
    void ExportResultsToAdif();
    void UpdateClearFiltersButton();
    void ToggleSatelliteFilter();
    void ToggleArgentineOnlyFilter();
    void BlinkSatelliteIcon();
    void EnableExportByResultCount();
    void SortResultsByColumn(int column); // 1 to 18
    void CloseResponsePanel();
    // The uploads of the listed QSOs (online/uploads.cpp): "Subir a LdA", "Subir a eQSL" and
    // the tick of Timer2, the time-out of each row's answer.
    void UploadResultsToLda();
    void UploadResultsToEqsl();
    void MarkUploadResponseTimeout();
    void reject() override;

public:
    // An upload is running: the search, the filters, the export and the uploads wait.
    bool uploadRunning() const;
    // "Desea usar el campo COMMENT como QSLMSG?", the answer kept in UseCommentAsQslMsg.
    void AskCommentAsQslMsg();

signals:
    // A double click on a listed row (the QSO edit window opens it).
    void resultDoubleClicked(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void ArmSearchWindowEvents();
    void RestoreMainLogList();
    bool ValidateDateFilter(QLineEdit* box);
    void NormalizeBandFilter();
    // The check a filter box runs when it is left; false when it refused the text.
    bool RunLeaveCheck(QLineEdit* box);

    ListSort m_sort;
    bool m_searching = false;
    bool m_checking = false; // a leave check shows its message
};

// Archivo > "Buscar/Exportar": opens the search window with the whole log in use, newest first.
void OpenSearchExport();
