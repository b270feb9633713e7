#include "settings/rule_preset.h"

#include <algorithm>
#include <array>

namespace zunvelo::settings {
namespace {

using K = engine::ElementKind;
using Rule = RulePreset::Rule;

// Numbered headings are short and hold no sentence end: "1. はじめに", "2.1 実験方法",
// not the list item "1. に関しては、…。", a running head that ends in its year
// ("12 情報処理学会論文誌 2024") or a running line that begins with a number.
constexpr std::u16string_view kJapaneseSection =
    uR"(^(?!.*[0-9]{4}$)[0-9０-９]+([.．][0-9０-９]+)*[.．]?[ 　]+(?![a-z])[^。．、，.,]{1,40}$)";
constexpr std::u16string_view kJapaneseFigure =
    uR"(^図[ 　]?[0-9０-９]+([.．\-－][0-9０-９]+)?[ 　.．:：])";
constexpr std::u16string_view kJapaneseTable =
    uR"(^表[ 　]?[0-9０-９]+([.．\-－][0-9０-９]+)?[ 　.．:：])";
constexpr std::u16string_view kJapaneseParagraph = uR"([。．]\n)";
// "[3] 山田: …", "3) 山田: …", "（3）山田"; a running line that a cut left starting with
// "19)." is none.
constexpr std::u16string_view kNumberedReference =
    uR"(^(\[[0-9]+\][ 　]?|[0-9]+\)[ 　]|（[0-9]+）)\S)";
constexpr std::u16string_view kPageNumber =
    uR"(^[ 　]*[-－–]?[ 　]*[0-9]{1,4}[ 　]*[-－–]?[ 　]*$)";

// "1 Introduction", "IV. Results"; by a letter "A. Background", "A.1 Part One" and an
// appendix's "A RESEARCH METHODS" in capitals, but never with a comma: "M. Marx, DESY,
// Hamburg" is an author's line. A table's cells ("990 A", "X X 1 1") are no heading.
constexpr std::u16string_view kEnglishSection =
    uR"(^(([0-9]+(\.[0-9]+)*\.?|[IVX]+\.)[ ]+[A-Z][A-Za-z0-9 ,:;'’\-–&()/]{1,70})"
    uR"(|[A-Z]((\.[0-9]+)+\.?|\.)[ ]+[A-Z][A-Za-z0-9 :;'’\-–&()/]{1,70})"
    uR"(|[A-Z][ ]+[A-Z]{2,}[A-Z0-9 :;'’\-–&()/]{0,70})$)";
// "[3] A. Author, …"; not a running line that begins with a citation: "[11], a book
// [22] and …", "[26] and [25] …".
constexpr std::u16string_view kEnglishReference =
    uR"(^\[[0-9]+\][ ]?(?!(and|or|in|to)\b)[^\s,;.:)\]–—-])";
constexpr std::u16string_view kEnglishFigure = uR"(^(Figure|Fig\.|FIGURE|FIG\.)[ ]?[0-9]+[.:])";
// "Table 2: …", or IEEE's "TABLE II" on a line of its own; not "Table 2 lists …".
constexpr std::u16string_view kEnglishTable =
    uR"(^(Table[ ]?[0-9]+[.:]|TABLE[ ]?([0-9]+|[IVX]+)([.:]|$)))";

constexpr std::array kJapaneseJournal{
    Rule{K::Content, false, u""},
    Rule{K::Title, false, u""},
    Rule{K::Author, false, u""},
    Rule{K::Abstract, true, uR"(^(概要|要旨|あらまし)[：:\s　]*)"},
    Rule{K::Keyword, true, uR"(^(キーワード|Keywords?|KEYWORDS?)[：:\s　])"},
    Rule{K::Chapter, false, u""},
    Rule{K::Section, true, kJapaneseSection},
    Rule{K::FigCaption, true, kJapaneseFigure},
    Rule{K::TabCaption, true, kJapaneseTable},
    Rule{K::Footnote, true, uR"(^[*＊†‡][0-9０-９]*[ 　])"},
    Rule{K::Header, true, uR"(^(Vol\. [0-9]+ No\. |[0-9]+[^0-9]+[0-9]{4})$)"},
    Rule{K::Footer, true, uR"(^\-\-[0-9]+)"},
    Rule{K::References, true, kNumberedReference},
    Rule{K::Paragraph, true, kJapaneseParagraph},
    Rule{K::Sentence, false, u""},
};

constexpr std::array kJapaneseThesis{
    Rule{K::Content, true, uR"(^目[ 　]*次$)"},
    Rule{K::Title, false, u""},
    Rule{K::Author, false, u""},
    Rule{K::Abstract, true, uR"(^(概要|要旨|梗概|論文要旨)$)"},
    Rule{K::Keyword, true, uR"(^(キーワード|Keywords?)[：:\s　])"},
    Rule{K::Chapter, true, uR"(^第[0-9０-９一二三四五六七八九十]+章([ 　]|$))"},
    Rule{K::Section, true,
         uR"(^[0-9０-９]+[.．][0-9０-９]+([.．][0-9０-９]+)*[ 　]+[^。．、，]{1,40}$)"},
    Rule{K::FigCaption, true, kJapaneseFigure},
    Rule{K::TabCaption, true, kJapaneseTable},
    Rule{K::Footnote, false, u""},
    Rule{K::Header, false, u""},
    Rule{K::Footer, true, kPageNumber},
    Rule{K::References, true, kNumberedReference},
    Rule{K::Paragraph, true, kJapaneseParagraph},
    Rule{K::Sentence, false, u""},
};

constexpr std::array kEnglishPaper{
    Rule{K::Content, false, u""},
    Rule{K::Title, false, u""},
    Rule{K::Author, false, u""},
    Rule{K::Abstract, true, uR"(^(Abstract|ABSTRACT)([ .:—–-]|$))"},
    Rule{K::Keyword, true, uR"(^(Keywords|KEYWORDS|Index Terms|CCS Concepts)([ .:—–-]|$))"},
    Rule{K::Chapter, false, u""},
    Rule{K::Section, true, kEnglishSection},
    Rule{K::FigCaption, true, kEnglishFigure},
    Rule{K::TabCaption, true, kEnglishTable},
    Rule{K::Footnote, true, uR"(^[*†‡§¶][ ]?[A-Z])"},
    Rule{K::Header, false, u""},
    Rule{K::Footer, true, uR"(^[0-9]{1,4}$)"},
    Rule{K::References, true, kEnglishReference},
    Rule{K::Paragraph, false, kJapaneseParagraph},
    Rule{K::Sentence, false, u""},
};

constexpr std::array kArxivPreprint{
    Rule{K::Content, false, u""},
    Rule{K::Title, false, u""},
    Rule{K::Author, false, u""},
    Rule{K::Abstract, true, uR"(^(Abstract|ABSTRACT)([ .:—–-]|$))"},
    Rule{K::Keyword, true, uR"(^(Keywords|KEYWORDS|Index Terms)([ .:—–-]|$))"},
    Rule{K::Chapter, false, u""},
    Rule{K::Section, true, kEnglishSection},
    Rule{K::FigCaption, true, kEnglishFigure},
    Rule{K::TabCaption, true, kEnglishTable},
    Rule{K::Footnote, true, uR"(^[*†‡§¶][ ]?[A-Z])"},
    // The identifier stamped along the first page's margin.
    Rule{K::Header, true, uR"(^arXiv:[0-9]{4}\.[0-9]{4,5}(v[0-9]+)?)"},
    Rule{K::Footer, true, uR"(^[0-9]{1,4}$)"},
    Rule{K::References, true,
         uR"(^\[([0-9]+|[A-Z][A-Za-z+]*[0-9]{2}[a-z]?)\][ ]?(?!(and|or|in|to)\b)[^\s,;.:)\]–—-])"},
    Rule{K::Paragraph, false, kJapaneseParagraph},
    Rule{K::Sentence, false, u""},
};

// Chapters and dotted sections as manuals number them; a single-level "1. …" is a step
// of a list, not a heading. Manuals made from DocBook put no-break spaces after the
// numbers (\s takes them), and indent their captions; a Japanese chapter heading may
// run on right after 章.
constexpr std::array kNumberedManual{
    Rule{K::Content, true, uR"(^(Table of Contents|Contents|目次)$)"},
    Rule{K::Title, false, u""},
    Rule{K::Author, false, u""},
    Rule{K::Abstract, false, u""},
    Rule{K::Keyword, false, u""},
    Rule{K::Chapter, true,
         uR"(^(Chapter\s[0-9]+\.?\s|Appendix\s[A-Z]\.?\s|第\s?[0-9０-９]+\s?章|付録\s?[A-Z]))"},
    Rule{K::Section, true, uR"(^[0-9A-Z]+\.[0-9]+(\.[0-9]+)*\.?\s+\S)"},
    Rule{K::FigCaption, true, uR"(^\s*(Figure\s[0-9]+(\.[0-9]+)*\.|図\s?[0-9]+(\.[0-9]+)*\.?)\s)"},
    Rule{K::TabCaption, true, uR"(^\s*(Table\s[0-9]+(\.[0-9]+)*\.|表\s?[0-9]+(\.[0-9]+)*\.?)\s)"},
    Rule{K::Footnote, false, u""},
    Rule{K::Header, false, u""},
    Rule{K::Footer, false, u""},
    Rule{K::References, false, u""},
    Rule{K::Paragraph, true, kJapaneseParagraph},
    Rule{K::Sentence, false, u""},
};

constexpr std::array kPresets{
    RulePreset{"ja-journal", u"日本語の論文誌（2段組）", "Japanese journal paper (two columns)",
               kJapaneseJournal},
    RulePreset{"ja-thesis", u"日本語の学位論文・報告書", "Japanese thesis or report",
               kJapaneseThesis},
    RulePreset{"en-paper", u"英語の論文誌・国際会議論文", "English journal or conference paper",
               kEnglishPaper},
    RulePreset{"arxiv", u"arXiv のプレプリント", "arXiv preprint", kArxivPreprint},
    RulePreset{"manual", u"章番号のあるマニュアル", "Manual with numbered chapters",
               kNumberedManual},
};

}  // namespace

Configuration RulePreset::configuration(std::optional<engine::OutputMode> mode) const {
    Configuration configuration = Configuration::builtIn();
    configuration.mode = mode;
    for (const Rule& rule : rules) {
        const auto index = static_cast<std::size_t>(rule.kind);
        configuration.uses[index] = rule.use;
        configuration.patterns[index] = rule.pattern;
    }
    return configuration;
}

std::span<const RulePreset> rulePresets() { return kPresets; }

const RulePreset* findRulePreset(std::string_view name) {
    const auto found = std::ranges::find(kPresets, name, &RulePreset::name);
    return found == kPresets.end() ? nullptr : &*found;
}

}  // namespace zunvelo::settings
