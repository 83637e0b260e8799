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

class FakeShell : public Shell {
public:
    QStringList opened;
    QList<QStringList> started;
    bool noProgram = false; // the desktop has no program for what is opened
    bool openFile(const QString& pathOrUrl) override
    {
        opened << pathOrUrl;
        return !noProgram;
    }
    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        started << (QStringList{program} + arguments);
        return true;
    }
};
