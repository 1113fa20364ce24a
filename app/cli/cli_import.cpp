#include "cli/cli_import.h"

#include "cli/cli_io.h"

int CliReadSongSplitting(const std::string& path, TSong& song)
{
    TCliFileIO io(&song);
    const int code = io.ReadFile(path.c_str(), 0, nullptr);
    if (code == TMidiFileIO::kNotFormat1 && song.GetFormat() == 0) {
        // The reader stopped at the header, so the song is still empty.
        int channels = 0;
        const int split = io.ReadFormat0(path.c_str(), nullptr, &channels);
        if (split == TMidiFileIO::kOk)
            CliError(path + ": format 0 file, split into a song track and " + std::to_string(channels) +
                     " channel track" + (channels == 1 ? "" : "s"));
        else
            CliError(path + ": format 0 file that cannot be split (code " + std::to_string(split) + ")");
        return split;
    }
    if (code != TMidiFileIO::kOk)
        return CliReadSong(path, song); // reads the header again to report the problem
    return code;
}
