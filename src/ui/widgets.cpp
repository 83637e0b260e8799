#include "ui/widgets.h"

#include "platform/keyboardwatch.h"
#include "rules/entry_rules.h"
#include "ui/controlreaders.h"
#include "ui/windowfocus.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTreeWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QMainWindow>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <utility>

bool setComboText(QComboBox* combo, const QString& text)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

QColor colourFromWin(quint32 value)
{
    if (value & 0x80000000u) {
        const QPalette pal = QApplication::palette();
        switch (value & 0xFFu) {
        case 5: return pal.color(QPalette::Base);        // window background
        case 8: return pal.color(QPalette::Text);        // window text
        case 15: return pal.color(QPalette::Button);     // button face
        case 18: return pal.color(QPalette::ButtonText); // button text
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

void setBackColour(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Base, c);
    pal.setColor(w->backgroundRole(), c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void setForeColour(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    pal.setColor(w->foregroundRole(), c);
    w->setPalette(pal);
}

QColor backColour(const QWidget* w)
{
    return w->palette().color(w->backgroundRole());
}

namespace {
const char* const kPasteRule = "tirvanePasteRule";

// What text pasted into a box is kept to (KeepPastedTextToRule).
class PasteRule : public QObject {
public:
    PasteRule(QLineEdit* box, std::function<std::optional<KeyRule>()> rule, int typingLimit)
        : QObject(box)
        , rule(std::move(rule))
        , typingLimit(typingLimit)
    {
        setObjectName(QLatin1String(kPasteRule));
    }
    const std::function<std::optional<KeyRule>()> rule;
    const int typingLimit;
};

const PasteRule* pasteRuleOf(const QLineEdit* box)
{
    for (QObject* child : box->children()) {
        if (child->objectName() == QLatin1String(kPasteRule))
            if (auto* r = dynamic_cast<PasteRule*>(child))
                return r;
    }
    return nullptr;
}

// Moving the caret away and back ends the box's undo step of what was typed before: the box's
// insert() alone would join the inserted text to it.
void endUndoStep(QLineEdit* box)
{
    const int at = box->cursorPosition();
    if (box->text().isEmpty() || box->hasSelectedText())
        return;
    box->setCursorPosition(at > 0 ? at - 1 : at + 1);
    box->setCursorPosition(at);
}
}

bool PasteOnKey(QLineEdit* box, const QKeyEvent* key)
{
    if (box->isReadOnly() || !key->matches(QKeySequence::Paste))
        return false;
    PasteIntoBox(box);
    return true;
}

bool FilterKeyEvent(QLineEdit* box, QKeyEvent* key, std::optional<KeyRule> rule)
{
    const Qt::KeyboardModifiers mods = key->modifiers();
    const QString text = key->text();
    const bool character = text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127;
    if ((mods & Qt::AltModifier) && character)
        return true;
    if (PasteOnKey(box, key))
        return true;
    if (!rule)
        return false;
    // Undo goes on to the box: it takes back a paste here as in every box.
    if ((mods & Qt::ControlModifier) && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
        return !key->matches(QKeySequence::Undo);
    if (!character)
        return false;
    const QChar c = FilterKey(*rule, text.at(0));
    if (c.isNull())
        return true;
    if (c != text.at(0)) {
        box->insert(QString(c));
        return true;
    }
    return false;
}

namespace {
// Puts the filtered text in the box; the caret stays behind the characters that were kept.
void replaceEditedText(QLineEdit* box, const QString& text, const QString& filtered)
{
    if (filtered == text)
        return;
    const int pos = box->cursorPosition() - int(text.size() - filtered.size());
    box->setText(filtered);
    box->setCursorPosition(qMax(0, pos));
}

// Installs one watch of the kind on the whole application, once (none before the application is
// made).
template <typename Watch>
void WatchOnce()
{
    static QPointer<Watch> watch;
    if (watch || !qApp)
        return;
    watch = new Watch(qApp);
    qApp->installEventFilter(watch);
}

// The window's property that holds the keys it takes for itself (KeysTakenByWindow).
constexpr const char* kKeysTaken = "tirvaneKeysTaken";

// Watches every widget of the application: each text box is tied to the control-character
// filter as it is first polished (before it is shown), and its context menu pastes clean text.
class PasteGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Polish && event->type() != QEvent::ContextMenu && event->type() != QEvent::KeyPress)
            return false;
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box)
            return false;
        if (event->type() == QEvent::KeyPress)
            return PasteOnKey(box, static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::Polish && !box->property(kGuarded).toBool()) {
            box->setProperty(kGuarded, true);
            // Whatever else brings text in (keys, dragged text) is cleaned once it is in. The
            // cleaning waits for textChanged, which follows textEdited, so that every reader of
            // textChanged (an input box's value) ends with the clean text.
            connect(box, &QLineEdit::textEdited, box, [box] { box->setProperty(kEdited, true); });
            connect(box, &QLineEdit::textChanged, box, [box] {
                if (!box->property(kEdited).toBool())
                    return;
                box->setProperty(kEdited, false);
                const QString text = box->text();
                if (HasControlCharacter(text))
                    replaceEditedText(box, text, CleanPastedText(text));
            });
        } else if (event->type() == QEvent::ContextMenu && box->contextMenuPolicy() == Qt::DefaultContextMenu) {
            QMenu* menu = box->createStandardContextMenu();
            const QStringList taken = box->window()->property(kKeysTaken).toStringList();
            for (QAction* a : menu->actions()) {
                // The menu's Paste is the entry tied to the box's paste().
                if (disconnect(a, SIGNAL(triggered()), box, SLOT(paste())) ||
                    disconnect(a, &QAction::triggered, box, &QLineEdit::paste))
                    connect(a, &QAction::triggered, box, [box] { PasteIntoBox(box); });
                // An entry shows its key after a tab; a key the window takes for itself does
                // something else there, and is not shown.
                const qsizetype tab = a->text().indexOf(QLatin1Char('\t'));
                const QString key = tab < 0 ? QString() : a->text().mid(tab + 1);
                if (!key.isEmpty() &&
                    taken.contains(QKeySequence::fromString(key, QKeySequence::NativeText).toString()))
                    a->setText(a->text().left(tab));
            }
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        return false;
    }
private:
    static constexpr const char* kGuarded = "tirvanePasteGuard";
    static constexpr const char* kEdited = "tirvanePasteGuardEdited";
};
}

void KeysTakenByWindow(QWidget* window, std::initializer_list<QKeySequence> keys)
{
    QStringList taken;
    for (const QKeySequence& k : keys)
        taken << k.toString();
    window->setProperty(kKeysTaken, taken);
}

void FilterEditedText(QLineEdit* box, KeyRule rule)
{
    const QString text = box->text();
    replaceEditedText(box, text, FilterText(rule, text));
}

void PasteIntoBox(QLineEdit* box)
{
    // The clipboard's text is cleaned as it stands between the text before and after it, then
    // kept to the box's rule, and only then cut to the room the box's length leaves.
    const bool selected = box->hasSelectedText();
    const int start = selected ? box->selectionStart() : box->cursorPosition();
    const int end = selected ? box->selectionEnd() : start;
    const QString text = box->text();
    const QString before = text.left(start);
    const QString after = text.mid(end);
    const QString whole = CleanPastedText(before + QGuiApplication::clipboard()->text() + after);
    QString clip = whole.mid(before.size(), whole.size() - before.size() - after.size());
    const PasteRule* keep = pasteRuleOf(box);
    std::optional<KeyRule> rule;
    if (keep && keep->rule)
        rule = keep->rule();
    if (rule)
        clip = FilterText(*rule, clip);
    const int staying = int(text.size()) - (end - start);
    // No more than typing could bring: a box the program filled past the limit grows no longer.
    if (keep && keep->typingLimit > 0)
        clip.truncate(qMax(0, qMax(keep->typingLimit, int(text.size())) - staying));
    clip.truncate(qMax(0, box->maxLength() - staying));
    if (clip.isEmpty() && !selected)
        return;
    // One step for undo, as the box's own paste: apart from what was typed before and after.
    endUndoStep(box);
    const QString result = before + clip + after;
    const QString cut = rule == KeyRule::Grid ? CutGridToRule(result) : result;
    if (cut != result) {
        // A locator keeps only the characters that fit their places: the box's text is
        // replaced in the same step, so that undo still brings back what stood before.
        box->selectAll();
        box->insert(cut);
    } else {
        box->insert(clip);
    }
    endUndoStep(box);
}

void KeepPastedTextToRule(QLineEdit* box, std::function<std::optional<KeyRule>()> rule, int typingLimit)
{
    new PasteRule(box, std::move(rule), typingLimit);
}

void KeepEditedTextToRule(QLineEdit* box, std::function<std::optional<KeyRule>()> rule)
{
    KeepPastedTextToRule(box, rule);
    QObject::connect(box, &QLineEdit::textEdited, box, [box, rule] {
        if (const std::optional<KeyRule> r = rule())
            FilterEditedText(box, *r);
    });
}

void KeepEditedTextToRule(QLineEdit* box, KeyRule rule)
{
    KeepEditedTextToRule(box, [rule]() -> std::optional<KeyRule> { return rule; });
}

void GuardPastedText()
{
    WatchOnce<PasteGuard>();
}

namespace {
// Watches the keys of the whole application. A key that nobody uses goes on from the focused
// widget to its parents, one after the other: Return seen at a parent of the focused button is
// Return that the button and the window's own key handling left alone, and it presses the button.
class ReturnPresses : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // The focused button of the window the key went to: Qt hands a key to a window's focus
        // widget also before the window system has made that window the active one, as with a
        // key typed at once after a dialog closed.
        auto* button = qobject_cast<QAbstractButton*>(static_cast<QWidget*>(watched)->window()->focusWidget());
        const bool pressable = (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) &&
                               IsReturnKey(key) &&
                               (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (!pressable) {
            m_key = nullptr;
            return false;
        }
        if (watched == button) {
            m_key = event; // on its way to the button
            return false;
        }
        if (m_key != event || !static_cast<QWidget*>(watched)->isAncestorOf(button))
            return false;
        m_key = nullptr;
        if (button->isVisible() && button->isEnabled())
            button->click();
        return true;
    }

private:
    QEvent* m_key = nullptr;
};
}

void ReturnPressesButtons()
{
    WatchOnce<ReturnPresses>();
}

namespace {
class CaretKnown : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = event->type() == QEvent::Show ? qobject_cast<QLineEdit*>(watched) : nullptr;
        // Once the box has come into view: one given the focus as it is shown (the name box of
        // a frame that comes up) is told as the focus first, and a reader told of its caret
        // before would take it as the focus silently.
        if (box)
            QTimer::singleShot(0, box, [box] {
                // Setting the caret where it stands moves nothing, and makes the box's place
                // known for the next move to be measured from.
                if (box->isVisible() && !box->hasFocus() && !box->hasSelectedText())
                    box->setCursorPosition(box->cursorPosition());
            });
        return false;
    }
};
}

void KnowCaretBeforeFocus()
{
    WatchOnce<CaretKnown>();
}

namespace {
// A text box that Tab (or a shortcut) brings the focus to selects its text as it takes the focus,
// which Qt tells a reader before the focus itself: a reader (Orca) speaks the selected text,
// "selected", and then the box with its text selected again. The box takes the focus as if the
// program had given it, leaving its selection as it was, and selects its text once the focus has
// been told, as a box does that the program gives the keyboard to and then selects (Return in the
// main window's entry line). A dialog that shows tells its first box of the keyboard before its
// window has it: Qt's own selection stands there, the reader being told of the box later.
class SelectionAfterFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn || !QAccessible::isActive())
            return false;
        auto* box = qobject_cast<QLineEdit*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (!box || (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
                     reason != Qt::ShortcutFocusReason))
            return false;
        if (!box->hasFocus() || !box->inputMask().isEmpty() || box->hasSelectedText() || box->text().isEmpty())
            return false;
        QTimer::singleShot(0, box, [box] {
            if (box->hasFocus() && !box->hasSelectedText())
                box->selectAll();
        });
        QFocusEvent given(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(box, &given);
        return true;
    }
};
}

void SelectTextAfterFocus()
{
    WatchOnce<SelectionAfterFocus>();
}

namespace {
// Qt's list tells of its current row as it takes the keyboard (or not at all, when the row was
// current before), and of the list itself after that: a reader (Orca) keeps the list as the
// focus and says "Logs. List with 1 item." or "Logs tree." without the row, also where the
// list is all the window holds. The row is told again once the list has
// the keyboard. A drop-down list's entries are left as they are told.
class RowAfterList : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn || !QAccessible::isActive())
            return false;
        auto* list = qobject_cast<QAbstractItemView*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A QSO list (a list that offers readers only its shown columns) tells its row itself.
        if (!list || reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason ||
            list->window()->windowType() == Qt::Popup || list->property("readerShownColumnsOnly").toBool())
            return false;
        QTimer::singleShot(0, list, [list] {
            const QModelIndex current = list->currentIndex();
            if (!list->hasFocus() || !current.isValid())
                return;
            QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
            QAccessibleTableInterface* table = view ? view->tableInterface() : nullptr;
            QAccessibleInterface* row = table ? table->cellAt(current.row(), current.column()) : nullptr;
            const int child = row ? view->indexOfChild(row) : -1;
            if (child < 0)
                return;
            QAccessibleEvent told(list, QAccessible::Focus);
            told.setChild(child);
            QAccessible::updateAccessibility(&told);
        });
        return false;
    }
};
}

void TellListRowAfterList()
{
    WatchOnce<RowAfterList>();
}

void WatchTheApplication()
{
    OfferControlReaders();
    TellListRowAfterList();
    GuardPastedText();
    ReturnPressesButtons();
    KnowCaretBeforeFocus();
    SelectTextAfterFocus();
    ActivateWindowWithKeyboard();
    FocusShownDialogsAfresh();
}

void ListSort::click(QTreeView* list, int column)
{
    m_key = column - 1 == 1 ? 3 : column - 1;
    m_order = 1 - m_order;
    m_on = true;
    sort(list);
    list->header()->setSortIndicatorShown(true);
}

void ListSort::reapply(QTreeView* list) const
{
    if (m_on)
        sort(list);
}

void ListSort::sort(QTreeView* list) const
{
    const Qt::SortOrder order = m_order == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
    if (auto* tree = qobject_cast<QTreeWidget*>(list)) {
        tree->sortItems(m_key, order);
    } else {
        list->header()->setSortIndicator(m_key, order);
        list->model()->sort(m_key, order);
    }
}

void LabelBoxes(std::initializer_list<std::pair<QLabel*, QWidget*>> labelled)
{
    for (const auto& [label, box] : labelled) {
        label->setBuddy(box);
        if (auto* list = qobject_cast<QComboBox*>(box))
            NameListByCaption(list);
    }
}

void FocusIfPossible(QWidget* w)
{
    if (w && w->isVisible() && w->isEnabled() && w->window()->isVisible())
        w->setFocus(Qt::OtherFocusReason);
}

void FocusThenSetText(QLineEdit* box, const QString& text)
{
    FocusIfPossible(box);
    box->setText(text);
}

void SetTextIfNew(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

void ChainTabOrder(std::initializer_list<QWidget*> controls)
{
    QWidget* previous = nullptr;
    for (QWidget* w : controls) {
        if (w->focusPolicy() == Qt::NoFocus)
            w->setFocusPolicy(Qt::TabFocus);
        else if (w->focusPolicy() == Qt::ClickFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

bool IsReturnKey(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

namespace {
class ReturnActs : public QObject {
public:
    ReturnActs(QAbstractItemView* list, std::function<void()> act)
        : QObject(list)
        , m_list(list)
        , m_act(std::move(act))
    {
        list->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_list || event->type() != QEvent::KeyPress || !IsReturnKey(static_cast<QKeyEvent*>(event)))
            return false;
        const QModelIndex current = m_list->currentIndex();
        if (current.isValid()) {
            // The row the keyboard is on, chosen as a click chooses it.
            m_list->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
            m_act();
        }
        return true;
    }
private:
    QAbstractItemView* m_list;
    std::function<void()> m_act;
};
}

void ActOnReturn(QAbstractItemView* list, std::function<void()> act)
{
    new ReturnActs(list, std::move(act));
}

bool WindowShortcutWins(const QWidget* window, const QKeyEvent* key)
{
    if (!(key->modifiers() & Qt::ControlModifier))
        return false;
    const QKeySequence seq(key->keyCombination());
    for (QAction* a : window->actions()) {
        if (a->isEnabled() && a->shortcut() == seq)
            return true;
    }
    return false;
}

bool MenuBarTakesKey(const QMainWindow* window, const QKeyEvent* key)
{
    const QWidget* bar = window->menuWidget();
    if (!bar || window->focusWidget() != bar)
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return true;
    default:
        break;
    }
    const QString text = key->text();
    return !(key->modifiers() & Qt::ControlModifier) && text.size() == 1 && text.at(0).isLetterOrNumber();
}

void ShowTxLabel(QLabel* label, bool on)
{
    setBackColour(label, colourFromWin(on ? 255u : 64u));
    setForeColour(label, Qt::white);
}
