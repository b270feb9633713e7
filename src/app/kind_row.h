#pragma once
// Each kind's row in the main window. The control ids are part of the window's
// documented design and stay with the widgets as their "controlId" property; the caption
// is the check box's text, which also names the row in messages.

#include "engine/element_kind.h"

#include <QString>

#include <array>
#include <string_view>

namespace zunvelo::app {

struct KindRow {
    engine::ElementKind kind;
    int checkBoxId;
    std::u16string_view caption;
    int editBoxId;
};

// Indexed by ElementKind.
inline constexpr std::array<KindRow, engine::kElementKindCount> kKindRows{{
    {engine::ElementKind::Content, 1031, u"Content", 1033},
    {engine::ElementKind::Title, 1017, u"Title", 1006},
    {engine::ElementKind::Author, 1018, u"Author", 1007},
    {engine::ElementKind::Abstract, 1019, u"Abstract", 1008},
    {engine::ElementKind::Keyword, 1020, u"Keyword", 1009},
    {engine::ElementKind::Chapter, 1021, u"Chapter", 1010},
    {engine::ElementKind::Section, 1022, u"Section", 1011},
    {engine::ElementKind::FigCaption, 1024, u"Caption (図)", 1013},
    {engine::ElementKind::TabCaption, 1028, u"Caption (表)", 1034},
    {engine::ElementKind::Footnote, 1025, u"Footnote", 1014},
    {engine::ElementKind::Header, 1026, u"Header", 1015},
    {engine::ElementKind::Footer, 1027, u"Footer", 1016},
    {engine::ElementKind::References, 1032, u"References", 1035},
    {engine::ElementKind::Paragraph, 1023, u"Paragraph", 1012},
    {engine::ElementKind::Sentence, 1052, u"Sentence", 1051},
}};

inline constexpr char kControlIdProperty[] = "controlId";

constexpr const KindRow& kindRow(engine::ElementKind kind) {
    return kKindRows[static_cast<std::size_t>(kind)];
}

QString captionOf(engine::ElementKind kind);

// Object names from the kind's settings name: "figCaptionCheck", "figCaptionEdit".
QString checkBoxName(engine::ElementKind kind);
QString editBoxName(engine::ElementKind kind);

}  // namespace zunvelo::app
