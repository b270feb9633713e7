#include "cli/huge_json_numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace zunvelo::cli {
namespace {

// A stand-in is this prefix and the index of the spelling it stands for: a number so small
// that it parses as zero. A number of the input that begins so is swapped too, so that
// every number with the prefix is a stand-in.
constexpr std::string_view kStandIn = "4e-99999";

bool isNumberCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Whether the token is a whole number that a double cannot hold, or looks like a stand-in.
bool needsStandIn(const std::string& token) {
    if (std::string_view(token).starts_with(kStandIn)) return true;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(token.c_str(), &end);
    return end == token.c_str() + token.size() && !std::isfinite(value);
}

// The closing quotation mark of the string whose contents start at `from` (the first after
// an even run of backslashes), or the line's end when the string is left open. A record's
// text is most of the line, so the marks are found with memchr.
std::size_t closingQuote(std::string_view line, std::size_t from) {
    for (std::size_t at = from;;) {
        const void* found = std::memchr(line.data() + at, '"', line.size() - at);
        if (found == nullptr) return line.size();
        at = static_cast<std::size_t>(static_cast<const char*>(found) - line.data());
        std::size_t backslashes = 0;
        while (at - backslashes > from && line[at - backslashes - 1] == '\\') ++backslashes;
        if (backslashes % 2 == 0) return at;
        ++at;
    }
}

}  // namespace

std::optional<std::string> HugeJsonNumbers::protect(std::string_view line) {
    // Where the numbers to swap are; most lines have none and are not copied.
    std::vector<std::pair<std::size_t, std::size_t>> swaps;
    bool inString = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inString) {
            i = closingQuote(line, i);
            inString = false;
            continue;
        }
        if (c == '"') inString = true;
        if (c != '-' && (c < '0' || c > '9')) continue;
        std::size_t end = i;
        while (end < line.size() && isNumberCharacter(line[end])) ++end;
        if (needsStandIn(std::string(line.substr(i, end - i)))) swaps.emplace_back(i, end);
        i = end - 1;
    }
    if (swaps.empty()) return std::nullopt;
    std::string out;
    out.reserve(line.size());
    std::size_t copied = 0;
    for (const auto& [begin, end] : swaps) {
        out.append(line.substr(copied, begin - copied));
        out += kStandIn;
        out += std::to_string(m_spellings.size());
        m_spellings.emplace_back(line.substr(begin, end - begin));
        copied = end;
    }
    out.append(line.substr(copied));
    return out;
}

std::optional<std::string> HugeJsonNumbers::original(std::string_view spelling) const {
    if (!spelling.starts_with(kStandIn)) return std::nullopt;
    spelling.remove_prefix(kStandIn.size());
    std::size_t index = 0;
    const auto [end, error] =
        std::from_chars(spelling.data(), spelling.data() + spelling.size(), index);
    if (error != std::errc{} || end != spelling.data() + spelling.size() ||
        index >= m_spellings.size())
        return std::nullopt;
    return m_spellings[index];
}

}  // namespace zunvelo::cli
