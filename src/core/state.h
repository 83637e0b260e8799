#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// The process-wide state shared by the windows: everything starts empty or zero.
struct AppState {
    QString CurrentLogName;        // the log in use
    QString ProgramVersion;        // "2.1.19", set at start-up
    bool StartingUp = false;       // true while the main window loads
    bool ClockStarted = false;     // true from the first clock tick on
    bool FirstRun = false;         // true while the first-run settings window is open
    bool ShutdownPingDone = false; // set by the closing countdown
    int ShutdownTicks = 0;         // ticks of the closing countdown
    bool CtrlKeyHeld = false;      // Ctrl down in the main or the contest window
    int ActiveEntryField = 0;      // entry field that last had the focus (1..8)
    int LogPageCount = 0;          // pages of the log list
    int LogCurrentPage = 0;        // page on show
    int LogPageFirstRecord = 0;    // number of the first QSO of the page on show
    int LogQsoCount = 0;           // QSOs of the log on show, as its last load counted them
    QStringList MasterCalls;       // calls of master.txt, trimmed and upper-cased
    int MasterCallCount = 0;
    QDate MasterListDate;
    QStringList DxccTable;         // lines of dxcc.txt, trimmed
    QString EditCallerForm;        // window whose list the QSO editor refreshes
    bool EditOpenedFromList = false; // a list opener fills the QSO editor (until it is shown)
    int ListedQsoCount = 0;        // rows put into the list being filled (open-log picker, search)
    bool SearchListLoading = false; // the search window is being made and filled
    bool UseCommentAsQslMsg = false; // answer of the running export or upload: remarks also as QSLMSG
    int WebWaitSeconds = 0;        // seconds of a web wait
    // The uploads of the search window's list to LdA and eQSL.
    bool UploadResponseArrived = false; // the row's answer, or its time-out, has come
    bool UploadFatalError = false;      // an answer that ends the run (wrong password, unknown station)
    int LdaLoadedCount = 0;
    int LdaDuplicateCount = 0;
    int EqslLoadedCount = 0;
    int EqslDuplicateCount = 0;
    QString LastResponseText;           // text of the last answer
    unsigned ResponseLineColour = 0;    // colour of the answer's line (Windows value)
    bool UploadTickSeen = false;   // the pacing timer of the LdA check run has ticked
    QString LookupCallsign;        // callsign of the last lookup started
    bool LdaLookupFromEditWindow = false; // the LdA lookup came from the QSO edit window
    bool LookupDelayDone = false;  // the second before an LdA answer is read has passed
    int ContestWindowFilling = 0;  // -1 while the contest window is filled from outside
    bool CwPortErrorSeen = false;  // a keyer port has failed to open once
};

AppState& app();

inline const char* kProgramVersion = "2.1.19";
