#include "upgrade/uo_internet.h"

#include "crypto/md5.h"
#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "transfer/control/varn2.h"
#include "upgrade/clock.h"
#include "upgrade/frame_processes.h"
#include "upgrade/package_install.h"
#include "upgrade/upgrade_globals.h"

#include <pugixml.hpp>
#include <strings.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

bool fileExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

long toLong(const std::string& text)
{
    return rt::leadingLong(rt::trim(text)).value_or(0);
}

} // namespace

namespace upgrade {

uo_internet::uo_internet()
{
    wait = pause;
    frameRunning = [] { return programRunning("tolvmernapp"); };
    // The control is linked in; there is nothing to register.
    std::error_code ec;
    fs::create_directories(workPath(), ec);
    of_read_config_program();
}

std::string uo_internet::workPath(const std::string& name) const
{
    fs::path p = fs::path(rt::installDir()) / is_pathname;
    if (!name.empty())
        p /= name;
    return p.string();
}

bool uo_internet::of_read_config_program()
{
    nvo_profile::UpgradeConnection c = invo_profile.of_upgrade_read_connection();
    is_uploadhost = c.uploadhost;
    is_uploadport = c.uploadport;
    is_uploadtype = c.uploadtype;
    is_proxytype = c.proxytype;
    is_proxyhost = c.proxyhost;
    is_proxyport = c.proxyport;
    is_username = c.username;
    passwordUnreadable = !c.userpasswd;
    is_userpasswd = c.userpasswd.value_or(std::string());
    is_tips = c.tips;
    is_uploadwebpos = "download";
    is_uploadwebfile = "upgrade.zip";
    return true;
}

bool uo_internet::of_checkparameter(bool ab_tip)
{
    // The host becomes part of an address: a host name or address only.
    bool hostOk = !is_uploadhost.empty();
    for (unsigned char c : is_uploadhost)
        hostOk = hostOk && (std::isalnum(c) || c == '.' || c == '-' || c == '_');
    if (!hostOk) {
        error(ab_tip, "升级服务器地址错误！");
        return false;
    }
    if (is_tips.empty())
        is_tips = "1";
    return true;
}

bool uo_internet::of_setproxyservertype(const std::string& as_proxytype, const std::string& as_proxyhost,
                                        const std::string& as_proxyport, const std::string& as_username,
                                        const std::string& as_userpasswd, bool ab_tip)
{
    const int state = invo_profile.of_proxy_get_state(as_proxytype);
    const int value = invo_profile.of_proxy_get_value(as_proxytype);
    bool ok = true;
    if (state == 1) {
        // A stored password that does not open is not sent as an empty one.
        if (passwordUnreadable)
            ok = false;
        control_->SetProxyServerType(value, as_username, as_userpasswd);
    } else {
        control_->SetProxyServerType(value, "", "");
    }
    if (invo_profile.of_proxy_get_use(as_proxytype))
        ok = control_->SetProxyIPPort(as_proxyhost, toLong(as_proxyport)) && ok;
    long t = toLong(is_timeoutsec);
    if (t < 1)
        t = 0;
    if (t < il_readtimeout)
        t = il_readtimeout;
    control_->SetRecTimes(t);
    if (!ok) {
        error(ab_tip, "代理方式连接服务器参数设置错误！");
        return false;
    }
    return true;
}

std::string uo_internet::listUrl() const
{
    return std::string(allowPlainHttp ? "http://" : "https://") + is_uploadhost + ":" + rt::trim(is_uploadport)
        + "/" + is_uploadwebpos + "/" + is_uploadwebfile;
}

// ------------------------------------------------------------------ the lists

std::string uo_internet::of_get_filename(const std::string& as_pathname) const
{
    const auto pos = as_pathname.find_last_of("\\/");
    if (pos == std::string::npos)
        return {};
    return as_pathname.substr(pos + 1);
}

void uo_internet::setAt(std::vector<std::string>& v, long i, const std::string& value)
{
    if (v.size() < std::size_t(i))
        v.resize(std::size_t(i));
    v[std::size_t(i - 1)] = value;
}

bool uo_internet::of_read_config_update(bool ab_tip)
{
    il_cur_num = 0;
    for (int k = 0; k < gi_xml_total && k < int(gs_xml_filename.size()); ++k) {
        const std::string& path = gs_xml_filename[std::size_t(k)];
        const auto full = rt::installPath(path);
        if (!full || !fileExists(*full))
            continue;
        std::string text;
        if (!iuo_common.of_readblobfile(path, text, ab_tip))
            continue;
        pugi::xml_document doc;
        loadText(doc, text);
        // A missing item is empty, never the value of the file read before.
        std::string code, id, version;
        const pugi::xml_node root = doc.document_element();
        for (pugi::xml_node d = childNamed(root, "Data"); d; d = nextNamed(d)) {
            const std::string name = attributeNamed(d, "name");
            if (name == "XmlCode")
                code = attributeNamed(d, "value");
            else if (name == "ID")
                id = attributeNamed(d, "value");
            else if (name == "Version")
                version = attributeNamed(d, "value");
        }
        if (rt::upper(code + ".xml") != rt::upper(of_get_filename(path)))
            continue;
        ++il_cur_num;
        setAt(is_cur_fplx, il_cur_num, rt::upper(code));
        setAt(is_cur_id, il_cur_num, id);
        setAt(is_cur_version, il_cur_num, version);
    }
    return true;
}

bool uo_internet::of_read_xml_downloadconfig(const std::string& as_filename, bool ab_tip)
{
    if (!fileExists(as_filename))
        return false;
    std::string text;
    if (!iuo_common.of_readblobfile(as_filename, text, ab_tip))
        return false;
    pugi::xml_document doc;
    loadText(doc, text);
    const pugi::xml_node root = doc.document_element();
    il_update_num = 0;
    // The steps of each type's list by the identifier they start from (the
    // first step of an identifier counts), made once, so that a chain is
    // followed in time that grows with its length, not with its square.
    std::map<pugi::xml_node, std::unordered_map<std::string, pugi::xml_node>> stepsFrom;
    const auto stepsOf = [&stepsFrom](pugi::xml_node conf) -> const std::unordered_map<std::string, pugi::xml_node>& {
        const auto [at, added] = stepsFrom.try_emplace(conf);
        if (added)
            for (pugi::xml_node s = childNamed(conf, "Fplx"); s; s = nextNamed(s))
                at->second.try_emplace(attributeNamed(s, "ID"), s);
        return at->second;
    };
    for (long k = 1; k <= il_cur_num; ++k) {
        const std::string type = is_cur_fplx[std::size_t(k - 1)];
        std::string current = is_cur_id[std::size_t(k - 1)];
        pugi::xml_node conf;
        for (pugi::xml_node c = childNamed(root, "Configure"); c; c = nextNamed(c))
            if (rt::upper(attributeNamed(c, "Fplx")) == rt::upper(type)) {
                conf = c;
                break;
            }
        if (!conf)
            continue;
        const std::unordered_map<std::string, pugi::xml_node>& steps = stepsOf(conf);
        // A chain that comes back to an identifier already followed ends there.
        std::set<std::string> followed{current};
        for (;;) {
            const auto found = steps.find(current);
            if (found == steps.end())
                break;
            const pugi::xml_node step = found->second;
            auto textOf = [&](const char* name) {
                const pugi::xml_node n = childNamed(step, name);
                return n ? std::string(n.text().get()) : std::string();
            };
            const std::string id = textOf("ID");
            ++il_update_num;
            setAt(is_update_fplx, il_update_num, attributeNamed(conf, "Fplx"));
            setAt(is_update_id, il_update_num, id);
            setAt(is_update_version, il_update_num, textOf("VERSION"));
            setAt(is_update_size, il_update_num, textOf("SIZE"));
            setAt(is_update_url, il_update_num, textOf("URL"));
            setAt(is_update_md5, il_update_num, textOf("MD5"));
            setAt(is_update_state, il_update_num, "0");
            if (!followed.insert(id).second)
                break;
            current = id;
        }
    }
    return true;
}

// -------------------------------------------------------------------- the run

bool uo_internet::safeNamePart(const std::string& part)
{
    if (part.empty() || part == "." || part.find("..") != std::string::npos)
        return false;
    for (unsigned char c : part)
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':')
            return false;
    return true;
}

std::string uo_internet::of_getprocesses() { return runningExecutables(); }

bool uo_internet::of_checkprocesses() { return !frameRunning(); }

bool uo_internet::of_checkfilemd5(const std::string&, const std::string& as_filename, const std::string& as_md5,
                                  bool)
{
    std::ifstream in(as_filename, std::ios::binary);
    if (!in)
        return false;
    crypto::Md5 md5;
    char buf[65536];
    while (in) {
        in.read(buf, sizeof buf);
        if (in.gcount() > 0)
            md5.update(std::string_view(buf, std::size_t(in.gcount())));
    }
    if (in.bad())
        return false;
    const auto digest = md5.finish();
    const std::string hex = rt::toHex(std::vector<std::uint8_t>(digest.begin(), digest.end()), false);
    return hex == rt::lower(rt::trim(as_md5));
}

int uo_internet::of_internet_upgrade_program() { return of_upgrade_program(false); }

bool uo_internet::installPackage(long i, bool ab_tip)
{
    const std::string archive = workPath(is_update_fplx[std::size_t(i - 1)] + "_" + is_update_id[std::size_t(i - 1)] + ".zip");
    const fs::path staging = workPath("staging");
    std::error_code ec;
    fs::remove_all(staging, ec);
    if (!of_extracefile(archive, staging.string(), "", ab_tip))
        return false;
    std::string why;
    const bool ok = stagingIsPlain(staging)
        && moveIntoPlace(staging, rt::installDir(), workPath(kInstallFolder), &why, onInstallStep);
    fs::remove_all(staging, ec);
    if (!ok)
        error(ab_tip, "文件解压失败！");
    return ok;
}

bool uo_internet::undoInterruptedInstall(std::string* why) const
{
    return upgrade::undoInterruptedInstall(rt::installDir(), workPath(kInstallFolder), why) != Undone::Failed;
}

int uo_internet::of_upgrade_program(bool ab_tip)
{
    const std::string listArchive = workPath(is_downloadzip);
    const std::string list = workPath(is_downloadupdate);

    if (is_upgrade_state == "0") {
        of_read_config_update(ab_tip);
        is_upgrade_state = il_cur_num == 0 ? "9" : "1";
    }
    if (is_upgrade_state == "1") {
        if (!of_checkparameter(ab_tip))
            return -1;
        if (!of_setproxyservertype(is_proxytype, is_proxyhost, is_proxyport, is_username, is_userpasswd, ab_tip))
            return -1;
        if (!of_isservercanconnect(is_uploadhost, toLong(is_uploadport), ab_tip))
            return -1;
        if (!of_gethttptofile(listUrl(), listArchive, ab_tip))
            return -1;
        // Last run's list must not stand in for this one's.
        std::error_code ec;
        fs::remove(list, ec);
        if (!of_extracefile(listArchive, workPath(), "", ab_tip))
            return -1;
        is_upgrade_state = "2";
    }
    if (is_upgrade_state == "2") {
        if (!of_read_xml_downloadconfig(list, ab_tip)) {
            is_upgrade_state = "1";
            return -1;
        }
        is_upgrade_state = il_update_num == 0 ? "9" : "3";
    }
    if (is_upgrade_state == "3") {
        if (is_tips.empty())
            is_tips = "0";
        if (is_tips != "0") {
            const std::string answer = openTips ? openTips() : std::string();
            if (answer != "1")
                return 0;
        }
        for (long i = 1; i <= il_update_num; ++i) {
            const std::size_t k = std::size_t(i - 1);
            if (is_update_state[k] != "0")
                continue;
            if (!safeNamePart(is_update_fplx[k]) || !safeNamePart(is_update_id[k]))
                return -1;
            const std::string archive = workPath(is_update_fplx[k] + "_" + is_update_id[k] + ".zip");
            if (!of_gethttptofile(is_update_url[k], archive, ab_tip))
                return -1;
            if (!of_checkfilemd5(is_update_fplx[k], archive, is_update_md5[k], ab_tip))
                return -1;
            is_update_state[k] = "1";
        }
        is_upgrade_state = "4";
    }
    if (is_upgrade_state == "4") {
        for (long i = 1; i <= il_update_num; ++i) {
            const std::size_t k = std::size_t(i - 1);
            if (is_update_state[k] != "1")
                continue;
            while (!of_checkprocesses()) {
                if (stopRequested)
                    return -1;
                if (openPopup)
                    openPopup();
                else
                    wait(kNoticeMs);
                if (stopRequested)
                    return -1;
                wait(kRoundMs);
            }
            const std::string archive = workPath(is_update_fplx[k] + "_" + is_update_id[k] + ".zip");
            if (!of_checkfilemd5(is_update_fplx[k], archive, is_update_md5[k], ab_tip) || !installPackage(i, ab_tip)) {
                is_upgrade_state = "3";
                is_update_state[k] = "0";
                return -1;
            }
            is_update_state[k] = "2";
        }
        is_upgrade_state = "5";
    }
    if (is_upgrade_state == "5")
        is_upgrade_state = "9";
    return 1;
}

// ------------------------------------------------------------------ inert entries

bool uo_internet::of_interactivehttpdata0000(const std::string&, const std::string&, const std::string&,
                                             const std::string&, bool)
{
    return true;
}
bool uo_internet::of_interactivessldata0000(const std::string&, const std::string&, const std::string&,
                                            const std::string&, bool)
{
    return true;
}
bool uo_internet::of_downloadhttpfile0000(const std::string&, const std::string&, bool) { return true; }
bool uo_internet::of_downloadsslfile0000(const std::string&, bool) { return true; }
bool uo_internet::of_addonefile0000(const std::string&, const std::string&, bool) { return true; }
bool uo_internet::of_getssltofile0000(const std::string&, long, const std::string&, const std::string&, bool)
{
    return true;
}
bool uo_internet::of_postfileto80andsavefile0000(const std::string&, long, const std::string&, const std::string&,
                                                 const std::string&, bool)
{
    return true;
}
bool uo_internet::of_postfiletosslandsavefile0000(const std::string&, long, const std::string&, const std::string&,
                                                  const std::string&, bool)
{
    return true;
}
bool uo_internet::of_get_md5_0000(int, const std::string&, std::string&) { return true; }

} // namespace upgrade
