#pragma once
// A QThreadPool as the pool the core shares its work out to: the window
// runs everything it does beside the GUI thread on this one.

#include "fs/WorkPool.h"

#include <QThreadPool>

class QtWorkPool final : public fsys::WorkPool {
public:
    explicit QtWorkPool(int threads) { m_pool.setMaxThreadCount(threads); }
    // What runs is waited for; what has not begun never begins.
    ~QtWorkPool() override
    {
        m_pool.clear();
        m_pool.waitForDone();
    }

    void start(std::function<void()> task, bool first) override { m_pool.start(std::move(task), first ? 1 : 0); }
    unsigned threads() const override { return static_cast<unsigned>(std::max(m_pool.maxThreadCount(), 1)); }

private:
    QThreadPool m_pool;
};
