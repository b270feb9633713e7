/*
 * Builds the help pages as HTML and shows one of them in a text browser. pageText picks the
 * builder: the guide joins the table of explanations and examples with each kind's built-in
 * pattern, the keys page is one translated text, and the about page fills in library versions.
 * Patterns first get their edge spaces marked and are then escaped. The constructor sets the text
 * once, so an open page keeps the language it was made in.
 */
#include "app/help_window.h"

#include "app/kind_row.h"
#include "engine/element_kind.h"
#include "version.h"

#include <QCoreApplication>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <boost/version.hpp>
#include <unicode/uversion.h>

namespace zunvelo::app {
namespace {

// What each kind is, and a rule of its kind that a user may start from.
struct KindHelp {
    engine::ElementKind kind;
    // Only marked for translation in the table; guide() looks the translation up each time it
    // builds the page.
    const char* what;
    const char* example;
};

// One entry per kind, in the window's row order.
const KindHelp kKindHelp[] = {
    {engine::ElementKind::Content, QT_TRANSLATE_NOOP("HelpWindow", "目次の行"), R"(^目次$)"},
    {engine::ElementKind::Title, QT_TRANSLATE_NOOP("HelpWindow", "論文の題名"), R"(^題目[：:])"},
    {engine::ElementKind::Author, QT_TRANSLATE_NOOP("HelpWindow", "著者の行"), R"(^著者[：:])"},
    {engine::ElementKind::Abstract, QT_TRANSLATE_NOOP("HelpWindow", "概要"),
     R"(^(概要|Abstract)[：:\s])"},
    {engine::ElementKind::Keyword, QT_TRANSLATE_NOOP("HelpWindow", "キーワード"),
     R"(^(キーワード|Keywords)[：:\s])"},
    {engine::ElementKind::Chapter, QT_TRANSLATE_NOOP("HelpWindow", "章の見出し"),
     R"(^第[0-9０-９]+章)"},
    {engine::ElementKind::Section, QT_TRANSLATE_NOOP("HelpWindow", "節の見出し"),
     R"(^[0-9]+(\.[0-9]+)*[ 　][^。]{1,40}$)"},
    {engine::ElementKind::Paragraph,
     QT_TRANSLATE_NOOP("HelpWindow", "段落の終わり（行末の改行 \\n まで見ます）"), R"([。．]\n)"},
    {engine::ElementKind::FigCaption, QT_TRANSLATE_NOOP("HelpWindow", "図の説明"),
     R"(^図[ ]?[0-9]+)"},
    {engine::ElementKind::TabCaption, QT_TRANSLATE_NOOP("HelpWindow", "表の説明"),
     R"(^表[ ]?[0-9]+)"},
    {engine::ElementKind::Footnote, QT_TRANSLATE_NOOP("HelpWindow", "脚注"), R"(^[*＊†][0-9]*)"},
    {engine::ElementKind::Header, QT_TRANSLATE_NOOP("HelpWindow", "ページの上の欄外（誌名、巻号）"),
     R"(^Vol\. [0-9]+)"},
    {engine::ElementKind::Footer, QT_TRANSLATE_NOOP("HelpWindow", "ページの下の欄外（ページ番号）"),
     R"(^[0-9]{1,4}$)"},
    {engine::ElementKind::References, QT_TRANSLATE_NOOP("HelpWindow", "参考文献の項目"),
     R"(^\[[0-9]+\])"},
    {engine::ElementKind::Sentence, QT_TRANSLATE_NOOP("HelpWindow", "拡張整形で文を区切る位置"),
     R"([。．！？])"},
};

// The pattern is escaped before the tags go round it, so that `<` or `&` in a rule shows as text
// and does not become markup.
QString code(const QString& pattern) {
    return QStringLiteral("<code>%1</code>")
        .arg(HelpWindow::withVisibleEdgeSpaces(pattern).toHtmlEscaped());
}

QString guide() {
    QString rows;
    for (const KindHelp& help : kKindHelp) {
        const std::u16string_view builtIn = kindInfo(help.kind).defaultPattern;
        const QString builtInText =
            builtIn.empty()
                ? QCoreApplication::translate("HelpWindow", "なし")
                : code(QString::fromUtf16(builtIn.data(), static_cast<qsizetype>(builtIn.size())));
        // One arg call with four values replaces all markers in a single pass. Chained calls would
        // search the inserted texts too, and a `%` with a digit in a pattern could be taken for a
        // marker.
        rows += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(captionOf(help.kind).toHtmlEscaped(),
                         QCoreApplication::translate("HelpWindow", help.what).toHtmlEscaped(),
                         code(QString::fromUtf8(help.example)), builtInText);
    }
    // These texts carry their own markup and go in unescaped, so a translation must keep the tags
    // balanced.
    return QCoreApplication::translate(
               "HelpWindow",
               "<h3>行の種類と規則</h3>"
               "<p>規則は行ごとに試す正規表現（Boost の Perl "
               "形式）です。チェックした種類の規則が取った行は"
               "その種類になり、どの規則も取らない行は本文としてつながります。"
               "<code>^</code> は行の始まり、<code>$</code> は行の終わり、<code>[0-9]+</code> "
               "は数字の並び、"
               "<code>\\.</code> はピリオドそのものです。</p>"
               "<p>パターンの始めと終わりの空白も文字として比べます。ここでは空白を <code>␣</code> "
               "で表します。"
               "組み込みの Section の規則は空白で終わるため、「1. "
               "に関しては…」のような箇条書きも取ります。</p>") +
           QStringLiteral("<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">") +
           QCoreApplication::translate("HelpWindow",
                                       "<tr><th>種類</th><th>どんな行か</th><th>規則の例</"
                                       "th><th>組み込みの規則</th></tr>") +
           rows + QStringLiteral("</table>") +
           QCoreApplication::translate(
               "HelpWindow",
               "<p>規則を書かずに作ることもできます。プレビューの「行」タブで行を選び、右クリック"
               "（または Ctrl+R）で「これを … に」を選ぶと、選んだ行を取る規則が提案されます。"
               "規則メニューには、よくある体裁の規則集があります。</p>");
}

// The table is fixed text and is not derived from the window's shortcuts; a shortcut that changes
// has to be changed here as well.
QString keys() {
    return QCoreApplication::translate(
        "HelpWindow",
        "<h3>キー</h3><table cellpadding=\"3\">"
        "<tr><td>Enter</td><td>設定を保存してウィンドウを閉じる</td></tr>"
        "<tr><td>Esc</"
        "td><td>設定を保存してウィンドウを閉じる（ファイルの整形中は整形を止める）</td></tr>"
        "<tr><td>Ctrl+O</td><td>ファイルを開いて整形する</td></tr>"
        "<tr><td>Ctrl+V</td><td>クリップボードのテキストを整形する</td></tr>"
        "<tr><td>Ctrl+Shift+C</td><td>整形結果をコピーする</td></tr>"
        "<tr><td>Ctrl+P</td><td>プレビューを表示する・隠す</td></tr>"
        "<tr><td>Ctrl+R</td><td>「行」タブで選んだ行から規則を作る</td></tr>"
        "<tr><td>F1</td><td>この説明</td></tr></table>");
}

QString about() {
    // The macro packs three numbers as major * 100000 + minor * 100 + patch. A value of 123456
    // would give 1, then 1234 % 1000 = 234, then 56, shown as 1.234.56.
    const QString boost = QStringLiteral("%1.%2.%3")
                              .arg(BOOST_VERSION / 100000)
                              .arg(BOOST_VERSION / 100 % 1000)
                              .arg(BOOST_VERSION % 100);
    // qVersion() names the Qt library loaded at run time, while the Boost and ICU numbers come
    // from the headers used for the build.
    QString libraries =
        QStringLiteral("<li>Qt %1 (LGPL-3.0)</li><li>Boost.Regex %2 (BSL-1.0)</li>"
                       "<li>ICU %3 (Unicode License)</li>"
                       "<li>uchardet (MPL-1.1, GPL-2.0-or-later or LGPL-2.1-or-later)</li>"
                       "<li>iconv, GNU C Library (LGPL-2.1-or-later)</li>"
                       "<li>nlohmann/json, in zunvelo-cli (MIT)</li>")
            .arg(QString::fromLatin1(qVersion()), boost, QStringLiteral(U_ICU_VERSION));
#if ZUNVELO_READS_PDF
    libraries += QStringLiteral("<li>poppler (GPL-2.0-or-later)</li>");
#endif
    return QStringLiteral("<h3>Zunvelo %1</h3>").arg(QLatin1String(kVersion)) +
           QCoreApplication::translate("HelpWindow",
                                       "<p>論文から取り出したテキストを整えます。</"
                                       "p><p>使っているライブラリとそのライセンス：</p>") +
           QStringLiteral("<ul>%1</ul>").arg(libraries);
}

}  // namespace

HelpWindow::HelpWindow(Page page, QWidget* parent)
    : QDialog(parent), m_browser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("helpWindow"));
    // The window deletes itself once closed, so it must be created with new, and a plain pointer
    // to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setHtml(pageText(page));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    switch (page) {
    case Page::Guide:
        setWindowTitle(QCoreApplication::translate("HelpWindow", "規則の書き方"));
        resize(720, 560);
        break;
    case Page::Keys:
        setWindowTitle(QCoreApplication::translate("HelpWindow", "キー"));
        resize(480, 320);
        break;
    case Page::About:
        setWindowTitle(QCoreApplication::translate("HelpWindow", "Zunvelo について"));
        resize(420, 320);
        break;
    }
}

QString HelpWindow::pageText(Page page) {
    switch (page) {
    case Page::Guide: return guide();
    case Page::Keys: return keys();
    case Page::About: return about();
    }
    // Reached only by a value that is none of the enumerators; the page is then empty.
    return {};
}

// Counts the spaces at both ends and puts as many marks round the unchanged middle: for " a b "
// first is 1 and last is 4, which gives "␣a b␣". Only U+0020 counts, so a tab or a full-width
// space at an edge stays as it is.
QString HelpWindow::withVisibleEdgeSpaces(const QString& pattern) {
    qsizetype first = 0;
    while (first < pattern.size() && pattern[first] == u' ') ++first;
    // Stopping at `first` keeps a pattern of spaces alone from being counted twice: with three
    // spaces both end at 3, and the result is three marks, not six.
    qsizetype last = pattern.size();
    while (last > first && pattern[last - 1] == u' ') --last;
    return QString(first, u'␣') + pattern.mid(first, last - first) +
           QString(pattern.size() - last, u'␣');
}

}  // namespace zunvelo::app
