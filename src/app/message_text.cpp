#include "app/message_text.h"

#include "app/utf8_text.h"

#include <QCoreApplication>

#include <array>
#include <cstddef>

namespace zunvelo::app {
namespace {

struct MessageWords {
    MessageId id;
    const char* form;  // UTF-8, for fillMessageForm()
    // Whether the English window translates it: the dialogs' texts read the same in both.
    bool translated = true;
};

// One entry per MessageId, in its order.
constexpr std::array<MessageWords, kMessageIdCount> kWords{{
    {MessageId::None, "", false},
    {MessageId::NameTooLong,
     "整形済みテキストファイルのファイル名の長さが260文字を超えたので保存できませんでした。",
     false},
    {MessageId::DetectionFailed, "文字コードの自動推定ができませんでした。", false},
    {MessageId::ConversionFailed, "文字コードの変換ができませんでした。", false},
    {MessageId::ReadFailed,
     QT_TRANSLATE_NOOP("MessageText", "「{file}」を読み込めませんでした（{detail}）")},
    {MessageId::InputIsFolder,
     QT_TRANSLATE_NOOP("MessageText", "「{file}」はフォルダーなので読み込めません")},
    {MessageId::InputIsDevice,
     QT_TRANSLATE_NOOP("MessageText",
                       "「{file}」はデバイスなどで、通常のファイルではないため読み込めません")},
    {MessageId::FileTooLargeForMemory,
     QT_TRANSLATE_NOOP("MessageText",
                       "「{file}」（{size} バイト）は大きすぎてメモリーに読み込めません")},
    {MessageId::FileBeyondLimit,
     QT_TRANSLATE_NOOP("MessageText",
                       "「{file}」（{size} バイト）は大きすぎます（上限は {limit} バイト）")},
    {MessageId::InputBeyondLimit,
     QT_TRANSLATE_NOOP("MessageText", "「{file}」は大きすぎます（上限は {limit} バイト）")},
    {MessageId::CannotRead,
     QT_TRANSLATE_NOOP("MessageText", "「{file}」から読み込めませんでした（{detail}）")},
    {MessageId::StreamBeyondLimit,
     QT_TRANSLATE_NOOP("MessageText",
                       "「{file}」は大きすぎて読み込めません（上限は {limit} バイト）")},
    {MessageId::StreamTooLargeForMemory,
     QT_TRANSLATE_NOOP("MessageText",
                       "「{file}」は大きすぎてメモリーに読み込めません（{size} バイト超）")},
    {MessageId::TextTooLargeForMemory,
     QT_TRANSLATE_NOOP("MessageText", "[「{file}」: ]テキストが大きすぎてメモリーに収まりません")},
    {MessageId::CodePageNotSupported,
     QT_TRANSLATE_NOOP("MessageText",
                       "[「{file}」: ]文字コード {codePageName} には対応していません")},
    {MessageId::ConverterUnavailable,
     QT_TRANSLATE_NOOP("MessageText",
                       "[「{file}」: ]文字コード {codePage} の変換器を開けませんでした")},
    {MessageId::PdfTooLarge,
     QT_TRANSLATE_NOOP("MessageText", "[「{file}」: ]PDF が大きすぎて読み込めません")},
    {MessageId::PdfLocked,
     QT_TRANSLATE_NOOP("MessageText", "[「{file}」: ]PDF がパスワードで保護されています")},
    {MessageId::PdfNotOpened,
     QT_TRANSLATE_NOOP(
         "MessageText",
         "[「{file}」: ]PDF が壊れているか途中で切れています（poppler が開けませんでした）")},
    {MessageId::PdfDamaged,
     QT_TRANSLATE_NOOP("MessageText",
                       "[「{file}」: ]PDF が壊れているか途中で切れています（{detail}）")},
    {MessageId::PdfNoPages,
     QT_TRANSLATE_NOOP("MessageText",
                       "[「{file}」: ]PDF が壊れているか途中で切れています（ページがありません）")},
    {MessageId::PdfPageMissing,
     QT_TRANSLATE_NOOP("MessageText",
                       "[「{file}」: ]PDF が壊れているか途中で切れています"
                       "（{pageCount} ページ中 {page} ページ目を読めません[: {detail}]）")},
    {MessageId::PdfOutOfTime,
     QT_TRANSLATE_NOOP("MessageText", "[「{file}」: ]PDF の読み込みに時間がかかりすぎました"
                                      "（{pageCount} ページ中 {page} ページ目で中止）")},
    {MessageId::PdfTextTooLarge,
     QT_TRANSLATE_NOOP("MessageText", "[「{file}」: ]PDF のテキストが大きすぎます")},
    {MessageId::PdfUnmapped,
     QT_TRANSLATE_NOOP("MessageText", "[「{file}」: ]PDF のフォントから文字が得られません"
                                      "（文字の対応がなく、字形の番号だけです）")},
    {MessageId::PdfNoText,
     QT_TRANSLATE_NOOP("MessageText",
                       "[「{file}」: ]PDF にテキスト層がありません（スキャンしたページ？）")},
    {MessageId::PdfNotReadable,
     QT_TRANSLATE_NOOP(
         "MessageText",
         "[「{file}」: ]この Zunvelo は poppler なしで作られたため PDF を読めません")},
    {MessageId::PdfPageDrawsTooMuch,
     QT_TRANSLATE_NOOP(
         "MessageText",
         "[「{file}」: ]PDF の {page} ページ目の描画命令が {limit} MB を超えています")},
    {MessageId::PdfPageTooManyCharacters,
     QT_TRANSLATE_NOOP("MessageText",
                       "[「{file}」: ]PDF の {page} ページ目の文字数が {limit} を超えています")},
    {MessageId::PdfPageTooSlow,
     QT_TRANSLATE_NOOP(
         "MessageText",
         "[「{file}」: ]PDF の {page} ページ目の読み込みに {limit} 秒以上かかりました")},
    {MessageId::PatternTooComplexAtLine,
     QT_TRANSLATE_NOOP("MessageText",
                       "{kind}: パターンがこのテキストには複雑すぎます（{place} 行目）")},
    {MessageId::PatternTooComplexAtElement,
     QT_TRANSLATE_NOOP("MessageText",
                       "{kind}: パターンがこのテキストには複雑すぎます（{place} 番目の要素）")},
    {MessageId::PatternFailedAtLine,
     QT_TRANSLATE_NOOP("MessageText",
                       "{kind}: {place} 行目でパターンを検索できませんでした（{detail}）")},
    {MessageId::PatternFailedAtElement,
     QT_TRANSLATE_NOOP("MessageText",
                       "{kind}: {place} 番目の要素でパターンを検索できませんでした（{detail}）")},
    {MessageId::PatternInvalid,
     QT_TRANSLATE_NOOP("MessageText", "{kind}: 「{other}」を解釈できません（{detail}）")},
    {MessageId::PatternInvalidAt,
     QT_TRANSLATE_NOOP("MessageText",
                       "{kind}: 「{other}」の位置 {place} で解釈できません（{detail}）")},
    {MessageId::CannotWrite,
     QT_TRANSLATE_NOOP("MessageText", "「{file}」に書き込めませんでした（{detail}）")},
    {MessageId::BesideSpecialFile,
     QT_TRANSLATE_NOOP("MessageText", "「{file}」は通常のファイルではないため、"
                                      "その隣には整形済みファイルを書き込みません")},
    {MessageId::OutputIsInput,
     QT_TRANSLATE_NOOP("MessageText",
                       "「{file}」に書き込むと入力ファイルを置き換えてしまうため書き込みません")},
    {MessageId::TargetNotRegular,
     QT_TRANSLATE_NOOP("MessageText",
                       "「{file}」に書き込めません"
                       "（[リンク先の「{other}」|それ]は通常のファイルではありません）")},
    {MessageId::TargetIsFolder,
     QT_TRANSLATE_NOOP(
         "MessageText",
         "「{file}」に書き込めません（[リンク先の「{other}」|それ]はフォルダーです）")},
    {MessageId::LinkNotFollowed,
     QT_TRANSLATE_NOOP("MessageText",
                       "「{file}」に書き込めません（[「{other}」は]"
                       "共有フォルダーにある他のユーザーのリンクなので、たどりません）")},
    {MessageId::OwnerNotKept,
     QT_TRANSLATE_NOOP("MessageText", "「{file}」: 置き換えたファイルの所有者を保てず、"
                                      "新しいファイルはこのユーザーのものです"
                                      "（ユーザー {owner}、グループ {group}: {detail}）")},
    {MessageId::OutOfMemory,
     QT_TRANSLATE_NOOP("MessageText", "[「{file}」: ]メモリーが足りません")},
    {MessageId::Unexpected, QT_TRANSLATE_NOOP("MessageText", "処理できませんでした（{detail}）")},
    {MessageId::Cancelled, QT_TRANSLATE_NOOP("MessageText", "中止しました")},
    {MessageId::CannotFormat,
     QT_TRANSLATE_NOOP("MessageText", "「{file}」を整形できませんでした[（{detail}）]")},
}};

constexpr bool inIdOrder() {
    for (std::size_t i = 0; i < kWords.size(); ++i) {
        if (static_cast<std::size_t>(kWords[i].id) != i) return false;
    }
    return true;
}
static_assert(inIdOrder(), "one entry per MessageId, in its order");

}  // namespace

QString messageForm(MessageId id) {
    const MessageWords& words = kWords.at(static_cast<std::size_t>(id));
    if (!words.translated) return QString::fromUtf8(words.form);
    return QCoreApplication::translate("MessageText", words.form);
}

QString messageText(const Message& message) {
    if (message.empty()) return {};
    return fromUtf8(fillMessageForm(messageForm(message.id).toStdString(), message));
}

}  // namespace zunvelo::app
