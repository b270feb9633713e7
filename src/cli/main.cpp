// zunvelo-cli: the command-line twin of the window, for batches and scripts.
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "cli/run_settings.h"

#include <cstdio>
#include <span>
#include <string>
#include <thread>
#include <variant>

namespace {

// The window's settings: the tool reads what the window saved and never writes it.
constexpr char kWindowSettingsName[] = "zunvelo";

int usageFailure(const std::string& message) {
    std::fprintf(stderr, "zunvelo-cli: %s\nTry 'zunvelo-cli --help' for more information.\n",
                 message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zunvelo::cli;
    const std::span<const char* const> args(argv + 1, static_cast<std::size_t>(argc - 1));
    auto parsed = parseCommandLine(args, std::thread::hardware_concurrency());
    if (const auto* error = std::get_if<UsageError>(&parsed)) return usageFailure(error->message);
    const CliOptions& options = std::get<CliOptions>(parsed);

    if (options.showHelp) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::puts("zunvelo-cli " ZUNVELO_VERSION);
        return 0;
    }

    // Every command-line pattern is checked before any file is touched, --detect included.
    const bool fromDefaults = options.useDefaults || options.detect;
    auto settings = buildRunSettings(fromDefaults ? builtInRules() : savedRules(kWindowSettingsName),
                                     options);
    if (const auto* error = std::get_if<UsageError>(&settings)) return usageFailure(error->message);
    if (options.detect) return detectCodePages(options);

    for (const std::string& warning : std::get<RunSettings>(settings).warnings)
        std::fprintf(stderr, "zunvelo-cli: warning: %s\n", warning.c_str());
    return formatFiles(options, std::get<RunSettings>(settings));
}
