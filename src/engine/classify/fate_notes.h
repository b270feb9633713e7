#pragma once
// Notes, for each line the classifier visits, what became of it; does nothing when no
// fates are asked for, so that a plain run pays one test of a null pointer per line.

#include "engine/element_kind.h"
#include "engine/line_fate.h"

#include <cstddef>
#include <optional>

namespace zunvelo::engine {

class FateNotes {
public:
    // `fates` are every line of the text (linesOf()); null keeps none.
    explicit FateNotes(LineFates* fates) : m_fates(fates) {}

    // The fate of the line that begins at `offset`; null when none are kept. The lines
    // are asked for in order.
    LineFate* at(std::size_t offset) {
        if (m_fates == nullptr) return nullptr;
        while (m_next < m_fates->size() && (*m_fates)[m_next].offset < offset) ++m_next;
        if (m_next == m_fates->size() || (*m_fates)[m_next].offset != offset) return nullptr;
        return &(*m_fates)[m_next];
    }

    // A line that the rule of `kind` took, or that joins when no rule took it, went to
    // `place` in the list.
    void note(std::size_t offset, std::optional<ElementKind> kind, ElementPlace place) {
        LineFate* fate = at(offset);
        if (fate == nullptr) return;
        fate->kind = kind;
        fate->by = kind ? FateCause::Rule : FateCause::Join;
        fate->element = place.element;
        fate->elementOffset = place.offset;
    }

private:
    LineFates* m_fates;
    std::size_t m_next = 0;
};

}  // namespace zunvelo::engine
