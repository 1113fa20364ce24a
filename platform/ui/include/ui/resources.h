#pragma once
// The program's resources by name: a name table (resources.txt) in a resource directory maps
// kind and name to a file: dialog templates, menus, accelerators, bitmaps, icons, cursors.
// Templates are parsed once and kept. User-interface thread.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/export.h"
#include "ui/templates.h"

class QImage;

class ZUI_API TResources {
public:
    /// The process's resources.
    static TResources& Instance();

    /// Reads `directory`/resources.txt; replaces what was loaded. False (and Error()) on failure.
    bool Load(const std::string& directory);
    bool IsLoaded() const { return !directory_.empty(); }
    const std::string& Directory() const { return directory_; }
    const std::string& Error() const { return error_; }

    /// The entry of (kind, name), or null.
    const TResourceEntry* Find(const std::string& kind, const std::string& name) const;
    /// The full path of (kind, name)'s file, or "" when there is no such resource.
    std::string Path(const std::string& kind, const std::string& name) const;

    /// The dialog template `name`, or null when missing or malformed (Error() says why).
    const TDialogTemplate* Dialog(const std::string& name);
    const std::vector<TMenuItemTemplate>* Menu(const std::string& name);
    const std::vector<TAccelTemplate>* Accelerators(const std::string& name);
    /// The picture of (kind, name) (bitmap, icon or cursor); null image when missing.
    QImage LoadImage(const std::string& kind, const std::string& name) const;

private:
    bool ReadText(const std::string& kind, const std::string& name, std::string& text);

    std::string directory_;
    std::string error_;
    std::vector<TResourceEntry> entries_;
    std::map<std::string, std::unique_ptr<TDialogTemplate>> dialogs_;
    std::map<std::string, std::unique_ptr<std::vector<TMenuItemTemplate>>> menus_;
    std::map<std::string, std::unique_ptr<std::vector<TAccelTemplate>>> accels_;
};
