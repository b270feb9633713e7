/*
 * Turns a message id and its values into the words the window shows. A constant table holds a form
 * for each id at the index equal to the id's number, and a compile-time check keeps that order, so
 * finding a form is plain indexing. messageForm picks the form and passes it through Qt's
 * translation where the entry asks for that; messageText then has fillMessageForm work the
 * message's values into it. Translation has to come before filling, because the unfilled form is
 * the key under which a translation is found.
 */
#include "app/message_text.h"

#include "app/utf8_text.h"

#include <QCoreApplication>

#include <array>
#include <cstddef>

namespace zunvelo::app {
namespace {

// An entry written with two values is a translated one, since the flag defaults to true. Its form
// also needs QT_TRANSLATE_NOOP around it: the macro leaves the text as it is and only marks it for
// lupdate, under the context that messageForm looks up. Entries with false skip both the marking
// and the lookup.
struct MessageWords {
    // Repeats what the entry's position already says, so that inIdOrder can compare the two;
    // messageForm goes by position alone.
    platform::MessageId id;
    const char* form;  // UTF-8, for fillMessageForm()
    // Whether the English window translates it: the dialogs' texts read the same in both.
    bool translated = true;
};

// One entry per MessageId, in its order.
constexpr std::array<MessageWords, platform::kMessageIdCount> kWords{{
    {platform::MessageId::None, "", false},
    {platform::MessageId::NameTooLong,
     "整形済みテキストファイルのファイル名の長さが260文字を超えたので保存できませんでした。",
     false},
    {platform::MessageId::DetectionFailed, "文字コードの自動推定ができませんでした。", false},
    {platform::MessageId::ConversionFailed, "文字コードの変換ができませんでした。", false},
    {platform::MessageId::ReadFailed,
     QT_TRANSLATE_NOOP("MessageText", "「{file}」を読み込めませんでした（{detail}）")},
    {platform::MessageId::InputIsFolder,
     QT_TRANSLATE_NOOP("MessageText", "「{file}」はフォルダーなので読み込めません")},
    {platform::MessageId::InputIsDevice,
     QT_TRANSLATE_NOOP("MessageText",
                       "「{file}」はデバイスなどで、通常のファイルではないため読み込めません")},
    {platform::MessageId::FileTooLargeForMemory,
     QT_TRANSLATE_NOOP("MessageText",
                       "「{file}」（{size} バイト）は大きすぎてメモリーに読み込めません")},
    {platform::MessageId::FileBeyondLimit,
     QT_TRANSLATE_NOOP("MessageText",
                       "「{file}」（{size} バイト）は大きすぎます（上限は {limit} バイト）")},
    {platform::MessageId::InputBeyondLimit,
     QT_TRANSLATE_NOOP("MessageText", "「{file}」は大きすぎます（上限は {limit} バイト）")},
    {platform::MessageId::CannotRead,
     QT_TRANSLATE_NOOP("MessageText", "「{file}」から読み込めませんでした（{detail}）")},
    {platform::MessageId::StreamBeyondLimit,
     QT_TRANSLATE_NOOP("MessageText",
                       "「{file}」は大きすぎて読み込めません（上限は {limit} バイト）")},
    {platform::MessageId::StreamTooLargeForMemory,
     QT_TRANSLATE_NOOP("MessageText",
                       "「{file}」は大きすぎてメモリーに読み込めません（{size} バイト超）")},
    {platform::MessageId::TextTooLargeForMemory,
     QT_TRANSLATE_NOOP("MessageText", "[「{file}」: ]テキストが大きすぎてメモリーに収まりません")},
    {platform::MessageId::CodePageNotSupported,
     QT_TRANSLATE_NOOP("MessageText",
                       "[「{file}」: ]文字コード {codePageName} には対応していません")},
    {platform::MessageId::ConverterUnavailable,
     QT_TRANSLATE_NOOP("MessageText",
                       "[「{file}」: ]文字コード {codePage} の変換器を開けませんでした")},
    {platform::MessageId::PdfTooLarge,
     QT_TRANSLATE_NOOP("MessageText", "[「{file}」: ]PDF が大きすぎて読み込めません")},
    {platform::MessageId::PdfLocked,
     QT_TRANSLATE_NOOP("MessageText", "[「{file}」: ]PDF がパスワードで保護されています")},
    {platform::MessageId::PdfNotOpened,
     QT_TRANSLATE_NOOP(
         "MessageText",
         "[「{file}」: ]PDF が壊れているか途中で切れています（poppler が開けませんでした）")},
    {platform::MessageId::PdfDamaged,
     QT_TRANSLATE_NOOP("MessageText",
                       "[「{file}」: ]PDF が壊れているか途中で切れています（{detail}）")},
    {platform::MessageId::PdfNoPages,
     QT_TRANSLATE_NOOP("MessageText",
                       "[「{file}」: ]PDF が壊れているか途中で切れています（ページがありません）")},
    {platform::MessageId::PdfPageMissing,
     QT_TRANSLATE_NOOP("MessageText",
                       "[「{file}」: ]PDF が壊れているか途中で切れています"
                       "（{pageCount} ページ中 {page} ページ目を読めません[: {detail}]）")},
    {platform::MessageId::PdfOutOfTime,
     QT_TRANSLATE_NOOP("MessageText", "[「{file}」: ]PDF の読み込みに時間がかかりすぎました"
                                      "（{pageCount} ページ中 {page} ページ目で中止）")},
    {platform::MessageId::PdfTextTooLarge,
     QT_TRANSLATE_NOOP("MessageText", "[「{file}」: ]PDF のテキストが大きすぎます")},
    {platform::MessageId::PdfUnmapped,
     QT_TRANSLATE_NOOP("MessageText", "[「{file}」: ]PDF のフォントから文字が得られません"
                                      "（文字の対応がなく、字形の番号だけです）")},
    {platform::MessageId::PdfNoText,
     QT_TRANSLATE_NOOP("MessageText",
                       "[「{file}」: ]PDF にテキスト層がありません（スキャンしたページ？）")},
    {platform::MessageId::PdfNotReadable,
     QT_TRANSLATE_NOOP(
         "MessageText",
         "[「{file}」: ]この Zunvelo は poppler なしで作られたため PDF を読めません")},
    {platform::MessageId::PdfPageDrawsTooMuch,
     QT_TRANSLATE_NOOP(
         "MessageText",
         "[「{file}」: ]PDF の {page} ページ目の描画命令が {limit} MB を超えています")},
    {platform::MessageId::PdfPageTooManyCharacters,
     QT_TRANSLATE_NOOP("MessageText",
                       "[「{file}」: ]PDF の {page} ページ目の文字数が {limit} を超えています")},
    {platform::MessageId::PdfPageTooSlow,
     QT_TRANSLATE_NOOP(
         "MessageText",
         "[「{file}」: ]PDF の {page} ページ目の読み込みに {limit} 秒以上かかりました")},
    {platform::MessageId::PatternTooComplexAtLine,
     QT_TRANSLATE_NOOP("MessageText",
                       "{kind}: パターンがこのテキストには複雑すぎます（{place} 行目）")},
    {platform::MessageId::PatternTooComplexAtElement,
     QT_TRANSLATE_NOOP("MessageText",
                       "{kind}: パターンがこのテキストには複雑すぎます（{place} 番目の要素）")},
    {platform::MessageId::PatternFailedAtLine,
     QT_TRANSLATE_NOOP("MessageText",
                       "{kind}: {place} 行目でパターンを検索できませんでした（{detail}）")},
    {platform::MessageId::PatternFailedAtElement,
     QT_TRANSLATE_NOOP("MessageText",
                       "{kind}: {place} 番目の要素でパターンを検索できませんでした（{detail}）")},
    {platform::MessageId::PatternInvalid,
     QT_TRANSLATE_NOOP("MessageText", "{kind}: 「{other}」を解釈できません（{detail}）")},
    {platform::MessageId::PatternInvalidAt,
     QT_TRANSLATE_NOOP("MessageText",
                       "{kind}: 「{other}」の位置 {place} で解釈できません（{detail}）")},
    {platform::MessageId::CannotWrite,
     QT_TRANSLATE_NOOP("MessageText", "「{file}」に書き込めませんでした（{detail}）")},
    {platform::MessageId::BesideSpecialFile,
     QT_TRANSLATE_NOOP("MessageText", "「{file}」は通常のファイルではないため、"
                                      "その隣には整形済みファイルを書き込みません")},
    {platform::MessageId::OutputIsInput,
     QT_TRANSLATE_NOOP("MessageText",
                       "「{file}」に書き込むと入力ファイルを置き換えてしまうため書き込みません")},
    {platform::MessageId::TargetNotRegular,
     QT_TRANSLATE_NOOP("MessageText",
                       "「{file}」に書き込めません"
                       "（[リンク先の「{other}」|それ]は通常のファイルではありません）")},
    {platform::MessageId::TargetIsFolder,
     QT_TRANSLATE_NOOP(
         "MessageText",
         "「{file}」に書き込めません（[リンク先の「{other}」|それ]はフォルダーです）")},
    {platform::MessageId::LinkNotFollowed,
     QT_TRANSLATE_NOOP("MessageText",
                       "「{file}」に書き込めません（[「{other}」は]"
                       "共有フォルダーにある他のユーザーのリンクなので、たどりません）")},
    {platform::MessageId::OwnerNotKept,
     QT_TRANSLATE_NOOP("MessageText", "「{file}」: 置き換えたファイルの所有者を保てず、"
                                      "新しいファイルはこのユーザーのものです"
                                      "（ユーザー {owner}、グループ {group}: {detail}）")},
    {platform::MessageId::OutOfMemory,
     QT_TRANSLATE_NOOP("MessageText", "[「{file}」: ]メモリーが足りません")},
    {platform::MessageId::Unexpected,
     QT_TRANSLATE_NOOP("MessageText", "処理できませんでした（{detail}）")},
    // The intake's own word for a cancelled file, the same in both languages.
    {platform::MessageId::Cancelled, "cancelled", false},
    {platform::MessageId::CannotFormat,
     QT_TRANSLATE_NOOP("MessageText", "「{file}」を整形できませんでした[（{detail}）]")},
}};

// Compares each entry's id with its index while compiling. If the entries of NameTooLong and
// DetectionFailed changed places, index 1 would hold the id numbered 2 and the answer would be
// false.
constexpr bool inIdOrder() {
    // The loop runs over the array's full size, not just the entries written out. Should
    // kMessageIdCount grow without a new entry, the last element is filled with zeros; its id is
    // then that of None, which differs from its index, so the gap is found too.
    for (std::size_t i = 0; i < kWords.size(); ++i) {
        if (static_cast<std::size_t>(kWords[i].id) != i) return false;
    }
    return true;
}
// messageForm relies on this: with an entry out of place it would return another message's words
// and nothing at run time would notice. A new id therefore needs its entry at the same position as
// in the enumeration.
static_assert(inIdOrder(), "one entry per MessageId, in its order");

}  // namespace

// The result still has its placeholders and bracketed parts, so it is not yet fit to show;
// messageText takes it on from here.
QString messageForm(platform::MessageId id) {
    // The bounds-checked at() throws std::out_of_range for a number past the table, where plain
    // indexing would read beyond it.
    const MessageWords& words = kWords.at(static_cast<std::size_t>(id));
    // The form of None is empty and leaves here, as do the texts that read the same in both
    // languages, without asking a translator.
    if (!words.translated) return QString::fromUtf8(words.form);
    // The context has to be the one given to QT_TRANSLATE_NOOP, or the lookup misses. When no
    // installed translator knows the form, Qt returns the source text itself, which is how the
    // Japanese window gets its words.
    return QCoreApplication::translate("MessageText", words.form);
}

// For a message with the id PdfNoPages, messageForm gives the form in the window's language, with
// {file} still in it, and fillMessageForm gets that form together with the message that holds the
// values.
QString messageText(const platform::Message& message) {
    // A message that holds nothing ends here with a null QString, for which isEmpty() is true.
    if (message.empty()) return {};
    // The form goes to UTF-8 for the filling and the filled text comes back to a QString, because
    // fillMessageForm works on UTF-8 and not on Qt's strings.
    return fromUtf8(fillMessageForm(messageForm(message.id).toStdString(), message));
}

}  // namespace zunvelo::app
