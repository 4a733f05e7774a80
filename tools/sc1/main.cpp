// sc1: writes SC1 sceneries, aircraft, label and mode files from their text descriptions.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>

#include "build.h"

namespace {

int usage() {
    std::cerr
        << "usage: sc1 DESCRIPTION.txt OUTPUT.{SC1,SIM,LBL,MOD}\n"
           "       sc1 --all SRC_DIR OUT_DIR     write OUT_DIR/NAME for every SRC_DIR/NAME.txt\n"
           "       sc1 --check SRC_DIR OUT_DIR   compare instead of writing; status 1 on a "
           "difference\n";
    return 2;
}

// The file is written whole beside its target and renamed over it, so a failed write leaves the
// old file as it was and a link of that name is replaced, not written through.
void write_bytes(const std::string& path, const sc1::Bytes& b) {
    std::string tmp = path + ".XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) throw sc1::Error("cannot write " + path);
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < b.size()) {
        const ssize_t n = ::write(fd, b.data() + done, b.size() - done);
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file private; give it the mode a plain create would have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ok = ::fchmod(fd, 0666 & ~mask) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        throw sc1::Error("cannot write " + path);
    }
}

bool same_as_file(const std::string& path, const sc1::Bytes& b) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const sc1::Bytes have((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return have == b;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 4 &&
            (std::strcmp(argv[1], "--all") == 0 || std::strcmp(argv[1], "--check") == 0)) {
            const bool check = std::strcmp(argv[1], "--check") == 0;
            int differing = 0;
            for (const auto& item : sc1::build_items(argv[2], argv[3])) {
                sc1::Bytes b;
                try {
                    b = sc1::build_file(sc1::read_text(item.source), item.output);
                } catch (const sc1::Error& e) {
                    throw sc1::Error(item.source + ": " + e.what());
                }
                if (!check) {
                    write_bytes(item.output, b);
                } else if (!same_as_file(item.output, b)) {
                    std::cerr << item.output << " differs from what " << item.source << " gives\n";
                    ++differing;
                }
            }
            return differing ? 1 : 0;
        }
        if (argc != 3) return usage();
        write_bytes(argv[2], sc1::build_file(sc1::read_text(argv[1]), argv[2]));
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "sc1: " << e.what() << "\n";
        return 1;
    }
}
