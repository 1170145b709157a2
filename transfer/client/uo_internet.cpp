#include "transfer/client/uo_internet.h"

#include "device/nvo_skpcmd_inherit.h"
#include "device/w_public_wait.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "invoice/nvo_fpmx2skp_ancestor.h"
#include "runtime/gui/window.h"
#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "runtime/nvo_xmlparser.h"
#include "runtime/registry.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_profile.h"
#include "services/secret_text.h"
#include "transfer/client/tolvqendar.h"
#include "transfer/client/wait_shown.h"
#include "transfer/control/varn2.h"

#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;
using fitransfer::WaitShown;

namespace {

const char* kErrorTitle = "错误信息";
const char* kServicePath = "/velmarFramework/UniVelmarService";

void stopBox(const std::string& text) { rt::messagebox(kErrorTitle, text, rt::Icon::StopSign); }

bool empty(const uo_internet::Text& t) { return !t || t->empty(); }

// A whole number with optional blanks around it and an optional sign.
std::optional<long long> wholeNumber(const uo_internet::Text& t)
{
    if (!t)
        return std::nullopt;
    const std::string s = rt::trim(*t);
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    if (i == s.size() || s.size() - i > 12)
        return std::nullopt;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return negative ? -v : v;
}

// A port is a whole number from 1 to 65535.
std::optional<long> portNumber(const uo_internet::Text& t)
{
    const auto v = wholeNumber(t);
    if (!v || *v < 1 || *v > 65535)
        return std::nullopt;
    return long(*v);
}

// The settings window opened by a failed check stays open after the check.
// Kept past the program's end on purpose: a window must not outlive the
// application object's destruction.
std::unique_ptr<rt::Window>& settingsWindow()
{
    static auto* w = new std::unique_ptr<rt::Window>();
    return *w;
}

} // namespace

// ------------------------------------------------------------------ lifecycle

uo_internet::uo_internet(bool readtimeout_)
    : readtimeout(readtimeout_)
{
    // 1-2: a control whose property page is not registered registers itself.
    const auto key = rt::registryGet(varn2::propertyPageKey(), "");
    if (!key || key->empty())
        DllRegisterServer();
    ole_object = makeVarn2Control(rt::installDir());
    // 3-4
    of_read_config_program(true);
    ib_initial = false;
    // 5: in web-service mode the request and reply documents travel themselves.
    if (ib_upload_ssl) {
        is_uploadzip = is_uploadxml;
        is_downloadzip = is_downloadxml;
    }
    // 6
    std::error_code ec;
    fs::create_directories(exchangeFolder(), ec);
}

uo_internet::uo_internet(bool readtimeout_, const Manner& manner, std::string pathname, std::string webpos)
    : readtimeout(readtimeout_), ib_upload_ssl(false), is_pathname(std::move(pathname)), is_webpos(std::move(webpos)),
      manner_(manner)
{
    const auto key = rt::registryGet(varn2::propertyPageKey(), "");
    if (!key || key->empty())
        DllRegisterServer();
    ole_object = makeVarn2Control(rt::installDir());
}

uo_internet::~uo_internet() = default;

rt::Window* uo_internet::waitWindow() const
{
    if (manner_.waitWindow)
        return manner_.waitWindow;
    return &fitransfer::publicWait();
}

bool uo_internet::of_initial_value(int ai_swyy, int ai_fpbm, const std::string& as_skpbh, const std::string& as_cspbh,
                                   const std::string& as_dkdwmc, const std::string& as_dkdwdm,
                                   const std::string& as_swjgmc, const std::string& as_swjgdm)
{
    ib_initial = true;
    ii_swyy = ai_swyy;
    ii_fpbm = ai_fpbm;
    is_skpbh = as_skpbh;
    is_cspbh = as_cspbh;
    is_dkdwmc = as_dkdwmc;
    is_dkdwdm = as_dkdwdm;
    is_swjgmc = as_swjgmc;
    is_swjgdm = as_swjgdm;
    return true;
}

std::string uo_internet::exchangeFolder() const
{
    return rt::installPath(is_pathname).value_or(rt::installDir() + "/uploadfile");
}

std::optional<std::string> uo_internet::exchangeFile(const std::string& name) const
{
    // A plain file name only: nothing may land beside the exchange folder.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        return std::nullopt;
    return rt::installPath(is_pathname + "/" + name);
}

// ------------------------------------------------------------------ settings

bool uo_internet::of_read_config_program(bool /*ab_tip*/)
{
    rt::Transaction& tx = rt::sqlca();
    const auto row = tx.selectInto(
        "select uploadhost, uploadport, uploadtype, uploadwebpos, proxyhost, proxyport, proxytype, username, "
        "userpasswd, autoupload, timeoutsec from tn000031 where upper(fpbm) = upper(?)",
        {rt::Value(gs_fpbm)},
        {rt::ColType::String, rt::ColType::String, rt::ColType::String, rt::ColType::String, rt::ColType::String,
         rt::ColType::String, rt::ColType::String, rt::ColType::String, rt::ColType::String, rt::ColType::String,
         rt::ColType::Long});
    if (!row || tx.sqlcode != 0)
        return false;
    auto text = [&](std::size_t i) -> Text {
        return (*row)[i].isNull() ? Text() : Text((*row)[i].toString());
    };
    is_uploadhost = text(0);
    is_uploadport = text(1);
    is_uploadtype = text(2);
    is_proxyhost = text(4);
    is_proxyport = text(5);
    is_proxytype = text(6);
    is_username = text(7);
    is_autoupload = text(9);
    ii_timeoutsec = (*row)[10].isNull() ? 0 : int((*row)[10].toLong());

    is_userpasswd = svc::readStoredSecret(text(8), kProxyPasswordPurpose, "代理密码", passwordFailure_);

    is_timeoutsec = std::to_string(ii_timeoutsec);
    is_urlobj = ib_upload_ssl ? kServicePath : "/" + is_webpos;
    return true;
}

bool uo_internet::of_checkparameter(bool ab_tip)
{
    struct Failure {
        std::string text;
        const char* field;
    };
    auto check = [&]() -> std::optional<Failure> {
        const std::string server = manner_.serverName;
        if (empty(is_uploadhost))
            return Failure{server + "网址不能为空！", "01"};
        if (!portNumber(is_uploadport))
            return Failure{server + "端口号不能为空！", "03"};
        if (is_uploadtype && *is_uploadtype != "1" && *is_uploadtype != "2")
            return Failure{server + "端口号类型错误！", "09"};
        if (empty(is_proxytype))
            return Failure{"代理服务器类型错误！", "04"};
        if (invo_profile.of_proxy_get_state(*is_proxytype) < 0)
            return Failure{"代理服务器类型错误！", "04"};
        if (!invo_profile.of_proxy_get_use(*is_proxytype))
            return std::nullopt;
        if (empty(is_proxyhost))
            return Failure{"代理服务器网址不能为空！", "05"};
        if (!portNumber(is_proxyport))
            return Failure{"代理服务器端口号不能为空！", "06"};
        if (invo_profile.of_proxy_get_state(*is_proxytype) != 1)
            return std::nullopt;
        if (empty(is_username))
            return Failure{"用户名称不能为空！", "07"};
        if (!is_userpasswd)
            return Failure{passwordFailure_.empty() ? std::string("用户密码错误！") : passwordFailure_, "08"};
        return std::nullopt;
    };
    const auto failure = check();
    if (!failure)
        return true;
    if (ab_tip) {
        stopBox(failure->text);
        if (!manner_.settingsWindow)
            return false;
        // The settings window takes the field code and puts the focus there;
        // the check does not wait for it.
        if (auto w = fiinvoice::createModuleWindow("w_public_cssz")) {
            auto& holder = settingsWindow();
            if (holder && holder->isOpen())
                rt::close(*holder);
            holder = std::move(w);
            rt::openwithparm(*holder, std::string(failure->field));
        }
    }
    return false;
}

// ------------------------------------------------------------------ proxy and time-out

bool uo_internet::of_setproxyservertype(const Text& as_proxytype, const Text& as_proxyhost, const Text& as_proxyport,
                                        const Text& as_username, const Text& as_userpasswd, bool ab_tip1,
                                        bool ab_tip2)
{
    const std::string type = as_proxytype.value_or("");
    bool result = true;
    {
        WaitShown wait(ab_tip2, manner_.proxyWaitWindow ? waitWindow() : nullptr);
        const int code = invo_profile.of_proxy_get_value(type);
        if (invo_profile.of_proxy_get_state(type) == 1)
            ole_object->SetProxyServerType(code, as_username.value_or(""), as_userpasswd.value_or(""));
        else
            ole_object->SetProxyServerType(code, "", "");
        if (invo_profile.of_proxy_get_use(type)) {
            const auto port = wholeNumber(as_proxyport);
            result = ole_object->SetProxyIPPort(as_proxyhost.value_or(""), port ? long(*port) : 0);
        }
        long timeout;
        if (readtimeout) {
            const auto configured = wholeNumber(is_timeoutsec);
            timeout = configured ? long(*configured) : 0;
            if (timeout < 0)
                timeout = 0;
            if (timeout < il_readtimeout)
                timeout = il_readtimeout;
        } else {
            timeout = il_deftimeout;
        }
        ole_object->SetRecTimes(timeout);
    }
    if (!result) {
        if (ab_tip1)
            stopBox("代理方式连接服务器参数设置错误！");
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ control call wrappers

template <class Call>
bool uo_internet::wrap(Call&& call, const char* failureText, bool ab_tip1, bool ab_tip2)
{
    bool ok;
    {
        WaitShown wait(ab_tip2, waitWindow());
        ok = call(*ole_object);
    }
    if (!ok && ab_tip1)
        stopBox(failureText);
    return ok;
}

bool uo_internet::of_ocx_addonefile(const std::string& as_surfilename, const std::string& as_destfilename,
                                    bool ab_tip1, bool ab_tip2)
{
    return wrap([&](TransferControl& c) { return c.AddOneFile(as_surfilename, as_destfilename); }, "文件压缩失败！",
                ab_tip1, ab_tip2);
}

bool uo_internet::of_ocx_extracefile(const std::string& as_zipfile, const std::string& as_extracedir,
                                     const std::string& as_password, bool ab_tip1, bool ab_tip2)
{
    return wrap([&](TransferControl& c) { return c.ExtraceFile(as_zipfile, as_extracedir, as_password); },
                "文件解压失败！", ab_tip1, ab_tip2);
}

bool uo_internet::of_ocx_gethttptofile(const std::string& as_url, const std::string& as_filename, bool ab_tip1,
                                       bool ab_tip2)
{
    return wrap([&](TransferControl& c) { return c.GetHttpToFile(as_url, as_filename); }, "文件下载失败！", ab_tip1,
                ab_tip2);
}

bool uo_internet::of_ocx_getssltofile(const std::string& as_server, long al_port, const std::string& as_urlobj,
                                      const std::string& as_savepathfilename, bool ab_tip1, bool ab_tip2)
{
    return wrap([&](TransferControl& c) { return c.GetSSLToFile(as_server, al_port, as_urlobj, as_savepathfilename); },
                "文件下载失败！", ab_tip1, ab_tip2);
}

bool uo_internet::of_ocx_postfileto80andsavefile(const std::string& as_server, long al_port,
                                                 const std::string& as_urlobj, const std::string& as_postfile,
                                                 const std::string& as_savefile, bool ab_tip1, bool ab_tip2)
{
    return wrap(
        [&](TransferControl& c) {
            return c.PostFileTo80AndSaveFile(as_server, al_port, as_urlobj, as_postfile, as_savefile);
        },
        "客户端与服务器交互信息失败！", ab_tip1, ab_tip2);
}

bool uo_internet::of_ocx_isservercanconnect(const std::string& as_server, long al_port, bool ab_tip1, bool ab_tip2)
{
    return wrap([&](TransferControl& c) { return c.IsServerCanConnect(as_server, al_port); }, "无法连接服务器！",
                ab_tip1, ab_tip2);
}

bool uo_internet::of_ocx_postfiletosslandsavefile(const std::string& as_server, long al_port,
                                                  const std::string& as_urlobj, const std::string& as_postfile,
                                                  const std::string& as_savefile, bool ab_tip1, bool ab_tip2)
{
    return wrap(
        [&](TransferControl& c) {
            return c.PostFileToSSLAndSaveFile(as_server, al_port, as_urlobj, as_postfile, as_savefile);
        },
        "客户端与服务器交互信息失败！", ab_tip1, ab_tip2);
}

// ------------------------------------------------------------------ exchange

bool uo_internet::prepareExchange(bool ab_tip1, bool ab_tip2, long& port)
{
    if (!of_checkparameter(ab_tip1))
        return false;
    if (!of_setproxyservertype(is_proxytype, is_proxyhost, is_proxyport, is_username, is_userpasswd, ab_tip1, ab_tip2))
        return false;
    port = portNumber(is_uploadport).value_or(0);
    return of_ocx_isservercanconnect(is_uploadhost.value_or(""), port, ab_tip1, ab_tip2);
}

bool uo_internet::exchange(bool https, const std::string& as_uploadxml, const std::string& as_uploadzip,
                           const std::string& as_downloadzip, const std::string& as_downloaddir, bool ab_tip1,
                           bool ab_tip2)
{
    long port = 0;
    if (!prepareExchange(ab_tip1, ab_tip2, port))
        return false;
    if (!ib_upload_ssl && !of_ocx_addonefile(as_uploadxml, as_uploadzip, ab_tip1, ab_tip2))
        return false;
    const std::string host = is_uploadhost.value_or("");
    const bool posted = https ? of_ocx_postfiletosslandsavefile(host, port, is_urlobj, as_uploadzip, as_downloadzip,
                                                                ab_tip1, ab_tip2)
                              : of_ocx_postfileto80andsavefile(host, port, is_urlobj, as_uploadzip, as_downloadzip,
                                                               ab_tip1, ab_tip2);
    if (!posted)
        return false;
    return ib_upload_ssl || of_ocx_extracefile(as_downloadzip, as_downloaddir, "", ab_tip1, ab_tip2);
}

bool uo_internet::of_interactivehttpdata(const std::string& as_uploadxml, const std::string& as_uploadzip,
                                         const std::string& as_downloadzip, const std::string& as_downloaddir,
                                         bool ab_tip1, bool ab_tip2)
{
    return exchange(false, as_uploadxml, as_uploadzip, as_downloadzip, as_downloaddir, ab_tip1, ab_tip2);
}

bool uo_internet::of_interactivessldata(const std::string& as_uploadxml, const std::string& as_uploadzip,
                                        const std::string& as_downloadzip, const std::string& as_downloaddir,
                                        bool ab_tip1, bool ab_tip2)
{
    return exchange(true, as_uploadxml, as_uploadzip, as_downloadzip, as_downloaddir, ab_tip1, ab_tip2);
}

std::optional<std::string> uo_internet::downloadTarget(const std::string& as_filename, bool ab_tip1, bool ab_tip2,
                                                       long& port)
{
    if (!prepareExchange(ab_tip1, ab_tip2, port))
        return std::nullopt;
    auto target = exchangeFile(as_filename);
    if (!target && ab_tip1)
        stopBox("文件下载失败！");
    return target;
}

bool uo_internet::of_downloadhttpfile(const std::string& as_url, const std::string& as_filename, bool ab_tip1,
                                      bool ab_tip2)
{
    long port = 0;
    const auto target = downloadTarget(as_filename, ab_tip1, ab_tip2, port);
    return target && of_ocx_gethttptofile(as_url, *target, ab_tip1, ab_tip2);
}

bool uo_internet::of_downloadsslfile(const std::string& as_filename, bool ab_tip1, bool ab_tip2)
{
    long port = 0;
    const auto target = downloadTarget(as_filename, ab_tip1, ab_tip2, port);
    return target && of_ocx_getssltofile(is_uploadhost.value_or(""), port, is_urlobj, *target, ab_tip1, ab_tip2);
}

// ------------------------------------------------------------------ web-service envelope

bool uo_internet::of_xml_ssl_write(const std::string& as_applicationid, const std::string& as_serviceid,
                                   const std::string& as_yewuid, const std::string& as_nsrsbh,
                                   const std::string& as_businesscontent, std::string& as_xml, bool ab_tip)
{
    const std::string envelope = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><body>    <applicationID>"
        + as_applicationid + "</applicationID>    <serviceID>" + as_serviceid + "</serviceID>    <yewuID>" + as_yewuid
        + "</yewuID>    <nsrsbh>" + as_nsrsbh + "</nsrsbh>    <senderName></senderName></body>";
    const auto envelopeGbk = rt::tryToGbk(envelope);
    const auto documentGbk = envelopeGbk ? rt::tryToGbk(as_businesscontent) : std::nullopt;
    if (!documentGbk) {
        if (ab_tip)
            stopBox("报文中含有无法按GBK编码的字符，无法上传！");
        return false;
    }
    char* out = nullptr;
    if (ClientToServer(envelopeGbk->c_str(), documentGbk->c_str(), &out) != TOLVQENDAR_OK) {
        if (ab_tip)
            stopBox("报文封装失败！");
        return false;
    }
    std::string upload(out);
    TolvqendarFree(out);
    as_xml = rt::tryFromGbk(upload).value_or(upload);
    return true;
}

bool uo_internet::of_xml_ssl_read(const std::string& as_xml_in, std::string& as_businesscontent,
                                  std::string& as_returncode, std::string& as_returnmessage, bool ab_tip)
{
    // Callers pass one variable as both the reply and the content.
    const std::string as_xml = as_xml_in;
    as_businesscontent.clear();
    std::string unwrapped;
    if (!as_xml.empty()) {
        const std::string gbk = rt::tryToGbk(as_xml).value_or(std::string());
        char* out = nullptr;
        if (gbk.empty() || ServerToClient(gbk.c_str(), &out) != TOLVQENDAR_OK) {
            // A reply that cannot be unwrapped is a refusal, not an empty success.
            as_returncode = "-1";
            as_returnmessage = "服务器返回的信息无法解析！";
            if (ab_tip)
                stopBox(as_returnmessage);
            return false;
        }
        const std::string bytes(out);
        TolvqendarFree(out);
        unwrapped = rt::tryFromGbk(bytes).value_or(bytes);
    }
    std::string code, message;
    {
        rt::nvo_xmlparser tree;
        tree.loadxml(unwrapped);
        if (tree.tag() == "body") {
            if (auto c = tree.getelementnamed("returnCode"); c.isvalid())
                code = c.text();
            if (auto m = tree.getelementnamed("returnMessage"); m.isvalid())
                message = m.text();
        }
    }
    if (code.empty())
        code = "0";
    as_returncode = code;
    as_returnmessage = message;
    if (code == "0") {
        as_businesscontent = unwrapped;
        return true;
    }
    if (ab_tip)
        stopBox(message);
    return false;
}
