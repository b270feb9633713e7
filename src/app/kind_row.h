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
    ElementKind kind;
    int checkBoxId;
    std::u16string_view caption;
    int editBoxId;
};

// Indexed by ElementKind.
inline constexpr std::array<KindRow, kElementKindCount> kKindRows{{
    {ElementKind::Content, 1031, u"Content", 1033},
    {ElementKind::Title, 1017, u"Title", 1006},
    {ElementKind::Author, 1018, u"Author", 1007},
    {ElementKind::Abstract, 1019, u"Abstract", 1008},
    {ElementKind::Keyword, 1020, u"Keyword", 1009},
    {ElementKind::Chapter, 1021, u"Chapter", 1010},
    {ElementKind::Section, 1022, u"Section", 1011},
    {ElementKind::FigCaption, 1024, u"Caption (図)", 1013},
    {ElementKind::TabCaption, 1028, u"Caption (表)", 1034},
    {ElementKind::Footnote, 1025, u"Footnote", 1014},
    {ElementKind::Header, 1026, u"Header", 1015},
    {ElementKind::Footer, 1027, u"Footer", 1016},
    {ElementKind::References, 1032, u"References", 1035},
    {ElementKind::Paragraph, 1023, u"Paragraph", 1012},
    {ElementKind::Sentence, 1052, u"Sentence", 1051},
}};

inline constexpr char kControlIdProperty[] = "controlId";

constexpr const KindRow& kindRow(ElementKind kind) {
    return kKindRows[static_cast<std::size_t>(kind)];
}

QString captionOf(ElementKind kind);

// Object names from the kind's settings name: "figCaptionCheck", "figCaptionEdit".
QString checkBoxName(ElementKind kind);
QString editBoxName(ElementKind kind);

}  // namespace zunvelo::app
