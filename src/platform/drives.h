// Drives and files: drive letters mapped to host directories, one current directory per drive,
// the system's backslash paths with every component matched without regard to case, 8.3
// wildcard search in name order, and files opened for input, output, append or raw bytes.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace platform {

// The directory search's name test, without the host: pattern and name are single names
// ("AB*.SC1", "??ALY.SC1"); '*' fills the rest of the base or extension with '?', '?' also
// matches a missing character, letters match without regard to case, and a pattern without
// a dot matches only names without an extension.
bool wildcard_matches(std::string_view pattern, std::string_view name);
// True for a name the system can hold: a base of 1 to 8 characters and an optional dot with
// an extension of 1 to 3, none of them a blank, a control character or one of "*+,/:;<=>?[\]|.
bool is_short_name(std::string_view name);

// Where a test can make the file layer fail: an open for writing (output, append, update, raw
// bytes, a replacement's temporary, a printer file), one write, a close or flush, a rename.
enum class FaultPoint { open, write, flush, rename };
constexpr std::size_t k_fault_points = 4;

// A test's plan of one failure: the nth time point is reached (counted from 1 since the plan
// was set) the host call is not made and fails with the errno error instead, so the program
// meets it exactly as it would a full disk, a refused access or a device fault. nth 0 only
// counts.
struct Fault {
    FaultPoint point = FaultPoint::write;
    int nth = 0;
    int error = 0;
};

// The plan with its counts, shared by the drives and every file opened through them.
class FaultPlan {
public:
    explicit FaultPlan(Fault f) : fault_(f) {}
    // True, with errno set, when this reaching of point is the one to fail.
    bool fails(FaultPoint point);
    int reached(FaultPoint point) const { return reached_[static_cast<std::size_t>(point)]; }

private:
    Fault fault_;
    std::array<int, k_fault_points> reached_{};
};

using HostSeconds = std::function<std::int64_t()>;

class Drives {
public:
    // map: "C=/;D=/srv/fs" (letters case-insensitive); C: is "/" unless the map says otherwise.
    // An entry that is not a letter, "=" and a directory throws HostSettingError.
    explicit Drives(std::string_view map = "");

    char current_drive() const { return current_; }
    // Make a drive current; a drive that is not mapped fails with err::device_unavailable.
    void set_current_drive(char letter);
    // Current directory of a drive without the drive: "\" or "\FS\SCENERY" (upper case as
    // entered by the program; case on the host is matched whatever it is).
    std::string current_dir(char letter) const;
    // Where a bare file name lands: the current drive and its current directory, ending in "\"
    // ("C:\FS\SCENERY\", "C:\" at a root), in upper case as the program shows directories.
    std::string current_dir_text() const;
    // Change the current directory of the drive named in path (or of the current drive):
    // "C:\X\Y" absolute, "\X" from the drive's root, "X" relative to its current directory.
    // A name spelled as on the host is that directory; a directory once entered is found again
    // under the same host name when a later path names it in upper case.
    // A missing drive fails with err::device_unavailable, a missing directory with
    // err::path_not_found; nothing changes then.
    void change_dir(std::string_view path);
    // The start-up drive and directory from the host's working directory: the drive whose
    // host directory is the longest prefix of it becomes current, with the rest as its
    // current directory (the real case of the host is kept, upper-cased); relative paths then
    // start from exactly that host directory.
    void enter_host_directory(const std::string& host_dir);

    // The host path for a system path (relative to the current drive and directory, "\X\Y"
    // from the drive's root, or "D:..." on another drive). Existing components are found
    // without regard to case (a name spelled as on the host is that name, otherwise the first
    // spelling in byte order); a missing last component keeps the name as given.
    // Fails with err::device_unavailable for a missing drive, err::path_not_found when a
    // directory on the way does not exist.
    std::string host_path(std::string_view path) const;

    // True when the file can be opened for reading; never raises an error.
    bool file_exists(std::string_view path) const;
    // Directory search: names matching the DOS wildcard pattern (the last component of path;
    // '*' and '?' within the 8-character base and the 3-character extension), as 8.3 names in
    // upper case, in name order; host names that are not 8.3 names are skipped.
    std::vector<std::string> find(std::string_view pattern) const;
    std::int64_t length(std::string_view path) const;         // err::file_not_found when missing
    // Deletes the file; a missing file or a directory fails with err::file_not_found, a
    // write-protected one with err::permission_denied and stays.
    void remove(std::string_view path);
    // Gives a file a new name, also in another directory of its drive; fails with
    // err::file_exists when the new name is taken (nothing is replaced) and with
    // err::file_not_found when the file is not there or cannot be renamed.
    void rename(std::string_view from, std::string_view to);
    // Put a complete new file in place of an existing one in one step: the old file is there
    // until the new one has its name, so nothing is lost if the run stops in between.
    void replace(std::string_view from, std::string_view to);
    // Free memory of the host in bytes.
    static std::int64_t free_memory();

    // The file-order swap: from now on the two files of one directory trade their places in
    // its listing, as when each is made anew in the other's directory slot; no file changes.
    void swap_listing_places(std::string_view a, std::string_view b);

    // The host's clock in whole seconds since 1970, as the file system stamps a change: a
    // directory's listing is kept only once its last change is a couple of seconds past.
    void set_host_seconds(HostSeconds now) { host_seconds_ = std::move(now); }

    // For tests: from now on the file layer counts its fault points and fails at the planned
    // one (see Fault); the counts start again at zero. Without a plan nothing is counted.
    void inject_fault(Fault f) { faults_ = std::make_shared<FaultPlan>(f); }
    void clear_faults() { faults_.reset(); }
    int fault_point_reached(FaultPoint point) const {
        return faults_ ? faults_->reached(point) : 0;
    }
    // The plan in force, for the layer's own files and the printer; null without one.
    const std::shared_ptr<FaultPlan>& faults() const { return faults_; }

private:
    struct Drive {
        std::string host_root;  // without trailing '/'
        std::string current;    // "\" or "\A\B"
        // The host's own names of the current directory's components, as they were found
        // when it was entered: relative paths go on from exactly that directory, even where
        // a sibling differs from it only in case.
        std::vector<std::string> host_current;
    };
    struct Parsed {
        const Drive* drive;
        char letter;
        // Components from the drive's root: for a relative path the current directory's
        // host names, then the rest as given.
        std::vector<std::string> parts;
    };
    // One host name of a directory: its upper-case form, the name itself and its type as the
    // directory gave it (a dirent d_type).
    struct Entry {
        std::string upper, host;
        unsigned char type;
        bool operator<(const Entry& o) const {
            return upper != o.upper ? upper < o.upper : host < o.host;
        }
    };
    // Every name of one host directory, by upper-case form and then in byte order, with the
    // directory's identity and times when it was read: a listing is kept and used again only
    // while these are unchanged.
    struct Listing {
        std::int64_t dev = 0, ino = 0;
        std::int64_t ctime_s = 0, ctime_ns = 0, mtime_s = 0, mtime_ns = 0;
        std::vector<Entry> entries;
    };
    const Drive* drive(char letter) const;
    Parsed parse(std::string_view path) const;
    std::optional<std::string> match_entry(const std::string& dir, const std::string& name,
                                           bool want_dir) const;
    // The kept listing of dir while it is still true; null: search the host afresh.
    std::shared_ptr<const Listing> kept_listing(const std::string& dir) const;
    // One reading of the open directory d (a DIR); null when it cannot be read.
    static std::shared_ptr<const Listing> read_listing(void* d);
    // Keeps l as the listing of dir when the directory has settled.
    void keep_listing(const std::string& dir, const std::shared_ptr<const Listing>& l) const;
    // A change stamped at ctime_s lies far enough back that no later one can share its stamp.
    bool settled(std::int64_t ctime_s) const;
    std::string resolve_dir(const std::string& root, const std::vector<std::string>& parts,
                            std::size_t n, bool check_names,
                            std::vector<std::string>* real_parts = nullptr) const;
    void remember_spellings(const std::string& root, const std::vector<std::string>& real);
    friend class DirectorySearch;
    std::map<char, Drive> drives_;
    char current_ = 'C';
    // The host names of the directories entered so far, by their parent's host path and their
    // upper-case name: the program's own directory texts are upper case, and a directory
    // entered as "scn" beside "SCN" must stay "scn" when the program enters it again.
    std::map<std::string, std::string> spelled_;
    mutable std::map<std::string, std::shared_ptr<const Listing>> listings_;
    // The file-order swaps of the run, by host directory: a name listed at the place of
    // another's name (upper case both), as if the two files had traded directory slots.
    std::map<std::string, std::map<std::string, std::string>> places_;
    HostSeconds host_seconds_;
    std::shared_ptr<FaultPlan> faults_;
};

// A directory search whose files are then read, as the catalogue scan reads the header of
// every SC1 file: each directory is resolved, opened and listed once, and each name found is
// opened through the handle of the current directory (where the system opens a bare name)
// under the host name a path would match: the name as found when the host has it so, else
// the first of its case twins in byte order.
class DirectorySearch {
public:
    // The names of Drives::find(pattern); a directory that does not exist gives none.
    DirectorySearch(const Drives& drives, std::string_view pattern);
    ~DirectorySearch();
    DirectorySearch(const DirectorySearch&) = delete;
    DirectorySearch& operator=(const DirectorySearch&) = delete;

    const std::vector<std::string>& names() const { return names_; }
    // The length of the file names()[i] in the current directory and up to n of its first
    // bytes into data (got: how many; none for an empty file): one open that never waits, one
    // status, one read. Fails like opening it for raw bytes: err::path_not_found when the
    // current directory has gone, err::file_not_found when the file is not there,
    // err::path_access when it is no regular file, err::device_io when it cannot be read.
    std::int64_t read_head(std::size_t i, void* data, std::size_t n, std::size_t& got);

private:
    struct Dir {
        int fd = -1;  // the open directory
        std::string host;
        std::shared_ptr<const Drives::Listing> listing;  // read here, or the drives' kept one
        ~Dir();
    };
    // The listing of host with its open directory; false when there is no such directory.
    bool open_dir(Dir& d, const std::string& host);
    const Drives& drives_;
    Dir listed_, current_;
    const Dir* opened_ = nullptr;  // the current directory, once it is needed
    std::vector<std::string> names_;
};

// Where a writer's bytes go: a file or a printer job. A write that cannot be done throws
// RuntimeError with the system's code.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(std::string_view bytes) = 0;
};

// A file opened through the drives. Input reads lines ended by CR LF (or LF); output and
// append write bytes as given; binary reads and writes bytes at 0-based positions.
class File : public ByteSink {
public:
    // raw_read: the raw bytes of an existing file, never created, never written.
    // update: the raw bytes of an existing regular file, read and written in place; never
    // created, never opened through a link.
    enum class Mode { input, output, append, binary, raw_read, update };
    File() = default;
    File(const Drives& drives, std::string_view path, Mode mode);
    ~File() override;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool is_open() const { return fp_ != nullptr; }
    bool eof();                                   // input: no more bytes to read
    std::string read_line();                      // input: one line without its end
    void write(std::string_view bytes) override;  // output, append, binary (at the end)
    std::size_t read_at(std::int64_t pos, void* data, std::size_t n);  // binary, update
    void write_at(std::int64_t pos, const void* data, std::size_t n);  // binary, update
    std::int64_t length();
    void close();  // flushes; a failure to write the rest is reported (err::disk_full ...)
    const std::string& host_path() const { return host_path_; }

private:
    friend class ReplacementFile;
    void need(bool ok) const;  // err::bad_file_mode unless ok
    bool fails(FaultPoint point) const { return faults_ && faults_->fails(point); }
    bool failed_flush(std::FILE* fp) const;
    std::FILE* fp_ = nullptr;
    std::shared_ptr<FaultPlan> faults_;
    std::string host_path_;
    Mode mode_ = Mode::input;
    bool read_only_ = false;      // a binary file the host lets us read but not write
    bool sync_on_close_ = false;  // a replacement's temporary: on the disk once closed
    // Binary: the last operation was a write at the end, so the next one needs no seek (a
    // seek would also flush the buffer, one host write per call).
    bool at_end_ = false;
};

// A complete new version of a file, written under a fresh name in the target's directory and
// given the target's name in one step by commit(). The temporary is created exclusively, so a
// link or a file already under its name is never opened, and the rename replaces a link at
// the target instead of writing through it. Left uncommitted, it is removed.
class ReplacementFile {
public:
    ReplacementFile(const Drives& drives, std::string_view target);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    File& file() { return file_; }  // raw bytes, read and written at positions
    // Close the file and put it in the target's place; on a failure the temporary goes and
    // the target stays as it was.
    void commit();

private:
    File file_;
    std::string target_host_;
    std::string temp_host_;
};

}  // namespace platform
