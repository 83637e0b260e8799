#include "main_window/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenuBar>
#include <QTreeWidget>

// The dark colour scheme of the settings window: the background of the window, its frames,
// check boxes and captions. Text colours, buttons and text boxes keep their own colours.
void MainWindow::ApplyMainWindowColours(quint32 colour)
{
    const QColor c = colourFromWin(colour);
    // A system colour is the light scheme, the controls' own look: they paint no background of
    // their own then, or each caption would lay a patch of plain colour over its frame.
    const bool own = colour & 0x80000000u;
    // Only the background changes (the Window role, and the control's own background role),
    // so the boxes and buttons inside the frames keep their colours.
    auto paint = [this, &c, own](QWidget* w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, c);
        p.setColor(w->backgroundRole(), c);
        w->setPalette(p);
        w->setAutoFillBackground(!own || w == this);
    };
    // The menu bar is no part of the window's background.
    if (!menuBar()->testAttribute(Qt::WA_SetPalette)) {
        QPalette own = QApplication::palette(menuBar());
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            own.setColor(g, QPalette::Window, own.color(g, QPalette::Window));
        menuBar()->setPalette(own);
    }

    for (QWidget* w : {Subida, Bajada, Modo, Subtono})
        paint(w);
    paint(this);
    paint(Label9);
    for (QWidget* w : {Frame1, Frame2, Frame3, Frame4, Frame5})
        paint(w);
    for (QWidget* w : {Check1, Check2, Check3})
        paint(w);
    paint(Label1[3]);
    paint(Label1[9]);
    for (QWidget* w : {Label6, Label7, Label2, Label3, Label8, Label18})
        paint(w);
    for (int i : {5, 8, 10, 0, 4, 1, 2, 6, 7, 11})
        paint(Label1[i]);
    for (QWidget* w : {Label10[0], Label10[1], Label10[2], txt_pagina, txt_total})
        paint(w);
    if (colour == 0x404040u) {
        setBackColour(ListView2, QColor(192, 192, 192));
    } else {
        // The system's window colour is the list's own.
        ListView2->setPalette(QPalette());
        ListView2->setAutoFillBackground(false);
    }
}
