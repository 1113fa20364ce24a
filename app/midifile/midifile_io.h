#pragma once
// The Standard MIDI File reader and writer of the main window. They are members of a base
// class so that they build and are tested without any window: the main window derives from
// TMidiFileIO and supplies Song(). Message boxes go through the platform's hook.
// Called only from the user-interface thread.
#include <cstdint>
#include <cstdio>
#include <span>

#include "core/listbox.h"
#include "core/message.h"
#include "songcore/songcore.h"

struct TReadState;

class TMidiFileIO {
public:
    /// Result codes of ReadFile and SaveFile (0: success).
    static constexpr int kOk = 0;
    static constexpr int kNoHeader = 1;
    static constexpr int kNotFormat1 = 2;
    /// ReadFile: an event or the end of a track lies where the song's last bar would end past
    /// kNeverTicks (its length would not fit the song's 32-bit ticks); the file is refused.
    static constexpr int kTooLong = 3;
    /// Why a file was refused with kTooLong, as the command line and File Open say it.
    static constexpr const char* kTooLongText = "too long: its events reach past the last whole bar before tick "
                                                "2147483647, the longest song the program can hold";
    /// ReadFile: a track would take more bars and sounding notes than the reader gives a file
    /// of its size (its rest could not be read); the file is refused, so that saving it could
    /// never lose the rest.
    static constexpr int kTrackCut = 4;
    /// Why a file was refused with kTrackCut.
    static constexpr const char* kTrackCutText = "a track would take more memory than the program gives a file of "
                                                 "this size (its events lie too far apart for the notes sounding "
                                                 "across them)";
    static constexpr int kCannotOpen = 8;
    /// SaveFile: not every byte reached the file (the old file is left as it was).
    static constexpr int kWriteFailed = 9;
    /// What GetVarLength returns at the end of the file (all 32 bits set).
    static constexpr long kVarLengthEnd = -1;
    /// What GetVarLength returns for a quantity longer than four bytes.
    static constexpr long kVarLengthBad = -2;
    /// The stdio buffer of the files ReadFile and SaveFile open (on the stack of each).
    static constexpr std::size_t kStreamBuffer = 16 * 1024;

    TMidiFileIO() = default;
    virtual ~TMidiFileIO();
    TMidiFileIO(const TMidiFileIO&) = delete;
    TMidiFileIO& operator=(const TMidiFileIO&) = delete;

    /// The song read into or saved; the main window answers with its current song.
    virtual TSong* Song() = 0;

    // Reading.

    /// Reads a format 1 file into Song() (new and empty), listing what it reads into list.
    /// Returns 0, 8 (cannot open), 1 (no header id), 2 (format not 1) or 3 (too long: the
    /// tracks read so far stay in the song, which the caller gives up). hwnd is not used.
    int ReadFile(const char* fpFileName, HWND hwnd, TListBox* ListBox);
    /// ReadFile on a stream already open for reading at its start (a file or a memory
    /// stream); the stream is closed before the return. 8 when it is not a regular file.
    int ReadStream(std::FILE* stream, TListBox* ListBox);

    /// Opens a format 0 file with one track per channel: the file, split into a track of the
    /// song's meta events and one track per channel in use, is read into Song() (new and empty)
    /// as ReadFile reads a file. Returns the reader's codes; a file that is not format 0 gets
    /// ReadFile's own answer. channels (may be null) receives the number of channel tracks.
    int ReadFormat0(const char* fpFileName, TListBox* ListBox, int* channels = nullptr);

    /// Opens a file with the given fopen mode ("rb", "wb"); null when it cannot be opened.
    std::FILE* OpenFile(const char* fpFileName, const char* mode);
    /// 1 when pattern is found (the file then stands right after it), 0 at the end of the file.
    int FindString(std::FILE* in, const char* pattern);
    /// Four bytes, most significant first, as an unsigned 32-bit value.
    long GetLong(std::FILE* in);
    /// Two bytes, most significant first, as a signed 16-bit value.
    int GetInt(std::FILE* in);
    /// A variable-length quantity (0 .. 0x0FFFFFFF), kVarLengthEnd at the end of the file,
    /// kVarLengthBad when it runs past four bytes (five bytes are then read).
    long GetVarLength(std::FILE* in);
    /// Reads n bytes (fewer at the end of the file) into buffer and terminates them.
    void GetString(char* buffer, std::FILE* in, long n);
    /// Three bytes, microseconds per beat m, as beats per minute 60000000 / m (0 when m is 0).
    int GetTempo(std::FILE* in);
    /// Three bytes, most significant first: microseconds per beat as the file gives them.
    long GetTempoMicros(std::FILE* in);
    /// Reads and drops n bytes (none when n <= 0), stopping at the end of the file.
    void SkipBytes(long n, std::FILE* in);

    // Writing.

    /// Writes one byte, counting it in NumOfBytesWritten. A failure shows "error writing" once
    /// per save and marks the save failed. Returns the byte, or EOF on failure.
    int eputc(int byte, std::FILE* out)
    {
        const int written = putc_unlocked(byte & 0xFF, out);
        ++NumOfBytesWritten;
        if (written == EOF)
            NoteWriteError();
        return written;
    }
    /// A value as 4 or 2 bytes, most significant first, to OutFile.
    void Write32bit(std::uint32_t value);
    void Write16bit(unsigned value);
    /// A value up to 0x0FFFFFFF as a variable-length quantity (1 to 4 bytes) to OutFile.
    void WriteVarLen(std::uint32_t value);
    /// A channel message under running status; returns the bytes of the message (3 or 2,
    /// status included even when left out), or 0 when type is not a channel message type.
    int WriteMidiEvent(std::uint32_t delta, unsigned type, unsigned channel, unsigned d1, unsigned d2);
    /// A meta event with its bytes; returns length, or -1 when a byte could not be written.
    long WriteTextEvent(std::uint32_t delta, unsigned type, const char* bytes, long length);
    /// A time signature at delta 0.
    void WriteTimeSig(unsigned nn, unsigned dd, unsigned cc, unsigned bb);
    /// A tempo (microseconds per quarter note) at delta 0.
    void WriteTempo(std::uint32_t microseconds);
    /// A tempo change at delta; running status ends with it, so that every reader takes the
    /// next channel message with its status byte.
    void WriteTempoChange(std::uint32_t delta, std::uint32_t microseconds);
    /// A time signature at delta, with its clocks and 32nds; running status ends with it.
    void WriteMeterChange(std::uint32_t delta, const TMeter& meter);
    /// The header chunk of Song() to out.
    void WriteHeaderChunk(std::FILE* out);
    /// One track chunk: placeholder length, the track's data, end of track, length written back.
    void WriteTrackChunk(int track, std::FILE* out);
    /// The data of track n: song and track meta events, program, starting controllers, then
    /// every event of its bars in the order of the track's traversal, with the note-offs.
    void WriteTrackData(int track, std::FILE* out);
    /// Saves Song() through a temporary file beside the target, renamed over it only after a
    /// complete, flushed write. Returns 0, 8 (cannot create the file) or 9 (write failed).
    int SaveFile(const char* fpFileName);

protected:
    /// Starts writing to out: clears the write-failure mark and running status.
    void BeginWrite(std::FILE* out);
    /// Marks the write failed, showing "error writing" if this is the save's first failure.
    void NoteWriteError();
    /// True when a byte failed to be written since BeginWrite.
    bool WriteFailed() const { return bWriteFailed; }

    // Reading, one call of ReadStream.
    std::FILE* InFile = nullptr;
    std::int64_t InPos = 0;      ///< bytes read from InFile
    std::int64_t InSize = 0;     ///< size of InFile
    bool InEnded = false;        ///< a read met the end of InFile
    /// Bars and unfinished-list entries the model may gain beyond one per byte of the file.
    std::int64_t BudgetFloor = std::int64_t(1) << 20;

    // Writing.
    std::FILE* OutFile = nullptr;
    std::uint32_t NumOfBytesWritten = 0; ///< bytes of the current chunk after its header
    unsigned char RunStatus = 0;         ///< status byte last written
    bool bWriteFailed = false;
    Ticks FileTime = 0;                  ///< absolute tick of the last event written

private:
    // The writer's part of a track after its head (write_track_events.cpp).
    // The song's tempo changes (tempi) and meter changes (meters) go in among them, each at
    // its tick.
    void WriteTrackEvents(TTrack* track, unsigned channel, std::span<const TTempoChange> tempi,
                          std::span<const TMeterChange> meters = {});
    // A controller (or a recorded system message) of the track at tick t; false when it is
    // not a message a file can hold and was left out (nothing written, FileTime unchanged).
    bool WriteCtrl(Ticks t, const TCtrl* ctrl, unsigned channel);
    // A kept system-exclusive or meta event of the track at tick t, byte for byte.
    void WriteRaw(Ticks t, const TRawEvent* raw);
    // The delta from FileTime to tick t, FileTime moved there. A gap longer than a variable-
    // length quantity holds is bridged by empty meta events written first.
    std::uint32_t DeltaTo(Ticks t);

    // Every byte of a file goes through here: inline, so a large file's read is not a call
    // per byte. Keeps the position and notes the end of the file.
    int GetByte(std::FILE* in)
    {
        const int c = getc_unlocked(in);
        if (c == EOF) {
            InEnded = true;
            return EOF;
        }
        ++InPos;
        return c;
    }
    void SeekIn(std::int64_t pos);
    // The position of the last place from InPos on where the byte `first` is followed by
    // `second`, or -1; reads to the end of InFile (the caller seeks back).
    std::int64_t FindLastPair(unsigned char first, unsigned char second);
    void ApplyDivision(int division, TListBox* list);
    void ReadChunks(TReadState& s, int chunks);
    void BeginTrack(TReadState& s);
    void EndTrack(TReadState& s, bool trim);
    void ReadEvents(TReadState& s);
    void ReadMeta(TReadState& s);
    // A system-exclusive (status F0 or F7) or meta event (status FF, its type) of length bytes,
    // kept whole in the current track; false when the file ended inside it.
    bool ReadKept(TReadState& s, int status, int type, long length);
    // The windows' copy of a kept name, notice or instrument (the text read in s.Bytes);
    // true when it listed the event's line.
    bool ShowKeptMeta(TReadState& s, int type);
    void ReadChannel(TReadState& s, int status, int d1, int d2);
    // own: the message's channel when it is not the track's, else 0.
    void NoteOff(TReadState& s, int status, int pitch, int velocity, int own);
    void NoteOn(TReadState& s, int status, int pitch, int velocity, int own);
    bool MoveClock(TReadState& s, long delta);
    bool Charge(TReadState& s, long delta);
};
