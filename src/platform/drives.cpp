// Drives as host directories: the system's backslash paths are walked one component at a
// time, each matched without regard to case against the real host names, so that a file the
// program writes as "topovu.sc1" and reads as "TOPOVU.SC1" is one file on any host.
#include "platform/drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/host.h"
#include "platform/host_parts.h"

namespace platform {

namespace {

constexpr int k_end_of_text = 0x1A;  // Ctrl-Z: the end of a text file wherever it stands

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = upper(c);
    return out;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t end = s.find(sep, start);
        if (end == std::string_view::npos) end = s.size();
        if (end > start) parts.emplace_back(s.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string join_host(const std::string& dir, const std::string& name) {
    return dir + "/" + name;  // dir is "" for the host's root
}

std::string shown(const std::string& host) { return host.empty() ? "/" : host; }

std::int64_t real_host_seconds() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now.tv_sec;
}

}  // namespace

int detail::code_for_errno(int e, int missing) {
    switch (e) {
        case ENOENT: return missing;
        case ENOTDIR: return err::path_not_found;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY: return err::permission_denied;
        case EISDIR: return err::path_access;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return err::disk_full;
        case ENAMETOOLONG:
        case EINVAL: return err::bad_file_name;
        case EEXIST: return err::file_exists;
        default: return err::device_io;
    }
}

namespace {

[[noreturn]] void fail(int code, const std::string& what) { throw RuntimeError(code, what); }

[[noreturn]] void fail_errno(int e, int missing, const std::string& what) {
    fail(detail::code_for_errno(e, missing), what + ": " + std::strerror(e));
}

// Whether the one running may change the existing file at host (st its status). The host
// answers for the owner, group and other bits, read-only mounts and access lists; root passes
// all of those, yet a file with no write bit at all is its user's protection and holds for root
// as well.
bool may_write(const std::string& host, const struct stat& st) {
    if (::geteuid() == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return ::faccessat(AT_FDCWD, host.c_str(), W_OK, AT_EACCESS) == 0;
}

// A write-protected regular file at host: refused with the permission fault, as the host
// refuses one to anybody but root.
void refuse_if_protected(const std::string& host) {
    struct stat st {};
    if (::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !may_write(host, st))
        fail(err::permission_denied, "write-protected: " + host);
}

bool is_dir(const std::string& host) {
    struct stat st {};
    return ::stat(shown(host).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& host) {
    struct stat st {};
    return ::stat(shown(host).c_str(), &st) == 0;
}

bool has_wildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// The eleven-character form of a name or pattern: base and extension padded with blanks,
// '*' expanded to '?' up to the end of its part.
std::string eleven(std::string_view name) {
    std::string out(11, ' ');
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext =
        dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    auto fill = [&](std::string_view part, std::size_t at, std::size_t width) {
        for (std::size_t i = 0; i < width && i < part.size(); ++i) {
            if (part[i] == '*') {
                std::fill(out.begin() + static_cast<long>(at + i),
                          out.begin() + static_cast<long>(at + width), '?');
                return;
            }
            out[at + i] = upper(part[i]);
        }
    };
    fill(base, 0, 8);
    fill(ext, 8, 3);
    return out;
}

void write_all(std::FILE* fp, const void* data, std::size_t n, const std::string& path,
               bool fault) {
    if (n == 0) return;
    // A planned fault has set errno already.
    if (!fault) {
        errno = 0;
        if (std::fwrite(data, 1, n, fp) == n) return;
    }
    const int e = errno ? errno : EIO;
    std::clearerr(fp);
    fail_errno(e, err::device_io, "cannot write " + path);
}

}  // namespace

bool FaultPlan::fails(FaultPoint point) {
    const int n = ++reached_[static_cast<std::size_t>(point)];
    if (point != fault_.point || n != fault_.nth) return false;
    errno = fault_.error;
    return true;
}

bool wildcard_matches(std::string_view pattern, std::string_view name) {
    const std::string p = eleven(pattern);
    const std::string n = eleven(name);
    for (std::size_t i = 0; i < 11; ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

bool is_short_name(std::string_view name) {
    static constexpr std::string_view k_forbidden = "\"*+,/:;<=>?[\\]|";
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string_view::npos) {
        std::string_view ext = name.substr(dot + 1);
        if (ext.empty() || ext.size() > 3 || ext.find('.') != std::string_view::npos) return false;
    }
    for (char c : name) {
        if (c == '.') continue;
        if (static_cast<unsigned char>(c) <= ' ' || k_forbidden.find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Drives

Drives::Drives(std::string_view map) : host_seconds_(real_host_seconds) {
    drives_['C'] = Drive{"", "\\", {}};
    for (const std::string& entry : split(map, ';')) {
        std::size_t eq = entry.find('=');
        std::string letter_text = eq == std::string::npos ? entry : entry.substr(0, eq);
        while (!letter_text.empty() && letter_text.back() == ' ') letter_text.pop_back();
        while (!letter_text.empty() && letter_text.front() == ' ') letter_text.erase(0, 1);
        if (eq == std::string::npos || letter_text.size() != 1 || upper(letter_text[0]) < 'A' ||
            upper(letter_text[0]) > 'Z' || eq + 1 >= entry.size())
            throw HostSettingError("drive map entry \"" + entry +
                                   "\" is not of the form letter=directory");
        std::error_code ec;
        std::filesystem::path dir = std::filesystem::absolute(entry.substr(eq + 1), ec);
        if (ec)
            throw HostSettingError("drive map directory \"" + entry.substr(eq + 1) +
                                   "\": " + ec.message());
        std::string root = dir.lexically_normal().string();
        while (!root.empty() && root.back() == '/') root.pop_back();
        drives_[upper(letter_text[0])] = Drive{root, "\\", {}};
    }
}


const Drives::Drive* Drives::drive(char letter) const {
    auto it = drives_.find(upper(letter));
    return it == drives_.end() ? nullptr : &it->second;
}

void Drives::set_current_drive(char letter) {
    if (!drive(letter))
        fail(err::device_unavailable, std::string("drive ") + upper(letter) + ": is not mapped");
    current_ = upper(letter);
}

std::string Drives::current_dir(char letter) const {
    const Drive* d = drive(letter);
    return d ? d->current : std::string("\\");
}

std::string Drives::current_dir_text() const {
    std::string text = std::string(1, current_) + ":" + current_dir(current_);
    if (text.back() != '\\') text += '\\';
    for (char& c : text) c = upper(c);
    return text;
}

Drives::Parsed Drives::parse(std::string_view path) const {
    std::string p(path);
    std::replace(p.begin(), p.end(), '/', '\\');
    if (p.find('\0') != std::string::npos) fail(err::bad_file_name, "bad file name");
    char letter = current_;
    if (p.size() >= 2 && p[1] == ':') {
        letter = upper(p[0]);
        p.erase(0, 2);
    }
    const Drive* d = drive(letter);
    if (!d) fail(err::device_unavailable, std::string("drive ") + letter + ": is not mapped");
    Parsed out{d, letter, {}};
    if (p.empty() || p[0] != '\\') out.parts = d->host_current;
    for (std::string& part : split(p, '\\')) {
        if (part == ".") continue;
        if (part == "..") {
            if (!out.parts.empty()) out.parts.pop_back();
            continue;
        }
        out.parts.push_back(std::move(part));
    }
    return out;
}

namespace {

std::string join_system(const std::vector<std::string>& parts) {
    if (parts.empty()) return "\\";
    std::string out;
    for (const std::string& p : parts) out += "\\" + upper(p);
    return out;
}

}  // namespace

namespace {

constexpr std::size_t k_listings_kept = 16;
// Every change to a directory's names stamps it with the time of the change. A listing read
// while the last stamp is this many seconds old cannot miss a later change that would leave
// the same stamp, even on a file server whose clock runs a little apart from ours.
constexpr std::int64_t k_settle_seconds = 2;

}  // namespace

namespace {

bool same_stamps(const struct stat& st, std::int64_t dev, std::int64_t ino, std::int64_t ctime_s,
                 std::int64_t ctime_ns, std::int64_t mtime_s, std::int64_t mtime_ns) {
    return dev == static_cast<std::int64_t>(st.st_dev) &&
           ino == static_cast<std::int64_t>(st.st_ino) && ctime_s == st.st_ctim.tv_sec &&
           ctime_ns == st.st_ctim.tv_nsec && mtime_s == st.st_mtim.tv_sec &&
           mtime_ns == st.st_mtim.tv_nsec;
}

}  // namespace

std::shared_ptr<const Drives::Listing> Drives::kept_listing(const std::string& dir) const {
    auto it = listings_.find(dir);
    if (it == listings_.end()) return nullptr;
    struct stat st {};
    const Listing& l = *it->second;
    if (::stat(shown(dir).c_str(), &st) == 0 &&
        same_stamps(st, l.dev, l.ino, l.ctime_s, l.ctime_ns, l.mtime_s, l.mtime_ns))
        return it->second;
    listings_.erase(it);
    return nullptr;
}

bool Drives::settled(std::int64_t ctime_s) const {
    return ctime_s < host_seconds_() - k_settle_seconds;
}

std::shared_ptr<const Drives::Listing> Drives::read_listing(void* handle) {
    DIR* d = static_cast<DIR*>(handle);
    auto l = std::make_shared<Listing>();
    // The times are taken before the names, so that a change while reading shows next time.
    struct stat st {};
    if (::fstat(::dirfd(d), &st) != 0) return nullptr;
    l->dev = static_cast<std::int64_t>(st.st_dev);
    l->ino = static_cast<std::int64_t>(st.st_ino);
    l->ctime_s = st.st_ctim.tv_sec;
    l->ctime_ns = st.st_ctim.tv_nsec;
    l->mtime_s = st.st_mtim.tv_sec;
    l->mtime_ns = st.st_mtim.tv_nsec;
    while (const dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
        std::string host = n;
        l->entries.push_back({upper(host), std::move(host), e->d_type});
    }
    std::sort(l->entries.begin(), l->entries.end());
    return l;
}

void Drives::keep_listing(const std::string& dir, const std::shared_ptr<const Listing>& l) const {
    // A directory changed a moment ago may change again within the same stamp: its listing
    // is used once and read afresh each time until it has settled.
    if (!l || !settled(l->ctime_s)) return;
    if (listings_.size() >= k_listings_kept && listings_.find(dir) == listings_.end())
        listings_.clear();
    listings_[dir] = l;
}

// The host name in dir matching name without regard to case: the name itself when it exists,
// else the first such entry in byte order, so that the choice never depends on the order of
// the host's directory.
std::optional<std::string> Drives::match_entry(const std::string& dir, const std::string& name,
                                               bool want_dir) const {
    auto fits = [&](const std::string& entry) {
        const std::string host = join_host(dir, entry);
        return want_dir ? is_dir(host) : exists(host);
    };
    if (want_dir) {
        // A spelling with small letters comes from the user, not from the program's upper-case
        // texts: where it exists as written it is meant. An upper-case one names the directory
        // entered before under that name, if any.
        const bool has_small =
            std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        if (!(has_small && fits(name))) {
            auto it = spelled_.find(join_host(dir, upper(name)));
            if (it != spelled_.end() && fits(it->second)) return it->second;
        }
    }
    if (fits(name)) return name;
    // Of all the spellings of a name the upper-case one comes first in byte order, so when
    // the host has it, it is the entry the search below would choose.
    const std::string key = upper(name);
    if (key != name && fits(key)) return key;
    std::shared_ptr<const Listing> l = kept_listing(dir);
    DIR* d = nullptr;
    if (!l) {
        d = ::opendir(shown(dir).c_str());
        if (!d) return std::nullopt;
        // A settled directory is read whole once and kept; one still changing is only
        // searched.
        struct stat st {};
        if (::fstat(::dirfd(d), &st) == 0 && settled(st.st_ctim.tv_sec)) {
            l = read_listing(d);
            keep_listing(dir, l);
            if (l) ::closedir(d);
            else ::rewinddir(d);
        }
    }
    if (l) {
        auto it = std::lower_bound(l->entries.begin(), l->entries.end(), Entry{key, {}, 0});
        for (; it != l->entries.end() && it->upper == key; ++it)
            if (!want_dir || is_dir(join_host(dir, it->host))) return it->host;
        return std::nullopt;
    }
    std::optional<std::string> best;
    while (const dirent* e = ::readdir(d)) {
        std::string entry = e->d_name;
        if (entry == "." || entry == ".." || !same_ignoring_case(entry, key)) continue;
        if (want_dir && !is_dir(join_host(dir, entry))) continue;
        if (!best || entry < *best) best = entry;
    }
    ::closedir(d);
    return best;
}

// The host directory of the first n parts; err::path_not_found when one is missing.
std::string Drives::resolve_dir(const std::string& root, const std::vector<std::string>& parts,
                                std::size_t n, bool check_names,
                                std::vector<std::string>* real_parts) const {
    std::string host = root;
    for (std::size_t i = 0; i < n; ++i) {
        if (check_names && has_wildcard(parts[i]))
            fail(err::bad_file_name, "bad file name " + parts[i]);
        std::optional<std::string> real = match_entry(host, parts[i], true);
        if (!real) fail(err::path_not_found, "path not found: " + parts[i]);
        host = join_host(host, *real);
        if (real_parts) real_parts->push_back(std::move(*real));
    }
    if (n == 0 && !is_dir(host)) fail(err::path_not_found, "path not found: " + shown(host));
    return host;
}

void Drives::remember_spellings(const std::string& root, const std::vector<std::string>& real) {
    std::string host = root;
    for (const std::string& name : real) {
        spelled_[join_host(host, upper(name))] = name;
        host = join_host(host, name);
    }
}

void Drives::change_dir(std::string_view path) {
    Parsed p = parse(path);
    std::vector<std::string> real;
    resolve_dir(p.drive->host_root, p.parts, p.parts.size(), true, &real);
    remember_spellings(p.drive->host_root, real);
    Drive& d = drives_[p.letter];
    d.current = join_system(p.parts);
    d.host_current = std::move(real);
}

void Drives::enter_host_directory(const std::string& host_dir) {
    auto canonical = [](const std::string& path) {
        std::string out;
        if (char* real = ::realpath(path.empty() ? "/" : path.c_str(), nullptr)) {
            out = real;
            std::free(real);
        } else {
            out = std::filesystem::path(path).lexically_normal().string();
        }
        while (!out.empty() && out.back() == '/') out.pop_back();
        return out;
    };
    const std::string dir = canonical(host_dir);
    char best = 0;
    std::size_t best_len = 0;
    for (const auto& [letter, d] : drives_) {
        const std::string root = canonical(d.host_root);
        bool inside = root.empty() || dir == root ||
                      (dir.size() > root.size() && dir.compare(0, root.size(), root) == 0 &&
                       dir[root.size()] == '/');
        if (inside && (best == 0 || root.size() > best_len)) {
            best = letter;
            best_len = root.size();
        }
    }
    if (best == 0) {
        drives_['C'].current = "\\";
        drives_['C'].host_current.clear();
        current_ = 'C';
        return;
    }
    Drive& d = drives_[best];
    d.host_current = split(std::string_view(dir).substr(best_len), '/');
    remember_spellings(d.host_root, d.host_current);
    d.current = join_system(d.host_current);
    current_ = best;
}

std::string Drives::host_path(std::string_view path) const {
    Parsed p = parse(path);
    if (p.parts.empty()) return shown(resolve_dir(p.drive->host_root, p.parts, 0, true));
    std::string dir = resolve_dir(p.drive->host_root, p.parts, p.parts.size() - 1, true);
    const std::string& last = p.parts.back();
    if (has_wildcard(last)) fail(err::bad_file_name, "bad file name " + last);
    std::optional<std::string> real = match_entry(dir, last, false);
    return join_host(dir, real ? *real : last);
}

bool Drives::file_exists(std::string_view path) const {
    try {
        const std::string host = host_path(path);
        // A FIFO or a device named like a file would hold an open for reading until someone
        // writes to it: only a regular file counts, and the open itself never waits.
        struct stat st {};
        if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        ::close(fd);
        return ok;
    } catch (const RuntimeError&) {
        return false;
    }
}

std::vector<std::string> Drives::find(std::string_view pattern) const {
    return DirectorySearch(*this, pattern).names();
}

DirectorySearch::DirectorySearch(const Drives& drives, std::string_view pattern) : drives_(drives) {
    Drives::Parsed p = drives.parse(pattern);
    std::string wanted = "*.*";
    if (!p.parts.empty()) {
        wanted = p.parts.back();
        p.parts.pop_back();
    }
    std::string host;
    try {
        host = drives.resolve_dir(p.drive->host_root, p.parts, p.parts.size(), false);
    } catch (const RuntimeError& e) {
        if (e.code == err::path_not_found) return;
        throw;
    }
    if (!open_dir(listed_, host)) return;
    // The pattern's eleven-character form, taken once for every name.
    const std::string form = eleven(wanted);
    auto matches = [&](const std::string& name) {
        const std::string n = eleven(name);
        for (std::size_t i = 0; i < 11; ++i)
            if (form[i] != '?' && form[i] != n[i]) return false;
        return true;
    };
    // In name order; two host names that differ only in case are one name to the program,
    // found when either of them is a regular file.
    const int fd = listed_.fd;
    for (const Drives::Entry& e : listed_.listing->entries) {
        if (!names_.empty() && names_.back() == e.upper) continue;
        if (!is_short_name(e.host) || !matches(e.host)) continue;
        bool found = e.type == DT_REG;
        if (e.type == DT_LNK || e.type == DT_UNKNOWN) {
            struct stat st {};
            found = ::fstatat(fd, e.host.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (found) names_.push_back(e.upper);
    }
    // The file-order swaps of the run put a name where another's would stand.
    auto places = drives.places_.find(host);
    if (places != drives.places_.end() && !places->second.empty()) {
        const auto& moved = places->second;
        auto place = [&](const std::string& name) -> const std::string& {
            auto it = moved.find(name);
            return it == moved.end() ? name : it->second;
        };
        std::stable_sort(names_.begin(), names_.end(),
                         [&](const std::string& a, const std::string& b) {
                             return place(a) < place(b);
                         });
    }
}

DirectorySearch::Dir::~Dir() {
    if (fd >= 0) ::close(fd);
}

DirectorySearch::~DirectorySearch() = default;

// The directory opened, and listed once: from the drives' kept listing while it is still
// true, otherwise read here (and kept, when it has settled).
bool DirectorySearch::open_dir(Dir& d, const std::string& host) {
    d.host = host;
    d.fd = ::open(shown(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d.fd < 0) return false;
    d.listing = drives_.kept_listing(host);
    if (!d.listing) {
        const int dup = ::dup(d.fd);
        if (DIR* dir = dup < 0 ? nullptr : ::fdopendir(dup)) {
            d.listing = Drives::read_listing(dir);
            ::closedir(dir);
            drives_.keep_listing(host, d.listing);
        } else if (dup >= 0) {
            ::close(dup);
        }
    }
    if (!d.listing) d.listing = std::make_shared<const Drives::Listing>();  // nothing to list
    return true;
}

std::int64_t DirectorySearch::read_head(std::size_t i, void* data, std::size_t n,
                                        std::size_t& got) {
    got = 0;
    const std::string& name = names_.at(i);
    if (!opened_) {
        // The files are opened where the system opens a bare name: the current directory,
        // mostly the one just listed.
        Drives::Parsed p = drives_.parse(name);
        p.parts.pop_back();
        const std::string host =
            drives_.resolve_dir(p.drive->host_root, p.parts, p.parts.size(), true);
        if (listed_.fd >= 0 && host == listed_.host) {
            opened_ = &listed_;
        } else {
            open_dir(current_, host);
            opened_ = &current_;
        }
    }
    // A path names the first of the case twins in byte order: the upper-case name found, when
    // the host has it so.
    const std::string* host_name = &name;
    if (opened_->listing) {
        const std::vector<Drives::Entry>& entries = opened_->listing->entries;
        auto it = std::lower_bound(entries.begin(), entries.end(), Drives::Entry{name, {}, 0});
        if (it != entries.end() && it->upper == name) host_name = &it->host;
    }
    auto path = [&] { return join_host(opened_->host, *host_name); };
    // Non-blocking, so that a FIFO put in a file's place never holds the open; a regular
    // file reads the same either way.
    const int fd = opened_->fd >= 0
                       ? ::openat(opened_->fd, host_name->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                       : ::open(path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail_errno(errno, err::file_not_found, "cannot open " + path());
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        fail_errno(e, err::device_io, "cannot stat " + path());
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(err::path_access,
             (S_ISDIR(st.st_mode) ? "not a file: " : "not a regular file: ") + path());
    }
    auto* bytes = static_cast<unsigned char*>(data);
    while (st.st_size > 0 && got < n) {
        const ssize_t r = ::pread(fd, bytes + got, n - got, static_cast<off_t>(got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            const int e = errno;
            ::close(fd);
            fail_errno(e, err::device_io, "cannot read " + path());
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    ::close(fd);
    return static_cast<std::int64_t>(st.st_size);
}

std::int64_t Drives::length(std::string_view path) const {
    const std::string host = host_path(path);
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0)
        fail_errno(errno, err::file_not_found, "cannot find " + host);
    if (S_ISDIR(st.st_mode)) fail(err::file_not_found, "not a file: " + host);
    return static_cast<std::int64_t>(st.st_size);
}

void Drives::remove(std::string_view path) {
    const std::string host = host_path(path);
    struct stat st {};
    if (::stat(host.c_str(), &st) != 0)
        fail_errno(errno, err::file_not_found, "cannot find " + host);
    if (S_ISDIR(st.st_mode)) fail(err::file_not_found, "not a file: " + host);
    refuse_if_protected(host);
    if (::unlink(host.c_str()) != 0)
        fail_errno(errno, err::file_not_found, "cannot delete " + host);
}

void Drives::rename(std::string_view from, std::string_view to) {
    const std::string source = host_path(from);
    const std::string target = host_path(to);
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0)
        fail_errno(errno, err::file_not_found, "cannot find " + source);
    if (exists(target)) fail(err::file_exists, "file exists: " + target);
    if ((faults_ && faults_->fails(FaultPoint::rename)) ||
        ::rename(source.c_str(), target.c_str()) != 0)
        fail_errno(errno, err::file_not_found, "cannot rename " + source);
}

void Drives::replace(std::string_view from, std::string_view to) {
    const std::string source = host_path(from);
    const std::string target = host_path(to);
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0)
        fail_errno(errno, err::file_not_found, "cannot find " + source);
    if ((faults_ && faults_->fails(FaultPoint::rename)) ||
        ::rename(source.c_str(), target.c_str()) != 0)
        fail_errno(errno, err::path_access, "cannot replace " + target);
}

void Drives::swap_listing_places(std::string_view a, std::string_view b) {
    Parsed pa = parse(a), pb = parse(b);
    if (pa.parts.empty() || pb.parts.empty()) fail(err::bad_file_name, "bad file name");
    const std::string name_a = upper(pa.parts.back()), name_b = upper(pb.parts.back());
    pa.parts.pop_back();
    pb.parts.pop_back();
    const std::string dir = resolve_dir(pa.drive->host_root, pa.parts, pa.parts.size(), true);
    if (resolve_dir(pb.drive->host_root, pb.parts, pb.parts.size(), true) != dir)
        fail(err::bad_file_name, "not in one directory: " + std::string(b));
    if (name_a == name_b) return;
    std::map<std::string, std::string>& places = places_[dir];
    auto place = [&](const std::string& name) {
        auto it = places.find(name);
        return it == places.end() ? name : it->second;
    };
    const std::string place_a = place(name_a), place_b = place(name_b);
    for (const auto& [name, at] : {std::pair{name_a, place_b}, std::pair{name_b, place_a}}) {
        if (name == at)
            places.erase(name);
        else
            places[name] = at;
    }
}

std::int64_t Drives::free_memory() {
    // MemAvailable counts what the host can hand out without swapping; older kernels lack it.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::int64_t kib = 0;
    std::string unit;
    while (meminfo >> key >> kib >> unit) {
        if (key == "MemAvailable:") return kib * 1024;
    }
    struct sysinfo info {};
    if (::sysinfo(&info) == 0)
        return static_cast<std::int64_t>(info.freeram) * static_cast<std::int64_t>(info.mem_unit);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// File

File::File(const Drives& drives, std::string_view path, Mode mode)
    : faults_(drives.faults()), host_path_(drives.host_path(path)), mode_(mode) {
    int flags = O_CLOEXEC;
    const char* fmode = "rb";
    switch (mode) {
        case Mode::input: flags |= O_RDONLY; break;
        case Mode::output:
            flags |= O_WRONLY | O_CREAT | O_TRUNC;
            fmode = "wb";
            break;
        case Mode::append:
            flags |= O_WRONLY | O_CREAT | O_APPEND;
            fmode = "ab";
            break;
        case Mode::binary:
            flags |= O_RDWR | O_CREAT;
            fmode = "r+b";
            break;
        case Mode::raw_read: flags |= O_RDONLY; break;
        case Mode::update:
            flags |= O_RDWR | O_NOFOLLOW;
            fmode = "r+b";
            break;
    }
    // O_NONBLOCK keeps a FIFO from holding the open until its other end comes; the file is
    // made blocking again once it is known for what it is.
    const bool writing = mode != Mode::input && mode != Mode::raw_read;
    // Raw bytes of a protected file can still be read (below); every other write is refused.
    if (writing && mode != Mode::binary) refuse_if_protected(host_path_);
    struct stat old {};
    int fd = -1;
    if (!(writing && fails(FaultPoint::open))) {
        if (mode == Mode::binary && ::stat(host_path_.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
            !may_write(host_path_, old))
            errno = EACCES;
        else
            fd = ::open(host_path_.c_str(), flags | O_NONBLOCK, 0666);
    }
    int open_errno = errno;
    if (fd < 0 && mode == Mode::binary && (open_errno == EACCES || open_errno == EROFS) &&
        exists(host_path_)) {
        // Raw bytes of a write-protected file can still be read; a write is refused later.
        fd = ::open(host_path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        open_errno = errno;
        fmode = "rb";
        read_only_ = fd >= 0;
    }
    // The open's own reason, not what the look for an existing file left behind: a create
    // refused in a write-protected directory is a permission fault, not a missing file.
    if (fd < 0) fail_errno(open_errno, err::file_not_found, "cannot open " + host_path_);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        fail(err::path_access, "not a file: " + host_path_);
    }
    // Lines and raw bytes are read from files only: a FIFO or a device would wait for bytes
    // that may never come, or never end.
    if ((mode == Mode::input || mode == Mode::raw_read || mode == Mode::update) &&
        !S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(err::path_access, "not a regular file: " + host_path_);
    }
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    fp_ = ::fdopen(fd, fmode);
    if (!fp_) {
        int e = errno;
        ::close(fd);
        fail_errno(e, err::file_not_found, "cannot open " + host_path_);
    }
}

File::~File() {
    if (fp_) std::fclose(fp_);
}

File::File(File&& other) noexcept
    : fp_(other.fp_),
      faults_(std::move(other.faults_)),
      host_path_(std::move(other.host_path_)),
      mode_(other.mode_),
      read_only_(other.read_only_),
      sync_on_close_(other.sync_on_close_),
      at_end_(other.at_end_) {
    other.fp_ = nullptr;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (fp_) std::fclose(fp_);
        fp_ = other.fp_;
        faults_ = std::move(other.faults_);
        host_path_ = std::move(other.host_path_);
        mode_ = other.mode_;
        read_only_ = other.read_only_;
        sync_on_close_ = other.sync_on_close_;
        at_end_ = other.at_end_;
        other.fp_ = nullptr;
    }
    return *this;
}

void File::need(bool ok) const {
    if (!fp_) fail(err::bad_file_mode, "file not open");
    if (!ok) fail(err::bad_file_mode, "bad file mode for " + host_path_);
}

// A planned failure of a flush: the buffered bytes are lost, as they are when the disk refuses
// them.
bool File::failed_flush(std::FILE* fp) const {
    if (!fails(FaultPoint::flush)) return false;
    const int e = errno;
    ::__fpurge(fp);
    errno = e;
    return true;
}

bool File::eof() {
    need(true);
    if (mode_ == Mode::output || mode_ == Mode::append) return true;
    at_end_ = false;
    int c = std::getc(fp_);
    if (c == EOF) {
        bool error = std::ferror(fp_);
        std::clearerr(fp_);
        if (error) fail(err::device_io, "cannot read " + host_path_);
        return true;
    }
    std::ungetc(c, fp_);
    return mode_ == Mode::input && c == k_end_of_text;
}

std::string File::read_line() {
    need(mode_ == Mode::input);
    if (eof()) fail(err::input_past_end, "input past end of " + host_path_);
    std::string line;
    for (;;) {
        int c = std::getc(fp_);
        if (c == EOF || c == '\n') break;
        if (c == k_end_of_text) {
            std::ungetc(c, fp_);
            break;
        }
        if (c == '\r') {
            // CR LF, or a CR alone, ends the line.
            int next = std::getc(fp_);
            if (next != '\n' && next != EOF) std::ungetc(next, fp_);
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    if (std::ferror(fp_)) {
        std::clearerr(fp_);
        fail(err::device_io, "cannot read " + host_path_);
    }
    return line;
}

void File::write(std::string_view bytes) {
    need(mode_ != Mode::input && mode_ != Mode::raw_read);
    if (read_only_) fail(err::permission_denied, "write-protected: " + host_path_);
    if ((mode_ == Mode::binary || mode_ == Mode::update) && !at_end_) {
        if (std::fseek(fp_, 0, SEEK_END) != 0)
            fail_errno(errno, err::device_io, "cannot position in " + host_path_);
        at_end_ = true;
    }
    write_all(fp_, bytes.data(), bytes.size(), host_path_,
              !bytes.empty() && fails(FaultPoint::write));
}

std::size_t File::read_at(std::int64_t pos, void* data, std::size_t n) {
    need(mode_ == Mode::binary || mode_ == Mode::raw_read || mode_ == Mode::update);
    if (pos < 0) fail(err::refused, "negative file position");
    at_end_ = false;
    if (::fseeko(fp_, static_cast<off_t>(pos), SEEK_SET) != 0)
        fail_errno(errno, err::device_io, "cannot position in " + host_path_);
    std::size_t got = std::fread(data, 1, n, fp_);
    bool error = std::ferror(fp_);
    std::clearerr(fp_);
    if (error) fail(err::device_io, "cannot read " + host_path_);
    return got;
}

void File::write_at(std::int64_t pos, const void* data, std::size_t n) {
    need(mode_ == Mode::binary || mode_ == Mode::update);
    if (read_only_) fail(err::permission_denied, "write-protected: " + host_path_);
    if (pos < 0) fail(err::refused, "negative file position");
    at_end_ = false;
    if (::fseeko(fp_, static_cast<off_t>(pos), SEEK_SET) != 0)
        fail_errno(errno, err::device_io, "cannot position in " + host_path_);
    write_all(fp_, data, n, host_path_, n > 0 && fails(FaultPoint::write));
}

std::int64_t File::length() {
    need(true);
    if (mode_ != Mode::input && mode_ != Mode::raw_read &&
        (failed_flush(fp_) || std::fflush(fp_) != 0))
        fail_errno(errno, err::device_io, "cannot write " + host_path_);
    struct stat st {};
    if (::fstat(::fileno(fp_), &st) != 0)
        fail_errno(errno, err::device_io, "cannot stat " + host_path_);
    return static_cast<std::int64_t>(st.st_size);
}

void File::close() {
    if (!fp_) return;
    std::FILE* fp = fp_;
    fp_ = nullptr;
    errno = 0;
    const bool writing = mode_ != Mode::input && mode_ != Mode::raw_read;
    int flushed = writing && failed_flush(fp) ? EOF : std::fflush(fp);
    // A replacement's bytes are on the disk before they take the old file's name, so that a
    // power cut leaves the old file or the new one, never an empty one.
    if (flushed == 0 && sync_on_close_) flushed = ::fsync(::fileno(fp));
    int flush_errno = errno;
    int closed = std::fclose(fp);
    int close_errno = errno;
    if (flushed != 0)
        fail_errno(flush_errno ? flush_errno : EIO, err::device_io, "cannot write " + host_path_);
    if (closed != 0)
        fail_errno(close_errno ? close_errno : EIO, err::device_io, "cannot close " + host_path_);
}

// ---------------------------------------------------------------------------------------------
// ReplacementFile

namespace {

// A replacement's temporary is "topovu-tmp-HOST-PID-XXXXXX": whoever finds one knows whose it
// is, and a later run on the same host can tell the orphan of a killed run from the live file
// of a program still writing.
constexpr std::string_view k_temporary = "topovu-tmp-";

std::string temporary_prefix() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
    std::string host;
    for (const char* c = name; *c && host.size() < 32; ++c)
        host += std::isalnum(static_cast<unsigned char>(*c)) || *c == '.' ? *c : '_';
    return std::string(k_temporary) + host + "-";
}

// Removes from dir the temporaries of this host's runs that have ended (a kill, a power cut):
// their owner's process is gone. A live owner's file is kept, whoever runs it.
void remove_orphans(const std::string& dir, const std::string& prefix) {
    DIR* d = ::opendir(shown(dir).c_str());
    if (!d) return;
    const pid_t self = ::getpid();
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name.substr(0, prefix.size()) != prefix) continue;
        const std::string_view rest = name.substr(prefix.size());  // PID-XXXXXX
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string_view::npos || rest.size() != dash + 7) continue;
        pid_t pid = 0;
        bool digits = dash <= 9;
        for (char c : rest.substr(0, dash)) {
            digits = digits && c >= '0' && c <= '9';
            pid = pid * 10 + (c - '0');
        }
        if (!digits || pid == self || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

// The directory entry of a rename is on the disk once its directory is: without this a power
// cut can bring back the old name, or none. Some file systems cannot sync a directory; the
// rename has been made all the same.
void sync_directory(const std::string& dir) {
    const int fd = ::open(shown(dir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

ReplacementFile::ReplacementFile(const Drives& drives, std::string_view target)
    : target_host_(drives.host_path(target)) {
    file_.faults_ = drives.faults();
    // A FIFO or a device in the target's place is somebody's pipe or hardware: never replaced.
    struct stat st {};
    if (::lstat(target_host_.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        fail(err::path_access, "not a regular file: " + target_host_);
    // A protected file stays as its user made it: a new file renamed over it would drop the
    // protection. A link in the target's place is replaced, whatever it points to.
    if (S_ISREG(st.st_mode) && !may_write(target_host_, st))
        fail(err::permission_denied, "write-protected: " + target_host_);
    const std::size_t slash = target_host_.rfind('/');
    const std::string dir = target_host_.substr(0, slash);
    const std::string prefix = temporary_prefix();
    remove_orphans(dir, prefix);
    std::string name = dir + "/" + prefix + std::to_string(::getpid()) + "-XXXXXX";
    // mkostemp creates with O_EXCL: an existing name, a link among them, is never opened.
    const int fd = file_.fails(FaultPoint::open) ? -1 : ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        fail_errno(errno, err::path_not_found, "cannot create a file beside " + target_host_);
    temp_host_ = name;
    file_.fp_ = ::fdopen(fd, "r+b");
    if (!file_.fp_) {
        const int e = errno;
        ::close(fd);
        ::unlink(temp_host_.c_str());
        fail_errno(e, err::device_io, "cannot open " + temp_host_);
    }
    file_.host_path_ = temp_host_;
    file_.mode_ = File::Mode::binary;
    file_.sync_on_close_ = true;
}

ReplacementFile::~ReplacementFile() {
    if (temp_host_.empty()) return;
    if (file_.fp_) {
        std::fclose(file_.fp_);
        file_.fp_ = nullptr;
    }
    ::unlink(temp_host_.c_str());
}

void ReplacementFile::commit() {
    // mkostemp makes a file for us alone: the new version gets the old one's mode, or the
    // mode of any new file.
    if (file_.fp_) {
        struct stat st {};
        mode_t mode = 0;
        if (::lstat(target_host_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            mode = st.st_mode & 07777;
        } else {
            mode = ::umask(0);
            ::umask(mode);
            mode = 0666 & ~mode;
        }
        ::fchmod(::fileno(file_.fp_), mode);
    }
    file_.close();
    if (file_.fails(FaultPoint::rename) || ::rename(temp_host_.c_str(), target_host_.c_str()) != 0)
        fail_errno(errno, err::path_access, "cannot replace " + target_host_);
    temp_host_.clear();
    sync_directory(target_host_.substr(0, target_host_.rfind('/')));
}

}  // namespace platform
