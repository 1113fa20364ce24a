#pragma once
// The text formats of the program's resources and their parsers, free of Qt. Formats (one
// item per line, '#' starts a comment, texts in double quotes with \" and \\ escapes):
//
// Resource name table:  <kind> <name> <file> [<hot x> <hot y>]
//   kinds: dialog, menu, accel, bitmap, icon, cursor; files relative to the table's directory.
// Dialog template:
//   caption "<text>"                 style <word>...   (child popup visible caption sysmenu
//   position <x> <y> <w> <h>         (dialog units)     sizeborder minbox modalframe systemmodal)
//   font "<face>" <points>           class <window class name>
//   control <id> <kind> <x> <y> <w> <h> ["<text>"] [<style>...]
//     kinds: static edit button checkbox listbox hscrollbar vscrollbar icon
//            bitbutton bitmap shade bcheckbox
//     styles: border center right default tabstop notabstop notify vscroll wantkeys sort
// Menu:  popup "<title>" ... end | item <id> "<text>" [checked] [grayed] | separator
// Accelerators:  key <key name as Qt writes it, e.g. F2 or Ctrl+S> <command id>
#include <string>
#include <string_view>
#include <vector>

#include "ui/export.h"
#include "ui/geometry.h"

struct ZUI_API TControlTemplate {
    int id = -1;
    std::string kind;
    TRect rect;  ///< dialog units
    std::string text;
    std::vector<std::string> styles;
    bool Has(std::string_view style) const;
};

struct ZUI_API TDialogTemplate {
    std::string caption;
    std::vector<std::string> styles;
    TRect rect;  ///< dialog units
    std::string fontFace;
    int fontPoints = 0;
    std::string className;
    std::vector<TControlTemplate> controls;
    bool Has(std::string_view style) const;
    const TControlTemplate* Control(int id) const;
};

struct TMenuItemTemplate {
    enum class Kind { Item, Separator, Popup } kind = Kind::Item;
    int id = 0;
    std::string text;
    bool checked = false;
    bool grayed = false;
    std::vector<TMenuItemTemplate> items;  ///< of a popup
};

struct TAccelTemplate {
    std::string key;
    int command = 0;
};

struct TResourceEntry {
    std::string kind;
    std::string name;
    std::string file;
    int hotX = 0;
    int hotY = 0;
};

/// Each parser returns true on success; on failure `error` names the line and the fault.
ZUI_API bool ParseDialogTemplate(std::string_view text, TDialogTemplate& out, std::string& error);
ZUI_API bool ParseMenuTemplate(std::string_view text, std::vector<TMenuItemTemplate>& out, std::string& error);
ZUI_API bool ParseAccelTemplate(std::string_view text, std::vector<TAccelTemplate>& out, std::string& error);
ZUI_API bool ParseResourceTable(std::string_view text, std::vector<TResourceEntry>& out, std::string& error);
/// Splits one line into words and quoted texts (quotes removed); stops at '#' outside quotes.
/// `quoted[i]` tells whether word i was quoted. False on an unterminated quote.
ZUI_API bool TokenizeLine(std::string_view line, std::vector<std::string>& words, std::vector<bool>& quoted);
