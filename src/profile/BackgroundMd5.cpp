/*
 * Hashes pieces in order, on the caller's thread until a large enough copy starts the worker, and
 * from then on through a queue the worker empties. Hashed buffers go to a spare list for
 * refilling. The mutex guards queue, spares and flags; the hash state is used outside it, by one
 * thread at a time.
 */
#include "profile/BackgroundMd5.h"

#include <system_error>

namespace {
// So much copying left is worth a thread to overlap with.
constexpr std::uint64_t LargeCopy = 256 << 10;
// Pieces queued at most: the caller waits for the hash beyond that.
constexpr std::size_t MaxQueued = 4;
} // namespace

BackgroundMd5::~BackgroundMd5()
{
    if (!m_worker.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
        // Pieces still waiting are dropped unhashed, so the join waits for at most the one in
        // work.
        m_queue.clear();
    }
    m_changed.notify_all();
    m_worker.join();
}

void BackgroundMd5::update(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return;
    if (!m_worker.joinable()) {
        m_md5.update(bytes);
        return;
    }
    std::vector<std::uint8_t> piece = buffer();
    piece.assign(bytes.begin(), bytes.end());
    queue(std::move(piece));
}

void BackgroundMd5::update(std::vector<std::uint8_t> &&piece, std::uint64_t stillToCopy)
{
    // 262144 bytes left start the worker, 262143 do not. Once it runs, smaller remainders are
    // queued too, which keeps the pieces in order.
    if (!m_worker.joinable() && stillToCopy >= LargeCopy && !m_alone) {
        try {
            m_worker = std::thread(&BackgroundMd5::run, this);
        } catch (const std::system_error &) {
            m_alone = true; // no thread to be had (a limit on threads): hashed here
        }
    }
    if (!m_worker.joinable()) {
        m_md5.update(piece);
        m_spare.push_back(std::move(piece));
        return;
    }
    queue(std::move(piece));
}

std::vector<std::uint8_t> BackgroundMd5::buffer()
{
    std::unique_lock lock(m_mutex);
    // With four queued this blocks until the worker takes one; without a worker the queue is empty
    // and it passes at once.
    m_changed.wait(lock, [this] { return m_queue.size() < MaxQueued; });
    if (m_spare.empty())
        return {};
    std::vector<std::uint8_t> spare = std::move(m_spare.back());
    m_spare.pop_back();
    return spare;
}

void BackgroundMd5::queue(std::vector<std::uint8_t> &&piece)
{
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(piece));
    }
    m_changed.notify_all();
}

void BackgroundMd5::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_closing; });
        if (m_queue.empty())
            return;
        std::vector<std::uint8_t> piece = std::move(m_queue.front());
        m_queue.pop_front();
        // The queue can be empty while this piece is still being hashed unlocked; the flag makes
        // finish wait for it.
        m_busy = true;
        lock.unlock();
        m_md5.update(piece);
        lock.lock();
        m_spare.push_back(std::move(piece));
        m_busy = false;
        m_changed.notify_all();
    }
}

Md5::Digest BackgroundMd5::finish()
{
    if (m_worker.joinable()) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queue.empty() && !m_busy; });
    }
    // The worker is idle now, and stays so.
    return m_md5.finish();
}
