/*
 * The mixer is built once for the track count of that moment. The constructor clamps the song's
 * slots, reads the layout, and creates a slider, a volume text and a track text for each shown
 * slot. It adds the captions and, when there are more than ten tracks, the shift buttons.
 * ShowSlots copies each slot's track number and volume into its controls, and SliderMoved writes a
 * mouse-held slider back to its track. Every handler goes through SameSong, so once the track
 * count changes the window alters nothing.
 */
#include "editors/mixer/mixer_window.h"

#include "frame/seq.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/resources.h"

using namespace mixer;

TVolumeBar::TVolumeBar(TMixerWindow* parent, int slot)
    : TScrollBar(parent, ID_VOLUME), MyNumber(slot), Parent(parent)
{
    // A range of 0 .. kMaxVolume matches PositionOfVolume, so the top position 0 means volume 10.
    SetRange(0, kMaxVolume);
    SetPageMagnitude(1);
}

const TMessageMap& TVolumeBar::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TScrollBar::MessageMap())
                                       .Message(WM_LBUTTONDOWN, &TVolumeBar::WMLButtonDown)
                                       .Message(WM_LBUTTONUP, &TVolumeBar::WMLButtonUp)
                                       .Message(WM_NOTIFY_CONTROL, &TVolumeBar::Moved);
    return map;
}

void TVolumeBar::WMLButtonDown(TMessage& m)
{
    // mouse_ lets Moved tell drags from keyboard moves. DefWndProc still runs so that the bar
    // follows the press.
    mouse_ = true;
    DefWndProc(m);
}

void TVolumeBar::WMLButtonUp(TMessage& m)
{
    // On release the final position is written once more and the flag is cleared, so later
    // keyboard moves are not written.
    if (mouse_) Parent->SliderMoved(*this);
    mouse_ = false;
    DefWndProc(m);
}

void TVolumeBar::Moved(TMessage& m)
{
    // Moves made with the mouse reach the track as they happen; keyboard moves do not.
    if (mouse_) Parent->SliderMoved(*this);
    (void)m;
}

namespace {

// The layout from the template "MIXER", read afresh each time (the resources keep the parsed
// template; a reload would leave a kept pointer dangling).
bool LoadLayout(TLayout& layout, std::string& error)
{
    TResources& resources = TResources::Instance();
    const TDialogTemplate* t = resources.Dialog("MIXER");
    if (!t) {
        error = "its layout cannot be read (" +
                (resources.Error().empty() ? std::string("no template \"MIXER\"") : resources.Error()) + ")";
        return false;
    }
    return ReadLayout(*t, layout, error);
}

}  // namespace

bool TMixerWindow::CanLayOut(std::string& error)
{
    TLayout layout;
    return LoadLayout(layout, error);
}

TMixerWindow::TMixerWindow(TSeqWindow* parent, const std::string& title)
    : TWindow(parent, title), Parent(parent), nTracks(0)
{
    TSong* s = Song();
    if (s) {
        nTracks = s->GetTracksNum();
        // The slots are clamped before any control is made, so the indexes ShowSlots reads start
        // no later than the last ten tracks.
        ClampSlots(s->MixerTrackNum, nTracks);
    }
    Attr.Style = Style::Child | Style::Visible | Style::Caption | Style::SysMenu | Style::SizeBorder | Style::MinBox |
                 Style::MaxBox | Style::ClipSiblings;
    TLayout layout;
    std::string error;
    if (!LoadLayout(layout, error)) return;  // the main window asks CanLayOut first
    Attr.X = layout.window.x;
    Attr.Y = layout.window.y;
    // The controls keep their template positions, so the slots shown are the leftmost ones, and
    // the window is narrowed by one pitch for each slot it drops.
    Attr.W = layout.Width(nTracks);
    Attr.H = layout.window.h;
    for (int i = 0; i < SlotCount(nTracks); ++i) {
        VolumeBar[i] = new TVolumeBar(this, i);
        VolumeBar[i]->ApplyTemplate(*layout.slider[i], layout.slider[i]->rect);
        TextVolume[i] = new TStatic(this, ID_STATVOLUME + i);
        TextVolume[i]->ApplyTemplate(*layout.volume[i], layout.volume[i]->rect);
        TextTrack[i] = new TStatic(this, ID_STATTRACK + i);
        TextTrack[i]->ApplyTemplate(*layout.track[i], layout.track[i]->rect);
    }
    for (const TControlTemplate* c : layout.captions) {
        // Each caption gets its own TStatic, and AStatic is left pointing at the last one made.
        AStatic = new TStatic(this, -1, kCaptionLimit);
        AStatic->ApplyTemplate(*c, c->rect);
    }
    // The buttons exist only when the slots can move, and ShiftLeft and ShiftRight still refuse a
    // move past either end.
    if (nTracks > kSlots) {
        LeftButton = new TButton(this, ID_BUTTON);
        LeftButton->ApplyTemplate(*layout.left, layout.left->rect);
        RightButton = new TButton(this, ID_BUTTON + 1);
        RightButton->ApplyTemplate(*layout.right, layout.right->rect);
    }
    // ShowSlots is called here and again in SetupWindow.
    ShowSlots();
}

std::string TMixerWindow::GetClassName() const { return "SEQ:MIXER"; }

void TMixerWindow::GetWindowClass(TWindowClass& wc) const
{
    TWindow::GetWindowClass(wc);
    wc.name = GetClassName();
    wc.style |= ClassStyle::HRedraw | ClassStyle::VRedraw;
    wc.cursor.clear();
    wc.icon = "MIXER_ICON";
}

const TMessageMap& TMixerWindow::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TWindow::MessageMap())
                                       .Command(ID_BUTTON, &TMixerWindow::HandleLeftButtonMsg)
                                       .Command(ID_BUTTON + 1, &TMixerWindow::HandleRightButtonMsg);
    return map;
}

void TMixerWindow::SetupWindow()
{
    TWindow::SetupWindow();
    ShowSlots();
}

TSong* TMixerWindow::Song() { return Parent ? Parent->Song() : nullptr; }

TSong* TMixerWindow::SameSong()
{
    // Example: a mixer built for 12 tracks whose song now has 11 gets null here. ShowSlots,
    // SliderMoved and the buttons then do nothing.
    TSong* s = Song();
    return s && s->GetTracksNum() == nTracks ? s : nullptr;
}

void TMixerWindow::ShowSlots()
{
    TSong* s = SameSong();
    if (!s) return;
    for (int i = 0; i < SlotCount(nTracks); ++i) {
        const int t = s->MixerTrackNum[i];
        const TTrack* track = s->GetTrack(t);
        // A slot that names no track is skipped, and its controls keep their previous text and
        // position.
        if (!track) continue;
        TextTrack[i]->SetText(std::to_string(t));
        TextVolume[i]->SetText(std::to_string(track->GetVolume()));
        VolumeBar[i]->SetPosition(PositionOfVolume(track->GetVolume()));
    }
}

void TMixerWindow::SliderMoved(TVolumeBar& bar)
{
    TSong* s = SameSong();
    // MyNumber is bounded by the slots shown, so TextVolume is indexed only where a control was
    // created.
    if (!s || bar.MyNumber < 0 || bar.MyNumber >= SlotCount(nTracks)) return;
    TTrack* t = s->GetTrack(s->MixerTrackNum[bar.MyNumber]);
    if (!t) return;
    // Example: a slider dragged to position 4 sets volume 6.
    const int volume = VolumeOfPosition(bar.GetPosition());
    t->SetVolume(volume);
    TextVolume[bar.MyNumber]->SetText(std::to_string(volume));
}

void TMixerWindow::HandleLeftButtonMsg()
{
    TSong* s = SameSong();
    // The slots move in the song itself, so a mixer opened later starts at the same tracks.
    if (s && ShiftLeft(s->MixerTrackNum)) ShowSlots();
}

void TMixerWindow::HandleRightButtonMsg()
{
    TSong* s = SameSong();
    if (s && ShiftRight(s->MixerTrackNum, nTracks)) ShowSlots();
}
