#pragma once
// One formatting run per file: decode, classify, split sentences, write. The object
// holds what lives from run to run (rules, last ElementList, current line, requested
// code page), so the window and the command-line tool drive it the same way.

#include "decode/decoder_host.h"
#include "engine/element_kind.h"
#include "engine/element_record.h"
#include "engine/formatted_output.h"
#include "engine/rule_set.h"

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <variant>

namespace zunvelo {

enum class Mark { Ok, Failed };  // shown as "o" and "x"

constexpr std::string_view markText(Mark mark) { return mark == Mark::Ok ? "o" : "x"; }

struct RunResult {
    enum class Failure { None, NameTooLong, CannotRead, CannotWrite, NotSupported, SearchError };
    Mark mark = Mark::Ok;
    Failure failure = Failure::None;
    int codePage = 0;           // the code page the file was decoded with
    std::size_t replaced = 0;   // characters written as '?'
    std::string reason;         // UTF-8, for "x"
    std::filesystem::path outputPath;
};

// What a run reads: a file, or bytes already in memory (standard input) with a name
// that only labels them.
struct RunSource {
    std::filesystem::path path;
    std::span<const std::byte> bytes;
    bool inMemory = false;

    static RunSource file(std::filesystem::path path) { return {std::move(path), {}, false}; }
    static RunSource memory(std::span<const std::byte> bytes, std::filesystem::path label) {
        return {std::move(label), bytes, true};
    }
};

// Where the formatted bytes go: beside the input under the formatted name, to a named
// file, or to a sink such as standard output.
struct BesideInput {};
using RunTarget = std::variant<BesideInput, std::filesystem::path, ByteSink*>;

class FormattingRun {
public:
    explicit FormattingRun(decode::DecoderHost* host = nullptr) : m_host(host) {}

    RuleSet& rules() { return m_rules; }
    const RuleSet& rules() const { return m_rules; }

    int requestedCodePage() const { return m_requestedCodePage; }
    void setRequestedCodePage(int codePage) { m_requestedCodePage = codePage; }

    // Threads that may share the searching of one large file (see Classifier).
    void setWorkers(unsigned workers) { m_workers = workers; }

    const ElementList& elements() const { return m_elements; }
    const std::u16string& currentLine() const { return m_currentLine; }

    // Formats `path` and writes its formatted file beside it. `uses` gives each kind's
    // use state as the caller sees it now (Sentence is read once per run).
    RunResult FormatFile(const std::filesystem::path& path, const UseStates& uses,
                         OutputMode mode, OutputEncoding encoding = OutputEncoding::Cp932);

    // The same run from any source to any target. An input that cannot be read or
    // converted, and a search that fails, write nothing and give "x" with the reason.
    RunResult Format(const RunSource& source, const RunTarget& target, const UseStates& uses,
                     OutputMode mode, OutputEncoding encoding = OutputEncoding::Cp932);

private:
    decode::DecoderHost* m_host;
    RuleSet m_rules;
    ElementList m_elements;
    std::u16string m_currentLine;
    int m_requestedCodePage = 50001;
    unsigned m_workers = 1;
};

}  // namespace zunvelo
