#pragma once
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Which window started a lookup: its entry boxes receive what the copy buttons copy.
enum class LookupOrigin { MainWindow, EditWindow };

// The lookup window Form33: the answer of a callsign lookup, with buttons that copy the
// name, the e-mail address and the grid locator into the window that asked. It is modal
// without holding anyone up: each answer updates it in place.
class LookupWindow : public QDialog {
    Q_OBJECT
public:
    explicit LookupWindow(QWidget* parent = nullptr);

    QPlainTextEdit* Text1 = nullptr;
    QGroupBox* Frame1 = nullptr;     // "Agregar a Obs."
    QPushButton* Command1 = nullptr; // "Nombre"
    QPushButton* Command2 = nullptr; // "eMail"
    QGroupBox* Frame2 = nullptr;     // "Agregar"
    QPushButton* Command4 = nullptr; // "Grilla"
    QLabel* Label1 = nullptr;        // name to copy (hidden)
    QLabel* Label2 = nullptr;        // e-mail address to copy (hidden)
    QLabel* Label3 = nullptr;        // grid locator to copy (hidden)

    struct Result {
        QString caption;
        int widthTwips = 0;
        QString text;
        QString name, email, grid; // the copy values
        LookupOrigin origin = LookupOrigin::MainWindow;
    };
    // Shows an answer: text, caption, width and copy values, all three buttons enabled.
    void showResult(const Result& r);
    LookupOrigin origin() const { return m_origin; }

    void CopyNameToRemarks();
    void CopyEmailToRemarks();
    void CopyGridToEntry();
    // Esc hides the window; every other key goes on as usual.
    bool EscClosesLookup(QKeyEvent* e);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLineEdit* remarksBox() const;
    QLineEdit* gridBox() const;
    LookupOrigin m_origin = LookupOrigin::MainWindow;
};
