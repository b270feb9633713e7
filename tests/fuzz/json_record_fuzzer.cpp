// One JSON Lines record from hostile bytes: whatever the line holds, one output line of
// one JSON object comes back, and a "path" record is refused unread (no path is allowed).
#include "cli/cli_options.h"
#include "cli/json_record.h"
#include "cli/run_settings.h"
#include "settings/configuration.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zunvelo;
    static const cli::RunSettings settings = std::get<cli::RunSettings>(
        cli::buildRunSettings(settings::Configuration::builtIn(), cli::CliOptions{}));
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (line.find('\n') != std::string_view::npos) return 0;  // the reader splits lines
    const cli::JsonRecordOptions options;
    const cli::JsonRecord record = cli::formatJsonRecord(line, 1, settings.configuration, options);
    if (!record.json.starts_with("{\"id\":") || !record.json.ends_with("}\n") ||
        record.json.find('\n') != record.json.size() - 1)
        std::abort();
    if (record.json.find("\"path\"") != std::string::npos && record.mark == platform::Mark::Ok &&
        line.find("\"text\"") == std::string_view::npos)
        std::abort();  // a file was read for a record
    return 0;
}
