// window_gallery FOLDER [--no-pictures] [TEXT...]: opens every window of the
// system on a demo installation of its own (the rows of all_windows.h) and
// saves each as FOLDER/<row id>.png, for a person to look at. With
// --no-pictures the installation's image/ folder is empty, as on an
// installation whose pictures are missing. TEXT limits the run to the rows
// whose id contains one of the texts. FOLDER/index.txt lists every row with
// its file, or why nothing was saved, and the messages the window gave.
// scripts/window-gallery.sh builds and runs it.
#include "runtime/gui/application.h"
#include "tests/support/all_windows.h"
#include "tests/support/print_system.h"

#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    setenv("FI_SOURCE_DIR", FI_SOURCE_DIR_DEFAULT, 0);
    setenv("FI_BIN_DIR", FI_BIN_DIR_DEFAULT, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::vector<std::string> only;
    fs::path folder;
    fitest::Pictures pictures = fitest::Pictures::Demo;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--no-pictures")
            pictures = fitest::Pictures::None;
        else if (folder.empty())
            folder = a;
        else
            only.push_back(a);
    }
    if (folder.empty()) {
        std::fprintf(stderr, "usage: window_gallery FOLDER [--no-pictures] [TEXT...]\n");
        return 2;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
        std::fprintf(stderr, "window_gallery: %s is no folder\n", folder.c_str());
        return 1;
    }
    const fitest::OwnPrintSystem printSystem;
    rt::ensureApplication();

    std::vector<fitest::WindowRow> rows;
    for (const fitest::WindowRow& r : fitest::allWindowRows()) {
        bool wanted = only.empty();
        for (const std::string& t : only) wanted = wanted || r.id().find(t) != std::string::npos;
        if (wanted) rows.push_back(r);
    }
    try {
        fitest::WindowGround ground(pictures);
        std::ofstream index(folder / "index.txt", std::ios::trunc);
        int missing = 0;
        for (const fitest::WindowRow& r : rows) {
            const fs::path file = folder / (r.id() + ".png");
            std::string why;
            bool saved = false;
            const bool shown = ground.open(r, [&](const fitest::ShownWindow& s) {
                saved = s.widget->grab().save(QString::fromStdString(file.string()), "PNG");
            }, why);
            std::string line = r.id() + " (" + r.caption + "): ";
            if (shown && saved)
                line += file.filename().string();
            else
                line += shown ? "could not be saved" : why;
            if (!shown || !saved) ++missing;
            if (shown)
                for (const std::string& m : ground.messages()) line += "\n    message " + m;
            index << line << "\n";
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        }
        std::printf("%zu windows, %d not saved; see %s\n", rows.size(), missing, (folder / "index.txt").c_str());
        return missing == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window_gallery: %s\n", e.what());
        return 1;
    }
}
