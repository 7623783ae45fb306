#include "fs/WorkPool.h"
#include "support/HeldPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

// Shares taken from a counter, as every caller does: the sum of 0..999.
long shareOut(fsys::WorkPool &pool, unsigned threads, std::vector<unsigned> *threadsSeen = nullptr)
{
    std::atomic<long> sum = 0;
    std::atomic<int> next = 0;
    std::mutex seenMutex;
    fsys::RunSideBySide(pool, threads, [&](unsigned thread) {
        for (int share; (share = next++) < 1000;)
            sum += share;
        if (threadsSeen) {
            const std::lock_guard lock(seenMutex);
            threadsSeen->push_back(thread);
        }
    });
    return sum;
}

constexpr long AllShares = 999L * 1000 / 2;

} // namespace

// A pool that never gets to the work (full, or with no thread to be had)
// leaves it all to the caller, which returns; what the pool begins later
// does nothing.
TEST(RunSideBySide, IsDoneByTheCallerWhenThePoolNeverGetsToIt)
{
    HeldPool held;
    std::vector<unsigned> seen;
    EXPECT_EQ(shareOut(held, 4, &seen), AllShares);
    EXPECT_EQ(seen, std::vector<unsigned>{0});
    EXPECT_EQ(held.waiting(), 3u);
    held.runAll(); // the work and its counter are gone: nothing may touch them
}

// Shared out on a pool of real threads, from the caller or from inside a
// task of the same pool with no thread to spare: all done, each share once.
TEST(RunSideBySide, CompletesFromInsideItsOwnPool)
{
    for (const unsigned size : {1u, 2u, 8u}) {
        fsys::ThreadPool pool(size);
        EXPECT_EQ(shareOut(pool, fsys::ThreadsFor(pool, 16)), AllShares) << size;
        std::promise<long> nested;
        pool.start([&] { nested.set_value(shareOut(pool, fsys::ThreadsFor(pool, 16))); }, false);
        EXPECT_EQ(nested.get_future().get(), AllShares) << size;
    }
}

// What fails on a helper fails the caller, once all that began has ended.
TEST(RunSideBySide, PassesAHelpersFailureToTheCaller)
{
    fsys::ThreadPool pool(4);
    std::atomic<int> ended = 0;
    const auto run = [&] {
        fsys::RunSideBySide(pool, 4, [&](unsigned thread) {
            if (thread != 0) {
                ++ended;
                throw std::runtime_error("helper");
            }
            while (ended.load() == 0)
                std::this_thread::yield(); // until one helper has failed
        });
    };
    EXPECT_THROW(run(), std::runtime_error);
}

// Closed, a group waits for a task that has begun; one that has not
// begun never does, nor one started afterwards.
TEST(TaskGroup, ClosingWaitsForWhatBeganAndDropsTheRest)
{
    fsys::ThreadPool pool(1);
    std::promise<void> begun, release;
    std::atomic<bool> ended = false, closing = false, endedBeforeClosed = false;
    fsys::TaskGroup group(pool);
    group.start([&] {
        begun.set_value();
        release.get_future().wait();
        ended = true;
    });
    begun.get_future().wait();
    std::thread closer([&] {
        closing = true;
        group.close();
        endedBeforeClosed = ended.load();
    });
    while (!closing)
        std::this_thread::yield();
    release.set_value();
    closer.join();
    EXPECT_TRUE(endedBeforeClosed);

    HeldPool held;
    std::atomic<int> ran = 0;
    fsys::TaskGroup late(held);
    late.start([&] { ++ran; });
    late.close();
    late.start([&] { ++ran; });
    held.runAll();
    EXPECT_EQ(ran, 0);
}
