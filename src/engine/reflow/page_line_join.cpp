// The joining of lines whose page told what they are (see LineJoiner::setPageFacts).

#include "engine/reflow/line_joiner.h"

#include <string>
#include <utility>

namespace zunvelo::engine {
namespace {

// The page decided the line's place; `element` is where it went, when known yet.
void notePage(LineFate* fate, platform::PageRole role, std::optional<std::size_t> element,
              std::size_t offset) {
    if (fate == nullptr) return;
    fate->kind = kindOfRole(role);
    fate->by = FateCause::Page;
    fate->element = element;
    fate->elementOffset = offset;
}

bool isHeading(std::optional<ElementKind> kind) {
    return kind == ElementKind::Section || kind == ElementKind::Chapter ||
           kind == ElementKind::Title;
}

}  // namespace

void JoinPass::asideLine(ElementList& list, std::u16string_view piece, const PageLineFacts& facts,
                         LineFate* fate) {
    // A footnote or a caption set on several lines stays one element.
    const bool continues = !facts.startsBlock && m_asideRole == facts.role;
    if (continues && m_asideHeld && !m_held.empty()) {
        notePage(fate, facts.role, std::nullopt, m_held.back().text.size());
        if (fate != nullptr) m_heldFates.push_back({m_held.size() - 1, fate});
        appendPiece(m_held.back().text, piece);
        return;
    }
    if (continues && !m_asideHeld && list.size() >= 2 && list.back().text.empty()) {
        ElementRecord& before = list[list.size() - 2];
        notePage(fate, facts.role, list.size() - 2, before.text.size());
        appendPiece(before.text, piece);
        return;
    }
    m_asideRole = facts.role;
    ElementRecord record{kindOfRole(facts.role), std::u16string(piece)};
    // Set aside while an element is open, so that the element runs on after it.
    if (!list.back().text.empty()) {
        notePage(fate, facts.role, std::nullopt, 0);
        holdBack(std::move(record), fate);
        m_asideHeld = true;
        return;
    }
    notePage(fate, facts.role, list.size() - 1, 0);
    list.back() = std::move(record);
    m_asideHeld = false;
    closeOpenRecord(list);
}

void JoinPass::untakenPageLine(ElementList& list, std::u16string_view piece,
                               const PageLineFacts& facts, LineFate* fate) {
    const bool afterTaken = std::exchange(m_afterTaken, false);
    // A heading set on two lines, whose first line a rule took ("1.3 File capability" and
    // "versioning"), stays one heading.
    const bool headingGoesOn =
        (facts.role == platform::PageRole::Heading || facts.role == platform::PageRole::Title) &&
        !facts.startsBlock && afterTaken && list.size() >= 2 && list.back().text.empty() &&
        isHeading(list[list.size() - 2].kind);
    if (headingGoesOn) {
        ElementRecord& heading = list[list.size() - 2];
        notePage(fate, facts.role, list.size() - 2, heading.text.size());
        appendPiece(heading.text, piece);
        return;
    }
    if (standsAside(facts.role)) return asideLine(list, piece, facts, fate);
    ElementRecord& open = list.back();
    // Running text starts a new element where the page shows a new paragraph, when
    // paragraphs are kept; headings, titles and equations are elements of their own.
    const bool newBlock =
        facts.role == platform::PageRole::Body ? m_joiner.m_options.keepParagraphs : true;
    const bool ends =
        !open.text.empty() && (m_openRole != facts.role || (facts.startsBlock && newBlock));
    if (ends) {
        closeOpenRecord(list);
        flushHeld(list);
    }
    m_openRole = facts.role;
    m_asideRole.reset();
    ElementRecord& target = list.back();
    target.kind = kindOfRole(facts.role);
    const std::size_t before = target.text.size();
    appendPiece(target.text, piece);
    if (fate == nullptr) return;
    // A line that joins running text is a join; one that the page began an element with,
    // or gave a kind, is the page's.
    if (facts.role == platform::PageRole::Body && before > 0) {
        fate->by = FateCause::Join;
        fate->element = list.size() - 1;
        fate->elementOffset = std::min(before, target.text.size());
    } else {
        notePage(fate, facts.role, list.size() - 1, std::min(before, target.text.size()));
    }
}

}  // namespace zunvelo::engine
