// TNoteDialog: Enter Note and Default Note. User-interface thread.
#include "editors/notes/note_dialog.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "editors/notes/note_view.h"
#include "editors/notes/note_window.h"
#include "songcore/songcore.h"
#include "ui/edit.h"
#include "ui/provider.h"
#include "ui/scroller.h"

namespace {
// Shows only the low 16 bits as a signed number: 70000 shows 4464 and 40000 shows -25536.
std::string Low16(long v) { return std::to_string(static_cast<std::int16_t>(v & 0xFFFF)); }
}  // namespace

TNoteDialog::TNoteDialog(TNoteWindow* parent, const std::string& templateName, int isDefault, long bar, long start,
                         long length, int pitch, int velocity)
    : TDialog(parent, templateName), Default(isDefault), nBar(bar), nNewBar(bar), nStart(start), nNewStart(start),
      nLength(length), nNewLength(length), nVelocity(velocity), nNewVelocity(velocity), nPitch(pitch),
      nNewPitch(pitch), Parent(parent)
{
    // The default-note dialog edits only length and velocity; its other edits are not made.
    if (!Default) {
        EditBar = new TEdit(this, IDC_NOTE_BAR, kMaxDigits);
        EditStart = new TEdit(this, IDC_NOTE_START, kMaxDigits);
        EditPitch = new TEdit(this, IDC_NOTE_PITCH, kMaxDigits);
    }
    EditLength = new TEdit(this, IDC_NOTE_LENGTH, kMaxDigits);
    EditVolume = new TEdit(this, IDC_NOTE_VELOCITY, kMaxDigits);
}

const TMessageMap& TNoteDialog::MessageMap() const
{
    static const TMessageMap map(&TDialog::MessageMap());
    return map;
}

void TNoteDialog::SetupWindow()
{
    TDialog::SetupWindow();
    if (!Default) {
        EditBar->SetText(Low16(nBar));
        EditStart->SetText(std::to_string(nStart));
        EditPitch->SetText(std::to_string(nPitch));
    }
    EditLength->SetText(Low16(nLength));
    EditVolume->SetText(std::to_string(nVelocity));
    // Cleared so that ReadField treats each field the user has not touched as unchanged and keeps
    // its value.
    for (TEdit* e : {EditBar, EditStart, EditPitch, EditLength, EditVolume})
        if (e) e->ClearModify();
}

// Unmodified fields pass unchanged. Text must be all digits with no sign and no more than
// kMaxDigits characters; an empty field reads as 0. A bad entry is put back to the held value and
// marked unmodified, so pressing Ok again keeps the old value.
bool TNoteDialog::ReadField(TEdit* edit, long low, long high, long& value)
{
    if (!edit || !edit->IsModified()) return true;
    const std::string text = edit->GetText();
    bool ok = text.size() <= static_cast<size_t>(kMaxDigits) &&
              std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    long v = 0;
    if (ok)
        for (char c : text) v = v * 10 + (c - '0');
    ok = ok && v >= low && v <= high;
    if (ok) value = v;
    else edit->SetText(std::to_string(value));  // back to what it said before
    edit->ClearModify();
    return ok;
}

bool TNoteDialog::ReadFields()
{
    bool valid = true;
    const long barLength = Parent->Geometry().barLength;
    if (!Default) {
        long pitch = nNewPitch;
        // &= rather than && reads every field even after a failure, so each bad field is put back.
        valid &= ReadField(EditBar, 1, Parent->TrackBars(), nNewBar);
        valid &= ReadField(EditStart, 0, barLength - 2, nNewStart);
        valid &= ReadField(EditPitch, 0, 127, pitch);
        nNewPitch = static_cast<int>(pitch);
    }
    long velocity = nNewVelocity;
    valid &= ReadField(EditLength, 1, kMaxLength, nNewLength);
    valid &= ReadField(EditVolume, 1, 127, velocity);
    nNewVelocity = static_cast<int>(velocity);
    return valid;
}

void TNoteDialog::Ok(TMessage&)
{
    if (!ReadFields()) {
        ShowMessageBox(this, "unacceptable value", "ERROR", MB_OK);
        return;
    }
    if (Default) {
        // Only the default dialog writes defaults; Cancel puts back the values it opened with.
        Parent->DefVel = nNewVelocity;
        Parent->DefLength = nNewLength;
    }
    CloseWindow(IDOK);
}

void TNoteDialog::Cancel(TMessage&)
{
    if (Default) {
        Parent->DefLength = nLength;
        Parent->DefVel = nVelocity;
    }
    CloseWindow(IDCANCEL);
}

void PutNoteBack(TNoteWindow& window, const TNoteDialog& d, bool ok)
{
    if (!window.Track() || !window.NoteViewWindow) return;
    const long bars = window.TrackBars();
    const long bar1 = ok ? d.nNewBar : d.nBar;
    const long start = ok ? d.nNewStart : d.nStart;
    long length = ok ? d.nNewLength : d.nLength;
    // On Ok the length is cut so the note ends at the track's end. Example: four 384-tick bars,
    // bar 4, start 100 give at most 1536 - 1152 - 100 = 284.
    if (ok) length = std::min(length, window.Geometry().BarStart(bars) - window.Geometry().BarStart(bar1 - 1) - start);
    // A bar outside the track, or no length left, puts nothing back.
    if (length <= 0 || bar1 < 1 || bar1 > bars) return;
    TNoteViewWindow& view = *window.NoteViewWindow;
    TBar* bar = window.BarAtColumn(bar1 - 1, view.Scroller()->XPos);
    if (!bar) return;
    auto* note = new TNote(start, length, ok ? d.nNewPitch : d.nPitch, ok ? d.nNewVelocity : d.nVelocity);
    note->SetBar(bar);
    TDC dc = view.GetDC();
    view.Scroller()->BeginView(dc);
    // The note is drawn in the roll before it joins the bar; NoteChanged is then told the column
    // it went into.
    window.DrawNote(dc, bar1 - 1, note);
    bar->InsertNote(note);
    window.NoteChanged(bar1 - 1);
}
