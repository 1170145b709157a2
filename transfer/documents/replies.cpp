// The readers of the seven business replies. They only read: the business
// transaction judges the return code and the invoice type.
#include "transfer/client/uo_internet.h"
#include "transfer/documents/business_document.h"

#include <map>

using namespace fitransfer;

namespace {

using Values = std::map<std::string, std::string>;

bool read(uo_internet& c, const std::string& file, const char* id, std::vector<std::string> names, bool matchBody,
          const std::string& skph, const std::string& nsrsbh, Values& values, std::string& code, std::string& message,
          bool ab_tip)
{
    const ReplyQuery query{businessMessage(id), std::move(names), matchBody, skph, nsrsbh};
    return readReplyInto(c, file, query, values, code, message, ab_tip);
}

} // namespace

bool uo_internet::of_xml_read_uploadgpgl_request(const std::string& as_filename, const std::string& as_nsrsbh,
                                                 const std::string& as_skph, int& ai_fplx_dm, std::string& as_gpxxmw,
                                                 std::string& as_returncode, std::string& as_returnmessage,
                                                 bool ab_tip)
{
    Values v;
    if (!read(*this, as_filename, "GPXPQQ", {"fplx_dm", "gpxxmw"}, true, as_skph, as_nsrsbh, v, as_returncode,
              as_returnmessage, ab_tip))
        return false;
    ai_fplx_dm = typeCodeOf(v["fplx_dm"]);
    as_gpxxmw = v["gpxxmw"];
    return true;
}

static std::optional<rt::Date> issueDateOf(const std::string& text)
{
    // Eight characters at least; then the whole text must be a date.
    if (text.size() < 8)
        return std::nullopt;
    return rt::Date::parse(text);
}

bool uo_internet::of_xml_read_findfpsj(const std::string& as_filename, const std::string& as_skph,
                                       const std::string& as_nsrsbh, int& ai_fplx_dm,
                                       std::optional<rt::Date>& adate_fpsj, std::string& as_returncode,
                                       std::string& as_returnmessage, bool ab_tip)
{
    Values v;
    if (!read(*this, as_filename, "CXKPRQ", {"fplx_dm", "kprq"}, true, as_skph, as_nsrsbh, v, as_returncode,
              as_returnmessage, ab_tip))
        return false;
    ai_fplx_dm = typeCodeOf(v["fplx_dm"]);
    adate_fpsj = issueDateOf(v["kprq"]);
    return true;
}

bool uo_internet::of_xml_read_findfpmx(const std::string& as_filename, const std::string& as_skph,
                                       const std::string& as_nsrsbh, int& ai_fplx_dm, std::string& as_fphm,
                                       std::string& as_returncode, std::string& as_returnmessage, bool ab_tip)
{
    Values v;
    // The number query's reply id is the one of both reported-invoice queries.
    if (!read(*this, as_filename, "HMCXFP", {"fplx_dm", "fphm"}, true, as_skph, as_nsrsbh, v, as_returncode,
              as_returnmessage, ab_tip))
        return false;
    ai_fplx_dm = typeCodeOf(v["fplx_dm"]);
    as_fphm = v["fphm"];
    return true;
}

bool uo_internet::of_xml_read_uploadgpgl_response(const std::string& as_filename, std::string& as_returncode,
                                                  std::string& as_returnmessage, bool ab_tip)
{
    Values v;
    return read(*this, as_filename, "GPXPCG", {}, false, "", "", v, as_returncode, as_returnmessage, ab_tip);
}

bool uo_internet::of_xml_read_uploadjksj_request(const std::string& as_filename, const std::string& as_nsrsbh,
                                                 const std::string& as_skph, int& ai_fplx_dm, std::string& as_fpjkmw,
                                                 std::string& as_szjkmw, std::string& as_returncode,
                                                 std::string& as_returnmessage, bool ab_tip)
{
    Values v;
    if (!read(*this, as_filename, "JKHCQQ", {"fplx_dm", "fpjkmw", "szjkmw"}, true, as_skph, as_nsrsbh, v,
              as_returncode, as_returnmessage, ab_tip))
        return false;
    ai_fplx_dm = typeCodeOf(v["fplx_dm"]);
    as_fpjkmw = v["fpjkmw"];
    as_szjkmw = v["szjkmw"];
    return true;
}

bool uo_internet::of_xml_read_uploadfpmx(const std::string& as_filename, const std::string& as_skph,
                                         const std::string& as_nsrsbh, int& ai_fplx_dm, std::string& as_returncode,
                                         std::string& as_returnmessage, bool ab_tip)
{
    Values v;
    if (!read(*this, as_filename, "KPXXSC", {"fplx_dm"}, true, as_skph, as_nsrsbh, v, as_returncode,
              as_returnmessage, ab_tip))
        return false;
    ai_fplx_dm = typeCodeOf(v["fplx_dm"]);
    return true;
}

bool uo_internet::of_xml_read_uploadjksj_response(const std::string& as_filename, std::string& as_returncode,
                                                  std::string& as_returnmessage, bool ab_tip)
{
    Values v;
    return read(*this, as_filename, "JKHCCG", {}, false, "", "", v, as_returncode, as_returnmessage, ab_tip);
}
