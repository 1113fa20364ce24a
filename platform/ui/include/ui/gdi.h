#pragma once
// Drawing objects: colours, pens, brushes, fonts and bitmaps. Bitmaps and window surfaces are
// images shared by handle: copies of a TBitmap draw into the same pixels. User-interface thread.
#include <cstdint>
#include <memory>
#include <string>

#include "ui/export.h"
#include "ui/geometry.h"

class QFont;
struct TSurface;

/// A colour as red, green and blue.
struct TColor {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const TColor&, const TColor&) = default;
};
constexpr TColor RGB(int r, int g, int b)
{
    return TColor{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}
constexpr TColor kBlack = RGB(0, 0, 0);
constexpr TColor kWhite = RGB(255, 255, 255);

/// The colour a monochrome bitmap stores for `c`: white for light colours, else black.
ZUI_API TColor MonochromeOf(TColor c);

/// A solid pen; width 0 with null set draws no outline.
struct TPen {
    TColor color = kBlack;
    int width = 1;
    bool null = false;
    static TPen Null() { return TPen{kBlack, 0, true}; }
};

/// A solid brush; a null brush leaves insides untouched.
struct TBrush {
    TColor color = kWhite;
    bool null = false;
    static TBrush Null() { return TBrush{kWhite, true}; }
};

/// A font by face name and pixel height. A face that is not installed falls back to the
/// system's fixed-width font of the same height.
class ZUI_API TFont {
public:
    TFont();  ///< the application's default font
    TFont(const std::string& face, int height, int width = 0, bool bold = false);
    TFont(const TFont&);
    TFont& operator=(const TFont&);
    ~TFont();
    bool IsFallback() const { return fallback_; }  ///< the face was missing
    std::string Family() const;                    ///< the family actually used
    const QFont& Qt() const { return *font_; }

private:
    std::unique_ptr<QFont> font_;
    bool fallback_ = false;
};

/// A bitmap: colour (display compatible) or monochrome. Empty until created or loaded.
class ZUI_API TBitmap {
public:
    TBitmap() = default;
    /// A new bitmap of w × h pixels filled white; monochrome bitmaps store only black and white.
    static TBitmap Create(int w, int h, bool monochrome = false);
    /// The picture of a bitmap resource (by number or name, see TResources); empty when missing.
    static TBitmap Load(const std::string& name);
    static TBitmap Load(int id) { return Load(std::to_string(id)); }

    bool IsNull() const { return !surface_; }
    int Width() const;
    int Height() const;
    bool IsMonochrome() const;
    TColor Pixel(int x, int y) const;
    const std::shared_ptr<TSurface>& Surface() const { return surface_; }
    explicit TBitmap(std::shared_ptr<TSurface> s) : surface_(std::move(s)) {}

private:
    std::shared_ptr<TSurface> surface_;
};
