#pragma once
#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

class QEvent;
class QLineEdit;
class QWidget;
enum class KeyRule;

// The boxes of a window that the operator types into: the key rule of each box, which typed
// keys and text pasted or dropped into it obey (a key held with Alt or Ctrl is never text in
// any of them), and the check each box makes when the operator leaves it. The window hands
// every event of its boxes to filter(), after its own keys: its Ctrl and Alt combinations
// come first.
class EntryBoxes : public QObject {
public:
    // The box's rule, asked at every key: it may follow the window's state.
    using Rule = std::function<std::optional<KeyRule>()>;
    // The box's check: false when it refused, after its message, with the focus back in the box.
    using Check = std::function<bool()>;

    explicit EntryBoxes(QWidget* window);
    // A box; without a rule every character goes in as typed, without a check leaving it
    // checks nothing.
    void add(QLineEdit* box, std::optional<KeyRule> rule, Check check = {});
    void add(QLineEdit* box, Rule rule, Check check = {});
    // What follows every check of a box that was left, such as its focus mark.
    void afterCheck(std::function<void(QWidget*)> after);
    // The window's event of one of its boxes (others are passed over): true when it is used
    // up, a key dropped or replaced by its capital.
    bool filter(QObject* watched, QEvent* event);
    // Runs the check of a box now, as when it is left (Enter, a button that takes no focus):
    // true for a box without one, false when it refused and while a message of a check is up.
    bool check(QWidget* box);
    // Shows a message of the window's own checks: no box's check starts while it is up.
    void tell(const std::function<void()>& message);
    bool checking() const { return m_checking; }

private:
    struct Box {
        Rule rule;
        Check check;
    };
    QWidget* m_window;
    QHash<QObject*, Box> m_boxes;
    std::function<void(QWidget*)> m_after;
    bool m_checking = false;
};
