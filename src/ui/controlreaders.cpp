#include "ui/controlreaders.h"

#include "ui/announce.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QValidator>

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
        // The box tells an input method where it draws its caret, its margins, alignment and
        // sideways scrolling taken in (the caret's rectangle stands evenly about it); the
        // character stands the width of the text between the caret and it away.
        const QRect caret = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QFontMetrics fm(box()->font());
        const QString all = box()->text();
        const int x = caret.left() + caret.width() / 2 + fm.horizontalAdvance(all.left(offset)) -
                      fm.horizontalAdvance(all.left(box()->cursorPosition()));
        const QRect r(x, caret.top(), fm.horizontalAdvance(ch), caret.height());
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

constexpr const char* kNamedByCaption = "tirvaneNamedByCaption";

// A drop-down list as a reader is given it: Qt's own names it by its value under X11, whatever
// labels it ("SSB", "COM1"), and gives a reader no value it reads (a reader (Orca) looks for the
// chosen entry among the list's children, which Qt offers no choice of, and else reads the
// list's text, which Qt's has none of). This one names it by its accessible name, else by the
// label whose buddy it is, and its text is its value. Its list of entries is its child while it
// is open; closed, the list is no part of what a reader walks, and its current entry is not
// taken for the focus.
class CaptionedList : public QAccessibleWidget, public QAccessibleTextInterface {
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
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    bool open() const { return list()->view() && list()->view()->isVisible(); }
    int childCount() const override { return open() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 && open() ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && open() && child->object() == list()->view() ? 0 : -1;
    }
    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.expandable = true;
        st.expanded = open();
        st.collapsed = !st.expanded;
        st.readOnly = true;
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

    // The text: the value, read only, in one run of formatting; no caret, no selection.
    QString text(int start, int end) const override { return list()->currentText().mid(start, end - start); }
    int characterCount() const override { return int(list()->currentText().size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = 0;
        *end = qMax(offset, characterCount());
        return QString();
    }
};

// A key that changes a closed drop-down list's choice has the new value told to a reader, which
// hears of it from Qt only as a change of the list's name and leaves that unsaid for a
// drop-down list; and the choice may move the focus on at once (the main window's mode).
class KeyedChoiceTold : public QObject {
public:
    explicit KeyedChoiceTold(QComboBox* list) : QObject(list), m_list(list) { list->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_list || event->type() != QEvent::KeyPress || !QAccessible::isActive() ||
            (m_list->view() && m_list->view()->isVisible()))
            return false;
        const int before = m_list->currentIndex();
        QComboBox* list = m_list;
        QTimer::singleShot(0, list, [list, before] {
            if (list->currentIndex() != before && list->currentIndex() >= 0)
                Announcer::of(list->window())->say(list->currentText());
        });
        return false;
    }

private:
    QComboBox* m_list;
};

QAccessibleInterface* captionedListFactory(const QString&, QObject* object)
{
    auto* list = qobject_cast<QComboBox*>(object);
    if (list && list->property(kNamedByCaption).toBool())
        return new CaptionedList(list);
    return nullptr;
}
}

void OfferControlReaders()
{
    QAccessible::installFactory(boxReaderFactory);
    QAccessible::installFactory(titledFrameFactory);
}

void NameListByCaption(QComboBox* list)
{
    QAccessible::installFactory(captionedListFactory);
    if (list->property(kNamedByCaption).toBool())
        return;
    list->setProperty(kNamedByCaption, true);
    new KeyedChoiceTold(list);
    LetGoOfOtherInterface<CaptionedList>(list);
}
