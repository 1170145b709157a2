#pragma once
// Zip packing and unpacking for the control (PKWARE zip, deflate).
#include <string>

namespace varn2 {

struct ZipPackager {
    // Packs one file as the archive's only entry, named by the file's name
    // without its folder. A source that cannot be read gives an empty
    // archive. False when the archive cannot be written.
    static bool addOneFile(const std::string& source, const std::string& archive);
    // Unpacks every entry into destDir under its stored path. An archive
    // holding an entry that is absolute, climbs with "..", or is a link is
    // refused whole before anything is written. False on any failure
    // (no archive, wrong password, damaged data, a target that cannot be written).
    static bool extract(const std::string& archive, const std::string& destDir, const std::string& password);
    // True when the stored entry name may be unpacked under a folder.
    static bool safeEntryName(const std::string& name);
};

} // namespace varn2
