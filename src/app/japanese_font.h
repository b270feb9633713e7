#pragma once
// The window's texts are Japanese; a default font without those glyphs would show boxes.

#include <QFont>

namespace zunvelo::app {

inline constexpr char kJapaneseFallbackFamily[] = "Noto Sans CJK JP";

// `base` itself when it holds the glyphs of the window's Japanese texts, otherwise the
// CJK family at the same size.
QFont chooseJapaneseFont(const QFont& base);

}  // namespace zunvelo::app
