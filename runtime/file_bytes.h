#pragma once
// Whole-file reads for the run time's file formats (ini profiles, xml).
//
// A caller that rewrites a file must tell "there is no such file" (start from
// nothing) from "it is there but cannot be read" (leave it alone): reading the
// second as empty and writing back would lose the file's content.
#include <string>
#include <string_view>

namespace rt {

struct FileBytes {
    enum class Status { Read, Missing, Failed };
    Status status = Status::Failed;
    std::string bytes;   // the whole file when Read, else empty

    bool ok() const { return status == Status::Read; }
};

// Missing: no such file (nor folder on its path). Failed: it exists but is no
// regular file or cannot be read to its end (permission, I/O error).
FileBytes readFileBytes(const std::string& path);

// Writes the bytes to a temporary file beside `file` (flushed to disk) and
// renames it over `file`: a crash leaves the old file or the new one, never
// half of one. An existing file keeps its permissions. False when nothing
// could be written (missing folder, no permission); the old file is then untouched.
bool replaceFileBytes(const std::string& file, std::string_view bytes);

} // namespace rt
