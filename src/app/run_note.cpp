/*
 * Builds a file's note by joining short parts with commas: the code page first, then the remark
 * about fresh recognition, the PDF page counts, and last either the reason for a failure or the
 * counts of substituted characters. Empty parts are dropped on the way, so the helpers return an
 * empty string to say nothing. The notice follows at the end, and only for a result marked Ok.
 */
#include "app/run_note.h"

#include "app/message_text.h"
#include "decode/code_page_list.h"

#include <QCoreApplication>

namespace zunvelo::app {

// The page the file before was read with did not fit this file, which was recognised anew.
constexpr const char* kRecognisedAfreshNote =
    QT_TRANSLATE_NOOP("RunNote", "前のファイルの文字コードでは読めないため自動判別");

// Used only for a failed result that carries no message of its own. There is no default label, so
// a compiler can warn when a new enumerator is left out here.
static QString fallbackReason(platform::Failure failure) {
    switch (failure) {
    case platform::Failure::None: return {};
    case platform::Failure::NameTooLong:
        return QCoreApplication::translate("RunNote", "出力ファイル名が長すぎます");
    case platform::Failure::CannotRead:
    case platform::Failure::TooLarge:
        return QCoreApplication::translate("RunNote", "読み込めません");
    case platform::Failure::CannotWrite:
        return QCoreApplication::translate("RunNote", "書き込めません");
    case platform::Failure::NotSupported:
        return QCoreApplication::translate("RunNote", "対応していない文字コードです");
    case platform::Failure::SearchError:
        return QCoreApplication::translate("RunNote", "パターンの検索に失敗しました");
    case platform::Failure::Unexpected:
        return QCoreApplication::translate("RunNote", "処理できませんでした");
    case platform::Failure::Cancelled: return QStringLiteral("cancelled");
    }
    // Reached only by a value outside the enumerators; the empty text adds nothing to the note.
    return {};
}

// "932: Japanese (Shift-JIS)" says more to a reader than the bare number.
static QString codePageText(int codePage) {
    // With no text for page 0 the note starts at its next part, without a leading comma.
    if (codePage == 0) return {};
    if (const decode::CodePageEntry* entry = decode::findCodePage(codePage))
        return QString::fromUtf8(entry->text.data(), static_cast<qsizetype>(entry->text.size()));
    // A page outside the list is still shown, by its number alone.
    return QString::number(codePage);
}

static QString pagesText(int count) {
    return count == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(count);
}

// "3 文字を ? に置換（• U+2022 ×2、⟨ U+27E8 ×1）", then the characters written as close
// ones, counted apart.
template <typename Append>
static void appendSubstitutions(const engine::CharacterTally& characters, const Append& append) {
    if (characters.replaced > 0) {
        QString named;
        for (const engine::CharacterCount& count :
             characters.mostReplaced(engine::kNamedCharacters)) {
            if (!named.isEmpty()) named += QStringLiteral("、");
            named += QString::fromStdString(countText(count));
        }
        // The ellipsis tells that more distinct characters were replaced than are named here.
        if (characters.replacedCharacters.size() > engine::kNamedCharacters)
            named += QStringLiteral("…");
        // The count goes in first and the names last: arg() scans the text it is called on for
        // markers, so a percent sign among the names is not taken for one.
        append(QCoreApplication::translate("RunNote", "%1 文字を ? に置換（%2）")
                   .arg(characters.replaced)
                   .arg(named));
    }
    if (characters.bestFit > 0)
        append(QCoreApplication::translate("RunNote", "%1 文字を代替文字に置換")
                   .arg(characters.bestFit));
    if (characters.nearest > 0)
        append(QCoreApplication::translate("RunNote", "%1 文字を近い文字に置換")
                   .arg(characters.nearest));
}

QString runNote(const run::RunResult& result) {
    QString note = codePageText(result.codePage);
    auto append = [&note](const QString& part) {
        if (part.isEmpty()) return;
        note += note.isEmpty() ? part : QStringLiteral(", ") + part;
    };
    if (result.recognisedAfresh)
        append(QCoreApplication::translate("RunNote", kRecognisedAfreshNote));
    // A PDF that could not be opened has no pages to tell of.
    if (result.pdf && result.pdf->count > 0) {
        append(QStringLiteral("PDF, ") + pagesText(result.pdf->count));
        // Pages without text are told only beside an Ok mark, for example "PDF, 12 pages, 2 pages
        // without text".
        if (result.mark() == platform::Mark::Ok && result.pdf->withoutText > 0)
            append(pagesText(result.pdf->withoutText) + QStringLiteral(" without text"));
    }
    if (result.mark() == platform::Mark::Failed) {
        append(result.message.empty() ? fallbackReason(result.failure)
                                      : messageText(result.message));
    } else {
        appendSubstitutions(result.characters, append);
    }
    if (result.mark() == platform::Mark::Ok) append(messageText(result.notice));
    return note;
}

}  // namespace zunvelo::app
