#include "engine/output/formatted_output.h"
#include "engine/utf8.h"
#include "platform/atomic_file_writer.h"
#include "platform/whole_file.h"

#include <exception>
#include <utility>

namespace zunvelo::engine {

namespace {

// The path's length as the 260-unit limit counts it: in UTF-16 code units. Paths are
// UTF-16 already where the system keeps them so, UTF-8 elsewhere.
template <class Native>
std::size_t utf16Units(const Native& native) {
    if constexpr (sizeof(typename Native::value_type) == sizeof(char16_t))
        return native.size();
    else
        return utf16Length(std::string_view(native));
}

OutputResult refused(platform::Failure failure, const std::filesystem::path& target,
                     platform::Message why) {
    OutputResult result;
    result.outcome = platform::Outcome::fail(failure, std::move(why));
    result.path = target;
    return result;
}

// The writer's message names the target: the system's words alone ("No such file or
// directory") would read as if the input were missing.
OutputResult cannotWrite(const std::filesystem::path& target, const platform::Message& why) {
    return refused(platform::Failure::CannotWrite, target, why);
}

}  // namespace

OutputResult writeFormattedFile(const std::filesystem::path& inputPath, const ElementList& list,
                                OutputMode mode, OutputEncoding encoding, FormattedName name,
                                Commit commit, const StopCheck* check,
                                const EncodingThreads& threads, NearestCharacters nearest) {
    const std::filesystem::path target = formattedPath(inputPath, name);
    if (utf16Units(target.native()) > kMaxFormattedPathLength)
        return refused(
            platform::Failure::NameTooLong, target,
            {.id = platform::MessageId::NameTooLong, .file = platform::displayPath(target)});
    return writeFormattedFileTo(target, list, mode, encoding, commit, check, threads, nearest);
}

OutputResult writeFormattedFileTo(const std::filesystem::path& target, const ElementList& list,
                                  OutputMode mode, OutputEncoding encoding, Commit commit,
                                  const StopCheck* check, const EncodingThreads& threads,
                                  NearestCharacters nearest) {
    auto file = std::make_shared<platform::AtomicFileWriter>(target);
    if (!file->open()) return cannotWrite(target, file->error());
    CharacterTally characters;
    try {
        characters = writeFormattedBytes(list, mode, encoding, *file, check, threads, nearest);
        // A stop asked for while the last bytes went out still keeps the target as it was.
        if (check != nullptr) check->check(1);
    } catch (const std::exception& error) {
        return cannotWrite(target, {.id = platform::MessageId::CannotWrite,
                                    .file = platform::displayPath(target),
                                    .detail = error.what()});
    }
    OutputResult result;
    result.characters = std::move(characters);
    result.path = target;
    result.notice = file->notice();
    if (commit == Commit::Later) {
        if (!file->error().empty()) return cannotWrite(target, file->error());
        result.uncommitted = std::move(file);
        return result;
    }
    if (!file->commit()) return cannotWrite(target, file->error());
    return result;
}

}  // namespace zunvelo::engine
