#pragma once
// Line classification: takes a decoded text line by line and builds the ElementList.

#include "engine/classify/rule_set.h"
#include "engine/classify/search_error.h"
#include "engine/classify/u16_search.h"
#include "engine/element_kind.h"
#include "engine/element_record.h"
#include "engine/line_fate.h"
#include "engine/page_facts.h"
#include "engine/reflow/line_joiner.h"
#include "engine/reflow/reflow_options.h"
#include "engine/stop_check.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zunvelo::engine {

// What classification gives: the list, or, when a search gave up, the list as far as it
// got and the error.
struct Classification {
    ElementList elements;
    std::optional<SearchError> error;
};

class Classifier {
public:
    Classifier(const RuleSet& rules, const UseStates& uses) : m_rules(rules), m_uses(uses) {}

    // Splits the text into lines and builds its ElementList. The current line is the
    // text's last line afterwards.
    Classification classifyText(std::u16string_view text);

    // Lets a text of at least `parallelUnits` UTF-16 units have its lines tested against
    // the rules, and its list built, on this many threads. The list that comes out is the
    // same as from one thread.
    void setWorkers(unsigned workers, std::size_t parallelUnits = kParallelTextUnits) {
        m_workers = workers == 0 ? 1 : workers;
        m_parallelUnits = parallelUnits;
    }

    // Asks `check` now and then while classifying (it may throw StopRequested) and tells
    // it how far classifying has got; none by default. The check must outlive classifyText.
    void setStopCheck(const StopCheck* check) { m_check = check; }

    // Below this size a text is searched on one thread: starting threads and compiling
    // the rules once more for each would cost more than they save.
    static constexpr std::size_t kParallelTextUnits = std::size_t{1} << 20;

    // Joins the lines that no rule takes as the options say; with both off (the default)
    // they are joined plainly. `dictionary` may be null; `pageStarts` are where the pages
    // of the text begin, when its reader knew (they must outlive classifyText).
    void setReflow(const ReflowOptions& options, const WordCheck* dictionary,
                   std::span<const std::size_t> pageStarts = {}) {
        m_reflow = options;
        m_dictionary = dictionary;
        m_pageStarts = pageStarts;
    }

    // What the reader of a paginated text told of its lines (see LineJoiner::setPageFacts);
    // the joiner goes by them (see setReflow). They must outlive classifyText.
    void setPageFacts(PageFacts facts) { m_pageFacts = facts; }
    // Has every line's fate written to `fates` (see LineFate), its element the index in
    // the list that comes out; the text is then read on one thread. Null (the default)
    // keeps none. `fates` must outlive classifyText.
    void setFates(LineFates* fates) { m_fates = fates; }

    // The line classified last.
    const std::u16string& currentLine() const { return m_currentLine; }

private:
    // How many chunks the text is read in: one for a small text, and when fates are noted
    // (they are asked for to look at a text, not to format many). Several per thread, so
    // that a thread that gets less of a busy machine's time holds up the others less.
    unsigned chunkCount(std::u16string_view subject) const {
        return m_workers > 1 && subject.size() >= m_parallelUnits && m_fates == nullptr
                   ? m_workers * kChunksPerWorker
                   : 1;
    }
    static constexpr unsigned kChunksPerWorker = 4;

    // With a reflow option on: the lines are read (measured for the joiner and searched)
    // in chunks on several threads for a large text, learned in order, and joined by passes
    // that begin after lines a rule took, again on several threads.
    Classification classifyThroughJoiner(std::u16string_view subject);

    const RuleSet& m_rules;
    const UseStates& m_uses;
    std::u16string m_currentLine;
    U16Searcher m_searcher;
    unsigned m_workers = 1;
    std::size_t m_parallelUnits = kParallelTextUnits;
    const StopCheck* m_check = nullptr;
    ReflowOptions m_reflow;
    const WordCheck* m_dictionary = nullptr;
    std::span<const std::size_t> m_pageStarts;
    PageFacts m_pageFacts;
    LineFates* m_fates = nullptr;
};

}  // namespace zunvelo::engine
