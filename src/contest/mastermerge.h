#pragma once
#include <QGroupBox>

class QLabel;
class QListWidget;
class QPushButton;

// The main window's MasterCheck merge tool Frame6, hidden and never shown: Command17 merges the
// calls of datos6.txt into a copy of the loaded list, master_hoy.txt.
class MasterMergeFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit MasterMergeFrame(QWidget* parent);

    QListWidget* List1 = nullptr; // the new file's calls
    QListWidget* List2 = nullptr; // the loaded list's calls
    QListWidget* List3 = nullptr; // the new calls the list lacks
    QListWidget* List4 = nullptr; // the merged list
    QLabel* Label14 = nullptr;    // "NUEVO <n>"
    QLabel* Label15 = nullptr;    // "ACTUAL <n>"
    QLabel* Label16 = nullptr;    // "AGREGA <n>"
    QLabel* Label17 = nullptr;    // "QUEDA <n>"
    QPushButton* Command17 = nullptr;

    void MergeMasterCallList();
};
