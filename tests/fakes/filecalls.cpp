#include "fakes/filecalls.h"

#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
std::mutex g_mutex;
// Set while a fault is asked for, so that the calls without one cost nothing more.
std::atomic<bool> g_writeFault{false};
std::atomic<bool> g_readAction{false};
std::string g_writeFolder; // with its closing "/"
int g_writeError = 0;
std::string g_readPath;
std::function<void()> g_act;

// The path the descriptor stands for, as the system names it (links resolved).
std::string pathOf(int fd)
{
    char link[40];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target);
    return n > 0 ? std::string(target, size_t(n)) : std::string();
}

std::string systemPath(const QString& path)
{
    return QFileInfo(path).canonicalFilePath().toStdString();
}
}

FailingWrites::FailingWrites(const QString& folder, int code)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_writeFolder = systemPath(folder) + "/";
    g_writeError = code;
    g_writeFault = true;
}

FailingWrites::~FailingWrites()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_writeFault = false;
    g_writeError = 0;
}

BeforeFirstRead::BeforeFirstRead(const QString& path, std::function<void()> act)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_readPath = systemPath(path);
    g_act = std::move(act);
    g_readAction = true;
}

BeforeFirstRead::~BeforeFirstRead()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_readAction = false;
    g_act = nullptr;
}

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    if (g_writeFault) {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_writeError != 0 && pathOf(fd).starts_with(g_writeFolder)) {
            errno = g_writeError;
            return -1;
        }
    }
    return ssize_t(::syscall(SYS_write, fd, data, size));
}

extern "C" ssize_t read(int fd, void* data, size_t size)
{
    if (g_readAction) {
        std::function<void()> act;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            if (g_act && pathOf(fd) == g_readPath) {
                act = std::move(g_act);
                g_act = nullptr;
                g_readAction = false;
            }
        }
        if (act)
            act(); // outside the lock: it may read and write files itself
    }
    return ssize_t(::syscall(SYS_read, fd, data, size));
}
