#pragma once
// One JSON Lines record in, one out: a record names its text ("text", already decoded) or
// a file ("path", read as the tool reads a FILE), and comes back with the formatted text,
// its mark and the record's own fields ("id" and any others) untouched.

#include "cli/record_paths.h"
#include "platform/failure.h"
#include "run/formatting_run.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zunvelo::cli {

struct JsonRecordOptions {
    run::RunOptions run;  // how each record's run is carried out, as for a FILE
    bool withElements = false;
    RecordPaths paths;  // which files "path" records may have read
};

// An output line: one JSON object and a line feed.
struct JsonRecord {
    std::string json;
    platform::Mark mark = platform::Mark::Ok;
};

// Formats the record on input line `lineNumber` (given without its line feed). A line
// that is no record gives an "x" record whose reason names the line; so does a record
// without "text" or "path". A record with "explain": true gets "lines" as well.
// Throws only when memory runs out.
JsonRecord formatJsonRecord(std::string_view line, std::size_t lineNumber,
                            const run::RunConfiguration& configuration,
                            const JsonRecordOptions& options);

// An "x" record with a null id: for a line that could not be read at all.
JsonRecord failedJsonRecord(std::string_view reason);

}  // namespace zunvelo::cli
