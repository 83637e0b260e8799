#pragma once
#include <QWidget>

class QGroupBox;
class QLabel;

// The contest window Form4. Start-up and the PTT indicators reach it before its own
// work is built: it exists hidden with its MasterCheck frame and its "Tx" label.
class ContestWindow : public QWidget {
    Q_OBJECT
public:
    explicit ContestWindow(QWidget* parent = nullptr);
    QGroupBox* Frame2 = nullptr; // "MasterCheck"
    QLabel* Label8 = nullptr;    // "Tx"
};
