// The layers of the tree, read from the #include lines of every source and the
// links of every CMakeLists.txt: the leaves (crypto, the cipher libraries) and
// the run time at the bottom, then the ancestors, the services, the device
// objects, the invoice objects, the transfer client, the function windows and
// the frame side by side, and the programs on top; the simulations beside them.
// An edge that points up or sideways fails here, naming the file and the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders of the system's own code; tests/ and bench/ may reach anything.
const char* const kSourceFolders[] = {"runtime", "base",      "services", "device", "invoice", "transfer", "frame",
                                      "functions", "upgrade", "tools",    "crypto", "libs",    "programs", "sim"};

struct Layer {
    const char* folder;                  // the longest folder prefix wins
    std::vector<const char*> mayInclude;  // prefixes of project headers, or single headers
    bool qt;                             // may it include Qt
};

// Headers of the C libraries that other layers call by their exports.
constexpr const char* kReaderHeader = "device/quillet/wdcrwv.h";
constexpr const char* kCipherHeader = "libs/mordax/mordax.h";
constexpr const char* kEnvelopeHeader = "transfer/client/tolvqendar.h";
// The owner-only key files: one reader and maker for the cipher libraries and
// the services' own keys (column cipher, stored passwords).
constexpr const char* kKeyFileHeader = "libs/keyfile/key_file.h";

const std::vector<Layer>& layers()
{
    static const std::vector<Layer> table = {
        // Leaves: the system's own ciphers, and the cipher libraries with the
        // key-file code they share.
        {"crypto/", {"crypto/"}, false},
        {"libs/keyfile/", {"libs/keyfile/", "crypto/"}, false},
        {"libs/mordax/", {"libs/mordax/", "libs/keyfile/", "crypto/"}, false},
        {"libs/ventam/", {"libs/ventam/", "libs/keyfile/", "crypto/"}, false},
        {"runtime/gui/", {"runtime/", "crypto/"}, true},
        {"runtime/", {"runtime/", "crypto/"}, false},
        {"base/", {"runtime/", "crypto/", "base/"}, true},
        {"services/", {"runtime/", "crypto/", "base/", "services/", kCipherHeader, kKeyFileHeader}, true},
        {"device/quillet/", {"device/quillet/", "crypto/"}, false},
        {"device/", {"runtime/", "crypto/", "base/", "services/", "device/", kCipherHeader}, true},
        {"invoice/", {"runtime/", "crypto/", "base/", "services/", "device/", "invoice/", kCipherHeader}, true},
        // The zip-and-transfer library stands on the run time alone; the
        // transfer client on the invoice objects.
        {"transfer/control/", {"runtime/", "crypto/", "transfer/control/"}, false},
        {"transfer/",
         {"runtime/", "crypto/", "base/", "services/", "device/", "invoice/", "transfer/", kCipherHeader},
         true},
        // The function windows and the frame sit side by side and never reach
        // into each other.
        {"functions/",
         {"runtime/", "crypto/", "base/", "services/", "device/", "invoice/", "transfer/", "functions/",
          kCipherHeader},
         true},
        {"frame/",
         {"runtime/", "crypto/", "base/", "services/", "device/", "invoice/", "transfer/", "frame/", kCipherHeader},
         true},
        {"upgrade/",
         {"runtime/", "crypto/", "base/", "services/", "device/", "invoice/", "transfer/", "upgrade/", kCipherHeader},
         true},
        // The calendar and the demo's picture and catalogue programs: apart from
        // the leaves and from the windows of the programs.
        {"tools/", {"runtime/", "crypto/", "base/", "services/", "device/", "invoice/", "tools/"}, true},
        // The programs' mains register the windows of every library.
        {"programs/",
         {"runtime/", "crypto/", "base/", "services/", "device/", "invoice/", "transfer/", "functions/", "frame/",
          "upgrade/", "libs/", "programs/"},
         true},
        {"sim/", {"sim/", "crypto/", kReaderHeader, kEnvelopeHeader}, false},
    };
    return table;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool isProjectHeader(std::string_view header)
{
    const auto slash = header.find('/');
    if (slash == std::string_view::npos) return false;
    const std::string_view top = header.substr(0, slash);
    return std::any_of(std::begin(kSourceFolders), std::end(kSourceFolders), [&](const char* f) { return top == f; }) ||
           top == "tests" || top == "bench";
}

bool isQtHeader(std::string_view header)
{
    return (header.size() > 1 && header[0] == 'Q' && std::isupper(static_cast<unsigned char>(header[1]))) ||
           startsWith(header, "Qt") || startsWith(header, "qt");
}

const Layer* layerOf(std::string_view file)
{
    const Layer* best = nullptr;
    for (const Layer& l : layers())
        if (startsWith(file, l.folder) &&
            (!best || std::string_view(l.folder).size() > std::string_view(best->folder).size()))
            best = &l;
    return best;
}

// Does the layer allow this project path: a header, or with `folderOnly` any
// header of that folder (a link to the folder's library)?
bool allows(const Layer& layer, std::string_view path, bool folderOnly)
{
    for (const char* allowed : layer.mayInclude) {
        const std::string_view a = allowed;
        bool match = false;
        if (a.back() == '/')
            match = startsWith(path, a);
        else
            match = folderOnly ? a.substr(0, a.rfind('/') + 1) == path : path == a;
        // The non-visual run time never reaches into its visual half.
        if (match && !(std::string_view(layer.folder) == "runtime/" && startsWith(path, "runtime/gui/"))) return true;
    }
    return false;
}

// Why `file` (a path from the top of the tree) may not include `header`, or
// nothing when the edge is allowed.
std::optional<std::string> refusal(std::string_view file, std::string_view header, bool angled)
{
    const Layer* layer = layerOf(file);
    if (!layer) return std::string("a folder with no row of its own in the layer table");
    if (angled) {
        if (!layer->qt && isQtHeader(header)) return std::string("no Qt below the visual run time");
        return std::nullopt;
    }
    if (!isProjectHeader(header) || allows(*layer, header, false)) return std::nullopt;
    return std::string("not a layer ") + layer->folder + " builds on";
}

// The vendor libraries the simulations stand in for: a layer that may include
// the vendor's header may link the library behind it.
struct VendorLibrary {
    const char* folder;
    const char* header;
};
constexpr VendorLibrary kVendorLibraries[] = {{"sim/wdcrwv/", kReaderHeader}, {"sim/tolvqendar/", kEnvelopeHeader}};

// Why the library or program of folder `from` may not link the library of
// folder `to` (both with a trailing slash), or nothing when it may.
std::optional<std::string> linkRefusal(std::string_view from, std::string_view to)
{
    const Layer* layer = layerOf(from);
    if (!layer) return std::string("a folder with no row of its own in the layer table");
    if (allows(*layer, to, true)) return std::nullopt;
    for (const VendorLibrary& v : kVendorLibraries)
        if (to == v.folder && allows(*layer, v.header, false)) return std::nullopt;
    return std::string("not a layer ") + layer->folder + " builds on";
}

TEST(IncludeEdges, TheRulesRefuseEdgesThatPointUpOrSideways)
{
    struct Case {
        const char* file;
        const char* header;
        bool angled;
        bool allowed;
    } cases[] = {
        {"runtime/text.cpp", "runtime/decimal.h", false, true},
        {"runtime/text.cpp", "crypto/text_encoding.h", false, true},
        {"runtime/datastore.cpp", "runtime/gui/datawindow.h", false, false},
        {"runtime/datastore.cpp", "QString", true, false},
        {"runtime/gui/window.cpp", "QWidget", true, true},
        {"runtime/gui/window.cpp", "base/w_ancestor.h", false, false},
        {"services/nvo_profile.cpp", "libs/mordax/mordax.h", false, true},
        {"services/nvo_profile.cpp", "libs/mordax/text_cipher.h", false, false},
        {"services/nvo_profile.cpp", "device/nvo_skpcmd0.h", false, false},
        {"services/nvo_profile.cpp", "invoice/module_globals.h", false, false},
        {"device/nvo_skpcmd0.cpp", "invoice/nvo_fpmx.h", false, false},
        {"device/quillet/proxy.cpp", "runtime/text.h", false, false},
        {"device/quillet/proxy.cpp", "crypto/proxy_check.h", false, true},
        {"invoice/w_main.cpp", "device/nvo_skpcmd_inherit.h", false, true},
        {"invoice/w_main.cpp", "sim/disk/setup.h", false, false},
        {"invoice/w_main.cpp", "functions/statistics_windows.h", false, false},
        {"invoice/w_main.cpp", "transfer/client/uo_internet.h", false, false},
        {"invoice/issuing/issue_road.h", "transfer/client/uo_internet.h", false, false},
        {"invoice/issuing/issuing_shared.h", "functions/issuing/issuing_window.h", false, false},
        {"invoice/module_params.cpp", "programs/kesrmodule/function_windows.h", false, false},
        {"transfer/client/uo_internet.cpp", "invoice/nvo_fpmx.h", false, true},
        {"transfer/client/x.cpp", "functions/function_window.h", false, false},
        {"transfer/client/x.cpp", "frame/frame_globals.h", false, false},
        {"transfer/control/transfer_log.cpp", "runtime/text.h", false, true},
        {"transfer/control/transfer_log.cpp", "services/nvo_profile.h", false, false},
        {"functions/issuing/issuing_window.h", "transfer/client/uo_internet.h", false, true},
        {"functions/x.cpp", "frame/frame_globals.h", false, false},
        {"functions/x.cpp", "base/uo_toolbar.h", false, true},
        {"frame/x.cpp", "functions/function_window.h", false, false},
        {"frame/w_frame.cpp", "invoice/w_main.h", false, true},
        {"frame/w_frame.cpp", "tests/support/temp_folder.h", false, false},
        {"upgrade/package_install.cpp", "functions/function_window.h", false, false},
        {"upgrade/package_install.cpp", "transfer/control/varn2.h", false, true},
        {"programs/kesrmodule/function_windows.cpp", "functions/statistics_windows.h", false, true},
        {"programs/kesrmodule/main.cpp", "sim/disk/setup.h", false, false},
        {"tools/demo_images/main.cpp", "invoice/issuing/issuing_forms.h", false, true},
        {"tools/calendar/mainform.cpp", "libs/mordax/mordax.h", false, false},
        {"tools/calendar/mainform.cpp", "functions/function_window.h", false, false},
        {"libs/mordax/exports.cpp", "runtime/text.h", false, false},
        {"libs/mordax/key_setting.cpp", "libs/keyfile/key_file.h", false, true},
        {"libs/keyfile/key_file.cpp", "libs/mordax/mordax.h", false, false},
        {"libs/keyfile/key_file.cpp", "tools/calendar/tsorvek.h", false, false},
        {"sim/wdcrwv/wdcrwv.cpp", "device/quillet/wdcrwv.h", false, true},
        {"sim/wdcrwv/wdcrwv.cpp", "device/quillet/transport.h", false, false},
        {"sim/tolvqendar/tolvqendar.cpp", "transfer/client/tolvqendar.h", false, true},
        {"sim/taxserver/tax_server.cpp", "transfer/client/uo_internet.h", false, false},
        {"sim/proxy/proxy_server.cpp", "runtime/text.h", false, false},
        {"sim/disk/device.cpp", "QByteArray", true, false},
        {"crypto/des.cpp", "runtime/text.h", false, false},
        {"base/w_ancestor.cpp", "services/nvo_database.h", false, false},
        {"base/w_ancestor.cpp", "pugixml.hpp", true, true},
        {"newfolder/x.cpp", "runtime/text.h", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!refusal(c.file, c.header, c.angled), c.allowed) << c.file << " -> " << c.header;
}

TEST(IncludeEdges, LinksFollowTheSameRules)
{
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    } cases[] = {
        {"services/", "libs/mordax/", true},     {"services/", "libs/keyfile/", true},
        {"services/", "libs/ventam/", false},    {"invoice/", "transfer/", false},
        {"functions/issuing/", "transfer/", true}, {"functions/", "frame/", false},
        {"frame/", "functions/", false},         {"transfer/", "functions/", false},
        {"programs/kesrmodule/", "functions/", true}, {"tools/demo_images/", "functions/issuing/", false},
        {"sim/", "device/", false},              {"device/quillet/", "sim/wdcrwv/", true},
        {"device/quillet/", "sim/disk/", false}, {"transfer/", "sim/tolvqendar/", true},
        {"invoice/", "sim/tolvqendar/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(!linkRefusal(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

const char* sourceRoot()
{
    const char* root = std::getenv("FI_SOURCE_DIR");
    return root ? root : "";
}

template <typename F>
size_t forEachSource(F&& visit)
{
    size_t files = 0;
    for (const char* folder : kSourceFolders) {
        const fs::path top = fs::path(sourceRoot()) / folder;
        if (!fs::exists(top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            if (!entry.is_regular_file()) continue;
            ++files;
            visit(entry.path(), fs::relative(entry.path(), sourceRoot()).generic_string());
        }
    }
    return files;
}

// Calls visit(file, line number, line) for every line of every C and C++
// source of the system's folders; answers how many sources it read.
template <typename F>
size_t forEachSourceLine(F&& visit)
{
    size_t sources = 0;
    forEachSource([&](const fs::path& path, const std::string& file) {
        const auto ext = path.extension();
        if (ext != ".h" && ext != ".cpp" && ext != ".c") return;
        ++sources;
        std::ifstream in(path);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) visit(file, n, line);
    });
    return sources;
}

TEST(IncludeEdges, EveryIncludeOfTheTreePointsDown)
{
    ASSERT_NE(std::getenv("FI_SOURCE_DIR"), nullptr);
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> bad;
    const size_t sources = forEachSourceLine([&](const std::string& file, int n, const std::string& line) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) return;
        if (auto why = refusal(file, m[2].str(), m[1] == "<"))
            bad.push_back(file + ":" + std::to_string(n) + ": " + m[2].str() + ": " + *why);
    });
    EXPECT_GT(sources, 100u) << "the tree was not found under " << sourceRoot();
    for (const std::string& b : bad) ADD_FAILURE() << b;
}

// Every library and program a CMakeLists.txt defines, and what it links.
struct CMakeTargets {
    std::map<std::string, std::string> folderOf;                             // target -> "folder/"
    std::vector<std::pair<std::string, std::vector<std::string>>> links;  // target -> linked words
};

CMakeTargets readCMakeTargets()
{
    CMakeTargets t;
    const std::regex call(R"((fi_folder_library|add_library|add_executable|target_link_libraries)\s*\(([^)]*)\))");
    forEachSource([&](const fs::path& path, const std::string& file) {
        if (path.filename() != "CMakeLists.txt") return;
        const std::string folder = file.substr(0, file.size() - std::string("CMakeLists.txt").size());
        std::ifstream in(path);
        std::string text, line;
        while (std::getline(in, line)) text += line.substr(0, line.find('#')) + "\n";
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
            std::istringstream words((*it)[2].str());
            std::vector<std::string> args;
            for (std::string w; words >> w;) args.push_back(w);
            if (args.empty()) continue;
            const std::string kind = (*it)[1].str();
            if (kind != "target_link_libraries") t.folderOf.emplace(args[0], folder);
            if (kind == "fi_folder_library" || kind == "target_link_libraries")
                t.links.emplace_back(args[0], std::vector<std::string>(args.begin() + 1, args.end()));
        }
    });
    return t;
}

TEST(IncludeEdges, EveryLinkOfTheTreePointsDown)
{
    ASSERT_NE(std::getenv("FI_SOURCE_DIR"), nullptr);
    const CMakeTargets t = readCMakeTargets();
    EXPECT_GT(t.folderOf.size(), 10u) << "no CMake targets found under " << sourceRoot();
    for (const auto& [target, linked] : t.links) {
        const auto from = t.folderOf.find(target);
        if (from == t.folderOf.end()) continue;
        for (const std::string& word : linked) {
            const auto to = t.folderOf.find(word);
            if (to == t.folderOf.end() || startsWith(to->second, from->second)) continue;
            if (auto why = linkRefusal(from->second, to->second))
                ADD_FAILURE() << target << " (" << from->second << ") links " << word << " (" << to->second
                              << "): " << *why;
        }
    }
}

// The value types' conversions have non-throwing forms, and code above them
// asks those where a failed conversion is an ordinary answer. The one place
// that keeps a catch of rt::EncodingError is the device command object's
// call wrapper, where a text without a GBK form is the library's -3.
constexpr const char* kEncodingCatchKept[] = {"device/nvo_skpcmd0.cpp"};

// Why line `text` of `file` (a path from the top of the tree) breaks the
// error policy, or nothing when it does not.
std::optional<std::string> errorPolicyRefusal(std::string_view file, const std::string& text)
{
    static const std::regex encodingCatch(R"(\bcatch\s*\([^)]*\bEncodingError\b)");
    if (!std::regex_search(text, encodingCatch)) return std::nullopt;
    if (std::any_of(std::begin(kEncodingCatchKept), std::end(kEncodingCatchKept),
                    [&](const char* kept) { return file == kept; }))
        return std::nullopt;
    return std::string("a catch of rt::EncodingError: ask the non-throwing form (rt::try...) instead");
}

TEST(ErrorPolicy, ACatchOfAnEncodingErrorIsRefusedOutsideTheKeptPlace)
{
    struct Case {
        const char* file;
        const char* line;
        bool allowed;
    } cases[] = {
        {"transfer/client/x.cpp", "    } catch (const rt::EncodingError&) {", false},
        {"functions/x.cpp", "catch(rt::EncodingError& e) {", false},
        {"services/x.h", "    } catch (const EncodingError&) {", false},
        {"device/nvo_skpcmd_inherit.cpp", "    } catch (const rt::EncodingError&) {", false},
        {"device/nvo_skpcmd0.cpp", "    } catch (const rt::EncodingError&) {", true},
        {"services/x.cpp", "    } catch (const std::exception&) {", true},
        {"runtime/text.h", "// throw rt::EncodingError for a character the target cannot hold", true},
        {"transfer/client/x.cpp", "    const auto gbk = rt::tryToGbk(text);", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!errorPolicyRefusal(c.file, c.line), c.allowed) << c.file << ": " << c.line;
}

TEST(ErrorPolicy, NoLineOfTheTreeCatchesAnEncodingErrorOutsideTheKeptPlace)
{
    ASSERT_NE(std::getenv("FI_SOURCE_DIR"), nullptr);
    std::vector<std::string> bad;
    const size_t sources = forEachSourceLine([&](const std::string& file, int n, const std::string& line) {
        if (auto why = errorPolicyRefusal(file, line)) bad.push_back(file + ":" + std::to_string(n) + ": " + *why);
    });
    EXPECT_GT(sources, 100u) << "the tree was not found under " << sourceRoot();
    for (const std::string& b : bad) ADD_FAILURE() << b;
}

}  // namespace
