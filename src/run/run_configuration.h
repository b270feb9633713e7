#pragma once
// What a formatting run does with its input, the same for every front end: the window,
// its preview, zunvelo-cli and the JSON Lines records each hold one and start every run
// from it. settings::buildRunConfiguration() makes it from the saved settings, the
// window's preferences and the command line.

#include "engine/classify/rule_set.h"
#include "engine/element_kind.h"
#include "engine/output/formatted_output.h"
#include "engine/reflow/reflow_options.h"
#include "platform/whole_file.h"

#include <cstddef>
#include <optional>

namespace zunvelo::run {

struct RunConfiguration {
    engine::RuleSet rules;
    engine::UseStates uses{};  // each kind's use state; Sentence's decides the splitting
    engine::OutputMode mode = engine::OutputMode::Normal;
    engine::ReflowOptions reflow;  // both off: the plain join
    // The same for a PDF, whose pages show where paragraphs end: both on unless turned off.
    engine::ReflowOptions pdfReflow{true, true};
    engine::OutputEncoding encoding = engine::OutputEncoding::Cp932;
    // Write nearest characters for those the output cannot hold (NearestRewriter). Unset:
    // on for a PDF and for text given as it is (pasted), whose odd characters come from
    // fonts; off for a text file, whose bytes stay as they always were.
    std::optional<bool> nearestCharacters;
    // A file of more bytes is refused as too large.
    std::size_t inputLimit = platform::defaultInputLimit();

    // The same configuration with compiled rules of its own (RuleSet::copyForAnotherThread).
    RunConfiguration forAnotherThread() const {
        RunConfiguration copy;
        copy.rules = rules.copyForAnotherThread();
        copy.uses = uses;
        copy.mode = mode;
        copy.reflow = reflow;
        copy.pdfReflow = pdfReflow;
        copy.encoding = encoding;
        copy.nearestCharacters = nearestCharacters;
        copy.inputLimit = inputLimit;
        return copy;
    }
};

}  // namespace zunvelo::run
