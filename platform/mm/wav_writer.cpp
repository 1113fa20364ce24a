// The WAV writer (see mm/wav_writer.h): a 44-byte header whose sizes Close fills in.
#include "mm/wav_writer.h"

namespace mm {

namespace {

void Put16(unsigned char* p, std::uint32_t v) { p[0] = v & 0xFF; p[1] = (v >> 8) & 0xFF; }
void Put32(unsigned char* p, std::uint32_t v) { Put16(p, v & 0xFFFF); Put16(p + 2, v >> 16); }

void MakeHeader(unsigned char h[44], int rate, int channels, std::uint32_t dataBytes)
{
    const unsigned char magic[] = "RIFF....WAVEfmt ";
    for (int i = 0; i < 16; ++i) h[i] = magic[i];
    Put32(h + 4, 36 + dataBytes);
    Put32(h + 16, 16);        // size of the format chunk
    Put16(h + 20, 1);         // PCM
    Put16(h + 22, channels);
    Put32(h + 24, rate);
    Put32(h + 28, rate * channels * 2);
    Put16(h + 32, channels * 2);
    Put16(h + 34, 16);        // bits per sample
    h[36] = 'd'; h[37] = 'a'; h[38] = 't'; h[39] = 'a';
    Put32(h + 40, dataBytes);
}

} // namespace

WavWriter::~WavWriter()
{
    if (file_) Close();
}

bool WavWriter::Open(const std::string& path, int sampleRate, int channels)
{
    if (file_) Close();
    if (sampleRate <= 0 || channels <= 0) return false;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    channels_ = channels;
    frames_ = 0;
    failed_ = false;
    unsigned char h[44];
    MakeHeader(h, sampleRate, channels, 0);
    rate_ = sampleRate;
    // On disk at once: from here on the file is a (still empty) WAV file.
    failed_ = std::fwrite(h, 1, sizeof h, file_) != sizeof h || std::fflush(file_) != 0;
    return !failed_;
}

bool WavWriter::Write(const std::int16_t* interleaved, std::size_t frames)
{
    if (!file_) return false;
    // Samples are stored little-endian, as on the machines we build for.
    const std::size_t n = frames * channels_;
    if (std::fwrite(interleaved, sizeof(std::int16_t), n, file_) != n) failed_ = true;
    frames_ += frames;
    return !failed_;
}

bool WavWriter::WriteHeader()
{
    unsigned char h[44];
    const std::uint64_t bytes = frames_ * channels_ * 2;
    MakeHeader(h, rate_, channels_, bytes > 0xFFFFFFDBu ? 0xFFFFFFDBu : std::uint32_t(bytes));
    return std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, file_) == sizeof h;
}

bool WavWriter::Sync()
{
    if (!file_) return false;
    if (!WriteHeader() || std::fseek(file_, 0, SEEK_END) != 0 || std::fflush(file_) != 0) failed_ = true;
    return !failed_;
}

bool WavWriter::Close()
{
    if (!file_) return false;
    if (!WriteHeader()) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

} // namespace mm
