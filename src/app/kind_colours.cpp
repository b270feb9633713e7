#include "app/kind_colours.h"

#include <array>

namespace zunvelo::app {
namespace {

// Indexed by ElementKind; hues far enough apart that neighbouring rows differ.
constexpr std::array<QRgb, engine::kElementKindCount> kColours{
    0xffe0e0e0,  // Content
    0xffffd6d6,  // Title
    0xffffe7c2,  // Author
    0xfffff5b8,  // Abstract
    0xffeaf5c0,  // Keyword
    0xffcdeccd,  // Chapter
    0xffc4ece4,  // Section
    0xffc8e4f8,  // FigCaption
    0xffd0d6fa,  // TabCaption
    0xffe2d4f8,  // Footnote
    0xfff5d0ee,  // Header
    0xffecd8cc,  // Footer
    0xffd8d8c4,  // References
    0xffd4f0ff,  // Paragraph
    0xffffffff,  // Sentence: never takes a line
};

}  // namespace

QColor kindColour(std::optional<engine::ElementKind> kind) {
    if (!kind) return {};
    return QColor::fromRgb(kColours[static_cast<std::size_t>(*kind)]);
}

QString kindLabel(std::optional<engine::ElementKind> kind) {
    if (!kind) return {};
    const std::string_view name = kindInfo(*kind).name;
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace zunvelo::app
