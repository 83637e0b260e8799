#pragma once
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

// What a window shows without the focus going to it (a warning beside the box being typed in,
// the country of a callsign, a count) is spoken by a screen reader as it comes, and the focus
// stays where it is.
//
// An Announcer is a notification nobody sees: a widget in the window that paints nothing,
// standing to readers as a notification (QAccessible::Notification), named by the text it
// tells. Readers speak a notification when it comes into view (AT-SPI's "showing" state),
// which a change of name or an alert does not make them do (Qt sends no AT-SPI event for an
// alert, and Orca leaves a label's new name unsaid); so each announcement puts the text in and
// shows the widget again. It leaves the view kShownMs later or when the window hides, keeping
// its name until the next text, or at once and nameless when an empty text is given (what it
// told is gone from the window). The labels the eye reads stay as they are. With no reader on (QAccessible::isActive()) it does nothing at all.
class Announcer : public QWidget {
    Q_OBJECT
public:
    // When a text is told. Now: once the event being handled is over, the last text given
    // while it ran. Settled: once no other text has come for kSettleMs, so that what follows
    // every key typed is told when the typing pauses, not at every letter.
    enum class Pace { Now, Settled };
    static constexpr int kSettleMs = 600;
    // How long a told text stays in a reader's view: time enough for a reader behind with what
    // it is told to come to it.
    static constexpr int kShownMs = 5000;

    Announcer(QWidget* parent, const QString& name, Pace pace);
    // The window's own announcer at the pace Now (made at its first use), for a window that
    // tells one thing now and then: the result of a search, of an analysis.
    static Announcer* of(QWidget* window);

    // Tells the text. An empty text tells nothing, drops a text not told yet and takes the one
    // told out of the view.
    void say(const QString& text);
    // The text told last, until an empty text is given: the notification's name, also once it
    // has left the view or the window has hidden.
    QString told() const { return m_told; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tell();
    void withdraw();

    Pace m_pace;
    QString m_pending;
    QString m_told;
    QTimer* m_timer;
    QTimer* m_shown;
};

// Sets the label's text, and has the announcer tell it when it is new and the label is in view.
void SetAnnouncedText(QLabel* label, const QString& text, Announcer* announcer);
// Shows the label, and has the announcer tell its text when it was hidden and comes into view.
void ShowAnnounced(QLabel* label, Announcer* announcer);
