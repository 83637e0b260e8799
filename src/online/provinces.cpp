#include "online/provinces.h"

#include "main_window/qsolist.h"
#include "rules/entry_rules.h"
#include "store/database.h"
#include "store/qso.h"

#include <QHash>
#include <QSet>
#include <QSqlError>

namespace ProvinceAward {

const QStringList& Entities()
{
    static const QStringList names = {
        QStringLiteral("Capital"), QStringLiteral("Buenos Aires"), QStringLiteral("Santa Fe"),
        QStringLiteral("Chaco"), QStringLiteral("Formosa"), QStringLiteral("Córdoba"),
        QStringLiteral("Misiones"), QStringLiteral("Entre Ríos"), QStringLiteral("Tucumán"),
        QStringLiteral("Corrientes"), QStringLiteral("Mendoza"), QStringLiteral("Santiago del Estero"),
        QStringLiteral("Salta"), QStringLiteral("San Juan"), QStringLiteral("San Luis"),
        QStringLiteral("Catamarca"), QStringLiteral("La Rioja"), QStringLiteral("Jujuy"),
        QStringLiteral("La Pampa"), QStringLiteral("Río Negro"), QStringLiteral("Chubut"),
        QStringLiteral("Tierra del Fuego"), QStringLiteral("Santa Cruz"), QStringLiteral("Neuquén"),
        QStringLiteral("Antártida")};
    return names;
}

const QStringList& Bands()
{
    static const QStringList bands = {QStringLiteral("160m"), QStringLiteral("80m"), QStringLiteral("60m"),
                                      QStringLiteral("40m"),  QStringLiteral("30m"), QStringLiteral("20m"),
                                      QStringLiteral("17m"),  QStringLiteral("15m"), QStringLiteral("12m"),
                                      QStringLiteral("10m"),  QStringLiteral("6m"),  QStringLiteral("Sat")};
    return bands;
}

bool LoadAwardRows(const QString& log, QsoRowTable* rows, QString* error, const Progress& progress)
{
    rows->clear();
    Db::Cursor c;
    // A row without mode is a log's placeholder; a province of blanks is none. Only the
    // columns the list shows are read.
    if (!c.select(QStringLiteral("SELECT id, Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "
                                 "Frecuencia, MiGrid, SuGrid, LdA, Nombre_Sat, Argento FROM Tabla1 "
                                 "WHERE [Nombre Log]=? AND [Modo]<>'' AND trim([Argento])<>'' "
                                 "ORDER BY [Fecha] ASC, [Hora] ASC, id ASC"),
                  {log}, error))
        return false;
    const QsoStore::CursorRowReader reader(c);
    QsoRow r;
    // Only the locator, shown upper-cased, is decoded; the list takes the other cells from the
    // bytes SQLite holds.
    const quint32 suGrid = 1u << QsoStore::CursorRowReader::SuGrid;
    while (c.next()) {
        reader.read(c, r, suGrid);
        r.SuGrid = r.SuGrid.toUpper();
        rows->append(r, suGrid, c, reader);
        if (progress && (rows->size() & 4095) == 0)
            progress(int(rows->size()));
    }
    return !c.failed(error);
}

Status StatusOfLda(const QString& lda)
{
    const double v = LeadingNumber(lda);
    if (v == 2)
        return Confirmed;
    if (v == 1)
        return Uploaded;
    return Worked;
}

int BandColumn(const QString& band)
{
    const QString b = band.toLower();
    const QStringList& bands = Bands();
    for (int i = 0; i < kSatBand; ++i) {
        if (b == bands[i])
            return i;
    }
    return -1;
}

Matrix::Matrix()
{
    for (auto& row : cells)
        row.fill(None);
    best.fill(None);
}

namespace {
// The entity of a province text, -1 when it is none (compared by length first: cheaper than
// hashing every listed QSO's province).
int entityOf(QStringView province)
{
    const QStringList& names = Entities();
    for (int i = 0; i < kEntityCount; ++i) {
        const QString& name = names[i];
        if (name.size() == province.size() && name == province)
            return i;
    }
    return -1;
}
}

MatrixBuilder::GridKey MatrixBuilder::keyOf(QStringView grid)
{
    // Four UTF-16 units fit in 64 bits; the length tells "AB" from "AB" followed by NULs.
    quint64 units = 0;
    for (qsizetype i = 0; i < grid.size() && i < 4; ++i)
        units |= quint64(grid[i].unicode()) << (16 * i);
    return {units, qMin<qsizetype>(grid.size(), 4)};
}

void MatrixBuilder::add(const Input& in)
{
    Matrix& m = m_matrix;
    auto raise = [](Status& cell, Status s) {
        if (s > cell)
            cell = s;
    };
    m.anyRow = true;
    const Status s = StatusOfLda(in.lda);
    const QStringView gridView = QStringView(in.grid).left(4);
    if (!gridView.trimmed().isEmpty()) {
        // A grid is listed once, in a text of its own: the input's texts may lie in memory the
        // caller keeps only while the matrix is made.
        const GridKey key = keyOf(gridView);
        if (s == Confirmed) {
            if (!m_confirmed.contains(key)) {
                m_confirmed.insert(key);
                m.confirmedGrids << gridView.toString();
            }
        } else if (!m_worked.contains(key)) {
            m_worked.insert(key);
            m.workedGrids << gridView.toString();
        }
    }
    const int e = entityOf(in.province);
    if (e < 0)
        return;
    auto& cells = m.cells[e];
    const int band = BandColumn(in.band);
    if (band >= 0)
        raise(cells[band], s);
    if (!in.satellite.isEmpty())
        raise(cells[kSatBand], s);
}

Matrix MatrixBuilder::finish()
{
    Matrix m = m_matrix;
    m.workedGrids.removeIf([this](const QString& g) { return m_confirmed.contains(keyOf(g)); });

    for (int e = 0; e < kEntityCount; ++e) {
        for (int b = 0; b < kBandCount; ++b) {
            const Status s = m.cells[e][b];
            if (s > m.best[e])
                m.best[e] = s;
            if (s == Confirmed)
                ++m.confirmed[b];
            else if (s == Uploaded)
                ++m.uploaded[b];
        }
    }
    return m;
}
}
