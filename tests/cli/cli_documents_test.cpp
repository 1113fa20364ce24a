// The documents tell one truth: the --help text, the README's command table and the manual
// page name the same options; the README and the manual page the same environment variables;
// the help file every key of the README's table of keys.
#include <map>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "read_harness.h"
#include "run_program.h"

namespace {

// The options ("--word", "-h", "-V") named in text.
std::set<std::string> Options(const std::string& text)
{
    std::set<std::string> out;
    const std::regex option(R"((--[a-z]+|(^|[^-\w])-[hV]\b))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it) {
        std::string o = (*it)[0];
        o.erase(0, o.find('-'));
        out.insert(o);
    }
    return out;
}

// The part of text from the line starting with from up to the next line starting with to.
std::string Section(const std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t begin = text.find("\n" + from);
    if (begin == std::string::npos)
        return "";
    const std::size_t end = text.find("\n" + to, begin + 1 + from.size());
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The first cells of the rows of the markdown table(s) in text.
std::string FirstCells(const std::string& text)
{
    std::string out;
    const std::regex row(R"(\n\| ([^|]*) \|)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator(); ++it)
        out += std::string((*it)[1]) + "\n";
    return out;
}

// The manual page's text with its escaped minus signs as plain ones.
std::string ManPage()
{
    return std::regex_replace(ReadBytesOf(ZELMORA_MANPAGE), std::regex(R"(\\-)"), "-");
}

std::set<std::string> Words(const std::string& text, const std::string& pattern)
{
    std::set<std::string> out;
    const std::regex word(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
        out.insert((*it)[0]);
    return out;
}

} // namespace

TEST(Documents, HelpReadmeAndManualPageNameTheSameOptions)
{
    const ProgramRun help = RunZelmora({"--help"});
    ASSERT_EQ(help.status, 0);
    const std::set<std::string> helped = Options(help.out);
    for (const char* o : {"--listing", "--convert", "--devices", "--play", "--record", "--render", "--version", "--help",
                          "--output", "--input", "--monitor", "--song", "--seconds", "-h", "-V"})
        EXPECT_EQ(helped.count(o), 1u) << o << " in --help:\n" << help.out;

    const std::string readme = ReadBytesOf(ZELMORA_README);
    const std::string table = FirstCells(Section(readme, "## Command line", "## "));
    EXPECT_EQ(Options(table), helped) << "the README's command table:\n" << table;
    // Each usage line of --help is a row of the README's table as it is.
    for (const std::string& line : help.OutLines()) {
        const std::size_t at = line.find("zelmora --");
        if (at != std::string::npos) {
            const std::string usage = line.substr(at, line.find(" (or ") - at);
            EXPECT_NE(table.find("`" + usage + "`"), std::string::npos) << usage;
        }
    }

    const std::string page = ManPage();
    EXPECT_EQ(Options(Section(page, ".SH SYNOPSIS", ".SH ")), helped) << "the manual page's SYNOPSIS";
    EXPECT_EQ(Options(Section(page, ".SH OPTIONS", ".SH ")), helped) << "the manual page's OPTIONS";
    // Every mode's heading in OPTIONS (the line after .TP) shows the options it takes, and its
    // short name, as --help does.
    const std::string options = Section(page, ".SH OPTIONS", ".SH ");
    std::map<std::string, std::string> headings; // mode -> heading line
    const std::regex heading(R"(\.TP\n(\.[A-Z]+ +"?(--[a-z]+)[^\n]*))");
    for (auto it = std::sregex_iterator(options.begin(), options.end(), heading); it != std::sregex_iterator(); ++it)
        headings[(*it)[2]] = (*it)[1];
    for (const std::string& line : help.OutLines()) {
        const std::size_t at = line.find("zelmora --");
        if (at == std::string::npos)
            continue;
        const std::string usage = line.substr(at + 8);
        const std::string mode = usage.substr(0, usage.find(' '));
        ASSERT_EQ(headings.count(mode), 1u) << mode << " has a heading in OPTIONS";
        EXPECT_EQ(Options(headings[mode]), Options(usage)) << headings[mode];
    }
}

TEST(Documents, ReadmeAndManualPageNameTheSameEnvironment)
{
    const std::string readme = ReadBytesOf(ZELMORA_README);
    const std::set<std::string> named = Words(FirstCells(Section(readme, "## Settings", "## ")), "ZELMORA_[A-Z_]+");
    const std::set<std::string> paged = Words(Section(ManPage(), ".SH ENVIRONMENT", ".SH "), R"(ZELMORA_[A-Z_]+)");
    EXPECT_EQ(named, paged);
    for (const char* v : {"ZELMORA_SOUNDFONT", "ZELMORA_AUDIO_WAV", "ZELMORA_MIDI_CAPTURE", "ZELMORA_MIDI_REPLAY",
                          "ZELMORA_MIDI_LOOPBACK", "ZELMORA_RESOURCES"})
        EXPECT_EQ(named.count(v), 1u) << v;
}

TEST(Documents, HelpFileNamesEveryKeyOfTheReadme)
{
    const std::string readme = ReadBytesOf(ZELMORA_README);
    const std::string keys = FirstCells(Section(readme, "## Keys", "## "));
    const std::string help = ReadBytesOf(ZELMORA_HELPFILE);
    const std::set<std::string> named = Words(keys, R"((F\d+|Space|Ctrl\+[A-Za-z+]+))");
    EXPECT_GE(named.size(), 6u) << keys;
    for (const std::string& key : named)
        EXPECT_NE(help.find("<b>" + key + "</b>"), std::string::npos) << key << " in the help file's keys";
    // The menus the help file describes: Undo and Redo in Bars, the recent files in File.
    const std::string menus = Section(help, "<h2><a name=\"menus\">", "<h2>");
    for (const char* item : {"<b>Undo</b>", "<b>Redo</b>", "recent"})
        EXPECT_NE(menus.find(item), std::string::npos) << item;
}
