#pragma once
// TMixerWindow "Mixer": one vertical slider per track for ten tracks at a time, the volume
// above each and the track number below; "<<" and ">>" move the ten slots along a song of
// more tracks (the slots are kept in the song, TSong::MixerTrackNum). A slider moved with the
// mouse sets its track's volume (0 .. 10) as it moves; keyboard moves are not written. Its
// layout is fixed for the track count at construction: the main window closes it whenever the
// song or its track list changes, and without a song or past the last track it does nothing.
// User-interface thread.
#include "editors/mixer/mixer_layout.h"
#include "editors/mixer/mixer_slots.h"
#include "ui/button.h"
#include "ui/scrollbar.h"
#include "ui/static.h"
#include "ui/window.h"

class TSeqWindow;
class TSong;
class TMixerWindow;

class TVolumeBar : public TScrollBar {
public:
    /// Placed by the mixer's layout (ApplyTemplate).
    TVolumeBar(TMixerWindow* parent, int slot);
    const TMessageMap& MessageMap() const override;
    void WMLButtonDown(TMessage& m);
    void WMLButtonUp(TMessage& m);
    void Moved(TMessage& m);

    int MyNumber;
    TMixerWindow* Parent;

private:
    bool mouse_ = false;  // the left button went down on the slider and is still held
};

class TMixerWindow : public TWindow {
public:
    static constexpr int kCaptionLimit = 7;  ///< "Volume:", "Track#:"

    /// False, with `error` saying why, when the mixer's layout (the template "MIXER") cannot
    /// be read: the main window then refuses to open the mixer.
    static bool CanLayOut(std::string& error);
    /// Laid out by the template "MIXER" for the song's track count at this moment.
    TMixerWindow(TSeqWindow* parent, const std::string& title);

    std::string GetClassName() const override;
    void GetWindowClass(TWindowClass& wc) const override;
    const TMessageMap& MessageMap() const override;
    void SetupWindow() override;

    /// The main window's song, or null.
    TSong* Song();
    /// The slider of `slot` moved by the mouse: its track takes the volume.
    void SliderMoved(TVolumeBar& bar);
    void HandleLeftButtonMsg();
    void HandleRightButtonMsg();

    TSeqWindow* Parent;
    int nTracks;
    TStatic* AStatic = nullptr;
    TButton* LeftButton = nullptr;
    TButton* RightButton = nullptr;
    TStatic* TextVolume[mixer::kSlots] = {};
    TStatic* TextTrack[mixer::kSlots] = {};
    TVolumeBar* VolumeBar[mixer::kSlots] = {};

private:
    /// The song when it still has the tracks this mixer was built for, else null.
    TSong* SameSong();
    /// Every slot shows its track's number, volume and slider position.
    void ShowSlots();
};
