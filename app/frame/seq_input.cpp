// TSeqWindow: the settings file (devices by name, the computer keyboard's octave and velocity,
// step input's velocity, input quantize), the computer keyboard fed from the key hook, and
// input quantize of a stored recording. User-interface thread.
#include <algorithm>
#include <cstdio>

#include "editors/history/song_edit.h"
#include "editors/notes/note_window.h"
#include "frame/seq.h"
#include "mm/devices.h"
#include "mm/keyboard_input.h"
#include "newres.h"
#include "songcore/note_commands.h"
#include "songcore/songcore.h"
#include "songcore/track_notes.h"
#include "ui/key_hook.h"
#include "ui/menu.h"

namespace {
// The Input Quantize pop-up's values, in its order.
const char* const kQuantizeChoices[INPUT_QUANTIZE_CHOICES] = {"off", "1/4", "1/8", "1/16", "1/32", "1/8t", "1/16t"};

// One line on standard error: Say("x") prints "zelmora: x.".
void Say(const std::string& sentence) { std::fprintf(stderr, "zelmora: %s.\n", sentence.c_str()); }

void Send(const std::vector<TKeyMessage>& messages)
{
    // Each message pushes its first three bytes into the computer keyboard's input.
    for (const TKeyMessage& m : messages) mm::PushComputerKeyboard(m.bytes, 3);
}

std::string InputName(int id)
{
    std::string name;
    return mm::Devices().InputName(id, name) ? name : std::string();
}

std::string OutputName(int id)
{
    std::string name;
    return mm::Devices().OutputName(id, name) ? name : std::string();
}
}  // namespace

void TSeqWindow::AddInputQuantizeMenu()
{
    TMenu dev = GetMenu().GetSubMenu(MENU_DEVICES);
    if (dev.IsNull()) return;
    TMenu q = TMenu::CreatePopup();
    // Item 0 is labelled "&Off", while the value stored for it is "off" from kQuantizeChoices.
    for (int i = 0; i < INPUT_QUANTIZE_CHOICES; ++i) q.AppendItem(CM_INPUTQUANTIZE + i, i == 0 ? "&Off" : kQuantizeChoices[i]);
    q.CheckCommand(CM_INPUTQUANTIZE, true);
    dev.AppendSeparator();
    dev.AppendPopup(q, "Input &Quantize");
}

void TSeqWindow::LoadSettings()
{
    const std::string path = SettingsPath();
    TSettingsRead r = ReadSettings(path);
    if (!r.problem.empty()) Say(r.problem);
    Settings = r.settings;
    const mm::MidiDevices& devices = mm::Devices();
    if (!Settings.output.empty()) {
        const int id = devices.FindOutput(Settings.output);
        // Output values are the index plus one, the inverse of SaveSettings' value minus one. A
        // name not found, or no output in the menu, keeps the default.
        if (id >= mm::kMidiMapper && hasOutput_) SelectDevice(TDeviceGroup::Output, static_cast<std::uint16_t>(id + 1));
        else Say("the output \"" + Settings.output + "\" of the settings is not present; the default output is used");
    }
    if (!Settings.input.empty()) {
        const int id = devices.FindInput(Settings.input);
        // Input values are the index itself; SaveSettings reads 0xFFFF as no input.
        if (id >= 0 && id < DEVICE_VALUES_MAX) SelectDevice(TDeviceGroup::Input, static_cast<std::uint16_t>(id));
        else Say("the input \"" + Settings.input + "\" of the settings is not present; the default input is used");
    }
    if (!Settings.monitor.empty()) {
        const int id = devices.FindOutput(Settings.monitor);
        // Monitor values are the index plus two; SaveSettings reads 0 as no monitor.
        if (id >= mm::kMidiMapper) SelectDevice(TDeviceGroup::Monitor, static_cast<std::uint16_t>(id + 2));
        else Say("the monitor \"" + Settings.monitor + "\" of the settings is not present; no monitor is used");
    }
    Keyboard.SetOctave(Settings.keyboardOctave);
    Keyboard.SetVelocity(Settings.keyboardVelocity);
    TMenu bar = GetMenu();
    // Only the item whose text equals the stored choice stays checked. A stored value that matches
    // none leaves every item unchecked.
    for (int i = 0; i < INPUT_QUANTIZE_CHOICES; ++i)
        bar.CheckCommand(CM_INPUTQUANTIZE + i, Settings.inputQuantize == kQuantizeChoices[i]);
    CheckLoopMenus();
}

void TSeqWindow::SaveSettings()
{
    Settings.output = wDeviceOut == 0 ? OutputName(mm::kMidiMapper) : OutputName(int(wDeviceOut) - 1);
    Settings.input = wDeviceInp == 0xFFFF ? std::string() : InputName(wDeviceInp);
    Settings.monitor = wDeviceMon == 0 ? std::string() : OutputName(int(wDeviceMon) - 2);
    Settings.keyboardOctave = Keyboard.Octave();
    Settings.keyboardVelocity = Keyboard.Velocity();
    // A write that fails is only reported on standard error; the settings in memory stay as set.
    if (const std::string why = WriteSettings(SettingsPath(), Settings); !why.empty()) Say(why);
}

void TSeqWindow::CmdInputQuantize(TMessage& m)
{
    const int i = m.Id - CM_INPUTQUANTIZE;
    if (i < 0 || i >= INPUT_QUANTIZE_CHOICES) return;
    TMenu bar = GetMenu();
    for (int k = 0; k < INPUT_QUANTIZE_CHOICES; ++k) bar.CheckCommand(CM_INPUTQUANTIZE + k, k == i);
    // The stored text, for example "1/16", is what QuantizeTake later hands to ParseSnap.
    Settings.inputQuantize = kQuantizeChoices[i];
    SaveSettings();
}

void TSeqWindow::QuantizeTake(int n)
{
    TSnap snap;
    TTrack* take = spSong ? spSong->GetTrack(n) : nullptr;
    // Nothing happens when there is no such track, when the stored choice does not parse, or when
    // it is off.
    if (!take || !ParseSnap(Settings.inputQuantize, snap) || snap.IsOff()) return;
    TQuantize q;
    q.grid.snap = snap;
    q.grid.division = static_cast<Ticks>(spSong->GetDivision());
    const TBarRuler bars = SongBarRuler(*spSong);
    // The take ends where the recording stopped: a note played just before a grid line at its
    // end gets the bars it needs to land on that line, rather than being pulled back.
    bool moves = false;
    Ticks need = 0;
    // need is the latest end after snapping, and a duration of 0 counts as 1. A note at 190
    // lasting 10 that snaps to 192 gives need 202.
    for (const TNoteAt& note : TrackNotes(*take)) {
        const Ticks at = NearestGridLine(q.grid, bars, note.data.start);
        moves = moves || at != note.data.start;
        need = std::max<Ticks>(need, at + std::max<Ticks>(1, note.data.duration));
    }
    if (!moves) return;
    // Its own step after the take's: undo gives the raw take back, a second undo removes it.
    {
        TSongEdit edit(*this);
        edit.Track(n);
        const Ticks end = BoundsOf(*take).end;
        const Ticks barLength = std::max<Ticks>(1, static_cast<Ticks>(spSong->BarLength()));
        // Missing bars are added with rounding up. For need 2000, end 1920 and bar length 384: (80
        // + 383) / 384 = 1 bar.
        if (need > end) {
            take->InsertBetween(take->GetLast(), nullptr, (need - end + barLength - 1) / barLength);
            // The song's length follows the longer take before the notes move into the new bars.
            spSong->SetLength();
        }
        EditTrackNotes(*take, {}, q, bars);
    }
    // The undo menu is updated only after the edit's scope has closed.
    UpdateUndoMenu();
}

void TSeqWindow::EndStepInput()
{
    if (TNoteWindow* s = StepInputWindow.Get()) s->StopStepInput();
}

void TSeqWindow::ReleaseKeyboard()
{
    // ReleaseAll gives one message for each held key, so no note stays sounding.
    std::vector<TKeyMessage> out;
    Keyboard.ReleaseAll(out);
    Send(out);
}

bool TSeqWindow::KeyHook(const TKeyHookEvent& k)
{
    // false: focus loss is not taken as a key.
    if (k.kind == TKeyHookEvent::FocusLost) {
        ReleaseKeyboard();
        return false;
    }
    // Step input's own keys, in the note window that has it on.
    if (TNoteWindow* s = StepInputWindow.Get(); s && s->StepInputOn() && (k.key == VK_TAB || k.key == VK_BACK) &&
                                                 !(k.keys & (MK_CONTROL | MK_ALT)) && FocusIsWithin(*s)) {
        if (k.kind == TKeyHookEvent::Press) {
            if (k.key == VK_TAB) s->StepRest();
            else s->StepBack();
        }
        // The press and the release are both taken, so neither reaches the window as Tab or
        // Backspace.
        return true;
    }
    // Other keys reach the computer keyboard only while it is the chosen input.
    if (!KeyboardChosen()) return false;
    std::vector<TKeyMessage> out;
    const int octave = Keyboard.Octave(), velocity = Keyboard.Velocity();
    const bool taken = k.kind == TKeyHookEvent::Press ? Keyboard.Press(k.key, k.keys, k.autoRepeat, out)
                                                      : Keyboard.Release(k.key, k.autoRepeat, out);
    Send(out);
    // An octave or velocity key changed the keyboard, so the settings file keeps the new value.
    if (Keyboard.Octave() != octave || Keyboard.Velocity() != velocity) SaveSettings();
    return taken;
}
