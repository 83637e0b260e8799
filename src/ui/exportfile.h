#pragma once
#include <QString>

class QWidget;

// The steps every export shares around writing its file.
namespace ExportFile {
// The save dialog (title, filter, empty file name); an existing file asks "El archivo ...
// ya existe! ... sobregraba?" with No preselected. On No the export either ends
// (askAgainOnNo false) or the save dialog opens again. The chosen path, or the empty text
// when the operator cancelled. The program's own database is refused with its message (the
// dialogs'), and the export goes on as after No.
QString ChooseExportFile(QWidget* parent, const QString& title, const QString& filter, bool askAgainOnNo);
// "<path> Guardado! Desea verlo?" with No preselected; Yes opens the file with the desktop's
// program. A note, when given, stands on a line of its own after "Guardado!".
void OfferToOpenSaved(QWidget* parent, const QString& path, const QString& note = QString());
// The note of that message when characters that Windows-1252 lacks were written as "?": how
// many of what the export counts held them, named in the singular and in the plural ("2 QSOs
// tienen caracteres que Windows-1252 no admite: se escribieron como ?", "1 carácter que
// Windows-1252 no admite: se escribió como ?"). The empty text for none.
QString CodePageNote(int count, const QString& one, const QString& many);
}
