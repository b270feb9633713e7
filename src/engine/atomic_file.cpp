#include "engine/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <random>
#include <system_error>
#include <unistd.h>

namespace zunvelo {

namespace {

std::string temporaryName(std::mt19937_64& random) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = ".zunvelo-";
    std::uint64_t value = random();
    for (int i = 0; i < 12; ++i, value >>= 4) name.push_back(kHex[value & 0xF]);
    return name + ".tmp";
}

}  // namespace

std::filesystem::path followLinks(std::filesystem::path path) {
    std::error_code error;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(path, error); ++hops) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : m_target(std::move(target)) {}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

bool AtomicFileWriter::open() {
    m_target = followLinks(m_target);
    struct stat existing {};
    const bool replacing = ::stat(m_target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (replacing && ::access(m_target.c_str(), W_OK) != 0) {
        fail(errno);
        return false;
    }
    std::filesystem::path folder = m_target.parent_path();
    if (folder.empty()) folder = ".";
    // Seeded once per thread: opening the system's random device for every file of a
    // batch costs more than the rest of naming it.
    thread_local std::mt19937_64 random(std::random_device{}());
    // A short name of our own, so that a target name near the length limit still leaves
    // room; O_EXCL keeps two runs from sharing one temporary file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = folder / temporaryName(random);
        m_fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_temporary = std::move(candidate);
            // Best effort: a file system without modes leaves the new file's default.
            if (replacing) (void)::fchmod(m_fd, existing.st_mode & 07777);
            return true;
        }
        if (errno != EEXIST) break;
    }
    fail(errno);
    return false;
}

void AtomicFileWriter::write(const char* data, std::size_t size) {
    while (m_error.empty() && m_fd >= 0 && size > 0) {
        const ssize_t written = ::write(m_fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            return;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

bool AtomicFileWriter::commit() {
    if (m_fd < 0 || !m_error.empty()) return false;
    if (::fsync(m_fd) != 0) {
        fail(errno);
        return false;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        fail(errno);
        return false;
    }
    if (std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        fail(errno);
        return false;
    }
    m_temporary.clear();
    return true;
}

void AtomicFileWriter::fail(int errorNumber) {
    if (m_error.empty()) m_error = std::system_category().message(errorNumber);
}

void AtomicFileWriter::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

}  // namespace zunvelo
