#include "cli/record_paths.h"

#include "platform/refusal_reasons.h"
#include "platform/system_files.h"
#include "platform/whole_file.h"

#include <system_error>

namespace zunvelo::cli {
namespace {

namespace fs = std::filesystem;

bool isBelow(const fs::path& file, const fs::path& folder) {
    auto part = file.begin();
    for (const fs::path& name : folder) {
        if (name.empty()) continue;  // the trailing separator of "dir/"
        if (part == file.end() || *part != name) return false;
        ++part;
    }
    return part != file.end();
}

RecordFile refused(const fs::path& named, std::string_view why) {
    return {{}, "'" + platform::displayPath(named) + "' " + std::string(why)};
}

RecordFile unreadable(const fs::path& named, const std::error_code& error) {
    // As the reading of a FILE says it.
    return {{}, platform::displayPath(named) + ": " + error.message()};
}

}  // namespace

RecordFile checkRecordPath(const fs::path& named, const RecordPaths& paths) {
    if (paths.allowed == RecordPaths::Allowed::None)
        return {{}, std::string(reasons::kRecordPathsNotAllowed)};
    std::error_code error;
    // Decided on where the links lead, and read from there: a link below the folder must
    // not reach outside it.
    const fs::path file = fs::canonical(named, error);
    if (error) return unreadable(named, error);
    if (platform::isKernelInterfaceFile(file)) return refused(named, reasons::kRecordKernelFile);
    const fs::file_status status = fs::status(file, error);
    if (error) return unreadable(named, error);
    if (!fs::is_regular_file(status)) return refused(named, reasons::kNotRegularFile);
    if (paths.allowed == RecordPaths::Allowed::Below && !isBelow(file, paths.folder))
        return refused(named, std::string(reasons::kRecordOutsideFolder) + " '" +
                                  platform::displayPath(paths.folder) + "'");
    return {file, {}};
}

}  // namespace zunvelo::cli
