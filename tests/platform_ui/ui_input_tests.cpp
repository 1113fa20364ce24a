// What the note window's selection needs of the window library: key messages carry Shift and
// Ctrl, Delete has a key code, the wheel reaches a pane that wants it (with its keys) and
// scrolls a pane that does not, a pop-up shown at a point sends its item's command to its
// owner, many rectangles fill in one call, and a message can be posted after a delay.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>

#include "ui/menu.h"
#include "ui/post_after.h"
#include "ui/scroller.h"
#include "ui_test_support.h"

namespace {
// A private message id above WM_USER, routed to PMLater.
constexpr unsigned PM_LATER = WM_USER + 5;

// A pane that records the keys, wheel turns, posted values and menu commands it receives.
// takesWheel decides whether it handles the wheel itself or leaves it to the default processing.
class TPane : public TWindow {
public:
    explicit TPane(TWindow* parent, bool takesWheel) : TWindow(parent), takesWheel_(takesWheel)
    {
        Attr.Style = Style::Child | Style::Visible | Style::HScroll | Style::VScroll;
        Attr.W = 300;
        Attr.H = 200;
        // Units of 10 by 10 pixels with a range of 50 by 50, so the wheel has room to scroll.
        SetScroller(new TScroller(this, 10, 10, 50, 50));
    }
    const TMessageMap& MessageMap() const override
    {
        static const TMessageMap map = TMessageMap(&TWindow::MessageMap())
                                           .Message(WM_KEYDOWN, &TPane::WMKeyDown)
                                           .Message(WM_MOUSEWHEEL, &TPane::WMMouseWheel)
                                           .Message(PM_LATER, &TPane::PMLater)
                                           .Commands(400, 410, &TPane::CmdItem);
        return map;
    }
    void WMKeyDown(TMessage& m)
    {
        // Shift and Ctrl pressed on their own have no key code of their own.
        if (m.WParam != 0) keys.push_back({static_cast<int>(m.WParam), m.Keys});
    }
    void WMMouseWheel(TMessage& m)
    {
        // Default processing scrolls through the scroller, which the plain pane's YPos > 0 check
        // relies on.
        if (!takesWheel_) return DefWndProc(m);
        // The low 16 bits are read as a signed value, so -240 arrives as 0xFF10 and comes back as
        // -240.
        wheel.push_back({static_cast<std::int16_t>(m.WParam & 0xFFFF), m.Keys});
    }
    void PMLater(TMessage& m) { later.push_back(static_cast<int>(m.WParam)); }
    void CmdItem(TMessage& m) { commands.push_back(m.Id); }
    std::vector<std::pair<int, unsigned>> keys, wheel;
    std::vector<int> later, commands;

private:
    bool takesWheel_;
};

// Wheel events go to the viewport, which is the widget a QAbstractScrollArea receives them on.
QWidget* Viewport(TWindow& w) { return static_cast<QAbstractScrollArea*>(w.Widget())->viewport(); }

void Wheel(TWindow& w, int delta, Qt::KeyboardModifiers mods)
{
    // A vertical angle delta with no pixel delta, not inverted.
    QWheelEvent e(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                  false);
    // Sent synchronously, so its effect can be checked on the next line.
    QApplication::sendEvent(Viewport(w), &e);
}
}  // namespace

class InputTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TWindow> top_;

private slots:
    void initTestCase() { TestApplication(); }
    void init()
    {
        top_ = std::make_unique<TWindow>(nullptr, "top");
        top_->Attr.W = 400;
        top_->Attr.H = 300;
        QVERIFY(top_->Create());
    }
    void cleanup() { top_.reset(); }
    void cleanupTestCase() { EndTestApplication(); }

    void keysCarryShiftAndCtrl()
    {
        auto* p = new TPane(top_.get(), true);
        QVERIFY(p->Create());
        QTest::keyClick(p->Widget(), Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyClick(p->Widget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(p->Widget(), Qt::Key_Delete);
        // Ctrl+A arrives as 'A' with MK_CONTROL, and Delete has VK_DELETE with no flags.
        const std::vector<std::pair<int, unsigned>> expected{{VK_UP, MK_SHIFT}, {'A', MK_CONTROL}, {VK_DELETE, 0u}};
        QCOMPARE(p->keys, expected);
    }

    void theWheelReachesAPaneThatTakesItAndScrollsOneThatDoesNot()
    {
        auto* taker = new TPane(top_.get(), true);
        QVERIFY(taker->Create());
        Wheel(*taker, 120, Qt::ControlModifier);
        Wheel(*taker, -240, Qt::ControlModifier | Qt::ShiftModifier);
        const std::vector<std::pair<int, unsigned>> expected{{120, MK_CONTROL}, {-240, MK_CONTROL | MK_SHIFT}};
        QCOMPARE(taker->wheel, expected);
        // The taking pane handles the wheel itself, so its scroll position stays at 0.
        QCOMPARE(taker->Scroller()->YPos, 0L);
        auto* plain = new TPane(top_.get(), false);
        QVERIFY(plain->Create());
        Wheel(*plain, -120, Qt::NoModifier);
        QVERIFY(WaitFor([&] { return plain->Scroller()->YPos > 0; }));
    }

    void aPopupShownAtAPointSendsItsCommandToItsOwner()
    {
        auto* p = new TPane(top_.get(), true);
        QVERIFY(p->Create());
        TMenu m = TMenu::CreatePopup();
        m.AppendItem(401, "First");
        m.AppendItem(402, "Second");
        m.TrackPopup(*p, 30, 40);
        QMenu* shown = nullptr;
        // The pop-up may appear only after events run, so the test waits for it to become the
        // active popup.
        QVERIFY(WaitFor([&] { return (shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
        QAction* second = shown->actions().at(1);
        QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(second).center());
        // Clicking the second action sends command 402 to the pane that owns the menu.
        QVERIFY(WaitFor([&] { return p->commands == std::vector<int>{402}; }));
    }

    void manyRectanglesFillInOneCall()
    {
        TBitmap bmp = TBitmap::Create(20, 10);
        TDC dc(bmp);
        dc.PatBlt(0, 0, 20, 10, TRop::Whiteness);
        // The origin (2,0) shifts each rectangle 2 pixels right: {0,0,3,2} fills x 2 to 4 and y 0
        // to 1, so (4,1) is blue and (5,1) white. {10,5,1,1} lands on (12,5). {4,4,0,3} has zero
        // width, so (6,4) stays white.
        dc.SetViewportOrg({2, 0});
        dc.FillRects({{0, 0, 3, 2}, {10, 5, 1, 1}, {4, 4, 0, 3}}, TBrush{RGB(0, 0, 255)});
        QCOMPARE(bmp.Pixel(2, 0), RGB(0, 0, 255));
        QCOMPARE(bmp.Pixel(4, 1), RGB(0, 0, 255));
        QCOMPARE(bmp.Pixel(5, 1), kWhite);
        QCOMPARE(bmp.Pixel(12, 5), RGB(0, 0, 255));
        QCOMPARE(bmp.Pixel(6, 4), kWhite);  // an empty rectangle fills nothing
        QCOMPARE(bmp.Pixel(0, 0), kWhite);
    }

    void aMessagePostedAfterADelayArrivesLaterAndNotForADeadWindow()
    {
        auto* p = new TPane(top_.get(), true);
        QVERIFY(p->Create());
        auto* gone = new TPane(top_.get(), true);
        QVERIFY(gone->Create());
        // p should receive 7 after 50 ms. gone's 8 is due after 10 ms, but gone is destroyed
        // first.
        PostMessageAfter(p->Handle(), 50, PM_LATER, 7, 0);
        PostMessageAfter(gone->Handle(), 10, PM_LATER, 8, 0);
        gone->Destroy();
        // Nothing is delivered at the time of posting.
        QVERIFY(p->later.empty());
        // Only 7 arrives. The 8 posted to the destroyed pane never shows up in p's list.
        QVERIFY(WaitFor([&] { return p->later == std::vector<int>{7}; }));
    }
};

QTEST_MAIN(InputTest)
#include "ui_input_tests.moc"
