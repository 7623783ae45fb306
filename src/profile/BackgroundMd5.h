#pragma once
// The MD5 of a stream of bytes, some given, some to be read from a source
// file. Large ranges of the source are hashed on a thread of its own,
// which reads them itself: the caller copies them to their destination
// meanwhile, so that hashing overlaps with writing. What is small is
// hashed on the caller's thread, without starting one.

#include "profile/Md5.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

class BackgroundMd5 {
public:
    // Fills `into` from the source at `offset`, or throws; called on the
    // worker thread too.
    using SourceReader = std::function<void(std::uint64_t offset, std::span<std::uint8_t> into)>;

    explicit BackgroundMd5(SourceReader readSource);
    ~BackgroundMd5();
    BackgroundMd5(const BackgroundMd5 &) = delete;
    BackgroundMd5 &operator=(const BackgroundMd5 &) = delete;

    void update(std::span<const std::uint8_t> bytes);
    void updateFromSource(std::uint64_t offset, std::uint64_t length);
    // Whether the hashing runs beside the caller.
    bool threaded() const { return m_worker.joinable(); }
    // Throws what reading the source threw.
    Md5::Digest finish();

private:
    struct Piece {
        std::vector<std::uint8_t> bytes; // given bytes, or
        std::uint64_t offset = 0, length = 0; // a range of the source
    };
    void hash(const Piece &piece, std::vector<std::uint8_t> &buffer);
    void queue(Piece piece);
    void run();

    SourceReader m_readSource;
    Md5 m_md5; // the worker's, once it runs
    std::vector<std::uint8_t> m_buffer; // the caller's, for small ranges
    std::deque<Piece> m_queue;
    bool m_closing = false, m_busy = false;
    std::exception_ptr m_failure;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_worker;
};
