#pragma once
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Which window started a lookup: its entry boxes receive what the copy buttons copy.
enum class LookupOrigin { MainWindow, EditWindow };

// The window that asked for a lookup, as it was when it asked. Its answer is copied into it
// only while it still shows what it asked about: the main window's entry line the same
// callsign; the QSO edit window the same QSO in the same opening (closed and opened again,
// even on the same QSO, it no longer takes the answer).
struct LookupAsker {
    LookupOrigin origin = LookupOrigin::MainWindow;
    QString callsign;    // the callsign looked up
    qint64 qsoId = 0;    // the QSO on show in the edit window
    quint64 opening = 0; // the edit window's opening
    // The window of that origin as it is now, asking about callsign.
    static LookupAsker now(LookupOrigin origin, const QString& callsign);
    // Why the window no longer takes the answer, in one line; empty while it does.
    QString gone() const;
};

// The lookup window Form33: the answer of a callsign lookup, with buttons that copy the
// name, the e-mail address and the grid locator into the window that asked, while that window
// still shows what it asked about. It is modal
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
        LookupAsker asker;
    };
    // Shows an answer: text, caption, width and copy values, all three buttons enabled.
    void showResult(const Result& r);

    void CopyNameToRemarks();
    void CopyEmailToRemarks();
    void CopyGridToEntry();
    // Esc hides the window; every other key goes on as usual.
    bool EscClosesLookup(QKeyEvent* e);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Copies text into the asking window's remarks or grid box and greys the button; when the
    // window no longer shows what it asked about, copies nothing and says why.
    void copyToAsker(QPushButton* button, bool grid, const QString& text);
    LookupAsker m_asker;
};
