// Drawing: a context that draws at any time into the retained image; raster operations
// (inverting twice restores the picture, as seen on the screen); exact rectangles and lines;
// monochrome bitmaps; fonts with a fixed-width fallback; scrolling by units and automatic
// scrolling while the mouse is held outside.
#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollBar>

#include "ui/scroller.h"
#include "ui_test_support.h"

namespace {

// A pane that paints a grid of 20 × 20 cells in document coordinates.
class TGrid : public TWindow {
public:
    explicit TGrid(TWindow* parent) : TWindow(parent, "grid")
    {
        Attr.Style = Style::Child | Style::Visible | Style::Caption | Style::HScroll | Style::VScroll;
        Attr.W = 200;
        Attr.H = 100;
        SetScroller(new TScroller(this, 20, 20, 30, 10));
    }
    const TMessageMap& MessageMap() const override
    {
        static const TMessageMap map = TMessageMap(&TWindow::MessageMap()).Message(WM_LBUTTONDOWN, &TGrid::WMLButtonDown);
        return map;
    }
    void WMLButtonDown(TMessage& m) { DefWndProc(m); }  // the base processing holds the mouse
    void Paint(TDC& dc, const TRect& r) override
    {
        ++paints;
        const TPoint org = dc.GetViewportOrg();
        for (int x = (r.x - org.x) / 20; x <= (r.Right() - org.x) / 20; ++x)
            for (int y = (r.y - org.y) / 20; y <= (r.Bottom() - org.y) / 20; ++y) {
                dc.SelectBrush({RGB((x * 8) % 256, (y * 20) % 256, 128)});
                dc.SelectPen(TPen::Null());
                dc.Rectangle(x * 20, y * 20, x * 20 + 20, y * 20 + 20);
            }
    }
    int paints = 0;
};

QImage Screen(TWindow* w)
{
    // What the screen shows of the client, taken from the top-level window.
    QWidget* s = w->ChildContainer();
    QWidget* top = s->window();
    const QPoint at = s->mapTo(top, QPoint(0, 0));
    return top->screen()->grabWindow(top->winId(), at.x(), at.y(), s->width(), s->height()).toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class DrawingTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TFrameWindow> main_;
    TGrid* grid_ = nullptr;

private slots:
    void initTestCase() { TestApplication(); }
    void init()
    {
        main_ = std::make_unique<TFrameWindow>("Main");
        main_->Attr.W = 500;
        main_->Attr.H = 400;
        grid_ = new TGrid(main_.get());
        QVERIFY(main_->Create());
        main_->Show(true);
        QVERIFY(QTest::qWaitForWindowExposed(main_->Frame()));
        QVERIFY(WaitFor([&] { return grid_->paints > 0; }));
    }
    void cleanup()
    {
        main_.reset();
        QTest::qWait(1);
    }
    void cleanupTestCase() { EndTestApplication(); }

    void invertingTwiceRestoresThePictureOnScreen()
    {
        QTest::qWait(20);
        const QImage before = Screen(grid_);
        TDC dc = grid_->GetDC();
        dc.SetDrawMode(TDrawMode::Invert);
        dc.Rectangle(15, 13, 90, 24);
        QTest::qWait(20);
        const QImage inverted = Screen(grid_);
        QCOMPARE(before.pixel(20, 15), qRgb(8, 0, 128));  // document cell (1, 0)
        QCOMPARE(inverted.pixel(20, 15), qRgb(247, 255, 127));
        QCOMPARE(inverted.pixel(14, 15), before.pixel(14, 15));  // outside untouched
        dc.Rectangle(15, 13, 90, 24);
        QTest::qWait(20);
        QCOMPARE(Screen(grid_), before);
    }

    void rasterOperationsOnBlocks()
    {
        TBitmap bmp = TBitmap::Create(8, 8);
        TDC mem(bmp);
        mem.SelectBrush({RGB(0, 0, 255)});
        mem.PatBlt(0, 0, 8, 8, TRop::PatCopy);
        QCOMPARE(bmp.Pixel(3, 3), RGB(0, 0, 255));
        mem.PatBlt(0, 0, 4, 8, TRop::DstInvert);
        QCOMPARE(bmp.Pixel(1, 1), RGB(255, 255, 0));
        QCOMPARE(bmp.Pixel(5, 1), RGB(0, 0, 255));
        mem.PatBlt(0, 0, 2, 2, TRop::Whiteness);
        QCOMPARE(bmp.Pixel(0, 0), kWhite);
        TDC dc = grid_->GetDC();
        dc.BitBlt(100, 50, 8, 8, bmp, 0, 0, TRop::SrcCopy);
        QCOMPARE(dc.GetPixel(105, 51), RGB(0, 0, 255));
        QCOMPARE(dc.GetPixel(101, 51), kWhite);
    }

    void rectanglesAndLinesAreExact()
    {
        TBitmap bmp = TBitmap::Create(20, 20);
        TDC dc(bmp);
        dc.SelectPen({kBlack, 2});
        dc.SelectBrush({RGB(0, 0, 255)});
        dc.Rectangle(4, 4, 15, 15);  // right and bottom exclusive, 2-pixel frame inside
        const struct {
            int x, y;
            TColor c;
        } cases[] = {{3, 3, kWhite}, {4, 4, kBlack}, {5, 5, kBlack}, {6, 6, RGB(0, 0, 255)}, {12, 12, RGB(0, 0, 255)},
                     {13, 13, kBlack}, {14, 14, kBlack}, {15, 15, kWhite}, {14, 9, kBlack}, {15, 9, kWhite}};
        for (const auto& c : cases) QCOMPARE(bmp.Pixel(c.x, c.y), c.c);
        dc.SelectPen({RGB(255, 0, 0), 1});
        dc.MoveTo(0, 18);
        dc.LineTo(10, 18);  // end point excluded
        QCOMPARE(bmp.Pixel(0, 18), RGB(255, 0, 0));
        QCOMPARE(bmp.Pixel(9, 18), RGB(255, 0, 0));
        QCOMPARE(bmp.Pixel(10, 18), kWhite);
    }

    void monochromeBitmapsStoreBlackAndWhite()
    {
        TBitmap mono = TBitmap::Create(10, 10, true);
        TDC dc(mono);
        dc.SelectBrush({RGB(0, 0, 255)});
        dc.SelectPen(TPen::Null());
        dc.Rectangle(0, 0, 5, 10);
        dc.SelectBrush({RGB(230, 230, 200)});
        dc.Rectangle(5, 0, 10, 10);
        QCOMPARE(mono.Pixel(2, 2), kBlack);
        QCOMPARE(mono.Pixel(7, 2), kWhite);
        QVERIFY(mono.IsMonochrome());
    }

    void missingFaceFallsBackToFixedWidth()
    {
        const TFont missing("David", 8, 8);
        QVERIFY(missing.IsFallback());
        // Fixed width is what the panes rely on (columns of text): every character advances
        // alike. (Qt's fixedPitch() says false for some fixed-width faces, Noto Sans Mono.)
        const QFontMetrics fm(missing.Qt());
        for (QChar c : QStringLiteral("iWm0 #.:C"))
            QVERIFY2(fm.horizontalAdvance(c) == fm.horizontalAdvance(QLatin1Char('x')), QString(c).toUtf8().constData());
        // The face the install script installs, whatever this machine's default monospace is.
        QCOMPARE(missing.Family(), std::string("DejaVu Sans Mono"));
        QCOMPARE(missing.Qt().pixelSize(), 8);
        const TFont present("DejaVu Sans", 12);
        QVERIFY(!present.IsFallback());
        TBitmap bmp = TBitmap::Create(60, 20);
        TDC dc(bmp);
        dc.SelectFont(present);
        dc.SetTextColor(RGB(255, 0, 0));
        dc.SetBkColor(RGB(180, 180, 180));
        dc.TextOut(2, 2, "C 0");
        const TSize ext = dc.GetTextExtent("C 0");
        QVERIFY(ext.w > 10 && ext.h >= 12);
        QCOMPARE(bmp.Pixel(2 + ext.w - 1, 2), RGB(180, 180, 180));  // opaque background box
        bool red = false;
        for (int x = 2; x < 2 + ext.w; ++x)
            for (int y = 2; y < 2 + ext.h; ++y) red = red || bmp.Pixel(x, y) == RGB(255, 0, 0);
        QVERIFY(red);
    }

    void scrollToMovesByWholeUnitsAndKeepsThePicture()
    {
        TScroller* s = grid_->Scroller();
        QCOMPARE(s->XPage, static_cast<long>(grid_->GetClientRect().w / 20));  // whole units of the client
        QTest::qWait(20);
        const QImage before = Screen(grid_);
        s->ScrollTo(2, 1);
        QCOMPARE(s->XPos, 2L);
        QCOMPARE(s->YPos, 1L);
        QTest::qWait(20);
        const QImage after = Screen(grid_);
        // Document cell (3, 2) was at client (60, 40) and is now at (20, 20).
        QCOMPARE(after.pixel(25, 25), before.pixel(65, 45));
        s->ScrollTo(99, -5);
        QCOMPARE(s->XPos, 30L);
        QCOMPARE(s->YPos, 0L);
        auto* view = static_cast<QAbstractScrollArea*>(grid_->Widget());
        QCOMPARE(view->horizontalScrollBar()->value(), 30);
        view->verticalScrollBar()->setValue(4);  // the window's own bar scrolls it
        QCOMPARE(s->YPos, 4L);
    }

    void holdingTheMouseOutsideScrollsTowardsIt()
    {
        TScroller* s = grid_->Scroller();
        QWidget* v = grid_->ChildContainer();
        QTest::mousePress(v, Qt::LeftButton, {}, QPoint(100, 50));
        QTest::mouseMove(v, QPoint(260, 50));  // right of the client
        QVERIFY(WaitFor([&] { return s->XPos >= 3; }));
        QCOMPARE(s->YPos, 0L);
        QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(260, 50));
        const long stopped = s->XPos;
        QTest::qWait(150);
        QCOMPARE(s->XPos, stopped);  // no more scrolling once released
    }
};

QTEST_MAIN(DrawingTest)
#include "ui_drawing_tests.moc"
