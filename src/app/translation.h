#pragma once

// Installs Qt's own Spanish texts (the text boxes' context menu, the file dialogues, the
// buttons of input and message boxes) from the translations that ship with Qt. Returns false,
// and the texts stay in English, when the translation file is not installed.
bool InstallQtTranslation();
