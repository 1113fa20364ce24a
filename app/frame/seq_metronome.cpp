// TSeqWindow: the count-in and the metronome's kind in the Devices menu, kept in the settings
// file, handed to the song before each start of play or recording. User-interface thread.
#include "frame/seq.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/menu.h"

namespace {
// The Count-in pop-up's items, bars 0, 1 and 2.
const char* const kCountInItems[COUNT_IN_CHOICES] = {"&None", "&One Bar", "&Two Bars"};
}  // namespace

void TSeqWindow::AddMetronomeMenu()
{
    TMenu dev = GetMenu().GetSubMenu(MENU_DEVICES);
    if (dev.IsNull()) return;
    TMenu c = TMenu::CreatePopup();
    for (int i = 0; i < COUNT_IN_CHOICES; ++i) c.AppendItem(CM_COUNTIN + i, kCountInItems[i]);
    dev.AppendPopup(c, "&Count-in");
    dev.AppendItem(CM_MIDIMETRONOME, "&MIDI Metronome");
    ShowMetronomeSettings();
}

void TSeqWindow::ShowMetronomeSettings()
{
    TMenu bar = GetMenu();
    for (int i = 0; i < COUNT_IN_CHOICES; ++i) bar.CheckCommand(CM_COUNTIN + i, Settings.countIn == i);
    bar.CheckCommand(CM_MIDIMETRONOME, Settings.midiMetronome);
}

void TSeqWindow::CmdCountIn(TMessage& m)
{
    const int i = m.Id - CM_COUNTIN;
    if (i < 0 || i >= COUNT_IN_CHOICES) return;
    Settings.countIn = i;
    ShowMetronomeSettings();
    SaveSettings();
}

void TSeqWindow::CmdMidiMetronome(TMessage&)
{
    Settings.midiMetronome = !Settings.midiMetronome;
    ShowMetronomeSettings();
    SaveSettings();
    // The metronome of a song that plays changes from its next beat on.
    ApplyMetronome();
}

void TSeqWindow::ApplyMetronome()
{
    if (!spSong) return;
    if (!spSong->IsPlaying()) spSong->SetCountIn(Settings.countIn);
    spSong->SetMidiMetronome(Settings.midiMetronome, Settings.metronomeAccent, Settings.metronomeBeat);
}
