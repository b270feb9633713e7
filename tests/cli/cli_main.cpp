// The tests and every binary they start see settings and a home folder of their own,
// never the user's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    // Only the in-process tests are built here; none of them reads settings.
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
#else
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() / ("zunvelo-cli-tests-" + std::to_string(::getpid()));
    fs::create_directories(root / "config");
    fs::create_directories(root / "home");
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    fs::remove_all(root);
    return status;
#endif
}
