#pragma once
#include <QAccessible>

class QComboBox;
class QObject;

// What a screen reader is given of the program's controls where Qt's own interfaces tell it
// wrong: the text boxes, the frames that stand in frames and the drop-down lists. (The QSO lists
// have theirs in main_window/qsolistreader.h, the announcer its own in ui/announce.cpp, the
// label that is a button its own in ui/buttonlabel.cpp.)

// From the first call on, a screen reader is given a text box's whole text as one run of
// formatting, where Qt's own gives runs of no characters that a reader (Orca) reads the text
// short of its last character by; and a frame that stands in another frame is named by its own
// title, not by the title of the frame around it. Safe to call more than once.
void OfferControlReaders();

// A reader is given the drop-down list by its accessible name, else by the label whose buddy it
// is, as a sighted operator reads it (Qt's own names it by its value under X11), and reads its
// value as its text; a key that changes the closed list's choice has the new value told.
void NameListByCaption(QComboBox* list);

// Lets go of an interface Qt made for the object before the object had one of the program's own
// (Qt keeps the first it made for an object), so that the next one asked for comes from the
// factories.
template <typename Own>
void LetGoOfOtherInterface(QObject* object)
{
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object);
    if (made && !dynamic_cast<Own*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
