#pragma once
#include "store/qso.h"

#include <QList>
#include <QString>
#include <QVariant>

// Pages of a log's QSOs, newest first: ORDER BY Fecha DESC, Hora DESC, id DESC over the
// rows with a mode. Every read walks the log's index (Tabla1_page) from a known place, so
// a page costs the same in a small and in a huge log:
// - at a row number, from the nearer end of the index (the oldest page from the far end);
// - after or before a page already read, from that page's first or last row (its key).
// All of them give the rows an OFFSET read over the whole order would give, equal dates and
// times and empty (NULL) dates and times included.
namespace LogPage {
// Where a row stands in the order: the stored Fecha and Hora (NULL kept) and the id.
struct Key {
    QVariant fecha;
    QVariant hora;
    qint64 id = 0;
};

struct Page {
    QList<QsoRow> rows; // newest first
    QList<Key> keys;    // the key of each row
};

// The rows from row number offset (0-based) on, at most count of them, in a log of total
// QSOs (QsoStore::countQsos).
bool readAt(const QString& log, int offset, int count, int total, Page* page, QString* error = nullptr);
// The count rows that follow key in the order (older ones); with inclusive, key's own row
// (or the place where it stood) starts the page.
bool readAfter(const QString& log, const Key& key, bool inclusive, int count, Page* page,
               QString* error = nullptr);
// The count rows that come just before key in the order (newer ones), newest first.
bool readBefore(const QString& log, const Key& key, int count, Page* page, QString* error = nullptr);
}
