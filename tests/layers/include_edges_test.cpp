// The layers of the tree, read from the #include lines of every source: the
// run time at the bottom, then the ancestors, the services, the device objects,
// the invoice objects, and the programs' windows on top; the crypto leaf and the
// simulations beside them. An include that points up (or sideways into a
// simulation) fails here, naming the file and the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders of the system's own code; tests/ and bench/ may reach anything.
const char* const kSourceFolders[] = {"runtime", "base",    "services", "device", "invoice", "transfer",
                                      "frame",   "functions", "upgrade", "tools",  "crypto",  "sim"};

struct Layer {
    const char* folder;                  // the longest folder prefix wins
    std::vector<const char*> mayInclude;  // prefixes of project headers
    bool qt;                             // may it include Qt
};

// Headers of the C libraries that other layers call by their exports.
constexpr const char* kReaderHeader = "device/quillet/wdcrwv.h";
constexpr const char* kCipherHeader = "tools/mordax/mordax.h";
constexpr const char* kEnvelopeHeader = "transfer/client/tolvqendar.h";
// The owner-only key files: one reader and maker for the cipher libraries and
// the services' own keys (column cipher, stored passwords).
constexpr const char* kKeyFileHeader = "tools/keyfile/key_file.h";

const std::vector<Layer>& layers()
{
    static const std::vector<Layer> table = {
        {"crypto/", {"crypto/"}, false},
        {"runtime/gui/", {"runtime/", "crypto/"}, true},
        {"runtime/", {"runtime/", "crypto/"}, false},
        {"base/", {"runtime/", "crypto/", "base/"}, true},
        {"services/", {"runtime/", "crypto/", "base/", "services/", kCipherHeader, kKeyFileHeader}, true},
        {"device/quillet/", {"device/quillet/", "crypto/"}, false},
        {"device/", {"runtime/", "crypto/", "base/", "services/", "device/", kCipherHeader}, true},
        {"invoice/", {"runtime/", "crypto/", "base/", "services/", "device/", "invoice/", kCipherHeader}, true},
        // The module program itself registers the function windows it holds.
        {"invoice/kesrmodule/",
         {"runtime/", "crypto/", "base/", "services/", "device/", "invoice/", "transfer/", "functions/", kCipherHeader},
         true},
        // Single issuing holds the transfer client, which sits on the invoice objects.
        {"invoice/issuing/",
         {"runtime/", "crypto/", "base/", "services/", "device/", "invoice/", "transfer/", kCipherHeader},
         true},
        // The module program registers the function windows of every library.
        {"invoice/kesrmodule/",
         {"runtime/", "crypto/", "base/", "services/", "device/", "invoice/", "transfer/", "functions/",
          kCipherHeader},
         true},
        // The cipher libraries and the key-file code they share.
        {"tools/keyfile/", {"tools/keyfile/", "crypto/"}, false},
        {"tools/mordax/", {"tools/mordax/", "tools/keyfile/", "crypto/"}, false},
        {"tools/ventam/", {"tools/ventam/", "tools/keyfile/", "crypto/"}, false},
        {"sim/", {"sim/", "crypto/", kReaderHeader, kEnvelopeHeader}, false},
        // The programs' windows and the tools sit on top of everything but the
        // simulations.
        {"",
         {"runtime/", "crypto/", "base/", "services/", "device/", "invoice/", "transfer/", "frame/", "functions/",
          "upgrade/", "tools/"},
         true},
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

const Layer& layerOf(std::string_view file)
{
    const Layer* best = nullptr;
    for (const Layer& l : layers())
        if (startsWith(file, l.folder) && (!best || std::string_view(l.folder).size() > std::string_view(best->folder).size()))
            best = &l;
    return *best;
}

// Why `file` (a path from the top of the tree) may not include `header`, or
// nothing when the edge is allowed.
std::optional<std::string> refusal(std::string_view file, std::string_view header, bool angled)
{
    const Layer& layer = layerOf(file);
    if (angled) {
        if (!layer.qt && isQtHeader(header)) return std::string("no Qt below the visual run time");
        return std::nullopt;
    }
    if (!isProjectHeader(header)) return std::nullopt;
    for (const char* allowed : layer.mayInclude) {
        const std::string_view a = allowed;
        const bool match = a.back() == '/' ? startsWith(header, a) : header == a;
        // The non-visual run time never reaches into its visual half.
        if (match && !(std::string_view(layer.folder) == "runtime/" && startsWith(header, "runtime/gui/")))
            return std::nullopt;
    }
    return std::string("not a layer ") + (*layer.folder ? layer.folder : "above the invoice objects") + " builds on";
}

TEST(IncludeEdges, TheRulesRefuseEdgesThatPointUpOrIntoTheSimulations)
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
        {"services/nvo_profile.cpp", "tools/mordax/mordax.h", false, true},
        {"services/nvo_profile.cpp", "device/nvo_skpcmd0.h", false, false},
        {"services/nvo_profile.cpp", "invoice/module_globals.h", false, false},
        {"device/nvo_skpcmd0.cpp", "invoice/nvo_fpmx.h", false, false},
        {"device/quillet/proxy.cpp", "runtime/text.h", false, false},
        {"device/quillet/proxy.cpp", "crypto/proxy_check.h", false, true},
        {"invoice/w_main.cpp", "device/nvo_skpcmd_inherit.h", false, true},
        {"invoice/w_main.cpp", "sim/disk/setup.h", false, false},
        {"invoice/w_main.cpp", "functions/statistics_windows.h", false, false},
        {"invoice/kesrmodule/function_windows.cpp", "functions/statistics_windows.h", false, true},
        {"invoice/w_main.cpp", "transfer/client/uo_internet.h", false, false},
        {"invoice/issuing/issuing_window.h", "transfer/client/uo_internet.h", false, true},
        {"invoice/issuing/issuing_window.h", "functions/anything.h", false, false},
        {"sim/wdcrwv/wdcrwv.cpp", "device/quillet/wdcrwv.h", false, true},
        {"sim/wdcrwv/wdcrwv.cpp", "device/quillet/transport.h", false, false},
        {"sim/tolvqendar/tolvqendar.cpp", "transfer/client/tolvqendar.h", false, true},
        {"sim/taxserver/tax_server.cpp", "transfer/client/uo_internet.h", false, false},
        {"sim/proxy/proxy_server.cpp", "runtime/text.h", false, false},
        {"sim/disk/device.cpp", "QByteArray", true, false},
        {"crypto/des.cpp", "runtime/text.h", false, false},
        {"tools/mordax/exports.cpp", "runtime/text.h", false, false},
        {"tools/mordax/key_setting.cpp", "tools/keyfile/key_file.h", false, true},
        {"tools/keyfile/key_file.cpp", "tools/mordax/mordax.h", false, false},
        {"frame/w_frame.cpp", "invoice/w_main.h", false, true},
        {"frame/w_frame.cpp", "tests/support/temp_folder.h", false, false},
        {"base/w_ancestor.cpp", "services/nvo_database.h", false, false},
        {"base/w_ancestor.cpp", "pugixml.hpp", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!refusal(c.file, c.header, c.angled), c.allowed) << c.file << " -> " << c.header;
}

TEST(IncludeEdges, EveryIncludeOfTheTreePointsDown)
{
    const char* root = std::getenv("FI_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> bad;
    size_t files = 0;
    for (const char* folder : kSourceFolders) {
        const fs::path top = fs::path(root) / folder;
        if (!fs::exists(top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".c")) continue;
            ++files;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                if (auto why = refusal(file, m[2].str(), m[1] == "<"))
                    bad.push_back(file + ":" + std::to_string(n) + ": " + m[2].str() + ": " + *why);
            }
        }
    }
    EXPECT_GT(files, 100u) << "the tree was not found under " << root;
    for (const std::string& b : bad) ADD_FAILURE() << b;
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
    const char* root = std::getenv("FI_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    std::vector<std::string> bad;
    size_t files = 0;
    for (const char* folder : kSourceFolders) {
        const fs::path top = fs::path(root) / folder;
        if (!fs::exists(top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".c")) continue;
            ++files;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n)
                if (auto why = errorPolicyRefusal(file, line)) bad.push_back(file + ":" + std::to_string(n) + ": " + *why);
        }
    }
    EXPECT_GT(files, 100u) << "the tree was not found under " << root;
    for (const std::string& b : bad) ADD_FAILURE() << b;
}

}  // namespace
