#include "support/test_support.h"

#include <fstream>
#include <iterator>
#include <random>

namespace zunvelo::test {

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
    std::random_device seed;
    for (;;) {
        m_path = std::filesystem::temp_directory_path() /
                 (std::string(prefix) + "-" + std::to_string(seed()) + std::to_string(seed()));
        if (std::filesystem::create_directory(m_path)) return;
    }
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // A test may have taken away the rights to the folder or one inside; give them back.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TemporaryFolder::write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path path =
        m_path / std::filesystem::path(std::u8string(name.begin(), name.end()));
    writeFile(path, bytes);
    return path;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string readStream(std::FILE* stream) {
    std::rewind(stream);
    std::string text;
    for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
    return text;
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zunvelo::test
