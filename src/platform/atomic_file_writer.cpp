#include "platform/atomic_file_writer.h"

#include "platform/stale_files.h"
#include "platform/whole_file.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>

namespace zunvelo::platform {

namespace {

constexpr std::string_view kTemporaryPrefix = ".zunvelo-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryDigits = 12;

std::string temporaryName(std::mt19937_64& random) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name(kTemporaryPrefix);
    std::uint64_t value = random();
    for (std::size_t i = 0; i < kTemporaryDigits; ++i, value >>= 4)
        name.push_back(kHex[value & 0xF]);
    return name + std::string(kTemporarySuffix);
}

// Exactly a name that temporaryName() gives, and nothing a user would name a file.
bool isTemporaryName(std::string_view name) {
    if (name.size() != kTemporaryPrefix.size() + kTemporaryDigits + kTemporarySuffix.size() ||
        !name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix))
        return false;
    const std::string_view digits = name.substr(kTemporaryPrefix.size(), kTemporaryDigits);
    return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// A temporary name left behind is a run killed outright between naming its finished file
// and the rename. Where the file system has unnamed files that moment is a fraction of a
// second; elsewhere the name lasts while the file is written and waits for its group's
// commit, at most minutes. A file unchanged for a day is nobody's work in progress.
constexpr std::chrono::hours kLeftoverAge{24};

// Seeded once per thread: opening the system's random device for every file of a batch
// costs more than the rest of naming it.
std::mt19937_64& nameRandom() {
    thread_local std::mt19937_64 random(std::random_device{}());
    return random;
}

// A short name of our own, so that a target name near the length limit still leaves room;
// `claim` takes it only when it is free, which keeps two runs from sharing one name.
template <class Claim>
ErrorNumber claimTemporaryName(const std::filesystem::path& folder, std::filesystem::path& name,
                               Claim claim) {
    ErrorNumber error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = folder / temporaryName(nameRandom());
        error = claim(candidate);
        if (!error) {
            name = std::move(candidate);
            return 0;
        }
        if (!alreadyExists(error)) break;
    }
    return error;
}

}  // namespace

FollowedLinks followLinks(std::filesystem::path path) {
    const std::filesystem::path named = path;
    std::error_code error;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(path, error); ++hops) {
        if (!mayFollowLink(path)) {
            // The caller names the file it meant to write; a link further along names itself.
            return {path,
                    {.id = MessageId::LinkNotFollowed,
                     .file = displayPath(named),
                     .other = path == named ? std::string() : displayPath(path)}};
        }
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return {path, {}};
}

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target)
    : m_target(std::move(target)), m_named(displayPath(m_target)) {}

AtomicFileWriter::~AtomicFileWriter() { discard(); }

bool AtomicFileWriter::open() {
    FollowedLinks followed = followLinks(m_target);
    if (!followed.refusal.empty()) {
        m_error = std::move(followed.refusal);
        return false;
    }
    const bool linked = followed.path != m_target;
    m_target = std::move(followed.path);
    ExistingTarget existing;
    if (const ErrorNumber error = inspectTarget(m_target, existing)) {
        fail(error);
        return false;
    }
    // A pipe or a device would be replaced by a regular file, and the node lost; a folder
    // cannot be, and the system's words for that ("Not a directory") would mislead.
    if (existing.notRegular || existing.folder || m_target.filename().empty()) {
        m_error = {
            .id = existing.notRegular ? MessageId::TargetNotRegular : MessageId::TargetIsFolder,
            .file = m_named,
            .other = linked ? displayPath(m_target) : std::string()};
        return false;
    }
    m_folder = m_target.parent_path();
    if (m_folder.empty()) m_folder = ".";
    removeLeftovers(m_folder, &isTemporaryName, kLeftoverAge);
    // A file without a name until every byte is in it leaves nothing behind when the run is
    // killed. A file system without such files refuses them (EOPNOTSUPP, or EISDIR and
    // EINVAL from older kernels); any other refusal comes again, in the system's words,
    // from the named file.
    ErrorNumber error = m_file.createUnnamed(m_folder);
    if (error)
        error = claimTemporaryName(m_folder, m_temporary, [this](const auto& candidate) {
            return m_file.create(candidate);
        });
    if (error) {
        fail(error);
        return false;
    }
    if (const ErrorNumber ownerError = m_file.keepPermissions(existing))
        m_notice = {.id = MessageId::OwnerNotKept,
                    .file = displayPath(m_target),
                    .owner = existing.owner,
                    .group = existing.group,
                    .detail = errorText(ownerError)};
    m_replacing = existing.replacing;
    if (m_replacing) m_oldTarget = DeferredClose(m_target);
    return true;
}

void AtomicFileWriter::write(const char* data, std::size_t size) {
    if (!m_error.empty() || !m_file.isOpen() || size == 0) return;
    if (const ErrorNumber error = m_file.write(data, size)) fail(error);
}

bool AtomicFileWriter::commit() {
    if (!m_file.isOpen() || !m_error.empty()) return false;
    if (const ErrorNumber error = m_file.sync()) {
        fail(error);
        return false;
    }
    return replaceTarget(FolderSync::Now);
}

bool AtomicFileWriter::replaceTarget(FolderSync folderSync) {
    ErrorNumber error = 0;
    // A new file takes the target's name straight away, so that no moment leaves a
    // temporary name behind; a target that appeared since the file was opened is replaced.
    if (m_file.isUnnamed() && !m_replacing) {
        error = m_file.linkAs(m_target);
        if (!error) {
            if (const ErrorNumber closed = m_file.close()) {
                removeFile(m_target);
                fail(closed);
                return false;
            }
            // As with a rename, a failed folder sync is reported though the file is in place.
            if (folderSync == FolderSync::Now) {
                if (const ErrorNumber synced = syncFolder(m_folder)) {
                    fail(synced);
                    return false;
                }
            }
            return true;
        }
        if (!alreadyExists(error)) {
            fail(error);
            return false;
        }
        error = 0;
    }
    // The unnamed file gets its name only now, every byte on disk, for the short moment
    // before it replaces the target.
    if (m_file.isUnnamed())
        error = claimTemporaryName(m_folder, m_temporary, [this](const auto& candidate) {
            return m_file.linkAs(candidate);
        });
    if (const ErrorNumber closed = m_file.close(); !error) error = closed;
    if (!error) error = replaceFile(m_temporary, m_target, folderSync);
    if (error) {
        fail(error);
        return false;
    }
    m_temporary.clear();
    return true;
}

void AtomicFileWriter::commitTogether(std::span<AtomicFileWriter* const> files) {
    std::vector<AtomicFileWriter*> open;
    for (AtomicFileWriter* file : files) {
        if (file->m_file.isOpen() && file->m_error.empty()) open.push_back(file);
    }
    if (open.size() == 1 && open.front()->commit()) open.front()->m_oldTarget.closeLater();
    if (open.size() <= 1) return;

    std::vector<NewFile*> handles;
    handles.reserve(open.size());
    for (AtomicFileWriter* file : open) handles.push_back(&file->m_file);
    const std::vector<ErrorNumber> synced = syncTogether(handles);

    std::vector<std::vector<AtomicFileWriter*>> byFolder;
    for (std::size_t i = 0; i < open.size(); ++i) {
        AtomicFileWriter* file = open[i];
        if (synced[i]) {
            file->fail(synced[i]);
            file->discard();
            continue;
        }
        if (!file->replaceTarget(FolderSync::Later)) continue;
        file->m_oldTarget.closeLater();
        auto folder = std::find_if(byFolder.begin(), byFolder.end(), [&](const auto& group) {
            return group.front()->m_folder == file->m_folder;
        });
        if (folder == byFolder.end())
            byFolder.push_back({file});
        else
            folder->push_back(file);
    }
    // As with commit(), a failed folder sync is reported though the new content is in place.
    for (const std::vector<AtomicFileWriter*>& group : byFolder) {
        if (const ErrorNumber error = syncFolder(group.front()->m_folder)) {
            for (AtomicFileWriter* file : group) file->fail(error);
        }
    }
}

void AtomicFileWriter::fail(ErrorNumber error) {
    if (m_error.empty())
        m_error = {.id = MessageId::CannotWrite, .file = m_named, .detail = errorText(error)};
}

void AtomicFileWriter::discard() {
    m_file.close();
    if (!m_temporary.empty()) {
        removeFile(m_temporary);
        m_temporary.clear();
    }
}

}  // namespace zunvelo::platform
