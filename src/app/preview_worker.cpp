#include "app/preview_worker.h"

namespace zunvelo::app {

PreviewWorker::PreviewWorker(QObject* parent)
    : QObject(parent), m_thread([this](std::stop_token quit) { work(quit); }) {}

PreviewWorker::~PreviewWorker() {
    {
        const std::lock_guard lock(m_mutex);
        m_running.request_stop();
    }
    m_thread.request_stop();
    m_thread.join();
}

void PreviewWorker::submit(PreviewJob job) {
    {
        const std::lock_guard lock(m_mutex);
        m_pending = std::move(job);
        m_running.request_stop();  // its result would be stale anyway
    }
    m_wake.notify_one();
}

void PreviewWorker::work(std::stop_token quit) {
    while (true) {
        PreviewJob job;
        std::stop_token stop;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, quit, [this] { return m_pending.has_value(); })) return;
            job = std::move(*m_pending);
            m_pending.reset();
            m_running = std::stop_source();
            stop = m_running.get_token();
        }
        auto outcome = std::make_shared<const PreviewOutcome>(computePreview(job, stop));
        if (!stop.stop_requested() && !outcome->cancelled) emit computed(outcome);
    }
}

}  // namespace zunvelo::app
