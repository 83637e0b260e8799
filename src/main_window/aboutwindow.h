#pragma once
#include <QDialog>

class QLabel;

// The About window Form10 ("Acerca de ..."): the version line, the credits line, the
// description and the program's picture. It has no buttons and is closed with its close box;
// it is filled afresh every time it is shown.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr; // "Versión 2.1.19"
    QLabel* Label3 = nullptr; // credits
    QLabel* Label2 = nullptr; // description
    QLabel* Image1 = nullptr; // the main window's picture

    void FillAboutBox();

protected:
    void showEvent(QShowEvent* e) override;
};

// The description shown in the About window, its lines joined by CR LF.
QString AboutDescription();
// The credits line of the About window.
QString AboutCredits();
