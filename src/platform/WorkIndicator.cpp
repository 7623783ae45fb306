/*
 * Keeps a list of running jobs and shows the newest one's words beside a moving bar. Beginning or
 * ending a job changes the list, then showJobs refreshes the words from it. The timer's timeout
 * brings the widget up; showJobs hides it once the list is empty.
 */
#include "platform/WorkIndicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

WorkIndicator::WorkIndicator(QWidget *parent)
    : QWidget(parent), m_label(new QLabel(this)), m_bar(new QProgressBar(this)), m_delay(new QTimer(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    m_bar->setRange(0, 0); // moving, with no end known
    m_bar->setTextVisible(false);
    m_bar->setMaximumWidth(m_bar->fontMetrics().averageCharWidth() * 12);
    m_bar->setAccessibleName(tr("working"));
    m_delay->setSingleShot(true);
    m_delay->setInterval(DelayMs);
    connect(m_delay, &QTimer::timeout, this, [this] { setVisible(busy()); });
    hide();
}

int WorkIndicator::begin(const QString &doing)
{
    m_jobs.emplace_back(m_next, doing);
    // Later jobs do not restart the wait: with one begun at 0 ms and another at 300, the widget
    // still shows at 400.
    if (m_jobs.size() == 1)
        m_delay->start();
    showJobs();
    return m_next++;
}

void WorkIndicator::end(int job)
{
    // A number no longer listed removes nothing, so ending a job twice is harmless.
    std::erase_if(m_jobs, [job](const auto &running) { return running.first == job; });
    showJobs();
}

QString WorkIndicator::doing() const
{
    // With jobs 0 and 1 running, ending 1 brings back the words of 0.
    return m_jobs.empty() ? QString() : m_jobs.back().second;
}

void WorkIndicator::showJobs()
{
    m_label->setText(doing());
    m_bar->setAccessibleDescription(doing());
    if (!busy()) {
        m_delay->stop();
        hide();
    }
}
