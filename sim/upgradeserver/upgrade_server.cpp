#include "sim/upgradeserver/upgrade_server.h"

#include <openssl/evp.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace simupgrade {

UpgradeServer::UpgradeServer(simtax::ServerOptions options, std::string folder)
    : server_(options),
      folder_(std::move(folder)),
      https_(options.https)
{
    std::error_code ec;
    fs::create_directories(fs::path(folder_) / "download" / "packages", ec);
    fs::create_directories(fs::path(folder_) / "update" / "tolvmern", ec);
    server_.serveFolder("/download", (fs::path(folder_) / "download").string());
    server_.serveFolder("/update", (fs::path(folder_) / "update").string());
}

int UpgradeServer::start() { return server_.start(); }

std::string UpgradeServer::baseUrl() const
{
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(server_.port());
}

std::string UpgradeServer::md5Hex(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

bool UpgradeServer::writeZip(const std::string& file, const std::vector<PackageFile>& files)
{
    int err = 0;
    zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (za == nullptr) return false;
    for (const PackageFile& f : files) {
        std::string name = f.name;
        if (f.kind == EntryKind::Climbing)
            name = "../" + name;
        else if (f.kind == EntryKind::Absolute)
            name = "/" + name;
        char* copy = static_cast<char*>(std::malloc(f.content.size() + 1));
        std::memcpy(copy, f.content.data(), f.content.size());
        zip_source_t* src = zip_source_buffer(za, copy, f.content.size(), 1);
        const zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
        const mode_t mode = f.kind == EntryKind::Link ? (S_IFLNK | 0777) : (S_IFREG | 0644);
        zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(mode) << 16);
    }
    return zip_close(za) == 0;
}

Step UpgradeServer::addPackage(const std::string& fplx, const std::string& fromId, const std::string& id,
                               const std::vector<PackageFile>& files)
{
    const std::string name = fplx + "_" + id + ".zip";
    const fs::path file = fs::path(folder_) / "download" / "packages" / name;
    writeZip(file.string(), files);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    Step step{fplx,
              fromId,
              id,
              "1." + id,
              std::to_string(all.str().size()),
              baseUrl() + "/download/packages/" + name,
              md5Hex(all.str())};
    steps_.push_back(step);
    return step;
}

std::string UpgradeServer::listXml() const
{
    // One Configure per type, in the order the types first appear.
    std::vector<std::string> types;
    for (const Step& s : steps_) {
        bool seen = false;
        for (const std::string& t : types) seen = seen || t == s.fplx;
        if (!seen) types.push_back(s.fplx);
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Upgrade>\n";
    for (const std::string& t : types) {
        xml += "  <Configure Fplx=\"" + t + "\">\n";
        for (const Step& s : steps_)
            if (s.fplx == t)
                xml += "    <Fplx ID=\"" + s.fromId + "\"><ID>" + s.id + "</ID><VERSION>" + s.version +
                       "</VERSION><SIZE>" + s.size + "</SIZE><URL>" + s.url + "</URL><MD5>" + s.md5 + "</MD5></Fplx>\n";
        xml += "  </Configure>\n";
    }
    return xml + "</Upgrade>\n";
}

bool UpgradeServer::publishList()
{
    return writeZip((fs::path(folder_) / "download" / "upgrade.zip").string(), {{"upgrade.xml", listXml()}});
}

bool UpgradeServer::publishServerList(const std::string& xml)
{
    return writeZip((fs::path(folder_) / "update" / "tolvmern" / "url.zip").string(), {{"url.xml", xml}});
}

} // namespace simupgrade
