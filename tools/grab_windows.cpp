// Pictures of the program's main windows for the user's manual: each window is opened the way
// the operator opens it, over a program folder with sample logs, and grabbed to a PNG file.
//
//   grab_windows OUT_DIR
//
// Runs at build time without a display (the offscreen platform), with a clock that stands
// still and no network, so the pictures come out the same on every build.
#include "app/windows.h"
#include "contest/contestchooser.h"
#include "contest/contestlog.h"
#include "contest/contestwindow.h"
#include "core/programfolder.h"
#include "core/state.h"
#include "formats/textfile.h"
#include "main_window/mainwindow.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "fakes/fakes.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "platform/web.h"
#include "store/database.h"
#include "store/province.h"
#include "store/qso.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace {

FakePlatform g_fakes;
QString g_out;
bool g_failed = false;

void wait(int ms)
{
    QElapsedTimer t;
    t.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    while (t.elapsed() < ms);
}

QWidget* shownWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

void save(QWidget* w, const QString& file)
{
    wait(150);
    const QImage picture = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (!picture.save(g_out + QLatin1Char('/') + file)) {
        std::fprintf(stderr, "grab_windows: cannot write %s\n", qPrintable(file));
        g_failed = true;
    }
}

// Opens a window through open(); once the window called name is up, prepare() fills it, the
// picture is taken and leave() closes it (by default, the window's own close). open() may
// return at once (a window that is only shown) or only when the window closes (a modal one).
void grabWindow(const QString& name, const QString& file, const std::function<void()>& open,
                const std::function<void(QWidget*)>& prepare = {},
                const std::function<void(QWidget*)>& leave = [](QWidget* w) { w->close(); })
{
    bool done = false;
    bool opened = false;
    // A modal window is taken once its own event loop runs: before that, it may still be
    // filling itself (events are processed while it loads).
    const int baseLevel = QThread::currentThread()->loopLevel();
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = shownWindow(name);
        if (!w || done)
            return;
        if (!opened && QThread::currentThread()->loopLevel() <= baseLevel)
            return;
        done = true;
        poll.stop();
        if (prepare)
            prepare(w);
        save(w, file);
        if (leave)
            leave(w);
    });
    poll.start();
    open();
    opened = true;
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 10000)
        wait(50);
    if (!done) {
        std::fprintf(stderr, "grab_windows: window %s did not open\n", qPrintable(name));
        g_failed = true;
    }
    wait(100);
}

QsoRow qso(const QString& station, const QString& date, const QString& time, const QString& mode,
           const QString& freq, const QString& band, const QString& grid, const QString& obs, const QString& lda)
{
    QsoRow r;
    r.Modo = mode;
    r.Banda = band;
    r.MyCall = QStringLiteral("LU1ZZZ");
    r.Estacion = station;
    r.Fecha = date;
    r.Hora = time;
    const bool cw = mode == QLatin1String("CW");
    r.RSE = cw ? QStringLiteral("599") : QStringLiteral("59");
    r.RSR = cw ? QStringLiteral("579") : QStringLiteral("57");
    r.Obs = obs;
    r.Operador = QStringLiteral("LU1ZZZ");
    r.NombreLog = QStringLiteral("Diario");
    r.Frecuencia = freq;
    r.MiGrid = QStringLiteral("FF95");
    r.SuGrid = grid;
    r.LdA = lda;
    QString call = station;
    r.Argento = ProvinceOfCall(call).shown();
    return r;
}

// The sample log "Diario": QSOs with stations of several provinces and countries.
void writeSampleLog()
{
    const struct {
        const char *call, *mode, *freq, *band, *grid, *obs, *lda;
    } sample[] = {
        {"LU4DX", "SSB", "7.050", "40m", "GF05", "Juan", "2"},
        {"LU7HZ", "CW", "14.025", "20m", "FF78", "", "2"},
        {"LW2EIY", "SSB", "7.080", "40m", "GF15", "Marta", "1"},
        {"CX2AQ", "SSB", "14.200", "20m", "GF15", "Montevideo", "0"},
        {"LU9MBY", "FM", "146.520", "2m", "FF55", "", "1"},
        {"LU3FFA", "SSB", "3.650", "80m", "FF97", "Rosario", "2"},
        {"PY2XB", "CW", "21.030", "15m", "GG66", "", "0"},
        {"LU5QR", "SSB", "7.120", "40m", "FF86", "", "1"},
        {"LU2VLA", "SSB", "14.250", "20m", "FE48", "Bariloche", "2"},
        {"LU1JES", "CW", "7.010", "40m", "FF86", "", "1"},
        {"EA4URE", "SSB", "21.280", "15m", "IN80", "Madrid", "0"},
        {"LU6ETB", "SSB", "7.065", "40m", "GF05", "", "2"},
        {"LU8XW", "SSB", "14.180", "20m", "FD55", "Ushuaia", "1"},
        {"LU1KCQ", "CW", "3.530", "80m", "FG74", "", "1"},
        {"CE3PG", "SSB", "28.480", "10m", "FF46", "Santiago", "0"},
        {"LU4AAO", "SSB", "7.090", "40m", "GF05", "Radio Club", "2"},
        {"LU3CQ", "FM", "145.300", "2m", "GF05", "", "1"},
        {"LU5OM", "SSB", "14.230", "20m", "FF64", "", "1"},
        {"LU7YS", "CW", "10.115", "30m", "FF71", "", "2"},
        {"LU2DT", "SSB", "7.105", "40m", "GF05", "", "1"},
        {"LU9GOX", "SSB", "3.700", "80m", "FG65", "", "1"},
        {"W1AW", "CW", "14.040", "20m", "FN31", "ARRL", "0"},
    };
    QsoStore::insertPlaceholder(QStringLiteral("Diario"));
    QsoStore::insertPlaceholder(QStringLiteral("Concurso Aniversario"));
    const QDateTime start(QDate(2024, 9, 14), QTime(13, 5, 0));
    Db::begin();
    int k = 0;
    for (const auto& s : sample) {
        const QDateTime t = start.addSecs(qint64(k++) * 47 * 60);
        QsoStore::insert(QStringLiteral("Tabla1"),
                         qso(QLatin1String(s.call), t.toString(QStringLiteral("dd/MM/yyyy")),
                             t.toString(QStringLiteral("HH:mm:ss")), QLatin1String(s.mode), QLatin1String(s.freq),
                             QLatin1String(s.band), QLatin1String(s.grid), QString::fromUtf8(s.obs),
                             QLatin1String(s.lda)),
                         nullptr);
    }
    Db::commit();
}

// Two contest logs; the first with QSOs on two bands.
void writeContestLogs()
{
    ContestStore::insert(ContestStore::headerRow(QStringLiteral("ARGENTINA 160"), QStringLiteral("Fija")), nullptr);
    ContestStore::insert(ContestStore::headerRow(QStringLiteral("ALDO CHAVES"), QStringLiteral("Incremental")),
                         nullptr);
    const char* calls[] = {"LU4DX", "LU7HZ", "LW2EIY", "LU3FFA", "LU9MBY", "LU5QR", "LU2VLA", "LU1JES", "LU6ETB",
                           "CX2AQ", "LU8XW", "LU1KCQ"};
    int k = 0;
    for (const char* call : calls) {
        ContestQsoRow r;
        r.NombreLog = r.LdA = QStringLiteral("ALDO CHAVES");
        r.Nombre_Sat = QStringLiteral("Incremental");
        r.Estacion = QLatin1String(call);
        r.Modo = QStringLiteral("SSB");
        r.Banda = k < 8 ? QStringLiteral("40m") : QStringLiteral("80m");
        r.Frecuencia = k < 8 ? QStringLiteral("7.080") : QStringLiteral("3.650");
        r.MyCall = QStringLiteral("LU1ZZZ");
        r.Fecha = QStringLiteral("20240914");
        r.Hora = QStringLiteral("%1").arg(1200 + 4 * k, 4, 10, QLatin1Char('0'));
        r.RSE = QString::number(k < 8 ? k + 1 : k - 7);
        r.RSR = QString::number(10 + 7 * k);
        ContestStore::insert(r, nullptr);
        ++k;
    }
}

// An ADIF file of another program: two QSOs already in the log, new ones and two faulty ones.
QString writeSampleAdif(const QString& dir)
{
    auto field = [](const char* tag, const QString& v) {
        return QStringLiteral("<%1:%2>%3").arg(QLatin1String(tag)).arg(v.size()).arg(v);
    };
    auto record = [&](const QString& call, const QString& date, const QString& time, const QString& band,
                      const QString& mode) {
        return field("STATION_CALLSIGN", QStringLiteral("LU1ZZZ")) + field("CALL", call) + field("QSO_DATE", date)
               + field("TIME_ON", time) + field("BAND", band) + field("MODE", mode) + field("RST_SENT", "59")
               + field("RST_RCVD", "59") + QStringLiteral("<EOR>");
    };
    QStringList lines = {QStringLiteral("Exportado de otro programa"), field("ADIF_VER", "3.1.4"),
                         field("PROGRAMID", "OtroLog"), QStringLiteral("<EOH>")};
    lines << record("LU4DX", "20240914", "1305", "40m", "SSB") << record("LU7HZ", "20240914", "1352", "20m", "CW")
          << record("LU3QQ", "20241001", "2210", "40m", "SSB") << record("CX5BW", "20241001", "2231", "40m", "SSB")
          << record("PY1AX", "20241002", "0015", "20m", "SSB") << record("LU1AW", "20241002", "0040", "20m", "SSB")
          << record("LU6FOV", "20241002", "0110", "80m", "SSB") << record("K3LR", "20241345", "0120", "20m", "SSB")
          << record("LU2CRV", "20241002", "0130", "11m", "SSB");
    const QString path = dir + QStringLiteral("/otro_programa.adi");
    TextFile::writeLines(path, lines);
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: grab_windows OUT_DIR\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    g_out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_out);

    QTemporaryDir home;
    QString error;
    if (!home.isValid() || !ProgramFolder::prepare(home.path(), &error)) {
        std::fprintf(stderr, "grab_windows: cannot prepare a program folder %s\n", qPrintable(error));
        return 1;
    }
    ProgramFolder::set(home.path());
    g_fakes.clock.current = QDateTime(QDate(2024, 10, 12), QTime(14, 32, 10));
    g_fakes.install();

    TextFile::writeLines(ProgramFolder::file(QStringLiteral("config.ini")),
                         {QStringLiteral("Estacion=LU1ZZZ"), QStringLiteral("Operador=LU1ZZZ"),
                          QStringLiteral("DiferUTC=-3"), QStringLiteral("LogenUso=Diario"),
                          QStringLiteral("GridLoca=FF95")});
    if (!Db::open(&error)) {
        std::fprintf(stderr, "grab_windows: %s\n", qPrintable(error));
        return 1;
    }
    writeSampleLog();
    writeContestLogs();
    const QString adif = writeSampleAdif(home.path());

    // The main window, after its start-up, with a callsign being typed.
    Windows::startMainWindow();
    MainWindow* main = Windows::form1();
    wait(1500);
    main->FitMainWindowToArea(QRect(0, 0, 1366, 768)); // as on the design screen
    wait(200);
    main->Corresponsal->setText(QStringLiteral("LU2VLA"));
    main->Obs->setText(QStringLiteral("Bariloche"));
    save(main, QStringLiteral("principal.png"));
    main->Corresponsal->clear();
    main->Obs->clear();

    grabWindow(QStringLiteral("Form6"), QStringLiteral("buscar.png"), [main] { main->eadif->trigger(); });

    grabWindow(QStringLiteral("Form5"), QStringLiteral("edicion.png"), [main] {
        main->Label4->clear();
        main->EditLastQso();
    });

    grabWindow(QStringLiteral("Form12"), QStringLiteral("importar.png"), [main] { main->iadif->trigger(); },
               [adif](QWidget* w) {
                   g_fakes.dialogs.files = {adif};
                   w->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
                   wait(300);
               });

    grabWindow(QStringLiteral("Form14"), QStringLiteral("provincias.png"), [main] { main->parg->trigger(); });

    grabWindow(QStringLiteral("Form8"), QStringLiteral("concursos.png"), [main] { main->cabro->trigger(); },
               {}, {});
    ContestChooser* chooser = Windows::form8();
    for (int i = 0; i < chooser->ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = chooser->ListView1->topLevelItem(i);
        if (item->text(1) == QLatin1String("ALDO CHAVES")) {
            chooser->ListView1->setCurrentItem(item);
            item->setSelected(true);
        }
    }
    grabWindow(QStringLiteral("Form4"), QStringLiteral("concurso.png"), [chooser] { chooser->OpenContestLog(); },
               [](QWidget* w) {
                   auto* c = static_cast<ContestWindow*>(w);
                   c->resize(1360, 690);
                   wait(200);
                   c->Corresponsal->setText(QStringLiteral("LU7HZ"));
               },
               {});
    ContestWindow* contest = Windows::form4();
    contest->Corresponsal->clear();
    grabWindow(QStringLiteral("Form9"), QStringLiteral("cabrillo.png"), [contest] { contest->eca->trigger(); });

    Windows::destroyAll();
    Db::close();
    return g_failed ? 1 : 0;
}
