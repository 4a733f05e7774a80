#include "file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

namespace sc1 {
namespace {

// The one running may replace the file: the host answers for its bits, mounts and access lists;
// root passes those, yet a file with no write bit at all is its user's protection for root too
// (the program's own writers hold the same rule).
bool may_write(const std::string& path, const struct stat& st) {
    if (::geteuid() == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string directory_of(const std::string& path) {
    const std::string dir = std::filesystem::path(path).parent_path().string();
    return dir.empty() ? "." : dir;
}

}  // namespace

FileBatch::~FileBatch() {
    for (const Staged& s : staged_) ::unlink(s.temporary.c_str());
}

void FileBatch::add(const std::string& path, const Bytes& b) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !may_write(path, st))
        throw Error("cannot write " + path + ": it is write-protected");
    std::string tmp = path + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) throw Error("cannot write " + path + ": " + std::strerror(errno));
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < b.size()) {
        const ssize_t n = ::write(fd, b.data() + done, b.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    const int why = ok ? 0 : errno;
    // mkstemp makes the file private; give it the mode a plain create would have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ok = ::fchmod(fd, 0666 & ~mask) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(tmp.c_str());
        throw Error("cannot write " + path + (why ? std::string(": ") + std::strerror(why) : ""));
    }
    staged_.push_back({path, tmp});
}

std::vector<std::string> FileBatch::commit() {
    std::vector<std::string> failed;
    std::set<std::string> dirs;
    for (const Staged& s : staged_) dirs.insert(directory_of(s.path));
    // Every temporary reaches the disk before any of them replaces its target.
    for (const std::string& d : dirs) {
        const int dfd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY);
        if (dfd < 0 || ::syncfs(dfd) != 0) {
            for (const Staged& s : staged_) {
                const int fd = ::open(s.temporary.c_str(), O_RDONLY);
                if (fd >= 0) ::fsync(fd), ::close(fd);
            }
        }
        if (dfd >= 0) ::close(dfd);
    }
    for (const Staged& s : staged_)
        if (std::rename(s.temporary.c_str(), s.path.c_str()) != 0) {
            failed.push_back("cannot write " + s.path + ": " + std::strerror(errno));
            ::unlink(s.temporary.c_str());
        }
    for (const std::string& d : dirs) {
        const int dfd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY);
        if (dfd >= 0) ::fsync(dfd), ::close(dfd);
    }
    staged_.clear();
    return failed;
}

void write_file(const std::string& path, const Bytes& bytes) {
    FileBatch batch;
    batch.add(path, bytes);
    const auto failed = batch.commit();
    if (!failed.empty()) throw Error(failed.front());
}

}  // namespace sc1
