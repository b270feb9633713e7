/*
 * Compiles pattern texts through a cache keyed by kind and text: compileOver walks the kinds and
 * puts each good rule into the caller's set, while compiled looks a text up or compiles it,
 * holding the mutex only around the map.
 */
#include "app/pattern_compiler.h"

namespace zunvelo::app {

PatternCompiler& PatternCompiler::shared() {
    static PatternCompiler compiler;
    return compiler;
}

PatternCompiler::Compiled PatternCompiler::compiled(engine::ElementKind kind,
                                                    const std::u16string& text) {
    {
        const std::lock_guard lock(m_mutex);
        const auto kept = m_kept.find({kind, text});
        // Copied while the lock is held, since another thread may clear the map.
        if (kept != m_kept.end()) return kept->second;
    }
    // Compiled outside the lock: a long pattern must not keep the other threads waiting.
    engine::RuleSet scratch;
    Compiled result;
    result.error = scratch.compileRule(kind, text);
    if (!result.error) result.rule = scratch.rule(kind);
    const std::lock_guard lock(m_mutex);
    // A full map is emptied whole, so it never exceeds kMostKept entries.
    if (m_kept.size() >= kMostKept) m_kept.clear();
    // If another thread stored this key meanwhile, emplace leaves that entry alone.
    m_kept.emplace(std::pair{kind, text}, result);
    return result;
}

std::vector<engine::PatternError> PatternCompiler::compileOver(
    engine::RuleSet& rules, const engine::PatternTexts& patterns) {
    std::vector<engine::PatternError> errors;
    for (const engine::ElementKind kind : engine::kWindowRowOrder) {
        const std::u16string& text = patterns[static_cast<std::size_t>(kind)];
        if (text.empty()) continue;
        // A copy of its own, so the moves below leave the cache intact.
        Compiled result = compiled(kind, text);
        if (result.rule)
            rules.setRule(kind, std::move(*result.rule));
        else if (result.error)
            errors.push_back(std::move(*result.error));
    }
    return errors;
}

}  // namespace zunvelo::app
