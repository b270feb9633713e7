// The joining of lines whose page told what they are (see LineJoiner::setPageFacts).

#include "engine/reflow/line_joiner.h"

#include <string>
#include <utility>

namespace zunvelo {
namespace {

std::u16string tagOf(PageRole role) {
    const std::optional<ElementKind> kind = kindOfRole(role);
    return kind ? std::u16string(kindInfo(*kind).tag) : std::u16string();
}

bool isHeadingTag(std::u16string_view tag) {
    for (const ElementKind kind : {ElementKind::Section, ElementKind::Chapter, ElementKind::Title})
        if (tag == kindInfo(kind).tag) return true;
    return false;
}

}  // namespace

void JoinPass::asideLine(ElementList& list, std::u16string_view piece, const PageLineFacts& facts) {
    // A footnote or a caption set on several lines stays one element.
    const bool continues = !facts.startsBlock && m_asideRole == facts.role;
    if (continues && m_asideHeld && !m_held.empty()) {
        appendPiece(m_held.back().text, piece);
        return;
    }
    if (continues && !m_asideHeld && list.size() >= 2 && list.back().text.empty()) {
        appendPiece(list[list.size() - 2].text, piece);
        return;
    }
    m_asideRole = facts.role;
    ElementRecord record{tagOf(facts.role), std::u16string(piece)};
    // Set aside while an element is open, so that the element runs on after it.
    if (!list.back().text.empty()) {
        m_held.push_back(std::move(record));
        m_asideHeld = true;
        return;
    }
    list.back() = std::move(record);
    m_asideHeld = false;
    closeOpenRecord(list);
}

void JoinPass::untakenPageLine(ElementList& list, std::u16string_view piece,
                               const PageLineFacts& facts) {
    const bool afterTaken = std::exchange(m_afterTaken, false);
    // A heading set on two lines, whose first line a rule took ("1.3 File capability" and
    // "versioning"), stays one heading.
    const bool headingGoesOn = (facts.role == PageRole::Heading || facts.role == PageRole::Title) &&
                               !facts.startsBlock && afterTaken && list.size() >= 2 &&
                               list.back().text.empty() && isHeadingTag(list[list.size() - 2].tag);
    if (headingGoesOn) {
        appendPiece(list[list.size() - 2].text, piece);
        return;
    }
    if (standsAside(facts.role)) return asideLine(list, piece, facts);
    ElementRecord& open = list.back();
    // Running text starts a new element where the page shows a new paragraph, when
    // paragraphs are kept; headings, titles and equations are elements of their own.
    const bool newBlock = facts.role == PageRole::Body ? m_joiner.m_options.keepParagraphs : true;
    const bool ends =
        !open.text.empty() && (m_openRole != facts.role || (facts.startsBlock && newBlock));
    if (ends) {
        closeOpenRecord(list);
        flushHeld(list);
    }
    m_openRole = facts.role;
    m_asideRole.reset();
    ElementRecord& target = list.back();
    target.tag = tagOf(facts.role);
    appendPiece(target.text, piece);
}

}  // namespace zunvelo
