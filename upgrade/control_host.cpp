#include "upgrade/control_host.h"

#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "runtime/profile.h"
#include "runtime/text.h"
#include "services/nvo_profile.h"
#include "transfer/client/transfer_control.h"
#include "transfer/control/varn2.h"

#include <strings.h>

#include <cstring>

namespace upgrade {

namespace {

bool startsWithNoCase(const std::string& s, const char* prefix)
{
    const std::size_t n = std::strlen(prefix);
    return s.size() >= n && ::strncasecmp(s.c_str(), prefix, n) == 0;
}

} // namespace

ControlHost::ControlHost() : control_(std::make_unique<Varn2>(rt::installDir()))
{
    showControlMessages(*control_);
    nvo_profile profile;
    allowPlainHttp = rt::trim(profile.of_profilestring("ini/config.ini", "UPGRADE", "AllowPlainHttp", "0")) == "1";
}

ControlHost::~ControlHost() = default;

void ControlHost::error(bool ab_tip, const std::string& text) const
{
    if (ab_tip)
        rt::messagebox("错误信息", text, rt::Icon::StopSign, rt::Buttons::OK);
}

bool ControlHost::of_isservercanconnect(const std::string& as_server, long al_port, bool ab_tip)
{
    if (al_port < 1 || al_port > 65535 || !control_->IsServerCanConnect(as_server, al_port)) {
        error(ab_tip, "无法连接服务器！");
        return false;
    }
    return true;
}

bool ControlHost::of_gethttptofile(const std::string& as_url, const std::string& as_filename, bool ab_tip)
{
    const bool schemeOk =
        startsWithNoCase(as_url, "https://") || (allowPlainHttp && startsWithNoCase(as_url, "http://"));
    if (!schemeOk || !control_->GetHttpToFile(as_url, as_filename)) {
        error(ab_tip, "文件下载失败！");
        return false;
    }
    return true;
}

bool ControlHost::of_extracefile(const std::string& as_zipfile, const std::string& as_extracedir,
                                 const std::string& as_password, bool ab_tip)
{
    if (!control_->ExtraceFile(as_zipfile, as_extracedir, as_password)) {
        error(ab_tip, "文件解压失败！");
        return false;
    }
    return true;
}

pugi::xml_node childNamed(pugi::xml_node parent, const char* name)
{
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && ::strcasecmp(n.name(), name) == 0)
            return n;
    return {};
}

pugi::xml_node nextNamed(pugi::xml_node node)
{
    for (pugi::xml_node n = node.next_sibling(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && ::strcasecmp(n.name(), node.name()) == 0)
            return n;
    return {};
}

std::optional<std::string> attributeIfAny(pugi::xml_node node, const char* name)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (::strcasecmp(a.name(), name) == 0)
            return std::string(a.value());
    return std::nullopt;
}

std::string attributeNamed(pugi::xml_node node, const char* name)
{
    return attributeIfAny(node, name).value_or(std::string());
}

void loadText(pugi::xml_document& doc, const std::string& text)
{
    doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
}

long portNumber(const std::string& text)
{
    const std::string t = rt::trim(text);
    if (t.empty() || t.size() > 5)
        return 0;
    long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            return 0;
        v = v * 10 + (c - '0');
    }
    return v >= 1 && v <= 65535 ? v : 0;
}

} // namespace upgrade
