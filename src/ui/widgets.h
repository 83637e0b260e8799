#pragma once
#include <QComboBox>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QAbstractItemView;
class QKeyEvent;
class QMainWindow;
class QTreeView;
class QTreeWidget;
class QLineEdit;
class QWidget;
enum class KeyRule;

// A label that reports clicks and double clicks (the LU/UTC label, pictures).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
    void doubleClicked();
    void pressed();
    void released();
protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        emit pressed();
        QLabel::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        emit released();
        if (rect().contains(e->position().toPoint()))
            emit clicked();
        QLabel::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        emit doubleClicked();
        QLabel::mouseDoubleClickEvent(e);
    }
};

// Chooses the entry whose text equals text exactly; a text that is no entry is refused
// (returns false) and the choice stays.
bool setComboText(QComboBox* combo, const QString& text);

// Names a control as the window designer did: Label1(3) becomes "Label1_3".
template <typename T>
T* named(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// Windows colour value (red in the lowest byte; top bit set: a system colour) to QColor.
QColor colourFromWin(quint32 value);
// Sets the background colour of a widget (autoFillBackground on).
void setBackColour(QWidget* w, const QColor& c);
void setForeColour(QWidget* w, const QColor& c);
// A "Tx" indicator: white on red while PTT is on, white on dark red while it is off.
void ShowTxLabel(QLabel* label, bool on);
QColor backColour(const QWidget* w);

// Twips of the window designer to pixels (15 twips a pixel).
constexpr int twips(int t)
{
    return t / 15;
}

// Names a control and puts it at its design place, given in twips.
template <typename T>
T* place(T* w, const QString& name, int left, int top, int width, int height)
{
    w->setObjectName(name);
    w->setGeometry(twips(left), twips(top), twips(width), twips(height));
    return w;
}

// Makes a named child control at a place given in pixels.
template <typename T>
T* make(QWidget* parent, const QString& name, int x, int y, int w, int h)
{
    T* c = new T(parent);
    c->setObjectName(name);
    c->setGeometry(x, y, w, h);
    return c;
}

// Each label names the box beside it: a screen reader announces the box by its label, as a
// sighted operator reads it, and not by the title of the frame the box stands in (Qt's name for
// a box that no label names).
// A drop-down list among them is named by its caption, not by its value (NameListByCaption).
void LabelBoxes(std::initializer_list<std::pair<QLabel*, QWidget*>> labelled);
// Gives the focus to a control when it can take it; nothing happens otherwise.
void FocusIfPossible(QWidget* w);
// Gives the box the focus (when it can take it), then the text: a screen reader told of the
// caret that a new text moves, before the box is told as the focus, takes the box as the focus
// silently and never says it.
void FocusThenSetText(QLineEdit* box, const QString& text);
// Puts the text in the box only when it differs from what the box holds: a clock that ticks
// every second with the same minute leaves the box, its caret and a screen reader alone (Qt
// tells readers of every text set, new or not, and a reader flooded with them drops the rest).
void SetTextIfNew(QLineEdit* box, const QString& text);
// Tab goes through the controls in this order (Shift+Tab back). A control that takes no focus
// from the keyboard is given it for Tab alone: a click still leaves the focus where it was.
void ChainTabOrder(std::initializer_list<QWidget*> controls);
// Return and the keypad's Enter on the list's highlighted row do what its double click does:
// the row is chosen and act runs. The keys stop at the list, also where no row is highlighted.
void ActOnReturn(QAbstractItemView* list, std::function<void()> act);
// Whether the key is Return or the keypad's Enter.
bool IsReturnKey(const QKeyEvent* key);
// A Ctrl key combination that is the shortcut of one of the window's enabled actions: the
// shortcut wins over the text boxes' own (copy, select all, ...).
bool WindowShortcutWins(const QWidget* window, const QKeyEvent* key);
// A key that the window's menu bar moves with while it holds the keyboard (left there by Esc in
// one of its menus, or by Alt): the arrows, Return, Space, Tab, Esc and the letters. The window
// leaves such a key to its menu bar; its function keys and Ctrl combinations stay its own.
bool MenuBarTakesKey(const QMainWindow* window, const QKeyEvent* key);

// Applies a key rule to a key pressed in a box: true when the key was dropped, or replaced
// by its upper-case form. A key held with Alt (Ctrl and Alt too) is never text: its character
// is dropped in every box. With a rule, Ctrl with a letter (copy, cut ...) is dropped too, but
// undo; without one the box keeps those. Keys without a character (Backspace, arrows, Home,
// End) go on to the box. The paste keys paste (PasteOnKey).
bool FilterKeyEvent(QLineEdit* box, QKeyEvent* key, std::optional<KeyRule> rule);
// A paste key (Ctrl+V, Shift+Insert) pastes into a box that is not read-only with PasteIntoBox:
// true when it did, the key used up.
bool PasteOnKey(QLineEdit* box, const QKeyEvent* key);
// Applies the same rule to text that reached the box without a key (pasted, dropped).
void FilterEditedText(QLineEdit* box, KeyRule rule);
// Text pasted into the box (PasteIntoBox) is kept to its key rule, asked each time (it may
// follow the window's state), and to typingLimit, the most characters typing may bring where
// the window holds such a limit apart from the box's length (0: none). What else brings text
// without a key (a drop) is the window's to keep.
void KeepPastedTextToRule(QLineEdit* box, std::function<std::optional<KeyRule>()> rule, int typingLimit = 0);
// Text that reaches the box without a typed key obeys its key rule, asked each time: pasted text
// is kept to the rule before it is cut to the box's length, text dropped into the box once it is
// in.
void KeepEditedTextToRule(QLineEdit* box, std::function<std::optional<KeyRule>()> rule);
void KeepEditedTextToRule(QLineEdit* box, KeyRule rule);
// Pastes the clipboard's text into the box, as every paste key and the context menu's "Pegar"
// do: cleaned (CleanPastedText, in its place in the box's text), kept to the box's rule and
// typing limit (KeepPastedTextToRule), then cut to the room the box's length leaves; one step
// that the box's undo takes back whole, apart from what was typed before and after it.
void PasteIntoBox(QLineEdit* box);
// From the first call on, every text box of the program cleans text pasted or dropped into it,
// in every window and dialogue (CleanPastedText): a tab or a line break between characters
// becomes a blank, the other control characters (NUL, ESC, ...) go. Its context menu and the
// paste keys (PasteOnKey) paste with PasteIntoBox, ahead of the windows' own key handling (and
// FilterKeyEvent pastes alike, for a window that sees the keys before this watch). Typed keys
// never bring them. Safe to call more than once.
void GuardPastedText();
// The Ctrl keys the window takes for itself from its text boxes (Ctrl+X in the main window
// shows the earlier QSOs): a box's context menu in the window shows none of them beside its
// entries (Cortar), as it shows none of the window's menu keys.
void KeysTakenByWindow(QWidget* window, std::initializer_list<QKeySequence> keys);
// From the first call on, Return and the keypad's Enter on a focused push button press it, as
// Space does, in every window: once the window and the button have had the key and left it
// unused (a window that sees every key first and acts on Return keeps it). Safe to call more
// than once.
void ReturnPressesButtons();
// From the first call on, a text box that takes the focus is told to a screen reader as the
// focus: Qt tells of the caret of a box that has never moved it (an empty box nobody filled) as
// the box takes the focus, before the focus itself, and a reader (Orca) that hears of a caret in
// a box it has not been told of takes the box silently as the focus and leaves the focus unsaid.
// A box is given its caret's place as it comes into view. Safe to call more than once.
void KnowCaretBeforeFocus();
// From the first call on, a text box that Tab or a shortcut brings the keyboard to selects its
// text once a screen reader has been told of the box as the focus, not before (the reader would
// speak the text before the box's name, and again after it). Safe to call more than once.
void SelectTextAfterFocus();
// From the first call on, a list (the logs to open or to back up, the earlier QSOs with a call)
// that takes the keyboard tells a screen reader of its current row after the list itself, so a
// reader reads the row and not only the list; a QSO list does so itself. Safe to call more than
// once.
void TellListRowAfterList();
// The watches above, each once, the activation of the window with the keyboard
// (ActivateWindowWithKeyboard) and the focus of dialogs shown again (FocusShownDialogsAfresh):
// what every window of the program shares.
void WatchTheApplication();

// The sort of a report list by column-header clicks: the key is the clicked column's number
// minus 1, where the hidden "ID" column (key 1) sorts by the band (key 3), and every click flips
// the one direction of the whole list, starting from ascending (so the first click sorts
// descending). How cells compare is the rows' own (QTreeWidgetItem::operator<, or the model's sort).
class ListSort {
public:
    void click(QTreeView* list, int column);
    // Sorts rows added since, while a sort is in force.
    void reapply(QTreeView* list) const;
private:
    void sort(QTreeView* list) const;
    int m_key = 0;
    int m_order = 0; // 0 ascending, 1 descending
    bool m_on = false;
};
