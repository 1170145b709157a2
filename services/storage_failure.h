#pragma once
// Why the installation's storage refused a file, as the clerk is told it.
#include <optional>
#include <string>

namespace svc {

// The reason for a failed write's error number ("磁盘空间已满" for a full
// file system).
std::string storageReason(int err);

// Whether a file can be written into `folder` now: nullopt when a small
// file could be written there and made durable (it is removed again), else
// the storage's reason.
std::optional<std::string> folderRefusesWrite(const std::string& folder);

} // namespace svc
