#pragma once
#include <QDialog>
#include <QStringList>

class QGroupBox;
class QListWidget;

// The text followed by blanks up to width + 1 characters; a longer text comes back unchanged.
QString PadRight(const QString& text, int width);

// The header and one fixed-column line per earlier QSO of logName whose station begins with
// typed ("?" one character, "*" any text), oldest first. False (error set) when the
// database cannot be read; lines then holds the header only.
bool WorkedBeforeLines(const QString& logName, const QString& typed, QStringList* lines, QString* error);

// The worked-before list Form17: the earlier QSOs with a typed callsign, one line each.
// Esc hides it; it is shown modally and refilled at every call.
class WorkedBeforeWindow : public QDialog {
    Q_OBJECT
public:
    explicit WorkedBeforeWindow(QWidget* parent = nullptr);
    QGroupBox* Frame1 = nullptr;
    QListWidget* List1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Esc hides the window; every other key does nothing here.
    bool HidePreviousQsosOnEsc(QKeyEvent* e);
};
