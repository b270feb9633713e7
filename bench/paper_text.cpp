/*
 * Builds repeatable Japanese text by drawing words and titles from fixed tables with a seeded
 * generator. The main loop joins sentences into a paragraph, cuts it into lines and passes each
 * line, like each heading, to a page writer that appends to the shared output and adds headers and
 * footers as its line count demands. Every choice comes from one generator, so adding, removing or
 * reordering a draw changes all the text after it.
 */
#include "paper_text.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace zunvelo::bench {

namespace {

// A small linear congruential generator: the same text on every machine.
class Random {
public:
    std::uint32_t next() {
        // Unsigned overflow wraps the state modulo 2^64, which the generator relies on. The result
        // is the top 31 bits, since the low bits of such a generator repeat after short periods.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(m_state >> 33);
    }
    // Gives 0 to limit - 1; limit must not be zero.
    std::size_t below(std::size_t limit) { return next() % limit; }

private:
    std::uint64_t m_state = 0x5EED;
};

constexpr std::array<std::u16string_view, 40> kWords{
    u"本研究",     u"では",    u"提案手法",   u"の",       u"有効性",   u"を",     u"検証",
    u"した",       u"実験",    u"結果",       u"として",   u"精度",     u"が",     u"向上",
    u"することを", u"確認",    u"データ",     u"解析",     u"について", u"述べる", u"、",
    u"従来",       u"方式",    u"と比較して", u"処理時間", u"は",       u"約",     u"3.5%",
    u"短縮された", u"図1",     u"に示す",     u"ように",   u"モデル",   u"学習",   u"CPU",
    u"評価",       u"（表2）", u"により",     u"得られた", u"考察"};

constexpr std::array<std::u16string_view, 6> kHeadingTitles{
    u"序論", u"関連研究", u"提案手法", u"実験方法", u"結果と考察", u"おわりに"};

// One sentence of 20 to 80 characters ending in "。".
std::u16string sentence(Random& random) {
    std::u16string text;
    // A minimum, not an exact length: whole words are added until it is reached, so the last one
    // may run past it.
    const std::size_t length = 20 + random.below(60);
    while (text.size() < length) text += kWords[random.below(kWords.size())];
    text += u"。";
    return text;
}

// Keeps a reference to the output, which must outlive the writer. Without page marks it only adds
// line ends.
class PageWriter {
public:
    PageWriter(std::u16string& out, bool pageMarks) : m_out(out), m_pageMarks(pageMarks) {}

    void line(std::u16string_view text) {
        if (!m_pageMarks) {
            m_out += text;
            m_out += u"\r\n";
            return;
        }
        // A page opens only when a line arrives for it but closes right after its 40th, so no
        // empty page is begun, and a text that ends mid-page has no last footer.
        if (m_linesOnPage == 0) startPage();
        m_out += text;
        m_out += u"\r\n";
        if (++m_linesOnPage == kLinesPerPage) endPage();
    }

private:
    static constexpr int kLinesPerPage = 40;

    void startPage() {
        ++m_page;
        // The number was just raised, so the first page is 1 and takes the odd header.
        if (m_page % 2 == 0) {
            m_out += u"Vol. 12 No. \r\n";
        } else {
            m_out += std::u16string(u"12 情報処理学会論文誌 2004\r\n");
        }
    }
    void endPage() {
        m_out += u"--" + number(m_page) + u"--\r\n\f";
        // Makes the next line open a new page.
        m_linesOnPage = 0;
    }
    static std::u16string number(int value) {
        std::u16string digits;
        // Runs at least once, so 0 would give "0". For 12 it puts 2 first, then 1 in front of it.
        do {
            digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
            value /= 10;
        } while (value > 0);
        return digits;
    }

    std::u16string& m_out;
    bool m_pageMarks;
    int m_linesOnPage = 0;
    int m_page = 0;
};

std::u16string generateText(std::size_t utf16Bytes, bool pageMarks) {
    const std::size_t units = utf16Bytes / 2;
    Random random;
    std::u16string out;
    out.reserve(units + 256);
    PageWriter page(out, pageMarks);
    int section = 0;
    int subsection = 0;

    // Checked only between paragraphs, so the text ends with the whole paragraph that crosses the
    // size.
    while (out.size() < units) {
        // Every few paragraphs a numbered heading; its pattern wants a space after it.
        if (pageMarks && random.below(4) == 0) {
            // The section test makes the first heading a main one, so no subsection is numbered
            // under 0.
            if (random.below(3) == 0 || section == 0) {
                ++section;
                subsection = 0;
                // Only the last digit is kept, so section 12 is headed "2. ".
                page.line(std::u16string(1, static_cast<char16_t>(u'0' + section % 10)) + u". " +
                          std::u16string(kHeadingTitles[random.below(kHeadingTitles.size())]));
            } else {
                ++subsection;
                page.line(std::u16string(1, static_cast<char16_t>(u'0' + section % 10)) + u"." +
                          std::u16string(1, static_cast<char16_t>(u'0' + subsection % 10)) + u" " +
                          std::u16string(kHeadingTitles[random.below(kHeadingTitles.size())]));
            }
        }
        // A paragraph of a few sentences, wrapped into lines of 30 to 60 characters.
        std::u16string paragraph = u"\u3000";
        const std::size_t sentences = 2 + random.below(6);
        for (std::size_t i = 0; i < sentences; ++i) paragraph += sentence(random);
        std::size_t pos = 0;
        while (pos < paragraph.size()) {
            // Gives 30 to 60. The last line may be shorter, as substr stops at the end: with 100
            // characters and widths 45 and 60, the second line has 55 and pos ends at 105. The
            // word tables hold no surrogate pairs, so a cut never splits a character.
            const std::size_t width = 30 + random.below(31);
            page.line(std::u16string_view(paragraph).substr(pos, width));
            pos += width;
        }
    }
    return out;
}

}  // namespace

std::u16string generatePaperText(std::size_t utf16Bytes) { return generateText(utf16Bytes, true); }

// Without page marks the draws for headings are skipped too, so the sentences do not match those
// of generatePaperText one for one.
std::u16string generatePlainText(std::size_t utf16Bytes) { return generateText(utf16Bytes, false); }

}  // namespace zunvelo::bench
