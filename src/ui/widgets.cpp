#include "ui/widgets.h"

#include "platform/keyboardwatch.h"
#include "rules/entry_rules.h"
#include "ui/windowfocus.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QValidator>
#include <QContextMenuEvent>
#include <QGroupBox>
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

// The key rule of a box that keeps pasted text to one (KeepEditedTextToRule).
class PasteRule : public QObject {
public:
    PasteRule(QLineEdit* box, std::function<std::optional<KeyRule>()> rule)
        : QObject(box)
        , rule(std::move(rule))
    {
        setObjectName(QLatin1String(kPasteRule));
    }
    const std::function<std::optional<KeyRule>()> rule;
};

std::optional<KeyRule> pasteRuleOf(const QLineEdit* box)
{
    for (QObject* child : box->children()) {
        if (child->objectName() == QLatin1String(kPasteRule))
            if (auto* r = dynamic_cast<PasteRule*>(child))
                return r->rule();
    }
    return std::nullopt;
}
}

bool FilterKeyEvent(QLineEdit* box, QKeyEvent* key, std::optional<KeyRule> rule)
{
    const Qt::KeyboardModifiers mods = key->modifiers();
    const QString text = key->text();
    const bool character = text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127;
    if ((mods & Qt::AltModifier) && character)
        return true;
    if (!rule)
        return false;
    if ((mods & Qt::ControlModifier) && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
        return true;
    // A paste key without Ctrl (Shift+Insert) pastes as the context menu does into a box that
    // keeps pasted text to its rule.
    if (key->matches(QKeySequence::Paste)) {
        if (const std::optional<KeyRule> kept = pasteRuleOf(box)) {
            if (!box->isReadOnly())
                PasteIntoBox(box, kept);
            return true;
        }
    }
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

// Watches every widget of the application: each text box is tied to the control-character
// filter as it is first polished (before it is shown), and its context menu pastes clean text.
class PasteGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Polish && event->type() != QEvent::ContextMenu)
            return false;
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box)
            return false;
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
            // The menu's Paste is the entry tied to the box's paste().
            for (QAction* a : menu->actions()) {
                if (disconnect(a, SIGNAL(triggered()), box, SLOT(paste())) ||
                    disconnect(a, &QAction::triggered, box, &QLineEdit::paste))
                    connect(a, &QAction::triggered, box, [box] { PasteIntoBox(box, pasteRuleOf(box)); });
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

void FilterEditedText(QLineEdit* box, KeyRule rule)
{
    const QString text = box->text();
    replaceEditedText(box, text, FilterText(rule, text));
}

void PasteIntoBox(QLineEdit* box, std::optional<KeyRule> rule)
{
    // The clipboard's text is cleaned as it stands between the text before and after it, then
    // kept to the box's rule, and only then cut to the room the box's length leaves.
    const int start = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    const int end = box->hasSelectedText() ? box->selectionEnd() : start;
    const QString text = box->text();
    const QString before = text.left(start);
    const QString after = text.mid(end);
    const QString whole = CleanPastedText(before + QGuiApplication::clipboard()->text() + after);
    QString clip = whole.mid(before.size(), whole.size() - before.size() - after.size());
    if (rule)
        clip = FilterText(*rule, clip);
    if (!clip.isEmpty() || box->hasSelectedText())
        box->insert(clip);
}

void KeepEditedTextToRule(QLineEdit* box, std::function<std::optional<KeyRule>()> rule)
{
    new PasteRule(box, rule);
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
        auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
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
        if (event->type() == QEvent::Show) {
            auto* box = qobject_cast<QLineEdit*>(watched);
            // Setting the caret where it stands moves nothing, and makes the box's place known
            // for the next move to be measured from.
            if (box && !box->hasFocus() && !box->hasSelectedText())
                box->setCursorPosition(box->cursorPosition());
        }
        return false;
    }
};
}

void KnowCaretBeforeFocus()
{
    WatchOnce<CaretKnown>();
}

namespace {
// A text box as a reader is given it: Qt's own tells each character's formatting as a run of
// no characters, and a reader (Orca) that joins the runs to find where the text's language
// changes then reads every box's text without its last character ("5" for "59"). Here the
// whole text is one run, the box having one font; the rest is as Qt's own gives it.
class BoxReader : public QAccessibleWidget, public QAccessibleTextInterface, public QAccessibleEditableTextInterface {
public:
    explicit BoxReader(QLineEdit* box) : QAccessibleWidget(box, QAccessible::EditableText)
    {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }
    QLineEdit* box() const { return static_cast<QLineEdit*>(widget()); }
    bool shown() const { return box()->echoMode() == QLineEdit::Normal; }

    QString text(QAccessible::Text t) const override
    {
        QString str;
        if (t == QAccessible::Value) {
            if (shown())
                str = box()->text();
            else if (box()->echoMode() != QLineEdit::NoEcho)
                str = QString(box()->text().size(), QLatin1Char('*'));
        }
        if (str.isEmpty())
            str = QAccessibleWidget::text(t);
        if (str.isEmpty() && t == QAccessible::Description)
            str = box()->placeholderText();
        return str;
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        QString newText = text;
        int pos = 0;
        if (box()->validator() && box()->validator()->validate(newText, pos) != QValidator::Acceptable)
            return;
        box()->setText(newText);
    }
    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.editable = true;
        st.readOnly = box()->isReadOnly();
        st.passwordEdit = !shown();
        st.selectableText = true;
        return st;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Text.
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index != 0 || !box()->hasSelectedText())
            return;
        *start = box()->selectionStart();
        *end = box()->selectionEnd();
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            box()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            box()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }
    QString text(int start, int end) const override
    {
        if (start > end || !shown())
            return QString();
        return box()->text().mid(start, end - start);
    }
    int characterCount() const override { return box()->text().size(); }
    QRect characterRect(int offset) const override
    {
        const QString ch = text(offset, offset + 1);
        if (ch.isEmpty())
            return QRect();
        const QFontMetrics fm(box()->font());
        const QRect inside = box()->contentsRect().marginsRemoved(box()->textMargins());
        const QRect r(inside.left() + 2 + fm.horizontalAdvance(box()->text().left(offset)),
                      inside.top() + (inside.height() - fm.height()) / 2, fm.horizontalAdvance(ch), fm.height());
        return QRect(box()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override { return box()->cursorPositionAt(box()->mapFromGlobal(point)); }
    void scrollToSubstring(int start, int end) override
    {
        box()->setCursorPosition(end);
        box()->setCursorPosition(start);
    }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = 0;
        *end = qMax(offset, characterCount());
        return QString();
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        if (!shown()) {
            *start = *end = -1;
            return QString();
        }
        return QAccessibleTextInterface::textBeforeOffset(offset == -2 ? cursorPosition() : offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        if (!shown()) {
            *start = *end = -1;
            return QString();
        }
        return QAccessibleTextInterface::textAfterOffset(offset == -2 ? cursorPosition() : offset, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        if (!shown()) {
            *start = *end = -1;
            return QString();
        }
        return QAccessibleTextInterface::textAtOffset(offset == -2 ? cursorPosition() : offset, type, start, end);
    }

    // Editable text.
    void deleteText(int start, int end) override { box()->setText(box()->text().remove(start, end - start)); }
    void insertText(int offset, const QString& text) override { box()->setText(box()->text().insert(offset, text)); }
    void replaceText(int start, int end, const QString& text) override
    {
        box()->setText(box()->text().replace(start, end - start, text));
    }
};

QAccessibleInterface* boxReaderFactory(const QString&, QObject* object)
{
    auto* box = qobject_cast<QLineEdit*>(object);
    // A spin box's own box is read through the spin box, as Qt does.
    if (!box || box->objectName() == QLatin1String("qt_spinbox_lineedit"))
        return nullptr;
    return new BoxReader(box);
}
}

void ReadBoxTextWhole()
{
    AskReaderFactory(boxReaderFactory);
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

namespace {
// A frame inside a frame as a reader is given it: Qt's own names a frame without an accessible
// name by the title of the frame around it, so a reader says "Crear uno nuevo ..." for the
// contest chooser's "Tipo de Serie" frame, and for each radio button in it. This one is named by
// its own title; the rest is as Qt's own gives it.
class TitledFrame : public QAccessibleWidget {
public:
    explicit TitledFrame(QGroupBox* frame) : QAccessibleWidget(frame, QAccessible::Grouping) {}
    QGroupBox* frame() const { return static_cast<QGroupBox*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && frame()->accessibleName().isEmpty())
            return QString(frame()->title()).remove(QLatin1Char('&'));
        QString str = QAccessibleWidget::text(t);
        if (str.isEmpty() && t == QAccessible::Description)
            str = frame()->toolTip();
        return str;
    }
    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.checkable = frame()->isCheckable();
        st.checked = frame()->isCheckable() && frame()->isChecked();
        return st;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        auto rels = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Labelled) && !frame()->title().isEmpty()) {
            for (QWidget* kid : frame()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!kid->isWindow())
                    rels.append({QAccessible::queryAccessibleInterface(kid), QAccessible::Labelled});
            }
        }
        return rels;
    }
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (frame()->isCheckable())
            names.prepend(toggleAction());
        return names;
    }
    void doAction(const QString& name) override
    {
        if (name == toggleAction() && frame()->isCheckable())
            frame()->setChecked(!frame()->isChecked());
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* titledFrameFactory(const QString&, QObject* object)
{
    auto* frame = qobject_cast<QGroupBox*>(object);
    if (frame && qobject_cast<QGroupBox*>(frame->parentWidget()))
        return new TitledFrame(frame);
    return nullptr;
}
}

void NameFramesByTheirTitles()
{
    AskReaderFactory(titledFrameFactory);
}

void AskReaderFactory(QAccessible::InterfaceFactory factory)
{
    static QList<QAccessible::InterfaceFactory> asked;
    if (asked.contains(factory))
        return;
    asked << factory;
    QAccessible::installFactory(factory);
}

void WatchTheApplication()
{
    NameFramesByTheirTitles();
    TellListRowAfterList();
    GuardPastedText();
    ReturnPressesButtons();
    KnowCaretBeforeFocus();
    ReadBoxTextWhole();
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

namespace {
constexpr const char* kNamedByCaption = "tirvaneNamedByCaption";

// A drop-down list as a reader is given it: Qt's own names it by its value under X11, whatever
// labels it ("SSB", "COM1"); this one names it by its accessible name, else by the label whose
// buddy it is, and gives the value as its value. Its one child is its list of entries.
class CaptionedList : public QAccessibleWidget {
public:
    explicit CaptionedList(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}
    QComboBox* list() const { return static_cast<QComboBox*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return list()->currentText();
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        QString name = list()->accessibleName();
        if (name.isEmpty()) {
            for (QLabel* l : list()->window()->findChildren<QLabel*>()) {
                if (l->buddy() == list()) {
                    name = l->text().remove(QLatin1Char('&')).trimmed();
                    break;
                }
            }
        }
        return name.isEmpty() ? list()->currentText() : name;
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && list()->view() ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && list()->view() && child->object() == list()->view() ? 0 : -1;
    }
    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.expandable = true;
        st.expanded = list()->view() && list()->view()->isVisible();
        st.collapsed = !st.expanded;
        return st;
    }
    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name == showMenuAction() || name == pressAction())
            list()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* captionedListFactory(const QString&, QObject* object)
{
    auto* list = qobject_cast<QComboBox*>(object);
    if (list && list->property(kNamedByCaption).toBool())
        return new CaptionedList(list);
    return nullptr;
}
}

void NameListByCaption(QComboBox* list)
{
    AskReaderFactory(captionedListFactory);
    if (list->property(kNamedByCaption).toBool())
        return;
    list->setProperty(kNamedByCaption, true);
    // A reader (Orca) takes the value from the chosen entry of the list of entries: it follows
    // the choice, also while the list is not open.
    auto follow = [list] {
        QAbstractItemView* entries = list->view();
        if (!entries || !entries->selectionModel() || list->currentIndex() < 0)
            return;
        const QModelIndex chosen = list->model()->index(list->currentIndex(), list->modelColumn(), list->rootModelIndex());
        if (entries->currentIndex() != chosen)
            entries->selectionModel()->setCurrentIndex(chosen, QItemSelectionModel::ClearAndSelect);
    };
    QObject::connect(list, &QComboBox::currentIndexChanged, list, follow);
    follow();
    LetGoOfOtherInterface<CaptionedList>(list);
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
