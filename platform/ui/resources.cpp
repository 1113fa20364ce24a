/*
 * Reads resources from a directory. resources.txt maps a kind and name to a file in that
 * directory. Dialog, menu and accelerator templates are parsed on their first request and cached
 * by name. Each failure stores a message in error_ and returns false or null. A single shared
 * instance serves the program.
 */
#include "ui/resources.h"

#include <QFile>
#include <QImage>

TResources& TResources::Instance()
{
    static TResources instance;
    return instance;
}

namespace {
bool ReadFile(const std::string& path, std::string& text)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return false;
    text = f.readAll().toStdString();
    return true;
}
}  // namespace

bool TResources::Load(const std::string& directory)
{
    std::string text;
    std::vector<TResourceEntry> entries;
    // On any failure the previous directory, entries and caches stay as they were.
    if (!ReadFile(directory + "/resources.txt", text)) {
        error_ = "cannot read " + directory + "/resources.txt";
        return false;
    }
    std::string why;
    if (!ParseResourceTable(text, entries, why)) {
        error_ = directory + "/resources.txt: " + why;
        return false;
    }
    directory_ = directory;
    entries_ = std::move(entries);
    // Templates parsed from the old directory are dropped, so the next request reads the new
    // directory's files.
    dialogs_.clear();
    menus_.clear();
    accels_.clear();
    error_.clear();
    return true;
}

const TResourceEntry* TResources::Find(const std::string& kind, const std::string& name) const
{
    // A linear search; with duplicate kind and name, the first entry wins.
    for (const auto& e : entries_)
        if (e.kind == kind && e.name == name) return &e;
    return nullptr;
}

std::string TResources::Path(const std::string& kind, const std::string& name) const
{
    const TResourceEntry* e = Find(kind, name);
    // An empty path means no entry.
    return e ? directory_ + "/" + e->file : std::string();
}

bool TResources::ReadText(const std::string& kind, const std::string& name, std::string& text)
{
    const std::string path = Path(kind, name);
    if (path.empty()) {
        error_ = "no " + kind + " resource \"" + name + "\"";
        return false;
    }
    if (!ReadFile(path, text)) {
        error_ = "cannot read " + path;
        return false;
    }
    return true;
}

const TDialogTemplate* TResources::Dialog(const std::string& name)
{
    // Only successes are cached, so a missing or broken resource is read again on each request.
    if (auto it = dialogs_.find(name); it != dialogs_.end()) return it->second.get();
    std::string text, why;
    auto t = std::make_unique<TDialogTemplate>();
    if (!ReadText("dialog", name, text)) return nullptr;
    if (!ParseDialogTemplate(text, *t, why)) {
        error_ = Path("dialog", name) + ": " + why;
        return nullptr;
    }
    // The cache holds each template by unique_ptr, so its address stays the same as the map grows.
    return (dialogs_[name] = std::move(t)).get();
}

const std::vector<TMenuItemTemplate>* TResources::Menu(const std::string& name)
{
    if (auto it = menus_.find(name); it != menus_.end()) return it->second.get();
    std::string text, why;
    auto m = std::make_unique<std::vector<TMenuItemTemplate>>();
    if (!ReadText("menu", name, text)) return nullptr;
    if (!ParseMenuTemplate(text, *m, why)) {
        error_ = Path("menu", name) + ": " + why;
        return nullptr;
    }
    return (menus_[name] = std::move(m)).get();
}

const std::vector<TAccelTemplate>* TResources::Accelerators(const std::string& name)
{
    if (auto it = accels_.find(name); it != accels_.end()) return it->second.get();
    std::string text, why;
    auto a = std::make_unique<std::vector<TAccelTemplate>>();
    if (!ReadText("accel", name, text)) return nullptr;
    if (!ParseAccelTemplate(text, *a, why)) {
        error_ = Path("accel", name) + ": " + why;
        return nullptr;
    }
    return (accels_[name] = std::move(a)).get();
}

QImage TResources::LoadImage(const std::string& kind, const std::string& name) const
{
    const std::string path = Path(kind, name);
    // No entry, or a file that cannot be decoded, gives a null QImage, and error_ is left
    // unchanged.
    if (path.empty()) return QImage();
    return QImage(QString::fromStdString(path));
}
