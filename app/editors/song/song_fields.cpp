/*
 * Turns the text typed into the song dialog's tempo, meter, volume and transposition fields into
 * numbers, and turns tempo and transposition back into field text. Each parser returns nullopt for
 * text it refuses, and the integer parsers share Digits, which accepts decimal digits only.
 */
#include "editors/song/song_fields.h"

namespace songdlg {

namespace {
// The value of digits from `from` on; nullopt when another character is met.
std::optional<int> Digits(const std::string& s, size_t from)
{
    int v = 0;
    for (size_t i = from; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        // Once v reaches 100000, later digits are still checked but no longer added, so int cannot
        // overflow: "9999999" stops at 999999.
        if (v < 100000) v = v * 10 + (s[i] - '0');
    }
    return v;
}
}  // namespace

std::optional<int> ParseTempo(const std::string& text)
{
    const std::optional<int> v = Digits(text, 0);
    // Empty text reaches here as 0 from Digits and is refused with zero.
    if (!v || *v <= 0) return std::nullopt;
    return v;
}

std::optional<double> ParseTempoBpm(const std::string& text)
{
    double whole = 0.0, scale = 1.0;
    bool point = false, digit = false;
    for (const char c : text) {
        // A second point falls to the else branch and refuses the text.
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
            if (point) {
                scale /= 10.0;
                whole += scale * (c - '0');
            } else if (whole < 1e6) {
                whole = whole * 10.0 + (c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    // A lone "." sets no digit, and "0.00" fails the test above 0.
    if (!digit || !(whole > 0.0)) return std::nullopt;
    return whole;
}

std::string TempoText(long micros)
{
    if (micros <= 0) return "0";
    char text[32];
    // Sixty million microseconds per minute divided by microseconds per quarter: 500000 gives
    // "120.00", cut to "120" below.
    std::snprintf(text, sizeof text, "%.2f", 60000000.0 / double(micros));
    std::string t = text;
    if (t.size() > 3 && t.compare(t.size() - 3, 3, ".00") == 0) t.resize(t.size() - 3);
    return t;
}

std::optional<int> ParseMeterUp(const std::string& text)
{
    const std::optional<int> v = text.empty() ? std::nullopt : Digits(text, 0);
    if (!v || *v < 1 || *v > 255) return std::nullopt;
    return v;
}

std::optional<int> ParseMeterDown(const std::string& text)
{
    const std::optional<int> v = text.empty() ? std::nullopt : Digits(text, 0);
    // v & (v - 1) is zero only for powers of two: 8 passes, and 6 fails because 110 & 101 is 100.
    if (!v || *v < 1 || *v > 128 || (*v & (*v - 1)) != 0) return std::nullopt;
    return v;
}

std::optional<int> ParseVolume(const std::string& text) { return Digits(text, 0); }

std::optional<int> ParseTranspose(const std::string& text)
{
    const bool sign = !text.empty() && (text[0] == '+' || text[0] == '-');
    // A sign alone leaves Digits nothing to read and yields 0; '+' is accepted, but only '-'
    // negates.
    const std::optional<int> v = Digits(text, sign ? 1 : 0);
    if (!v) return std::nullopt;
    return !text.empty() && text[0] == '-' ? -*v : *v;
}

std::string TransposeText(int t) { return t > 0 ? "+" + std::to_string(t) : std::to_string(t); }

}  // namespace songdlg
