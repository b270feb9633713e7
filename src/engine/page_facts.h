#pragma once
// What the reader of a paginated document (a PDF) knows of each line of its text: the part
// the line plays on its page and whether a new block starts with it. The joiner takes
// these over its own guesses from the text alone.

#include "engine/element_kind.h"
#include "platform/page_role.h"

#include <cstdint>
#include <optional>
#include <span>

namespace zunvelo::engine {

struct PageLineFacts {
    platform::PageRole role = platform::PageRole::Body;
    bool startsBlock = false;
};

// One for each line of the text, in order; lines beyond the end have none.
using PageFacts = std::span<const PageLineFacts>;

// The kind a line of this role gets when no rule takes it; none for running text.
constexpr std::optional<ElementKind> kindOfRole(platform::PageRole role) {
    switch (role) {
    case platform::PageRole::Header: return ElementKind::Header;
    case platform::PageRole::Footer: return ElementKind::Footer;
    case platform::PageRole::Footnote: return ElementKind::Footnote;
    case platform::PageRole::Heading: return ElementKind::Section;
    case platform::PageRole::Title: return ElementKind::Title;
    case platform::PageRole::FigureCaption: return ElementKind::FigCaption;
    case platform::PageRole::TableCaption: return ElementKind::TabCaption;
    case platform::PageRole::Body:
    case platform::PageRole::Equation:
    case platform::PageRole::TableRow: return std::nullopt;
    }
    return std::nullopt;
}

// Lines that stand aside of the running text (furniture, notes, floats) go after the
// element they interrupt instead of cutting it in two.
constexpr bool standsAside(platform::PageRole role) {
    return role == platform::PageRole::Header || role == platform::PageRole::Footer ||
           role == platform::PageRole::Footnote || role == platform::PageRole::FigureCaption ||
           role == platform::PageRole::TableCaption || role == platform::PageRole::TableRow;
}

}  // namespace zunvelo::engine
