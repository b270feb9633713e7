#include "platform/whole_file.h"

#include "platform/console.h"
#include "platform/error_text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace zunvelo::platform {
namespace {

// Reads in steps that every system's read() accepts whole.
constexpr std::size_t kReadStep = std::size_t{1} << 30;
constexpr std::size_t kUnknownSizeStep = std::size_t{1} << 16;

// What a name stands for, as far as reading it goes.
enum class InputKind {
    Regular,
    Directory,
    Pipe,     // named on purpose: read to its end
    Special,  // a device or socket, which may never end
};

// An open file to read from; `reason` holds the system's text when a call failed. A device
// counts as open without being opened: it is only looked at, to be refused.
class InputFile {
public:
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool isOpen() const { return m_open; }
    InputKind kind() const { return m_kind; }
    // The size a regular file has now; empty for pipes and devices.
    std::optional<std::size_t> sizeHint() const { return m_size; }
    // Reads up to `want` bytes; 0 at the end, below 0 on failure.
    std::ptrdiff_t read(std::byte* target, std::size_t want);
    // The same at `offset` of a regular file, from any thread; the system's text of a
    // failure goes to `reason`. Where the next read() starts is then unknown until seek().
    std::ptrdiff_t readAt(std::byte* target, std::size_t want, std::uint64_t offset,
                          std::string& reason) const;
    bool seek(std::uint64_t offset);
    // Keeps `reason` as the failure's and gives what a failed read() gives.
    std::ptrdiff_t fail(std::string reason) {
        failWith(std::move(reason));
        return -1;
    }
    const std::string& reason() const { return m_reason; }

private:
    void failWith(std::string reason) { m_reason = std::move(reason); }

    bool m_open = false;
    InputKind m_kind = InputKind::Regular;
    std::optional<std::size_t> m_size;
    std::string m_reason;
#ifdef _WIN32
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#else
    int m_fd = -1;
#endif
};

#ifdef _WIN32

std::string lastErrorText() { return errorText(static_cast<ErrorNumber>(::GetLastError())); }

InputFile::InputFile(const std::filesystem::path& path) {
    // Sharing everything lets an editor keep the file open, or even save it, meanwhile.
    m_handle = ::CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE) {
        failWith(lastErrorText());
        return;
    }
    m_open = true;
    switch (::GetFileType(m_handle)) {
    case FILE_TYPE_DISK: break;
    case FILE_TYPE_PIPE: m_kind = InputKind::Pipe; return;
    default: m_kind = InputKind::Special; return;  // the console, NUL, a port
    }
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    if (!::GetFileInformationByHandle(m_handle, &info)) {
        m_open = false;
        failWith(lastErrorText());
        return;
    }
    // Opening a folder needs the backup flag above; it is then refused as a folder.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) m_kind = InputKind::Directory;
    if (m_kind == InputKind::Regular && ::GetFileSizeEx(m_handle, &size))
        m_size = static_cast<std::size_t>(size.QuadPart);
}

InputFile::~InputFile() {
    if (m_handle != INVALID_HANDLE_VALUE) ::CloseHandle(m_handle);
}

std::ptrdiff_t InputFile::read(std::byte* target, std::size_t want) {
    DWORD got = 0;
    // ReadFile counts in 32 bits; callers ask for at most kReadStep anyway.
    if (!::ReadFile(m_handle, target, static_cast<DWORD>(std::min(want, kReadStep)), &got,
                    nullptr)) {
        if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;  // a pipe's writer is done
        failWith(lastErrorText());
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

std::ptrdiff_t InputFile::readAt(std::byte* target, std::size_t want, std::uint64_t offset,
                                 std::string& reason) const {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!::ReadFile(m_handle, target, static_cast<DWORD>(std::min(want, kReadStep)), &got, &at)) {
        if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
        reason = lastErrorText();
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

bool InputFile::seek(std::uint64_t offset) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (::SetFilePointerEx(m_handle, to, nullptr, FILE_BEGIN)) return true;
    failWith(lastErrorText());
    return false;
}

#else

InputKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return InputKind::Regular;
    if (S_ISDIR(mode)) return InputKind::Directory;
    if (S_ISFIFO(mode)) return InputKind::Pipe;
    return InputKind::Special;
}

InputFile::InputFile(const std::filesystem::path& path) {
    // A device is refused before it is opened: opening one may itself do something, such
    // as rewinding a tape.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && kindOf(info.st_mode) == InputKind::Special) {
        m_open = true;
        m_kind = InputKind::Special;
        return;
    }
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        failWith(errorText(errno));
        return;
    }
    if (::fstat(m_fd, &info) != 0) {
        failWith(errorText(errno));
        return;
    }
    m_open = true;
    m_kind = kindOf(info.st_mode);
    if (m_kind == InputKind::Regular) m_size = static_cast<std::size_t>(info.st_size);
}

InputFile::~InputFile() {
    if (m_fd >= 0) ::close(m_fd);
}

std::ptrdiff_t InputFile::read(std::byte* target, std::size_t want) {
    for (;;) {
        const ssize_t got = ::read(m_fd, target, want);
        if (got >= 0) return got;
        if (errno == EINTR) continue;
        failWith(errorText(errno));
        return -1;
    }
}

std::ptrdiff_t InputFile::readAt(std::byte* target, std::size_t want, std::uint64_t offset,
                                 std::string& reason) const {
    for (;;) {
        const ssize_t got = ::pread(m_fd, target, want, static_cast<off_t>(offset));
        if (got >= 0) return got;
        if (errno == EINTR) continue;
        reason = errorText(errno);
        return -1;
    }
}

bool InputFile::seek(std::uint64_t offset) {
    if (::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) >= 0) return true;
    failWith(errorText(errno));
    return false;
}

#endif

FileBytes failure(Failure kind, Message message) {
    FileBytes result;
    result.outcome = Outcome::fail(kind, std::move(message));
    return result;
}

FileBytes systemFailure(const std::filesystem::path& path, const std::string& reason) {
    return failure(Failure::CannotRead,
                   {.id = MessageId::ReadFailed, .file = displayPath(path), .detail = reason});
}

FileBytes tooLarge(const std::filesystem::path& path, std::size_t size) {
    return failure(
        Failure::TooLarge,
        {.id = MessageId::FileTooLargeForMemory, .file = displayPath(path), .size = size});
}

FileBytes beyondLimit(const std::filesystem::path& path, std::optional<std::size_t> size,
                      std::size_t limit) {
    if (!size)
        return failure(
            Failure::TooLarge,
            {.id = MessageId::InputBeyondLimit, .file = displayPath(path), .limit = limit});
    return failure(Failure::TooLarge, {.id = MessageId::FileBeyondLimit,
                                       .file = displayPath(path),
                                       .size = *size,
                                       .limit = limit});
}

// Room for `more` bytes after the vector's end, growing by doubling but never past `limit`.
void makeRoom(ReadBytes& bytes, std::size_t more, std::size_t limit) {
    const std::size_t needed = bytes.size() + more;
    if (needed <= bytes.capacity()) return;
    bytes.reserve(std::max(needed, std::min(bytes.capacity() * 2, limit)));
}

// A folder or a device is refused before anything is read, and so is a file whose size is
// beyond the limit already.
std::optional<FileBytes> refusedBeforeReading(const std::filesystem::path& path,
                                              const InputFile& file, std::size_t limit) {
    switch (file.kind()) {
    case InputKind::Directory:
        return failure(
            Failure::CannotRead,
            {.id = MessageId::InputIsFolder, .file = displayPath(path), .detail = isAFolderText()});
    case InputKind::Special:
        return failure(Failure::CannotRead,
                       {.id = MessageId::InputIsDevice, .file = displayPath(path)});
    case InputKind::Regular:
    case InputKind::Pipe: break;
    }
    if (file.sizeHint() && *file.sizeHint() > limit)
        return beyondLimit(path, file.sizeHint(), limit);
    return std::nullopt;
}

// Once the head is in, whether the caller leaves the file on disk; asked only once.
bool headLeavesFile(const HeadCheck& head, std::span<const std::byte> read, std::size_t& headEnd) {
    if (headEnd == 0 || read.size() < headEnd) return false;
    headEnd = 0;
    return head.leaves(read);
}

// One part of a file read on a thread of its own: what it got, and why it stopped short.
struct ReadPart {
    std::size_t from = 0;
    std::size_t to = 0;
    std::size_t got = 0;
    bool failed = false;
    std::string reason;
};

// Parts are counted from `offset` of the file, which `bytes` holds from its start.
void readPart(const InputFile& file, std::byte* bytes, std::size_t offset, ReadPart& part) {
    while (part.from + part.got < part.to) {
        const std::size_t at = part.from + part.got;
        const std::ptrdiff_t got =
            file.readAt(bytes + at, std::min(part.to - at, kReadStep), offset + at, part.reason);
        if (got <= 0) {
            part.failed = got < 0;
            return;
        }
        part.got += static_cast<std::size_t>(got);
    }
}

// Reads `want` bytes at `offset`, where the file's reading stands, as read() does. Many
// bytes are read in parts on several threads: the copying and the first touch of each page
// of a large buffer are shared among them. The reading goes on after the bytes read
// without a gap: a file that shrank meanwhile is read to its end as from one thread.
std::ptrdiff_t readAt(InputFile& file, std::byte* target, std::size_t offset, std::size_t want,
                      unsigned threads) {
    if (threads <= 1 || want < kParallelReadBytes) return file.read(target, want);
    std::vector<ReadPart> parts(threads);
    const std::size_t share = want / threads;
    for (unsigned i = 0; i < threads; ++i) {
        parts[i].from = i * share;
        parts[i].to = i + 1 == threads ? want : parts[i].from + share;
    }
    {
        std::vector<std::jthread> helpers;
        for (unsigned i = 1; i < threads; ++i) {
            try {
                helpers.emplace_back([&file, target, offset, &part = parts[i]] {
                    readPart(file, target, offset, part);
                });
            } catch (const std::system_error&) {
                // No thread to be had: this one reads the part itself.
                readPart(file, target, offset, parts[i]);
            }
        }
        readPart(file, target, offset, parts[0]);
    }
    std::size_t got = 0;
    for (const ReadPart& part : parts) {
        if (part.failed) return file.fail(part.reason);
        got = part.from + part.got;
        if (got < part.to) break;
    }
    if (!file.seek(offset + got)) return -1;
    return static_cast<std::ptrdiff_t>(got);
}

std::size_t physicalMemory() {
#ifdef _WIN32
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status)) return 0;
    return status.ullTotalPhys > SIZE_MAX ? SIZE_MAX
                                          : static_cast<std::size_t>(status.ullTotalPhys);
#else
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    const auto total =
        static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize);
    return total > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(total);
#endif
}

}  // namespace

std::size_t defaultInputLimit() {
    // A system that does not tell its memory still gets a limit a run can hold.
    static const std::size_t limit = [] {
        const std::size_t memory = physicalMemory();
        return memory > 0 ? memory / 2 / kRunBytesPerInputByte : std::size_t{1} << 28;
    }();
    return limit;
}

std::string displayPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

FileBytes readWholeFile(const std::filesystem::path& path, std::size_t limit, const HeadCheck& head,
                        unsigned threads) {
    InputFile file(path);
    if (!file.isOpen()) return systemFailure(path, file.reason());
    if (std::optional<FileBytes> refused = refusedBeforeReading(path, file, limit))
        return std::move(*refused);

    // The size is only a hint: the file may change while it is read, and pipes have none.
    const std::size_t expected = file.sizeHint().value_or(0);
    FileBytes result;
    std::size_t filled = 0;
    // The first read stops where the head ends, to be looked at; a pipe is never left.
    std::size_t headEnd =
        head.leaves && file.kind() == InputKind::Regular ? std::min(expected, head.bytes) : 0;
    try {
        result.bytes.resize(expected);
        // Past the expected size, read into a side buffer first, so that a file that does
        // end there costs no larger allocation. It is never cleared: that would cost a
        // batch of small files more than reading them.
        const auto beyond = std::make_unique_for_overwrite<std::byte[]>(kUnknownSizeStep);
        for (;;) {
            const bool full = filled == result.bytes.size();
            std::byte* const target = full ? beyond.get() : result.bytes.data() + filled;
            std::size_t want =
                full ? kUnknownSizeStep : std::min(result.bytes.size() - filled, kReadStep);
            if (filled < headEnd) want = std::min(want, headEnd - filled);
            const std::ptrdiff_t got = readAt(file, target, filled, want, threads);
            if (got < 0) return systemFailure(path, file.reason());
            if (got == 0) break;
            const auto count = static_cast<std::size_t>(got);
            if (full) {
                // A pipe, or a file that grows while it is read, stops at the limit.
                if (count > limit - filled) return beyondLimit(path, std::nullopt, limit);
                makeRoom(result.bytes, count, limit);
                result.bytes.insert(result.bytes.end(), beyond.get(), beyond.get() + got);
            }
            filled += count;
            if (headLeavesFile(head, std::span(result.bytes).first(filled), headEnd)) {
                result.bytes = {};
                result.leftOnDisk = true;
                return result;
            }
        }
    } catch (const std::bad_alloc&) {
        return tooLarge(path, std::max(expected, filled));
    } catch (const std::length_error&) {
        return tooLarge(path, std::max(expected, filled));
    }
    result.bytes.resize(filled);
    return result;
}

namespace {

// A stream has no size to be refused by beforehand, as a file has: it fails on the way.
FileBytes streamFailure(const std::string& label, const std::string& reason) {
    return failure(Failure::CannotRead,
                   {.id = MessageId::CannotRead, .file = label, .detail = reason});
}

FileBytes streamTooLarge(MessageId id, const std::string& label, std::size_t size,
                         std::size_t limit) {
    return failure(Failure::TooLarge, {.id = id, .file = label, .size = size, .limit = limit});
}

}  // namespace

FileBytes readWholeStream(std::FILE* stream, const std::string& label, std::size_t limit) {
    useBinaryMode(stream);
    const int fd = descriptorOf(stream);
    // One byte beyond the limit tells a stream that goes on from one that ends there.
    const std::size_t room = limit == SIZE_MAX ? limit : limit + 1;
    FileBytes result;
    std::size_t filled = 0;
    try {
        for (;;) {
            if (filled == result.bytes.size()) {
                if (filled == room) {
                    result.bytes = {};
                    return streamTooLarge(MessageId::StreamBeyondLimit, label, 0, limit);
                }
                result.bytes.resize(std::min(
                    std::max<std::size_t>(result.bytes.size() * 2, kUnknownSizeStep), room));
            }
            const std::ptrdiff_t got =
                readSome(fd, result.bytes.data() + filled, result.bytes.size() - filled);
            if (got < 0) return streamFailure(label, lastIoErrorText());
            if (got == 0) break;
            filled += static_cast<std::size_t>(got);
        }
    } catch (const std::bad_alloc&) {
        ReadBytes().swap(result.bytes);  // the words need memory too
        return streamTooLarge(MessageId::StreamTooLargeForMemory, label, filled, 0);
    } catch (const std::length_error&) {
        ReadBytes().swap(result.bytes);
        return streamTooLarge(MessageId::StreamTooLargeForMemory, label, filled, 0);
    }
    result.bytes.resize(filled);
    return result;
}

}  // namespace zunvelo::platform
