#pragma once
// Whole processes timed by /usr/bin/time -v, ours and a peer's taking turns: what the
// benchmarks against portsmf measure (CPU, wall time, peak memory; the median of several runs).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

/// The median figures of one command's runs.
struct TFigures {
    double cpu;   ///< user + system seconds of the whole process
    double wall;  ///< seconds
    double rssMb; ///< peak resident set
    bool ok;      ///< every run exited with status 0
};

/// Runs ours and peer `runs` times each, taking turns, in dir (where /usr/bin/time writes its
/// report); ours under QT_QPA_PLATFORM=offscreen when oursOffscreen. Their median figures.
std::pair<TFigures, TFigures> Compare(const std::vector<std::string>& ours, bool oursOffscreen,
                                      const std::vector<std::string>& peer, int runs,
                                      const std::filesystem::path& dir);

/// "met" or "MISSED".
const char* Verdict(bool met);
