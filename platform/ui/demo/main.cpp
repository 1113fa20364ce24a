// Demonstration of the window library: the main window with its menu, the tape dialog built
// from its template, a listing window and a scrolling piano-roll pane drawn through a device
// context. `--screenshot FILE` saves the main window as PNG after it is shown, then quits.
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <string>

#include "ui/application.h"
#include "ui/dialog.h"
#include "ui/display_check.h"
#include "ui/frame_window.h"
#include "ui/listbox.h"
#include "ui/provider.h"
#include "ui/scroller.h"
#include "ui/scrollbar.h"
#include "ui/static.h"

namespace {

// Posted to the tape dialog, where PMTime shows the value in LParam; the text shows both
// parameters plus one.
constexpr unsigned PM_TIME = WM_USER + 2;

// The transport panel from template "TAPE": the place bar moves the shown position.
class TTape : public TDialog {
public:
    // The ids 108 and 114 match controls in the "TAPE" template, and TDialog::BindControls reuses
    // an uncreated child with the same id, so these two objects take the template's geometry and
    // no new controls are made for them.
    explicit TTape(TWindow* parent) : TDialog(parent, "TAPE")
    {
        clock = new TStatic(this, 114, 11);
        bar = new TScrollBar(this, 108);
    }
    const TMessageMap& MessageMap() const override
    {
        // Notifications from the bar go to PlaceBar and PM_TIME goes to PMTime; all other messages
        // fall through to the dialog's map, for OK and Cancel.
        static const TMessageMap map = TMessageMap(&TDialog::MessageMap())
                                           .Notify(108, &TTape::PlaceBar)
                                           .Message(PM_TIME, &TTape::PMTime);
        return map;
    }
    void SetupWindow() override
    {
        TDialog::SetupWindow();
        // The range is set before the first position is posted, so the posted 4 lies inside it.
        bar->SetRange(0, 11);
        // Posting runs the update from the message loop after setup has returned. WParam 0 and
        // LParam 4 give the text "5:1:0" and bar position 4.
        PostMessage(PM_TIME, 0, 4);
    }
    // The bar's position goes through the same message as the value at start-up, so the clock and
    // the bar are updated by one path.
    void PlaceBar() { PostMessage(PM_TIME, 0, bar->GetPosition()); }
    void PMTime(TMessage& m)
    {
        clock->SetText(std::to_string(m.LParam + 1) + ":" + std::to_string(m.WParam + 1) + ":0");
        bar->SetPosition(static_cast<int>(m.LParam));
    }
    TStatic* clock;
    TScrollBar* bar;
};

// A listing window: one list box filling the client; closing only hides it.
class TListing : public TWindow {
public:
    TListing(TWindow* parent, const std::string& title) : TWindow(parent, title)
    {
        // Placed to the right of the roll, which spans x 10 to 450.
        Attr.Style = Style::Child | Style::Visible | Style::Overlapped;
        Attr.X = 470;
        Attr.Y = 110;
        Attr.W = 300;
        Attr.H = 220;
        // Closing only hides the window, so the listing pointer that the main window keeps stays
        // usable.
        SetHideOnClose(true);
        // The list starts the same size as the window, and WMSize keeps it that way.
        list = new TListBoxControl(this, 707, 0, 0, Attr.W, Attr.H);
    }
    const TMessageMap& MessageMap() const override
    {
        static const TMessageMap map = TMessageMap(&TWindow::MessageMap()).Message(WM_SIZE, &TListing::WMSize);
        return map;
    }
    // Moves the list to the origin at the client size the message carries, so it fills the window
    // after every resize.
    void WMSize(TMessage& m) { list->MoveWindow(0, 0, m.X, m.Y); }
    TListBoxControl* list;
};

// A piano roll: bars of 194 pixels, pitch rows of 11, drawn in document coordinates.
class TRoll : public TWindow {
public:
    explicit TRoll(TWindow* parent) : TWindow(parent, "Track #1 - Piano")
    {
        // Both scroll bars, for the 8 bars across and the 128 rows down that Paint draws.
        Attr.Style = Style::Child | Style::Visible | Style::Overlapped | Style::HScroll | Style::VScroll;
        Attr.X = 10;
        Attr.Y = 110;
        Attr.W = 440;
        Attr.H = 300;
        // Passes the same bar width and row height that Paint uses.
        SetScroller(new TScroller(this, kBar, 11, 7, 127));
    }
    void GetWindowClass(TWindowClass& wc) const override
    {
        TWindow::GetWindowClass(wc);
        wc.cursor = "CUR_PEN";
    }
    void SetupWindow() override
    {
        TWindow::SetupWindow();
        // 127 - 72 - 10 = 45. In Paint, row 45 holds pitch 82, so the first notes at pitch 72 (row
        // 55) sit ten rows below it.
        Scroller()->ScrollTo(0, 127 - 72 - 10);
    }
    void Paint(TDC& dc, const TRect& r) override
    {
        // The update rectangle comes in device coordinates; subtracting the viewport origin turns
        // it into the document coordinates the drawing uses, so only the rows and bars it touches
        // are drawn.
        const TPoint o = dc.GetViewportOrg();
        const int left = r.x - o.x, top = r.y - o.y, right = r.Right() - o.x, bottom = r.Bottom() - o.y;
        // Row n is pitch 127 - n, so rows stop at 127, which is pitch 0; a top of 600 starts at
        // row 54.
        for (int row = top / 11; row <= bottom / 11 && row < 128; ++row) {
            // The row's pitch class: row 55 is pitch 72, class 0, plain; row 54 is pitch 73, class
            // 1, tinted.
            const int pc = (127 - row) % 12;
            const bool black = pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
            dc.FillRect({left, row * 11, right - left, 11}, {black ? RGB(236, 238, 244) : kWhite});
            // Sixteen dots per bar, 12 pixels apart, with every fourth one green; at most 8 bars
            // are drawn.
            for (int col = left / kBar; col <= right / kBar && col < 8; ++col)
                for (int dot = 0; dot < 16; ++dot)
                    dc.FillRect({col * kBar + dot * 12, row * 11, 3, 3}, {dot % 4 ? RGB(0, 0, 0) : RGB(0, 200, 0)});
        }
        dc.SelectPen({kBlack, 2});
        for (int col = left / kBar; col <= right / kBar && col < 8; ++col) {
            dc.MoveTo(col * kBar + kBar - 2, top);
            dc.LineTo(col * kBar + kBar - 2, bottom);
        }
        dc.SelectPen({RGB(0, 0, 160), 1});
        dc.SelectBrush({RGB(0, 0, 255)});
        // Each note is {start x, pitch, length}; its rectangle spans x to x + length and pixels 3
        // to 11 of its pitch row.
        static const int notes[][3] = {{0, 72, 40}, {48, 76, 40}, {96, 79, 40}, {144, 84, 46},
                                       {194, 72, 90}, {290, 74, 40}, {340, 76, 90}, {440, 67, 140}};
        for (const auto& n : notes) {
            const int y = (127 - n[1]) * 11;
            dc.Rectangle(n[0], y + 3, n[0] + n[2], y + 11);
        }
        // The note that plays now, in red, and a selection being dragged (inverted).
        dc.SelectBrush({RGB(255, 0, 0)});
        dc.SelectPen({RGB(160, 0, 0), 1});
        // Repaints the note {194, 72, 90} over itself in red.
        dc.Rectangle(194, (127 - 72) * 11 + 3, 194 + 90, (127 - 72) * 11 + 11);
        // The inverted rectangle at pitch 70 keeps what lies under it visible; Copy mode comes
        // back right after, so later drawing is not inverted.
        dc.SetDrawMode(TDrawMode::Invert);
        dc.Rectangle(500, (127 - 70) * 11 + 3, 560, (127 - 70) * 11 + 11);
        dc.SetDrawMode(TDrawMode::Copy);
    }
    static constexpr int kBar = 194;
};

class TDemoMain : public TFrameWindow {
public:
    // The three children are made here; only the listing pointer is kept, because SetupWindow
    // fills its list.
    TDemoMain() : TFrameWindow("Zelmora")
    {
        // The window does not exist yet, so this only records the name; the bar is loaded once the
        // widgets exist.
        AssignMenu("1");
        Attr.W = 900;
        Attr.H = 600;
        new TTape(this);
        listing = new TListing(this, "view MIDI file");
        new TRoll(this);
    }
    void GetWindowClass(TWindowClass& wc) const override
    {
        TFrameWindow::GetWindowClass(wc);
        // AfterCreateWidgets loads this icon resource onto the frame.
        wc.icon = "SNAPSHOT";
    }
    const TMessageMap& MessageMap() const override
    {
        static const TMessageMap map = TMessageMap(&TFrameWindow::MessageMap())
                                           .Command(106, &TDemoMain::CmdExit)
                                           .Command(205, &TDemoMain::CmdTape)
                                           .Command(701, &TDemoMain::CmdAbout)
                                           .Command(902, &TDemoMain::CmdInsert)
                                           .Command(901, &TDemoMain::CmdMerge);
        return map;
    }
    void SetupWindow() override
    {
        TFrameWindow::SetupWindow();
        // The list is filled only after the base setup, which comes first.
        const char* lines[] = {"MThd  format 1  tracks 3  division 96", "MTrk  track 0  length 59",
                               "0     meta 03  Track name: Piano", "0     tempo 500000", "0     time 4/4",
                               "0     note on  ch 1  C5  vel 64", "40    note off ch 1  C5",
                               "48    note on  ch 1  E5  vel 72", "88    note off ch 1  E5", "MTrk  track 1  length 112"};
        for (const char* l : lines) listing->list->AddString(l);
        TMenu bar = GetMenu();
        // Positions 2, 3 and 4 of the first menu are disabled.
        for (int i : {2, 3, 4}) bar.GetSubMenu(0).EnablePosition(i, false);  // no song yet
        TMenu out = TMenu::CreatePopup();
        out.AppendItem(820, "Synth (FluidSynth)");
        out.AppendItem(821, "Loopback");
        // Of the two output choices, 820 starts checked.
        out.CheckCommand(820, true);
        bar.ReplaceWithPopup(820, out, "&Output");
    }
    void CmdExit() { CloseWindow(); }
    void CmdTape() {}
    void CmdInsert() { SetMode(false); }
    void CmdMerge() { SetMode(true); }
    // Exactly one of positions 6 and 7 of menu 4 is checked: Insert checks 6 and Merge checks 7.
    void SetMode(bool merge)
    {
        TMenu bars = GetMenu().GetSubMenu(4);
        bars.CheckPosition(6, !merge);
        bars.CheckPosition(7, merge);
    }
    void CmdAbout()
    {
        // A stack object: Execute returns only when the modal run ends, and EndModal removes just
        // the widgets, so the object outlasts its window.
        TDialog about(this, "ABOUT_DIALOG");
        about.Execute();
    }
    TListing* listing;
};

class TDemoApp : public TApplication {
public:
    using TApplication::TApplication;
    void InitMainWindow() override { SetMainWindow(new TDemoMain); }
};

}  // namespace

int main(int argc, char** argv)
{
    // Checked before any Qt object exists, so a missing display gives a one-line message and exit
    // status 2.
    if (const std::string why = CheckDisplay(); !why.empty()) {
        std::fprintf(stderr, "zelmora-ui-demo: %s\n", why.c_str());
        return 2;
    }
    std::string shot;
    // The bound i + 1 < argc ignores a --screenshot given last with no file, and the last pair
    // given wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--screenshot") shot = argv[i + 1];
    TDemoApp app("SEQ", argc, argv, ZELMORA_RESOURCES_DIR);
    app.LoadAccelerators("1");
    if (!shot.empty()) {
        // The lambda copies the file name and refers to app, which lives until Run returns.
        QTimer::singleShot(800, [&app, shot] {
            QWidget* f = app.MainWindow()->Frame();
            // The grab takes one pixel more on each side of the frame geometry.
            f->screen()->grabWindow(0, f->x() - 1, f->y() - 1, f->frameGeometry().width() + 2, f->frameGeometry().height() + 2)
                .save(QString::fromStdString(shot));
            // Quitting ends Run, whose result main returns.
            QApplication::quit();
        });
    }
    return app.Run();
}
