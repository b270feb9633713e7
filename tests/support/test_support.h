#pragma once
// What the engine, decoder, run and command-line tests share: a temporary folder of their
// own, whole files in and out as bytes, and element records written short.

#include "engine/element_record.h"
#include "platform/message.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace zunvelo::test {

// A new empty folder under the system's temporary folder, removed with everything in it
// when the object goes.
class TemporaryFolder {
public:
    explicit TemporaryFolder(std::string_view prefix = "zunvelo-test");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // Writes `bytes` to the UTF-8 `name` inside the folder and gives its path.
    std::filesystem::path write(std::string_view name, std::string_view bytes) const;

private:
    std::filesystem::path m_path;
};

// Every byte of a file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Everything written to a stream so far (a std::tmpfile, say), from its start.
std::string readStream(std::FILE* stream);

void writeFile(const std::filesystem::path& path, std::string_view bytes);

// False for a build made without poppler, which refuses every PDF.
inline constexpr bool kReadsPdf = ZUNVELO_READS_PDF != 0;

// False under AddressSanitizer or ThreadSanitizer: their shadow memory reserves terabytes
// of address space, far more than the limits some tests set with setrlimit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kAddressSpaceCanBeLimited = false;
#elif defined(__has_feature)
inline constexpr bool kAddressSpaceCanBeLimited =
    !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer);
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
#endif

// True for a Windows build running under Wine, which lacks some of Windows' code pages.
bool runsUnderWine();

// How many files and other objects this process has open (descriptors, or handles on
// Windows); empty where the system does not tell.
std::optional<long> openHandleCount();

// A record by the tag code the extended output writes for its kind ("sec"; "" for none),
// so that expected lists read like the output.
inline engine::ElementRecord rec(std::u16string_view tag, std::u16string text) {
    engine::ElementRecord record{std::nullopt, std::move(text)};
    for (const engine::ElementKindInfo& info : engine::kElementKinds) {
        if (!tag.empty() && info.tag == tag) record.kind = info.kind;
    }
    return record;
}

}  // namespace zunvelo::test

namespace zunvelo::platform {

// A failed expectation on a message shows its id and values.
std::ostream& operator<<(std::ostream& out, const Message& message);

}  // namespace zunvelo::platform
