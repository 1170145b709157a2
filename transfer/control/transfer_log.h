#pragma once
// The control's daily failure log. Lines are handed to a thread of its own,
// which alone touches the files; a caller never waits for the disk.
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
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace varn2 {

class TransferLog {
public:
    explicit TransferLog(std::string folder);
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
    };
    void run();

    std::string folder_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<Line> queue_;
    bool busy_ = false;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace varn2
