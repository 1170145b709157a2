#pragma once
// The control's daily failure log. Lines are handed to a thread of its own,
// which alone touches the files. A caller waits for the disk only when it
// wants to hear of a line whose file could not be opened: the log then
// waits until the thread has tried the line, and tells it on the caller's
// own thread, once for each such line.
//
// Files are "<folder>/YYYY-MM-DD.LOG" by the local date of the line, opened
// for appending, so several controls and runs share one file a day. Each
// line is "YYYY-MM-DD HH:MM:SS", a tab, the text in GBK and CR LF; its time
// is the moment it was posted.
//
// At start the thread keeps the folder to the 30 newest ".LOG" files,
// removing only older ".LOG" files and nothing else.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace varn2 {

class TransferLog {
public:
    // unwritable: run by post() when its line could not be written because
    // the day's file could not be opened; none: post() never waits.
    explicit TransferLog(std::string folder, std::function<void()> unwritable = {});
    ~TransferLog();   // writes what is queued, then ends the thread

    // Queues one line (UTF-8); false only when the text cannot be formatted.
    bool post(std::string text);
    // Blocks until every line posted so far has been written.
    void flush();

    // The clean-up of the thread's start, usable on its own.
    static void pruneFolder(const std::string& folder, std::size_t keep = 30);

private:
    struct Line {
        std::chrono::system_clock::time_point when;
        std::string text;
        std::uint64_t number = 0;
    };
    void run();

    std::string folder_;
    std::function<void()> unwritable_;
    std::uint64_t posted_ = 0;    // number of the last line queued
    std::uint64_t handled_ = 0;   // number of the last line the thread is done with
    std::set<std::uint64_t> lost_;   // lines whose file could not be opened, until their poster hears
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<Line> queue_;
    bool busy_ = false;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace varn2
