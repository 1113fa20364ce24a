// Draws the program's pictures (tape and note window buttons, icons, cursors, the About
// picture) into PNG files of a resource directory. Run at build time: draw_pictures <dir>.
// One style throughout: a light bevelled face, dark glyphs with a coloured accent; a pressed
// picture has a darker, sunken face and its glyph moved down and right by one step.
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cstdio>
#include <functional>

namespace {

// The glyph colours shared by the pictures; each icon tile gets its own colour from main.
const QColor kInk(38, 42, 54);
const QColor kRed(214, 48, 49);
const QColor kGreen(32, 160, 80);
const QColor kBlue(52, 110, 200);
const QColor kAmber(236, 170, 40);

using Glyph = std::function<void(QPainter&, const QRectF&)>;

// A button face of w × h: raised (up) or sunken (down), then the glyph in its inner area
// (a centred square when squareGlyph is set, for wide buttons whose glyph must not stretch).
QImage Button(int w, int h, bool down, const Glyph& glyph, bool squareGlyph = false)
{
    // A transparent fill keeps the pixels outside the rounded face see-through in the PNG.
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A one-pixel inset keeps the 2-pixel outline, which is centred on the edge of r, inside the
    // image.
    const QRectF r(1, 1, w - 2, h - 2);
    QLinearGradient g(0, 0, 0, h);
    // The raised face runs light to darker down its height and the sunken face dark to lighter, so
    // the bevel reverses when pressed.
    g.setColorAt(0, down ? QColor(170, 174, 186) : QColor(250, 250, 252));
    g.setColorAt(1, down ? QColor(200, 204, 214) : QColor(204, 208, 218));
    p.setPen(QPen(QColor(90, 94, 108), 2));
    p.setBrush(g);
    p.drawRoundedRect(r, 5, 5);
    // A highlight line just below the top edge: white on a raised face, grey on a pressed one.
    p.setPen(QPen(down ? QColor(120, 124, 136) : QColor(255, 255, 255), 2));
    p.drawLine(QPointF(5, 3), QPointF(w - 6, 3));
    const double off = down ? 2 : 0;
    // The margin is 22% of the shorter side: a 56 × 48 button gets m = 10.56 and a glyph area of
    // about 34.9 × 26.9.
    const double m = std::min(w, h) * 0.22;
    if (squareGlyph) {
        // For a 30 × 20 button, m = 4.4 and side = 11.2, so the square sits at (9.4, 4.4) before
        // the pressed offset.
        const double side = std::min(w, h) - 2 * m;
        glyph(p, QRectF((w - side) / 2 + off, (h - side) / 2 + off, side, side));
        return img;
    }
    glyph(p, QRectF(m + off, m + off, w - 2 * m, h - 2 * m));
    return img;
}

// The pen and brush stay set in the painter until the next drawing call changes them.
void Fill(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
}

// With right set, the tip is the midpoint of the right edge; otherwise it is the midpoint of the
// left edge.
QPolygonF Triangle(const QRectF& r, bool right)
{
    if (right) return QPolygonF({r.topLeft(), QPointF(r.right(), r.center().y()), r.bottomLeft()});
    return QPolygonF({r.topRight(), QPointF(r.left(), r.center().y()), r.bottomRight()});
}

// Square glyph area centred in r.
QRectF Square(const QRectF& r)
{
    // The side is the shorter dimension: a 40 × 20 area gives a 20 × 20 square around the same
    // centre.
    const double s = std::min(r.width(), r.height());
    return QRectF(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
}

void Record(QPainter& p, const QRectF& r) { Fill(p, kRed); p.drawEllipse(Square(r)); }
void Play(QPainter& p, const QRectF& r) { Fill(p, kGreen); p.drawPolygon(Triangle(Square(r), true)); }
void Stop(QPainter& p, const QRectF& r) { Fill(p, kInk); p.drawRect(Square(r).adjusted(1, 1, -1, -1)); }
void Pause(QPainter& p, const QRectF& r)
{
    Fill(p, kInk);
    const QRectF s = Square(r);
    // Each bar is 34% of the square's width, which leaves 32% between them.
    const double bw = s.width() * 0.34;
    p.drawRect(QRectF(s.left(), s.top(), bw, s.height()));
    p.drawRect(QRectF(s.right() - bw, s.top(), bw, s.height()));
}
// |◀◀ and ▶▶| fitted to a flat area.
void Home(QPainter& p, const QRectF& r)
{
    Fill(p, kInk);
    // Sizes come from the height alone: each triangle is 0.9h wide and the bar 0.25h. For the 60 ×
    // 24 Home button, h = 13.44 and the group is about 27.6 wide, centred by x0.
    const double h = r.height(), w = h * 0.9;
    const double x0 = r.center().x() - (w * 2 + h * 0.25) / 2;
    p.drawRect(QRectF(x0, r.top(), h * 0.25, h));
    p.drawPolygon(Triangle(QRectF(x0 + h * 0.25, r.top(), w, h), false));
    p.drawPolygon(Triangle(QRectF(x0 + h * 0.25 + w, r.top(), w, h), false));
}
void End(QPainter& p, const QRectF& r)
{
    Fill(p, kInk);
    const double h = r.height(), w = h * 0.9;
    const double x0 = r.center().x() - (w * 2 + h * 0.25) / 2;
    // The mirror of Home: the triangles point right and the bar comes last.
    p.drawPolygon(Triangle(QRectF(x0, r.top(), w, h), true));
    p.drawPolygon(Triangle(QRectF(x0 + w, r.top(), w, h), true));
    p.drawRect(QRectF(x0 + 2 * w, r.top(), h * 0.25, h));
}

// A pencil from bottom left to top right.
void Pencil(QPainter& p, const QRectF& r, const QColor& body)
{
    // save and restore bracket the translate and the rotate, so the caller's painter keeps its
    // transform.
    p.save();
    p.translate(r.bottomLeft());
    // After this, the x axis points up and to the right from the bottom-left corner, and the tip
    // lies at the origin.
    p.rotate(-45);
    const double len = r.width() * 1.3, t = r.width() * 0.28;
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(body);
    // The body runs from t to len along the axis, t thick and centred on it; the tip triangle
    // fills the first t.
    p.drawRect(QRectF(t, -t / 2, len - t, t));
    p.setBrush(QColor(240, 210, 160));
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(t, -t / 2), QPointF(t, t / 2)}));
    p.restore();
}
void Eraser(QPainter& p, const QRectF& r)
{
    p.save();
    p.translate(r.center());
    // Rotated about the area's centre; the pink part takes 55% of the length and the blue part
    // 45%.
    p.rotate(-35);
    const double w = r.width() * 0.95, h = r.height() * 0.45;
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(240, 130, 150));
    p.drawRect(QRectF(-w / 2, -h / 2, w * 0.55, h));
    p.setBrush(QColor(120, 160, 230));
    p.drawRect(QRectF(-w / 2 + w * 0.55, -h / 2, w * 0.45, h));
    p.restore();
}
// An arrow pointer.
void Arrow(QPainter& p, const QRectF& r)
{
    const double s = std::min(r.width(), r.height());
    const QPointF o = r.topLeft();
    // The points are fractions of s from the top-left corner, so the pointer scales with the area.
    QPolygonF a({o, o + QPointF(0, s), o + QPointF(s * 0.28, s * 0.74), o + QPointF(s * 0.5, s),
                 o + QPointF(s * 0.64, s * 0.92), o + QPointF(s * 0.42, s * 0.66), o + QPointF(s * 0.75, s * 0.66)});
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(kInk);
    p.drawPolygon(a);
}
// A flat open hand, fingers up.
void Hand(QPainter& p, const QRectF& r)
{
    // The unit is a tenth of the width: four fingers 1.6u wide at a 1.8u pitch, with the outer two
    // 1.5u lower, then the palm and the thumb.
    const double u = r.width() / 10.0;
    const QPointF o = r.topLeft();
    QPainterPath path;
    for (int i = 0; i < 4; ++i) path.addRoundedRect(QRectF(o.x() + (1.5 + i * 1.8) * u, o.y() + (i == 0 || i == 3 ? 1.5 : 0) * u, 1.6 * u, 6 * u), 0.8 * u, 0.8 * u);
    path.addRoundedRect(QRectF(o.x() + 1.5 * u, o.y() + 4 * u, 7 * u, 6 * u), 2 * u, 2 * u);
    path.addRoundedRect(QRectF(o.x(), o.y() + 4.5 * u, 3 * u, 1.6 * u), 0.8 * u, 0.8 * u);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(250, 224, 190));
    // simplified merges the overlapping rounded rectangles into one outline, so their inner edges
    // are not stroked.
    p.drawPath(path.simplified());
}
void DefaultsGlyph(QPainter& p, const QRectF& r)
{
    // A note head with a stem and a small gear-like ring: the note defaults.
    Fill(p, kBlue);
    // The note head fills the bottom 35% of the area, and the stem stands at 44% of the width.
    p.drawEllipse(QRectF(r.left(), r.bottom() - r.height() * 0.35, r.width() * 0.5, r.height() * 0.35));
    p.drawRect(QRectF(r.left() + r.width() * 0.44, r.top(), r.width() * 0.07, r.height() * 0.8));
    p.setPen(QPen(kInk, r.width() * 0.09));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(r.left() + r.width() * 0.6, r.top() + r.height() * 0.1, r.width() * 0.38, r.height() * 0.38));
}
void AddBarGlyph(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kInk, 2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.2, r.width() * 0.6, r.height() * 0.6));
    Fill(p, kGreen);
    const double c = r.width() * 0.8, t = r.width() * 0.12;
    p.drawRect(QRectF(c - t / 2 + r.left() * 0.0 + r.left(), r.center().y() - r.height() * 0.3, t, r.height() * 0.6));
    // The cross bar is as wide as the upright is tall (0.6 of the height), centred on the same
    // point.
    p.drawRect(QRectF(c - r.height() * 0.3 + r.left(), r.center().y() - t / 2, r.height() * 0.6, t));
}

// A 32 × 32 icon: a rounded tile of colour c with a white glyph.
QImage Icon(const QColor& c, const Glyph& glyph)
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, c.lighter(130));
    g.setColorAt(1, c.darker(115));
    p.setPen(QPen(c.darker(160), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
    // The glyph gets a fixed 18 × 18 area at (7, 7), so the icon glyphs below place their parts at
    // pixel offsets from r.
    glyph(p, QRectF(7, 7, 18, 18));
    return img;
}

void Grid(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    // Nine 5-pixel cells at a 6-pixel pitch, 17 pixels across; the middle cell is filled.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) p.drawRect(QRectF(r.left() + i * 6, r.top() + j * 6, 5, 5));
    Fill(p, Qt::white);
    p.drawRect(QRectF(r.left() + 6, r.top() + 6, 5, 5));
}
void Faders(QPainter& p, const QRectF& r)
{
    for (int i = 0; i < 3; ++i) {
        const double x = r.left() + 2 + i * 6.5;
        p.setPen(QPen(Qt::white, 1.5));
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        Fill(p, Qt::white);
        // Three tracks 6.5 pixels apart, each with its knob at a different height.
        p.drawRect(QRectF(x - 2.5, r.top() + (i == 1 ? 2 : i == 0 ? 9 : 5), 5, 4));
    }
}
void Roll(QPainter& p, const QRectF& r)
{
    Fill(p, Qt::white);
    p.drawRect(QRectF(r.left(), r.top() + 2, 8, 3));
    p.drawRect(QRectF(r.left() + 5, r.top() + 8, 10, 3));
    p.drawRect(QRectF(r.left() + 2, r.top() + 14, 6, 3));
    p.drawRect(QRectF(r.left() + 11, r.top() + 14, 7, 3));
}
void Lines(QPainter& p, const QRectF& r)
{
    Fill(p, Qt::white);
    for (int j = 0; j < 4; ++j) {
        p.drawRect(QRectF(r.left(), r.top() + j * 5, 3, 3));
        p.drawRect(QRectF(r.left() + 5, r.top() + j * 5 + 0.5, 13, 2));
    }
}
void Score(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(Qt::white, 1));
    for (int j = 0; j < 5; ++j) p.drawLine(QPointF(r.left(), r.top() + 3 + j * 3), QPointF(r.right(), r.top() + 3 + j * 3));
    Fill(p, Qt::white);
    p.drawEllipse(QRectF(r.left() + 3, r.top() + 10, 5, 4));
    p.drawEllipse(QRectF(r.left() + 11, r.top() + 5, 5, 4));
}
// The program's own icon: a note on a keyboard, in the accent colours.
QImage Snapshot()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 32);
    g.setColorAt(0, QColor(60, 70, 110));
    g.setColorAt(1, QColor(28, 32, 52));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    // Keys.
    p.setBrush(Qt::white);
    // Five white keys at a 5-pixel pitch. The black keys at 0, 1 and 3 leave a gap after the
    // second, as on a keyboard.
    for (int i = 0; i < 5; ++i) p.drawRect(QRectF(4 + i * 5, 19, 4.2, 9));
    p.setBrush(kInk);
    for (int i : {0, 1, 3}) p.drawRect(QRectF(7.2 + i * 5, 19, 2.6, 5.5));
    // Note.
    p.setBrush(kAmber);
    p.drawEllipse(QRectF(8, 11, 8, 6));
    p.drawRect(QRectF(14.2, 3, 2, 11));
    p.drawPolygon(QPolygonF({QPointF(16, 3), QPointF(24, 8), QPointF(16, 9)}));
    return img;
}

QImage Cursor(const Glyph& glyph)
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // There is no face here: the glyph gets 24 × 24 at (1, 1), and the rest of the 32 × 32 image
    // stays transparent.
    glyph(p, QRectF(1, 1, 24, 24));
    return img;
}

QImage About(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(40, 48, 86));
    g.setColorAt(1, QColor(16, 18, 32));
    // fillRect paints every pixel, so this image needs no transparent fill first.
    p.fillRect(img.rect(), g);
    // A staff across the picture with a few notes.
    p.setPen(QPen(QColor(255, 255, 255, 60), 2));
    for (int j = 0; j < 5; ++j) p.drawLine(0, h * 0.56 + j * 12, w, h * 0.56 + j * 12);
    Fill(p, QColor(236, 170, 40, 200));
    // The positions are fixed pixels, laid out for the 436-pixel width main passes.
    const int xs[] = {40, 100, 160, 290, 350, 410};
    const int ys[] = {3, 1, 2, 4, 2, 0};
    for (int i = 0; i < 6; ++i) {
        const double y = h * 0.56 + ys[i] * 6 - 4;
        p.drawEllipse(QRectF(xs[i], y, 14, 10));
        p.drawRect(QRectF(xs[i] + 12, y - 34, 2.5, 38));
    }
    // The icon and the name.
    p.drawImage(QRectF(24, 20, 64, 64), Snapshot());
    QFont f("DejaVu Sans", 30, QFont::Bold);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(104, 16, w - 110, 48), Qt::AlignLeft | Qt::AlignVCenter, "Zelmora");
    QFont s("DejaVu Sans", 12);
    p.setFont(s);
    p.setPen(QColor(210, 214, 230));
    p.drawText(QRectF(106, 62, w - 110, 24), Qt::AlignLeft | Qt::AlignVCenter, "MIDI sequencer for Linux");
    p.drawText(QRectF(0, h - 30, w - 16, 24), Qt::AlignRight | Qt::AlignVCenter, "Play \u2022 Record \u2022 Edit \u2022 Save");
    return img;
}

bool Save(const QImage& img, const QString& dir, const QString& name)
{
    // A failed write is reported and returned rather than ending the run, so main still draws the
    // rest.
    if (img.save(dir + "/" + name + ".png")) return true;
    std::fprintf(stderr, "draw_pictures: cannot write %s/%s.png\n", qPrintable(dir), qPrintable(name));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_pictures <directory>\n");
        // Exit status 2 for a wrong call, 1 when any picture failed to save, 0 otherwise.
        return 2;
    }
    // This is set before the application object is built, so the tool needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // Missing parent folders are created too; if that fails, it shows up as failed saves.
    QDir().mkpath(dir);
    bool ok = true;
    // Tape buttons at four times their dialog-unit size (scaled down to the control).
    struct Tape { int id, w, h; Glyph glyph; };
    // Each file is named by its id plus 1000 for the raised face and plus 3000 for the pressed
    // one: Record gives 1100.png and 3100.png.
    const Tape tape[] = {{100, 56, 48, Record}, {101, 52, 48, Play}, {102, 48, 40, Stop},
                         {103, 44, 40, Pause},  {106, 60, 24, Home}, {107, 54, 30, End}};
    for (const Tape& t : tape) {
        // ok stays false once any save has failed, while the remaining pictures are still written.
        ok &= Save(Button(t.w, t.h, false, t.glyph), dir, QString::number(t.id + 1000));
        ok &= Save(Button(t.w, t.h, true, t.glyph), dir, QString::number(t.id + 3000));
    }
    // Note window tool buttons: insert (pen), erase, defaults, edit (pointer), add a bar.
    const Glyph notes[] = {[](QPainter& p, const QRectF& r) { Pencil(p, r, kAmber); }, Eraser, DefaultsGlyph, Arrow,
                           AddBarGlyph};
    // At the buttons' own sizes (a bitmap button copies its picture without stretching):
    // 30 × 20 for the mode and Def buttons, 20 × 20 for AddBar.
    for (int i = 0; i < 5; ++i) {
        // The fifth entry, AddBar, is 20 × 20 and the others 30 × 20; their files are 1201 to 1205
        // raised and 3201 to 3205 pressed.
        const int w = i == 4 ? 20 : 30, h = 20;
        ok &= Save(Button(w, h, false, notes[i], true), dir, QString::number(1201 + i));
        ok &= Save(Button(w, h, true, notes[i], true), dir, QString::number(3201 + i));
    }
    ok &= Save(Snapshot(), dir, "snapshot");
    ok &= Save(Icon(QColor(200, 120, 40), Grid), dir, "bar_icon");
    ok &= Save(Icon(QColor(90, 90, 110), Faders), dir, "mixer_icon");
    ok &= Save(Icon(kBlue, Roll), dir, "note_icon");
    ok &= Save(Icon(QColor(150, 60, 150), Score), dir, "song_icon");
    ok &= Save(Icon(kGreen, Lines), dir, "track_icon");
    ok &= Save(Cursor([](QPainter& p, const QRectF& r) { Pencil(p, r, kAmber); }), dir, "cur_pen");
    ok &= Save(Cursor(Eraser), dir, "cur_erase");
    ok &= Save(Cursor(Hand), dir, "cur_hand");
    ok &= Save(About(436, 194), dir, "about");
    return ok ? 0 : 1;
}
