#include "editors/mixer/mixer_window.h"

#include "frame/seq.h"
#include "newres.h"
#include "songcore/songcore.h"

using namespace mixer;

TVolumeBar::TVolumeBar(TMixerWindow* parent, int slot, int x, int y, int w, int h)
    : TScrollBar(parent, ID_VOLUME, x, y, w, h, false), MyNumber(slot), Parent(parent)
{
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
    mouse_ = true;
    DefWndProc(m);
}

void TVolumeBar::WMLButtonUp(TMessage& m)
{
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

TMixerWindow::TMixerWindow(TSeqWindow* parent, const std::string& title)
    : TWindow(parent, title), Parent(parent), nTracks(0)
{
    TSong* s = Song();
    if (s) {
        nTracks = s->GetTracksNum();
        ClampSlots(s->MixerTrackNum, nTracks);
    }
    const int n = SlotCount(nTracks);
    Attr.Style = Style::Child | Style::Visible | Style::Caption | Style::SysMenu | Style::SizeBorder | Style::MinBox |
                 Style::MaxBox | Style::ClipSiblings;
    Attr.X = 20;
    Attr.Y = 20;
    Attr.W = MixerWidth(nTracks);
    Attr.H = 250;
    for (int i = 0; i < n; ++i) {
        const int x = kSlotPitch * i;
        VolumeBar[i] = new TVolumeBar(this, i, x + 80, kSliderTop, kSliderWidth, kSliderHeight);
        TextVolume[i] = new TStatic(this, ID_STATVOLUME + i, "", x + 74, 9, 30, 20);
        TextVolume[i]->Attr.Style |= Style::Border;
        TextVolume[i]->SetCentered(true);
        TextTrack[i] = new TStatic(this, ID_STATTRACK + i, "", x + 74, 190, 29, 20);
        TextTrack[i]->SetCentered(true);
    }
    AStatic = new TStatic(this, -1, "Volume:", 6, 7, 60, 20, 7);
    AStatic = new TStatic(this, -1, "Track#:", 8, 190, 60, 20, 7);
    if (nTracks > kSlots) {
        LeftButton = new TButton(this, ID_BUTTON, "<<", 7, 148, 30, 24);
        RightButton = new TButton(this, ID_BUTTON + 1, ">>", 37, 148, 30, 24);
    }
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
        if (!track) continue;
        TextTrack[i]->SetText(std::to_string(t));
        TextVolume[i]->SetText(std::to_string(track->GetVolume()));
        VolumeBar[i]->SetPosition(PositionOfVolume(track->GetVolume()));
    }
}

void TMixerWindow::SliderMoved(TVolumeBar& bar)
{
    TSong* s = SameSong();
    if (!s || bar.MyNumber < 0 || bar.MyNumber >= SlotCount(nTracks)) return;
    TTrack* t = s->GetTrack(s->MixerTrackNum[bar.MyNumber]);
    if (!t) return;
    const int volume = VolumeOfPosition(bar.GetPosition());
    t->SetVolume(volume);
    TextVolume[bar.MyNumber]->SetText(std::to_string(volume));
}

void TMixerWindow::HandleLeftButtonMsg()
{
    TSong* s = SameSong();
    if (s && ShiftLeft(s->MixerTrackNum)) ShowSlots();
}

void TMixerWindow::HandleRightButtonMsg()
{
    TSong* s = SameSong();
    if (s && ShiftRight(s->MixerTrackNum, nTracks)) ShowSlots();
}
