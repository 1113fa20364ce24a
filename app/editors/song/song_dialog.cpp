/*
 * Runs the song settings dialog: title, tempo, volume, transposition, meter, metronome and loop.
 * Typed fields commit through Update when Return is pressed, when a field loses focus, or when the
 * dialog closes, while the scroll bars and check boxes change the song at once. Before changing a
 * setting, Update and the scroll-bar handlers open a TSongEdit on the main window and call its
 * Settings. Only meter changes also name every track, because the bars are rebuilt. PM_CHANGESONG
 * redraws the fields from the song, and Update and the tempo bar post PM_CHANGESONG to the
 * conductor window.
 */
#include "editors/song/song_dialog.h"

#include <cstdio>
#include <cstring>

#include "editors/history/song_edit.h"
#include "editors/song/song_fields.h"
#include "frame/seq_messages.h"
#include "frame/seq.h"
#include "newres.h"
#include "songcore/songcore.h"

using namespace songdlg;

// The parent dialog is kept so that key and focus messages can commit or reset the fields through
// it.
TEditBox::TEditBox(TSongDialog* parent, int id, int limit) : TEdit(parent, id, limit), Parent(parent) {}

const TMessageMap& TEditBox::MessageMap() const
{
    // Built once and chained to TEdit's map, so messages not listed here get TEdit's handling.
    static const TMessageMap map = TMessageMap(&TEdit::MessageMap())
                                       .Message(WM_CHAR, &TEditBox::WMChar)
                                       .Message(WM_KEYDOWN, &TEditBox::WMKeyDown)
                                       .Message(WM_KILLFOCUS, &TEditBox::WMKillFocus);
    return map;
}

void TEditBox::WMChar(TMessage& m)
{
    // Return is consumed here: DefWndProc is not called for it.
    if (m.WParam == VK_RETURN) {
        // The value is taken and the caret stays where it was: the next key edits the field
        // again (a Space typed after Return must not reach the main window as Play).
        Parent->Update();
        return;
    }
    DefWndProc(m);
}

void TEditBox::WMKeyDown(TMessage& m)
{
    // Escape drops what was typed and not yet taken; the dialog then closes as by CLOSE.
    if (m.WParam == VK_ESCAPE) Parent->ShowSong();
    // Escape is still passed on after the fields are reset from the song.
    DefWndProc(m);
}

void TEditBox::WMKillFocus(TMessage& m)
{
    // Leaving a field commits it before default focus handling runs.
    Parent->Update();
    DefWndProc(m);
}

TSongCheck::TSongCheck(TSongDialog* parent, int id) : TCheckBox(parent, id), Parent(parent) {}

const TMessageMap& TSongCheck::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TCheckBox::MessageMap()).Message(WM_NOTIFY_CONTROL, &TSongCheck::BNClicked);
    return map;
}

void TSongCheck::BNClicked(TMessage& m)
{
    // Only BN_CLICKED notifications act; other notification codes are ignored.
    if (m.Code == BN_CLICKED) Parent->CheckClicked(*this);
}

TSongDialog::TSongDialog(TSeqWindow* parent, const std::string& templateName)
    : TDialog(parent, templateName), Parent(parent)
{
    MetroCheck = new TSongCheck(this, IDC_SONG_METRONOME);
    LoopCheck = new TSongCheck(this, IDC_SONG_LOOP);
    TempoBar = new TScrollBar(this, IDC_SONG_TEMPOBAR);
    VolumeBar = new TScrollBar(this, IDC_SONG_VOLUMEBAR);
    TransposeBar = new TScrollBar(this, IDC_SONG_TRANSPOSEBAR);
    CloseButton = new TButton(this, IDC_SONG_CLOSE);
    EditTitle = new TEditBox(this, IDC_SONG_TITLE, kTitleLimit);
    EditTempo = new TEditBox(this, IDC_SONG_TEMPO, kTempoLimit);
    EditVolume = new TEditBox(this, IDC_SONG_VOLUME, kNumberLimit);
    EditTranspose = new TEditBox(this, IDC_SONG_TRANSPOSE, kNumberLimit);
    StaticMeter = new TStatic(this, IDC_SONG_METER, 4);
    StaticDivision = new TStatic(this, IDC_SONG_DIVISION, 4);
    EditMeterUp = new TEditBox(this, IDC_SONG_METERUP, kMeterLimit);
    EditMeterDown = new TEditBox(this, IDC_SONG_METERDOWN, kMeterLimit);
}

std::string TSongDialog::GetClassName() const { return "SEQ:SONG"; }

void TSongDialog::GetWindowClass(TWindowClass& wc) const
{
    TDialog::GetWindowClass(wc);
    wc.name = GetClassName();
    wc.style |= ClassStyle::HRedraw | ClassStyle::VRedraw;
    wc.cursor.clear();
    wc.icon = "SONG_ICON";
}

const TMessageMap& TSongDialog::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TDialog::MessageMap())
                                       .Command(IDC_SONG_CLOSE, &TSongDialog::CloseButtonMsg)
                                       .Notify(IDC_SONG_TEMPOBAR, &TSongDialog::HandleTempoBarMsg)
                                       .Notify(IDC_SONG_VOLUMEBAR, &TSongDialog::HandleVolumeBarMsg)
                                       .Notify(IDC_SONG_TRANSPOSEBAR, &TSongDialog::HandleTransposeBarMsg)
                                       .Message(PM_CHANGESONG, &TSongDialog::PMChangeSong);
    return map;
}

TSong* TSongDialog::Song() { return Parent ? Parent->Song() : nullptr; }

void TSongDialog::SetupWindow()
{
    TDialog::SetupWindow();
    TempoBar->SetRange(kTempoMin, kTempoMax);
    VolumeBar->SetRange(kVolumeMin, kVolumeMax);
    // The transpose bar works as a spin control: it rests at 0, an arrow moves it to -1 or 1, and
    // HandleTransposeBarMsg puts it back.
    TransposeBar->SetRange(-1, 1);
    TransposeBar->SetPosition(0);
    ShowSong();
    // With no song, the division text and both check boxes stay as the template left them.
    if (TSong* s = Song()) {
        StaticDivision->SetText(std::to_string(static_cast<long>(s->GetDivision())));
        MetroCheck->SetCheck(s->GetMetronom() == 1 ? 1 : 0);
        LoopCheck->SetCheck(s->GetMasterLoop() == 1 ? 1 : 0);
    }
    CloseButton->SetFocus();
}

void TSongDialog::ShowSong()
{
    TSong* s = Song();
    if (!s) return;
    TempoBar->SetPosition(s->GetTempo());
    VolumeBar->SetPosition(s->GetVolume());
    EditTempo->SetText(TempoText(s->GetTempoMicros()));
    EditVolume->SetText(std::to_string(s->GetVolume()));
    EditTranspose->SetText(std::to_string(s->GetTranspose()));
    EditTitle->SetText(s->GetName());
    ShowMeter(*s);
    // Marking the fields unmodified keeps the next Update from committing the shown values as if
    // they were typed.
    for (TEditBox* e : {EditTitle, EditTempo, EditVolume, EditTranspose}) e->ClearModify();
}

void TSongDialog::ShowMeter(TSong& s)
{
    StaticMeter->SetText(std::to_string(s.GetMeterUp()) + "/" + std::to_string(s.GetMeterDown()));
    EditMeterUp->SetText(std::to_string(s.GetMeterUp()));
    EditMeterDown->SetText(std::to_string(s.GetMeterDown()));
    EditMeterUp->ClearModify();
    EditMeterDown->ClearModify();
}

void TSongDialog::PMChangeSong() { ShowSong(); }

// Closing commits any pending typing and is never refused.
bool TSongDialog::CanClose()
{
    Update();
    return true;
}

void TSongDialog::Ok(TMessage&) { CloseButtonMsg(); }
void TSongDialog::Cancel(TMessage&) { CloseButtonMsg(); }

void TSongDialog::CloseButtonMsg()
{
    Update();
    CloseWindow(IDOK);
}

void TSongDialog::SetTempo(TSong& s, int v)
{
    // An unchanged value, or one the song refuses, leaves the file unmarked.
    if (v == s.GetTempo() || !s.SetTempo(v)) return;
    s.SetFileModify();
}

void TSongDialog::SetTempoBpm(TSong& s, double bpm)
{
    const std::int32_t before = s.GetTempoMicros();
    // The comparison is in microseconds, so a typed bpm that gives the same microseconds does not
    // mark the file.
    if (!s.SetTempoBpm(bpm) || s.GetTempoMicros() == before) return;
    s.SetFileModify();
}

void TSongDialog::SetMeter(TSong& s, int numerator, int denominator)
{
    // An unchanged meter returns before any edit is opened.
    if (numerator == s.GetMeterUp() && denominator == s.GetMeterDown()) return;
    // The bars of every track are rebuilt: the edit names them all before they change.
    if (!MayEditSong(*Parent)) return;
    TSongEdit edit(*Parent);
    edit.Settings();
    // Every track is named in the edit before RebarSong changes its bars. If MayEditSong refuses,
    // nothing is changed.
    for (int i = 0; i < s.GetTracksNum(); ++i) edit.Track(i);
    // A refused rebar leaves the file unmarked and posts no bar messages.
    if (!RebarSong(s, DefaultMeter(numerator, denominator))) return;
    s.SetFileModify();
    // The main window passes the change on to the windows that show the bars.
    for (int i = 0; i < s.GetTracksNum(); ++i) Parent->PostMessage(PM_CHANGEBARS, static_cast<WPARAM>(i), 0);
}

void TSongDialog::SetVolume(TSong& s, int v)
{
    if (v == s.GetVolume()) return;
    s.SetVolume(v);
    s.SetFileModify();
}

void TSongDialog::SetTranspose(TSong& s, int v)
{
    if (v == s.GetTranspose()) return;
    s.SetTranspose(v);
    s.SetFileModify();
}

void TSongDialog::Restore(TEditBox& e)
{
    if (e.CanUndo()) e.Undo();
}

void TSongDialog::Update()
{
    TSong* s = Song();
    // A call made while an update is running returns at once, so a focus change caused by the
    // update cannot commit again.
    if (!s || updating_ || !Parent) return;
    updating_ = true;
    // One TSongEdit covers every field committed in this pass.
    TSongEdit edit(*Parent);
    edit.Settings();
    if (EditTitle->IsModified()) {
        std::string title = EditTitle->GetText();
        // A title longer than kTitleLimit characters is cut to that length.
        if (static_cast<int>(title.size()) > kTitleLimit) title.resize(kTitleLimit);
        if (title != s->GetName()) {
            s->SetName(title.c_str());
            s->SetFileModify();
        }
        EditTitle->ClearModify();
    }
    if (EditTempo->IsModified()) {
        // Text that does not parse is taken back by the edit box's own Undo of its last change.
        if (const std::optional<double> v = ParseTempoBpm(EditTempo->GetText())) {
            SetTempoBpm(*s, *v);
            TempoBar->SetPosition(s->GetTempo());
        } else {
            Restore(*EditTempo);
        }
        EditTempo->ClearModify();
    }
    if (EditVolume->IsModified()) {
        if (const std::optional<int> v = ParseVolume(EditVolume->GetText())) {
            SetVolume(*s, *v);
            VolumeBar->SetPosition(*v);
        } else {
            Restore(*EditVolume);
        }
        EditVolume->ClearModify();
    }
    if (EditTranspose->IsModified()) {
        if (const std::optional<int> v = ParseTranspose(EditTranspose->GetText())) {
            // Positive values are shown again in TransposeText's form before being applied.
            if (*v > 0) EditTranspose->SetText(TransposeText(*v));
            SetTranspose(*s, *v);
        } else {
            Restore(*EditTranspose);
        }
        EditTranspose->ClearModify();
    }
    // Both meter fields are read together, and the meter changes only when both parse.
    if (EditMeterUp->IsModified() || EditMeterDown->IsModified()) {
        const std::optional<int> up = ParseMeterUp(EditMeterUp->GetText());
        const std::optional<int> down = ParseMeterDown(EditMeterDown->GetText());
        if (up && down) SetMeter(*s, *up, *down);
        ShowMeter(*s); // what the song has now: the typed meter, or its own when refused
    }
    // The conductor window lists the tempo and meter at 1:1:0.
    if (TWindow* w = Parent->ConductorWindow.Get()) w->PostMessage(PM_CHANGESONG, 0, 0);
    updating_ = false;
}

void TSongDialog::HandleTempoBarMsg()
{
    TSong* s = Song();
    if (!s || !Parent) return;
    const int v = TempoBar->GetPosition();
    TSongEdit edit(*Parent, EDITKEY_TEMPOBAR);
    edit.Settings();
    SetTempo(*s, v);
    EditTempo->SetText(std::to_string(v));
    if (TWindow* w = Parent->ConductorWindow.Get()) w->PostMessage(PM_CHANGESONG, 0, 0);
}

void TSongDialog::HandleVolumeBarMsg()
{
    TSong* s = Song();
    if (!s || !Parent) return;
    TSongEdit edit(*Parent, EDITKEY_VOLUMEBAR);
    edit.Settings();
    const int v = VolumeBar->GetPosition();
    SetVolume(*s, v);
    EditVolume->SetText(std::to_string(v));
}

void TSongDialog::HandleTransposeBarMsg()
{
    TSong* s = Song();
    const int p = TransposeBar->GetPosition();
    // A position of 0 is the bar's resting place and changes nothing.
    if (!s || p == 0 || !Parent) return;
    TSongEdit edit(*Parent, EDITKEY_TRANSPOSEBAR);
    edit.Settings();
    // The up arrow moves the bar to -1 and raises the transposition.
    const int t = s->GetTranspose() - p;
    EditTranspose->SetText(TransposeText(t));
    TransposeBar->SetPosition(0);
    SetTranspose(*s, t);
}

void TSongDialog::CheckClicked(TSongCheck& box)
{
    TSong* s = Song();
    if (!s) return;
    // Only a check state of 1 counts as on; any other state is off.
    const int on = box.GetCheck() == 1 ? 1 : 0;
    // The check boxes set the song directly, with no TSongEdit and no file-modified mark.
    if (box.GetId() == IDC_SONG_METRONOME) s->SetMetronom(on);
    else if (box.GetId() == IDC_SONG_LOOP) s->SetMasterLoop(on);
}
