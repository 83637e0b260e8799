#include "main_window/openlogwindow.h"

#include "app/windows.h"
#include "core/state.h"
#include "main_window/mainwindow.h"
#include "settings/settingswindow.h"
#include "store/database.h"
#include "ui/widgets.h"

#include <QListWidget>
#include <QSqlQuery>
#include <QVBoxLayout>

bool ListLogsWithCounts(QList<LogCount>* logs, QString* error)
{
    QSqlQuery q;
    if (!Db::select(q,
                    QStringLiteral("SELECT [Nombre Log], COUNT(CASE WHEN [Modo]<>'' THEN 1 END) FROM Tabla1 "
                                   "GROUP BY [Nombre Log] ORDER BY [Nombre Log] ASC"),
                    {}, error))
        return false;
    logs->clear();
    while (q.next()) {
        LogCount log;
        log.name = q.value(0).isNull() ? QString() : q.value(0).toString();
        log.qsos = q.value(1).toInt();
        logs->append(log);
    }
    return true;
}

OpenLogWindow::OpenLogWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Abrir Log ..."));
    setModal(true);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setAccessibleName(QStringLiteral("Logs"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(List1);
    setFixedSize(360, 300);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { OpenSelectedLog(); });
    ActOnReturn(List1, [this] { OpenSelectedLog(); });
}

bool OpenLogWindow::FillLogList()
{
    List1->clear();
    QList<LogCount> logs;
    QString error;
    if (!ListLogsWithCounts(&logs, &error)) {
        Windows::form1()->reportError(QStringLiteral("No se pudo leer la lista de logs:\n%1").arg(error));
        return false;
    }
    AppState& s = app();
    for (const LogCount& log : logs) {
        s.ListedQsoCount = log.qsos;
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 (%2 QSOs)").arg(log.name, QString::number(s.ListedQsoCount)), List1);
        item->setData(Qt::UserRole, log.name);
        s.ListedQsoCount = 0;
    }
    s.ListedQsoCount = 0;
    return true;
}

void OpenLogWindow::OpenSelectedLog()
{
    QListWidgetItem* item = List1->currentItem();
    if (!item)
        return;
    MainWindow* main = Windows::form1();
    app().CurrentLogName = item->data(Qt::UserRole).toString();
    main->ShowFirstPage();
    WriteConfigFile();
    hide();
}
