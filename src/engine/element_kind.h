#pragma once
// The fifteen kinds of document element and their fixed properties: the one table that
// the engine, the settings store, the window and the command-line tool all read.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zunvelo {

// In classification test order; Sentence is last and never classifies a line.
enum class ElementKind {
    Content, Title, Author, Abstract, Keyword, Chapter, Section,
    FigCaption, TabCaption, Footnote, Header, Footer, References, Paragraph,
    Sentence,
};

inline constexpr std::size_t kElementKindCount = 15;
inline constexpr std::size_t kClassifyingKindCount = 14;

struct ElementKindInfo {
    ElementKind kind;
    std::string_view name;             // settings section name, e.g. "FigCaption"
    std::u16string_view tag;           // three-letter tag code, empty for Sentence
    int checkBoxId;                    // window control ids
    std::string_view checkBoxCaption;  // UTF-8
    int editBoxId;
    bool defaultUse;
    std::u16string_view defaultPattern;
};

// Indexed by ElementKind, which is also the test order.
inline constexpr std::array<ElementKindInfo, kElementKindCount> kElementKinds{{
    {ElementKind::Content, "Content", u"con", 1031, "Content", 1033, false, u""},
    {ElementKind::Title, "Title", u"tit", 1017, "Title", 1006, false, u""},
    {ElementKind::Author, "Author", u"aut", 1018, "Author", 1007, false, u""},
    {ElementKind::Abstract, "Abstract", u"abs", 1019, "Abstract", 1008, false, u""},
    {ElementKind::Keyword, "Keyword", u"kwd", 1020, "Keyword", 1009, false, u""},
    {ElementKind::Chapter, "Chapter", u"chp", 1021, "Chapter", 1010, false, u""},
    {ElementKind::Section, "Section", u"sec", 1022, "Section", 1011, true,
     u"^([0-9]+\\.)+[0-9]? "},
    {ElementKind::FigCaption, "FigCaption", u"fig", 1024, "Caption (図)", 1013, false, u""},
    {ElementKind::TabCaption, "TabCaption", u"tab", 1028, "Caption (表)", 1034, false, u""},
    {ElementKind::Footnote, "Footnote", u"ftn", 1025, "Footnote", 1014, false, u""},
    {ElementKind::Header, "Header", u"hea", 1026, "Header", 1015, true,
     u"^(Vol\\. [0-9]+ No\\. |[0-9]+[^0-9]+[0-9]{4})$"},
    {ElementKind::Footer, "Footer", u"foo", 1027, "Footer", 1016, true, u"^\\-\\-[0-9]+"},
    {ElementKind::References, "References", u"ref", 1032, "References", 1035, false, u""},
    {ElementKind::Paragraph, "Paragraph", u"par", 1023, "Paragraph", 1012, true, u"[。．]\\n"},
    {ElementKind::Sentence, "Sentence", u"", 1052, "Sentence", 1051, false, u""},
}};

// The order of the window's rows, which is also the order in which the rules are
// compiled and the settings sections are loaded and saved.
inline constexpr std::array<ElementKind, kElementKindCount> kWindowRowOrder{
    ElementKind::Content, ElementKind::Title, ElementKind::Author, ElementKind::Abstract,
    ElementKind::Keyword, ElementKind::Chapter, ElementKind::Section, ElementKind::Paragraph,
    ElementKind::FigCaption, ElementKind::TabCaption, ElementKind::Footnote,
    ElementKind::Header, ElementKind::Footer, ElementKind::References, ElementKind::Sentence,
};

constexpr const ElementKindInfo& kindInfo(ElementKind kind) {
    return kElementKinds[static_cast<std::size_t>(kind)];
}

// Looks a kind up by its name, letter case ignored ("figcaption" finds FigCaption).
std::optional<ElementKind> findKindByName(std::string_view name);

// Whether each kind is used (its check box is checked), indexed by ElementKind.
using UseStates = std::array<bool, kElementKindCount>;

UseStates defaultUseStates();

}  // namespace zunvelo
