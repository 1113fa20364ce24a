#pragma once
// TMenu: a menu bar or pop-up menu (a shared handle; copies name the same menu). Pop-ups are
// addressed by position, items by command id (searched through all pop-ups) or by position.
// Greying and check marks take effect at once, so the accelerator of a greyed item does not
// fire. A chosen item sends its command id to the window that owns the menu bar.
// User-interface thread.
#include <string>

#include "ui/export.h"
#include "ui/templates.h"

class QAction;
class QWidget;
class TWindow;

class ZUI_API TMenu {
public:
    TMenu() = default;
    /// A new empty pop-up. It belongs to the menu it is inserted into; call Destroy otherwise.
    static TMenu CreatePopup(const std::string& title = {});
    /// A new menu bar built from menu resource `name`; null when the resource is missing.
    static TMenu LoadBar(const std::string& name);
    /// A new menu bar built from a parsed template.
    static TMenu BuildBar(const std::vector<TMenuItemTemplate>& items);

    bool IsNull() const;
    int GetItemCount() const;
    /// The pop-up at position pos, or a null menu.
    TMenu GetSubMenu(int pos) const;
    /// The command id at position pos; −1 for pop-ups and separators.
    int GetItemId(int pos) const;
    std::string GetItemText(int pos) const;
    std::string GetTitle() const;

    /// Enables or greys; false when there is no such item.
    bool EnableCommand(int id, bool enable);
    bool EnablePosition(int pos, bool enable);
    bool CheckCommand(int id, bool check);
    bool CheckPosition(int pos, bool check);
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    bool IsPositionEnabled(int pos) const;
    bool IsPositionChecked(int pos) const;

    /// Appends an item with command id and text ("&" marks the mnemonic).
    void AppendItem(int id, const std::string& text);
    void AppendSeparator();
    void AppendPopup(TMenu popup, const std::string& title);
    /// Replaces the item with command id `id` (anywhere below this menu) by `popup` titled
    /// `title`. False when there is no such item.
    bool ReplaceWithPopup(int id, TMenu popup, const std::string& title);
    /// Removes the item (or separator, or pop-up) at position pos; false when there is none.
    bool DeletePosition(int pos);
    /// Deletes a pop-up that was never inserted.
    void Destroy();
    /// Shows this pop-up (never inserted elsewhere) at client point (x, y) of `owner` and
    /// returns at once; the item chosen sends its command id to `owner` as WM_COMMAND. The
    /// pop-up belongs to the owner's client widget from then on.
    void TrackPopup(TWindow& owner, int x, int y);

    QWidget* Qt() const { return widget_; }
    /// The action of command id anywhere below this menu, or null.
    QAction* FindCommand(int id) const;
    friend bool operator==(const TMenu& a, const TMenu& b) { return a.widget_ == b.widget_; }

private:
    explicit TMenu(QWidget* w) : widget_(w) {}
    QAction* ActionAt(int pos) const;
    QWidget* widget_ = nullptr;  // a QMenuBar or QMenu; owned by the widget tree it is in
};
