#pragma once
// The MD5 of a stream of bytes handed over in order. Where the caller has
// much still to copy, pieces are hashed on the program's pool while it
// goes on, so that hashing overlaps with copying; else on the caller's
// thread, while they are still in its cache. A pool that does not get to
// it leaves the hashing to the caller, as it waits.

#include "fs/WorkPool.h"
#include "profile/Md5.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

class BackgroundMd5 {
public:
    explicit BackgroundMd5(fsys::WorkPool &workers = fsys::ProgramWorkers());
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
    // Whether the hashing was handed to the pool.
    bool threaded() const { return m_beside; }
    Md5::Digest finish();

private:
    // Shared with the pool's task, which may begin after this is gone.
    struct State;
    void queue(std::vector<std::uint8_t> &&piece);
    // Hashes the next piece queued; `lock` held before and after.
    static void hashNext(State &state, std::unique_lock<std::mutex> &lock);
    static void hashQueued(const std::shared_ptr<State> &state);

    fsys::WorkPool &m_workers;
    std::shared_ptr<State> m_state;
    bool m_beside = false;
};
