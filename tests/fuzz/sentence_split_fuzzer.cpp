// A random Sentence pattern cutting a random element.
#include "engine/classify/rule_set.h"
#include "engine/classify/sentence_split.h"
#include "fuzz_input.h"

#include <cstdlib>

// Takes a pattern and two texts from the bytes, cuts a list of two records with the compiled
// pattern, and aborts if the list then holds more UTF-16 units than before. A pattern that does
// not compile, or a cut that reports an error, ends the run before the counts are compared.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zunvelo;
    fuzz::FuzzInput input(data, size);
    const std::u16string pattern = input.takeText();
    zunvelo::engine::RuleSet rules;
    if (rules.compileRule(zunvelo::engine::ElementKind::Sentence, pattern)) return 0;
    // Braces are evaluated left to right, so Section takes the piece after the pattern.
    zunvelo::engine::ElementList list{{zunvelo::engine::ElementKind::Section, input.takeText()},
                                      {std::nullopt, input.takeText()}};
    std::size_t before = 0;
    for (const zunvelo::engine::ElementRecord& record : list) before += record.text.size();
    if (splitSentences(list, rules.rule(zunvelo::engine::ElementKind::Sentence))) return 0;
    std::size_t after = 0;
    for (const zunvelo::engine::ElementRecord& record : list) after += record.text.size();
    // Cutting adds no character (what lies before and between sentences is dropped).
    if (after > before) std::abort();
    return 0;
}
