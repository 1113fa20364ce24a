#pragma once
// SIGINT and SIGTERM as an orderly end of the message loop (internal to the window library).
class TApplication;

/// From now on, SIGINT and SIGTERM no longer kill the process: the signal handler only writes
/// the signal's number to a pipe, and on the user-interface thread app.Terminated(signo) is
/// called, then every event loop ends with status 128 + signo. Idempotent.
void WatchTerminationSignals(TApplication& app);
/// The default actions again; the pipe's watcher is deleted. User-interface thread.
void StopWatchingTerminationSignals();
