#include "functions/voiding/void_outcome.h"

#include "device/nvo_skpcmd_inherit.h"
#include "invoice/module_globals.h"
#include "runtime/datetime.h"
#include "runtime/messagebox.h"
#include "services/nvo_auxifunc.h"
#include "transfer/client/uo_internet.h"

namespace fifunctions {

namespace {

std::string invoiceName(const std::string& fpdm, const std::string& fphm)
{
    return "发票代码：" + fpdm + "  发票号码：" + fphm;
}

} // namespace

std::string reportOutOfStep(const std::string& fpdm, const std::string& fphm, const rt::DateTime& day, bool inDoubt)
{
    const std::string text = "发票代码为：" + fpdm + "  发票号码为：" + fphm +
                             (inDoubt ? " 的发票无法确认是否已在税控盘中作废，请检查税控盘后重新进入本功能！"
                                      : " 的发票已在税控盘中作废，但未能保存到数据库，请重新进入本功能！");
    nvo_auxifunc aux;
    aux.of_write_report_note(gs_fpbm, gs_skpbh, day.date(), fpdm, fphm, text);
    return text;
}

std::string storageFailedText(const std::string& why) { return "本机磁盘写入失败（" + why + "），发票未作废！"; }

void VoidUploads::readBack(const std::string& fpdm, const std::string& fphm)
{
    if (!gb_immediate_upload) return;
    const rt::Date unused = rt::Date::fromString("1900-01-01");
    std::string data, why;
    if (gnvo_skpcmd().of_skp_readinvodetail(true, true, gs_skpbh, gi_swyy, gi_fpbm, 0, unused, unused, fpdm, fphm,
                                            fphm, data, false, why) == 1) {
        joined_ += data;
        readBack_.push_back(invoiceName(fpdm, fphm));
    } else {
        failed_.push_back(invoiceName(fpdm, fphm));
    }
}

void VoidUploads::upload(uo_internet& inet)
{
    if (!gb_immediate_upload || joined_.empty()) return;
    if (!inet.of_uploadfpmx(joined_)) failed_.insert(failed_.end(), readBack_.begin(), readBack_.end());
    joined_.clear();
    readBack_.clear();
}

void VoidUploads::notice() const
{
    if (failed_.empty()) return;
    std::string text = "以下已作废的发票未能上传到税务机关，将在数据同步时上传：";
    for (const std::string& f : failed_) text += "\n" + f;
    rt::messagebox("提示信息", text, rt::Icon::Exclamation);
}

} // namespace fifunctions
