/*
 * Passes jobs to one background thread through a single slot, m_pending under m_mutex, so a newer
 * job overwrites one not yet begun instead of queueing behind it.
 */
#include "app/preview_worker.h"

#include <utility>

namespace zunvelo::app {

PreviewWorker::PreviewWorker(QObject* parent) : QObject(parent) {}

PreviewWorker::~PreviewWorker() {
    const std::lock_guard lock(m_mutex);
    m_running.request_stop();
    m_pending.reset();
}

void PreviewWorker::submit(PreviewJob job) {
    bool post = false;
    {
        const std::lock_guard lock(m_mutex);
        m_pending = std::move(job);
        m_running.request_stop();  // its result would be stale anyway
        post = !std::exchange(m_posted, true);
    }
    if (post) m_thread.post([this] { computeNewest(); });
}

void PreviewWorker::computeNewest() {
    PreviewJob job;
    std::stop_token stop;
    {
        const std::lock_guard lock(m_mutex);
        m_posted = false;
        if (!m_pending) return;
        job = std::move(*m_pending);
        m_pending.reset();
        // A stop source cannot be reset, so each run gets its own; otherwise the stop that
        // submit() asked of the run before would end this one.
        m_running = std::stop_source();
        stop = m_running.get_token();
    }
    auto outcome = std::make_shared<const PreviewOutcome>(computePreview(job, stop));
    if (!stop.stop_requested() && !outcome->cancelled) emit computed(outcome);
}

}  // namespace zunvelo::app
