#pragma once
// Computes the preview on a thread of its own. The newest job wins: a job handed in
// while another runs asks that one to stop, and the one after it is the newest again.

#include "app/preview_computation.h"

#include <QObject>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace zunvelo::app {

class PreviewWorker : public QObject {
    Q_OBJECT
public:
    explicit PreviewWorker(QObject* parent = nullptr);
    ~PreviewWorker() override;

    void submit(PreviewJob job);

signals:
    // Emitted on the worker's thread; connect with a queued connection.
    void computed(const std::shared_ptr<const zunvelo::app::PreviewOutcome>& outcome);

private:
    void work(std::stop_token quit);

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::optional<PreviewJob> m_pending;
    std::stop_source m_running;
    std::jthread m_thread;  // last: it starts once everything above exists
};

}  // namespace zunvelo::app
