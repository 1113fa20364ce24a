/*
 * Wraps Qt cursors and icons in shared pointers, so copies share one Qt object. Stock shapes start
 * as the default arrow and then have their shape set. Named cursors and icons are loaded from the
 * resource store and stay the default arrow or an empty icon when the image is missing.
 * TWaitCursor shows the busy cursor for exactly its own lifetime.
 */
#include "ui/cursor.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "ui/resources.h"

TCursor::TCursor() : cursor_(std::make_shared<QCursor>(Qt::ArrowCursor)) {}

namespace {
TCursor Shape(Qt::CursorShape s)
{
    TCursor c;
    const_cast<QCursor&>(c.Qt()).setShape(s);
    return c;
}
}  // namespace

TCursor TCursor::Arrow() { return Shape(Qt::ArrowCursor); }
TCursor TCursor::SizeWE() { return Shape(Qt::SizeHorCursor); }
TCursor TCursor::SizeNS() { return Shape(Qt::SizeVerCursor); }
TCursor TCursor::Cross() { return Shape(Qt::CrossCursor); }
TCursor TCursor::Wait() { return Shape(Qt::WaitCursor); }
TCursor TCursor::IBeam() { return Shape(Qt::IBeamCursor); }

TCursor TCursor::Load(const std::string& name)
{
    TCursor c;
    const QImage img = TResources::Instance().LoadImage("cursor", name);
    const TResourceEntry* e = TResources::Instance().Find("cursor", name);
    // A loaded cursor needs both the image and its resource entry, which supplies the hot spot; if
    // either is missing, the arrow stays.
    if (!img.isNull() && e) c.cursor_ = std::make_shared<QCursor>(QPixmap::fromImage(img), e->hotX, e->hotY);
    return c;
}

TIcon::TIcon() : icon_(std::make_shared<QIcon>()) {}

TIcon TIcon::Load(const std::string& name)
{
    TIcon i;
    const QImage img = TResources::Instance().LoadImage("icon", name);
    if (!img.isNull()) i.icon_ = std::make_shared<QIcon>(QPixmap::fromImage(img));
    return i;
}

bool TIcon::IsNull() const { return icon_->isNull(); }

TWaitCursor::TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
TWaitCursor::~TWaitCursor() { QApplication::restoreOverrideCursor(); }
