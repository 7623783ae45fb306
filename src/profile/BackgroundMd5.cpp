#include "profile/BackgroundMd5.h"

#include <condition_variable>
#include <deque>
#include <utility>

namespace {
// So much copying left is worth handing the hash to the pool.
constexpr std::uint64_t LargeCopy = 256 << 10;
// Pieces queued at most: the caller waits for the hash beyond that.
constexpr std::size_t MaxQueued = 4;
} // namespace

struct BackgroundMd5::State {
    Md5 md5;
    std::deque<std::vector<std::uint8_t>> queue;
    std::vector<std::vector<std::uint8_t>> spare; // hashed, to be filled again
    bool hashing = false;   // a piece is being hashed, by the pool or the caller
    bool scheduled = false; // a task is on the pool, begun or not
    bool closing = false;
    std::mutex mutex;
    std::condition_variable changed;
};

BackgroundMd5::BackgroundMd5(fsys::WorkPool &workers) : m_workers(workers), m_state(std::make_shared<State>())
{
}

BackgroundMd5::~BackgroundMd5()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->closing = true;
    m_state->queue.clear();
}

void BackgroundMd5::update(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return;
    if (!m_beside) {
        m_state->md5.update(bytes);
        return;
    }
    std::vector<std::uint8_t> piece = buffer();
    piece.assign(bytes.begin(), bytes.end());
    queue(std::move(piece));
}

void BackgroundMd5::update(std::vector<std::uint8_t> &&piece, std::uint64_t stillToCopy)
{
    if (!m_beside && stillToCopy >= LargeCopy)
        m_beside = true;
    if (!m_beside) {
        m_state->md5.update(piece);
        m_state->spare.push_back(std::move(piece));
        return;
    }
    queue(std::move(piece));
}

std::vector<std::uint8_t> BackgroundMd5::buffer()
{
    State &state = *m_state;
    std::unique_lock lock(state.mutex);
    while (state.queue.size() >= MaxQueued) {
        if (state.hashing)
            state.changed.wait(lock);
        else
            hashNext(state, lock); // the pool has not got to it
    }
    if (state.spare.empty())
        return {};
    std::vector<std::uint8_t> spare = std::move(state.spare.back());
    state.spare.pop_back();
    return spare;
}

void BackgroundMd5::queue(std::vector<std::uint8_t> &&piece)
{
    bool schedule = false;
    {
        // The caller, queuing, hashes nothing: whoever hashes now is a
        // task scheduled.
        const std::lock_guard lock(m_state->mutex);
        m_state->queue.push_back(std::move(piece));
        schedule = !std::exchange(m_state->scheduled, true);
    }
    if (schedule)
        m_workers.start([state = m_state] { hashQueued(state); }, false);
}

void BackgroundMd5::hashNext(State &state, std::unique_lock<std::mutex> &lock)
{
    std::vector<std::uint8_t> piece = std::move(state.queue.front());
    state.queue.pop_front();
    state.hashing = true;
    lock.unlock();
    state.md5.update(piece);
    lock.lock();
    state.spare.push_back(std::move(piece));
    state.hashing = false;
    state.changed.notify_all();
}

void BackgroundMd5::hashQueued(const std::shared_ptr<State> &shared)
{
    State &state = *shared;
    std::unique_lock lock(state.mutex);
    // Until nothing is left, or the caller hashes the rest itself: what it
    // queues after that schedules another task.
    while (!state.closing && !state.queue.empty() && !state.hashing)
        hashNext(state, lock);
    state.scheduled = false;
}

Md5::Digest BackgroundMd5::finish()
{
    if (m_beside) {
        State &state = *m_state;
        std::unique_lock lock(state.mutex);
        while (!state.queue.empty() || state.hashing) {
            if (state.hashing)
                state.changed.wait(lock);
            else
                hashNext(state, lock);
        }
    }
    // Nobody hashes now, and nobody will: nothing is queued.
    return m_state->md5.finish();
}
