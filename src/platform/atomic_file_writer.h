#pragma once
// A file that appears under its name only once every byte is on disk: the bytes go to a
// temporary file in the same folder, which is synced and then renamed over the target;
// the folder is synced after the rename (write-through on Windows). So once commit()
// returns true, the target holds every byte even after a power loss, and at no moment
// does it hold anything but the old or the new content. A failure at any point removes
// the temporary file and leaves the target as it was (a failed folder sync after the
// rename is reported, though the new content is then already in place). Where the
// system has files without a name (Linux), the temporary file gets its name only once
// synced, so a run killed while writing leaves no file behind.

#include "platform/byte_sink.h"
#include "platform/deferred_close.h"
#include "platform/file_calls.h"
#include "platform/message.h"

#include <filesystem>
#include <span>
#include <string>

namespace zunvelo::platform {

struct FollowedLinks {
    std::filesystem::path path;  // where the links lead, or the link that was not followed
    Message refusal;             // why a link was not followed; empty when all were
};

// The file a path names once symbolic links are followed (a dangling link gives the
// path it points to); the path itself when it is no link. Another user's link in a
// folder that anyone may write to is not followed: it could lead anywhere.
FollowedLinks followLinks(std::filesystem::path path);

// A target that is a link is written through, so the link stays (unless another user
// planted it in a shared folder: then nothing is written); an existing target the user
// may not write is refused, not replaced, and so is one that is no regular file (a pipe
// or a device would be lost under the new file); a replaced target keeps its permissions.
class AtomicFileWriter : public ByteSink {
public:
    explicit AtomicFileWriter(std::filesystem::path target);
    ~AtomicFileWriter() override;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file; false (with error()) when the folder refuses it or the
    // target is a link that may not be followed.
    bool open();
    // Remembers the first failure; later writes are then skipped.
    void write(const char* data, std::size_t size) override;
    // Flushes to disk, closes and renames over the target; false (with error()) on failure.
    bool commit();

    // commit() for many files at a fraction of the cost: their bytes go to disk together
    // (one sync of each file system), then each is renamed over its target, then each
    // folder is synced once. Every file still replaces its target only once all its bytes
    // are on disk, and a file whose error() is empty afterwards is committed as with
    // commit(). A single file is committed by commit() itself. The old content of the
    // targets is freed by the deferred-close thread, not by the renames here.
    static void commitTogether(std::span<AtomicFileWriter* const> files);

    // Why the first failure happened, naming the target; empty while all went well.
    const Message& error() const { return m_error; }
    // What the user should know of a file written all the same: a replaced file whose
    // owner could not be kept. Empty when there is nothing to say.
    const Message& notice() const { return m_notice; }

private:
    // Gives the synced file its name and renames it over the target.
    bool replaceTarget(FolderSync folderSync);
    void fail(ErrorNumber error);
    void discard();

    std::filesystem::path m_target;
    std::string m_named;  // the target as the caller named it, for the messages
    std::filesystem::path m_folder;
    std::filesystem::path m_temporary;  // empty while the file has no name
    bool m_replacing = false;           // the target existed when the file was opened
    DeferredClose m_oldTarget;          // what it was then, freed after the rename
    NewFile m_file;
    Message m_error;
    Message m_notice;
};

}  // namespace zunvelo::platform
