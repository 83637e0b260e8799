#pragma once
#include <QString>

// The maker's web site: the address of its home page (Web= in servicios.ini), opened by a
// double click on the program's picture; while it is empty nothing is opened.
QString MakerWebSite();
