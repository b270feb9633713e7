// The options read from a help text, and the completion script filled from them.
#include "cli/completion_script.h"
#include "cli/cli_options.h"
#include "cli/usage_text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace zunvelo::cli {
namespace {

TEST(CompletionScript, ReadsOptionNamesAndWhetherTheyTakeAValue) {
    const std::string help = "Usage: tool [options] FILE...\n"
                             "Reads -x in prose, which is not an option line.\n"
                             "Options:\n"
                             "  --plain                  a flag\n"
                             "  --mode normal|extended   a value after one space\n"
                             "  -o PATH                  short, with a value; its description\n"
                             "                           goes on --here, not an option\n"
                             "  --help, --version\n"
                             "  -q, --quiet N            two names, the last with a value\n"
                             "\n"
                             "Report: one line per FILE.\n";
    const std::vector<HelpOption> expected{
        {"--plain", false},   {"--mode", true}, {"-o", true},      {"--help", false},
        {"--version", false}, {"-q", false},    {"--quiet", true},
    };
    EXPECT_EQ(helpOptions(help), expected);
}

// What the completion offers must be what the tool takes: every option of the help text
// is one the parser knows, with a value exactly when the help shows one.
TEST(CompletionScript, EveryOptionOfTheHelpIsOneTheParserTakes) {
    const std::vector<HelpOption> options = helpOptions(usageText());
    ASSERT_GE(options.size(), 10u);
    const auto message = [](std::initializer_list<const char*> args) {
        const std::vector<const char*> list(args);
        const auto parsed = parseCommandLine(list, 1);
        const auto* error = std::get_if<UsageError>(&parsed);
        return error ? error->message : std::string();
    };
    // A flag may still refuse the company it is in (--jsonl takes no FILE), but never as
    // an option the parser does not know.
    const std::string unknownMarker = "--zz-unknown";
    const std::string unknown = message({unknownMarker.c_str(), "a.txt"});
    ASSERT_NE(unknown.find(unknownMarker), std::string::npos) << unknown;
    for (const HelpOption& option : options) {
        const std::string name = option.name;
        if (option.takesValue) {
            EXPECT_EQ(message({name.c_str()}), name + " needs a value");
        } else {
            std::string unknownName = unknown;
            unknownName.replace(unknown.find(unknownMarker), unknownMarker.size(), name);
            EXPECT_NE(message({name.c_str(), "a.txt"}), unknownName) << name;
            const std::string glued = name + "=1";
            EXPECT_EQ(message({glued.c_str(), "a.txt"}), name + " takes no value");
        }
    }
}

TEST(CompletionScript, FillsEveryPlaceholderOrNothing) {
    const std::string script =
        completionScript("o='@OPTIONS@' v='@VALUED_OPTIONS@' k='@KINDS@' c='@CODE_PAGES@'",
                         "  --a X    x\n  --b      y\n  -c N     z\n");
    EXPECT_TRUE(script.starts_with("o='--a --b -c' v='--a|-c' k='Content Title ")) << script;
    EXPECT_NE(script.find(" Sentence' c='"), std::string::npos) << script;
    EXPECT_NE(script.find(" 932 "), std::string::npos) << script;
    EXPECT_EQ(script.find('@'), std::string::npos) << script;

    EXPECT_EQ(completionScript("@OPTIONS@ @KINDS@ @CODE_PAGES@", "  --a X  x\n"), "");
    EXPECT_EQ(completionScript("@OPTIONS@ @VALUED_OPTIONS@ @KINDS@ @CODE_PAGES@", "  --a  x\n"),
              "");
}

}  // namespace
}  // namespace zunvelo::cli
