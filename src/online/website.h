#pragma once
#include "core/services.h"

#include <QString>

class QWidget;

// The maker's web site: the address of its home page (Web= in servicios.ini), opened by a
// double click on the program's picture.
QString MakerWebSite();

// Opens the home page of a service in the desktop's browser; while servicios.ini gives the
// service no address, says so instead of doing nothing.
void OpenServiceHomePage(QWidget* parent, Services::Service s);
