#pragma once
#include <QAccessible>

class QLabel;
class QString;
class QWidget;

// What a window shows without the focus going to it (a warning beside the box being typed in,
// the country of a callsign, a count) is told to a screen reader as it comes, so that the
// reader speaks it and the focus stays where it is.
//
// The label that shows it stands to readers as a status line (QAccessible::StatusBar) or, for
// a warning, an alert (QAccessible::AlertMessage), the roles readers watch for changes; its
// name is its text. Qt tells readers itself of a new text (the name changed) and of a label
// shown; an announcement adds an alert from the control, which carries what the control shows
// as its name (a label) or as its value (a box, named by its caption).

// The label stands to readers in the role given. Call once, when it is made.
void ReadAsStatus(QLabel* label, QAccessible::Role role = QAccessible::StatusBar);
// Announces what the control shows now: a label's text or a box's text; nothing when it is
// hidden or shows nothing.
void Announce(QWidget* control);
// Sets the label's text, and announces it when it is new.
void SetAnnouncedText(QLabel* label, const QString& text);
// Shows the control, and announces it when it was hidden.
void ShowAnnounced(QWidget* control);
