// "Subir a LdA" of 1,000 listed QSOs to a fake LdA server over TLS that answers at once. The
// server runs in a thread of its own, so its time is measured apart: the program's time is the
// process's CPU time less the server thread's. Median of five runs. ROWS=n lists n rows instead.
#include "benchlog.h"

#include "app/windows.h"
#include "core/programfolder.h"
#include "core/services.h"
#include "edit_search/search.h"
#include "edit_search/searchwindow.h"
#include "formats/textfile.h"
#include "online/uploads.h"
#include "platform/dialogs.h"
#include "fakes/fakeweb.h"
#include "platform/platform.h"
#include "platform/web.h"
#include "settings/settingswindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
double cpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}

int main(int argc, char** argv)
{
    BenchApp bench(argc, argv);
    FakeDialogs& dialogs = bench.dialogs;
    QTemporaryDir dir;
    ProgramFolder::set(dir.path());

    const QString fixtures = QStringLiteral(TIRVANE_BENCH_DIR "/../tests/fixtures/web/");
    TrustCertificateFile(fixtures + "server.crt");

    QThread serverThread;
    serverThread.start();
    auto* server = new FakeWebServer;
    if (!server->useTls(fixtures + "server.crt", fixtures + "server.key")) {
        std::fprintf(stderr, "no test certificate in %s\n", qPrintable(fixtures));
        return 1;
    }
    server->script("/php/vodadoza2Tirvane.php", {FakeWebServer::text("QSO OK!")});
    server->moveToThread(&serverThread);
    bool listening = false;
    QMetaObject::invokeMethod(server, [&] { listening = server->start(); }, Qt::BlockingQueuedConnection);
    if (!listening)
        return 1;
    const auto serverCpuMs = [&] {
        double ms = 0;
        QMetaObject::invokeMethod(server, [&] { ms = cpuMs(CLOCK_THREAD_CPUTIME_ID); }, Qt::BlockingQueuedConnection);
        return ms;
    };
    TextFile::writeLines(ProgramFolder::file(QLatin1String(Services::kFile)), {"LdA=" + server->base()});

    SettingsWindow* settings = Windows::form2();
    settings->Text8->setText("lu1zzz@correo.ar");
    settings->Text7->setText("p&ss#1");

    const int total = qEnvironmentVariableIntValue("ROWS") ? qEnvironmentVariableIntValue("ROWS") : 1000;
    QsoRowTable rows;
    for (int k = 0; k < total; ++k) {
        QStringList c;
        for (int i = 0; i < Search::ColumnCount; ++i)
            c << QString();
        c[Search::Estacion] = QStringLiteral("LU%1ABC").arg(k);
        c[Search::Banda] = "40m";
        c[Search::Frec] = "7.050";
        c[Search::Modo] = k % 3 ? "SSB" : "CW";
        c[Search::RSe] = "59";
        c[Search::Fecha] = "05/03/2021";
        c[Search::Hora] = "10:07";
        c[Search::MiCall] = "LU1ZZZ";
        c[Search::Observaciones] = QStringLiteral("Saludos desde Córdoba & 73 #%1").arg(k);
        rows.append(c);
    }
    SearchWindow* w = Windows::newForm6();
    w->SetResults(std::move(rows));
    w->show();
    QCoreApplication::processEvents();

    std::vector<double> wall, program, serverTime;
    for (int run = 0; run < 5; ++run) {
        dialogs.answers = {MsgResult::Ok, MsgResult::Yes}; // over 50 rows: go on; COMMENT as QSLMSG
        const int before = int(server->requests.size());
        const double server0 = serverCpuMs();
        const double process0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        QElapsedTimer t;
        t.start();
        w->Command6->click();
        while (w->uploadRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const double process = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - process0;
        const double inServer = serverCpuMs() - server0;
        wall.push_back(ms / total);
        program.push_back((process - inServer) / total);
        serverTime.push_back(inServer / total);
        if (int(server->requests.size()) - before != total) {
            std::fprintf(stderr, "run %d: %d requests, not %d\n", run, int(server->requests.size()) - before, total);
            return 1;
        }
    }
    std::printf("upload of %d listed QSOs to LdA over kept-alive TLS, median of 5 runs:\n", total);
    std::printf("  wall time                 %6.3f ms per row\n", median(wall));
    std::printf("  program (CPU, all threads) %5.3f ms per row\n", median(program));
    std::printf("  fake server (CPU, apart)  %6.3f ms per row\n", median(serverTime));
    std::printf("  TLS connections opened    %6d for %d requests\n", server->connections, int(server->requests.size()));

    QMetaObject::invokeMethod(server, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    Windows::destroyAll();
    return 0;
}
