// The text layer of the project's own PDFs (tests/support/pdf, written with QPdfWriter and
// Noto CJK), and the PDFs that must give "x": locked, truncated, scanned.
#include "decode/pdf_text_reader.h"

#include "support/test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zunvelo::decode {
namespace {

using test::codeUnits;

// The name is taken relative to ZUNVELO_PDF_FIXTURES, a macro the build has to define. The whole
// file is in memory before the reader sees it, so tests that use this go through readBytes and not
// readFile.
std::vector<std::byte> pdfBytes(const std::string& name) {
    return test::bytesOf(
        zunvelo::test::readFile(std::filesystem::path(ZUNVELO_PDF_FIXTURES) / name));
}

// Splits at each U+000A and drops the break itself, so "a\nb\n" gives two lines and no empty third
// one. Text after the last break is not among the lines returned. Empty text gives no lines and
// passes the check below.
std::vector<std::u16string> linesOf(const std::u16string& text) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(u'\n', start)) != std::u16string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // Here start is one past the last break, which equals the size only if nothing follows. "a\nb"
    // leaves the loop with start 2 against a size of 3 and fails.
    EXPECT_EQ(start, text.size()) << "the text ends with a line break";
    return lines;
}

// Matches whole lines and returns the first match, so a line repeated on a later page resolves to
// its earlier place. When the line is missing the test fails, but the size is still returned: it
// is larger than every real index, so the comparisons of order that follow can go on.
std::size_t indexOf(const std::vector<std::u16string>& lines, std::u16string_view line) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line) return i;
    // This failure does not end the test. GoogleTest's fatal macros return without a value, so
    // they do not compile in a function that returns one.
    ADD_FAILURE() << "no line " << codeUnits(line);
    return lines.size();
}

TEST(PdfTextReaderTest, ReadsEveryPageInReadingOrderOneLinePerPrintedLine) {
    const std::vector<std::byte> bytes = pdfBytes("paper.pdf");
    PdfTextReader reader;
    // The text is not empty at the start, which shows that readBytes appends. The page starts
    // checked below are offsets into the whole string, so they have to count these 7 units too.
    std::u16string text = u"before\n";
    ASSERT_TRUE(reader.readBytes(bytes, text, 1 << 20).ok());
    EXPECT_EQ(reader.pages().count, 2);
    EXPECT_EQ(reader.pages().withoutText, 0);
    // A form feed is the usual page separator in text taken from a PDF. Here pages are told
    // through pageStarts() instead, and none may be left in the text.
    EXPECT_EQ(text.find(u'\f'), std::u16string::npos);

    const std::vector<std::u16string> lines = linesOf(text);
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), u"before");
    // Page 1: the running header, Japanese and English lines, the page number; then page 2.
    const std::size_t header = indexOf(lines, u"Zunvelo Test Journal 12 (2026)");
    const std::size_t title = indexOf(lines, u"段落の整形について");
    const std::size_t japanese =
        indexOf(lines, u"論述のテキストは印刷された幅ごとに改まっている。");
    const std::size_t english =
        indexOf(lines, u"Plain text taken from papers ends every printed line.");
    const std::size_t pageNumber = indexOf(lines, u"- 1 -");
    const std::size_t left1 = indexOf(lines, u"Left column line 1 of page 2.");
    const std::size_t left39 = indexOf(lines, u"Left column line 39 of page 2.");
    const std::size_t right1 = indexOf(lines, u"Right column line 1 of page 2.");
    // The indices are compared in pairs, which fixes the order of these lines but not that they
    // are neighbours: other lines may stand between them.
    EXPECT_LT(header, title);
    EXPECT_LT(title, japanese);
    EXPECT_LT(japanese, english);
    EXPECT_LT(english, pageNumber);
    EXPECT_LT(pageNumber, left1);
    // Column by column: the whole left column comes before the right one.
    EXPECT_LT(left1, left39);
    EXPECT_LT(left39, right1);
    // For this line and the next only presence matters. indexOf fails the test itself when a line
    // is missing, so its result can be dropped.
    indexOf(lines, u"左側の段落の第40節です。");
    indexOf(lines, u"- 2 -");
    // Each page's start is told as an offset into the whole text.
    ASSERT_EQ(reader.pageStarts().size(), 2u);
    EXPECT_EQ(text.substr(reader.pageStarts()[0], 5), u"Zunve");
    EXPECT_EQ(text.substr(reader.pageStarts()[1], 5), u"Zunve");
    // The unit before the second page's start must be a line break: the last line of page 1 is
    // closed and does not run on into the header of page 2.
    EXPECT_EQ(text[reader.pageStarts()[1] - 1], u'\n');
}

TEST(PdfTextReaderTest, RecognizesTheHeaderAfterAtMostTheAllowedJunk) {
    // The junk cases sit on both sides of the edge: a header that begins at offset 1024 is
    // accepted, one at 1025 is not. The dash belongs to the header, so "%PDF" alone is refused.
    // What surrounds the header does not count, which is why plain text that mentions it early
    // enough passes.
    const struct {
        std::string bytes;
        bool isPdf;
    } cases[] = {
        {"%PDF-1.4\n", true},
        {std::string(1024, 'j') + "%PDF-1.7", true},
        {std::string(1025, 'j') + "%PDF-1.7", false},
        {"%PDF", false},
        {"%PDX-1.4", false},
        {"", false},
        {"text that mentions %PDF- later", true},
    };
    // The bytes shown on failure are cut to 40, since two of the inputs are over a thousand long.
    for (const auto& [bytes, isPdf] : cases)
        EXPECT_EQ(PdfTextReader::isPdf(test::bytesOf(bytes)), isPdf) << bytes.substr(0, 40);

    // poppler reads past the same junk.
    std::vector<std::byte> junk = test::bytesOf(std::string(1000, ' '));
    const std::vector<std::byte> paper = pdfBytes("paper.pdf");
    // The offsets in the paper's cross-reference table count from its own header, so behind 1000
    // spaces each of them is 1000 short of its place in this buffer. The text must come out all
    // the same. 1000 stays below the 1024 bytes that isPdf allows.
    junk.insert(junk.end(), paper.begin(), paper.end());
    std::u16string text;
    EXPECT_TRUE(PdfTextReader().readBytes(junk, text, 1 << 20).ok());
    EXPECT_NE(text.find(u"段落の整形について"), std::u16string::npos);
}

TEST(PdfTextReaderTest, BadPdfsFailWithTheirReasonLeaveTheTextAndStayOffTheConsole) {
    const struct {
        const char* file;
        platform::Failure failure;
        platform::MessageId id;
        bool popplerSays;  // poppler adds its own words
    } cases[] = {
        {"encrypted.pdf", platform::Failure::CannotRead, platform::MessageId::PdfLocked, false},
        {"scanned.pdf", platform::Failure::CannotRead, platform::MessageId::PdfNoText, false},
        {"truncated.pdf", platform::Failure::CannotRead, platform::MessageId::PdfDamaged, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Text that is there already shows both ways of spoiling it: a failed read may neither add
        // to it nor clear it.
        std::u16string text = u"kept";
        // Capture has to start before the read and end in the same round of the loop, since
        // GoogleTest allows only one capture of stderr at a time.
        testing::internal::CaptureStderr();
        const platform::Outcome outcome =
            PdfTextReader().readBytes(pdfBytes(c.file), text, 1 << 20);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(outcome.failure, c.failure);
        EXPECT_EQ(outcome.message.id, c.id);
        // The detail must be empty exactly when popplerSays is false. The locked and the scanned
        // file are told by their message id alone; the truncated one also carries the library's
        // words.
        EXPECT_EQ(outcome.message.detail.empty(), !c.popplerSays) << outcome.message.detail;
        EXPECT_EQ(text, u"kept");
    }
}

// A PDF written here from its objects, with a correct cross-reference table: damage in
// the page tree or the fonts, not in the file's frame.
std::vector<std::byte> pdfOf(const std::vector<std::string>& objects) {
    // Objects get their numbers from their place in the list, starting at 1. References such as "5
    // 0 R" in the callers' strings depend on that order, and the catalog must come first because
    // the trailer names object 1 as the root.
    std::string out = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so that it points at the first digit of "1 0 obj".
        // The first object lies at 9, the length of the header line.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // Taken before the word xref is written, because startxref has to give the byte where the
    // table begins.
    const std::size_t table = out.size();
    // The table has one entry more than there are objects: entry 0 is the head of the free list,
    // with generation 65535. The trailer's Size counts it too.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        const std::string digits = std::to_string(offset);
        // An entry must be exactly 20 bytes, as readers reach entry n by multiplying. The offset
        // is padded to ten digits, 9 becoming 0000000009, and the rest adds ten more bytes,
        // including the space before the line break. Offsets must stay within ten digits, or the
        // unsigned subtraction wraps.
        out += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    return test::bytesOf(out);
}

// Length counts the content alone; the line breaks after "stream" and before "endstream" lie
// outside it. There is no filter, so the stream unpacks to exactly the bytes given, and the tests
// of the page's bounds rely on that size.
std::string streamOf(const std::string& content) {
    return "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
           "\nendstream";
}

// One page that shows `content` in font F1 = `font` (object 5; more objects may follow),
// under a page tree with `kids` and `count`.
std::vector<std::byte> onePagePdf(const std::string& content, const std::string& font,
                                  const std::string& kids = "[3 0 R]", int count = 1,
                                  const std::vector<std::string>& more = {}) {
    // The order fixes the numbers: catalog 1, page tree 2, page 3, its content 4, the font 5, and
    // the first of `more` becomes 6. Kids and count are written as given and not compared, so a
    // caller can make a tree that claims three pages and holds one.
    std::vector<std::string> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Count " + std::to_string(count) + " /Kids " + kids + " >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R "
        ">> >> /Contents 4 0 R >>",
        streamOf(content),
        font,
    };
    objects.insert(objects.end(), more.begin(), more.end());
    return pdfOf(objects);
}

// One of the standard fonts of PDF, so it needs no font file, and its codes can be read as
// characters without a /ToUnicode map.
const std::string kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
// A subset font of glyph numbers and no /ToUnicode: poppler gives the numbers as characters.
const std::string kUnmappedFont =
    "<< /Type /Font /Subtype /Type0 /BaseFont /AAAAAA+Sub /Encoding /Identity-H "
    "/DescendantFonts [6 0 R] >>";
// Passed as `more`, these become objects 6 and 7, the numbers that kUnmappedFont and the first
// part refer to. Any other place in the list would break the references. Identity in both the
// ordering and the glyph map leaves nothing from which characters could be told.
const std::vector<std::string> kUnmappedParts{
    "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /AAAAAA+Sub /CIDSystemInfo << /Registry "
    "(Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 7 0 R /CIDToGIDMap /Identity "
    ">>",
    "<< /Type /FontDescriptor /FontName /AAAAAA+Sub /Flags 4 /FontBBox [0 0 1000 1000] "
    "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >>"};

// Which of these four a broken file gives depends on how far it can be opened, so the tests accept
// any of them. PdfNoText is left out on purpose of the test below: damage reported as a scan must
// fail it.
bool isDamage(platform::MessageId id) {
    return id == platform::MessageId::PdfDamaged || id == platform::MessageId::PdfNotOpened ||
           id == platform::MessageId::PdfNoPages || id == platform::MessageId::PdfPageMissing;
}

// Damage is not a scan, and glyph numbers are not text: each gets its own message.
TEST(PdfTextReaderTest, DamageAndFontsWithoutCharactersAreToldFromScans) {
    const auto damaged = [](const platform::Message& message) { return isDamage(message.id); };
    // Pages are counted from 1. The tree says three and its kids hold only the first, so the
    // earliest missing one is page 2 of 3.
    const auto secondOfThree = [](const platform::Message& message) {
        return message.id == platform::MessageId::PdfPageMissing && message.page == 2 &&
               message.pageCount == 3;
    };
    const auto unmapped = [](const platform::Message& message) {
        return message.id == platform::MessageId::PdfUnmapped;
    };
    // Each case brings its own predicate, so one can ask for an exact page while another accepts
    // the whole set in isDamage.
    const struct {
        const char* what;
        std::vector<std::byte> pdf;
        std::function<bool(const platform::Message&)> expected;
    } cases[] = {
        {"a page tree that says three pages and holds one",
         onePagePdf("BT /F1 12 Tf 72 720 Td (Hello) Tj ET", kHelvetica, "[3 0 R]", 3),
         secondOfThree},
        {"a page tree of no pages",
         onePagePdf("BT /F1 12 Tf 72 720 Td (Hello) Tj ET", kHelvetica, "[]", 0), damaged},
        {"cut short where the table at the front still opens", pdfBytes("truncated-pages.pdf"),
         damaged},
        {"a font without a text mapping",
         onePagePdf("BT /F1 12 Tf 72 720 Td <00010002000300040005> Tj ET", kUnmappedFont, "[3 0 R]",
                    1, kUnmappedParts),
         unmapped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PdfTextReader reader;
        std::u16string text = u"kept";
        const platform::Outcome outcome = reader.readBytes(c.pdf, text, 1 << 20);
        EXPECT_EQ(outcome.failure, platform::Failure::CannotRead);
        EXPECT_TRUE(c.expected(outcome.message)) << int(outcome.message.id);
        EXPECT_EQ(text, u"kept");
    }
}

// What a page draws besides its own instructions counts against the page's bound too: a
// few bytes may unpack into gigabytes there as well. Images do not count: the text is read
// without them.
TEST(PdfTextReaderTest, WhatAPageDrawsWithCountsAgainstItsBound) {
    const std::string blanks(8192, ' ');  // twice the bound set below
    // The extra text goes into the form's dictionary. That lets a form have resources of its own
    // and draw a second form through them.
    const auto form = [](const std::string& content, const std::string& more = "") {
        return "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] " + more + " /Length " +
               std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
    };
    // The page's content is the same each time: it shows Hello, draws X1 and sets G1. The
    // resources in pageMore decide which of these names exist and where they lead. Objects 6 and 7
    // hold the long stream and whatever refers to it; "null" fills a place that a case does not
    // need.
    const auto pdf = [&](const std::string& pageMore, const std::string& font,
                         const std::string& six, const std::string& seven) {
        return pdfOf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Count 1 /Kids [3 0 R] >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R " + pageMore +
                " >>",
            streamOf("BT /F1 12 Tf 72 720 Td (Hello) Tj ET /X1 Do /G1 gs"),
            font,
            six,
            seven,
        });
    };
    const std::string fonts = "/Font << /F1 5 0 R >>";
    const std::string drawsSix = "/Resources << " + fonts + " /XObject << /X1 6 0 R >> >>";
    // Used for the nested case: X1 is then object 7, a form of a few bytes whose own resources
    // lead to the blanks in object 6. The bound is passed only if the second level is counted as
    // well.
    const std::string drawsSeven = "/Resources << " + fonts + " /XObject << /X1 7 0 R >> >>";
    // The dictionary is left open, so that a case can add one entry and close it.
    const std::string plain = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica";
    const struct {
        const char* what;
        std::vector<std::byte> pdf;
    } cases[] = {
        {"a form", pdf(drawsSix, kHelvetica, form(blanks), "null")},
        {"a form in a form", pdf(drawsSeven, kHelvetica, form(blanks),
                                 form("/X2 Do", "/Resources << /XObject << /X2 6 0 R >> >>"))},
        {"a soft mask",
         pdf("/Resources << " + fonts + " /ExtGState << /G1 7 0 R >> >>", kHelvetica, form(blanks),
             "<< /Type /ExtGState /SMask << /S /Luminosity /G 6 0 R >> >>")},
        {"an annotation's look",
         pdf("/Resources << " + fonts + " >> /Annots [7 0 R]", kHelvetica, form(blanks),
             "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /AP << /N 6 0 R >> >>")},
        {"a font's text map", pdf("/Resources << " + fonts + " >>", plain + " /ToUnicode 6 0 R >>",
                                  streamOf(blanks), "null")},
        {"a font's file",
         pdf("/Resources << " + fonts + " >>", plain + " /FontDescriptor 7 0 R >>",
             streamOf(blanks),
             "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /FontBBox [0 0 1000 1000] "
             "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile 6 0 R "
             ">>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PdfTextReader reader;
        // The long stream has 8192 bytes against this bound of 4096, while the page's own
        // instructions are well under 100. Each case therefore fails through what it refers to and
        // not through its content.
        reader.setPageBounds({.contentBytes = 4096});
        std::u16string text;
        const platform::Outcome outcome = reader.readBytes(c.pdf, text, 1 << 20);
        EXPECT_EQ(outcome.failure, platform::Failure::CannotRead);
        EXPECT_EQ(outcome.message.id, platform::MessageId::PdfPageDrawsTooMuch);
        EXPECT_EQ(outcome.message.page, 1);
    }

    PdfTextReader reader;
    reader.setPageBounds({.contentBytes = 4096});
    std::u16string text;
    // 64 by 128 samples of 8 bits make 8192 bytes, the size of the blanks, so the data fit the
    // dictionary. The image takes the place of the form in the first case, is just as far over the
    // bound, and must still be accepted.
    const std::string image = "<< /Type /XObject /Subtype /Image /Width 64 /Height 128 "
                              "/ColorSpace /DeviceGray /BitsPerComponent 8 /Length 8192 "
                              ">>\nstream\n" +
                              blanks + "\nendstream";
    const platform::Outcome outcome =
        reader.readBytes(pdf(drawsSix, kHelvetica, image, "null"), text, 1 << 20);
    ASSERT_TRUE(outcome.ok()) << int(outcome.message.id);
    EXPECT_NE(text.find(u"Hello"), std::u16string::npos) << codeUnits(text);

    // Font files are read, not drawn: each has the bound to itself, so that a page of
    // several whole Japanese fonts is still read.
    const auto embedded = [](int descriptor) {
        return "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FontDescriptor " +
               std::to_string(descriptor) + " 0 R >>";
    };
    const auto descriptor = [](int file) {
        return "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /FontBBox [0 0 1000 1000] "
               "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile " +
               std::to_string(file) + " 0 R >>";
    };
    // Two files of 3000 bytes are each below 4096 but 6000 together, so the read succeeds only if
    // the fonts do not share one bound.
    const std::string nearBound(3000, ' ');
    // The numbers run in pairs: fonts 5 and 6 refer to descriptors 7 and 8, which refer to the
    // files 9 and 10.
    const std::vector<std::byte> twoFonts = pdfOf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Count 1 /Kids [3 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << "
        "/Font << /F1 5 0 R /F2 6 0 R >> >> >>",
        streamOf("BT /F1 12 Tf 72 720 Td (Hello) Tj /F2 12 Tf ( again) Tj ET"),
        embedded(7),
        embedded(8),
        descriptor(9),
        descriptor(10),
        streamOf(nearBound),
        streamOf(nearBound),
    });
    // The reader is the one used for the image, so its bound of 4096 still holds. Without
    // clearing, the Hello of that page would satisfy the check below.
    text.clear();
    const platform::Outcome bothRead = reader.readBytes(twoFonts, text, 1 << 20);
    ASSERT_TRUE(bothRead.ok()) << int(bothRead.message.id);
    EXPECT_NE(text.find(u"Hello"), std::u16string::npos) << codeUnits(text);
}

// poppler asks whether to stop only between drawing instructions. A page that draws
// nothing but one long operand, wherever the stream comes from, must still heed its
// bound instead of being read to the end as a blank page.
TEST(PdfTextReaderTest, APageHeedsItsTimeBoundInsideOneLongOperand) {
    // Spaces form no token, so the parser has to walk through all 200,000 of them before it can
    // meet an instruction.
    const std::string blanks(200'000, ' ');
    const auto pdf = [](const std::string& pageMore, const std::string& four,
                        const std::string& font, const std::string& six,
                        const std::string& seven = "null") {
        return pdfOf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Count 1 /Kids [3 0 R] >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + pageMore + " >>",
            four,
            font,
            six,
            seven,
        });
    };
    const std::string fonts = "/Font << /F1 5 0 R >>";
    const std::string plain = "/Resources << " + fonts + " >> /Contents 4 0 R";
    const std::string form = "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length " +
                             std::to_string(blanks.size()) + " >>\nstream\n" + blanks +
                             "\nendstream";
    // Each case brings the long run in by another way. Where the page itself has only "BT ET", its
    // own content is finished at once and the time must be noticed in the other stream. The font
    // case selects the font without showing any text, so its map matters only because the font is
    // loaded.
    const struct {
        const char* what;
        std::vector<std::byte> pdf;
    } cases[] = {
        {"the page's stream", pdf(plain, streamOf(blanks), kHelvetica, "null")},
        {"a part of the page's streams",
         pdf("/Resources << " + fonts + " >> /Contents [4 0 R 6 0 R]", streamOf("BT ET"),
             kHelvetica, streamOf(blanks))},
        {"a form", pdf("/Resources << " + fonts + " /XObject << /X1 6 0 R >> >> /Contents 4 0 R",
                       streamOf("/X1 Do"), kHelvetica, form)},
        {"an annotation's look",
         pdf(plain + " /Annots [7 0 R]", streamOf("BT ET"), kHelvetica, form,
             "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /AP << /N 6 0 R >> >>")},
        {"a font's text map",
         pdf(plain, streamOf("BT /F1 12 Tf ET"),
             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>",
             streamOf(blanks))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PdfTextReader reader;
        // A bound of zero has run out at the first look at the clock, so the result does not hang
        // on the machine's speed. This bound is for one page; the limit for the whole read is set
        // by setTimeLimit and gives PdfOutOfTime instead.
        reader.setPageBounds({.time = std::chrono::milliseconds(0)});
        std::u16string text;
        const platform::Outcome outcome = reader.readBytes(c.pdf, text, 1 << 20);
        EXPECT_EQ(outcome.failure, platform::Failure::CannotRead);
        EXPECT_EQ(outcome.message.id, platform::MessageId::PdfPageTooSlow);
        EXPECT_EQ(outcome.message.page, 1);
        EXPECT_EQ(outcome.message.limit, 0U);
    }
}

// A stray control character on a page of text is dropped; the text around it stays.
TEST(PdfTextReaderTest, AStrayGlyphNumberOnAPageOfTextIsDropped) {
    std::u16string text;
    // The doubled backslash puts \001 into the PDF, its octal escape for a byte of value 1. The
    // page has 21 ordinary characters beside it, unlike the page in the unmapped font, which holds
    // nothing but such numbers and is refused.
    const platform::Outcome outcome = PdfTextReader().readBytes(
        onePagePdf("BT /F1 12 Tf 72 720 Td (Plain text) Tj (\\001) Tj ( of a page.) Tj ET",
                   kHelvetica),
        text, 1 << 20);
    ASSERT_TRUE(outcome.ok()) << int(outcome.message.id);
    EXPECT_EQ(text.find_first_of(u"\x01\x02\x03\x04\x05"), std::u16string::npos) << codeUnits(text);
    EXPECT_NE(text.find(u"Plain text"), std::u16string::npos) << codeUnits(text);
}

// A vertical page (its characters stacked in columns read right to left) gives its lines
// in that order, each column one line, the vertical forms of punctuation as what they
// stand for, and a new paragraph where a column starts one character lower.
TEST(PdfTextReaderTest, ReadsAVerticalPageColumnByColumnFromTheRight) {
    PdfTextReader reader;
    std::u16string text;
    ASSERT_TRUE(reader.readBytes(pdfBytes("vertical.pdf"), text, 1 << 20).ok());
    const std::vector<std::u16string> lines = linesOf(text);
    // Neighbouring literals join, so these five make three lines.
    const std::vector<std::u16string> expected{
        u"縦書きの文章は上から下へ読み、行は右から左へ進む。この段落は三行に渡るように少し長め"
        u"に書いてある。行の終わりで改まっても一つ",
        u"の段落である。",
        u"次の段落はここから始まる。一字下げで始まる行が新しい段落の初めの行であり、その前の行で"
        u"前の段落が終わっている。",
    };
    EXPECT_EQ(lines, expected);
    // Fatal, because the facts are indexed below. The second column finishes the sentence that the
    // first one breaks off, so it starts no block; the third begins the next paragraph.
    ASSERT_EQ(reader.lineFacts().size(), 3u);
    EXPECT_TRUE(reader.lineFacts()[0].startsBlock);
    EXPECT_FALSE(reader.lineFacts()[1].startsBlock);
    EXPECT_TRUE(reader.lineFacts()[2].startsBlock);
}

TEST(PdfTextReaderTest, CountsScannedPagesOfAPaperThatHasText) {
    PdfTextReader reader;
    std::u16string text;
    ASSERT_TRUE(reader.readBytes(pdfBytes("partly-scanned.pdf"), text, 1 << 20).ok());
    // The scanned page is part of the count of 3 and is told again in withoutText. A scan is no
    // failure here, whereas scanned.pdf above ends in PdfNoText.
    EXPECT_EQ(reader.pages().count, 3);
    EXPECT_EQ(reader.pages().withoutText, 1);
    // The scanned page adds no empty lines between its neighbours' text.
    EXPECT_NE(text.find(u"- 1 -\nZunvelo Test Journal 12 (2026)\nLeft column line 1 of page 3."),
              std::u16string::npos)
        << codeUnits(text.substr(0, 400));
}

TEST(PdfTextReaderTest, StopsAtTheTextLimitAndAtTheTimeLimit) {
    const std::vector<std::byte> bytes = pdfBytes("paper.pdf");
    std::u16string text;
    // The start of the paper would fit into 100, yet the text must stay empty: a read that meets
    // the limit hands over nothing in part.
    EXPECT_EQ(PdfTextReader().readBytes(bytes, text, 100).failure, platform::Failure::TooLarge);
    EXPECT_TRUE(text.empty());

    PdfTextReader reader;
    // No time is left when the first page is due, so the message names page 1. The page count of 2
    // is already known by then.
    reader.setTimeLimit(std::chrono::milliseconds(0));
    const platform::Outcome outcome = reader.readBytes(bytes, text, 1 << 20);
    EXPECT_EQ(outcome.failure, platform::Failure::CannotRead);
    EXPECT_EQ(outcome.message.id, platform::MessageId::PdfOutOfTime);
    EXPECT_EQ(outcome.message.page, 1);
    EXPECT_EQ(outcome.message.pageCount, 2);
    EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace zunvelo::decode

namespace zunvelo::decode {
namespace {

// Holds copies of what a read leaves behind, as the reader is gone when readWith returns.
struct ReadResult {
    platform::Outcome outcome;
    std::u16string text;
    std::vector<std::size_t> pageStarts;
    std::vector<PdfLineFacts> facts;
    PdfPages pages;
};

// Each call makes a new reader, so nothing carries over from one number of threads to the next.
// The time given is for the whole read and not for a page.
ReadResult readWith(unsigned threads, const std::vector<std::byte>& bytes, std::size_t limit,
                    std::chrono::milliseconds time = std::chrono::seconds(60)) {
    PdfTextReader reader;
    reader.setThreads(threads);
    reader.setTimeLimit(time);
    ReadResult result;
    // With text in front, a comparison also shows offsets that count from the wrong place and a
    // failed read that touches what was there.
    result.text = u"before\n";
    result.outcome = reader.readBytes(bytes, result.text, limit);
    result.pageStarts = reader.pageStarts();
    result.facts = reader.lineFacts();
    result.pages = reader.pages();
    return result;
}

// The first argument is the measure and the second is judged by it. The fatal check of the sizes
// keeps the loop within both vectors, but it leaves only this function, and the calling test goes
// on.
void expectSame(const ReadResult& one, const ReadResult& many) {
    EXPECT_EQ(many.outcome.failure, one.outcome.failure);
    EXPECT_EQ(many.outcome.message.id, one.outcome.message.id);
    EXPECT_EQ(many.outcome.message.page, one.outcome.message.page);
    EXPECT_EQ(many.text, one.text);
    EXPECT_EQ(many.pageStarts, one.pageStarts);
    EXPECT_EQ(many.pages.count, one.pages.count);
    EXPECT_EQ(many.pages.withoutText, one.pages.withoutText);
    ASSERT_EQ(many.facts.size(), one.facts.size());
    for (std::size_t i = 0; i < one.facts.size(); ++i) {
        EXPECT_EQ(many.facts[i].page, one.facts[i].page) << "line " << i;
        EXPECT_EQ(many.facts[i].role, one.facts[i].role) << "line " << i;
        EXPECT_EQ(many.facts[i].startsBlock, one.facts[i].startsBlock) << "line " << i;
    }
}

// Pages read on several threads give what one thread gives, text, facts and failures
// alike: the failure of the earliest page that fails, whichever thread read it first.
TEST(PdfTextReaderThreadsTest, GiveTheSameTextFactsAndFailuresAsOneThread) {
    // The failing cases matter most, since threads can meet failures out of order. In the page
    // tree that holds one page, pages 2 and 3 are both missing, and every number of threads must
    // name the same one.
    const struct {
        const char* what;
        std::vector<std::byte> pdf;
        std::size_t limit;
        std::chrono::milliseconds time;
        platform::Failure failure;
    } cases[] = {
        {"a paper", pdfBytes("paper.pdf"), 1 << 20, std::chrono::seconds(60),
         platform::Failure::None},
        {"a scanned page between pages of text", pdfBytes("partly-scanned.pdf"), 1 << 20,
         std::chrono::seconds(60), platform::Failure::None},
        {"a page tree that says three pages and holds one",
         onePagePdf("BT /F1 12 Tf 72 720 Td (Hello) Tj ET", kHelvetica, "[3 0 R]", 3), 1 << 20,
         std::chrono::seconds(60), platform::Failure::CannotRead},
        {"text over the limit on the second page", pdfBytes("paper.pdf"), 2000,
         std::chrono::seconds(60), platform::Failure::TooLarge},
        {"no time", pdfBytes("paper.pdf"), 1 << 20, std::chrono::milliseconds(0),
         platform::Failure::CannotRead},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult one = readWith(1, c.pdf, c.limit, c.time);
        // The single thread is held to a fixed result first; otherwise all the runs could agree on
        // a wrong one.
        EXPECT_EQ(one.outcome.failure, c.failure);
        // 8 is more than the pages of any case, which have two or three, so threads that find no
        // page left are covered too.
        for (const unsigned threads : {2U, 3U, 8U}) {
            SCOPED_TRACE(threads);
            expectSame(one, readWith(threads, c.pdf, c.limit, c.time));
        }
    }
}

// A file is opened once more for each thread; a stop asked for through the hook passes
// through and leaves the text as it was.
TEST(PdfTextReaderThreadsTest, ReadAFileAndLetTheHookStopThem) {
    const std::filesystem::path file =
        std::filesystem::path(ZUNVELO_PDF_FIXTURES) / "partly-scanned.pdf";
    PdfTextReader one;
    std::u16string oneText;
    ASSERT_TRUE(one.readFile(file, oneText, 1 << 20).ok());
    PdfTextReader many;
    many.setThreads(3);
    std::u16string manyText;
    ASSERT_TRUE(many.readFile(file, manyText, 1 << 20).ok());
    EXPECT_EQ(manyText, oneText);

    // Derived from nothing, so the test passes only if the hook's exception arrives with its own
    // type and is not turned into an Outcome.
    struct Stop {};
    PdfTextReader stopped;
    stopped.setThreads(3);
    // Throws as soon as one page is reported done, when the other two of the three may still be
    // with other threads.
    stopped.setPageHook([](int done, int) {
        if (done >= 1) throw Stop{};
    });
    std::u16string text = u"kept";
    EXPECT_THROW(stopped.readFile(file, text, 1 << 20), Stop);
    EXPECT_EQ(text, u"kept");
}

}  // namespace
}  // namespace zunvelo::decode
