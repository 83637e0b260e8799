#pragma once
#include "ui/widgets.h"

// A label that is a button to the keyboard as well as to the mouse (the LU/UTC label): Tab
// reaches it, Space clicks it, and a screen reader is given it as a button named by its text,
// which it can press. A click with the mouse still leaves the focus where it was.
class ButtonLabel : public ClickLabel {
    Q_OBJECT
public:
    explicit ButtonLabel(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // With the keyboard on it, the label is marked as a button is.
    void paintEvent(QPaintEvent* e) override;
};
