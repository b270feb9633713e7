#pragma once
// One colour per kind, the same wherever a kind is shown (the preview's lines, its
// legend), so a reader learns them once.

#include "engine/element_kind.h"

#include <QColor>
#include <QString>

#include <optional>

namespace zunvelo::app {

// A light background that dark text stays readable on; lines no rule takes get none.
QColor kindColour(std::optional<engine::ElementKind> kind);

// The kind's name as the preview's narrow column shows it ("Title", "FigCaption").
QString kindLabel(std::optional<engine::ElementKind> kind);

}  // namespace zunvelo::app
