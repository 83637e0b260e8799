#include "contest/mastermerge.h"

#include "contest/mastercheckupdate.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

MasterMergeFrame::MasterMergeFrame(QWidget* parent)
    : QGroupBox(parent)
{
    setObjectName(QStringLiteral("Frame6"));
    setGeometry(900, 300, 440, 240);
    auto list = [this](const QString& name, int x) {
        auto* l = named(new QListWidget(this), name);
        l->setGeometry(x, 20, 100, 150);
        return l;
    };
    auto label = [this](const QString& name, int x) {
        auto* l = named(new QLabel(this), name);
        l->setGeometry(x, 176, 100, 20);
        return l;
    };
    List1 = list(QStringLiteral("List1"), 8);
    List2 = list(QStringLiteral("List2"), 116);
    List3 = list(QStringLiteral("List3"), 224);
    List4 = list(QStringLiteral("List4"), 332);
    Label14 = label(QStringLiteral("Label14"), 8);
    Label15 = label(QStringLiteral("Label15"), 116);
    Label16 = label(QStringLiteral("Label16"), 224);
    Label17 = label(QStringLiteral("Label17"), 332);
    Command17 = named(new QPushButton(this), QStringLiteral("Command17"));
    Command17->setGeometry(8, 204, 100, 28);
    connect(Command17, &QPushButton::clicked, this, &MasterMergeFrame::MergeMasterCallList);
    setVisible(false);
}

void MasterMergeFrame::MergeMasterCallList()
{
    MasterList::MergeResult r;
    QString error;
    if (!MasterList::MergeMasterCallList(ProgramFolder::file(QStringLiteral("datos6.txt")), app().MasterCalls,
                                         ProgramFolder::file(QStringLiteral("master_hoy.txt")), &r, &error)) {
        platform().dialogs->message(window(), error, MsgIcon::Critical);
        if (r.merged.isEmpty())
            return;
    }
    List1->addItems(r.newCalls);
    List2->addItems(r.current);
    List3->addItems(r.added);
    List4->addItems(r.merged);
    Label14->setText(QStringLiteral("NUEVO %1").arg(List1->count()));
    Label15->setText(QStringLiteral("ACTUAL %1").arg(List2->count()));
    Label16->setText(QStringLiteral("AGREGA %1").arg(List3->count()));
    Label17->setText(QStringLiteral("QUEDA %1").arg(List4->count()));
}
