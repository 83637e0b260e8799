#include "testsupport.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "formats/textfile.h"
#include "platform/platform.h"
#include "store/database.h"
#include "ui/lifecycle.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// The folders mounted by the running test, last first: undone when its TestEnv ends.
QStringList g_mounts;

void unmountAll()
{
    while (!g_mounts.isEmpty())
        ::umount2(QFile::encodeName(g_mounts.takeLast()).constData(), MNT_DETACH);
}

bool mountAt(const QString& folder, const QString& source, const char* type, unsigned long flags,
             const QByteArray& options, QString* why)
{
    QDir().mkpath(folder);
    if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(folder).constData(), type, flags,
                options.isEmpty() ? nullptr : options.constData())
        != 0) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    g_mounts << folder;
    return true;
}
}

bool mountTmpfs(const QString& folder, qint64 size, QString* why)
{
    return mountAt(folder, QStringLiteral("tmpfs"), "tmpfs", 0, "size=" + QByteArray::number(size), why);
}

bool mountBind(const QString& source, const QString& folder, QString* why)
{
    return mountAt(folder, source, nullptr, MS_BIND, {}, why);
}

bool remountReadOnly(const QString& folder, QString* why)
{
    if (::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

TestEnv::TestEnv()
{
    Windows::destroyAll();
    Db::close();
    app() = AppState{};
    ResetProgramEnded();
    ProgramFolder::set(m_dir.path());
    install();
}

TestEnv::~TestEnv()
{
    Windows::destroyAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Db::close();
    uninstall();
    unmountAll(); // before the folder is removed
}

QString TestEnv::file(const QString& name) const
{
    return m_dir.filePath(name);
}

void TestEnv::writeFile(const QString& name, const QStringList& lines) const
{
    TextFile::writeLines(file(name), lines);
}

void TestEnv::writeRaw(const QString& name, const QByteArray& bytes) const
{
    QFile f(file(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

QStringList TestEnv::readFile(const QString& name) const
{
    QStringList lines;
    TextFile::readLines(file(name), &lines);
    return lines;
}

QByteArray TestEnv::readRaw(const QString& name) const
{
    QFile f(file(name));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void TestEnv::copyShipped() const
{
    QString error;
    ProgramFolder::prepare(m_dir.path(), &error);
}

void TestEnv::addQsos(const QString& log, int n, const QDateTime& base) const
{
    Db::begin();
    for (int k = 1; k <= n; ++k) {
        const QDateTime t = base.addSecs(60LL * k);
        QsoRow r;
        r.Modo = QStringLiteral("SSB");
        r.Banda = QStringLiteral("40m");
        r.MyCall = QStringLiteral("LU1ZZZ");
        r.Estacion = QStringLiteral("LU%1ABC").arg(k);
        r.Fecha = t.toString(QStringLiteral("dd/MM/yyyy"));
        r.Hora = t.toString(QStringLiteral("HH:mm:ss"));
        r.RSE = QStringLiteral("59");
        r.RSR = QStringLiteral("59");
        r.NombreLog = log;
        r.Frecuencia = QStringLiteral("7.050");
        r.LdA = QStringLiteral("1");
        QsoStore::insert(QStringLiteral("Tabla1"), r, nullptr);
    }
    Db::commit();
}

QsoRow testQso(const QString& station, const QString& date, const QString& time, const QString& log)
{
    QsoRow r;
    r.Modo = QStringLiteral("SSB");
    r.Banda = QStringLiteral("40m");
    r.MyCall = QStringLiteral("LU1ZZZ");
    r.Estacion = station;
    r.Fecha = date;
    r.Hora = time;
    r.RSE = QStringLiteral("59");
    r.RSR = QStringLiteral("57");
    r.Obs = QStringLiteral("obs ") + station;
    r.Operador = QStringLiteral("LU2OPR");
    r.NombreLog = log;
    r.Frecuencia = QStringLiteral("7.050");
    r.LdA = QStringLiteral("1");
    return r;
}

qint64 insertQso(const QsoRow& row)
{
    qint64 id = 0;
    if (!QsoStore::insert(QStringLiteral("Tabla1"), row, &id))
        qFatal("insert failed");
    return id;
}

QStringList comboItems(const QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

void addTangledLog(const QString& log, int n, bool gaps)
{
    Db::begin();
    for (int i = 0; i < n; ++i) {
        const int k = int((qint64(i) * 37) % n); // a scrambled order of insertion
        QVariant fecha = QStringLiteral("2024-01-0%1").arg(1 + k % 3);
        QVariant hora = k % 4 == 0 ? QStringLiteral("09:00") : QStringLiteral("10:00:00");
        if (gaps) {
            if (k % 5 == 0)
                hora = QVariant();
            else if (k % 7 == 0)
                hora = QStringLiteral("");
            if (k % 11 == 0)
                fecha = QVariant();
            else if (k % 13 == 0)
                fecha = QStringLiteral("");
        }
        Db::exec(QStringLiteral("INSERT INTO Tabla1 (Modo, Estacion, Fecha, Hora, [Nombre Log]) VALUES ('CW', ?, ?, ?, ?)"),
                 {QStringLiteral("LU%1X").arg(k), fecha, hora, log});
    }
    Db::commit();
}

FullDisk::FullDisk()
{
    std::signal(SIGXFSZ, SIG_IGN); // a write beyond the limit then fails with EFBIG
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    m_limit = r.rlim_cur;
    r.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &r);
}

FullDisk::~FullDisk()
{
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = m_limit;
    setrlimit(RLIMIT_FSIZE, &r);
}

QString makeNoPlainFile(const TestEnv& env, const QString& kind, const QString& name)
{
    const QString path = env.file(name);
    const QByteArray native = QFile::encodeName(path);
    bool made = false;
    if (kind == "dispositivo") {
        made = QFile::link("/dev/zero", path);
    } else if (kind == "fifo") {
        made = ::mkfifo(native.constData(), 0600) == 0;
    } else if (kind == "socket") {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        made = fd >= 0 && size_t(native.size()) < sizeof(address.sun_path);
        if (made) {
            std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
            made = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        }
        if (fd >= 0)
            ::close(fd); // the socket's name stays in the folder
    } else if (kind == "carpeta") {
        made = QDir().mkdir(path);
    } else if (kind == "enorme") {
        QFile f(path);
        made = f.open(QIODevice::WriteOnly) && f.resize(qint64(2) << 30);
    }
    if (!made)
        qFatal("could not make a %s at %s", qPrintable(kind), native.constData());
    return path;
}

BoundedReading::BoundedReading(const QStringList& fifos)
{
    rlimit r{};
    getrlimit(RLIMIT_AS, &r);
    m_limit = r.rlim_cur;
    // The size the process maps now, in pages: the first number of /proc/self/statm.
    QFile statm(QStringLiteral("/proc/self/statm"));
    const rlim_t mapped = statm.open(QIODevice::ReadOnly)
                              ? rlim_t(statm.readLine().split(' ').value(0).toULongLong()) * rlim_t(::sysconf(_SC_PAGESIZE))
                              : 0;
    const rlim_t cap = mapped + (rlim_t(1) << 30);
    if (mapped > 0 && (r.rlim_cur == RLIM_INFINITY || cap < r.rlim_cur)) {
        r.rlim_cur = cap;
        setrlimit(RLIMIT_AS, &r);
    }
    QList<QByteArray> names;
    for (const QString& f : fifos) {
        struct stat st {};
        if (::stat(QFile::encodeName(f).constData(), &st) == 0 && S_ISFIFO(st.st_mode))
            names << QFile::encodeName(f); // other paths given are left alone
    }
    if (names.isEmpty())
        return;
    m_writer = std::thread([this, names] {
        while (!m_stop) {
            for (const QByteArray& name : names) {
                // Opens only while a reader has the pipe open or waits in its open().
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_opened = true;
                    ::close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

BoundedReading::~BoundedReading()
{
    m_stop = true;
    if (m_writer.joinable())
        m_writer.join();
    rlimit r{};
    getrlimit(RLIMIT_AS, &r);
    r.rlim_cur = m_limit;
    setrlimit(RLIMIT_AS, &r);
}

void FillDatabase()
{
    QSqlQuery q(Db::connection());
    QVERIFY(q.exec("PRAGMA page_count") && q.next());
    QVERIFY(q.exec(QStringLiteral("PRAGMA max_page_count=%1").arg(q.value(0).toInt())));
    for (int size : {500, 50, 1}) {
        for (int i = 0; i < 1000 && Db::exec("INSERT INTO Tabla1 (Obs) VALUES (?)", {QString(size, 'x')}); ++i) {
        }
    }
}

QString databaseNamedAs(const TestEnv& env, const QString& kind, const QString& name)
{
    QString error;
    if (!Db::open(&error))
        qFatal("the test's base cannot be opened: %s", qPrintable(error));
    const QString base = Db::fileName();
    if (kind == QLatin1String("base0.db"))
        return base;
    const QString journal = QFileInfo(base).fileName() + QStringLiteral("-journal");
    const QString folder = QFileInfo(env.file(name)).path();
    if (kind == QLatin1String("-journal por un montaje")) {
        QString why;
        return mountBind(env.dir(), folder, &why) ? folder + QLatin1Char('/') + journal : QString();
    }
    if (kind == QLatin1String("-journal por enlace y ..")) {
        QDir().mkpath(folder);
        QDir().mkpath(env.file(QStringLiteral("sub")));
        if (!QFile::link(env.file(QStringLiteral("sub")), folder + QStringLiteral("/sl")))
            qFatal("cannot link %s/sl", qPrintable(folder));
        return folder + QStringLiteral("/sl/../") + journal;
    }
    if (kind.startsWith(QLatin1Char('-')))
        return base + kind;
    const QString link = env.file(name);
    QDir().mkpath(QFileInfo(link).path());
    QFile::remove(link);
    if (kind == QLatin1String("enlace")) {
        if (!QFile::link(base, link))
            qFatal("cannot link %s", qPrintable(link));
    } else if (kind == QLatin1String("enlace duro")) {
        if (::link(QFile::encodeName(base).constData(), QFile::encodeName(link).constData()) != 0)
            qFatal("cannot make the hard link %s", qPrintable(link));
    } else {
        qFatal("unknown kind of name %s", qPrintable(kind));
    }
    return link;
}

void addDatabaseNameRows(const QStringList& kinds)
{
    QTest::addColumn<QString>("kind");
    for (const QString& k : kinds)
        QTest::newRow(qPrintable(k)) << k;
}

QString ownDatabaseRefusal(const QString& path)
{
    return QStringLiteral("El archivo\r\n") + path
           + QStringLiteral("\r\nes la base de datos del programa; no se puede usar aquí.");
}

int qsosInTheDatabaseFile()
{
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(Db::fileName());
    int count = -1;
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM Tabla1 WHERE Modo<>''", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            count = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return count;
}

bool tableHasColumn(const QString& table, const QString& column)
{
    QSqlQuery q;
    return Db::select(q, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name=?"), {table, column})
           && q.next() && q.value(0).toInt() == 1;
}

void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        const int key = c.isLetter() && c.unicode() < 128 ? c.toUpper().unicode() : c.unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

bool chooseFromContextMenu(QLineEdit* box, const QString& entry)
{
    const QPoint at = box->rect().center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
    QApplication::sendEvent(box, &e);
    const QList<QMenu*> menus = box->findChildren<QMenu*>();
    if (menus.isEmpty())
        return false;
    QMenu* menu = menus.last();
    bool chosen = false;
    for (QAction* a : menu->actions()) {
        if (a->text().section(QLatin1Char('\t'), 0, 0) == entry && a->isEnabled()) {
            a->trigger();
            chosen = true;
        }
    }
    menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window is active again once the menu is gone, as on a desktop.
    box->window()->activateWindow();
    QApplication::setActiveWindow(box->window());
    waitActive(box->window());
    return chosen;
}

void pasteFromContextMenu(QLineEdit* box, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QVERIFY(chooseFromContextMenu(box, QLineEdit::tr("&Paste")));
}

void pump(int ms)
{
    QCoreApplication::processEvents();
    if (ms > 0)
        QTest::qWait(ms);
}

int deadlineMs()
{
    const int function = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT");
    return function > 20000 ? function - 10000 : 290000; // QTest's own default is 300 s
}

QString lineTimes(const FakeSerialFactory& serial, qint64 t0)
{
    QStringList out;
    for (const auto& e : serial.events) {
        if (e.what == QLatin1String("DTR") || e.what == QLatin1String("RTS"))
            out << QStringLiteral("%1 %2 @ +%3 ms").arg(e.what).arg(e.on ? 1 : 0).arg(e.ms - t0);
    }
    return out.isEmpty() ? QStringLiteral("no change") : out.join(QStringLiteral(", "));
}

QString focusedWidgetName()
{
    const QWidget* w = QApplication::focusWidget();
    return w ? QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName()
             : QStringLiteral("none");
}

void keyToWindow(QWidget* window, QEvent::Type type, int key, bool autoRepeat)
{
    const char ascii = QTest::keyToAscii(Qt::Key(key));
    qt_handleKeyEvent(window->windowHandle(), type, key, Qt::NoModifier,
                      ascii ? QString(QLatin1Char(ascii)) : QString(), autoRepeat);
}

void keyClickToWindow(QWidget* window, int key)
{
    keyToWindow(window, QEvent::KeyPress, key);
    keyToWindow(window, QEvent::KeyRelease, key);
    pump();
}

void typeWithPauses(QWidget* window, const QString& keys)
{
    const QStringList parts = keys.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            QTest::qWait(QApplication::keyboardInputInterval() + 200);
        for (QChar c : parts.at(i))
            keyClickToWindow(window, c.toUpper().unicode());
    }
}

QMenuBar* clickMenuThenEscape(QMainWindow* window, QMenu* menu)
{
    QMenuBar* bar = window->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); })) {
        qWarning("the menu %s did not open", qPrintable(menu->title()));
        return nullptr;
    }
    // The menu is up before Esc: the platform has made its window the active one.
    pump();
    keyClickToWindow(window, Qt::Key_Escape);
    if (!QTest::qWaitFor([menu] { return !menu->isVisible(); }) || QApplication::focusWidget() != bar ||
        bar->activeAction() != menu->menuAction()) {
        qWarning() << "the menu bar does not hold the keyboard after Esc:" << menu->isVisible()
                   << QApplication::focusWidget() << bar->activeAction();
        return nullptr;
    }
    return bar;
}

void showActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    waitActive(w);
    pump();
}

void waitActive(QWidget* w)
{
    QVERIFY2(QTest::qWaitForWindowActive(w), qPrintable(w->objectName() + QStringLiteral(" did not become active")));
}

QStringList listEntries(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void doubleClickRow(QListWidget* list, int row)
{
    QListWidgetItem* item = list->item(row);
    list->setCurrentItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

int chosenRow(const QAbstractItemView* list)
{
    const QModelIndex current = list->currentIndex();
    if (!current.isValid() || !list->selectionModel()->isSelected(current.siblingAtColumn(0)))
        return -1;
    return current.row();
}

QString describeResult(const CallResult& r)
{
    switch (r.kind) {
    case CallResult::Text: return QStringLiteral("text \"%1\"").arg(r.text);
    case CallResult::NoValue: return QStringLiteral("no value");
    case CallResult::False: return QStringLiteral("false");
    }
    return {};
}

RealMessageBoxes::RealMessageBoxes()
    : m_previous(platform().dialogs)
{
    platform().dialogs = &m_dialogs;
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        texts << box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    m_timer.start();
}

RealMessageBoxes::~RealMessageBoxes()
{
    platform().dialogs = m_previous;
}

ModalWatch::ModalWatch(std::function<void(QWidget*)> act)
    : m_act(std::move(act))
{
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        m_timer.stop();
        m_seen = true;
        m_act(modal);
        if (modal->isVisible())
            modal->close();
    });
    m_timer.start();
}

QByteArray fixtureBytes(const QString& name)
{
    QFile f(QStringLiteral(TIRVANE_FIXTURES "/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

QByteArray utf16(const QString& text, bool bigEndian, bool mark)
{
    QByteArray out = mark ? QByteArray(bigEndian ? "\xFE\xFF" : "\xFF\xFE") : QByteArray();
    out.reserve(out.size() + 2 * text.size());
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

bool readAdifIndependently(const QString& file, QJsonObject* parsed, QString* why)
{
    const QString modules = QStringLiteral(TIRVANE_NPM_DIR);
    if (!QFile::exists(modules + "/node_modules/adif-parser-ts/package.json")) {
        *why = QStringLiteral("adif-parser-ts is not installed: run ./test.sh, which installs it into build/npm");
        return false;
    }
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral(TIRVANE_TEST_TOOLS "/read_adif.js"), modules, file});
    if (!node.waitForFinished(30000)) {
        *why = QStringLiteral("node did not run: install Debian's nodejs (./test.sh does)");
        return false;
    }
    if (node.exitCode() != 0) {
        *why = QString::fromLocal8Bit(node.readAllStandardError());
        return false;
    }
    *parsed = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    return true;
}

QJsonObject adifRecord(std::initializer_list<std::pair<const char*, QString>> fields)
{
    QJsonObject o;
    for (const auto& [k, v] : fields)
        o.insert(QLatin1String(k), v);
    return o;
}

void addMenuBarKeyRows()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Left") << int(Qt::Key_Left);
    QTest::newRow("Right") << int(Qt::Key_Right);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("F1, a window key") << int(Qt::Key_F1);
    QTest::newRow("A, a letter") << int(Qt::Key_A);
}
