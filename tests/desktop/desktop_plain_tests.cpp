// Without a display: where the program finds its resources (build tree, installed prefix,
// environment), and the list of recent files with its settings file and menu texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/paths.h"
#include "frame/recent_files.h"

namespace fs = std::filesystem;

namespace {
// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the XXXXXX in place, and data() gives a writable buffer; on failure the
        // path stays empty.
        std::string t = (fs::temp_directory_path() / "zelmora-desktop-XXXXXX").string();
        path_ = mkdtemp(t.data()) ? t : std::string();
    }
    ~TempDir()
    {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing if removal fails.
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    // For a file it creates the parent folders and writes one line; otherwise it creates the
    // folder itself. Either way it returns the full path.
    std::string Make(const std::string& rel, bool file = false) const
    {
        const fs::path p = fs::path(path_) / rel;
        fs::create_directories(file ? p.parent_path() : p);
        if (file) std::ofstream(p) << "x\n";
        return p.string();
    }

private:
    std::string path_;
};

std::vector<std::string> Lines(const std::string& file)
{
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
}  // namespace

TEST(ResourceDirectory, ChoosesInOrderTheFirstThatExists)
{
    TempDir t;
    const std::string installedBin = t.Make("usr/bin");
    // The resource table is what makes usr/share/zelmora count; the last check shows that a share
    // folder without it is passed over.
    t.Make("usr/share/zelmora/resources.txt", true);
    const std::string buildBin = t.Make("build/app");
    const std::string besideBin = t.Make("portable");
    const std::string beside = t.Make("portable/resources");
    const std::string source = t.Make("src/resources");
    const std::string env = t.Make("elsewhere");
    // Never created, so it stands for a path that does not exist.
    const std::string missing = t.path() + "/missing";
    struct Case {
        const char* what;
        const char* env;
        std::string programDir, source, want;
    } cases[] = {
        {"the environment first", env.c_str(), installedBin, source, env},
        {"an environment naming no folder is passed over", missing.c_str(), installedBin, source,
         t.path() + "/usr/share/zelmora"},
        {"resources beside the program", nullptr, besideBin, source, beside},
        {"the installed prefix's share/zelmora", nullptr, installedBin, source, t.path() + "/usr/share/zelmora"},
        {"the build tree goes on to the source tree", nullptr, buildBin, source, source},
        {"an installed program without its source tree", nullptr, installedBin, missing,
         t.path() + "/usr/share/zelmora"},
        {"nothing at all", nullptr, buildBin, missing, ""},
        {"no program directory", nullptr, "", source, source},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseResourceDirectory(c.env, c.programDir, "../share/zelmora", c.source), c.want) << c.what;
    // A share/zelmora without the resource table is not the program's.
    const std::string otherBin = t.Make("other/bin");
    t.Make("other/share/zelmora");
    EXPECT_EQ(ChooseResourceDirectory(nullptr, otherBin, "../share/zelmora", source), source);
}

TEST(RecentFilesPath, FollowsTheBaseDirectoryRules)
{
    EXPECT_EQ(RecentFilesPath("/cfg", "/home/a"), "/cfg/zelmora/recent-files");
    // An unset, empty or relative config base falls back to the home folder's .config.
    EXPECT_EQ(RecentFilesPath(nullptr, "/home/a"), "/home/a/.config/zelmora/recent-files");
    EXPECT_EQ(RecentFilesPath("", "/home/a"), "/home/a/.config/zelmora/recent-files");
    EXPECT_EQ(RecentFilesPath("relative/cfg", "/home/a"), "/home/a/.config/zelmora/recent-files");
    // With no usable absolute home either, no path is given.
    EXPECT_EQ(RecentFilesPath(nullptr, nullptr), "");
    EXPECT_EQ(RecentFilesPath("cfg", "home"), "");
}

TEST(RecentFiles, NewestFirstWithoutRepeatsAndBounded)
{
    TempDir t;
    const std::string settings = t.path() + "/cfg/zelmora/recent-files";
    TRecentFiles r(settings);
    r.Add("/songs/a.mid");
    r.Add("/songs/b.mid");
    // The . and .. parts are resolved before comparing, so this is /songs/a.mid again and moves to
    // the front instead of repeating.
    r.Add("/songs/./c/../a.mid");  // the same file: moves up
    EXPECT_EQ(r.Paths(), (std::vector<std::string>{"/songs/a.mid", "/songs/b.mid"}));
    // These RECENT_FILES_MAX + 3 new names push out a, b and n0 to n2, leaving n(MAX+2) newest and
    // n3 oldest.
    for (int i = 0; i < RECENT_FILES_MAX + 3; ++i) r.Add("/songs/n" + std::to_string(i) + ".mid");
    ASSERT_EQ(int(r.Paths().size()), RECENT_FILES_MAX);
    EXPECT_EQ(r.Paths().front(), "/songs/n" + std::to_string(RECENT_FILES_MAX + 2) + ".mid");
    EXPECT_EQ(r.Paths().back(), "/songs/n3.mid");
    // Written as it changed, read back by another instance.
    TRecentFiles again(settings);
    // A second instance on the same file sees the list, which shows that each Add wrote it out.
    again.Load();
    EXPECT_EQ(again.Paths(), r.Paths());
    again.Remove("/songs/n5.mid");
    EXPECT_EQ(int(again.Paths().size()), RECENT_FILES_MAX - 1);
    EXPECT_EQ(std::count(again.Paths().begin(), again.Paths().end(), "/songs/n5.mid"), 0);
    const std::vector<std::string> lines = Lines(settings);
    // After the removal there are MAX - 1 paths plus the comment line, so MAX lines.
    ASSERT_EQ(int(lines.size()), RECENT_FILES_MAX);  // a comment line, then the paths
    EXPECT_EQ(lines[0][0], '#');
    EXPECT_EQ(lines[1], again.Paths()[0]);
    EXPECT_FALSE(fs::exists(settings + ".new"));
}

TEST(RecentFiles, AddKeepsWhatAnotherInstanceWrote)
{
    TempDir t;
    const std::string settings = t.path() + "/recent-files";
    TRecentFiles one(settings), two(settings);
    one.Add("/songs/one.mid");
    // Each Add merges in what the other instance wrote, so one ends with all three, newest first.
    two.Add("/songs/two.mid");
    one.Add("/songs/three.mid");
    EXPECT_EQ(one.Paths(), (std::vector<std::string>{"/songs/three.mid", "/songs/two.mid", "/songs/one.mid"}));
}

TEST(RecentFiles, RelativePathsBecomeAbsoluteAndLineBreaksAreRefused)
{
    TempDir t;
    TRecentFiles r(t.path() + "/recent-files");
    r.Add("song.mid");
    ASSERT_EQ(r.Paths().size(), 1u);
    // A relative name is made absolute against the current directory.
    EXPECT_EQ(r.Paths()[0], (fs::current_path() / "song.mid").string());
    r.Add("/songs/two\nlines.mid");
    r.Add("");
    // A path with a line break and an empty path are both refused, so the count stays at one.
    EXPECT_EQ(r.Paths().size(), 1u);
}

TEST(RecentFiles, ADamagedFileGivesTheGoodLinesOnly)
{
    TempDir t;
    const std::string settings = t.path() + "/recent-files";
    // The content mixes a comment, a blank line, a relative path, a duplicate and control bytes;
    // only the absolute paths survive, once each, in file order.
    std::ofstream(settings) << "# comment\n\nrelative.mid\n/songs/a.mid\n/songs/a.mid\n/songs/b.mid\n\x01\x02garbage";
    TRecentFiles r(settings);
    r.Load();
    EXPECT_EQ(r.Paths(), (std::vector<std::string>{"/songs/a.mid", "/songs/b.mid"}));
    TRecentFiles none(t.path() + "/absent");
    none.Load();
    EXPECT_TRUE(none.Paths().empty());
}

TEST(RecentFiles, AFolderThatCannotBeWrittenKeepsTheListForTheRun)
{
    TempDir t;
    // A plain file stands where the folder must be created, so writing fails, yet the list stays
    // in memory.
    const std::string blocker = t.Make("blocker", true);  // a file where the folder should be
    TRecentFiles r(blocker + "/zelmora/recent-files");
    r.Add("/songs/a.mid");
    r.Add("/songs/b.mid");
    EXPECT_EQ(r.Paths(), (std::vector<std::string>{"/songs/b.mid", "/songs/a.mid"}));
    EXPECT_FALSE(fs::exists(blocker + "/zelmora"));
    // An empty settings path keeps the list in memory only.
    TRecentFiles memoryOnly("");
    memoryOnly.Add("/songs/a.mid");
    memoryOnly.Add("/songs/b.mid");
    EXPECT_EQ(memoryOnly.Paths(), (std::vector<std::string>{"/songs/b.mid", "/songs/a.mid"}));
}

TEST(RecentMenuText, ShortensAndEscapes)
{
    const std::string longName = "/music/" + std::string(80, 'x') + "/final song.mid";
    // Two-byte characters where the cut would fall, at both ends of the cut.
    const std::string utf8 = "/m/" + std::string(15, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9" + std::string(60, 'b') +
                             "\xC3\xA9" + std::string(33, 'c') + ".mid";
    struct Case {
        int index;
        std::string path, home, want;
    } cases[] = {
        {0, "/home/al/songs/a.mid", "/home/al", "&1 ~/songs/a.mid"},
        {7, "/home/alice/a.mid", "/home/al", "&8 /home/alice/a.mid"},  // not inside /home/al
        {1, "/srv/Rock & Roll.mid", "/home/al", "&2 /srv/Rock && Roll.mid"},
        {2, "/home/al/a.mid", "", "&3 /home/al/a.mid"},
        {3, longName, "/home/al",
         "&4 " + longName.substr(0, 19) + "..." + longName.substr(longName.size() - 38)},
    };
    for (const Case& c : cases) EXPECT_EQ(RecentMenuText(c.index, c.path, c.home), c.want) << c.path;
    // Cut only between UTF-8 characters; never longer than the limit.
    const std::string shown = RecentMenuText(0, utf8, "").substr(3);
    EXPECT_LE(shown.size(), RECENT_TEXT_MAX);
    const std::size_t dots = shown.find("...");
    ASSERT_NE(dots, std::string::npos);
    EXPECT_EQ(shown.substr(0, dots), "/m/" + std::string(15, 'a'));  // no first byte left alone
    EXPECT_EQ(shown.substr(dots + 3), std::string(33, 'c') + ".mid");  // no second byte alone
}
