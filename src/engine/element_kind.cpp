/*
 * Finds a kind by its name and builds the default use states, both by walking kElementKinds.
 */
#include "engine/element_kind.h"

namespace zunvelo::engine {

namespace {

// Only A to Z are folded; bytes above ASCII must match exactly.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<ElementKind> findKindByName(std::string_view name) {
    for (const ElementKindInfo& info : kElementKinds) {
        if (equalsIgnoringCase(info.name, name)) return info.kind;
    }
    return std::nullopt;
}

UseStates defaultUseStates() {
    UseStates uses{};
    for (const ElementKindInfo& info : kElementKinds) {
        // Placed by the kind's numeric value, so the order of kElementKinds does not matter.
        uses[static_cast<std::size_t>(info.kind)] = info.defaultUse;
    }
    return uses;
}

}  // namespace zunvelo::engine
