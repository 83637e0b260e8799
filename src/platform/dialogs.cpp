#include "platform/dialogs.h"

#include "platform/guardedfiles.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeDatabase>

QString Dialogs::boxTitle(const QString& title)
{
    return title.isEmpty() ? QString::fromLatin1(kProgramTitle) : title;
}

namespace {
// Icons and types of the listed files from their names alone. The stock provider reads a file's
// first bytes to guess its type, and every open and close of base0.db by this process drops
// the locks SQLite holds on it (POSIX locks belong to the process, not to the descriptor):
// another program could then checkpoint the base and remove its write-ahead log under us.
class NameOnlyIcons : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QFileIconProvider::icon(QAbstractFileIconProvider::Folder);
        const QIcon plain = QFileIconProvider::icon(QAbstractFileIconProvider::File);
        if (!info.isFile())
            return plain;
        const QMimeType type = m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), plain));
    }
    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info); // folders, links and drives: no file is read
        const QMimeType type = m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

private:
    QMimeDatabase m_types;
};

// Every file dialog of the program: Qt's own (a desktop's dialog would look into the files
// itself), with the name-only icons set before it lists anything.
QString runFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                      bool save)
{
    static NameOnlyIcons icons;
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&icons);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The program asks about an existing file itself, in its own words: the dialog must
        // not ask first.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QMessageBox::StandardButton toButton(MsgResult r)
{
    switch (r) {
    case MsgResult::Yes: return QMessageBox::Yes;
    case MsgResult::No: return QMessageBox::No;
    case MsgResult::Cancel: return QMessageBox::Cancel;
    case MsgResult::Ok: break;
    }
    return QMessageBox::Ok;
}
}

MsgResult QtDialogs::message(QWidget* parent, const QString& text, MsgIcon icon, MsgButtons buttons,
                             MsgResult defaultButton, const QString& title)
{
    QMessageBox box(parent);
    box.setWindowTitle(boxTitle(title));
    box.setText(text);
    switch (icon) {
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::None: break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setButtonText(QMessageBox::Yes, QStringLiteral("Sí"));
        box.setButtonText(QMessageBox::No, QStringLiteral("No"));
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setButtonText(QMessageBox::Cancel, QStringLiteral("Cancelar"));
        break;
    }
    box.setDefaultButton(toButton(defaultButton));
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: break;
    }
    return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
}

QString QtDialogs::input(QWidget* parent, const QString& prompt, const QString& title, const QString& defaultText)
{
    bool ok = false;
    QString text = QInputDialog::getText(parent, boxTitle(title), prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

QString Dialogs::openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                          bool* refused)
{
    return checked(parent, openFileDialog(parent, title, folder, filter), refused);
}

QString Dialogs::saveFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                          bool* refused)
{
    return checked(parent, saveFileDialog(parent, title, folder, filter), refused);
}

QString Dialogs::checked(QWidget* parent, const QString& path, bool* refused)
{
    const bool refuse = refuseGuardedFile(parent, path);
    if (refused)
        *refused = refuse;
    return refuse ? QString() : path;
}

bool Dialogs::refuseGuardedFile(QWidget* parent, const QString& path)
{
    if (!GuardedFiles::isGuarded(path))
        return false;
    message(parent, GuardedFiles::refusal(path), MsgIcon::Exclamation);
    return true;
}

QString QtDialogs::openFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    return runFileDialog(parent, title, folder, filter, false);
}

QString QtDialogs::saveFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    return runFileDialog(parent, title, folder, filter, true);
}
