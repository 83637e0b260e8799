#include "contest/contestadif.h"

#include "contest/contestlog.h"
#include "contest/contestwindow.h"
#include "formats/adif.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "ui/adifsave.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>

using Adif::AdifField;

namespace {
QString exchangeField(const QString& tag, const QString& value, bool* lossy)
{
    static const QRegularExpression whole(QStringLiteral("^[0-9]*$"));
    return AdifField(whole.match(value).hasMatch() ? tag : tag + QStringLiteral("_STRING"), value, lossy);
}
}

QString ContestAdif::ContestAdifFrequency(const QString& band)
{
    static const QList<QPair<QString, QString>> table = {
        {"160m", "1.820"}, {"80m", "3.500"}, {"40m", "7.000"}, {"20m", "14.000"},
        {"15m", "21.000"}, {"10m", "28.000"}, {"6m", "52.000"}, {"2m", "144.000"},
    };
    for (const auto& [b, f] : table) {
        if (b == band)
            return f;
    }
    return QString();
}

QString ContestAdif::ContestAdifRecord(const ContestQsoRow& row, const QString& contest, bool* lossy)
{
    const bool phone = row.Modo == QLatin1String("SSB") || row.Modo == QLatin1String("FM");
    const QString report = phone ? QStringLiteral("59") : QStringLiteral("599");
    return AdifField(QStringLiteral("STATION_CALLSIGN"), row.MyCall, lossy)
           + AdifField(QStringLiteral("CALL"), row.Estacion, lossy)
           + AdifField(QStringLiteral("QSO_DATE"), row.Fecha.left(4) + row.Fecha.mid(4, 2) + row.Fecha.right(2), lossy)
           + AdifField(QStringLiteral("TIME_ON"), row.Hora, lossy) + AdifField(QStringLiteral("MODE"), row.Modo, lossy)
           + AdifField(QStringLiteral("FREQ"), ContestAdifFrequency(row.Banda))
           + AdifField(QStringLiteral("RST_SENT"), report) + exchangeField(QStringLiteral("STX"), row.RSE, lossy)
           + AdifField(QStringLiteral("RST_RCVD"), report) + exchangeField(QStringLiteral("SRX"), row.RSR, lossy)
           + AdifField(QStringLiteral("CONTEST_ID"), contest, lossy) + QStringLiteral("<EOR>");
}

bool ContestExport::ReadOpenLog(ContestWindow* contest, QList<ContestQsoRow>* rows)
{
    QString error;
    if (ContestStore::ContestQsos(contest->Label2->text(), rows, &error))
        return true;
    platform().dialogs->message(contest, error, MsgIcon::Critical);
    return false;
}

void ContestExport::ReportOwnCallMismatch(ContestWindow* contest)
{
    platform().dialogs->message(contest, QStringLiteral("Error!\r\nEn el log distinta Señal Distintiva"),
                                MsgIcon::Critical);
}

void ExportContestAdifFile(ContestWindow* contest)
{
    Dialogs* dialogs = platform().dialogs;
    const QString log = contest->Label2->text();
    QList<ContestQsoRow> rows;
    if (!ContestExport::ReadOpenLog(contest, &rows))
        return;
    if (rows.isEmpty()) {
        dialogs->message(contest, QStringLiteral("No hay ningún QSO para exportar a ADIF!"), MsgIcon::Exclamation);
        return;
    }
    std::reverse(rows.begin(), rows.end()); // the order they were logged in
    const QString ownCall = contest->Text2->text();
    const auto records = [&](QStringList* lines, int* lossyQsos, QString*) {
        // Every QSO is checked before anything is written: a mismatch leaves no file that
        // looks complete.
        for (const ContestQsoRow& row : rows) {
            if (row.MyCall != ownCall) {
                ContestExport::ReportOwnCallMismatch(contest);
                return false;
            }
            bool lossy = false;
            lines->append(ContestAdif::ContestAdifRecord(row, log, &lossy));
            if (lossy)
                ++*lossyQsos;
        }
        return true;
    };
    Adif::SaveOptions options;
    options.hideWindow = false;
    options.endOfFile = false;
    Adif::AdifSaveFlow(contest, records, {}, options);
}
