#include "frame/workspace/w_n_fplx_00.h"

#include "frame/frame_globals.h"
#include "frame/workspace/invoice_type_list.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/messagebox.h"

#include <algorithm>

w_n_fplx_00::w_n_fplx_00() : w_ancestor("w_n_fplx_00")
{
    rt::makeFixedResponseWindow(*this, 1330, 992);
    setTitle("发票票种选择");
}

long w_n_fplx_00::open()
{
    hide();
    postUeOpen();
    return 0;
}

long w_n_fplx_00::close()
{
    if (!closingByScript_) {
        istr_fplx.rtn = 0;
        rt::message().returnValue = istr_fplx;
    }
    return 0;
}

void w_n_fplx_00::ue_open()
{
    if (const auto* s = std::any_cast<frm::str_a_fplx>(&parm())) istr_fplx = *s;
    int taxapp = istr_fplx.swyy;
    int code = istr_fplx.fpdm;
    istr_fplx.rtn = 0;
    if (!frm::gnvo_skpcmd) throw rt::RuntimeError(rt::kErrNullObject, "Null object reference");
    nvo_skpcmd& s = *frm::gnvo_skpcmd;
    std::string diskno, info, pin;
    if (wf_get_fplx(taxapp, code) && s.of_public_getdiskno(true, 0, taxapp, code, diskno, true, info) == 1 &&
        s.of_other_get_passwd(diskno, 0, taxapp, pin)) {
        istr_fplx.swyy = taxapp;
        istr_fplx.fpdm = code;
        istr_fplx.skpbh = diskno;
        istr_fplx.passwd = pin;
        istr_fplx.rtn = 1;
    }
    std::fill(pin.begin(), pin.end(), '\0');
    closingByScript_ = true;
    rt::closewithreturn(*this, istr_fplx);
    closingByScript_ = false;
}

bool w_n_fplx_00::wf_get_fplx(int& ai_swyy, int& ai_fpbm)
{
    std::vector<frm::InvoiceTypeEntry> entries;
    if (!frm::readInvoiceTypeList(*frm::gnvo_skpcmd, entries)) return false;
    int counted = 0;
    for (const frm::InvoiceTypeEntry& e : entries) {
        ++counted;
        const bool appMatches = (ai_swyy == 1 && e.taxapp == 1) || (ai_swyy == 2 && e.taxapp == 2) || ai_swyy == 3;
        if (e.code == ai_fpbm && appMatches) {
            ai_swyy = e.taxapp;
            ai_fpbm = e.code;
            return true;
        }
    }
    if (counted == 0) {
        rt::messagebox("出错信息", "税控盘未被初始化！", rt::Icon::StopSign, rt::Buttons::OK);
        return false;
    }
    rt::messagebox("提示信息", "此税控盘目前无法使用本功能！", rt::Icon::Information, rt::Buttons::OK);
    return false;
}
