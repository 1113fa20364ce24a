#pragma once
// The yardstick of the engine's timing: a bare loop that sleeps with
// clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME) to a schedule, on a thread of its own at the
// engine's timer's real-time priority, and measures its own lateness (the best this machine can
// do). Deadlines are microseconds after a start; the lateness of each wake-up is in microseconds.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

/// The loop alone, from 5 ms after its thread starts. realTime: whether it got SCHED_FIFO.
std::vector<std::int64_t> BareRun(const std::vector<std::int64_t>& deadlines, bool& realTime);

/// The loop alongside the engine: its thread starts (and takes its scheduling) on construction,
/// before the song plays, then waits for the play's anchor (the engine's clock is
/// CLOCK_MONOTONIC) and sleeps to the same instants as the engine's timer. The deadlines already
/// past when it sees the anchor are not counted.
class TBareAlongside {
public:
    explicit TBareAlongside(std::vector<std::int64_t> deadlines);
    ~TBareAlongside();
    TBareAlongside(const TBareAlongside&) = delete;
    TBareAlongside& operator=(const TBareAlongside&) = delete;

    /// The play's anchor (platform clock, microseconds): the loop starts.
    void Start(std::uint64_t anchorMicros) { anchor_.store(anchorMicros); }
    /// Waits for the loop's end; empty when it never started. cpuSeconds: the loop's own CPU
    /// time, which the process's figure includes.
    std::vector<std::int64_t> Finish(bool& realTime, double& cpuSeconds);

private:
    std::vector<std::int64_t> deadlines_;
    std::atomic<std::uint64_t> anchor_{0};
    std::atomic<bool> abandoned_{false};
    bool realTime_ = false;
    double cpuSeconds_ = 0;
    std::vector<std::int64_t> late_;
    std::thread thread_;
};
