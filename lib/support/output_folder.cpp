/*
 * Holds one output folder for a run: the constructor creates or opens it, takes an exclusive
 * non-blocking flock on its descriptor and clears leftover temporary files, and later calls work
 * relative to that descriptor. write puts each file in place through a process-numbered temporary
 * file and a rename, and records its name so removeEarlierFiles spares it. The destructor closes
 * the descriptor and removes a folder it made if nothing was written.
 */
#include "support/output_folder.h"

#include "support/escape.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace biflect::support {
namespace {

constexpr std::string_view temporaryMark = ".writing-";

// A path in a diagnostic: quoted, whole, a control character shown as \xNN.
std::string named(std::string_view text) {
    return "\"" + escaped(text) + "\"";
}

std::string reason(int error) {
    return std::strerror(error);
}

// Writes all of `text`; false, with errno set, at the first failure.
bool writeAll(int fd, std::string_view text) {
    // A short write loops on the rest and EINTR retries; a zero-byte write counts as EIO rather
    // than looping forever.
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        if (written == 0) {
            errno = EIO;
            return false;
        }
        text.remove_prefix(std::size_t(written));
    }
    return true;
}

}  // namespace

std::string temporaryName(std::string_view name, long processId) {
    return "." + std::string(name) + std::string(temporaryMark) + std::to_string(processId);
}

bool isTemporaryName(std::string_view entry) {
    const std::size_t mark = entry.rfind(temporaryMark);
    // ".a.csv.writing-4321" (mark at 6, digits after it) is temporary; "..writing-5" (mark at 1)
    // and ".a.writing-" (no digits) are not.
    if (entry.size() < 2 || entry.front() != '.' || mark == std::string_view::npos || mark < 2)
        return false;
    const std::string_view digits = entry.substr(mark + temporaryMark.size());
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

OutputFolder::OutputFolder(const std::string& path) : path_(path) {
    struct stat status {};
    // Any stat failure leads to creating the folder with its parents; created_ lets a failed open
    // or an unused folder be removed again.
    if (::stat(path_.c_str(), &status) == 0) {
        if (!S_ISDIR(status.st_mode))
            throw OutputError("cannot write into " + named(path_) +
                              ": it exists and is not a folder");
    } else {
        std::error_code error;
        std::filesystem::create_directories(path_, error);
        if (error)
            throw OutputError("cannot create the folder " + named(path_) + ": " +
                              reason(error.value()));
        created_ = true;
    }
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        if (created_) ::rmdir(path_.c_str());
        throw OutputError("cannot open the folder " + named(path_) + ": " + reason(error));
    }
    // The lock goes with the process however it ends; any failure but a held lock means
    // a file system without locks.
    bool locked = true;
    // LOCK_NB makes a second run fail at once instead of waiting.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            ::close(fd_);
            fd_ = -1;
            throw OutputError("cannot write into the folder " + named(path_) +
                              ": another run is writing it");
        }
        locked = false;
    }
    // Without the lock another run may be writing its temporary files now.
    if (locked) {
        for (const std::string& entry : fileNames()) {
            if (isTemporaryName(entry)) ::unlinkat(fd_, entry.c_str(), 0);
        }
    }
}

OutputFolder::~OutputFolder() {
    if (fd_ >= 0) ::close(fd_);
    // rmdir removes only an empty folder, so files others put there stay.
    if (created_ && !written_) ::rmdir(path_.c_str());
}

std::string OutputFolder::pathOf(std::string_view name) const {
    return (std::filesystem::path(path_) / name).string();
}

void OutputFolder::write(std::string_view name, std::string_view text) {
    const std::string target(name);
    const auto failure = [&](int error) {
        return OutputError("cannot write " + named(pathOf(name)) + ": " + reason(error));
    };
    // Only one plain entry of the folder is accepted, so the rename cannot land elsewhere.
    if (target.empty() || target.find('/') != std::string::npos || target == "." || target == "..")
        throw failure(EINVAL);
    // For "a.csv" in process 4321 this is ".a.csv.writing-4321", which a later run clears if this
    // one dies.
    const std::string temporary = temporaryName(name, long(::getpid()));
    // O_EXCL: never through a link or into another's file; one left by a killed run of the
    // same process number is stale.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY;
    int fd = ::openat(fd_, temporary.c_str(), flags, 0666);
    // A leftover of that name is unlinked and the open tried once more; if unlinking fails, that
    // error is reported.
    if (fd < 0 && errno == EEXIST && ::unlinkat(fd_, temporary.c_str(), 0) == 0)
        fd = ::openat(fd_, temporary.c_str(), flags, 0666);
    if (fd < 0) throw failure(errno);
    const auto abandon = [&](int error) {
        ::unlinkat(fd_, temporary.c_str(), 0);
        return failure(error);
    };
    if (!writeAll(fd, text)) {
        const int error = errno;
        ::close(fd);
        throw abandon(error);
    }
    // Some file systems report a full disk only when the file is closed.
    if (::close(fd) != 0) throw abandon(errno);
    // The rename swaps the file in one step; only after it succeeds does the name count as
    // written.
    if (::renameat(fd_, temporary.c_str(), fd_, target.c_str()) != 0) throw abandon(errno);
    written_ = true;
    writtenNames_.insert(target);
}

void OutputFolder::remove(std::string_view name) {
    const std::string target(name);
    // A file already gone counts as removed.
    if (::unlinkat(fd_, target.c_str(), 0) != 0 && errno != ENOENT)
        throw OutputError("cannot remove " + named(pathOf(name)) + ": " + reason(errno));
}

std::vector<std::string> OutputFolder::removeEarlierFiles(
    const std::function<bool(std::string_view)>& ours) {
    std::vector<std::string> removed;
    for (const std::string& name : fileNames()) {
        // Names this run wrote are kept; the result is sorted because fileNames is. A throw from
        // remove leaves the earlier removals done.
        if (!ours(name) || writtenNames_.count(name) != 0) continue;
        remove(name);
        removed.push_back(name);
    }
    return removed;
}

std::vector<std::string> OutputFolder::fileNames() const {
    std::vector<std::string> names;
    // fdopendir takes over its descriptor and closedir closes it, so a duplicate keeps fd_ open
    // and locked; a failure gives an empty list.
    const int copy = ::dup(fd_);
    if (copy < 0) return names;
    DIR* folder = ::fdopendir(copy);
    if (folder == nullptr) {
        ::close(copy);
        return names;
    }
    ::rewinddir(folder);
    while (const dirent* entry = ::readdir(folder)) {
        struct stat status {};
        // Folders, . and .. included, are skipped; a symbolic link is not followed, so one to a
        // folder is listed.
        if (::fstatat(fd_, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISDIR(status.st_mode))
            names.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace biflect::support
