#pragma once
#include <QDialog>

class QListWidget;

// The open-log picker Form3 ("Abrir Log ..."): every log with its QSO count.
class OpenLogWindow : public QDialog {
    Q_OBJECT
public:
    explicit OpenLogWindow(QWidget* parent = nullptr);
    QListWidget* List1 = nullptr;
};
