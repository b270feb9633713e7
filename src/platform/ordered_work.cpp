#include "platform/ordered_work.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>

namespace zunvelo::platform {
namespace {

// Ticks keep to their pace however fast chunks are done: the caller may do costly things
// on a tick (a batch commits its waiting files, one sync for all of them).
constexpr auto kTickInterval = std::chrono::milliseconds(100);

// One run of ordered work: the state the threads share, under one lock.
class OrderedPass {
public:
    explicit OrderedPass(const OrderedWork& work) : m_work(work) {}

    void run();

private:
    struct Chunk {
        std::size_t bytes = 0;
        bool done = false;
    };
    using Lock = std::unique_lock<std::mutex>;
    using Clock = std::chrono::steady_clock;

    void runSerially();
    void help();
    // Under the lock: whether this thread may begin the next chunk now.
    bool mayBegin() const;
    // Under the lock, with mayBegin(): begins the next chunk and does it, unlocking
    // meanwhile. False when the input has no chunk left or the work failed.
    bool beginAndDo(Lock& lock, std::function<void(std::size_t)>& worker);
    std::optional<std::size_t> beginNext(Lock& lock);
    bool doChunk(Lock& lock, std::size_t index, std::function<void(std::size_t)>& worker);
    void fail(std::size_t index, std::exception_ptr error);
    void handOnReady(Lock& lock);
    void handOnAll(Lock& lock, bool callerWorks, std::function<void(std::size_t)>& worker);
    void tickIfDue(Lock& lock, Clock::time_point start, Clock::time_point& nextTick);
    // Under the lock: whether the calling thread has something to do besides beginning.
    bool hasWaiting() const;
    // Under the lock: no chunk will begin, and every one begun is handed on.
    bool finished() const { return (m_ended || m_stopped) && !m_beginning && m_handed == m_begun; }
    void stopAll();
    // Under the lock: a thread may begin the next chunk, or everyone is to look again.
    // Each begin that ends and each chunk handed on wakes one helper, which begins the
    // next chunk or, finding that another did, leaves the waking to that one.
    void wakeBeginner() {
        m_mayBegin.notify_one();
        if (m_work.callerWorks) m_changed.notify_one();
    }
    void wakeAll() {
        m_mayBegin.notify_all();
        m_changed.notify_all();
    }

    const OrderedWork& m_work;
    std::mutex m_mutex;
    std::condition_variable m_mayBegin;  // the helpers wait here
    std::condition_variable m_changed;   // the calling thread waits here
    std::deque<Chunk> m_inFlight;        // from chunk m_handed on
    std::size_t m_begun = 0;
    std::size_t m_handed = 0;
    std::size_t m_done = 0;
    std::size_t m_bytesInFlight = 0;
    bool m_beginning = false;  // a thread is in begin(): chunks begin one at a time
    bool m_ended = false;      // the input has no chunk left
    bool m_stopped = false;    // asked to stop, or the work failed
    std::exception_ptr m_failure;
    std::size_t m_failedChunk = std::numeric_limits<std::size_t>::max();
};

bool OrderedPass::mayBegin() const {
    if (m_beginning || m_ended || m_stopped) return false;
    const std::size_t inFlight = m_begun - m_handed;
    if (m_work.mostInFlight != 0 && inFlight >= m_work.mostInFlight) return false;
    return inFlight == 0 || m_work.mostBytesInFlight == 0 ||
           m_bytesInFlight < m_work.mostBytesInFlight;
}

void OrderedPass::fail(std::size_t index, std::exception_ptr error) {
    if (!m_failure || index < m_failedChunk) {
        m_failure = std::move(error);
        m_failedChunk = index;
    }
    m_stopped = true;
    wakeAll();
}

std::optional<std::size_t> OrderedPass::beginNext(Lock& lock) {
    const std::size_t index = m_begun;
    m_beginning = true;
    lock.unlock();
    std::optional<std::size_t> bytes;
    std::exception_ptr thrown;
    try {
        bytes = m_work.begin(index);
    } catch (...) {
        thrown = std::current_exception();
    }
    lock.lock();
    m_beginning = false;
    if (thrown) {
        fail(index, thrown);
        return std::nullopt;
    }
    if (!bytes) {
        m_ended = true;
        wakeAll();
        return std::nullopt;
    }
    wakeBeginner();
    m_inFlight.push_back({*bytes, false});
    m_bytesInFlight += *bytes;
    ++m_begun;
    return index;
}

bool OrderedPass::beginAndDo(Lock& lock, std::function<void(std::size_t)>& worker) {
    const std::optional<std::size_t> index = beginNext(lock);
    return index && doChunk(lock, *index, worker);
}

bool OrderedPass::doChunk(Lock& lock, std::size_t index, std::function<void(std::size_t)>& worker) {
    lock.unlock();
    std::exception_ptr thrown;
    try {
        if (!worker) worker = m_work.makeWorker();
        worker(index);
    } catch (...) {
        thrown = std::current_exception();
    }
    lock.lock();
    if (thrown) {
        fail(index, thrown);
        return false;
    }
    m_inFlight[index - m_handed].done = true;
    ++m_done;
    // Only the calling thread waits for a chunk done, and only for the next to hand on.
    if (index == m_handed) m_changed.notify_one();
    return true;
}

// Nothing may leave a helper thread: an exception there would end the whole process.
void OrderedPass::help() {
    std::function<void(std::size_t)> worker;
    Lock lock(m_mutex);
    for (;;) {
        m_mayBegin.wait(lock, [this] { return m_ended || m_stopped || mayBegin(); });
        if (!mayBegin() || !beginAndDo(lock, worker)) return;
    }
}

// Hands on every chunk that is done and has all before it handed on, outside the lock, so
// that the helpers never wait on the output.
void OrderedPass::handOnReady(Lock& lock) {
    while (!m_failure) {
        if (m_inFlight.empty() || !m_inFlight.front().done) return;
        const std::size_t index = m_handed;
        lock.unlock();
        try {
            m_work.handOn(index);
        } catch (...) {
            lock.lock();
            fail(index, std::current_exception());
            return;
        }
        lock.lock();
        m_bytesInFlight -= m_inFlight.front().bytes;
        m_inFlight.pop_front();
        ++m_handed;
        wakeBeginner();  // there is room for one more
    }
}

void OrderedPass::runSerially() {
    std::function<void(std::size_t)> worker;
    for (std::size_t index = 0; !m_work.stop.stop_requested(); ++index) {
        if (!m_work.begin(index)) return;
        if (!worker) worker = m_work.makeWorker();
        worker(index);
        m_work.handOn(index);
    }
}

void OrderedPass::stopAll() {
    const std::lock_guard lock(m_mutex);
    m_stopped = true;
    wakeAll();
}

bool OrderedPass::hasWaiting() const {
    return m_failure || finished() || (!m_inFlight.empty() && m_inFlight.front().done);
}

void OrderedPass::tickIfDue(Lock& lock, Clock::time_point start, Clock::time_point& nextTick) {
    const Clock::time_point now = Clock::now();
    if (!m_work.tick || now < nextTick || finished()) return;
    const std::size_t done = m_done;
    lock.unlock();
    try {
        m_work.tick(done, now - start);
    } catch (...) {
        lock.lock();
        fail(m_handed, std::current_exception());
        return;
    }
    lock.lock();
    nextTick = now + kTickInterval;
}

// The calling thread's part: hand chunks on as they become ready, tick, and do chunks
// itself when it works too.
void OrderedPass::handOnAll(Lock& lock, bool callerWorks,
                            std::function<void(std::size_t)>& worker) {
    const Clock::time_point start = Clock::now();
    Clock::time_point nextTick = start + kTickInterval;
    for (;;) {
        handOnReady(lock);
        if (m_failure || finished()) return;
        if (callerWorks && mayBegin()) {
            beginAndDo(lock, worker);
            continue;
        }
        const auto ready = [&] { return hasWaiting() || (callerWorks && mayBegin()); };
        if (m_work.tick)
            m_changed.wait_until(lock, nextTick, ready);
        else
            m_changed.wait(lock, ready);
        tickIfDue(lock, start, nextTick);
    }
}

void OrderedPass::run() {
    if (m_work.callerWorks && m_work.threads <= 1) return runSerially();
    std::function<void(std::size_t)> worker;
    Lock lock(m_mutex);
    // The calling thread begins the first chunk before any helper can.
    std::optional<std::size_t> first;
    if (m_work.callerWorks && !m_work.stop.stop_requested()) first = beginNext(lock);
    lock.unlock();
    {
        const std::stop_callback onStop(m_work.stop, [this] { stopAll(); });
        std::vector<std::jthread> helpers;  // declared after what they use: joined before it
        const unsigned wanted = m_work.callerWorks ? m_work.threads - 1 : m_work.threads;
        try {
            while (helpers.size() < wanted) helpers.emplace_back([this] { help(); });
        } catch (const std::exception&) {
            // The system refused another thread: those already running share the chunks,
            // and with none the calling thread does them all.
        }
        lock.lock();
        if (!first || doChunk(lock, *first, worker))
            handOnAll(lock, m_work.callerWorks || helpers.empty(), worker);
        lock.unlock();
        stopAll();
        // Leaving joins the helpers; they stop at their next look at the state.
    }
    if (m_failure) std::rethrow_exception(m_failure);
}

}  // namespace

void runOrderedWork(const OrderedWork& work) { OrderedPass(work).run(); }

}  // namespace zunvelo::platform
