#include "platform/dialogs.h"

#include "platform/guardedfiles.h"
#include "platform/heldkeys.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>

#include <memory>
#include <optional>
#include <utility>

QString Dialogs::boxTitle(const QString& title)
{
    return title.isEmpty() ? QString::fromLatin1(kProgramTitle) : title;
}

namespace {
// A dialog's close hands the keyboard over to the window beneath with no gap: the window
// system's keyboard is kept for that window before the dialog goes (keys typed in between
// would reach no window of the program, and be lost), and the keys typed from then on wait
// until the code that asked the dialog has acted on the answer ("Falta el Corresponsal!": the
// focus back in the callsign box), then act there in their order.
class DialogHandOver {
public:
    explicit DialogHandOver(QDialog* dialog)
        : m_dialog(dialog), m_activeBefore(QApplication::activeWindow())
    {
    }
    DialogHandOver(const DialogHandOver&) = delete;
    DialogHandOver& operator=(const DialogHandOver&) = delete;
    ~DialogHandOver() { ended(); }
    // The code that asked the dialog is done with it: the keys that wait go where it left the
    // keyboard.
    void ended()
    {
        if (!m_held)
            return;
        KeepKeyboardFor(m_beneath, true);
        m_held.reset();
    }
    // The dialog is about to go.
    void closing()
    {
        if (m_held || !m_dialog)
            return;
        m_beneath = WindowBeneath(m_dialog, m_activeBefore);
        KeepKeyboardFor(m_beneath, false);
        m_held.emplace();
    }

private:
    QPointer<QDialog> m_dialog;
    QPointer<QWidget> m_activeBefore;
    QPointer<QWidget> m_beneath;
    std::optional<KeysHeld> m_held;
};

// A dialog of the program: it tells its hand-over before it goes.
template <typename D>
class HandingOver : public D {
public:
    template <typename... Args>
    explicit HandingOver(Args&&... args)
        : D(std::forward<Args>(args)...), m_handOver(this)
    {
    }
    // Every way a dialog closes (an answer, Esc, a message box's button, the program) hides it
    // here, before its window leaves the screen.
    void setVisible(bool visible) override
    {
        if (!visible && this->isVisible())
            m_handOver.closing();
        D::setVisible(visible);
    }
    void ended() { m_handOver.ended(); }

private:
    DialogHandOver m_handOver;
};

// A dialog of the program, destroyed once the keys typed as it closed have come (see
// DestroyOnceSettled()).
template <typename D>
struct DestroyedOnceSettled {
    void operator()(HandingOver<D>* dialog) const
    {
        dialog->ended();
        DestroyOnceSettled(dialog);
    }
};
template <typename D, typename... Args>
std::unique_ptr<HandingOver<D>, DestroyedOnceSettled<D>> newDialog(Args&&... args)
{
    return std::unique_ptr<HandingOver<D>, DestroyedOnceSettled<D>>(new HandingOver<D>(std::forward<Args>(args)...));
}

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
    auto dialog = newDialog<QFileDialog>(parent, title, folder, filter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setIconProvider(&icons);
    if (save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // The program asks about an existing file itself, in its own words: the dialog must
        // not ask first.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles().value(0);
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
    auto box = newDialog<QMessageBox>(parent);
    box->setWindowTitle(boxTitle(title));
    box->setText(text);
    switch (icon) {
    case MsgIcon::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box->setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box->setIcon(QMessageBox::Question); break;
    case MsgIcon::Information: box->setIcon(QMessageBox::Information); break;
    case MsgIcon::None: break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box->setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::YesNo:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setButtonText(QMessageBox::Yes, QStringLiteral("Sí"));
        box->setButtonText(QMessageBox::No, QStringLiteral("No"));
        break;
    case MsgButtons::OkCancel:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->setButtonText(QMessageBox::Cancel, QStringLiteral("Cancelar"));
        break;
    }
    box->setDefaultButton(toButton(defaultButton));
    const int answer = box->exec();
    switch (answer) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: break;
    }
    return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
}

QString QtDialogs::input(QWidget* parent, const QString& prompt, const QString& title, const QString& defaultText)
{
    // QInputDialog::getText() as it is, with the keys after it held.
    auto dialog = newDialog<QInputDialog>(parent);
    dialog->setWindowTitle(boxTitle(title));
    dialog->setLabelText(prompt);
    dialog->setTextValue(defaultText);
    dialog->setTextEchoMode(QLineEdit::Normal);
    return dialog->exec() == QDialog::Accepted ? dialog->textValue() : QString();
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
