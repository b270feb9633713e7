#include "app/japanese_font.h"

#include <QFontMetrics>
#include <QString>

namespace zunvelo::app {

static bool hasJapaneseGlyphs(const QFont& font) {
    const QFontMetrics metrics(font);
    // Kana, kanji and a full-width sign from the window's own captions.
    for (const char32_t ch : {U'モ', U'ド', U'識', U'整', U'形', U'：'}) {
        if (!metrics.inFontUcs4(ch)) return false;
    }
    return true;
}

QFont chooseJapaneseFont(const QFont& base) {
    if (hasJapaneseGlyphs(base)) return base;
    QFont font(base);
    font.setFamily(QString::fromLatin1(kJapaneseFallbackFamily));
    return font;
}

}  // namespace zunvelo::app
