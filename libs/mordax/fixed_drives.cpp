#include "libs/mordax/fixed_drives.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace mordax {
namespace {

std::string DecodeOctal(std::string_view field)
{
    const auto isOct = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOct(field[i + 1]) && isOct(field[i + 2]) &&
            isOct(field[i + 3])) {
            out.push_back(
                static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
            continue;
        }
        out.push_back(field[i]);
    }
    return out;
}

// File systems that are never a fixed disk whatever device they sit on.
const std::set<std::string, std::less<>> kNotFixedFs = {"iso9660",    "udf",       "tmpfs", "ramfs",   "nfs", "nfs4",
                                                        "cifs",       "smb3",      "smbfs", "ceph",    "9p",  "sshfs",
                                                        "fuse.sshfs", "glusterfs", "afs",   "squashfs"};

// Block devices that are never a fixed disk: loop images, RAM disks,
// optical drives, floppies, network block devices.
bool NotFixedDeviceName(std::string_view name)
{
    for (std::string_view p : {"loop", "ram", "zram", "sr", "fd", "nbd"}) {
        if (name.substr(0, p.size()) == p) return true;
    }
    return false;
}

} // namespace

std::vector<MountEntry> ParseMountTable(std::string_view text)
{
    std::vector<MountEntry> out;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string source, point, type;
        if (!(fields >> source >> point >> type)) continue;
        out.push_back({DecodeOctal(source), DecodeOctal(point), type});
    }
    return out;
}

bool SystemReportsRemovable(const std::string& source)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dev = fs::canonical(source, ec);
    if (ec) return true;
    const std::string name = dev.filename().string();
    // A partition's sysfs folder sits inside its disk's folder.
    fs::path sys = fs::canonical(fs::path("/sys/class/block") / name, ec);
    if (ec) return true;
    if (fs::exists(sys / "partition", ec)) sys = sys.parent_path();
    std::ifstream flag(sys / "removable");
    int removable = 1;
    if (!(flag >> removable)) return true;
    return removable != 0;
}

std::vector<std::string> FixedDiskRoots(const std::vector<MountEntry>& mounts, const RemovableQuery& removable)
{
    std::vector<std::string> roots;
    for (const auto& m : mounts) {
        if (m.source.rfind("/dev/", 0) != 0) continue; // proc, overlay, tmpfs, ...
        if (kNotFixedFs.count(m.fsType) != 0 || m.fsType.rfind("fuse", 0) == 0) continue;
        const std::string name = std::filesystem::path(m.source).filename().string();
        if (NotFixedDeviceName(name) || removable(m.source)) continue;
        std::string root = m.mountPoint;
        if (root.empty() || root.back() != '/') root += '/';
        roots.push_back(root);
    }
    return roots;
}

const char* MarkerFileName(unsigned kind)
{
    static const char* const kNames[] = {"SBSY.BIN", "MXSY.BIN", "RJYSY.BIN", "FPSYSY.BIN"};
    return kind < 4 ? kNames[kind] : nullptr;
}

std::optional<std::string> FindMarkerRoot(unsigned kind, const std::vector<std::string>& roots)
{
    const char* marker = MarkerFileName(kind);
    if (marker == nullptr) return std::nullopt;
    for (const auto& root : roots) {
        if (std::FILE* f = std::fopen((root + marker).c_str(), "rb")) {
            std::fclose(f);
            return root;
        }
    }
    return std::nullopt;
}

std::vector<std::string> SystemFixedDiskRoots()
{
    std::ifstream in("/proc/self/mounts");
    std::stringstream text;
    text << in.rdbuf();
    return FixedDiskRoots(ParseMountTable(text.str()), &SystemReportsRemovable);
}

} // namespace mordax
