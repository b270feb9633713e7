#pragma once
// Computes the preview on a background thread. The newest job wins: a job handed in
// while another runs asks that one to stop, and the one after it is the newest again.

#include "app/background_thread.h"
#include "app/preview_computation.h"

#include <QObject>

#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace zunvelo::app {

class PreviewWorker : public QObject {
    Q_OBJECT
public:
    explicit PreviewWorker(QObject* parent = nullptr);
    ~PreviewWorker() override;

    void submit(PreviewJob job);

signals:
    // Emitted on the background thread; connect with a queued connection.
    void computed(const std::shared_ptr<const zunvelo::app::PreviewOutcome>& outcome);

private:
    void computeNewest();

    std::mutex m_mutex;
    std::optional<PreviewJob> m_pending;
    bool m_posted = false;  // a computeNewest() is on its way for m_pending
    std::stop_source m_running;
    BackgroundThread m_thread;  // last: it ends, and waits, before everything above goes
};

}  // namespace zunvelo::app
