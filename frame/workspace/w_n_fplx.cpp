#include "frame/workspace/w_n_fplx.h"

#include "base/uo_dropdownlistbox.h"
#include "base/uo_picture.h"
#include "base/uo_statictext.h"
#include "frame/frame_globals.h"
#include "frame/navigation.h"
#include "frame/workspace/invoice_type_list.h"
#include "runtime/datastore.h"
#include "runtime/dwdef.h"
#include "runtime/gui/runtime_error.h"
#include "runtime/messagebox.h"
#include "runtime/predicate.h"
#include "runtime/text.h"

#include <QImageReader>
#include <QWidget>

#include <charconv>
#include <cmath>

namespace {

using namespace rt::pred;

// The run time's integer() of a text: its leading whole number, 0 when none.
int asInteger(const std::optional<std::string>& text)
{
    if (!text) return 0;
    const std::string t = rt::trim(*text);
    int v = 0;
    const char* begin = t.data();
    if (!t.empty() && t[0] == '+') ++begin;
    std::from_chars(begin, t.data() + t.size(), v);
    return v;
}

std::optional<std::string> column(const rt::DataStore& ds, long row, const char* name)
{
    const rt::Value v = ds.getitem(row, name);
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

std::string text(const rt::DataStore& ds, long row, const char* name) { return column(ds, row, name).value_or(""); }

constexpr int kBandX = 201, kBandY = 516, kBandWidth = 3831, kBandHeight = 1600;

} // namespace

const char* w_n_fplx::classNameOf(Kind kind)
{
    switch (kind) {
    case Kind::Grid: return "w_n_fplx_01";
    case Kind::GridTwin: return "w_n_fplx";
    case Kind::Invoice: return "w_a_fplx";
    }
    return "w_n_fplx";
}

w_n_fplx::w_n_fplx(Kind kind) : w_ancestor(classNameOf(kind)), kind_(kind)
{
    rt::makeFixedResponseWindow(*this, 4210, 2492);
    setTitle("发票票种选择");

    auto picture = [this](std::unique_ptr<uo_picture>& p, const char* name, int x, int y, int w, int h,
                          const char* file) {
        p = std::make_unique<uo_picture>(*this, name);
        p->place(x, y, w, h);
        p->setOriginalSize(false);
        if (file) p->setPicture(file);
    };
    auto number = [this](std::unique_ptr<uo_statictext>& t, const char* name, int x, int w, const char* design) {
        t = std::make_unique<uo_statictext>(*this, name);
        t->place(x, 256, w, 64);
        rt::FontSpec f = t->font();
        f.points = 11;
        f.weight = 700;
        t->setFont(f);
        t->setBackColor(0xFFFFFF);
        t->setAlignment(rt::Alignment::Center);
        t->setText(design);
    };
    // The background goes in first so that everything else stands in front of it.
    picture(p_back, "p_back", 0, 0, 4201, 2412, ".\\image\\p_发票票种选择界面.jpg");
    ddlb_fplx = std::make_unique<uo_dropdownlistbox>(*this, "ddlb_fplx");
    ddlb_fplx->place(489, 244, 1723, 80);
    ddlb_fplx->setTabOrder(10);
    {
        rt::FontSpec f = ddlb_fplx->font();
        f.points = 11;
        ddlb_fplx->setFont(f);
    }
    ddlb_fplx->setBackColor(0xFFFFFF);
    ddlb_fplx->onSelectionChanged = [this] {
        ddlb_fplx_modified();
        return 0L;
    };
    st_3 = std::make_unique<uo_statictext>(*this, "st_3");
    st_3->place(160, 2208, 2039, 116);
    st_3->setText("票样高度像素值４００，宽度不限");
    st_3->setFont(rt::FontSpec{"宋体", 20, 700});
    st_3->setVisible(false);
    st_3->setEnabled(false);
    number(st_fpdm, "st_fpdm", 2213, 677, "123456789012");
    number(st_fphm, "st_fphm", 2903, 530, "20000002");
    number(st_fpfs, "st_fpfs", 3493, 503, "100");
    picture(p_invoice, "p_invoice", kBandX, kBandY, kBandWidth, kBandHeight, nullptr);
    picture(p_ok, "p_ok", 3246, 2236, 320, 92, ".\\image\\p_发票票种选择界面_确定1.jpg");
    picture(p_cancel, "p_cancel", 3717, 2236, 320, 92, ".\\image\\p_发票票种选择界面_取消1.jpg");
    p_ok->setPointer(rt::Pointer::Hand);
    p_cancel->setPointer(rt::Pointer::Hand);
    p_ok->setCommandText("确定");
    p_cancel->setCommandText("取消");
    p_ok->onClicked = [this] {
        p_ok_clicked();
        return 0L;
    };
    p_cancel->onClicked = [this] {
        p_cancel_clicked();
        return 0L;
    };
    ddlb_fplx->bringToTop();
    st_3->bringToTop();
    if (kind_ != Kind::Grid) {
        p_ok->bringToTop();
        p_cancel->bringToTop();
    }
}

w_n_fplx::~w_n_fplx() = default;

nvo_skpcmd& w_n_fplx::session() const
{
    if (!frm::gnvo_skpcmd) throw rt::RuntimeError(rt::kErrNullObject, "Null object reference");
    return *frm::gnvo_skpcmd;
}

long w_n_fplx::open()
{
    hide();
    postUeOpen();
    return 0;
}

void w_n_fplx::closeWith(int rtn)
{
    istr_fplx.rtn = rtn;
    closingByScript_ = true;
    rt::closewithreturn(*this, istr_fplx);
    closingByScript_ = false;
}

long w_n_fplx::close()
{
    // Closed by its title bar: no choice was made, and the opener is told so
    // rather than left to find a structure from some earlier window.
    if (!closingByScript_) {
        istr_fplx.rtn = 0;
        rt::message().returnValue = istr_fplx;
    }
    ids_fplx.reset();
    ids_temp.reset();
    return 0;
}

void w_n_fplx::ue_open()
{
    if (const auto* s = std::any_cast<frm::str_a_fplx>(&parm())) istr_fplx = *s;
    ids_fplx = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());
    ids_temp = std::make_unique<rt::DataStore>(frm::d_x_data_navigation());

    if (rt::DataStore* source = istr_fplx.ds_data) {
        const long rows = source->rowcount();
        for (long i = 1; i <= rows; ++i) {
            if (kind_ == Kind::Invoice) {
                const auto yhlx = column(*source, i, "Yhlx");
                if (yhlx && *yhlx != "1") continue;
            }
            const auto apptax = column(*source, i, "AppTax");
            if (apptax == "1" || apptax == "2") {
                source->rowscopy(i, i, rt::Buffer::Primary, *ids_fplx, ids_fplx->rowcount() + 1, rt::Buffer::Primary);
                continue;
            }
            ids_temp->reset();
            source->rowscopy(i, i, rt::Buffer::Primary, *ids_temp, 1, rt::Buffer::Primary);
            source->rowscopy(i, i, rt::Buffer::Primary, *ids_temp, 2, rt::Buffer::Primary);
            ids_temp->setitem(1, "AppTax", rt::Value(std::string("1")));
            ids_temp->setitem(2, "AppTax", rt::Value(std::string("2")));
            ids_temp->rowscopy(1, 2, rt::Buffer::Primary, *ids_fplx, ids_fplx->rowcount() + 1, rt::Buffer::Primary);
        }
    }
    for (long r = 1; r <= ids_fplx->rowcount(); ++r) ids_fplx->setitem(r, "Use", rt::Value(std::string("0")));

    int count = 0;
    if (wf_initial_fplx()) {
        const bool kept = kind_ == Kind::Invoice
                              ? true
                              : wf_check_fplx(istr_fplx.sheetname, istr_fplx.sheetclass, istr_fplx.sheetparam);
        if (kept) {
            ddlb_fplx->widget()->setUpdatesEnabled(false);
            ddlb_fplx->reset();
            for (long r = 1; r <= ids_fplx->rowcount(); ++r) {
                if (text(*ids_fplx, r, "Use") != "1") continue;
                ddlb_fplx->additem(text(*ids_fplx, r, "AppName"));
                ++count;
            }
            if (count > 0) ddlb_fplx->selectitem(1);
            ddlb_fplx->widget()->setUpdatesEnabled(true);
            const bool shown = wf_show_picture(true);
            if (shown && count != 1) {
                show();
                return;
            }
        }
    }
    if (count == 1) {
        const bool ok = wf_get_value();
        if (!ok && kind_ == Kind::Invoice && pinMissing_)
            rt::messagebox("提示信息", "未取得税控盘口令，无法启动该模块！", rt::Icon::Information, rt::Buttons::OK);
        closeWith(ok ? 1 : 0);
        return;
    }
    if (kind_ == Kind::Invoice && count == 0)
        rt::messagebox("提示信息", "此税控盘目前无法使用本功能！", rt::Icon::Information, rt::Buttons::OK);
    closeWith(0);
}

bool w_n_fplx::wf_initial_fplx()
{
    std::vector<frm::InvoiceTypeEntry> entries;
    if (!frm::readInvoiceTypeList(session(), entries)) return false;
    for (const frm::InvoiceTypeEntry& e : entries) {
        const auto match = eq("AppTax", rt::Value(std::to_string(e.taxapp))) &&
                           eq("AppCode", rt::Value(std::to_string(e.code)));
        const long rows = ids_fplx->rowcount();
        for (long r = ids_fplx->find(match, 1, rows); r > 0 && r <= rows;) {
            ids_fplx->setitem(r, "Use", rt::Value(std::string("1")));
            if (r + 1 > rows) break;
            r = ids_fplx->find(match, r + 1, rows);
        }
    }
    if (entries.empty()) {
        rt::messagebox("出错信息", "税控盘未被初始化！", rt::Icon::StopSign, rt::Buttons::OK);
        return false;
    }
    return true;
}

bool w_n_fplx::wf_check_fplx(const std::optional<std::string>& as_name, const std::string& /*as_class*/,
                             const std::string& /*as_param*/)
{
    long kept = 0;
    for (long r = 1; r <= ids_fplx->rowcount(); ++r) {
        if (text(*ids_fplx, r, "Use") != "1") continue;
        const auto auxiname = column(*ids_fplx, r, "AuxiName");
        if (!auxiname || !as_name || *auxiname != *as_name) ids_fplx->setitem(r, "Use", rt::Value(std::string("0")));
        else ++kept;
    }
    if (kept > 0) return true;
    rt::messagebox("提示信息", "此税控盘目前无法使用本功能！", rt::Icon::Information, rt::Buttons::OK);
    return false;
}

long w_n_fplx::wf_find_row(const std::string& as_data) const
{
    if (as_data.empty() || !ids_fplx) return 0;
    const long r = ids_fplx->find(eq("Use", rt::Value(std::string("1"))) && eq("AppName", rt::Value(as_data)), 1,
                                  ids_fplx->rowcount());
    return r > 0 ? r : 0;
}

bool w_n_fplx::wf_show_picture(bool ab_initial)
{
    const long r = wf_find_row(ddlb_fplx->text());
    p_invoice->setPicture("");
    if (r < 1) return false;
    const int taxapp = asInteger(column(*ids_fplx, r, "AppTax"));
    const int code = asInteger(column(*ids_fplx, r, "AppCode"));
    const std::string picname = text(*ids_fplx, r, "PicName");
    nvo_skpcmd& s = session();
    std::string info;
    if (ab_initial && s.of_public_getdiskno(true, 0, taxapp, code, is_skpbh, true, info) != 1) return false;

    std::string fpmb;
    if (s.of_skp_querycurinvotemp(true, is_skpbh, taxapp, code, fpmb, true, info) != 1) return false;
    // Characters, not bytes: the template gives the lengths as the code and
    // number take them in the section text.
    const long codeLength = s.of_other_switch_hex2dec(rt::mid(fpmb, 15, 2), 0).tryToLongLong().value_or(0);
    const long numberLength = s.of_other_switch_hex2dec(rt::mid(fpmb, 23, 2), 0).tryToLongLong().value_or(0);

    std::string fpdxx;
    if (s.of_skp_queryinvosection(true, is_skpbh, taxapp, code, fpdxx, true, true, info) != 1) return false;
    const std::string invoiceCode = rt::mid(fpdxx, 1, codeLength);
    const std::string invoiceNumber = rt::mid(fpdxx, 1 + codeLength, numberLength);
    const rt::Decimal left = s.of_other_switch_hex2dec(rt::mid(fpdxx, 1 + codeLength + numberLength, 8), 0);
    st_fpdm->setText(invoiceCode);
    st_fphm->setText(invoiceNumber);
    st_fpfs->setText(left.format("###,##0"));

    if (!picname.empty()) {
        p_invoice->setVisible(false);
        p_invoice->setPicture(picname);
        const QSize own = QImageReader(QString::fromStdString(rt::resolvePictureFile(picname))).size();
        int width = own.isValid() ? static_cast<int>(std::lround(rt::pixelsToUnitsX(own.width()))) : 0;
        if (width > kBandWidth) width = kBandWidth;
        p_invoice->place(kBandX + (kBandWidth - width) / 2, kBandY, width, kBandHeight);
        p_invoice->setVisible(true);
    }
    return true;
}

bool w_n_fplx::wf_get_value()
{
    pinMissing_ = false;
    const long r = wf_find_row(ddlb_fplx->text());
    if (r < 1) return false;
    istr_fplx.fpbm = rt::trim(text(*ids_fplx, r, "XmlCode"));
    istr_fplx.fpmc = rt::trim(text(*ids_fplx, r, "AppName"));
    istr_fplx.fpdm = asInteger(column(*ids_fplx, r, "AppCode"));
    istr_fplx.swyy = asInteger(column(*ids_fplx, r, "AppTax"));
    istr_fplx.cmd = rt::trim(text(*ids_fplx, r, "Command"));
    std::string pin;
    if (!session().of_other_get_passwd(is_skpbh, 0, istr_fplx.swyy, pin)) {
        pinMissing_ = true;
        return false;
    }
    istr_fplx.skpbh = is_skpbh;
    istr_fplx.passwd = pin;
    std::fill(pin.begin(), pin.end(), '\0');
    return true;
}

long w_n_fplx::wf_find_row0000(int ai_swyy, int ai_fpdm) const
{
    if (!ids_fplx) return 0;
    const long r = ids_fplx->find(eq("AppTax", rt::Value(std::to_string(ai_swyy))) &&
                                      eq("AppCode", rt::Value(std::to_string(ai_fpdm))),
                                  1, ids_fplx->rowcount());
    return r > 0 ? r : 0;
}

bool w_n_fplx::wf_check_fplx0000(int ai_swyy, int ai_fpdm) const { return wf_find_row0000(ai_swyy, ai_fpdm) > 0; }

bool w_n_fplx::wf_get_value0000(std::string& as_fpbm, std::string& as_fpmc, int& ai_fpdm, int& ai_swyy,
                                std::string& as_cmd) const
{
    const long r = wf_find_row(ddlb_fplx->text());
    if (r < 1) return false;
    as_fpbm = rt::trim(text(*ids_fplx, r, "XmlCode"));
    as_fpmc = rt::trim(text(*ids_fplx, r, "AppName"));
    ai_fpdm = asInteger(column(*ids_fplx, r, "AppCode"));
    ai_swyy = asInteger(column(*ids_fplx, r, "AppTax"));
    as_cmd = rt::trim(text(*ids_fplx, r, "Command"));
    return true;
}

void w_n_fplx::ddlb_fplx_modified()
{
    if (!wf_show_picture(false)) closeWith(0);
}

void w_n_fplx::p_ok_clicked()
{
    const bool ok = wf_get_value();
    if (!ok && kind_ == Kind::Invoice && pinMissing_)
        rt::messagebox("提示信息", "未取得税控盘口令，无法启动该模块！", rt::Icon::Information, rt::Buttons::OK);
    closeWith(ok ? 1 : 0);
}

void w_n_fplx::p_cancel_clicked() { closeWith(0); }
