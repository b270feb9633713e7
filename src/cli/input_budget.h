#pragma once
// The files formatted at once share the input limit: each run holds several times its
// input at its peak, so that N files at the limit side by side would need N times the
// memory that the limit was chosen to fit. A file waits until its bytes fit beside those
// in hand; one alone always goes, since the limit itself refuses a file too large.

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace zunvelo::cli {

class InputBudget {
public:
    explicit InputBudget(std::size_t limit) : m_limit(limit) {}

    // Holds its bytes of the budget until destroyed.
    class Hold {
    public:
        Hold(InputBudget& budget, std::size_t bytes);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        InputBudget& m_budget;
        std::size_t m_bytes;
    };

private:
    std::size_t m_limit;
    std::size_t m_held = 0;
    std::mutex m_mutex;
    std::condition_variable m_freed;
};

}  // namespace zunvelo::cli
