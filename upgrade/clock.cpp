#include "upgrade/clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace upgrade {

namespace {

double initialScale()
{
    const char* env = std::getenv("FI_UPGRADE_TIME_SCALE");
    if (env == nullptr)
        return 1.0;
    char* end = nullptr;
    const double v = std::strtod(env, &end);
    return end != env && v >= 0 ? v : 1.0;
}

std::atomic<double>& scale()
{
    static std::atomic<double> s{initialScale()};
    return s;
}

} // namespace

void setTimeScale(double s) { scale() = s < 0 ? 0 : s; }

int scaledMs(int nominalMs)
{
    const double v = nominalMs * scale().load();
    return v <= 0 ? 0 : int(v + 0.5);
}

void pause(int nominalMs)
{
    const int ms = scaledMs(nominalMs);
    if (ms <= 0)
        return;
    if (QCoreApplication::instance() != nullptr) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

std::string todayText()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
    return buf;
}

} // namespace upgrade
