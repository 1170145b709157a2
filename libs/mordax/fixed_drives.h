#pragma once
// The fixed disks of the machine, in the order of the mount table, for the
// marker-file search of GetUSBFile. On this platform a "fixed drive" is a
// mount of a local block device that the kernel does not flag removable;
// optical, loop, RAM and network file systems are left out.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mordax {

struct MountEntry {
    std::string source;     // e.g. /dev/sda1
    std::string mountPoint; // e.g. /mnt/data
    std::string fsType;     // e.g. ext4
};

// Lines of /proc/self/mounts (octal escapes such as \040 decoded).
std::vector<MountEntry> ParseMountTable(std::string_view text);

// True when the block device behind `source` is removable (or cannot be
// classified); the system query reads /sys/class/block.
using RemovableQuery = std::function<bool(const std::string& source)>;
bool SystemReportsRemovable(const std::string& source);

// Roots ("mount point/") of the fixed disks among the entries, in order.
std::vector<std::string> FixedDiskRoots(const std::vector<MountEntry>& mounts, const RemovableQuery& removable);

// The marker file name of a kind (0-3), nullptr above 3.
const char* MarkerFileName(unsigned kind);

// The first root that holds a readable marker file of the kind.
std::optional<std::string> FindMarkerRoot(unsigned kind, const std::vector<std::string>& roots);

// FixedDiskRoots over the system's mount table.
std::vector<std::string> SystemFixedDiskRoots();

} // namespace mordax
