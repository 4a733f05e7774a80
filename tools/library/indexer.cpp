// The directory is listed and its files opened by the program's own drive layer (8.3 names
// matched without regard to case, in the directory order the catalogue sees); only the
// modification times come from the host directly.
#include "indexer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "plane.h"
#include "platform/drives.h"
#include "platform/errors.h"
#include "scenery/catalogue.h"
#include "usage_error.h"

namespace library {

namespace {

// Brings the database rows for one directory's *.SC1 files into line with what is on disk, reading
// only files that are new or changed. The drive layer lists the names, and size and modification
// time are compared with the stored rows, held as Known. That sorts the files into unchanged,
// moved, to be read and gone. One transaction then deletes, repositions and inserts, in that
// order, since a changed file is replaced by deleting its old row and adding a new one. The final
// counts come from the updated table, so they cover unchanged files too.
struct Known {
    std::int64_t id = 0, size = 0, mtime_ns = 0, position = 0;
    bool seen = false;
};

// The directory held open: its path is then never parsed again (a ';' or '=' in it would be
// taken for the drive map's own), and it cannot be swapped for another while it is read.
class OpenDir {
public:
    explicit OpenDir(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) throw UsageError(path + ": " + std::strerror(errno));
        char real[PATH_MAX];
        if (!::realpath(path.c_str(), real)) {
            // Saved before close can overwrite it. The descriptor is closed by hand because a
            // constructor that throws never gets its destructor run.
            const int e = errno;
            ::close(fd_);
            throw UsageError(path + ": " + std::strerror(e));
        }
        real_ = real;
    }
    ~OpenDir() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    OpenDir(const OpenDir&) = delete;
    OpenDir& operator=(const OpenDir&) = delete;
    // Holds good only while this object lives, since the path goes through its descriptor.
    std::string drive_map() const { return "C=/proc/self/fd/" + std::to_string(fd_); }
    const std::string& real() const { return real_; }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
    std::string real_;
};

// Without a slash rfind gives npos, and adding 1 wraps it to 0, so a bare "X.SC1" comes back
// whole.
std::string last_component(const std::string& host_path) {
    return host_path.substr(host_path.rfind('/') + 1);
}

// The three inserts, prepared once for a whole run.
class Inserter {
public:
    explicit Inserter(Db& db)
        : db_(db),
          scenery_(db.prepare(
              "INSERT INTO scenery(dir, file, host_name, position, name, description, east, "
              "north, lat, lon, radius, radius_km, size, mtime_ns) "
              "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)")),
          object_(db.prepare(
              "INSERT INTO object(scenery, kind, text, name, freq, east, north, lat, lon, course, "
              "heading, length_m, width_m, altitude_m) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)")),
          problem_(db.prepare("INSERT INTO problem(scenery, what) VALUES(?,?)")) {}

    // Writes the scenery first, because its objects and problems carry its new row id. It opens no
    // transaction itself and relies on the caller's.
    void add(const std::string& dir, const std::string& host_name, int position,
             std::int64_t mtime_ns, const SceneryFile& f) {
        const world::GeoPosition centre = world::to_geo({f.east, f.north});
        Statement& s = scenery_;
        s.bind(1, dir).bind(2, f.file).bind(3, host_name).bind(4, std::int64_t{position});
        s.bind(5, f.name).bind(6, f.description).bind(7, f.east).bind(8, f.north);
        s.bind(9, centre.lat_deg).bind(10, centre.lon_deg).bind(11, std::int64_t{f.radius});
        s.bind(12, f.radius * world::k_km_per_unit).bind(13, f.size).bind(14, mtime_ns);
        s.run();
        // Must be read before the next insert, which would replace it with an object's id.
        const std::int64_t id = db_.last_insert_id();
        Statement& o = object_;
        for (const Object& x : f.objects) {
            const world::GeoPosition g = world::to_geo({x.east, x.north});
            o.bind(1, id).bind(2, std::string_view(kind_name(x.kind))).bind(3, x.text);
            o.bind(4, x.name).bind(5, x.freq).bind(6, x.east).bind(7, x.north);
            o.bind(8, g.lat_deg).bind(9, g.lon_deg);
            if (x.kind == Kind::ils) o.bind(10, std::int64_t{x.course});
            if (x.kind == Kind::runway)
                o.bind(11, x.heading)
                    .bind(12, x.length_m)
                    .bind(13, x.width_m)
                    .bind(14, x.altitude_m);
            o.run();
        }
        for (const std::string& what : f.problems) problem_.bind(1, id).bind(2, what).run();
    }

private:
    Db& db_;
    Statement scenery_, object_, problem_;
};

// Objects and problems go before the scenery they name, so no step leaves rows pointing at a
// missing one.
void drop_scenery(Db& db, std::int64_t id) {
    for (const char* sql :
         {"DELETE FROM object WHERE scenery = ?", "DELETE FROM problem WHERE scenery = ?",
          "DELETE FROM scenery WHERE id = ?"})
        db.prepare(sql).bind(1, id).run();
}

}  // namespace

IndexReport index_directory(Db& db, const std::string& dir, const SceneryReader& reader,
                            const Progress& progress) {
    // Declared before the drives, whose C: leads through this descriptor, so it is destroyed after
    // them.
    const OpenDir open_dir(dir);
    IndexReport report;
    // The resolved path is the key of the rows, so a relative path or a symbolic link to the same
    // directory finds them again.
    report.dir = open_dir.real();
    platform::Drives drives(open_dir.drive_map());
    const std::vector<std::string> names = drives.find("*.SC1");
    report.files = static_cast<int>(names.size());

    std::map<std::string, Known> known;
    {
        Statement s =
            db.prepare("SELECT file, id, size, mtime_ns, position FROM scenery WHERE dir = ?");
        s.bind(1, report.dir);
        // The seen flag stays false until the file turns up unchanged.
        while (s.step())
            known[s.text(0)] = {s.integer(1), s.integer(2), s.integer(3), s.integer(4)};
    }

    struct Work {
        std::string name, host;
        int position;
        std::int64_t size, mtime_ns;
    };
    std::vector<Work> to_read;
    std::vector<std::pair<std::int64_t, int>> moved;  // unchanged files at another place
    for (std::size_t k = 0; k < names.size(); ++k) {
        // Positions count from 1 in the order the drives list the files.
        const int position = static_cast<int>(k) + 1;
        // A host name spelled as the search gives it is the file the drives would open; only
        // another spelling needs their case-blind look-up.
        std::string host = names[k];
        struct stat st {};
        bool stated = ::fstatat(open_dir.fd(), host.c_str(), &st, 0) == 0;
        if (!stated) {
            try {
                host = last_component(drives.host_path(names[k]));
                stated = ::fstatat(open_dir.fd(), host.c_str(), &st, 0) == 0;
            } catch (const platform::RuntimeError&) {}
        }
        // One number in nanoseconds: 5 s and 20 ns give 5000000020. A file that cannot be looked
        // up gets -1 here and for its size.
        const std::int64_t mtime_ns =
            stated ? std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec : -1;
        const std::int64_t size = stated ? std::int64_t{st.st_size} : -1;
        auto it = known.find(names[k]);
        // The stated test matters: a file that failed last time may be stored with -1 for both
        // values and would match itself, so it would never be tried again.
        if (it != known.end() && stated && it->second.size == size &&
            it->second.mtime_ns == mtime_ns) {
            // Set for unchanged files only. A changed one stays unseen, so its old row is deleted
            // below before the new one goes in.
            it->second.seen = true;
            ++report.unchanged;
            if (it->second.position != position) moved.emplace_back(it->second.id, position);
            continue;
        }
        to_read.push_back({names[k], host, position, size, mtime_ns});
    }
    std::vector<std::int64_t> gone;
    for (const auto& [name, k] : known)
        if (!k.seen) gone.push_back(k.id);
    // The gone list also holds the old rows of changed files, which are not losses. With 5 rows to
    // delete, 3 of them for files about to be read again, 2 are reported as dropped.
    report.dropped =
        static_cast<int>(gone.size()) -
        static_cast<int>(std::count_if(to_read.begin(), to_read.end(),
                                       [&](const Work& w) { return known.count(w.name) != 0; }));

    // An unchanged directory causes no write at all.
    if (!to_read.empty() || !gone.empty() || !moved.empty()) {
        Transaction t(db);
        for (const std::int64_t id : gone) drop_scenery(db, id);
        for (const auto& [id, position] : moved)
            db.prepare("UPDATE scenery SET position = ? WHERE id = ?")
                .bind(1, std::int64_t{position})
                .bind(2, id)
                .run();
        Inserter inserter(db);
        int done = 0;
        for (const Work& w : to_read) {
            std::vector<std::uint8_t> bytes;
            std::string failure;
            try {
                platform::File in(drives, w.name, platform::File::Mode::raw_read);
                const std::int64_t length = in.length();
                bytes.resize(static_cast<std::size_t>(length > 0 ? length : 0));
                // Cut to the number of bytes actually read, which can be less than the length
                // asked for.
                bytes.resize(in.read_at(0, bytes.data(), bytes.size()));
                in.close();
            } catch (const platform::RuntimeError& e) {
                failure = std::string("cannot be read: ") + e.what();
            }
            // Called even after a failed read; that result is then replaced whole.
            SceneryFile f = reader.read(w.name, bytes);
            if (!failure.empty()) {
                // An unreadable file still gets a row, at the centre of the map plane and with the
                // failure as its one problem, so it shows up in the index and in the damaged
                // count.
                f = SceneryFile{};
                f.file = w.name;
                f.name = scenery::record_base_name(w.name).value_or(w.name);
                f.east = f.north = world::k_centre_units;
                f.size = w.size;
                f.problems = {failure};
            }
            // The time stored is the one taken before reading, so a file written to afterwards
            // shows a different time on the next run and is read again.
            inserter.add(report.dir, w.host, w.position, w.mtime_ns, f);
            ++report.read;
            if (progress) progress(++done, static_cast<int>(to_read.size()));
        }
        t.commit();
    }

    // What the program's catalogue would list of this directory, and what is damaged.
    Statement s = db.prepare(
        "SELECT radius, size, (SELECT count(*) FROM problem WHERE problem.scenery = scenery.id) "
        "FROM scenery WHERE dir = ? ORDER BY position");
    s.bind(1, report.dir);
    while (s.step()) {
        // Counts sceneries with problems, not the problems themselves.
        if (s.integer(2) > 0) ++report.damaged;
        // The limit takes the first records that qualify, which is why the query sorts by
        // position. Entries with a size or radius of 0 use up none of it.
        if (s.integer(1) != 0 && s.integer(0) != 0 && report.listed < scenery::k_max_records) {
            ++report.listed;
            report.listed_bytes += s.integer(1);
        }
    }
    return report;
}

}  // namespace library
