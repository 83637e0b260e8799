#include "contest/contestwindow.h"

#include "contest/mastercheck.h"
#include "core/state.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

// The MasterCheck box: the master list's calls that begin with the typed call, then its near
// misses with each character coloured, and a double click that takes a listed call.

namespace {
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);

QTextCursor endOf(QTextEdit* box, const QColor& colour)
{
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(colour);
    cursor.setCharFormat(format);
    return cursor;
}
}

void ContestWindow::ShowMasterCheckMatches(const QString& call)
{
    const QList<MasterCheckLine> lines = MatchMasterCalls(app().MasterCalls, call);
    MCheck->setUndoRedoEnabled(false);
    MCheck->clear();
    List1->clear();
    List2->clear();
    // One edit: the box lays out its lines once.
    QTextCursor batch(MCheck->document());
    batch.beginEditBlock();
    QStringList listed;
    for (const MasterCheckLine& line : lines) {
        if (line.marks.isEmpty()) {
            AppendMasterCheckCall(kBlue, line.call);
        } else {
            for (int i = 0; i < line.call.size(); ++i)
                AppendMasterCheckText(line.marks.at(i) == QLatin1Char('-') ? kBlue : kRed, line.call.mid(i, 1), QString());
            AppendMasterCheckText(kWhite, QString(), QStringLiteral("ENTER"));
        }
        listed << line.call;
    }
    batch.endEditBlock();
    // The lines written push the caret to their end; it waits on the first call.
    if (!MCheck->hasFocus())
        MCheck->moveCursor(QTextCursor::Start);
    List1->addItems(listed);
    List2->addItems(listed);
}

void ContestWindow::AppendMasterCheckCall(const QColor& colour, const QString& call)
{
    // Each listed call ends its line.
    QTextCursor cursor = endOf(MCheck, colour);
    cursor.insertText(call);
    cursor.insertBlock();
}

void ContestWindow::AppendMasterCheckText(const QColor& colour, const QString& text, const QString& mode)
{
    QTextCursor cursor = endOf(MCheck, colour);
    cursor.insertText(text);
    if (mode == QLatin1String("ENTER"))
        cursor.insertBlock();
}

void ContestWindow::PickMasterCheckCall(int line)
{
    // Line k of the box is item k of List1; a line without a call changes nothing.
    if (line < 0 || line >= List1->count())
        return;
    const QString call = List1->item(line)->text().remove(QLatin1Char('\n'));
    Corresponsal->setText(call);
    focusIfPossible(RSR);
}
