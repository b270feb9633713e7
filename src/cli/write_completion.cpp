// Build tool: writes zunvelo-cli's bash completion from its template (first argument) to
// the path given second.
#include "cli/completion_script.h"
#include "cli/usage_text.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zunvelo-cli-completion TEMPLATE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream templateText;
    templateText << in.rdbuf();
    // Inserting rdbuf() does not touch the state of `in`, so this catches a failed open. An empty
    // template sets failbit on templateText instead and goes on as an empty string.
    if (!in) {
        std::fprintf(stderr, "zunvelo-cli-completion: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string script =
        zunvelo::cli::completionScript(templateText.str(), zunvelo::cli::usageText());
    // Tested before the output is opened, because trunc would already have emptied an earlier
    // file.
    if (script.empty()) {
        std::fprintf(stderr, "zunvelo-cli-completion: %s lacks a placeholder\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << script;
    // Closing flushes what is still buffered and sets failbit if that fails, so the test below
    // also sees a disk that fills up at the last moment.
    out.close();
    if (!out) {
        std::fprintf(stderr, "zunvelo-cli-completion: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
