// Whole-file writes for the exports.
#include "write_whole.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "usage_error.h"

namespace library {

void write_whole(const std::string& path, std::string_view content) {
    struct stat st {};
    // lstat looks at a link itself, not at what it points to. When nothing is found there the
    // checks are skipped and the file is created.
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) throw UsageError(path + ": is a directory");
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
            throw UsageError(path + ": not a plain file; it is left as it is");
        // rename asks for write permission on the directory, not on the file, so without this test
        // a read-only file would be replaced.
        if (S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) != 0)
            throw UsageError(path + ": " + std::strerror(errno) + "; it is left as it is");
    }
    const std::size_t slash = path.rfind('/');
    // The slash stays with the directory: out/a.json gives the temporary out/.a.json.XXXXXX. Being
    // in the same directory lets rename swap it in.
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = (dir == "." ? std::string() : dir) + "." + base + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) throw UsageError(path + ": " + std::strerror(errno));
    bool ok = true;
    int error = 0;
    for (std::size_t done = 0; ok && done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            // A write that returns 0 sets no errno, so it is reported as a full disk.
            error = n < 0 ? errno : ENOSPC;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    // The mode a plain create would give, not mkstemp's private one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 the file gets mode 0644.
    if (ok && ::fchmod(fd, 0666 & ~mask) != 0) ok = false, error = errno;
    // Flushed before the rename, so that the target's name does not come to stand for data still
    // unwritten.
    if (ok && ::fsync(fd) != 0) ok = false, error = errno;
    // Closed even after a failure, but the first error is the one kept.
    if (::close(fd) != 0 && ok) ok = false, error = errno;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false, error = errno;
    if (!ok) {
        ::unlink(temp.c_str());
        throw UsageError(path + ": " + std::strerror(error) + "; nothing was written");
    }
}

void make_directory(const std::string& path) {
    struct stat st {};
    // A link is refused here even when it leads to a directory.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) throw UsageError(path + ": not a directory");
        return;
    }
    // Makes only the last part of the path; a missing parent is an error.
    if (::mkdir(path.c_str(), 0777) != 0) throw UsageError(path + ": " + std::strerror(errno));
}

}  // namespace library
