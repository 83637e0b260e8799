#include "import_backup/backupwindow.h"

#include "app/windows.h"
#include "core/state.h"
#include "formats/adif.h"
#include "import_backup/backup.h"
#include "main_window/mainwindow.h"
#include "main_window/openlogwindow.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "rules/entry_rules.h"
#include "ui/activation.h"
#include "ui/adifsave.h"
#include "ui/widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>


namespace {

// A row of the log list: the count drawn dark green and sorted as a number.
class LogItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (c == 1)
            return LeadingNumber(text(1)) < LeadingNumber(other.text(1));
        return text(c) < other.text(c);
    }
};
}

BackupWindow::BackupWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form15"));
    setWindowTitle(QStringLiteral("Back Up ..."));
    setModal(false);
    setFixedSize(twips(4530), twips(4815));

    Frame2 = place(new QGroupBox(this), QStringLiteral("Frame2"), 120, 60, 4290, 3255);
    ListView1 = place(new QTreeWidget(Frame2), QStringLiteral("ListView1"), 120, 240, 4050, 2895);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setStretchLastSection(false);

    const QColor darkBlue = colourFromWin(0xC00000);
    Label4 = place(new QLabel(QStringLiteral("Logs:"), this), QStringLiteral("Label4"), 240, 3480, 735, 255);
    Label1 = place(new QLabel(QStringLiteral("0"), this), QStringLiteral("Label1"), 1020, 3480, 1215, 255);
    Label3 = place(new QLabel(QStringLiteral("QSOs:"), this), QStringLiteral("Label3"), 240, 3840, 735, 255);
    Label2 = place(new QLabel(QStringLiteral("0"), this), QStringLiteral("Label2"), 1020, 3840, 1215, 255);
    for (QLabel* l : {Label1, Label2}) {
        setForeColour(l, darkBlue);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    Command1 = place(new QPushButton(QStringLiteral("Hacer ADIF"), this), QStringLiteral("Command1"), 2400, 3420,
                     2010, 735);

    Frame1 = place(new QGroupBox(QStringLiteral("Frame1"), this), QStringLiteral("Frame1"), 120, 5400, 4290, 1215);
    List1 = place(new QListWidget(Frame1), QStringLiteral("List1"), 120, 240, 4050, 855);
    // A work list, out of sight: no reader is given it.
    Frame1->setVisible(false);
    ListView1->setAccessibleName(QStringLiteral("Logs"));

    connect(Command1, &QPushButton::clicked, this, &BackupWindow::ExportWholeBaseAsAdif);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &BackupWindow::SortBackupLogList);
    OnModelessWindowActivation(this, [this] { WarnIfBackupTooLargeForImport(); });

    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

bool BackupWindow::FillBackupWindow()
{
    Command1->setEnabled(true);
    List1->clear();
    ListView1->clear();
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("Log"), QStringLiteral("QSOs")});
    ListView1->setColumnWidth(0, twips(3000));
    ListView1->setColumnWidth(1, twips(1000));
    Label1->setText(QStringLiteral("0"));
    Label2->setText(QStringLiteral("0"));

    QList<LogCount> logs;
    QString error;
    if (!ListLogsWithCounts(&logs, &error)) {
        platform().dialogs->message(this, QStringLiteral("No se pudo leer la lista de logs:\n%1").arg(error),
                                    MsgIcon::Exclamation);
        return false;
    }
    AppState& s = app();
    const QBrush darkGreen(colourFromWin(0x4000));
    qint64 total = 0;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(logs.size());
    for (const LogCount& log : logs) {
        s.ListedQsoCount = log.qsos;
        List1->addItem(QStringLiteral("%1 (%2 QSOs)").arg(log.name).arg(s.ListedQsoCount));
        auto* row = new LogItem({log.name, QString::number(s.ListedQsoCount)});
        row->setForeground(1, darkGreen);
        rows.append(row);
        total += s.ListedQsoCount;
        s.ListedQsoCount = 0;
    }
    ListView1->addTopLevelItems(rows);
    applySort();
    Label1->setText(QString::number(List1->count()));
    Label2->setText(QString::number(total));
    return true;
}

void BackupWindow::WarnIfBackupTooLargeForImport()
{
    if (LeadingNumber(Label2->text()) <= 10000)
        return;
    platform().dialogs->message(this,
                                QStringLiteral("El ADIF tiene mas de 10.000 QSOs!\r\n"
                                               "No podrá ser importado a VODadoza Tirvane, si para\r\n"
                                               "algún otro logger. Haga BackUp de la base."),
                                MsgIcon::Exclamation);
}

void BackupWindow::SortBackupLogList(int column)
{
    m_sortKey = column;
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortOn = true;
    applySort();
}

void BackupWindow::applySort()
{
    // A sort once chosen stays in force for every filling, until the window is closed.
    if (!m_sortOn)
        return;
    ListView1->sortItems(m_sortKey, m_sortOrder);
    ListView1->header()->setSortIndicatorShown(true);
    ListView1->header()->setSortIndicator(m_sortKey, m_sortOrder);
}

void BackupWindow::ExportWholeBaseAsAdif()
{
    const Adif::SaveResult result = Adif::AdifSaveFlow(
        this,
        [](QByteArray* records, const std::function<bool()>& spill, int* lossyQsos, QString* error) {
            // A long base keeps the windows drawn while it is read (the button is disabled,
            // and no input is taken meanwhile), and goes to the file a part at a time.
            return Backup::BackupRecords(
                records, error,
                [&spill](int) {
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                    return spill();
                },
                lossyQsos);
        },
        // Enabled again only by the next filling from the menu.
        [this] { Command1->setEnabled(false); });
    if (result == Adif::SaveResult::Saved)
        Windows::form1()->ListView2->setVisible(true);
}

void BackupWindow::closeEvent(QCloseEvent* e)
{
    // The close box unloads the window: the next use starts from its design state.
    QDialog::closeEvent(e);
    if (e->isAccepted())
        deleteLater();
}

void ShowAdifBackupWindow()
{
    BackupWindow* w = Windows::form15();
    w->FillBackupWindow();
    if (w->isVisible()) {
        w->raise();
        w->activateWindow();
    } else {
        w->show();
    }
}

void BackupDatabaseFile(QWidget* owner)
{
    QApplication::processEvents();
    const QString target = Backup::DatedCopyPath(platform().clock->now().date());
    QString error;
    if (Backup::CopyDatabase(target, &error))
        platform().dialogs->message(owner, target + QStringLiteral(" creada!"), MsgIcon::Information);
    else
        platform().dialogs->message(owner, QStringLiteral("No se pudo crear la copia %1:\n%2").arg(target, error),
                                    MsgIcon::Critical);
}
