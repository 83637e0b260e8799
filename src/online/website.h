#pragma once
#include <QString>

// The maker's web site: the address of its home page, opened by a double click on the
// program's picture. It is set here and nowhere else; while it is empty nothing is opened.
QString MakerWebSite();
void SetMakerWebSite(const QString& address);
