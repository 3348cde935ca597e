// A stop request from outside (terminal interrupt or quit, hang-up, termination) closes the windows the normal way, so
// that each ends its document session and deletes its temporary folder instead of leaving it behind. Work that
// runs without the event loop (an extraction, lantern-render's whole run) asks StopSignal() and ends early,
// through the same unwinding that deletes its folder.
#pragma once

namespace lantern {

// Routes SIGINT, SIGQUIT, SIGHUP and SIGTERM to QApplication::closeAllWindows() on the event loop. Call once, after
// the application object exists.
void InstallStopSignals();

// True once a stop signal has been handled; a request that arrives before the event loop runs (while a
// start-up message box is open, say) must still end the program.
bool StopRequested();

// The stop signal received, 0 while there is none; set at once by the handler, so it can be asked while the event
// loop is not running.
int StopSignal();

// Forgets the stop request that arrived: for tests that raise a stop signal in a process that goes on, where it
// would end every later extraction.
void ForgetStopRequest();

} // namespace lantern
