#include "screenreader.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QWidget>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {
// The platform's accessibility is what a client switches on; Qt's own tests do the same.
void setActive(bool on)
{
    QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    QPlatformAccessibility* accessibility = platform ? platform->accessibility() : nullptr;
    if (!accessibility)
        qFatal("this platform has no accessibility");
    accessibility->setActive(on);
    if (QAccessible::isActive() != on)
        qFatal("accessibility could not be switched %s", on ? "on" : "off");
}

QAccessibleTableInterface* tableOf(QAbstractItemView* list)
{
    // A reader asks after the program has handled its events: the view has laid out its rows.
    QCoreApplication::processEvents();
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    QAccessibleTableInterface* table = view ? view->tableInterface() : nullptr;
    if (!table)
        qFatal("the list has no accessible table");
    return table;
}

QString textOf(QAccessibleTableInterface* table, int row, int column)
{
    QAccessibleInterface* cell = table->cellAt(row, column);
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("<no cell>");
}

// The listener of the moment, and the handler it found installed: the events go on to it, or,
// with none, to the platform's bridge, as Qt hands them on without a handler.
ReaderEvents* g_listening = nullptr;
QAccessible::UpdateHandler g_before = nullptr;

void hear(QAccessibleEvent* event)
{
    if (g_listening) {
        ReaderEvents::Heard h{event->type(), QString(), QAccessible::NoRole, QString(), QString()};
        if (QObject* object = event->object())
            h.control = object->objectName();
        if (QAccessibleInterface* i = event->accessibleInterface()) {
            h.role = i->role();
            h.name = i->text(QAccessible::Name);
            h.value = i->text(QAccessible::Value);
        }
        g_listening->heard << h;
    }
    if (g_before) {
        g_before(event);
    } else if (QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration()) {
        if (QPlatformAccessibility* bridge = platform->accessibility())
            bridge->notifyAccessibilityUpdate(event);
    }
}
}

ReaderEvents::ReaderEvents()
{
    if (g_listening)
        qFatal("one reader's listener at a time");
    g_listening = this;
    g_before = QAccessible::installUpdateHandler(hear);
}

ReaderEvents::~ReaderEvents()
{
    QAccessible::installUpdateHandler(g_before);
    g_before = nullptr;
    g_listening = nullptr;
}

QStringList ReaderEvents::announcements() const
{
    QStringList out;
    for (const Heard& h : heard) {
        if (h.type == QAccessible::ObjectShow && h.role == QAccessible::Notification)
            out << h.name;
    }
    return out;
}

QString ScreenReader::name(QWidget* control)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(control);
    return i ? i->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

QStringList ScreenReader::labels(QWidget* control)
{
    QStringList out;
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(control);
    if (!i)
        return out;
    for (const auto& [label, relation] : i->relations(QAccessible::Label))
        out << label->text(QAccessible::Name);
    return out;
}

QString ScreenReader::announced(QWidget* control)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(control);
    if (!i)
        return QStringLiteral("<no interface>");
    const QString name = i->text(QAccessible::Name);
    const auto relations = i->relations(QAccessible::Label);
    if (relations.isEmpty())
        return name;
    const QString label = relations.first().first->text(QAccessible::Name);
    const auto words = [](const QString& text) {
        return QString(text).replace(QRegularExpression(QStringLiteral("[\\W_]")), QStringLiteral(" "))
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    };
    const QStringList labelWords = words(label);
    for (const QString& w : words(name)) {
        if (!labelWords.contains(w))
            return label + QLatin1Char(' ') + name;
    }
    return label;
}

QStringList ScreenReader::rowAsRead(QAbstractItemView* list, int row)
{
    QAccessibleTableInterface* table = tableOf(list);
    QStringList out;
    for (int c = 0; c < table->columnCount(); ++c) {
        QAccessibleInterface* cell = table->cellAt(row, c);
        if (!cell || cell->state().invisible)
            continue;
        const QString text = cell->text(QAccessible::Name);
        if (!text.isEmpty())
            out << text;
    }
    return out;
}

QString ScreenReader::listValue(QWidget* list)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(list);
    QAccessibleTextInterface* text = i ? i->textInterface() : nullptr;
    return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text>");
}

QStringList ScreenReader::focusedIn(QWidget* window)
{
    QStringList out;
    QList<QAccessibleInterface*> walk{QAccessible::queryAccessibleInterface(window)};
    while (!walk.isEmpty()) {
        QAccessibleInterface* i = walk.takeFirst();
        if (!i)
            continue;
        if (i->state().focused) {
            const QString object = i->object() ? i->object()->objectName() : QStringLiteral("<item>");
            out << object + QStringLiteral(": ") + i->text(QAccessible::Name);
        }
        for (int k = 0; k < i->childCount(); ++k)
            walk << i->child(k);
    }
    return out;
}

QStringList ScreenReader::headers(QAbstractItemView* list)
{
    QAccessibleTableInterface* table = tableOf(list);
    QStringList out;
    for (int c = 0; c < table->columnCount(); ++c)
        out << table->columnDescription(c);
    return out;
}

QList<ScreenReader::Child> ScreenReader::children(QAbstractItemView* list)
{
    tableOf(list);
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    QList<Child> out;
    for (int i = 0; i < view->childCount(); ++i) {
        Child heard;
        if (QAccessibleInterface* child = view->child(i)) {
            heard.text = child->text(QAccessible::Name);
            if (QAccessibleTableCellInterface* cell = child->tableCellInterface()) {
                heard.row = cell->rowIndex();
                heard.column = cell->columnIndex();
                const QList<QAccessibleInterface*> headers = cell->columnHeaderCells();
                heard.columnHeader = headers.isEmpty() || !headers.first() ? QStringLiteral("<none>")
                                                                           : headers.first()->text(QAccessible::Name);
            }
            heard.index = view->indexOfChild(child);
            heard.id = QAccessible::uniqueId(child);
        }
        out << heard;
    }
    return out;
}

QString ScreenReader::focused(QAbstractItemView* list)
{
    tableOf(list);
    QAccessibleInterface* focus = QAccessible::queryAccessibleInterface(list)->focusChild();
    return focus ? focus->text(QAccessible::Name) : QStringLiteral("<none>");
}

ScreenReader::ScreenReader()
{
    setActive(true);
}

ScreenReader::~ScreenReader()
{
    setActive(false);
}

QList<QStringList> ScreenReader::readAll(QAbstractItemView* list)
{
    QAccessibleTableInterface* table = tableOf(list);
    QList<QStringList> rows;
    rows.reserve(table->rowCount());
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        cells.reserve(table->columnCount());
        for (int c = 0; c < table->columnCount(); ++c)
            cells << textOf(table, r, c);
        rows << cells;
    }
    return rows;
}

int ScreenReader::rowCount(QAbstractItemView* list)
{
    return tableOf(list)->rowCount();
}

QString ScreenReader::cell(QAbstractItemView* list, int row, int column)
{
    return textOf(tableOf(list), row, column);
}
