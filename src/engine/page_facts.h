#pragma once
// What the reader of a paginated document (a PDF) knows of each line of its text: the part
// the line plays on its page and whether a new block starts with it. The joiner takes
// these over its own guesses from the text alone.

#include "engine/element_kind.h"
#include "platform/page_role.h"

#include <cstdint>
#include <optional>
#include <span>

namespace zunvelo {

struct PageLineFacts {
    PageRole role = PageRole::Body;
    bool startsBlock = false;
};

// One for each line of the text, in order; lines beyond the end have none.
using PageFacts = std::span<const PageLineFacts>;

// The kind a line of this role gets when no rule takes it; none for running text.
constexpr std::optional<ElementKind> kindOfRole(PageRole role) {
    switch (role) {
    case PageRole::Header: return ElementKind::Header;
    case PageRole::Footer: return ElementKind::Footer;
    case PageRole::Footnote: return ElementKind::Footnote;
    case PageRole::Heading: return ElementKind::Section;
    case PageRole::Title: return ElementKind::Title;
    case PageRole::FigureCaption: return ElementKind::FigCaption;
    case PageRole::TableCaption: return ElementKind::TabCaption;
    case PageRole::Body:
    case PageRole::Equation:
    case PageRole::TableRow: return std::nullopt;
    }
    return std::nullopt;
}

// Lines that stand aside of the running text (furniture, notes, floats) go after the
// element they interrupt instead of cutting it in two.
constexpr bool standsAside(PageRole role) {
    return role == PageRole::Header || role == PageRole::Footer || role == PageRole::Footnote ||
           role == PageRole::FigureCaption || role == PageRole::TableCaption ||
           role == PageRole::TableRow;
}

}  // namespace zunvelo
