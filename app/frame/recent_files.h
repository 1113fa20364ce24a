#pragma once
// The list of recently opened and saved song files, newest first, kept in the per-user settings
// file $XDG_CONFIG_HOME/zelmora/recent-files ($HOME/.config/zelmora/recent-files when that is
// unset): one absolute path a line. Plain C++, no toolkit. User-interface thread.
#include <string>
#include <vector>

/// How many files the list keeps (the File menu shows them as &1 .. &8).
constexpr int RECENT_FILES_MAX = 8;
/// Longest menu text of an entry's path, in bytes; longer paths lose their middle.
constexpr std::size_t RECENT_TEXT_MAX = 60;

/// The settings file from the environment's values (either may be null): "" when there is no
/// per-user folder at all (the list then lives for the run only).
std::string RecentFilesPath(const char* xdgConfigHome, const char* home);
/// The settings file of this user (from $XDG_CONFIG_HOME and $HOME).
std::string RecentFilesPath();

class TRecentFiles {
public:
    explicit TRecentFiles(std::string settingsFile) : settings_(std::move(settingsFile)) {}

    /// Reads the list from the settings file; without a file to read the list stays as it is
    /// (empty at first). Lines that are not absolute paths, repeats and entries past the limit
    /// are dropped.
    void Load();
    /// Puts path (made absolute) first: an entry already there moves up, the oldest past
    /// RECENT_FILES_MAX drops off. The file is read again first (another Zelmora may have
    /// written it meanwhile), then written. A path holding a line break is not kept.
    void Add(const std::string& path);
    /// Takes path off the list and writes the file.
    void Remove(const std::string& path);
    const std::vector<std::string>& Paths() const { return paths_; }
    const std::string& SettingsFile() const { return settings_; }

private:
    /// Writes the list through a temporary file beside it; false when that failed (the list
    /// stays in memory: it is a convenience, not the musician's work).
    bool Save() const;
    std::string settings_;
    std::vector<std::string> paths_;
};

/// The File menu's text of entry `index` (from 0): "&1 " then the path, the home folder
/// written "~", its middle cut to "..." past RECENT_TEXT_MAX bytes (never inside a UTF-8
/// character), every '&' doubled so that it shows as itself.
std::string RecentMenuText(int index, const std::string& path, const std::string& home);
