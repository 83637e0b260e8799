#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

// The closing window Form18, driven by the main window's closing countdown.
class ClosingWindow : public QWidget {
    Q_OBJECT
public:
    explicit ClosingWindow(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
};
