/*
 * Each Hold waits under a shared mutex for room, then returns its bytes when destroyed.
 */
#include "cli/input_budget.h"

#include <algorithm>

namespace zunvelo::cli {

InputBudget::Hold::Hold(InputBudget& budget, std::size_t bytes)
    : m_budget(budget), m_bytes(std::min(bytes, budget.m_limit)) {
    std::unique_lock lock(m_budget.m_mutex);
    m_budget.m_freed.wait(lock, [this] {
        return m_budget.m_held == 0 || m_budget.m_held + m_bytes <= m_budget.m_limit;
    });
    m_budget.m_held += m_bytes;
}

InputBudget::Hold::~Hold() {
    {
        const std::lock_guard lock(m_budget.m_mutex);
        m_budget.m_held -= m_bytes;
    }
    // Waiters need different amounts, so waking just one could pick one that still cannot fit.
    m_budget.m_freed.notify_all();
}

}  // namespace zunvelo::cli
