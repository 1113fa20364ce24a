#pragma once
// A recorded take whose file could not be written is not dropped: it is saved under a name of
// its own in the user's home folder, else in the temporary folder. Program thread.
class TSong;

/// Saves song as zelmora-unsaved-take-<date>-<time>.mid in $HOME, else in $TMPDIR or /tmp
/// (never over an existing file), and says where in one line on standard error (or that it
/// could not be saved anywhere). Returns true when it was saved.
bool CliSaveTakeElsewhere(TSong& song);
