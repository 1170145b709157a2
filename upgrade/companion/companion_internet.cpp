#include "upgrade/companion/companion_internet.h"

#include "runtime/installation.h"
#include "runtime/text.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace companion {

std::string gs_swjgdm;

uo_internet::uo_internet()
{
    std::error_code ec;
    fs::create_directories(workPath(), ec);
    of_read_config_program();
}

bool uo_internet::of_read_config_program()
{
    is_uploadhost = rt::trim(invo_profile.of_profilestring("ini/config.ini", "UPGRADE", "ListHost", ""));
    is_uploadport = rt::trim(
        invo_profile.of_profilestring("ini/config.ini", "UPGRADE", "ListPort", allowPlainHttp ? "80" : "443"));
    is_uploadtype = "1";
    is_uploadwebpos = "update/tolvmern";
    is_uploadwebfile = "url.zip";
    return true;
}

std::string uo_internet::workPath(const std::string& name) const
{
    fs::path p = fs::path(rt::installDir()) / is_pathname;
    if (!name.empty())
        p /= name;
    return p.string();
}

std::string uo_internet::listUrl() const
{
    return std::string(allowPlainHttp ? "http://" : "https://") + is_uploadhost + ":" + is_uploadport + "/"
        + is_uploadwebpos + "/" + is_uploadwebfile;
}

bool uo_internet::validHost(const std::string& host)
{
    if (host.empty() || host.size() > 253)
        return false;
    for (unsigned char c : host)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_'))
            return false;
    return host.front() != '.' && host.front() != '-';
}

bool uo_internet::validPort(const std::string& port) { return upgrade::portNumber(port) != 0; }

bool uo_internet::of_checkparameter(bool ab_tip)
{
    if (!validHost(is_uploadhost) || !validPort(is_uploadport)) {
        error(ab_tip, "升级服务器地址错误！");
        return false;
    }
    return true;
}

bool uo_internet::of_read_xml_downloadconfig(const std::string& as_filename, bool ab_tip)
{
    std::string text;
    if (!iuo_common.of_readblobfile(as_filename, text, ab_tip))
        return false;
    pugi::xml_document doc;
    upgrade::loadText(doc, text);
    const pugi::xml_node root = doc.document_element();
    ii_total = 0;
    is_code.clear();
    is_url.clear();
    is_port.clear();
    const pugi::xml_node url = upgrade::childNamed(root, "url");
    const pugi::xml_node port = upgrade::childNamed(root, "port");
    // A list without its default host or port has none to fall back on.
    is_ini_url = url ? std::optional<std::string>(url.text().get()) : std::nullopt;
    is_ini_port = port ? std::optional<std::string>(port.text().get()) : std::nullopt;
    for (pugi::xml_node d = upgrade::childNamed(root, "Data"); d; d = upgrade::nextNamed(d)) {
        ++ii_total;
        is_code.push_back(upgrade::attributeIfAny(d, "Code"));
        is_url.push_back(upgrade::attributeIfAny(d, "Url"));
        is_port.push_back(upgrade::attributeIfAny(d, "Port"));
    }
    return true;
}

void uo_internet::of_write_xml_ini(const std::optional<std::string>& as_url,
                                   const std::optional<std::string>& as_port)
{
    const std::string host = rt::trim(as_url.value_or(""));
    const std::string port = rt::trim(as_port.value_or(""));
    if (!validHost(host) || !validPort(port))
        return;
    invo_profile.of_upgrade_write_uploadhost(host);
    invo_profile.of_upgrade_write_uploadport(std::to_string(upgrade::portNumber(port)));
    invo_profile.of_upgrade_write_uploadtype("1");
}

int uo_internet::of_upgrade_program(bool ab_tip)
{
    const std::string archive = workPath(is_downloadzip);
    const std::string list = workPath(is_downloadupdate);
    if (!of_checkparameter(ab_tip))
        return -1;
    if (!of_gethttptofile(listUrl(), archive, ab_tip))
        return -1;
    std::error_code ec;
    fs::remove(list, ec);   // an earlier day's list must not stand in for this one
    if (!of_extracefile(archive, workPath(), "", ab_tip))
        return -1;
    if (!of_read_xml_downloadconfig(list, ab_tip))
        return -1;
    if (ii_total < 1)
        return 0;
    const std::string code = rt::upper(gs_swjgdm);
    for (std::size_t length : {4u, 2u}) {
        const std::string key = code.size() > 1 ? code.substr(1, length) : std::string();
        for (int i = 0; i < ii_total; ++i) {
            const auto& c = is_code[std::size_t(i)];
            if (c && rt::upper(*c) == key) {
                is_ini_url = is_url[std::size_t(i)];
                is_ini_port = is_port[std::size_t(i)];
                of_write_xml_ini(is_ini_url, is_ini_port);
                return 1;
            }
        }
    }
    of_write_xml_ini(is_ini_url, is_ini_port);
    return 1;
}

} // namespace companion
