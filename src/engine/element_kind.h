#pragma once
// The fifteen kinds of document element and their fixed properties: the one table that
// the engine, the settings store, the window and the command-line tool all read.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zunvelo::engine {

// In classification test order; Sentence is last and never classifies a line.
// clang-format off
enum class ElementKind {
    Content, Title, Author, Abstract, Keyword, Chapter, Section,
    FigCaption, TabCaption, Footnote, Header, Footer, References, Paragraph,
    Sentence,
};
// clang-format on

inline constexpr std::size_t kElementKindCount = 15;
inline constexpr std::size_t kClassifyingKindCount = 14;

struct ElementKindInfo {
    ElementKind kind;
    std::string_view name;    // settings section name, e.g. "FigCaption"
    std::u16string_view tag;  // three-letter tag code, empty for Sentence
    bool defaultUse;
    std::u16string_view defaultPattern;
};

// Indexed by ElementKind, which is also the test order.
// clang-format off
inline constexpr std::array<ElementKindInfo, kElementKindCount> kElementKinds{{
    {ElementKind::Content, "Content", u"con", false, u""},
    {ElementKind::Title, "Title", u"tit", false, u""},
    {ElementKind::Author, "Author", u"aut", false, u""},
    {ElementKind::Abstract, "Abstract", u"abs", false, u""},
    {ElementKind::Keyword, "Keyword", u"kwd", false, u""},
    {ElementKind::Chapter, "Chapter", u"chp", false, u""},
    {ElementKind::Section, "Section", u"sec", true, u"^([0-9]+\\.)+[0-9]? "},
    {ElementKind::FigCaption, "FigCaption", u"fig", false, u""},
    {ElementKind::TabCaption, "TabCaption", u"tab", false, u""},
    {ElementKind::Footnote, "Footnote", u"ftn", false, u""},
    {ElementKind::Header, "Header", u"hea", true,
     u"^(Vol\\. [0-9]+ No\\. |[0-9]+[^0-9]+[0-9]{4})$"},
    {ElementKind::Footer, "Footer", u"foo", true, u"^\\-\\-[0-9]+"},
    {ElementKind::References, "References", u"ref", false, u""},
    {ElementKind::Paragraph, "Paragraph", u"par", true, u"[。．]\\n"},
    {ElementKind::Sentence, "Sentence", u"", false, u""},
}};
// clang-format on

// The order of the window's rows, which is also the order in which the rules are
// compiled and the settings sections are loaded and saved.
inline constexpr std::array<ElementKind, kElementKindCount> kWindowRowOrder{
    ElementKind::Content,    ElementKind::Title,      ElementKind::Author,   ElementKind::Abstract,
    ElementKind::Keyword,    ElementKind::Chapter,    ElementKind::Section,  ElementKind::Paragraph,
    ElementKind::FigCaption, ElementKind::TabCaption, ElementKind::Footnote, ElementKind::Header,
    ElementKind::Footer,     ElementKind::References, ElementKind::Sentence,
};

constexpr const ElementKindInfo& kindInfo(ElementKind kind) {
    return kElementKinds[static_cast<std::size_t>(kind)];
}

// Looks a kind up by its name, letter case ignored ("figcaption" finds FigCaption).
std::optional<ElementKind> findKindByName(std::string_view name);

// Whether each kind is used (its check box is checked), indexed by ElementKind.
using UseStates = std::array<bool, kElementKindCount>;

UseStates defaultUseStates();

}  // namespace zunvelo::engine
