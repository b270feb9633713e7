/*
 * Writes the formatted list to disk and reports the outcome as an OutputResult instead of throwing
 * encoding errors. The entry point that takes an input path derives the target, checks its length
 * and passes it on to the one that opens, encodes and commits.
 */
#include "engine/atomic_file.h"
#include "engine/formatted_output.h"
#include "engine/utf8.h"

#include <exception>

namespace zunvelo {

namespace {

// The path's length as the 260-unit limit counts it: in UTF-16 code units.
std::size_t utf16PathLength(const std::filesystem::path& path) {
#ifdef _WIN32
    return path.native().size();
#else
    // Counted in units, not bytes: a kana of three UTF-8 bytes adds one.
    return utf16Length(path.native());
#endif
}

OutputResult cannotWrite(const std::filesystem::path& target, std::string reason) {
    OutputResult result;
    result.status = OutputResult::Status::CannotWrite;
    result.reason = std::move(reason);
    result.path = target;
    return result;
}

}  // namespace

OutputResult WriteFormattedFile(const std::filesystem::path& inputPath, const ElementList& list,
                                OutputMode mode, OutputEncoding encoding) {
    const std::filesystem::path target = FormattedPath(inputPath);
    // Only the derived name is measured; a target the caller names itself goes straight to the
    // other function.
    if (utf16PathLength(target) > kMaxFormattedPathLength) {
        OutputResult result;
        result.status = OutputResult::Status::NameTooLong;
        result.reason = std::string(kNameTooLongMessage);
        result.path = target;
        return result;
    }
    return WriteFormattedFileTo(target, list, mode, encoding);
}

OutputResult WriteFormattedFileTo(const std::filesystem::path& target, const ElementList& list,
                                  OutputMode mode, OutputEncoding encoding) {
    AtomicFileWriter file(target);
    if (!file.open()) return cannotWrite(target, file.error());
    std::size_t replaced = 0;
    // A failure halfway through encoding returns before commit, so a partly written result is not
    // committed.
    try {
        replaced = WriteFormattedBytes(list, mode, encoding, file);
    } catch (const std::exception& error) {
        return cannotWrite(target, error.what());
    }
    if (!file.commit()) return cannotWrite(target, file.error());

    OutputResult result;
    result.replaced = replaced;
    result.path = target;
    return result;
}

}  // namespace zunvelo
