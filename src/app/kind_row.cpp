/*
 * Gives a kind's window row its caption and the object names by which its check box and edit box
 * are found.
 */
#include "app/kind_row.h"

namespace zunvelo::app {

static QString lowerCamelName(engine::ElementKind kind) {
    const std::string_view name = kindInfo(kind).name;
    QString text = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    // Lowers the first letter alone, "FigCaption" to "figCaption"; the name must hold at least one
    // character.
    text[0] = text[0].toLower();
    return text;
}

QString captionOf(engine::ElementKind kind) {
    const std::u16string_view caption = kindRow(kind).caption;
    return QString::fromUtf16(caption.data(), static_cast<qsizetype>(caption.size()));
}

QString checkBoxName(engine::ElementKind kind) {
    return lowerCamelName(kind) + QStringLiteral("Check");
}

QString editBoxName(engine::ElementKind kind) {
    return lowerCamelName(kind) + QStringLiteral("Edit");
}

}  // namespace zunvelo::app
