#pragma once
// Zip packing and unpacking for the control (PKWARE zip, deflate).
#include <cstdint>
#include <string>

namespace varn2 {

struct ZipPackager {
    // Packs one file as the archive's only entry, named by the file's name
    // without its folder. A source that cannot be read gives an empty
    // archive. False when the archive cannot be written.
    static bool addOneFile(const std::string& source, const std::string& archive);
    // Unpacks every entry into destDir under its stored path. An archive
    // holding an entry that is absolute, climbs with "..", or is a link is
    // refused whole before anything is written, and so is one whose entries
    // say they unpack to more than maxUnpacked bytes; an archive that unpacks
    // to more than it says stops at the bound. False on any failure (no
    // archive, wrong password, damaged data, a target that cannot be
    // written); `why` gets the control's words for a refusal at the bound.
    static bool extract(const std::string& archive, const std::string& destDir, const std::string& password,
                        std::uint64_t maxUnpacked, std::string* why = nullptr);
    // True when the stored entry name may be unpacked under a folder.
    static bool safeEntryName(const std::string& name);
};

} // namespace varn2
