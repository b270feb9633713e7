#pragma once
// Numbers beyond what a double holds (1e309, an integer of 309 digits or more) are valid
// JSON, but the parser refuses them as an overflow. A record's id and other fields come
// back as they were written, so such a number is swapped for a stand-in before parsing
// and its own spelling put back afterwards.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zunvelo::cli {

class HugeJsonNumbers {
public:
    // The line with every such number replaced by a stand-in number; nothing when it has
    // none.
    std::optional<std::string> protect(std::string_view line);

    // The spelling a number stood in for, or nothing when `spelling` is the input's own.
    std::optional<std::string> original(std::string_view spelling) const;

private:
    std::vector<std::string> m_spellings;
};

}  // namespace zunvelo::cli
