#include "profile/BackgroundMd5.h"

#include <algorithm>

namespace {
// A range this large is worth a thread.
constexpr std::uint64_t LargeRange = 256 << 10;
// Pieces are read back in this size.
constexpr std::uint64_t ReadPiece = 1 << 20;
} // namespace

BackgroundMd5::BackgroundMd5(SourceReader readSource) : m_readSource(std::move(readSource)) {}

BackgroundMd5::~BackgroundMd5()
{
    if (!m_worker.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
        m_queue.clear();
    }
    m_changed.notify_all();
    m_worker.join();
}

void BackgroundMd5::hash(const Piece &piece, std::vector<std::uint8_t> &buffer)
{
    if (piece.length == 0) {
        m_md5.update(piece.bytes);
        return;
    }
    buffer.resize(static_cast<std::size_t>(std::min(piece.length, ReadPiece)));
    for (std::uint64_t done = 0; done < piece.length;) {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), piece.length - done));
        const std::span<std::uint8_t> part(buffer.data(), length);
        m_readSource(piece.offset + done, part);
        m_md5.update(part);
        done += length;
    }
}

void BackgroundMd5::queue(Piece piece)
{
    if (!m_worker.joinable() && piece.length < LargeRange) {
        hash(piece, m_buffer);
        return;
    }
    if (!m_worker.joinable())
        m_worker = std::thread(&BackgroundMd5::run, this);
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(piece));
    }
    m_changed.notify_all();
}

void BackgroundMd5::update(std::span<const std::uint8_t> bytes)
{
    if (!bytes.empty())
        queue({std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
}

void BackgroundMd5::updateFromSource(std::uint64_t offset, std::uint64_t length)
{
    if (length > 0)
        queue({{}, offset, length});
}

void BackgroundMd5::run()
{
    std::vector<std::uint8_t> buffer;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_closing; });
        if (m_queue.empty())
            return;
        Piece piece = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();
        try {
            if (!m_failure)
                hash(piece, buffer);
        } catch (...) {
            m_failure = std::current_exception();
        }
        lock.lock();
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
    if (m_failure)
        std::rethrow_exception(m_failure);
    return m_md5.finish();
}
