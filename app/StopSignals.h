// A stop request from outside (terminal interrupt or quit, hang-up, termination) closes the windows the normal way, so
// that each ends its document session and deletes its temporary folder instead of leaving it behind.
#pragma once

namespace lantern {

// Routes SIGINT, SIGQUIT, SIGHUP and SIGTERM to QApplication::closeAllWindows() on the event loop. Call once, after
// the application object exists.
void InstallStopSignals();

// For a program without windows or event loop: the same signals are only noted, for StopRequested to tell, so the
// program can clean up and end at its next look.
void InstallPolledStopSignals();

// True once a stop signal has arrived; a request that arrives before the event loop runs (while a start-up
// message box is open, say) must still end the program.
bool StopRequested();

// The last stop signal that arrived; 0 before any.
int StopSignal();

} // namespace lantern
