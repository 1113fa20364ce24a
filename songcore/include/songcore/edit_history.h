#pragma once
// TEditHistory: the undo and redo history of one song. Every edit is recorded as one step
// through this one interface: Begin, then the parts of the song the edit is about to touch
// (a track's properties or all of it, the song's settings, a track about to be removed), the
// change itself, the tracks it inserted, and End. A step keeps copies of what it touched
// before and after, so Undo and Redo put the song back exactly. Program thread only; Undo and
// Redo only while the song does not play.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "songcore/song_image.h"

/// What an Undo or Redo changed, told in the order it happened, so that the program can tell
/// its windows as the original edit did.
class SONGCORE_API TEditListener {
public:
    virtual ~TEditListener() = default;
    /// Track i is about to be removed from the song.
    virtual void RemovingTrack(int /*i*/) {}
    /// Track i was removed.
    virtual void TrackRemoved(int /*i*/) {}
    /// A track was inserted at index i.
    virtual void TrackInserted(int /*i*/) {}
    /// Track i was put back: its properties, and its bars when content is set.
    virtual void TrackChanged(int /*i*/, bool /*properties*/, bool /*content*/) {}
    /// The song's settings went from `from` to `to`.
    virtual void SettingsChanged(const TSongSettings& /*from*/, const TSongSettings& /*to*/) {}
};

class SONGCORE_API TEditHistory {
public:
    static constexpr std::size_t kDefaultMaxBytes = std::size_t(64) << 20;
    static constexpr std::size_t kDefaultMaxSteps = 500;

    /// A history that keeps at most maxSteps steps and, beyond its newest step, at most
    /// maxBytes bytes of copies; the oldest steps go first.
    explicit TEditHistory(std::size_t maxBytes = kDefaultMaxBytes, std::size_t maxSteps = kDefaultMaxSteps);
    ~TEditHistory();
    TEditHistory(const TEditHistory&) = delete;
    TEditHistory& operator=(const TEditHistory&) = delete;

    // Recording. Steps nest: the parts named inside an inner Begin/End belong to the outermost
    // step, which closes with its End.

    /// Opens a step on song (or a nested one).
    void Begin(TSong& song);
    /// Track i is about to change: its properties only, or everything (content).
    void TouchTrack(int i, bool content);
    /// The song's settings are about to change.
    void TouchSettings();
    /// A track was inserted at index i.
    void TrackInserted(int i);
    /// Track i is about to be removed.
    void RemovingTrack(int i);
    /// Closes the step. Kept only when the song changed; then the redo steps go. A step whose
    /// key is not 0 joins the step before it when that has the same key, touched the same
    /// parts, and neither Undo, Redo, a save nor another step came between (the moves of one
    /// scroll bar make one step). Returns true when the song changed.
    bool End(int key = 0);
    bool IsOpen() const { return depth_ > 0; }

    // Undo and redo.

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    /// Puts song back as it was before the last step; false when there is none (or a step is
    /// open). The song's length is recomputed.
    bool Undo(TSong& song, TEditListener& listener);
    /// Makes song again as it was after the last undone step.
    bool Redo(TSong& song, TEditListener& listener);

    /// Forgets every step (a new song).
    void Clear();
    /// The song as it is now is the one in its file.
    void MarkSaved();
    /// True when the song is again as it was when last saved (or opened).
    bool IsAtSaved() const;

    std::size_t Steps() const { return undo_.size() + redo_.size(); }
    std::size_t UndoSteps() const { return undo_.size(); }
    std::size_t RedoSteps() const { return redo_.size(); }
    /// Bytes held by the copies of every step.
    std::size_t Bytes() const { return bytes_; }

private:
    struct Step;
    struct Change;
    void Trim();
    void Apply(TSong& song, const Step& step, bool forward, TEditListener& listener);
    std::uint64_t Current() const;

    std::size_t maxBytes_;
    std::size_t maxSteps_;
    std::deque<std::unique_ptr<Step>> undo_;
    std::vector<std::unique_ptr<Step>> redo_;
    std::size_t bytes_ = 0;
    std::uint64_t nextId_ = 1;
    std::uint64_t baseId_ = 0;  // the state before the oldest kept step
    std::optional<std::uint64_t> savedId_{0};
    bool joinable_ = false;     // the newest step may take the next one with the same key
    // The step being recorded.
    int depth_ = 0;
    TSong* song_ = nullptr;
    std::unique_ptr<Step> open_;
};
