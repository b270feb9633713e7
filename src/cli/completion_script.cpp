/*
 * Reads the option names out of a help text and fills a shell completion template with them,
 * together with the element kinds and code pages from the engine's and decoder's tables.
 * helpOptions cuts the text into names and notes which take a value; completionScript joins the
 * lists and puts each in place of its placeholder. A step that fails gives an empty string instead
 * of a half-filled script.
 */
#include "cli/completion_script.h"

#include "decode/code_page_list.h"
#include "engine/element_kind.h"

#include <array>
#include <utility>

namespace zunvelo::cli {
namespace {

std::string joined(const std::vector<std::string>& words, std::string_view separator) {
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty()) text += separator;
        text += word;
    }
    return text;
}

// Replaces the one occurrence of `placeholder`; false if there is none.
bool fill(std::string& text, std::string_view placeholder, std::string_view value) {
    const std::size_t at = text.find(placeholder);
    if (at == std::string::npos) return false;
    text.replace(at, placeholder.size(), value);
    return true;
}

}  // namespace

std::vector<HelpOption> helpOptions(std::string_view helpText) {
    std::vector<HelpOption> options;
    while (!helpText.empty()) {
        const std::size_t end = helpText.find('\n');
        std::string_view line = helpText.substr(0, end);
        // Without a final newline the search gives npos, and end + 1 would wrap to 0: nothing
        // would be removed and the loop would never end.
        helpText.remove_prefix(end == std::string_view::npos ? helpText.size() : end + 1);
        if (!line.starts_with("  -")) continue;
        line.remove_prefix(2);
        // "  -j N, --jobs N  text" is cut here to "-j N, --jobs N", which the loop below splits
        // into "-j" and "--jobs", both taking a value.
        line = line.substr(0, line.find("  "));  // the names, without the description
        while (!line.empty()) {
            const std::size_t comma = line.find(", ");
            const std::string_view entry = line.substr(0, comma);
            line.remove_prefix(comma == std::string_view::npos ? line.size() : comma + 2);
            const std::size_t space = entry.find(' ');
            options.push_back(
                {std::string(entry.substr(0, space)), space != std::string_view::npos});
        }
    }
    return options;
}

std::string completionScript(std::string_view templateText, std::string_view helpText) {
    std::vector<std::string> names;
    std::vector<std::string> valued;
    for (const HelpOption& option : helpOptions(helpText)) {
        names.push_back(option.name);
        if (option.takesValue) valued.push_back(option.name);
    }
    std::vector<std::string> kinds;
    kinds.reserve(engine::kElementKinds.size());
    for (const engine::ElementKindInfo& info : engine::kElementKinds) kinds.emplace_back(info.name);
    std::vector<std::string> codePages;
    codePages.reserve(decode::codePageList().size());
    for (const decode::CodePageEntry& entry : decode::codePageList())
        codePages.push_back(std::to_string(entry.codePage));

    std::string script(templateText);
    const std::array<std::pair<std::string_view, std::string>, 4> values{{
        {"@OPTIONS@", joined(names, " ")},
        {"@VALUED_OPTIONS@", joined(valued, "|")},
        {"@KINDS@", joined(kinds, " ")},
        {"@CODE_PAGES@", joined(codePages, " ")},
    }};
    for (const auto& [placeholder, value] : values) {
        // An empty list also gives up the whole script, as when the help text has no option line
        // or none with a value.
        if (value.empty() || !fill(script, placeholder, value)) return {};
    }
    return script;
}

}  // namespace zunvelo::cli
