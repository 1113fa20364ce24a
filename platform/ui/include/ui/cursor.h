#pragma once
// Cursors and icons by resource name, the system cursors and the wait cursor.
// User-interface thread.
#include <memory>
#include <string>

#include "ui/export.h"

class QCursor;
class QIcon;

/// A mouse cursor (shared handle). The default one is the arrow.
class ZUI_API TCursor {
public:
    TCursor();
    static TCursor Arrow();
    static TCursor SizeWE();   ///< the horizontal double arrow
    static TCursor SizeNS();   ///< the vertical double arrow
    static TCursor Cross();
    static TCursor Wait();
    static TCursor IBeam();
    /// The cursor resource `name` with its hot spot; the arrow when it is missing.
    static TCursor Load(const std::string& name);
    const QCursor& Qt() const { return *cursor_; }

private:
    std::shared_ptr<QCursor> cursor_;
};

/// An icon (shared handle); null when the resource is missing.
class ZUI_API TIcon {
public:
    TIcon();
    static TIcon Load(const std::string& name);
    bool IsNull() const;
    const QIcon& Qt() const { return *icon_; }

private:
    std::shared_ptr<QIcon> icon_;
};

/// Shows the wait cursor over the whole application while it lives; the previous cursor
/// comes back when it ends.
class ZUI_API TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
