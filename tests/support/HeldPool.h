#pragma once
// A pool that begins nothing until told: a pool with every thread busy, or
// one that could start no thread. What is shared out to it must still get
// done by whoever waits for it.

#include "fs/WorkPool.h"

#include <functional>
#include <vector>

class HeldPool final : public fsys::WorkPool {
public:
    void start(std::function<void()> task, bool) override { m_tasks.push_back(std::move(task)); }
    unsigned threads() const override { return 4; }

    std::size_t waiting() const { return m_tasks.size(); }
    // Begins what it was given, late.
    void runAll()
    {
        std::vector<std::function<void()>> tasks = std::move(m_tasks);
        for (const auto &task : tasks)
            task();
    }

private:
    std::vector<std::function<void()>> m_tasks;
};
