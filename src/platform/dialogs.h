#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The program's name: the title of the main window and of every box given no title of its own.
inline const char* kProgramTitle = "VODadoza Tirvane";

enum class MsgIcon { None, Exclamation, Critical, Question, Information };
enum class MsgButtons { Ok, YesNo, OkCancel };
enum class MsgResult { Ok, Yes, No, Cancel };

// Message and input boxes and the file dialogs. Boxes without a title of their own show
// the program's title.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgResult message(QWidget* parent, const QString& text, MsgIcon icon = MsgIcon::Exclamation,
                              MsgButtons buttons = MsgButtons::Ok, MsgResult defaultButton = MsgResult::Ok,
                              const QString& title = QString()) = 0;
    // The typed text; the empty text when cancelled.
    virtual QString input(QWidget* parent, const QString& prompt, const QString& title = QString(),
                          const QString& defaultText = QString()) = 0;
    // The chosen file; the empty text when cancelled. The program's own database is never
    // given: choosing it brings refuseGuardedFile()'s message, and then the empty text, with
    // refused set when asked for.
    QString openFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                     bool* refused = nullptr);
    // The file to write, on the same terms. It never asks about an existing file: the caller
    // does, in its own words.
    QString saveFile(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                     bool* refused = nullptr);
    // When path reaches the program's database (GuardedFiles), tells the operator so and answers
    // true: the caller then leaves the file alone.
    bool refuseGuardedFile(QWidget* parent, const QString& path);

    // The dialogs themselves, as the operator answers them; only openFile() and saveFile() ask them.
    virtual QString openFileDialog(QWidget* parent, const QString& title, const QString& folder,
                                   const QString& filter) = 0;
    virtual QString saveFileDialog(QWidget* parent, const QString& title, const QString& folder,
                                   const QString& filter) = 0;

    // The title a box shows: its own, else the program's.
    static QString boxTitle(const QString& title);

private:
    QString checked(QWidget* parent, const QString& path, bool* refused);
};

class QtDialogs : public Dialogs {
public:
    MsgResult message(QWidget* parent, const QString& text, MsgIcon icon, MsgButtons buttons,
                      MsgResult defaultButton, const QString& title) override;
    QString input(QWidget* parent, const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
    QString saveFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
};
