#pragma once
// Work shared out to threads beside the caller's, as many as the system
// gives: where it gives none, the caller does it all.

#include <functional>
#include <system_error>
#include <thread>
#include <vector>

// Runs `work` on the calling thread (as thread 0) and on up to `helpers`
// more (1, 2, ...), and returns once all have returned. `work` takes its
// share itself, from a counter say, until none is left.
inline void RunSideBySide(unsigned helpers, const std::function<void(unsigned thread)> &work)
{
    std::vector<std::jthread> started;
    for (unsigned thread = 1; thread <= helpers; ++thread) {
        try {
            started.emplace_back(work, thread);
        } catch (const std::system_error &) {
            break; // no more to be had (a limit on threads)
        }
    }
    work(0);
}
