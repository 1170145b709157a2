// The request writers and the count and notice readers of the business
// messages: each fills the common frame with its own items.
#include "transfer/documents/business_document.h"

#include "invoice/module_globals.h"
#include "runtime/datastore.h"
#include "runtime/datetime.h"
#include "runtime/nvo_xmlparser.h"
#include "runtime/text.h"
#include "services/nvo_auxifunc.h"

#include <algorithm>

using namespace fitransfer;

namespace {

std::string v(const uo_internet::Text& t) { return t.value_or(""); }

RequestFrame frame(const char* id, const std::string& skph, const std::string& nsrsbh, Items items)
{
    RequestFrame f;
    f.message = businessMessage(id);
    f.skph = skph;
    f.nsrsbh = nsrsbh;
    f.items = std::move(items);
    return f;
}

using T = uo_internet::Text;

// The invoice upload's frame: body with the module's version, seven items.
RequestFrame uploadFrame(const T& skph, const T& nsrsbh, int fplx, const T& sq, const T& fpmx, const T& fpdxx,
                         const T& fphz, const T& szfphz, const T& qtxx)
{
    RequestFrame f = frame("KPXXSC", v(skph), v(nsrsbh),
                           {{"fplx_dm", typeCodeText(fplx)}, {"sq", v(sq)}, {"fpmx", v(fpmx)}, {"fpdxx", v(fpdxx)},
                            {"fphz", v(fphz)}, {"szfphz", v(szfphz)}, {"qtxx", v(qtxx)}});
    f.version = gs_version;
    return f;
}

} // namespace

bool uo_internet::of_xml_write_uploadfpmx(const std::string& as_filename, const Text& as_skph, const Text& as_nsrsbh,
                                          int ai_fplx_dm, const Text& as_sq, const Text& as_fpmx,
                                          const Text& as_fpdxx, const Text& as_fphz, const Text& as_szfphz,
                                          const Text& as_qtxx, bool ab_tip)
{
    const RequestFrame f = uploadFrame(as_skph, as_nsrsbh, ai_fplx_dm, as_sq, as_fpmx, as_fpdxx, as_fphz, as_szfphz, as_qtxx);
    return finishRequest(*this, *f.message, as_filename, textBuilt(f), v(as_nsrsbh), ab_tip);
}

bool uo_internet::of_xml_write_uploadfpmx1(const std::string& as_filename, const Text& as_skph, const Text& as_nsrsbh,
                                           int ai_fplx_dm, const Text& as_sq, const Text& as_fpmx,
                                           const Text& as_fpdxx, const Text& as_fphz, const Text& as_szfphz,
                                           const Text& as_qtxx, bool ab_tip)
{
    const RequestFrame f = uploadFrame(as_skph, as_nsrsbh, ai_fplx_dm, as_sq, as_fpmx, as_fpdxx, as_fphz, as_szfphz, as_qtxx);
    return finishRequest(*this, *f.message, as_filename, kitBuilt(f, "gbk"), v(as_nsrsbh), ab_tip);
}

bool uo_internet::of_xml_write_uploadgpgl_request(const std::string& as_filename, const Text& as_nsrsbh,
                                                  const Text& as_skph, int ai_fplx_dm, const Text& as_fpdm,
                                                  const Text& as_qshm, const Text& as_zzhm, long al_fs,
                                                  const Text& as_lgry, bool ab_tip)
{
    RequestFrame f = frame("GPXPQQ", v(as_skph), v(as_nsrsbh),
                           {{"fplx_dm", typeCodeText(ai_fplx_dm)},
                            {"fpdm", v(as_fpdm)},
                            {"qshm", v(as_qshm)},
                            {"zzhm", v(as_zzhm)},
                            {"fs", std::to_string(al_fs)},
                            {"lgry", v(as_lgry)}});
    return finishRequest(*this, *f.message, as_filename, kitBuilt(f, "GBK"), v(as_nsrsbh), ab_tip);
}

bool uo_internet::of_xml_write_uploadgpgl_response(const std::string& as_filename, const Text& as_nsrsbh,
                                                   const Text& as_skph, int ai_fplx_dm, const Text& as_fpdm,
                                                   const Text& as_qshm, const Text& as_zzhm, long al_fs, bool ab_tip)
{
    RequestFrame f = frame("GPXPCG", v(as_skph), v(as_nsrsbh),
                           {{"fplx_dm", typeCodeText(ai_fplx_dm)},
                            {"fpdm", v(as_fpdm)},
                            {"qshm", v(as_qshm)},
                            {"zzhm", v(as_zzhm)},
                            {"fs", std::to_string(al_fs)}});
    return finishRequest(*this, *f.message, as_filename, kitBuilt(f, "GBK"), v(as_nsrsbh), ab_tip);
}

bool uo_internet::of_xml_write_uploadjksj_request(const std::string& as_filename, const Text& as_nsrsbh,
                                                  const Text& as_skph, int ai_fplx_dm, const Text&, const Text&,
                                                  bool ab_tip)
{
    RequestFrame f = frame("JKHCQQ", v(as_skph), v(as_nsrsbh), {{"fplx_dm", typeCodeText(ai_fplx_dm)}});
    return finishRequest(*this, *f.message, as_filename, kitBuilt(f, "GBK"), v(as_nsrsbh), ab_tip);
}

bool uo_internet::of_xml_write_uploadjksj_response(const std::string& as_filename, const Text& as_nsrsbh,
                                                   const Text& as_skph, int ai_fplx_dm, bool ab_tip)
{
    RequestFrame f = frame("JKHCCG", v(as_skph), v(as_nsrsbh), {{"fplx_dm", typeCodeText(ai_fplx_dm)}});
    return finishRequest(*this, *f.message, as_filename, kitBuilt(f, "GBK"), v(as_nsrsbh), ab_tip);
}

bool uo_internet::of_xml_write_findfpsj(const std::string& as_filename, const Text& as_skph, const Text& as_nsrsbh,
                                        int ai_fplx_dm, bool ab_tip)
{
    RequestFrame f = frame("CXKPRQ", v(as_skph), v(as_nsrsbh), {{"fplx_dm", typeCodeText(ai_fplx_dm)}});
    return finishRequest(*this, *f.message, as_filename, textBuilt(f), v(as_nsrsbh), ab_tip);
}

bool uo_internet::of_xml_write_findfpsl(const std::string& as_filename, const Text& as_skph, const Text& as_nsrsbh,
                                        int ai_fplx_dm, const rt::Date& adate_qsrq, const rt::Date& adate_zzrq,
                                        bool ab_tip)
{
    RequestFrame f = frame("SJCXSL", v(as_skph), v(as_nsrsbh),
                           {{"fplx_dm", typeCodeText(ai_fplx_dm)},
                            {"kpqssj", adate_qsrq.format("YYYYMMDD")},
                            {"kpzzsj", adate_zzrq.format("YYYYMMDD")}});
    return finishRequest(*this, *f.message, as_filename, textBuilt(f), v(as_nsrsbh), ab_tip);
}

bool uo_internet::of_xml_write_findfpmx(const std::string& as_filename, const Text& as_skph, const Text& as_nsrsbh,
                                        int ai_fplx_dm, const Text& as_cxlb, const Text& as_fphm,
                                        const Text& as_kjrq, bool ab_tip)
{
    RequestFrame f;
    if (as_cxlb == "1") {
        f = frame("HMCXFP", v(as_skph), v(as_nsrsbh), {{"fplx_dm", typeCodeText(ai_fplx_dm)}, {"fphm", v(as_fphm)}});
    } else if (as_cxlb == "2") {
        // The halves are counted in GBK bytes, never splitting a character.
        const std::string kjrq = v(as_kjrq);
        f = frame("SJCXFP", v(as_skph), v(as_nsrsbh),
                  {{"fplx_dm", typeCodeText(ai_fplx_dm)}, {"kpqssj", rt::lefta(kjrq, 8)}, {"kpzzsj", rt::righta(kjrq, 8)}});
    } else {
        return false;
    }
    return finishRequest(*this, *f.message, as_filename, textBuilt(f), v(as_nsrsbh), ab_tip);
}

bool uo_internet::of_xml_write_downloadtzlb(const std::string& as_filename, const Text& as_nsrsbh, int ai_fplx_dm,
                                            const Text& as_zgswjg_dm, const Text& as_hqlbfs, const Text& as_khdzxid,
                                            const Text& as_qsrq, const Text& as_zzrq, bool ab_tip)
{
    RequestFrame f = frame("HQTZLB", "", "",
                           {{"NSRSBH", v(as_nsrsbh)},
                            {"FPLX_DM", typeCodeText(ai_fplx_dm)},
                            {"ZGSWJG_DM", v(as_zgswjg_dm)},
                            {"HQLBFS", v(as_hqlbfs)},
                            {"KHDZXID", v(as_khdzxid)},
                            {"QSRQ", v(as_qsrq)},
                            {"ZZRQ", v(as_zzrq)}});
    f.withBody = false;
    f.groupNumbered = false;
    return finishRequest(*this, *f.message, as_filename, kitBuilt(f, "GBK"), v(as_nsrsbh), ab_tip);
}

bool uo_internet::of_xml_write_downloadtzmx(const std::string& as_filename, const Text& as_id, bool ab_tip)
{
    RequestFrame f = frame("HQTZNR", "", "", {{"ID", v(as_id)}});
    f.withBody = false;
    f.groupNumbered = false;
    return finishRequest(*this, *f.message, as_filename, kitBuilt(f, "GBK"), "", ab_tip);
}

bool uo_internet::of_xml_write_downloadconfig(const std::string& as_filename, bool ab_tip)
{
    RequestFrame f = frame("XZPZWJ", "", "", {});
    f.withBody = false;
    f.groupNumbered = false;
    return finishRequest(*this, *f.message, as_filename, kitBuilt(f, "GBK"), "", ab_tip);
}

bool uo_internet::of_xml_read_findfpsl(const std::string& as_filename, const std::string& as_skph,
                                       const std::string& as_nsrsbh, int& ai_fplx_dm, long& al_fpsl,
                                       std::string& as_returncode, std::string& as_returnmessage, bool ab_tip)
{
    std::map<std::string, std::string> values;
    const ReplyQuery query{businessMessage("SJCXSL"), {"fplx_dm", "fpsl"}, true, as_skph, as_nsrsbh};
    if (!readReplyInto(*this, as_filename, query, values, as_returncode, as_returnmessage, ab_tip))
        return false;
    ai_fplx_dm = typeCodeOf(values["fplx_dm"]);
    al_fpsl = numberOf(values["fpsl"]);
    return true;
}

bool uo_internet::of_xml_read_downloadtzlb(const std::string& as_filename, std::string& as_nsrsbh, int& ai_fplx_dm,
                                           std::string& as_zgswjg_dm, rt::DataStore& ads_data,
                                           std::string& as_returncode, std::string& as_returnmessage, bool ab_tip)
{
    std::string text;
    if (!invo_auxifunc.of_readblobfile(as_filename, text, ab_tip))
        return false;
    ads_data.reset();
    std::string nsrsbh, fplx, zgswjg, code, message;
    auto result = [&](rt::nvo_xmlparser& root) {
        for (rt::nvo_xmlparser r = root.getelementnamed("result"); r.isvalid(); r = root.getnextelement())
            for (rt::nvo_xmlparser d = r.getelementnamed("data"); d.isvalid(); d = r.getnextelement()) {
                const std::string name = d.getattributevalue("name");
                if (name == "returnCode")
                    code = d.getattributevalue("value");
                else if (name == "returnMessage")
                    message = d.getattributevalue("value");
            }
    };
    rt::nvo_xmlparser root;
    root.loadxml(text);
    const std::string tag = root.isvalid() ? root.tag() : std::string();
    const std::string id = root.isvalid() ? root.getattributevalue("id") : std::string();
    if (tag == "business" && id == "HQTZLB") {
        for (rt::nvo_xmlparser j = root.getelementnamed("jbxx"); j.isvalid(); j = root.getnextelement())
            for (rt::nvo_xmlparser d = j.getelementnamed("data"); d.isvalid(); d = j.getnextelement()) {
                const std::string name = d.getattributevalue("name");
                if (name == "NSRSBH")
                    nsrsbh = d.getattributevalue("value");
                else if (name == "FPLX_DM")
                    fplx = d.getattributevalue("value");
                else if (name == "ZGSWJG_DM")
                    zgswjg = d.getattributevalue("value");
            }
        for (rt::nvo_xmlparser list = root.getelementnamed("tzlbs"); list.isvalid(); list = root.getnextelement())
            for (rt::nvo_xmlparser tz = list.getelementnamed("tz"); tz.isvalid(); tz = list.getnextelement()) {
                // Each notice starts from empty texts: an item a notice lacks
                // is empty, never the previous notice's.
                std::string nid, title, fbrq, sfbd;
                for (rt::nvo_xmlparser d = tz.getelementnamed("data"); d.isvalid(); d = tz.getnextelement()) {
                    const std::string name = d.getattributevalue("name");
                    const std::string value = d.getattributevalue("value");
                    if (name == "ID")
                        nid = value;
                    else if (name == "TITLE")
                        title = value;
                    else if (name == "FBRQ")
                        fbrq = value;
                    else if (name == "SFBD")
                        sfbd = value;
                }
                const long row = ads_data.insertrow(0);
                ads_data.setitem(row, "id", rt::Value(nid));
                ads_data.setitem(row, "bt", rt::Value(title));
                const auto when = rt::DateTime::parse(fbrq);
                ads_data.setitem(row, "fbrq", when ? rt::Value(*when) : rt::Value());
                ads_data.setitem(row, "sfbd", rt::Value(sfbd));
            }
        result(root);
    } else if (tag == "business" && id == "RESPONES") {
        result(root);
    }
    as_nsrsbh = nsrsbh;
    ai_fplx_dm = int(numberOf(fplx));
    as_zgswjg_dm = zgswjg;
    as_returncode = code;
    as_returnmessage = message;
    return true;
}

bool uo_internet::of_xml_read_downloadtzmx(const std::string& as_filename, std::string& as_id, std::string& as_title,
                                           std::string& as_content, std::string& as_fbrq, std::string& as_fbjgmc,
                                           std::string& as_fbjgdm, std::string& as_sfbd, std::string& as_sjlx,
                                           std::string& as_returncode, std::string& as_returnmessage, bool ab_tip)
{
    std::string text;
    if (!invo_auxifunc.of_readblobfile(as_filename, text, ab_tip))
        return false;
    static const char* const kNames[] = {"ID", "TITLE", "CONTENT", "FBRQ", "FBJGMC", "FBJGDM", "SFBD", "SJLX"};
    std::map<std::string, std::string> values;
    auto walk = [&](rt::nvo_xmlparser& root, const char* tag, bool notice) {
        for (rt::nvo_xmlparser e = root.getelementnamed(tag); e.isvalid(); e = root.getnextelement())
            for (rt::nvo_xmlparser d = e.getelementnamed("data"); d.isvalid(); d = e.getnextelement()) {
                const std::string name = d.getattributevalue("name");
                const bool known = notice ? std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames)
                                          : (name == "returnCode" || name == "returnMessage");
                if (known)
                    values[name] = d.getattributevalue("value");
            }
    };
    rt::nvo_xmlparser root;
    root.loadxml(text);
    const std::string tag = root.isvalid() ? root.tag() : std::string();
    const std::string id = root.isvalid() ? root.getattributevalue("id") : std::string();
    if (tag == "business" && id == "HQTZNR") {
        walk(root, "tznr", true);
        walk(root, "result", false);
    } else if (tag == "business" && id == "RESPONES") {
        walk(root, "result", false);
    }
    as_id = values["ID"];
    as_title = values["TITLE"];
    as_content = values["CONTENT"];
    as_fbrq = values["FBRQ"];
    as_fbjgmc = values["FBJGMC"];
    as_fbjgdm = values["FBJGDM"];
    as_sfbd = values["SFBD"];
    as_sjlx = values["SJLX"];
    as_returncode = values["returnCode"];
    as_returnmessage = values["returnMessage"];
    return true;
}
