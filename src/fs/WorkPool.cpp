/*
 * Runs queued tasks on threads that are added as the queue outgrows the idle ones. A task given to
 * a TaskGroup reaches the pool wrapped in a check of the group's shared state, so the pool may
 * still hold it after the group is gone. RunSideBySide builds on such a group, and ProgramWorkers
 * picks the pool for callers that have none of their own.
 */
#include "fs/WorkPool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>

namespace fsys {

ThreadPool::ThreadPool(unsigned most) : m_most(std::max(most, 1u))
{
}

ThreadPool::~ThreadPool()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
        m_tasks.clear();
    }
    m_queued.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

void ThreadPool::start(std::function<void()> task, bool first)
{
    {
        const std::lock_guard lock(m_mutex);
        if (first)
            m_tasks.push_front(std::move(task));
        else
            m_tasks.push_back(std::move(task));
        // m_idle also counts threads just made that have not reached the queue yet. With one idle
        // and two tasks queued, 1 < 2 adds a thread; with two idle none is added.
        if (m_idle < m_tasks.size() && m_threads.size() < m_most) {
            try {
                m_threads.emplace_back(&ThreadPool::run, this);
                ++m_idle;
            } catch (const std::system_error &) {
                // No more to be had (a limit on threads): the ones there
                // are, or those who wait, do it.
            }
        }
    }
    m_queued.notify_one();
}

void ThreadPool::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_queued.wait(lock, [this] { return m_closing || !m_tasks.empty(); });
        // Tested before the queue, so closing drops whatever has not begun.
        if (m_closing)
            return;
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        --m_idle;
        lock.unlock();
        task();
        task = nullptr; // what it holds goes before the next waits
        lock.lock();
        ++m_idle;
    }
}

namespace {

std::atomic<WorkPool *> chosen = nullptr;

} // namespace

WorkPool &ProgramWorkers()
{
    if (WorkPool *pool = chosen.load())
        return *pool;
    static ThreadPool own(std::max(std::thread::hardware_concurrency(), 1u));
    return own;
}

UsingWorkers::UsingWorkers(WorkPool &pool) : m_before(chosen.exchange(&pool))
{
}

UsingWorkers::~UsingWorkers()
{
    // Nested ones must end in reverse order, or a pool already gone could be put back.
    chosen.store(m_before);
}

struct TaskGroup::State {
    std::mutex mutex;
    std::condition_variable done;
    unsigned running = 0;
    bool closed = false;
};

TaskGroup::TaskGroup(WorkPool &pool) : m_pool(pool), m_state(std::make_shared<State>())
{
}

TaskGroup::~TaskGroup()
{
    close();
}

void TaskGroup::start(std::function<void()> task, bool first)
{
    m_pool.start(
        [state = m_state, task = std::move(task)] {
            {
                const std::lock_guard lock(state->mutex);
                // Tested and counted under one lock: close either sees this task running and
                // waits, or has closed first and it never begins.
                if (state->closed)
                    return;
                ++state->running;
            }
            struct Finished {
                State &state;
                ~Finished()
                {
                    {
                        const std::lock_guard lock(state.mutex);
                        --state.running;
                    }
                    state.done.notify_all();
                }
            } finished{*state};
            task();
        },
        first);
}

void TaskGroup::close()
{
    std::unique_lock lock(m_state->mutex);
    m_state->closed = true;
    // Called from one of the group's own tasks this would wait forever, as that task still counts
    // as running.
    m_state->done.wait(lock, [this] { return m_state->running == 0; });
}

unsigned ThreadsFor(const WorkPool &pool, unsigned most)
{
    // A pool of 8 with most 3 gives 3; most 0 still gives 1.
    return std::clamp(pool.threads(), 1u, std::max(most, 1u));
}

void RunSideBySide(WorkPool &pool, unsigned threads, const std::function<void(unsigned thread)> &work)
{
    // What fails on a helper fails the caller, as it would have had the
    // caller done that share.
    std::mutex failedMutex;
    std::exception_ptr failed;
    {
        // Declared after the mutex and the exception it guards, so helpers are waited for before
        // either goes, even when work(0) throws.
        TaskGroup helpers(pool);
        for (unsigned thread = 1; thread < threads; ++thread)
            helpers.start([&, thread] {
                try {
                    work(thread);
                } catch (...) {
                    const std::lock_guard lock(failedMutex);
                    if (!failed)
                        failed = std::current_exception();
                }
            });
        work(0);
    }
    if (failed)
        std::rethrow_exception(failed);
}

} // namespace fsys
