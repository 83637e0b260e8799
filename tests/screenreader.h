#pragma once
// A screen reader for the tests and the benchmarks: Qt's accessibility switched on as when an
// accessibility client is attached, and the cells of a list read through Qt's own accessible
// interfaces, which keep one interface (holding a persistent index) for every cell given out.
#include <QList>
#include <QStringList>

class QAbstractItemView;

class ScreenReader {
public:
    // Accessibility on for as long as the object lives.
    ScreenReader();
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // Every cell of the list, row by row, as its accessible table gives them.
    static QList<QStringList> readAll(QAbstractItemView* list);
    // The rows the accessible table counts, and the text of one of its cells.
    static int rowCount(QAbstractItemView* list);
    static QString cell(QAbstractItemView* list, int row, int column);
};
