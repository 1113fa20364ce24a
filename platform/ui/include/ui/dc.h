#pragma once
// A device context: draws at any time into a retained surface (a window's image or a bitmap).
// Drawing into a window's image repaints the drawn area on screen at the next paint. Every
// operation takes logical coordinates; device = logical + viewport origin. User-interface thread.
#include <memory>
#include <string>
#include <vector>

#include "ui/export.h"
#include "ui/gdi.h"

struct TSurface;

/// How pens and brushes combine with what is there.
enum class TDrawMode {
    Copy,    ///< the pen or brush colour
    Invert,  ///< every pixel drawn is inverted (drawing twice restores)
    White,   ///< every pixel drawn becomes white
    Black,   ///< every pixel drawn becomes black
};

/// Raster operations of block transfers.
enum class TRop {
    SrcCopy,    ///< copy the source
    DstInvert,  ///< invert the destination
    Whiteness,  ///< white
    Blackness,  ///< black
    PatCopy,    ///< the selected brush
};

class ZUI_API TDC {
public:
    /// A context drawing into `surface` (a window's image or a bitmap).
    explicit TDC(std::shared_ptr<TSurface> surface);
    /// A memory context drawing into a bitmap.
    explicit TDC(const TBitmap& bitmap);
    TDC(TDC&&) noexcept;
    TDC& operator=(TDC&&) noexcept;
    ~TDC();

    // State.
    TPen SelectPen(const TPen& pen);        ///< returns the previous pen
    TBrush SelectBrush(const TBrush& brush);///< returns the previous brush
    TFont SelectFont(const TFont& font);    ///< returns the previous font
    TColor SetTextColor(TColor c);
    TColor SetBkColor(TColor c);
    void SetBkOpaque(bool opaque);          ///< text background filled (default) or transparent
    TDrawMode SetDrawMode(TDrawMode mode);  ///< returns the previous mode
    void SetViewportOrg(TPoint org);        ///< device point of logical (0, 0)
    TPoint GetViewportOrg() const;
    void SetClipRect(const TRect& logical); ///< limits drawing to a rectangle
    void ClearClip();

    // Drawing.
    /// Outline with the pen (inside the rectangle) and inside with the brush; right and bottom
    /// exclusive. In Invert mode every pixel of the rectangle is inverted once.
    void Rectangle(int left, int top, int right, int bottom);
    void FillRect(const TRect& r, const TBrush& brush);
    /// Fills many rectangles with one brush at once (one drawing pass, one repaint of their
    /// bounding rectangle): what a view with thousands of small shapes draws with.
    void FillRects(const std::vector<TRect>& rects, const TBrush& brush);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);  ///< with the pen, the end point excluded
    void TextOut(int x, int y, const std::string& text);  ///< (x, y) is the text's top left
    TSize GetTextExtent(const std::string& text) const;
    void PatBlt(int x, int y, int w, int h, TRop rop);
    void BitBlt(int x, int y, int w, int h, const TBitmap& src, int sx, int sy, TRop rop = TRop::SrcCopy);
    void BitBlt(int x, int y, int w, int h, const TDC& src, int sx, int sy, TRop rop = TRop::SrcCopy);
    void SetPixel(int x, int y, TColor c);
    TColor GetPixel(int x, int y) const;  ///< logical coordinates; black outside

private:
    struct State;
    std::unique_ptr<State> s_;
};
