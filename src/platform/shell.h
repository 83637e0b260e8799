#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// Opens files and addresses with the desktop's program, starts programs.
class Shell {
public:
    virtual ~Shell() = default;
    virtual bool openFile(const QString& pathOrUrl) = 0;
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
};

class DesktopShell : public Shell {
public:
    bool openFile(const QString& pathOrUrl) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
};
