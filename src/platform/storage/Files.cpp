// Whole-file reads and atomic writes on POSIX file descriptors.
#include "platform/storage/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <optional>
#include <system_error>

#include "platform/base/Format.h"

namespace qb::files {
namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

Error Failure(std::string_view what, const std::filesystem::path& path, const std::string& reason) {
    return Error{Format("{0} {1}: {2}", what, path.string(), reason)};
}

// A name no other writer (thread or process) picks at the same time; O_EXCL catches the rest.
std::filesystem::path TemporaryPathBeside(const std::filesystem::path& path, int attempt) {
    // The process id tells processes apart and the counter tells calls within one process apart;
    // the clock bits help when a later process gets an earlier one's id. TemporaryWriter parses
    // these four numbers back, so their order and the dashes between them must change in both
    // places.
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // The target's name is cut short so the temporary name stays within the file system's name limit.
    std::string name =
        Format(".{0}.tmp-{1}-{2}-{3}-{4}", path.filename().string().substr(0, 100), static_cast<long>(getpid()),
               counter.fetch_add(1), static_cast<long long>(ticks & 0xFFFFFF), attempt);
    // The same folder as the target keeps the final rename within one file system, where it can
    // replace the target in one step.
    return path.parent_path() / name;
}

// The writing process of a temporary name made above, or none for any other name.
std::optional<long> TemporaryWriter(std::string_view name) {
    if (name.empty() || name.front() != '.') return std::nullopt;
    // The last marker counts, since the target's own name may contain one too. For
    // ".a.json.tmp-412-0-77-1" the rest is "412-0-77-1" and the result is 412.
    const auto marker = name.rfind(".tmp-");
    if (marker == std::string_view::npos || marker == 0) return std::nullopt;
    std::string_view rest = name.substr(marker + 5);
    long numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), numbers[i]);
        // Parsing into a signed type accepts a minus, so "1--2-3-4" would give -2 as its second
        // number; the sign check rejects it. A number too large for long fails as well.
        if (error != std::errc() || end == rest.data() || numbers[i] < 0) return std::nullopt;
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
        if (i < 3) {
            if (rest.empty() || rest.front() != '-') return std::nullopt;
            rest.remove_prefix(1);
        }
    }
    if (!rest.empty()) return std::nullopt;
    return numbers[0];
}

bool ProcessRuns(long pid) {
    // To kill, zero and negative ids mean process groups, not one process.
    if (pid <= 0) return false;
    // Signal 0 sends nothing and only checks the target. Any error but ESRCH, such as EPERM for
    // another user's process, still means that it exists.
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

bool WriteFully(int fd, std::string_view bytes, int& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One write may take only part of the bytes, so each round goes on from what is already
        // done.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself survive a power cut; some file systems refuse, which costs only that guarantee.
void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

Result<std::string> ReadAll(const std::filesystem::path& path) {
    // O_NONBLOCK so a FIFO planted at the path cannot hang the open; regular files ignore it.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Failure("Cannot read", path, ErrnoText(errno));
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        close(fd);
        return Failure("Cannot read", path, ErrnoText(error));
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return Failure("Cannot read", path, "not a regular file");
    }
    std::string bytes;
    // The size is only a hint for the allocation. The loop below reads until the end, so a file
    // that grows meanwhile or reports size 0 still comes back whole.
    if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            close(fd);
            return Failure("Cannot read", path, ErrnoText(error));
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return bytes;
}

Result<void> WriteAllAtomic(const std::filesystem::path& path, std::string_view bytes, Durability durability) {
    // A path such as "saves/" ends in a separator and has an empty filename.
    if (path.filename().empty()) return Failure("Cannot write", path, "the path names no file");
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return Failure("Cannot write", path,
                           Format("cannot create folder {0}: {1}", folder.string(), ec.message()));
    }

    std::filesystem::path temporary;
    int fd = -1;
    int openError = 0;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = TemporaryPathBeside(path, attempt);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        openError = fd < 0 ? errno : 0;
        // Only a name collision is worth another attempt, which gets a fresh name; other errors
        // end the loop at once.
        if (fd < 0 && openError != EEXIST) break;
    }
    if (fd < 0)
        return Failure("Cannot write", path, Format("cannot create a temporary file: {0}", ErrnoText(openError)));

    int error = 0;
    bool ok = WriteFully(fd, bytes, error);
    // This has to come before the rename, or a power cut could leave the new name pointing at
    // contents that never reached the device.
    if (ok && durability == Durability::Synced && fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    // close can report a deferred write error (network file systems); it counts as a failed write.
    if (close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) {
        // Every failure after the open ends here, with the target still untouched. The reported
        // error was saved earlier, so unlink cannot replace it.
        unlink(temporary.c_str());
        return Failure("Cannot write", path, ErrnoText(error));
    }
    if (durability == Durability::Synced) SyncFolder(folder);
    return Success();
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    // A failed lookup gives false, and so does a link whose target is gone.
    return std::filesystem::exists(path, ec);
}

Result<void> Remove(const std::filesystem::path& path) {
    std::error_code ec;
    // A missing file leaves ec clear, so removing it counts as success.
    std::filesystem::remove(path, ec);
    if (ec) return Failure("Cannot remove", path, ec.message());
    return Success();
}

int RemoveStaleTemporaries(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    constexpr auto kStaleAfter = std::chrono::minutes(10);
    int removed = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    // A folder that cannot be opened sets ec and gives 0; an error midway ends the walk with the
    // count so far.
    for (fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        // Direct entries have depth 0, so files up to three subfolders down are considered.
        if (it.depth() > 3) {
            it.disable_recursion_pending();
            continue;
        }
        std::error_code typeError;
        // is_regular_file follows links, hence the separate link check.
        if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
        const std::optional<long> writer = TemporaryWriter(it->path().filename().string());
        if (!writer) continue;
        bool stale = !ProcessRuns(*writer);
        if (!stale) {
            std::error_code timeError;
            const auto written = fs::last_write_time(it->path(), timeError);
            // Age covers a process id since reused by an unrelated process. When the time cannot
            // be read, the file stays.
            stale = !timeError && fs::file_time_type::clock::now() - written > kStaleAfter;
        }
        std::error_code removeError;
        if (stale && fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

Result<void> Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (ec) return Error{Format("Cannot rename {0} to {1}: {2}", from.string(), to.string(), ec.message())};
    return Success();
}

}  // namespace qb::files
