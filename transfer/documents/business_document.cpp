#include "transfer/documents/business_document.h"

#include "invoice/xml_text.h"
#include "runtime/nvo_xmlparser.h"
#include "runtime/text.h"
#include "services/nvo_auxifunc.h"

#include <algorithm>
#include <cctype>

namespace fitransfer {

namespace {

const BusinessMessage kMessages[] = {
    {"XZPZWJ", "下载配置文件", "", false},
    {"JKHCQQ", "监控回传请求", "JKHCQQ", true},
    {"JKHCCG", "监控回传成功", "JKHCCG", true},
    {"HQTZLB", "获取通知列表", "HQTZLB", false},
    {"HQTZNR", "获取通知内容", "HQTZNR", false},
    {"KPXXSC", "开票信息上传", "KPXXSC", true},
    {"GPXPQQ", "购票写盘请求", "GPXPQQ", true},
    {"GPXPCG", "购票写盘成功", "GPXPCG", true},
    {"CXKPRQ", "查询开票日期", "CXKPRQ", true},
    {"SJCXSL", "按时间查询抄报发票数量", "SJCXSL", true},
    {"HMCXFP", "按号码查询抄报信息", "CBXXCX", true},
    {"SJCXFP", "按时间查询抄报信息", "CBXXCX", true},
};

std::string attr(const char* name, const std::string& value)
{
    return std::string(" ") + name + "=\"" + fiinvoice::xmlEscape(value) + "\"";
}

} // namespace

const BusinessMessage* businessMessage(const std::string& id)
{
    for (const BusinessMessage& m : kMessages)
        if (id == m.id)
            return &m;
    return nullptr;
}

std::string typeCodeText(int code)
{
    std::string s = std::to_string(code);
    if (s.size() < 3)
        s.insert(0, 3 - s.size(), '0');
    return s;
}

std::string textBuilt(const RequestFrame& f)
{
    const std::string cr = "\r";
    std::string s = "<?xml version=\"1.0\" encoding=\"gbk\"?>" + cr;
    s += "<business" + attr("id", f.message->id) + attr("comment", f.message->comment) + ">" + cr;
    s += "\t<body" + attr("count", "1") + attr("skph", f.skph) + attr("nsrsbh", f.nsrsbh)
        + (f.version ? attr("version", *f.version) : std::string()) + ">" + cr;
    s += "\t\t<group" + attr("xh", "1") + ">" + cr;
    for (const auto& [name, value] : f.items)
        s += "\t\t\t<data" + attr("name", name) + attr("value", value) + "/>" + cr;
    s += "\t\t</group>" + cr + "\t</body>" + cr + "</business>" + cr;
    return s;
}

std::string kitBuilt(const RequestFrame& f, const std::string& encoding)
{
    rt::nvo_xmlparser root;
    root.settag("business");
    root.settext("");
    root.setxmlencoding(encoding);
    root.addattribute("id", f.message->id);
    root.addattribute("comment", f.message->comment);
    if (f.items.empty() && !f.withBody && !f.groupNumbered)
        return root.generatexml(true);
    rt::nvo_xmlparser parent = root;
    if (f.withBody) {
        parent = root.addelement("body");
        parent.addattribute("count", "1");
        parent.addattribute("skph", f.skph);
        parent.addattribute("nsrsbh", f.nsrsbh);
        if (f.version)
            parent.addattribute("version", *f.version);
    }
    rt::nvo_xmlparser group = parent.addelement("group");
    if (f.groupNumbered)
        group.addattribute("xh", "1");
    for (const auto& [name, value] : f.items) {
        rt::nvo_xmlparser data = group.addelement("data");
        data.addattribute("name", name);
        data.addattribute("value", value);
    }
    return root.generatexml(true);
}

bool finishRequest(uo_internet& client, const BusinessMessage& message, const std::string& filename,
                   std::string text, const std::string& nsrsbh, bool ab_tip)
{
    if (message.envelope && client.ib_upload_ssl) {
        if (!client.of_xml_ssl_write("kesr_001", "kesr_wscb", "kesrwscb", nsrsbh, text, text, ab_tip))
            return false;
    }
    return client.invo_auxifunc.of_writetxtfile(filename, text, ab_tip);
}

bool readReply(uo_internet& client, const std::string& filename, const ReplyQuery& query,
               std::map<std::string, std::string>& values, bool ab_tip)
{
    std::string text;
    if (!client.invo_auxifunc.of_readblobfile(filename, text, ab_tip))
        return false;
    if (query.message->envelope && client.ib_upload_ssl) {
        std::string code, message;
        if (!client.of_xml_ssl_read(text, text, code, message, ab_tip)) {
            values["returnCode"] = code;
            values["returnMessage"] = message;
            return false;
        }
    }
    values.clear();
    for (const std::string& n : query.names)
        values[n] = "";
    values["returnCode"] = "";
    values["returnMessage"] = "";
    auto take = [&](rt::nvo_xmlparser& parent) {
        for (rt::nvo_xmlparser d = parent.getelementnamed("data"); d.isvalid(); d = parent.getnextelement()) {
            const std::string name = d.getattributevalue("name");
            if (values.count(name) != 0)
                values[name] = d.getattributevalue("value");
        }
    };
    rt::nvo_xmlparser root;
    root.loadxml(text);
    const std::string tag = root.isvalid() ? root.tag() : std::string();
    const std::string id = root.isvalid() ? root.getattributevalue("id") : std::string();
    if (tag == "business" && id == query.message->replyId) {
        for (rt::nvo_xmlparser body = root.getelementnamed("body"); body.isvalid(); body = root.getnextelement()) {
            if (query.matchBody
                && (body.getattributevalue("skph") != query.skph || body.getattributevalue("nsrsbh") != query.nsrsbh))
                continue;
            for (rt::nvo_xmlparser group = body.getelementnamed("group"); group.isvalid();
                 group = body.getnextelement()) {
                if (group.getattributevalue("xh") == "1")
                    take(group);
            }
        }
    } else if (tag == "business" && id == "RESPONES") {
        for (rt::nvo_xmlparser result = root.getelementnamed("result"); result.isvalid();
             result = root.getnextelement()) {
            std::map<std::string, std::string> keep = values;
            take(result);
            // Only the code and the message come from a refusal.
            for (auto& [name, value] : values)
                if (name != "returnCode" && name != "returnMessage")
                    value = keep[name];
        }
    }
    return true;
}

long numberOf(const std::string& text)
{
    const std::string s = rt::trim(text);
    if (s.empty())
        return 0;
    std::size_t i = 0;
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        i = 1;
    }
    long v = 0;
    if (i == s.size())
        return 0;
    for (; i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return 0;
        v = v * 10 + (s[i] - '0');
    }
    return negative ? -v : v;
}

int typeCodeOf(const std::string& text)
{
    const std::string s = rt::trim(text);
    if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); }))
        return kNoInvoiceType;
    return int(numberOf(s));
}

bool readReplyInto(uo_internet& client, const std::string& filename, const ReplyQuery& query,
                   std::map<std::string, std::string>& values, std::string& as_returncode,
                   std::string& as_returnmessage, bool ab_tip)
{
    values.clear();
    const bool read = readReply(client, filename, query, values, ab_tip);
    if (!read && values.count("returnCode") == 0)
        return false;
    as_returncode = values["returnCode"];
    as_returnmessage = values["returnMessage"];
    return read;
}

} // namespace fitransfer
