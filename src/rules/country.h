#pragma once
#include <QString>
#include <QStringList>

#include "store/province.h"

// Sets app().DxccTable (each line trimmed) and builds the lookup index once.
void SetDxccTable(const QStringList& lines);
// Loads dxcc.txt (Latin-1, CR/CRLF lines via TextFile) into the table; a missing file gives an empty table.
void LoadDxccFile(const QString& path);
// Country (or, for "Argentina", the province from the suffix rule) of call; call is shortened in place to the
// matched prefix (empty when none matched; unchanged when empty). Longest prefix wins, the first line of a prefix
// wins, a blank line ends the searchable table.
CallResult CountryOfCall(QString& call);
