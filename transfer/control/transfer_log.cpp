#include "transfer/control/transfer_log.h"

#include "runtime/text.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace varn2 {

namespace {

std::tm localTime(std::chrono::system_clock::time_point t)
{
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return tm;
}

std::string format(const std::tm& tm, const char* pattern)
{
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
    return std::string(buf, n);
}

bool isLogName(const fs::path& p)
{
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return ext == ".LOG";
}

} // namespace

TransferLog::TransferLog(std::string folder, std::function<void()> unwritable)
    : folder_(std::move(folder)), unwritable_(std::move(unwritable))
{
    thread_ = std::thread([this] { run(); });
}

TransferLog::~TransferLog()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

bool TransferLog::post(std::string text)
{
    std::uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        number = ++posted_;
        queue_.push_back({std::chrono::system_clock::now(), std::move(text), number});
    }
    wake_.notify_one();
    if (!unwritable_)
        return true;
    bool lost = false;
    {
        std::unique_lock lock(mutex_);
        drained_.wait(lock, [&] { return handled_ >= number || !thread_.joinable(); });
        lost = lost_.erase(number) > 0;
    }
    if (lost)
        unwritable_();
    return true;
}

void TransferLog::flush()
{
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [this] { return (queue_.empty() && !busy_) || !thread_.joinable(); });
}

void TransferLog::pruneFolder(const std::string& folder, std::size_t keep)
{
    std::error_code ec;
    std::vector<fs::path> logs;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && isLogName(it->path()))
            logs.push_back(it->path());
    }
    if (logs.size() <= keep)
        return;
    // The names are dates, so their order is the order of the days.
    std::sort(logs.begin(), logs.end());
    for (std::size_t i = 0; i + keep < logs.size(); ++i)
        fs::remove(logs[i], ec);
}

void TransferLog::run()
{
    std::error_code ec;
    fs::create_directories(folder_, ec);
    pruneFolder(folder_);

    std::FILE* file = nullptr;
    std::string openDay;
    std::uint64_t current = 0;
    for (;;) {
        Line line;
        {
            std::unique_lock lock(mutex_);
            busy_ = false;
            handled_ = current;
            drained_.notify_all();
            wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
            if (queue_.empty())
                break;
            line = std::move(queue_.front());
            queue_.pop_front();
            current = line.number;
            busy_ = true;
        }
        const std::tm tm = localTime(line.when);
        const std::string day = format(tm, "%Y-%m-%d");
        // The whole date decides the file, so a line never lands in the file
        // of another month's same day.
        if (file == nullptr || day != openDay) {
            if (file != nullptr)
                std::fclose(file);
            fs::create_directories(folder_, ec);
            file = std::fopen((fs::path(folder_) / (day + ".LOG")).c_str(), "a+b");
            openDay = day;
            if (file == nullptr && unwritable_) {
                std::lock_guard lock(mutex_);
                lost_.insert(line.number);
            }
        }
        if (file == nullptr)
            continue;   // nothing to show from here: the thread has no window
        // A server's text GBK cannot hold is kept as it came.
        const std::string body = rt::tryToGbk(line.text).value_or(line.text);
        const std::string text = format(tm, "%Y-%m-%d %H:%M:%S\t") + body + "\r\n";
        std::fwrite(text.data(), 1, text.size(), file);
        std::fflush(file);
    }
    if (file != nullptr)
        std::fclose(file);
    std::lock_guard lock(mutex_);
    busy_ = false;
    handled_ = current;
    drained_.notify_all();
}

} // namespace varn2
