// A random text of lines joined with the reflow options the first byte chooses, under the
// built-in rules, on one thread and (as the byte also chooses) on three. With paragraphs
// kept and words joined plainly, nothing but blanks, form feeds and line breaks may be
// lost.
#include "engine/classify/classifier.h"
#include "engine/classify/rule_set.h"
#include "fuzz_input.h"

#include <cstdlib>

namespace {

// Knows the words of even length: some hyphens go, some stay.
class EvenWords : public zunvelo::engine::WordCheck {
public:
    bool isWord(std::u16string_view word) const override { return word.size() % 2 == 0; }
};

// Compiled once: compiling the fourteen built-in patterns took longer than the run itself.
const zunvelo::engine::RuleSet& builtInRules() {
    static const zunvelo::engine::RuleSet rules = [] {
        zunvelo::engine::RuleSet compiled;
        for (const zunvelo::engine::ElementKindInfo& info : zunvelo::engine::kElementKinds)
            if (compiled.compileRule(info.kind, std::u16string(info.defaultPattern))) std::abort();
        return compiled;
    }();
    return rules;
}

bool isBlank(char16_t c) {
    return c == u'\r' || c == u'\n' || c == u' ' || c == u'\t' || c == u'\f' || c == u'\v' ||
           c == u'\u3000';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zunvelo;
    fuzz::FuzzInput input(data, size);
    const std::uint8_t choice = input.takeByte();
    const zunvelo::engine::ReflowOptions options{.keepParagraphs = (choice & 1) != 0,
                                                 .latinWords = (choice & 2) != 0};
    const std::u16string text = input.takeText();
    const zunvelo::engine::RuleSet& rules = builtInRules();
    const zunvelo::engine::UseStates uses = zunvelo::engine::defaultUseStates();
    const EvenWords words;
    zunvelo::engine::Classifier classifier(rules, uses);
    classifier.setReflow(options, &words);
    const zunvelo::engine::Classification result = classifier.classifyText(text);
    if ((choice & 4) != 0) {
        // Shared among threads, even a short text gives the same list.
        engine::Classifier shared(rules, uses);
        shared.setReflow(options, &words);
        shared.setWorkers(3, 1);
        const zunvelo::engine::Classification again = shared.classifyText(text);
        if (again.elements != result.elements ||
            again.error.has_value() != result.error.has_value())
            std::abort();
    }
    if (result.error || options.latinWords) return 0;
    std::size_t kept = 0;
    for (const zunvelo::engine::ElementRecord& record : result.elements)
        for (const char16_t unit : record.text) kept += !isBlank(unit);
    std::size_t expected = 0;
    for (const char16_t unit : text) expected += !isBlank(unit);
    if (kept != expected) std::abort();
    return 0;
}
