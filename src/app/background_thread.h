#pragma once
// The window's one way to do long work off its own thread: a thread with an event loop,
// on which posted jobs run one after another, in the order posted. Each job reports back
// by queued signals or calls; none waits for the window.

#include <QObject>
#include <QThread>

#include <functional>

namespace zunvelo::app {

class BackgroundThread {
public:
    BackgroundThread();
    // Waits for the job that runs and drops those not begun: ask it to stop first.
    ~BackgroundThread();
    BackgroundThread(const BackgroundThread&) = delete;
    BackgroundThread& operator=(const BackgroundThread&) = delete;

    void post(std::function<void()> job);

private:
    QThread m_thread;
    QObject* m_context;  // lives on m_thread, which deletes it as it ends
};

}  // namespace zunvelo::app
