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

#include "airport_command.h"
#include "build.h"
#include "file_writer.h"

namespace {

// Chooses the job from the first argument and the argument count: airports, a whole directory
// written or compared, or a single file. Descriptions are read as text, built into bytes in
// memory, and only then written or compared, so a description that fails to build leaves its
// output untouched. Exit status is 0 for success, 1 for an error or a difference, and 2 for a
// command line that fits no form.
int usage() {
    std::cerr
        << "usage: topovu-sc1 DESCRIPTION.txt OUTPUT.{SC1,SIM,LBL,MOD}\n"
           "       topovu-sc1 --all SRC_DIR OUT_DIR     write OUT_DIR/NAME for every "
           "SRC_DIR/NAME.txt\n"
           "       topovu-sc1 --check SRC_DIR OUT_DIR   compare instead of writing; status 1 on a "
           "difference\n"
        << sc1::k_airports_usage;
    return 2;
}

// A file that cannot be opened counts as different, so --check also reports outputs not yet made.
bool same_as_file(const std::string& path, const sc1::Bytes& b) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const sc1::Bytes have((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return have == b;
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before the argument count is looked at, since this form has a varying number of
    // options and reports its own errors and status.
    if (argc > 1 && std::strcmp(argv[1], "--airports") == 0)
        return sc1::airports_command(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                     std::cerr);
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
                    // The message gains the source's name, as a directory run would otherwise not
                    // tell which description failed.
                    throw sc1::Error(item.source + ": " + e.what());
                }
                if (!check) {
                    // Each file is put in place before the next is built, so an error ends the run
                    // but keeps those already written.
                    sc1::write_file(item.output, b);
                } else if (!same_as_file(item.output, b)) {
                    std::cerr << item.output << " differs from what " << item.source << " gives\n";
                    // Checking goes on after a difference, so one run lists them all.
                    ++differing;
                }
            }
            return differing ? 1 : 0;
        }
        if (argc != 3) return usage();
        sc1::write_file(argv[2], sc1::build_file(sc1::read_text(argv[1]), argv[2]));
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "topovu-sc1: " << e.what() << "\n";
        return 1;
    }
}
