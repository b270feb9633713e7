/*
 * Turns the command line into a CliOptions or the first usage error. The loop in parseCommandLine
 * tells files from options and cuts a glued value off its option's name; Parser::option then sets
 * a switch or passes the value to the setter its table names. Setters judge one value at a time.
 * Whether the options fit together is judged by check() after the last argument, so their order on
 * the line does not matter for that.
 */
#include "cli/cli_options.h"

#include "cli/option_values.h"
#include "decode/code_page_list.h"
#include "engine/utf8.h"
#include "platform/command_line.h"
#include "settings/rule_preset.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>

namespace zunvelo::cli {
namespace {

// The options that take no value, set in `options`; false for any other name.
bool setSwitch(CliOptions& options, std::string_view name) {
    struct Flag {
        std::string_view name;
        bool CliOptions::*field;
    };
    // These switches only turn a field on, so giving one twice, or both spellings of one, changes
    // nothing. The array's size must follow the list: one entry too many does not compile, one too
    // few leaves a blank entry at the end.
    static constexpr std::array<Flag, 11> kFlags{{
        {"--help", &CliOptions::showHelp},
        {"-h", &CliOptions::showHelp},
        {"--version", &CliOptions::showVersion},
        {"--defaults", &CliOptions::useDefaults},
        {"--no-saved-settings", &CliOptions::useDefaults},
        {"--detect", &CliOptions::detect},
        {"--list-presets", &CliOptions::listPresets},
        {"--jsonl", &CliOptions::jsonl},
        {"--jsonl-elements", &CliOptions::jsonlElements},
        {"--allow-paths", &CliOptions::allowPaths},
        {"--explain", &CliOptions::explain},
    }};
    for (const Flag& flag : kFlags) {
        if (flag.name != name) continue;
        options.*flag.field = true;
        return true;
    }
    // A PDF starts with both on; the flags set text files and PDFs alike.
    struct ReflowFlag {
        std::string_view name;
        bool engine::ReflowOptions::*field;
        bool on;
    };
    static constexpr std::array<ReflowFlag, 4> kReflowFlags{{
        {"--keep-paragraphs", &engine::ReflowOptions::keepParagraphs, true},
        {"--no-keep-paragraphs", &engine::ReflowOptions::keepParagraphs, false},
        {"--latin-words", &engine::ReflowOptions::latinWords, true},
        {"--no-latin-words", &engine::ReflowOptions::latinWords, false},
    }};
    for (const ReflowFlag& flag : kReflowFlags) {
        if (flag.name != name) continue;
        // Written as each flag is met, so the last one counts: --latin-words followed by
        // --no-latin-words leaves latinWords off.
        options.reflow.*flag.field = flag.on;
        options.pdfReflow.*flag.field = flag.on;
        return true;
    }
    // Both ways may be given; the last one counts.
    if (name == "--nearest-characters" || name == "--no-nearest-characters") {
        options.nearestCharacters = name == "--nearest-characters";
        return true;
    }
    // Only the options for text files change here; pdfReflow keeps its own value.
    if (name == "--join-japanese-spaces" || name == "--no-join-japanese-spaces") {
        options.reflow.joinJapaneseSpaces = name == "--join-japanese-spaces";
        return true;
    }
    return false;
}

// The state of one parse. The setters write into `options`, while the two "given" flags record
// what `options` alone cannot show: that the user named a value, even one equal to the default.
struct Parser {
    std::span<const char* const> args;
    unsigned defaultJobs;
    CliOptions options{};
    // Index of the first argument not yet read. The main loop and takeValue() both advance it, so
    // a value taken by an option is not read again as a file.
    std::size_t next = 0;
    bool jobsGiven = false;
    bool outputEncodingGiven = false;

    // The value of an option: glued ("--mode=x", "-j4") or the next argument.
    std::optional<std::string_view> takeValue(std::optional<std::string_view> glued) {
        // An empty glued value counts as given: "--output=" yields an empty text, which setOutput
        // refuses, and does not reach for the next argument.
        if (glued) return glued;
        if (next >= args.size()) return std::nullopt;
        // Taken whatever it looks like, so in "-o -- a.txt" the "--" is the output path and does
        // not end the options.
        return std::string_view(args[next++]);
    }

    std::optional<UsageError> option(std::string_view name, std::optional<std::string_view> glued);
    std::optional<UsageError> check() const;

private:
    using Setter = std::optional<UsageError> (Parser::*)(std::string_view name,
                                                         std::string_view value);
    // Pairs a name with the member function that handles its value. Each setter has the same
    // signature, so those that need no name leave that parameter unnamed.
    struct Valued {
        std::string_view name;
        Setter set;
    };
    static const std::array<Valued, 16> kValued;

    std::optional<UsageError> setMode(std::string_view name, std::string_view value);
    std::optional<UsageError> setUse(std::string_view name, std::string_view value);
    std::optional<UsageError> setRule(std::string_view name, std::string_view value);
    std::optional<UsageError> setEncoding(std::string_view name, std::string_view value);
    std::optional<UsageError> setOutputEncoding(std::string_view name, std::string_view value);
    std::optional<UsageError> setOutput(std::string_view name, std::string_view value);
    std::optional<UsageError> setSettings(std::string_view name, std::string_view value);
    std::optional<UsageError> setPreset(std::string_view name, std::string_view value);
    std::optional<UsageError> setPropose(std::string_view name, std::string_view value);
    std::optional<UsageError> setLines(std::string_view name, std::string_view value);
    std::optional<UsageError> setPathsUnder(std::string_view name, std::string_view value);
    std::optional<UsageError> setInputLimit(std::string_view name, std::string_view value);
    std::optional<UsageError> setJobs(std::string_view name, std::string_view value);

    std::optional<UsageError> checkRecords() const;
    std::optional<UsageError> checkFiles() const;
};

// Spellings of one option share a setter. The name is passed along because --lines and --not-lines
// share one too and must still be told apart.
const std::array<Parser::Valued, 16> Parser::kValued{{
    {"--mode", &Parser::setMode},
    {"--use", &Parser::setUse},
    {"--rule", &Parser::setRule},
    {"--encoding", &Parser::setEncoding},
    {"--output-encoding", &Parser::setOutputEncoding},
    {"-o", &Parser::setOutput},
    {"--output", &Parser::setOutput},
    {"-j", &Parser::setJobs},
    {"--jobs", &Parser::setJobs},
    {"--max-input-size", &Parser::setInputLimit},
    {"--propose", &Parser::setPropose},
    {"--lines", &Parser::setLines},
    {"--not-lines", &Parser::setLines},
    {"--settings", &Parser::setSettings},
    {"--paths-under", &Parser::setPathsUnder},
    {"--preset", &Parser::setPreset},
}};

// Tries the switches first, then the table of options with a value. An unknown name is refused
// before takeValue() runs, so it does not use up the next argument.
std::optional<UsageError> Parser::option(std::string_view name,
                                         std::optional<std::string_view> glued) {
    // A switch given a value is refused before it sets anything.
    CliOptions untouched;
    if (setSwitch(glued ? untouched : options, name)) {
        if (glued) return UsageError{std::string(name) + " takes no value"};
        return std::nullopt;
    }
    const auto valued =
        std::ranges::find_if(kValued, [&](const Valued& entry) { return entry.name == name; });
    if (valued == kValued.end()) return UsageError{"unknown option '" + std::string(name) + "'"};
    const std::optional<std::string_view> value = takeValue(glued);
    if (!value) return UsageError{std::string(name) + " needs a value"};
    // The table holds pointers to members, so the setter is called on this parser.
    return (this->*valued->set)(name, *value);
}

std::optional<UsageError> Parser::setMode(std::string_view, std::string_view value) {
    if (equalsIgnoringCase(value, "normal"))
        options.mode = engine::OutputMode::Normal;
    else if (equalsIgnoringCase(value, "extended"))
        options.mode = engine::OutputMode::Extended;
    else
        return UsageError{"--mode expects normal or extended, got '" + std::string(value) + "'"};
    return std::nullopt;
}

// "Content=1" adds the pair (Content, true). Pairs are appended in the order given, and a kind
// named twice is kept twice.
std::optional<UsageError> Parser::setUse(std::string_view name, std::string_view value) {
    auto split = splitKindValue(name, value);
    // The split yields either the kind with its text or a ready usage error, which is passed on as
    // it is.
    if (auto* error = std::get_if<UsageError>(&split)) return *error;
    const auto [kind, state] = std::get<0>(split);
    // Only the exact digits count; "true" or "01" is refused.
    if (state != "1" && state != "0")
        return UsageError{"--use expects KIND=1 or KIND=0, got '" + std::string(value) + "'"};
    options.useOverrides.emplace_back(kind, state == "1");
    return std::nullopt;
}

std::optional<UsageError> Parser::setRule(std::string_view name, std::string_view value) {
    auto split = splitKindValue(name, value);
    if (auto* error = std::get_if<UsageError>(&split)) return *error;
    const auto [kind, pattern] = std::get<0>(split);
    // The pattern is only converted from UTF-8 here; whether it compiles is not checked at this
    // point.
    options.ruleOverrides.emplace_back(kind, engine::fromUtf8(pattern));
    return std::nullopt;
}

// Tries "auto" first, then the names of the output encodings, then a plain number, which must be a
// page of the list.
std::optional<UsageError> Parser::setEncoding(std::string_view, std::string_view value) {
    if (equalsIgnoringCase(value, "auto")) {
        options.codePage = decode::kAutomaticCodePage;
    } else if (const std::optional<engine::OutputEncoding> named = parseOutputEncoding(value)) {
        // The names --output-encoding takes mean the same code pages here.
        options.codePage = *named == engine::OutputEncoding::Utf8 ? 65001 : 932;
    } else {
        const std::optional<long long> number = parseWholeNumber(value);
        // The range is tested before the lookup because the cast to int would change a larger
        // number, which could then match a page nobody asked for.
        if (!number || *number < 0 || *number > 0x7FFFFFFF ||
            decode::findCodePage(static_cast<int>(*number)) == nullptr)
            return UsageError{"--encoding expects auto, utf-8, cp932 or a code page of the "
                              "list, got '" +
                              std::string(value) + "'"};
        options.codePage = static_cast<int>(*number);
    }
    return std::nullopt;
}

std::optional<UsageError> Parser::setOutputEncoding(std::string_view, std::string_view value) {
    const std::optional<engine::OutputEncoding> encoding = parseOutputEncoding(value);
    if (!encoding)
        return UsageError{"--output-encoding expects 932 or 65001, got '" + std::string(value) +
                          "'"};
    options.outputEncoding = *encoding;
    // Lets checkRecords() refuse the option beside --jsonl even when the value given is the
    // default.
    outputEncodingGiven = true;
    return std::nullopt;
}

std::optional<UsageError> Parser::setOutput(std::string_view, std::string_view value) {
    if (value.empty()) return UsageError{"-o needs a path"};
    // A second path is an error here, whereas a second --settings or --paths-under replaces the
    // first.
    if (options.outputPath) return UsageError{"-o given twice"};
    options.outputPath = platform::pathFromUtf8(value);
    return std::nullopt;
}

std::optional<UsageError> Parser::setSettings(std::string_view, std::string_view value) {
    if (value.empty()) return UsageError{"--settings needs a file"};
    options.settingsFile = platform::pathFromUtf8(value);
    return std::nullopt;
}

std::optional<UsageError> Parser::setPropose(std::string_view, std::string_view value) {
    options.propose = engine::findKindByName(value);
    // The test for an empty result comes first, since an unknown name leaves nothing to
    // dereference. Sentence is a known kind but is refused as well.
    if (!options.propose || *options.propose == engine::ElementKind::Sentence)
        return UsageError{"--propose expects a kind from Content to Paragraph, got '" +
                          std::string(value) + "'"};
    return std::nullopt;
}

std::optional<UsageError> Parser::setLines(std::string_view name, std::string_view value) {
    std::optional<std::vector<std::size_t>> numbers = parseLineNumbers(value);
    if (!numbers)
        return UsageError{std::string(name) + " expects line numbers such as 3,17,40, got '" +
                          std::string(value) + "'"};
    auto& target = name == "--lines" ? options.proposeLines : options.proposeNotLines;
    target.insert(target.end(), numbers->begin(), numbers->end());
    return std::nullopt;
}

std::optional<UsageError> Parser::setPathsUnder(std::string_view, std::string_view value) {
    if (value.empty()) return UsageError{"--paths-under needs a folder"};
    options.pathsUnder = platform::pathFromUtf8(value);
    return std::nullopt;
}

std::optional<UsageError> Parser::setInputLimit(std::string_view, std::string_view value) {
    const std::optional<std::size_t> bytes = parseByteCount(value);
    if (!bytes)
        return UsageError{"--max-input-size expects a number of bytes such as 4096, 64K, "
                          "512M or 2G, got '" +
                          std::string(value) + "'"};
    options.inputLimit = *bytes;
    return std::nullopt;
}

std::optional<UsageError> Parser::setPreset(std::string_view, std::string_view value) {
    if (!settings::findRulePreset(value))
        return UsageError{"--preset expects a name that --list-presets prints, got '" +
                          std::string(value) + "'"};
    // Only the name is stored; the lookup above serves to refuse an unknown one early.
    options.preset = std::string(value);
    return std::nullopt;
}

std::optional<UsageError> Parser::setJobs(std::string_view, std::string_view value) {
    const std::optional<long long> number = parseWholeNumber(value);
    // The bounds also make the cast to unsigned below exact.
    if (!number || *number < 1 || *number > 1024)
        return UsageError{"-j expects a number from 1 to 1024, got '" + std::string(value) + "'"};
    options.jobs = static_cast<unsigned>(*number);
    // Keeps parseCommandLine from putting the default in place of this number.
    jobsGiven = true;
    return std::nullopt;
}

std::optional<UsageError> Parser::check() const {
    // These three need no FILE and skip the checks below, so "--help --detect -o x" is accepted. A
    // bad value such as "--mode=x" is still refused beside --help, because its setter has failed
    // before this point.
    if (options.showHelp || options.showVersion || options.listPresets) return std::nullopt;
    if (options.useDefaults && options.settingsFile)
        return UsageError{"--settings does not fit --defaults or --no-saved-settings"};
    if (options.preset && (options.useDefaults || options.settingsFile))
        return UsageError{"--preset does not fit --settings, --defaults or --no-saved-settings"};
    if (options.jsonlElements && !options.jsonl)
        return UsageError{"--jsonl-elements needs --jsonl"};
    if ((options.pathsUnder || options.allowPaths) && !options.jsonl)
        return UsageError{"--paths-under and --allow-paths need --jsonl"};
    if (options.pathsUnder && options.allowPaths)
        return UsageError{"--paths-under and --allow-paths do not fit together"};
    // The two modes have opposite needs: records come from standard input and allow no FILE, the
    // other mode needs at least one.
    return options.jsonl ? checkRecords() : checkFiles();
}

// Refuses options that belong to named files or that a record run settles by itself. Having no
// FILE is the normal case here.
std::optional<UsageError> Parser::checkRecords() const {
    if (!options.files.empty())
        return UsageError{"--jsonl reads its records from standard input; FILE does not fit"};
    if (options.outputPath)
        return UsageError{"--jsonl writes its records to standard output; -o does not fit"};
    if (options.detect) return UsageError{"--detect does not fit --jsonl"};
    if (options.explain)
        return UsageError{"--explain does not fit --jsonl; a record asks with \"explain\": true"};
    if (outputEncodingGiven)
        return UsageError{"--jsonl writes UTF-8 JSON; --output-encoding does not fit"};
    return std::nullopt;
}

// The order decides which error is told when several apply: a missing FILE comes first, then the
// rules for --propose, then those for the output.
std::optional<UsageError> Parser::checkFiles() const {
    if (options.files.empty()) return UsageError{"no FILE given"};
    // Line numbers without a kind to propose would have no effect, so they are refused.
    if (!options.propose && (!options.proposeLines.empty() || !options.proposeNotLines.empty()))
        return UsageError{"--lines and --not-lines need --propose"};
    if (options.propose) {
        if (options.proposeLines.empty()) return UsageError{"--propose needs --lines"};
        if (options.files.size() != 1) return UsageError{"--propose needs exactly one FILE"};
        if (options.detect || options.outputPath)
            return UsageError{"--propose writes its rule to standard output; it fits neither "
                              "--detect nor -o"};
    }
    // Counts the paths equal to "-". One given after "--" counts too, since the loop stores it as
    // the same path.
    const auto standardInputs =
        std::ranges::count(options.files, std::filesystem::path(kStandardStream));
    if (options.detect && options.outputPath)
        return UsageError{"--detect writes nothing; -o does not fit"};
    if (options.detect && options.explain) return UsageError{"--explain does not fit --detect"};
    if (options.explain && options.outputPath)
        return UsageError{"--explain writes to standard output; -o does not fit"};
    if (options.outputPath && options.files.size() != 1)
        return UsageError{"-o needs exactly one FILE"};
    // Standard input passes without -o only for --detect, --propose and --explain, none of which
    // takes an output file.
    if (standardInputs > 0 && !options.detect && !options.outputPath && !options.propose &&
        !options.explain)
        return UsageError{"FILE '-' (standard input) needs -o"};
    // Two "-" get this far only with --detect or --explain: -o and --propose have already insisted
    // on a single file, and a plain run was refused just above.
    if (standardInputs > 1) return UsageError{"standard input can be read only once"};
    return std::nullopt;
}

}  // namespace

// Stops at the first bad argument and returns its error without reading on. Without -j the thread
// count comes from `defaultJobs`, held between 1 and 4: 0 becomes 1, and 16 becomes 4.
std::variant<CliOptions, UsageError> parseCommandLine(std::span<const char* const> args,
                                                      unsigned defaultJobs) {
    Parser parser{args, defaultJobs};
    bool optionsEnded = false;
    while (parser.next < args.size()) {
        const std::string_view arg = args[parser.next++];
        // A lone "-" is a file although it starts with a dash, and so is anything after "--". An
        // empty argument has no dash and lands here as well.
        if (optionsEnded || arg == kStandardStream || !arg.starts_with('-')) {
            parser.options.files.push_back(platform::pathFromUtf8(arg));
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string_view> glued;
        if (arg.starts_with("--")) {
            // Cuts at the first equals sign only, so "--use=Content=1" gives the name "--use" and
            // the value "Content=1".
            if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
                name = arg.substr(0, equals);
                glued = arg.substr(equals + 1);
            }
        } else if (arg.size() > 2) {  // "-j4", "-oout.txt"
            // A short option's name is two characters long and the rest is its value, an equals
            // sign included. "-help" is therefore read as "-h" with the value "elp" and refused,
            // because -h takes none.
            name = arg.substr(0, 2);
            glued = arg.substr(2);
        }
        if (auto error = parser.option(name, glued)) return *error;
    }
    // More than four threads made a run no faster, and one large file slower, on 15 cores.
    if (!parser.jobsGiven) parser.options.jobs = std::clamp(defaultJobs, 1u, 4u);
    // Runs after the loop because its rules need the whole line: "-o x" is fine until a second
    // FILE turns up.
    if (auto error = parser.check()) return *error;
    return parser.options;
}

}  // namespace zunvelo::cli
