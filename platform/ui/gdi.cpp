#include "ui/gdi.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include "ui/resources.h"
#include "surface.h"

TColor MonochromeOf(TColor c)
{
    // Luminance by the usual weights; the light half becomes white.
    const int lum = (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
    return lum >= 128 ? kWhite : kBlack;
}

TFont::TFont() : font_(std::make_unique<QFont>(QGuiApplication::font())) {}

TFont::TFont(const std::string& face, int height, int width, bool bold)
{
    const QString family = QString::fromStdString(face);
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive)) {
        font_ = std::make_unique<QFont>(family);
    } else {
        // A face this machine lacks is drawn in a fixed-width face: DejaVu Sans Mono (the
        // install script installs fonts-dejavu-core) whatever the machine's default monospace
        // is, so that every machine draws the same; else that default.
        static const QString kFixedFace = QStringLiteral("DejaVu Sans Mono");
        if (QFontDatabase::families().contains(kFixedFace)) font_ = std::make_unique<QFont>(kFixedFace);
        else font_ = std::make_unique<QFont>(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        font_->setStyleHint(QFont::TypeWriter);
        fallback_ = true;
    }
    font_->setPixelSize(height > 0 ? height : 12);
    font_->setBold(bold);
    (void)width;  // Qt chooses the width from the height; kept for the callers' symmetry
    font_->setStyleStrategy(QFont::NoAntialias);
}

TFont::TFont(const TFont& o) : font_(std::make_unique<QFont>(*o.font_)), fallback_(o.fallback_) {}

TFont& TFont::operator=(const TFont& o)
{
    *font_ = *o.font_;
    fallback_ = o.fallback_;
    return *this;
}

TFont::~TFont() = default;

std::string TFont::Family() const
{
    return QFontInfo(*font_).family().toStdString();
}

TBitmap TBitmap::Create(int w, int h, bool monochrome)
{
    return TBitmap(MakeSurface(w, h, monochrome));
}

TBitmap TBitmap::Load(const std::string& name)
{
    QImage img = TResources::Instance().LoadImage("bitmap", name);
    if (img.isNull()) return {};
    auto s = std::make_shared<TSurface>();
    s->image = img.convertToFormat(QImage::Format_RGB32);
    return TBitmap(std::move(s));
}

int TBitmap::Width() const { return surface_ ? surface_->image.width() : 0; }
int TBitmap::Height() const { return surface_ ? surface_->image.height() : 0; }
bool TBitmap::IsMonochrome() const { return surface_ && surface_->mono; }

TColor TBitmap::Pixel(int x, int y) const
{
    if (!surface_ || !surface_->image.valid(x, y)) return kBlack;
    const QRgb p = surface_->image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}
