// A random pattern compiled as a rule and searched in a random text of lines.
#include "engine/classify/classifier.h"
#include "engine/classify/rule_set.h"
#include "fuzz_input.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zunvelo;
    fuzz::FuzzInput input(data, size);
    const std::u16string pattern = input.takeText();
    const std::u16string text = input.takeText();
    zunvelo::engine::RuleSet rules;
    if (rules.compileRule(zunvelo::engine::ElementKind::Title, pattern))
        return 0;  // a pattern error is an answer
    zunvelo::engine::UseStates uses{};
    uses[static_cast<std::size_t>(zunvelo::engine::ElementKind::Title)] = true;
    zunvelo::engine::Classifier classifier(rules, uses);
    const zunvelo::engine::Classification result = classifier.classifyText(text);
    // Nothing of the text may be lost: every character but the line breaks is kept.
    std::size_t kept = 0;
    for (const zunvelo::engine::ElementRecord& record : result.elements) kept += record.text.size();
    std::size_t expected = 0;
    for (const char16_t unit : text) expected += unit != u'\r' && unit != u'\n';
    if (!result.error && kept != expected) std::abort();
    return 0;
}
