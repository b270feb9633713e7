// The choice of the code page for automatic recognition, through a stand-in service whose
// candidates and conversions the test sets.

#include "decode/code_page_choice.h"
#include "decode/code_page_service.h"
#include "decode/text_decoder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zunvelo::decode {
namespace {

using namespace std::literals;
using test::bytesOf;

// Answers with whatever the test sets and records what the decoder asked for, so a test can tell
// which steps ran and on which bytes.
class StandInService : public CodePageService {
public:
    // An empty list means that detection ran and found nothing; nullopt means that detection
    // itself failed, which the decoder reports with a message.
    std::optional<std::vector<int>> candidates = std::vector<int>{};
    ConversionStatus conversion = ConversionStatus::Converted;

    // The records are mutable because both overrides are const yet must note each call.
    mutable std::vector<std::size_t> detectedWindowSizes;
    mutable std::vector<std::pair<int, std::string>> conversions;  // code page, bytes

    std::optional<std::vector<int>> detectCandidates(
        std::span<const std::byte> window) const override {
        detectedWindowSizes.push_back(window.size());
        return candidates;
    }

    ConversionStatus convert(std::span<const std::byte> bytes, int codePage,
                             std::u16string& text) const override {
        conversions.emplace_back(
            codePage, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // Text is added only on success, so a failing conversion leaves the caller's string as it
        // was.
        if (conversion == ConversionStatus::Converted) text += u"converted";
        return conversion;
    }
};

// Keeps the messages in the order shown, and counts the wait cursor.
class RecordingHost : public DecoderHost {
public:
    std::vector<platform::Message> messages;
    // Depth returns to 0 only when every begin has its end; cursorShown never falls, so it tells
    // how often the cursor appeared.
    int cursorDepth = 0;
    int cursorShown = 0;

    void showMessage(const platform::Message& message) override { messages.push_back(message); }
    void beginWaitCursor() override {
        ++cursorDepth;
        ++cursorShown;
    }
    void endWaitCursor() override { --cursorDepth; }
};

struct ChoiceCase {
    const char* name;
    std::vector<int> candidates;
    int expected;
};

class ChoiceRuleTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceRuleTest, PrefersJapaneseThenTakesTheFirstCandidate) {
    // 50001 stands for "no mark found", which leaves the choice to the candidates: {1252, 932}
    // gives 932 although it comes second, {1252, 20127} gives 1252, and an empty list gives 1200.
    EXPECT_EQ(chooseAutomaticCodePage(50001, GetParam().candidates), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Candidates, ChoiceRuleTest,
                         ::testing::Values(ChoiceCase{"ShiftJisAfterAnother", {1252, 932}, 932},
                                           ChoiceCase{"FirstWithoutShiftJis", {1252, 20127}, 1252},
                                           ChoiceCase{"NoCandidate", {}, 1200},
                                           ChoiceCase{"OnlyCandidate", {65001}, 65001}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
// clang-format on

TEST(ChoiceRule, AMarkDecidesWhateverTheCandidates) {
    // 1201 is what the mark check answers for a UTF-16 BE mark; it beats even the otherwise
    // preferred 932.
    EXPECT_EQ(chooseAutomaticCodePage(1201, std::vector<int>{932}), 1201);
}

TEST(AutomaticDecoding, AMarkDecidesButDetectionStillRunsAndTheMarkIsNotConverted) {
    StandInService service;
    service.candidates = std::vector{932};
    // The decoder gets a pointer to the service, so the service is declared first and outlives it.
    // A null host is allowed: decoding then simply has nobody to show messages to.
    TextDecoder decoder(nullptr, &service);
    std::u16string text;
    ASSERT_TRUE(decoder
                    .decodeBytes(bytesOf("\xEF\xBB\xBF"
                                         "abc"sv),
                                 text, 50001)
                    .ok());
    EXPECT_EQ(decoder.codePage(), 65001);
    // Detection receives all 6 bytes, the 3 of the mark included, while the conversion below
    // receives only the 3 after it.
    EXPECT_EQ(service.detectedWindowSizes, std::vector<std::size_t>{6});
    ASSERT_EQ(service.conversions.size(), 1u);
    EXPECT_EQ(service.conversions[0], std::make_pair(65001, "abc"s));
}

TEST(AutomaticDecoding, DetectionSeesTheFirstTenThousandBytesAndConversionTheWholeFile) {
    StandInService service;
    service.candidates = std::vector{1252};
    TextDecoder decoder(nullptr, &service);
    const std::string file(25000, 'x');
    std::u16string text;
    ASSERT_TRUE(decoder.decodeBytes(bytesOf(file), text, 50001).ok());
    EXPECT_EQ(decoder.codePage(), 1252);
    // One window of 10000 bytes out of 25000: the limit applies to detection only, and detection
    // is not repeated for the rest.
    EXPECT_EQ(service.detectedWindowSizes, std::vector<std::size_t>{10000});
    ASSERT_EQ(service.conversions.size(), 1u);
    EXPECT_EQ(service.conversions[0].second.size(), 25000u);
}

TEST(AutomaticDecoding, AOneByteFileGetsNoMarkTestButDetection) {
    StandInService service;
    service.candidates = std::vector{20127, 932};
    TextDecoder decoder(nullptr, &service);
    std::u16string text;
    // A single byte is too short for any mark, so the choice falls to the candidates, where 932
    // wins from second place. The byte must still reach the conversion.
    ASSERT_TRUE(decoder.decodeBytes(bytesOf("\xEF"sv), text, 50001).ok());
    EXPECT_EQ(decoder.codePage(), 932);
    EXPECT_EQ(service.conversions[0].second, "\xEF"s);
}

TEST(RequestedDecoding, ARequestedPageSkipsMarkTestAndDetection) {
    StandInService service;
    // The input begins with a UTF-16 LE mark, so a mark test would show up as two bytes missing
    // from the recorded conversion.
    TextDecoder decoder(nullptr, &service);
    std::u16string text;
    ASSERT_TRUE(decoder
                    .decodeBytes(bytesOf("\xFF\xFE"
                                         "a\0"sv),
                                 text, 1200)
                    .ok());
    EXPECT_EQ(decoder.codePage(), 1200);
    EXPECT_TRUE(service.detectedWindowSizes.empty());
    // The whole file goes to the conversion; dropping its own mark is the service's part.
    EXPECT_EQ(service.conversions[0].second, "\xFF\xFE"
                                             "a\0"s);
}

TEST(ServiceFailures, WithoutTheServiceBothMessagesAppearDetectionFirstAndNothingPassesForText) {
    StandInService service;
    // The failed detection is treated like an empty candidate list: after its message the choice
    // falls back to 1200, and the conversion is still tried with that page and fails in turn.
    service.candidates = std::nullopt;
    service.conversion = ConversionStatus::ConverterUnavailable;
    RecordingHost host;
    TextDecoder decoder(&host, &service);
    std::u16string text;
    const platform::Outcome status = decoder.decodeBytes(bytesOf("abc"sv), text, 50001);
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(decoder.codePage(), 1200);
    EXPECT_TRUE(text.empty());
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].id, platform::MessageId::DetectionFailed);
    EXPECT_EQ(host.messages[1].id, platform::MessageId::ConversionFailed);
    EXPECT_EQ(host.messages[1].codePage, 1200);
    // One wait cursor spans detection and conversion, and it is taken down again although both
    // failed.
    EXPECT_EQ(host.cursorShown, 1);
    EXPECT_EQ(host.cursorDepth, 0);
}

TEST(ServiceFailures, AnUnsupportedPageIsAnErrorNamingThePage) {
    StandInService service;
    service.conversion = ConversionStatus::NotSupported;
    RecordingHost host;
    TextDecoder decoder(&host, &service);
    std::u16string text;
    // The page is requested outright, so detection plays no part and the failure comes from the
    // conversion alone.
    const platform::Outcome status = decoder.decodeBytes(bytesOf("abc"sv), text, 10001);
    EXPECT_EQ(status.failure, platform::Failure::NotSupported);
    EXPECT_EQ(status.message.id, platform::MessageId::CodePageNotSupported);
    EXPECT_EQ(status.message.codePage, 10001);
    // This failure travels in the returned outcome and is not shown through the host; the caller
    // has to report it.
    EXPECT_TRUE(host.messages.empty());
    // The decoder keeps the requested page even though nothing was converted.
    EXPECT_EQ(decoder.codePage(), 10001);
}

}  // namespace
}  // namespace zunvelo::decode
