#pragma once
// Work shared out to threads beside the caller's, as many as the machine
// has cores and the system gives: where it gives none, the caller does
// it all.

#include <algorithm>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

// The threads worth running for work that could use `most`: no more than
// the machine has cores, and at least one.
inline unsigned ThreadsFor(unsigned most)
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, std::max(most, 1u));
}

// Runs `work` on `threads` threads in all, the calling one (as thread 0)
// among them, and returns once all have returned. `work` takes its share
// itself, from a counter say, until none is left.
inline void RunSideBySide(unsigned threads, const std::function<void(unsigned thread)> &work)
{
    std::vector<std::jthread> started;
    for (unsigned thread = 1; thread < threads; ++thread) {
        try {
            started.emplace_back(work, thread);
        } catch (const std::system_error &) {
            break; // no more to be had (a limit on threads)
        }
    }
    work(0);
}
