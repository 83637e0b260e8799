#pragma once
#include <QDialog>
#include <QList>
#include <QString>

class QListWidget;

// One log of Tabla1 with the number of its QSOs (placeholder rows not counted).
struct LogCount {
    QString name;
    int qsos = 0;
};

// Every log with its QSO count, ascending by name as the database sorts text; one
// grouped query. False (and error set) when the database cannot be read.
bool ListLogsWithCounts(QList<LogCount>* logs, QString* error = nullptr);

// The open-log picker Form3 ("Abrir Log ..."): every log with its QSO count. Each entry
// keeps the log's real name in its Qt::UserRole data.
class OpenLogWindow : public QDialog {
    Q_OBJECT
public:
    explicit OpenLogWindow(QWidget* parent = nullptr);
    QListWidget* List1 = nullptr;

    // Rebuilds List1 from the database; false (reported) when it cannot be read.
    bool FillLogList();
    // Double click on List1: puts the selected log in use and hides the picker.
    void OpenSelectedLog();
};
