#pragma once
// The threads a program does its work on beside the caller's: one pool per
// program (the window's is Qt's, the command's a ThreadPool), which every
// part that shares out work is given or asks for. Work waited for is never
// left to the pool alone: whoever waits does its share, so that a full
// pool, a pool that can start no thread, or a wait from inside a task of
// the same pool only makes the work slower, never stuck.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fsys {

class WorkPool {
public:
    virtual ~WorkPool() = default;
    // Runs `task` on one of the pool's threads once one is free, before
    // those waiting where it comes `first`. Where no thread can be had it
    // may never run.
    virtual void start(std::function<void()> task, bool first) = 0;
    // How many tasks run at once at most.
    virtual unsigned threads() const = 0;
};

// The system's threads, started as tasks come, up to `most`, and kept
// until the pool goes.
class ThreadPool final : public WorkPool {
public:
    explicit ThreadPool(unsigned most);
    ~ThreadPool() override;
    ThreadPool(const ThreadPool &) = delete;
    ThreadPool &operator=(const ThreadPool &) = delete;

    void start(std::function<void()> task, bool first) override;
    unsigned threads() const override { return m_most; }

private:
    void run();

    const unsigned m_most;
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_threads;
    unsigned m_idle = 0;
    bool m_closing = false;
};

// The program's pool: the one a UsingWorkers in view names, else one made
// on first use with a thread per core.
WorkPool &ProgramWorkers();

// Makes `pool` the program's while it lives.
class UsingWorkers {
public:
    explicit UsingWorkers(WorkPool &pool);
    ~UsingWorkers();
    UsingWorkers(const UsingWorkers &) = delete;
    UsingWorkers &operator=(const UsingWorkers &) = delete;

private:
    WorkPool *m_before;
};

// Tasks on a pool that their owner lets go of: once the group is closed, a
// task that has not begun does nothing, and closing waits for those that
// have. What a task touches of its owner is then safe to free.
class TaskGroup {
public:
    explicit TaskGroup(WorkPool &pool);
    ~TaskGroup();
    TaskGroup(const TaskGroup &) = delete;
    TaskGroup &operator=(const TaskGroup &) = delete;

    void start(std::function<void()> task, bool first = false);
    // Tasks started afterwards do nothing either.
    void close();

private:
    struct State;
    WorkPool &m_pool;
    std::shared_ptr<State> m_state;
};

// The threads worth using for work that could use `most`: no more than the
// pool runs at once, and at least one.
unsigned ThreadsFor(const WorkPool &pool, unsigned most);

// Runs `work` on `threads` threads in all, the calling one (as thread 0)
// among them, and returns once all that began have returned. `work` takes
// its share itself, from a counter say, until none is left: what the pool
// has not begun by then is not begun at all.
void RunSideBySide(WorkPool &pool, unsigned threads, const std::function<void(unsigned thread)> &work);

} // namespace fsys
