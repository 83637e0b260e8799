#pragma once
// A screen reader for the tests and the benchmarks: Qt's accessibility switched on as when an
// accessibility client is attached, and the cells of a list read through Qt's own accessible
// interfaces, which keep one interface (holding a persistent index) for every cell given out.
#include <QAccessible>
#include <QList>
#include <QStringList>

class QAbstractItemView;
class QWidget;

class ScreenReader {
public:
    // Accessibility on for as long as the object lives.
    ScreenReader();
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // The name a control is announced by, and the texts of the controls that label it.
    static QString name(QWidget* control);
    static QStringList labels(QWidget* control);
    // The value a reader speaks for a drop-down list: Qt offers readers no choice among a list's
    // entries (no selection), so a reader (Orca) reads the list's own text.
    static QString listValue(QWidget* list);
    // What a reader (Orca) says of a control as the focus reaches it, before its role: the text
    // of the first control that labels it, then its name unless every word of the name is in
    // that text already.
    static QString announced(QWidget* control);
    // The row as a reader reads it whole: the texts of the row's cells that the table offers as
    // shown, in order, empty ones left out (a reader reads a row as far as its cells show).
    static QStringList rowAsRead(QAbstractItemView* list, int row);
    // Every object of the window a reader finds in the focused state, walking the window's
    // children: "object: name" each ("<item>" for an entry of a list, which is no object).
    static QStringList focusedIn(QWidget* window);

    // Every cell of the list, row by row, as its accessible table gives them.
    static QList<QStringList> readAll(QAbstractItemView* list);
    // The column headers the accessible table gives.
    static QStringList headers(QAbstractItemView* list);
    // A child of the list's accessible interface as a reader walking them hears it: its text,
    // for a cell its row and column in the table (-1 for a header) and the text of the header
    // it names as its column's, the index it says it has among the list's children, and its
    // interface.
    struct Child {
        QString text;
        int row = -1;
        int column = -1;
        QString columnHeader;
        int index = -1;
        QAccessible::Id id = 0;
    };
    // Every child of the list's accessible interface, in order, as a reader's "read all" walks
    // them; a child the list does not give is an empty text with the index -1 and no id.
    static QList<Child> children(QAbstractItemView* list);
    // The text of the child the list gives as its focused one.
    static QString focused(QAbstractItemView* list);
    // The rows the accessible table counts, and the text of one of its cells.
    static int rowCount(QAbstractItemView* list);
    static QString cell(QAbstractItemView* list, int row, int column);
};

// What the program tells a screen reader without being asked: every accessibility event, heard
// where Qt hands it to the platform's bridge (the update handler the AT-SPI bridge receives its
// events through on Linux), with the texts the reader would fetch for it at that moment. The
// events go on to the bridge as well. One listener at a time.
class ReaderEvents {
public:
    ReaderEvents();
    ~ReaderEvents();
    ReaderEvents(const ReaderEvents&) = delete;
    ReaderEvents& operator=(const ReaderEvents&) = delete;

    struct Heard {
        QAccessible::Event type;
        QString control;           // the object's name
        QAccessible::Role role;
        QString name;              // its accessible name and value when the event came
        QString value;
    };
    QList<Heard> heard;

    // The announcements heard: each notification that came into view, as the name it carries
    // (a reader speaks a notification as it comes into view).
    QStringList announcements() const;
    void clear() { heard.clear(); }
};
