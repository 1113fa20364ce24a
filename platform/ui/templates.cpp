/*
 * Parses line-based text templates for dialogs, menus, accelerator keys and resource tables.
 * TokenizeLine splits each line into words: a double-quoted word may hold spaces and backslash
 * escapes, # starts a comment, and lines that leave no words are skipped. ForEachLine feeds each
 * line's words to a callback for one format and stops at the first error, prefixing it with the
 * one-based line number. Each parser resets its output first, so after a failure the output holds
 * what the lines before the bad one produced.
 */
#include "ui/templates.h"

#include <charconv>

namespace {

bool ToInt(const std::string& s, int& v)
{
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    // The whole string has to be a number: "12x" fails because p stops before the end.
    return ec == std::errc() && p == end;
}

// Calls fn(lineNumber, words, quoted) for each non-empty line; stops at the first false.
template <class Fn> bool ForEachLine(std::string_view text, std::string& error, Fn fn)
{
    int number = 0;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without a newline is still read; a trailing newline leaves nothing more to
        // read.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++number;
        std::vector<std::string> words;
        std::vector<bool> quoted;
        if (!TokenizeLine(line, words, quoted)) {
            error = "line " + std::to_string(number) + ": unterminated text";
            return false;
        }
        // Lines that are empty or only a comment still advance the line count, so error numbers
        // match the text.
        if (words.empty()) continue;
        std::string why;
        if (!fn(words, quoted, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

bool ReadRect(const std::vector<std::string>& w, size_t at, TRect& r)
{
    // The length is checked first, so the four reads stay in range.
    return w.size() >= at + 4 && ToInt(w[at], r.x) && ToInt(w[at + 1], r.y) && ToInt(w[at + 2], r.w) &&
           ToInt(w[at + 3], r.h);
}

}  // namespace

bool TokenizeLine(std::string_view line, std::vector<std::string>& words, std::vector<bool>& quoted)
{
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string word;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // A backslash keeps the next character as it is, so \" puts a quote in the word; a
                // lone backslash at the end of the line leaves the quote unterminated.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    word += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    word += line[i++];
                }
            }
            if (!closed) return false;
            words.push_back(word);
            quoted.push_back(true);
        } else {
            const size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            words.emplace_back(line.substr(start, i - start));
            quoted.push_back(false);
        }
    }
    return true;
}

bool TControlTemplate::Has(std::string_view style) const
{
    for (const auto& s : styles)
        if (s == style) return true;
    return false;
}

bool TDialogTemplate::Has(std::string_view style) const
{
    for (const auto& s : styles)
        if (s == style) return true;
    return false;
}

const TControlTemplate* TDialogTemplate::Control(int id) const
{
    for (const auto& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

bool ParseDialogTemplate(std::string_view text, TDialogTemplate& out, std::string& error)
{
    // The reset keeps fields from an earlier parse out of this result.
    out = TDialogTemplate{};
    return ForEachLine(text, error, [&](const std::vector<std::string>& w, const std::vector<bool>& q, std::string& why) {
        const std::string& key = w[0];
        if (key == "caption" && w.size() == 2) {
            out.caption = w[1];
        } else if (key == "style") {
            // A style line replaces any earlier one and may list no styles.
            out.styles.assign(w.begin() + 1, w.end());
        } else if (key == "position" && w.size() == 5) {
            if (!ReadRect(w, 1, out.rect)) return why = "bad position", false;
        } else if (key == "font" && w.size() == 3) {
            out.fontFace = w[1];
            if (!ToInt(w[2], out.fontPoints)) return why = "bad font size", false;
        } else if (key == "class" && w.size() == 2) {
            out.className = w[1];
        } else if (key == "control" && w.size() >= 7) {
            TControlTemplate c;
            if (!ToInt(w[1], c.id)) return why = "bad control id", false;
            c.kind = w[2];
            if (!ReadRect(w, 3, c.rect)) return why = "bad control rectangle", false;
            // After the id, kind and four rectangle numbers, an optional quoted word is the text
            // and all later words are styles; an unquoted word at index 7 already counts as a
            // style.
            size_t i = 7;
            if (i < w.size() && q[i]) c.text = w[i++];
            c.styles.assign(w.begin() + static_cast<long>(i), w.end());
            out.controls.push_back(std::move(c));
        } else {
            return why = "unknown or malformed entry \"" + key + "\"", false;
        }
        return true;
    });
}

bool ParseMenuTemplate(std::string_view text, std::vector<TMenuItemTemplate>& out, std::string& error)
{
    out.clear();
    // stack holds the list that new items go into: popup pushes its child list and end pops it, so
    // items nest to any depth.
    std::vector<std::vector<TMenuItemTemplate>*> stack{&out};
    const bool ok = ForEachLine(text, error, [&](const std::vector<std::string>& w, const std::vector<bool>&, std::string& why) {
        auto& items = *stack.back();
        if (w[0] == "popup" && w.size() == 2) {
            TMenuItemTemplate p;
            p.kind = TMenuItemTemplate::Kind::Popup;
            p.text = w[1];
            items.push_back(std::move(p));
            stack.push_back(&items.back().items);
        } else if (w[0] == "end" && w.size() == 1) {
            if (stack.size() == 1) return why = "end without popup", false;
            stack.pop_back();
        } else if (w[0] == "separator" && w.size() == 1) {
            TMenuItemTemplate s;
            s.kind = TMenuItemTemplate::Kind::Separator;
            items.push_back(s);
        } else if (w[0] == "item" && w.size() >= 3) {
            TMenuItemTemplate it;
            if (!ToInt(w[1], it.id)) return why = "bad item id", false;
            it.text = w[2];
            for (size_t i = 3; i < w.size(); ++i) {
                if (w[i] == "checked") it.checked = true;
                else if (w[i] == "grayed") it.grayed = true;
                else return why = "unknown item flag " + w[i], false;
            }
            items.push_back(std::move(it));
        } else {
            return why = "unknown or malformed entry \"" + w[0] + "\"", false;
        }
        return true;
    });
    // Every popup needs its end; one left open when the text runs out fails.
    if (ok && stack.size() != 1) {
        error = "popup without end";
        return false;
    }
    return ok;
}

bool ParseAccelTemplate(std::string_view text, std::vector<TAccelTemplate>& out, std::string& error)
{
    out.clear();
    return ForEachLine(text, error, [&](const std::vector<std::string>& w, const std::vector<bool>&, std::string& why) {
        TAccelTemplate a;
        // The key name is kept as text; only the command has to be a number.
        if (w[0] != "key" || w.size() != 3 || !ToInt(w[2], a.command)) return why = "expected: key <key> <command>", false;
        a.key = w[1];
        out.push_back(a);
        return true;
    });
}

bool ParseResourceTable(std::string_view text, std::vector<TResourceEntry>& out, std::string& error)
{
    out.clear();
    return ForEachLine(text, error, [&](const std::vector<std::string>& w, const std::vector<bool>&, std::string& why) {
        // A hot spot comes as a full pair of coordinates or not at all.
        if (w.size() != 3 && w.size() != 5) return why = "expected: <kind> <name> <file> [<hot x> <hot y>]", false;
        TResourceEntry e{w[0], w[1], w[2]};
        if (w.size() == 5 && !(ToInt(w[3], e.hotX) && ToInt(w[4], e.hotY))) return why = "bad hot spot", false;
        out.push_back(e);
        return true;
    });
}
