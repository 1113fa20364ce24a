/*
 * Keeps the recent-files list in a text file with one path a line, and formats its menu entries.
 * When there is a settings file, Add and Remove Load it again before changing the list in memory,
 * then Save it, so the changes of several running instances are merged. Save writes a temporary
 * file and renames it over the old one. Added paths are kept in absolute, lexically normal form,
 * so that repeats compare equal.
 */
#include "frame/recent_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {
bool IsAbsolutePath(const std::string& p) { return !p.empty() && p[0] == '/'; }

// The absolute, lexically normal form under which a path is kept and compared.
std::string Normal(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    // If the absolute form cannot be had, the path is normalised as it was given.
    if (ec) p = path;
    return p.lexically_normal().string();
}

// A UTF-8 continuation byte has the bit pattern 10xxxxxx, and a cut must not land on one.
bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string RecentFilesPath(const char* xdgConfigHome, const char* home)
{
    // A relative $XDG_CONFIG_HOME is ignored, as the base directory rules ask.
    if (xdgConfigHome && IsAbsolutePath(xdgConfigHome)) return std::string(xdgConfigHome) + "/zelmora/recent-files";
    if (home && IsAbsolutePath(home)) return std::string(home) + "/.config/zelmora/recent-files";
    return {};
}

std::string RecentFilesPath() { return RecentFilesPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

void TRecentFiles::Load()
{
    // Without a settings file, the list lives only in memory.
    if (settings_.empty()) return;
    std::ifstream in(settings_);
    // No file to read (none yet, or none could be written): the list in memory stays.
    if (!in) return;
    // The list is cleared only after the file has opened, so a file that cannot be read keeps the
    // entries.
    paths_.clear();
    // Reading stops once RECENT_FILES_MAX entries are kept, and any later lines are ignored.
    for (std::string line; std::getline(in, line) && static_cast<int>(paths_.size()) < RECENT_FILES_MAX;) {
        if (!IsAbsolutePath(line)) continue;  // comments, blank lines, damage
        if (std::find(paths_.begin(), paths_.end(), line) == paths_.end()) paths_.push_back(line);
    }
}

void TRecentFiles::Add(const std::string& path)
{
    // A line break would split the entry into two lines of the file.
    if (path.empty() || path.find_first_of("\r\n") != std::string::npos) return;
    const std::string p = Normal(path);
    if (!settings_.empty()) Load();
    // Removing the entry first and then inserting it moves an existing entry to the front instead
    // of adding a second copy.
    paths_.erase(std::remove(paths_.begin(), paths_.end(), p), paths_.end());
    paths_.insert(paths_.begin(), p);
    if (static_cast<int>(paths_.size()) > RECENT_FILES_MAX) paths_.resize(RECENT_FILES_MAX);
    Save();
}

void TRecentFiles::Remove(const std::string& path)
{
    if (!settings_.empty()) Load();
    paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
    Save();
}

bool TRecentFiles::Save() const
{
    if (settings_.empty()) return false;
    std::error_code ec;
    // An error creating the folder is not reported here. Opening the temporary file then fails,
    // and Save returns false.
    fs::create_directories(fs::path(settings_).parent_path(), ec);
    const std::string temp = settings_ + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << "# Zelmora: recently opened and saved songs, newest first\n";
        for (const std::string& p : paths_) out << p << '\n';
        out.flush();
        if (!out) {
            fs::remove(temp, ec);
            return false;
        }
    }
    // On one file system, the rename replaces the old file in a single step, so a reader sees
    // either the old file or the new one whole.
    fs::rename(temp, settings_, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

std::string RecentMenuText(int index, const std::string& path, const std::string& home)
{
    std::string shown = path;
    // Checking for '/' right after the prefix keeps home /home/a from matching /home/ab.
    if (!home.empty() && home != "/" && shown.size() > home.size() && shown.compare(0, home.size(), home) == 0 &&
        shown[home.size()] == '/')
        shown = "~" + shown.substr(home.size());
    if (shown.size() > RECENT_TEXT_MAX) {
        // Keep the start (where it lives) and more of the end (the file's own name).
        const std::size_t room = RECENT_TEXT_MAX - 3;
        // For example, a 100-byte path gives room 57, head 19 and tail 62: 19 bytes, then "...",
        // then the last 38 bytes, 60 bytes in all. The boundary loops below only move the cut
        // points outwards, never past the ends of the text.
        std::size_t head = room / 3, tail = shown.size() - (room - head);
        while (head > 0 && IsUtf8Continuation(shown[head])) --head;
        while (tail < shown.size() && IsUtf8Continuation(shown[tail])) ++tail;
        shown = shown.substr(0, head) + "..." + shown.substr(tail);
    }
    // The '&' before the number makes it the menu's access key, and index 0 shows as 1.
    std::string text = "&" + std::to_string(index + 1) + " ";
    for (char c : shown) {
        // Doubling '&' stops an ampersand in a path from being taken as an access key.
        if (c == '&') text += '&';
        text += c;
    }
    return text;
}
