#include "ui/controlreaders.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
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
