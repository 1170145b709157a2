#pragma once
// A program's single-instance guard: an exclusive lock on a lock file, held
// for as long as the guard lives (the system lets it go when the process ends,
// however it ends).
#include <string>

namespace rt {

class SingleInstance {
public:
    // Creates the lock file when missing and tries to take its lock.
    explicit SingleInstance(const std::string& lockFile);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another process holds the lock. A lock file that cannot be
    // made at all does not stop the program (it runs unguarded).
    bool first() const { return first_; }

private:
    int fd_ = -1;
    bool first_ = true;
};

} // namespace rt
