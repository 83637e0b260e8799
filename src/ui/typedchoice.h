#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QKeyEvent;

// A drop-down list whose choice sends the keyboard on (the entry line's Modo and MHz lists, the
// contest window's Modo and band lists) takes what is typed into it as the list's own
// type-to-find does: "fm" finds FM, "14" finds 14, the same letter again goes on to the next
// entry that begins with it. The choice is made, and the keyboard sent on, once the typing
// pauses for the application's keyboard input interval or a key comes that the search cannot
// use; keys typed meanwhile reach, once and in order, the control the choice gave the keyboard.
//
// A letter that finds nothing more but begins an entry of its own ("cs": the S of SSB) is held:
// followed by a pause, it was the list's search and is dropped, as the list drops it; followed
// by another key at once, the operator has gone on typing, and both go on with the keyboard.
// Typing that ends on the entry already chosen chooses nothing. A choice made with the mouse,
// the arrows or by code runs the handler at once.
class TypedChoice : public QObject {
public:
    TypedChoice(QComboBox* list, std::function<void()> chosen);
    ~TypedChoice() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class End { Pause, Key, Left };
    // A key the search can use: a printable character other than Space, with no Ctrl, Alt or
    // Meta.
    static bool searchKey(const QKeyEvent* key);
    // While a typed choice waits: the list takes the key (it searches on, or is held).
    bool takesWhileWaiting(const QKeyEvent* key) const;
    // The typing paused (the keyboard input interval) before the key.
    bool pausedBefore(const QKeyEvent* key) const;
    void pauseTimedOut();
    // While a typed choice waits: a key, other than Shift and the like alone, that the list
    // does not take.
    bool endsTheChoice(const QKeyEvent* key) const;
    int find(const QString& typed, bool goingOn) const;
    void typed(const QKeyEvent* key);
    void listChanged();
    void finish(End how);
    // Hands the key to the widget with the keyboard, when that is not the list; true when so.
    bool handOn(QKeyEvent* key);

    QComboBox* m_list;
    std::function<void()> m_chosen;
    QTimer m_pause;
    QElapsedTimer m_sinceKey;
    quint64 m_lastStamp = 0;  // the window system's time of the last key the search took
    QString m_typed;          // the search so far
    bool m_waiting = false;   // an entry chosen by typing waits for the typing to end
    bool m_searching = false; // the search itself sets the list's entry
    int m_before = -1;        // the entry chosen before the typing
    struct Held {
        std::unique_ptr<QKeyEvent> press;
        bool released = false;
    };
    std::vector<Held> m_held;
    struct Key {
        quint64 timestamp = 0;
        int key = 0;
    };
    Key m_endedBy; // the key whose question ended the choice
};
