// Every page of the encoding list against the Windows tables, on every single byte and every
// lead/trail pair: the pages read through our own tables agree everywhere, and each other
// page differs only where its library is known to, for the reason given.
// The reference (fixtures/windows_tables.tsv) is the decoding of the published Windows
// tables by their package, written by tools/generate_code_page_tables.js.

#include "decode/code_page_list.h"
#include "decode/code_page_service.h"
#include "decode/code_page_table.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zunvelo::decode {
namespace {

// Stands for "no character" on both sides, so a reading that fails compares equal to a table entry
// written as "-".
constexpr char16_t kNone = 0xFFFD;

// The singles must number 256, one for each byte in order, because differences() indexes them by
// the byte without a check. For pairs only a hash of the row is kept, so a comparison can tell
// that a row differs but not at which trail byte.
struct ReferencePage {
    std::vector<std::u16string> single;                  // kNone alone: no character
    std::vector<std::pair<unsigned, std::string>> rows;  // lead byte, hash of its 256 pairs
};

// A field is one or more code units in hex, joined by dots: "0041" gives one unit, "D83D.DE00" the
// two halves of a surrogate pair. Anything that is not hex makes std::stoul throw.
std::u16string parseUnits(const std::string& field) {
    if (field == "-") return std::u16string(1, kNone);
    std::u16string units;
    std::istringstream in(field);
    std::string unit;
    while (std::getline(in, unit, '.'))
        units.push_back(static_cast<char16_t>(std::stoul(unit, nullptr, 16)));
    return units;
}

// A line has three fields parted by tabs: the page number, the single bytes and the rows, the last
// two being lists parted by blanks. A file that cannot be opened gives an empty map and no
// exception; the tests notice it because they ask whether the pages they need are there.
std::map<int, ReferencePage> loadReference() {
    std::ifstream file(test::fixturePath("windows_tables.tsv"));
    std::map<int, ReferencePage> pages;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string codePage, single, rows;
        std::getline(fields, codePage, '\t');
        std::getline(fields, single, '\t');
        std::getline(fields, rows, '\t');
        ReferencePage& page = pages[std::stoi(codePage)];
        std::istringstream singles(single);
        for (std::string entry; singles >> entry;) page.single.push_back(parseUnits(entry));
        std::istringstream rowList(rows);
        // An entry is two hex digits for the lead byte, one separating character and the hash,
        // hence substr(3). A page without lead bytes has an empty list and gets no rows.
        for (std::string entry; rowList >> entry;)
            page.rows.emplace_back(std::stoul(entry.substr(0, 2), nullptr, 16), entry.substr(3));
    }
    return pages;
}

// What the service reads for these bytes alone; kNone when it reads no character.
std::u16string serviceReading(int codePage, std::initializer_list<unsigned> bytes) {
    std::vector<std::byte> input;
    for (const unsigned b : bytes) input.push_back(std::byte(b));
    std::u16string text;
    // One U+FFFD spoils the whole reading. If a lead byte with a bad trail 41 reads as U+FFFD and
    // "A", the result is kNone alone and not two units, which is how the reference marks an
    // undefined pair. Each call converts only its own bytes, so no shift state reaches the next
    // one.
    if (systemCodePageService().convert(input, codePage, text) != ConversionStatus::Converted ||
        text.empty() || text.find(kNone) != std::u16string::npos)
        return std::u16string(1, kNone);
    return text;
}

// The generator's FNV-1a: each entry's units, low byte first, each entry closed by U+FFFF.
std::string rowHash(const std::vector<std::u16string>& row) {
    // The 64-bit starting value of FNV-1a; its prime stands below. Xor comes before the
    // multiplication, and changing that order or either number would make every row differ from
    // the reference.
    std::uint64_t hash = 0xcbf29ce484222325u;
    auto add = [&](char16_t unit) {
        // Taking the bytes by arithmetic keeps the hash the same on any host: U+3042 goes in as
        // 42, then 30.
        for (const unsigned byte : {unit & 0xFFu, unsigned(unit) >> 8}) {
            hash ^= byte;
            hash *= 0x100000001b3u;
        }
    };
    for (const std::u16string& entry : row) {
        for (const char16_t unit : entry) add(unit);
        // The closing unit keeps the borders between entries. Without it "AB", "C" and "A", "BC"
        // would give the same hash.
        add(0xFFFF);
    }
    // 16 hex digits and the closing zero. Leading zeros are kept, because the hashes are compared
    // as text.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string hexByte(unsigned b) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", b);
    return text;
}

// "bytes 80 81; rows A1 A2": the single bytes and the lead bytes whose pairs read unlike the
// reference; empty when the page reads as its Windows table.
std::string differences(int codePage, const ReferencePage& page) {
    std::string bytes, rows;
    for (unsigned b = 0; b < 256; ++b)
        if (serviceReading(codePage, {b}) != page.single[b]) bytes += " " + hexByte(b);
    // Only lead bytes listed in the reference are tried, each with all 256 trail bytes. Pairs that
    // read as no character go into the hash as well, so a pair that becomes readable changes the
    // row just as a lost one does.
    for (const auto& [lead, hash] : page.rows) {
        std::vector<std::u16string> row;
        for (unsigned t = 0; t < 256; ++t) row.push_back(serviceReading(codePage, {lead, t}));
        if (rowHash(row) != hash) rows += " " + hexByte(lead);
    }
    std::string text;
    // Each list begins with a blank, so the word can be put straight in front: " 80 FF" and " C6"
    // become "bytes 80 FF; rows C6". The known differences are compared with this text letter by
    // letter, so its form must not change on one side only.
    if (!bytes.empty()) text += "bytes" + bytes;
    if (!rows.empty()) text += (text.empty() ? "rows" : "; rows") + rows;
    return text;
}

// Worked out at the first call and kept for both tests, since it takes 256 conversions for each
// page and 256 more for each of its lead bytes.
const std::map<int, std::string>& differencesByPage() {
    static const std::map<int, std::string> found = [] {
        std::map<int, std::string> result;
        for (const auto& [codePage, page] : loadReference())
            result[codePage] = differences(codePage, page);
        return result;
    }();
    return found;
}

// The second field must be exactly what differences() writes: capital hex, bytes rising, rows in
// the order of the reference. The reason is never compared and only goes into the report. The
// views point at string literals, which live as long as the program.
struct KnownDifference {
    int codePage;
    std::string_view where;
    std::string_view why;
};

// Where a page kept on its library reads otherwise than the published table. Most are
// bytes the table leaves undefined that Windows itself reads as C1 controls or private use,
// as the libraries do; the others are said for each page.
const std::vector<KnownDifference> kKnownDifferences{
    {874,
     "bytes 81 82 83 84 86 87 88 89 8A 8B 8C 8D 8E 8F 90 98 99 9A 9B 9C 9D 9E 9F DB DC DD DE FC FD "
     "FE FF",
     "the table leaves bytes undefined that the library reads as C1 controls, as Windows itself "
     "does; DB..DE and FC..FF read as private use"},
    {932, "bytes 80 A0 FD FE FF",
     "single bytes the table lacks read as U+0080 and U+F8F0..F8F3, as Windows itself reads them"},
    {936, "bytes FF; rows A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF D7 F8 F9 FA FB FC FD FE",
     "the user-defined rows read as private use, as Windows itself reads them"},
    {949, "bytes 80 FF",
     "single bytes the table lacks: U+0080 and private use, as Windows itself reads them"},
    {950, "bytes 80 FF; rows C6",
     "the user-defined row C6A1..C8FE and single bytes 80/FF read as private use and U+0080"},
    {1250, "bytes 81 83 88 90 98",
     "the table leaves bytes undefined that the library reads as C1 controls, as Windows itself "
     "does"},
    {1251, "bytes 98",
     "the table leaves bytes undefined that the library reads as C1 controls, as Windows itself "
     "does"},
    {1252, "bytes 81 8D 8F 90 9D",
     "the table leaves bytes undefined that the library reads as C1 controls, as Windows itself "
     "does"},
    {1253, "bytes 81 88 8A 8C 8D 8E 8F 90 98 9A 9C 9D 9E 9F AA",
     "the table leaves bytes undefined that the library reads as C1 controls, as Windows itself "
     "does; AA reads as U+00AA, undefined in the table"},
    {1254, "bytes 81 8D 8E 8F 90 9D 9E",
     "the table leaves bytes undefined that the library reads as C1 controls, as Windows itself "
     "does"},
    {1255, "bytes 81 8A 8C 8D 8E 8F 90 9A 9C 9D 9E 9F",
     "the table leaves bytes undefined that the library reads as C1 controls, as Windows itself "
     "does"},
    {1257, "bytes 81 83 88 8A 8C 90 98 9A 9C 9F",
     "the table leaves bytes undefined that the library reads as C1 controls, as Windows itself "
     "does"},
    {1258, "bytes 81 8A 8D 8E 8F 90 9A 9D 9E",
     "the table leaves bytes undefined that the library reads as C1 controls, as Windows itself "
     "does"},
    {10008,
     "bytes 80 81 82 83 84 85 86 87 88 89 8A 8B 8C 8D 8E 8F 90 91 92 93 94 95 96 97 98 99 9A 9B 9C "
     "9D 9E 9F A0 F8 F9 FA FB FC FD FE FF; rows A1",
     "bytes the table reads as U+0080 and private use are bad in EUC-CN; A1AC reads as U+2016, "
     "undefined in the table"},
    {20838, "bytes 51 CA E1 FD FE",
     "the library reads Thai tone marks at 51 CA E1 FD FE, undefined in the table"},
    {20936,
     "bytes 80 81 82 83 84 85 86 87 88 89 8A 8B 8C 8D 8E 8F 90 91 92 93 94 95 96 97 98 99 9A 9B 9C "
     "9D 9E 9F A0 F8 F9 FA FB FC FD FE FF; rows A1",
     "bytes the table reads as U+0080 and private use are bad in EUC-CN; A1AC reads as U+2016, "
     "undefined in the table"},
    {51932,
     "bytes 81 82 83 84 85 86 87 88 89 8A 8B 8C 8D 90 91 92 93 94 95 96 97 98 99 9A 9B 9C 9D 9E 9F "
     "A0 FF; rows 8E AD FC",
     "the library reads C1 bytes and 13 pairs (8EE0..8EE2, NEC duplicates ADF0..ADFC, FCFB) that "
     "the table leaves undefined, and private use at A0/FF as bad"},
    {52936, "bytes 80 FF; rows 7E",
     "HZ shifts: the table marks ~{ ~} ~\\n with a private-use character where the converter "
     "shifts; 80 and FF outside a shift are bad"},
    {54936, "rows A8", "A8BC reads as U+1E3F (GB18030-2005), the table as private use U+E7C7"},
    {57002, "bytes A0; rows A1 A6 A7 AA B3 B4 B5 BA BF C0 C9 DB DC DF EA EF",
     "ISCII is stateful (ATR switches script); the table folds letters a script lacks to a near "
     "letter and reads ATR sequences as digits, where ICU gives U+FFFD and switches script"},
    {57003, "bytes A0 AB AE AF B2 C7 D0 D2 D3 D4 E0 E3 E4 E7 EA; rows A6 A7 AA BF C0 DB DC DF EF",
     "ISCII is stateful (ATR switches script); the table folds letters a script lacks to a near "
     "letter and reads ATR sequences as digits, where ICU gives U+FFFD and switches script"},
    {57004,
     "bytes A0 AB AE B2 B4 B5 B6 B9 BB BE BF C0 C3 C4 C5 C9 CA CB CE D5 E3 E7 EA F1; rows EF",
     "ISCII is stateful (ATR switches script); the table folds letters a script lacks to a near "
     "letter and reads ATR sequences as digits, where ICU gives U+FFFD and switches script"},
    {57005, "bytes A0 A1 AE B2 C7 CE D3 E3 E7 EA; rows A6 A7 AA DF EF",
     "ISCII is stateful (ATR switches script); the table folds letters a script lacks to a near "
     "letter and reads ATR sequences as digits, where ICU gives U+FFFD and switches script"},
    {57006, "bytes A0 AB AE AF B2 C7 D0 D2 D3 D4 E0 E3 E4 E7 EA; rows A6 A7 AA BF C0 DB DC DF EF",
     "ISCII is stateful (ATR switches script); the table folds letters a script lacks to a near "
     "letter and reads ATR sequences as digits, where ICU gives U+FFFD and switches script"},
    {57007, "bytes A0 AB AE AF B2 C7 D0 D3 D4 E0 E3 E4 E7 EA; rows A6 A7 AA BF C0 DF EA EF",
     "ISCII is stateful (ATR switches script); the table folds letters a script lacks to a near "
     "letter and reads ATR sequences as digits, where ICU gives U+FFFD and switches script"},
    {57008, "bytes A0 AE B2 C7 CE D0 D3 E3 E7 EA; rows A6 A7 AA C9 DF EF",
     "ISCII is stateful (ATR switches script); the table folds letters a script lacks to a near "
     "letter and reads ATR sequences as digits, where ICU gives U+FFFD and switches script"},
    {57009, "bytes A0 AE B2 C7 CE E3 E7 EA; rows A6 A7 AA EF",
     "ISCII is stateful (ATR switches script); the table folds letters a script lacks to a near "
     "letter and reads ATR sequences as digits, where ICU gives U+FFFD and switches script"},
    {57010, "bytes A0 AB AF C7 CE D0 D3 E0 E4 E9 EA; rows A1 AA DF EA EF",
     "ISCII is stateful (ATR switches script); the table folds letters a script lacks to a near "
     "letter and reads ATR sequences as digits, where ICU gives U+FFFD and switches script"},
    {57011, "bytes A0 A1 A3 AB AE AF B2 C7 CE D0 D3 D6 E0 E3 E4 E7 EA; rows B4 B5 BA C0 C9 EF",
     "ISCII is stateful (ATR switches script); the table folds letters a script lacks to a near "
     "letter and reads ATR sequences as digits, where ICU gives U+FFFD and switches script"},
};

TEST(WindowsTables, PagesReadThroughOurTablesAgreeOnEveryByteAndPair) {
    const auto& found = differencesByPage();
    // The list of known differences is not asked here, so an entry there cannot excuse a page that
    // has a table of its own.
    for (const CodePageTable& table : codePageTables()) {
        SCOPED_TRACE(table.codePage);
        // Fatal, because at() below would throw for a page that the reference lacks.
        ASSERT_TRUE(found.contains(table.codePage));
        EXPECT_EQ(found.at(table.codePage), "");
        const CodePageEntry* entry = findCodePage(table.codePage);
        ASSERT_NE(entry, nullptr);
        // The service must really go through the table for this page. With another family, the
        // agreement found above would be that of some other converter.
        EXPECT_EQ(entry->family, ConverterFamily::Table);
    }
}

TEST(WindowsTables, OtherPagesDifferOnlyWhereTheirLibraryIsKnownTo) {
    const auto& found = differencesByPage();
    std::map<int, const KnownDifference*> expected;
    for (const KnownDifference& known : kKnownDifferences) {
        // The loop below walks only the pages of the reference, so an entry without one would
        // otherwise go unnoticed.
        EXPECT_TRUE(found.contains(known.codePage)) << "no reference for " << known.codePage;
        expected[known.codePage] = &known;
    }
    std::string report;
    std::string lacking;
    for (const auto& [codePage, differs] : found) {
        const KnownDifference* known = expected.contains(codePage) ? expected[codePage] : nullptr;
#ifdef _WIN32
        // Windows reads the pages of its own converter by the very tables published.
        const CodePageEntry* entry = findCodePage(codePage);
        // With the entry set aside, such a page must show no difference at all on Windows.
        if (entry != nullptr && entry->family == ConverterFamily::Iconv) known = nullptr;
#endif
        // Equality works both ways: a page that loses a known difference is reported like one that
        // gains a new one. A page without an entry must have none.
        if (differs == (known ? known->where : "")) continue;
        // Asked only after a mismatch, so a page that Wine happens to read as expected is still
        // compared. The others are named at the end and do not fail the test.
        if (test::systemPageUnderWine(codePage)) {
            lacking += " " + std::to_string(codePage);
            continue;
        }
        // Written in the form of an entry of kKnownDifferences, with the differences found now.
        // The reason is carried over from the present entry and may no longer fit; it is empty for
        // a page that had none.
        report += "    {" + std::to_string(codePage) + ", \"" + differs + "\", \"" +
                  std::string(known ? known->why : "") + "\"},\n";
    }
    // Checked once after the loop, so that one run shows all the pages that changed.
    EXPECT_EQ(report, "") << "pages whose differences changed (found):\n" << report;
    if (!lacking.empty())
        std::cout << "Not compared, Wine lacks or reads otherwise the pages:" << lacking << "\n";
}

}  // namespace
}  // namespace zunvelo::decode
