#pragma once

class QWidget;

// "Actualizaciones": fetches the published version from the maker's web site, writes it to
// webo.txt and tells the operator whether the program is up to date, or what failed.
void CheckForUpdatesNow(QWidget* parent);
// The same at start-up, silent unless a newer version is published (its timer is never started).
void CheckVersionAtStartup(QWidget* parent);
