// ReadFormat0: a format 0 file opened with one track per channel. The file is split in memory
// (format0_split.h) and the result read by ReadStream, so the song is built, checked and listed
// exactly as a format 1 file is.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "midifile/format0_split.h"
#include "midifile/list_line.h"
#include "midifile/midifile_io.h"

namespace {

// The whole content of a regular file; false when it cannot be read.
bool ReadWhole(std::FILE* in, std::string& bytes)
{
    struct stat st;
    if (fstat(fileno(in), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    return !std::ferror(in);
}

} // namespace

int TMidiFileIO::ReadFormat0(const char* fpFileName, TListBox* ListBox, int* channels)
{
    if (channels)
        *channels = 0;
    std::FILE* in = OpenFile(fpFileName, "rb");
    if (!in)
        return kCannotOpen;
    std::string bytes;
    const bool read = ReadWhole(in, bytes);
    std::fclose(in);
    if (!read)
        return kCannotOpen;
    TFormat0Split split;
    if (!SplitFormat0(bytes, split))
        return ReadFile(fpFileName, 0, ListBox); // not format 0: the reader's own answer

    std::FILE* stream = fmemopen(split.file.data(), split.file.size(), "rb");
    if (!stream)
        return kCannotOpen;
    if (ListBox) {
        ListBox->AddString(" file_O.K ");
        TListLine line;
        ListBox->AddString(line.Text("FORMAT 0 FILE SPLIT: ").Dec(split.channels).Text(" CHANNEL TRACKS").Str());
    }
    if (channels)
        *channels = split.channels;
    return ReadStream(stream, ListBox);
}
