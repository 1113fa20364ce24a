#include "editors/song/song_fields.h"

namespace songdlg {

namespace {
// The value of digits from `from` on; nullopt when another character is met.
std::optional<int> Digits(const std::string& s, size_t from)
{
    int v = 0;
    for (size_t i = from; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        if (v < 100000) v = v * 10 + (s[i] - '0');
    }
    return v;
}
}  // namespace

std::optional<int> ParseTempo(const std::string& text)
{
    const std::optional<int> v = Digits(text, 0);
    if (!v || *v <= 0) return std::nullopt;
    return v;
}

std::optional<int> ParseVolume(const std::string& text) { return Digits(text, 0); }

std::optional<int> ParseTranspose(const std::string& text)
{
    const bool sign = !text.empty() && (text[0] == '+' || text[0] == '-');
    const std::optional<int> v = Digits(text, sign ? 1 : 0);
    if (!v) return std::nullopt;
    return !text.empty() && text[0] == '-' ? -*v : *v;
}

std::string TransposeText(int t) { return t > 0 ? "+" + std::to_string(t) : std::to_string(t); }

}  // namespace songdlg
