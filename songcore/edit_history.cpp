// TEditHistory: steps of copies taken through one entry point, applied forwards (redo) and
// backwards (undo). Program thread only.
#include "songcore/edit_history.h"

#include <algorithm>

#include "songcore/song.h"

// One recorded change. Structural changes (a track inserted or removed) keep the order in
// which they happened and the index the track had at that moment; the changes of tracks in
// place and of the settings come after them, with the tracks' indices at the end of the step.
struct TEditHistory::Change {
    enum Kind { Inserted, Removed, Content, Settings };
    Kind kind = Content;
    int index = 0;
    TTrackImage before, after;          // Removed: before; Inserted: after; Content: both
    TSongSettings settingsBefore, settingsAfter;
    const TTrack* track = nullptr;      // while recording: the inserted track
    // The size counted against maxBytes_: the record itself plus both images' own Bytes().
    std::size_t Bytes() const { return sizeof(Change) + before.Bytes() + after.Bytes(); }
};

// id names the song state after the step, for Current and IsAtSaved; key lets End join a step into
// the one before it.
struct TEditHistory::Step {
    std::uint64_t id = 0;
    int key = 0;
    std::vector<Change> changes;
    // The step's share of bytes_, subtracted again when the step is trimmed, joined or dropped
    // from redo.
    std::size_t bytes = 0;
    // While recording: what the step touched, with the copies taken before it changed.
    struct Touched {
        const TTrack* track;
        TTrackImage before;
    };
    std::vector<Touched> touched;
    // touched and settingsBefore hold data only while the step is open; End turns them into
    // changes and clears touched.
    std::optional<TSongSettings> settingsBefore;
};

namespace {
// Linear search; -1 once the track is no longer in the song.
int IndexOf(const TSong& s, const TTrack* t)
{
    for (int i = 0; i < s.GetTracksNum(); ++i)
        if (s.GetTrack(i) == t) return i;
    return -1;
}

// The properties a person edits (not the listening settings) differ.
bool EditedPropertiesDiffer(const TTrackProperties& a, const TTrackProperties& b)
{
    return a.name != b.name || a.instrument != b.instrument || a.channel != b.channel || a.transpose != b.transpose;
}

// False whenever a carries no content, as with an image of properties alone, so only steps that
// copied the bars can report changed content.
bool ContentDiffers(const TTrackImage& a, const TTrackImage& b)
{
    return a.hasContent && (a.starting != b.starting || a.events != b.events || a.barEnd != b.barEnd ||
                            a.unfinished != b.unfinished || a.unfinishedEnd != b.unfinishedEnd ||
                            a.ctrlList != b.ctrlList || a.ctrlEnd != b.ctrlEnd);
}
}  // namespace

// maxSteps is raised to at least 1.
TEditHistory::TEditHistory(std::size_t maxBytes, std::size_t maxSteps) : maxBytes_(maxBytes), maxSteps_(std::max<std::size_t>(maxSteps, 1)) {}

TEditHistory::~TEditHistory() = default;

void TEditHistory::Begin(TSong& song)
{
    // Only the outermost Begin opens a step; nested calls just count depth_, so edits made inside
    // one another become one step.
    if (depth_++ > 0) return;
    song_ = &song;
    open_ = std::make_unique<Step>();
}

// Must be called before the track changes, since the first touch takes the copy that undo
// restores; content false copies only the properties.
void TEditHistory::TouchTrack(int i, bool content)
{
    if (!open_) return;
    const TTrack* t = song_->GetTrack(i);
    if (!t) return;
    // A change of the track's channel clears its messages' own channels: the step keeps the
    // track's events to undo it.
    if (!content && t->HasOwnChannels()) content = true;
    for (Step::Touched& x : open_->touched) {
        if (x.track != t) continue;
        if (content && !x.before.hasContent) {
            // Touched for its properties first: its bars are still as they were.
            TTrackProperties p = x.before.properties;
            // The bars are copied now, but the properties are kept from the first touch, since
            // they may already have changed.
            x.before = TakeTrackImage(*t, true);
            x.before.properties = p;
        }
        return;
    }
    // A track inserted by this step has no earlier state: its insertion covers it.
    for (const Change& c : open_->changes)
        if (c.kind == Change::Inserted && c.track == t) return;
    open_->touched.push_back({t, TakeTrackImage(*t, content)});
}

void TEditHistory::TouchSettings()
{
    // Only the first call copies the settings, which is the state from before the step.
    if (open_ && !open_->settingsBefore) open_->settingsBefore = TakeSongSettings(*song_);
}

// Called after the insertion. The track's copy is taken only at End or at its removal, so later
// edits within the same step are part of it.
void TEditHistory::TrackInserted(int i)
{
    if (!open_ || !song_->GetTrack(i)) return;
    Change c;
    c.kind = Change::Inserted;
    c.index = i;
    c.track = song_->GetTrack(i);
    open_->changes.push_back(std::move(c));
}

// Called before the deletion, while the track is still at index i.
void TEditHistory::RemovingTrack(int i)
{
    if (!open_) return;
    const TTrack* t = song_->GetTrack(i);
    if (!t) return;
    Change c;
    c.kind = Change::Removed;
    c.index = i;
    c.before = TakeTrackImage(*t, true);
    auto x = std::find_if(open_->touched.begin(), open_->touched.end(), [t](const Step::Touched& y) { return y.track == t; });
    if (x != open_->touched.end()) {
        // Changed earlier in this step: it comes back as it was before the step.
        if (x->before.hasContent) c.before = std::move(x->before);
        else c.before.properties = x->before.properties;
        open_->touched.erase(x);
    }
    // A track inserted and removed in the same step keeps its last state in the insertion, and its
    // pointer is cleared because the object is about to be deleted; End then takes no copy of it.
    for (Change& ins : open_->changes)
        if (ins.kind == Change::Inserted && ins.track == t) {
            ins.after = c.before;
            ins.track = nullptr;
        }
    open_->changes.push_back(std::move(c));
}

bool TEditHistory::End(int key)
{
    // Only the call that closes the outermost Begin records anything; inner calls return false.
    if (depth_ == 0 || --depth_ > 0) return false;
    std::unique_ptr<Step> step = std::move(open_);
    TSong& song = *song_;
    song_ = nullptr;
    for (Change& c : step->changes)
        if (c.kind == Change::Inserted && c.track) {
            c.after = TakeTrackImage(*c.track, true);
            c.track = nullptr;
        }
    for (Step::Touched& x : step->touched) {
        // The index at the end of the step, as Change records it.
        const int i = IndexOf(song, x.track);
        if (i < 0) continue;
        TTrackImage after = TakeTrackImage(*x.track, x.before.hasContent);
        // A track touched but left as it was adds no change.
        if (after == x.before) continue;
        Change c;
    c.kind = Change::Content;
        c.index = i;
        c.before = std::move(x.before);
        c.after = std::move(after);
        step->changes.push_back(std::move(c));
    }
    step->touched.clear();
    if (step->settingsBefore) {
        TSongSettings after = TakeSongSettings(song);
        if (after != *step->settingsBefore) {
            Change c;
    c.kind = Change::Settings;
            c.settingsBefore = *step->settingsBefore;
            c.settingsAfter = std::move(after);
            step->changes.push_back(std::move(c));
        }
    }
    // Nothing changed: no step is recorded and the redo steps survive.
    if (step->changes.empty()) return false;
    // A new step makes every redo step unreachable, so they are dropped along with their bytes.
    for (auto& r : redo_) bytes_ -= r->bytes;
    redo_.clear();
    step->key = key;
    // Joined to the step before: same key, same parts (tracks in place and settings only).
    if (key != 0 && joinable_ && !undo_.empty() && undo_.back()->key == key) {
        Step& top = *undo_.back();
        const bool same =
            top.changes.size() == step->changes.size() &&
            std::equal(top.changes.begin(), top.changes.end(), step->changes.begin(), [](const Change& a, const Change& b) {
                // Insertions and removals never join, and both steps must have copied the same
                // parts.
                return a.kind == b.kind && a.index == b.index && (a.kind == Change::Content || a.kind == Change::Settings) &&
                       a.before.hasContent == b.before.hasContent;
            });
        if (same) {
            bytes_ -= top.bytes;
            top.bytes = sizeof(Step);
            // The top step keeps its own before copies and takes the new after copies, so one undo
            // goes back to before the whole run; its id stays the same.
            for (std::size_t k = 0; k < top.changes.size(); ++k) {
                top.changes[k].after = std::move(step->changes[k].after);
                top.changes[k].settingsAfter = std::move(step->changes[k].settingsAfter);
                top.bytes += top.changes[k].Bytes();
            }
            bytes_ += top.bytes;
            return true;
        }
    }
    step->id = nextId_++;
    step->bytes = sizeof(Step);
    for (const Change& c : step->changes) step->bytes += c.Bytes();
    bytes_ += step->bytes;
    undo_.push_back(std::move(step));
    joinable_ = true;
    Trim();
    return true;
}

void TEditHistory::Trim()
{
    // The oldest steps go first, while the count or the bytes exceed the limits, but one undo step
    // always stays. baseId_ takes the dropped step's id, so Current still names the state at the
    // bottom of the history.
    while (undo_.size() > 1 && (undo_.size() + redo_.size() > maxSteps_ || bytes_ > maxBytes_)) {
        bytes_ -= undo_.front()->bytes;
        baseId_ = undo_.front()->id;
        undo_.pop_front();
    }
}

void TEditHistory::Apply(TSong& song, const Step& step, bool forward, TEditListener& listener)
{
    const auto apply = [&](const Change& c) {
        switch (c.kind) {
        case Change::Inserted:
        case Change::Removed: {
            // Forward runs an insertion and backward runs a removal. Undoing Inserted gives (true
            // == false) = false, which removes the track; undoing Removed gives (false == false) =
            // true, which inserts the copy taken before.
            const bool insert = (c.kind == Change::Inserted) == forward;
            if (insert) {
                TTrack* t = song.InsertNewTrack(c.index);
                if (!t) return;
                PutTrackImage(*t, c.kind == Change::Inserted ? c.after : c.before, true);
                listener.TrackInserted(c.index);
            } else {
                listener.RemovingTrack(c.index);
                song.DeleteTrack(c.index);
                listener.TrackRemoved(c.index);
            }
            break;
        }
        case Change::Content:
            if (TTrack* t = song.GetTrack(c.index)) {
                PutTrackImage(*t, forward ? c.after : c.before, false);
                listener.TrackChanged(c.index, EditedPropertiesDiffer(c.before.properties, c.after.properties),
                                      ContentDiffers(c.before, c.after));
            }
            break;
        case Change::Settings:
            PutSongSettings(song, forward ? c.settingsAfter : c.settingsBefore);
            listener.SettingsChanged(forward ? c.settingsBefore : c.settingsAfter, forward ? c.settingsAfter : c.settingsBefore);
            break;
        }
    };
    // Changes are replayed in reverse when going backward, so every structural index is applied to
    // the same track list it was recorded against.
    if (forward) std::for_each(step.changes.begin(), step.changes.end(), apply);
    else std::for_each(step.changes.rbegin(), step.changes.rend(), apply);
    song.SetLength();
}

bool TEditHistory::Undo(TSong& song, TEditListener& listener)
{
    // Refused while a step is open, since its copies would no longer match the song.
    if (undo_.empty() || depth_ > 0) return false;
    std::unique_ptr<Step> step = std::move(undo_.back());
    undo_.pop_back();
    Apply(song, *step, false, listener);
    redo_.push_back(std::move(step));
    // A later edit with the same key must not join into a step that was just undone or redone.
    joinable_ = false;
    return true;
}

bool TEditHistory::Redo(TSong& song, TEditListener& listener)
{
    if (redo_.empty() || depth_ > 0) return false;
    std::unique_ptr<Step> step = std::move(redo_.back());
    redo_.pop_back();
    Apply(song, *step, true, listener);
    undo_.push_back(std::move(step));
    joinable_ = false;
    return true;
}

void TEditHistory::Clear()
{
    undo_.clear();
    redo_.clear();
    bytes_ = 0;
    depth_ = 0;
    open_.reset();
    song_ = nullptr;
    // Gives a fresh id that no step has, and counts it as saved, so an empty history is at its
    // saved state.
    baseId_ = nextId_++;
    savedId_ = baseId_;
    joinable_ = false;
}

std::uint64_t TEditHistory::Current() const { return undo_.empty() ? baseId_ : undo_.back()->id; }

void TEditHistory::MarkSaved()
{
    savedId_ = Current();
    joinable_ = false;
}

// Stays false until MarkSaved or Clear sets savedId_, and again whenever the saved state is
// trimmed away or made unreachable.
bool TEditHistory::IsAtSaved() const { return savedId_ && *savedId_ == Current(); }
