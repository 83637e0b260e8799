#include "platform/dialogs.h"

#include "platform/guardedfiles.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QKeyEvent>
#include <QMimeDatabase>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

QString Dialogs::boxTitle(const QString& title)
{
    return title.isEmpty() ? QString::fromLatin1(kProgramTitle) : title;
}

namespace {
// While a dialog's loop ends: the keys that come after the dialog has gone, before the code
// that asked it has had the answer, wait for that code to be done. The loop goes on handling
// events a while after the dialog has gone (on a busy machine, or as a screen reader asks the
// program about the dialog gone), and the keys would reach the window beneath before the code
// puts the focus where the answer sends it ("Falta el Corresponsal!": the callsign box), which
// then undoes them (a Tab typed at once moved the focus on, and it went back). Made before
// the dialog's loop runs; its end hands the keys on in their order, as if typed after.
class KeysAfterDialog : public QObject {
public:
    explicit KeysAfterDialog(QDialog* dialog)
        : m_dialog(dialog)
    {
        qApp->installEventFilter(this); // the latest filter: it sees the keys before the others
    }
    ~KeysAfterDialog() override
    {
        qApp->removeEventFilter(this);
        if (m_held.isEmpty())
            return;
        // Once the code is done (the program's loop runs again), each key goes where keys go
        // then, at once, as the window system hands them over.
        QTimer::singleShot(0, qApp, [held = m_held] {
            QWindowSystemInterface::setSynchronousWindowSystemEvents(true);
            for (const Key& k : held) {
                QWindow* target = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : k.window.data();
                if (target)
                    QWindowSystemInterface::handleExtendedKeyEvent(target, k.timestamp, k.type, k.key, k.modifiers,
                                                                   k.scanCode, k.virtualKey, k.nativeModifiers, k.text,
                                                                   k.autoRepeat, k.count);
            }
            QWindowSystemInterface::setSynchronousWindowSystemEvents(false);
        });
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (watched == m_dialog && type == QEvent::Show)
            m_shown = true;
        if (!m_shown || !m_dialog || m_dialog->isVisible() || !event->spontaneous())
            return false;
        if (type == QEvent::ShortcutOverride) { // no shortcut now: the key waits
            event->accept();
            return true;
        }
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWindowType())
            return false;
        const auto* e = static_cast<QKeyEvent*>(event);
        m_held.append({static_cast<QWindow*>(watched), e->timestamp(), type, e->key(), e->modifiers(),
                       e->nativeScanCode(), e->nativeVirtualKey(), e->nativeModifiers(), e->text(), e->isAutoRepeat(),
                       ushort(e->count())});
        return true;
    }

private:
    struct Key {
        QPointer<QWindow> window;
        ulong timestamp;
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
        quint32 virtualKey;
        quint32 nativeModifiers;
        QString text;
        bool autoRepeat;
        ushort count;
    };
    QPointer<QDialog> m_dialog;
    bool m_shown = false;
    QList<Key> m_held;
};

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
    KeysAfterDialog keys(&dialog);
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
    const int answer = [&] {
        KeysAfterDialog keys(&box);
        return box.exec();
    }();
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
    QInputDialog dialog(parent);
    dialog.setWindowTitle(boxTitle(title));
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    dialog.setTextEchoMode(QLineEdit::Normal);
    KeysAfterDialog keys(&dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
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
