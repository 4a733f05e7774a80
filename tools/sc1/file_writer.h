// Writing a user's files whole or not at all.
#pragma once

#include <string>
#include <vector>

#include "sc1.h"

namespace sc1 {

// Files written beside their targets under temporary names and, at commit, flushed to the disk
// together and renamed over them: a failed write leaves the old file as it was, and a link of
// that name is replaced, not written through. A target its user may not write is refused and
// kept. One flush for many files keeps a run over thousands of airports fast.
class FileBatch {
public:
    FileBatch() = default;
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;
    ~FileBatch();  // temporaries not committed are removed

    // Throws Error when this file cannot be written; the others stay in the batch.
    void add(const std::string& path, const Bytes& bytes);
    std::size_t size() const { return staged_.size(); }
    // Puts every file in its place; returns a message for each that could not be.
    std::vector<std::string> commit();

private:
    struct Staged {
        std::string path, temporary;
    };
    std::vector<Staged> staged_;
};

// One file, whole or not at all; throws Error.
void write_file(const std::string& path, const Bytes& bytes);

}  // namespace sc1
