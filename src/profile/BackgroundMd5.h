#pragma once
// The MD5 of a stream of bytes handed over in order. Where the caller has
// much still to copy, pieces are hashed on a thread of its own while it
// goes on, so that hashing overlaps with copying; else on the caller's
// thread, while they are still in its cache, without starting one.

#include "profile/Md5.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

class BackgroundMd5 {
public:
    BackgroundMd5() = default;
    ~BackgroundMd5();
    BackgroundMd5(const BackgroundMd5 &) = delete;
    BackgroundMd5 &operator=(const BackgroundMd5 &) = delete;

    // Hashes `bytes` next (a copy of them, once hashing runs beside).
    void update(std::span<const std::uint8_t> bytes);
    // Hashes `piece` next, taking it over; the caller has `stillToCopy`
    // bytes to copy after it.
    void update(std::vector<std::uint8_t> &&piece, std::uint64_t stillToCopy);
    // A buffer to fill and hand to update: one already hashed where there
    // is one. Waits while enough are queued, which bounds the memory used.
    std::vector<std::uint8_t> buffer();
    // Whether the hashing runs beside the caller.
    bool threaded() const { return m_worker.joinable(); }
    Md5::Digest finish();

private:
    void queue(std::vector<std::uint8_t> &&piece);
    void run();

    Md5 m_md5; // the worker's, once it runs
    std::deque<std::vector<std::uint8_t>> m_queue;
    std::vector<std::vector<std::uint8_t>> m_spare; // hashed, to be filled again
    bool m_closing = false, m_busy = false;
    bool m_alone = false; // no thread could be started
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_worker;
};
