#include "functions/catalogue/w_cyxx_mx.h"

#include "functions/function_window.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"
#include "runtime/predicate.h"
#include "runtime/text.h"

#include <QWidget>

#include <any>
#include <optional>

namespace fifunctions {

namespace {

constexpr const char* kNotice = "提示信息";
constexpr const char* kQuestion = "是否保存数据？";

// A number as the limits' message writes it: no fraction when it has none.
std::string plainNumber(double v)
{
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

} // namespace

w_cyxx_mx::w_cyxx_mx(const CatalogueKind& kind)
    : w_ancestor(kind.detailClass), dw_data(*this, "dw_data"), pb_exit(*this, "pb_exit"), pb_save(*this, "pb_save"),
      uo_1(*this, "uo_1"), kind_(kind)
{
    makeFixedResponseWindow(*this, 2880, 1668);
    if (!kind.byListKind) is_title = kind.windowWord;

    dw_data.place(0, 304, 2871, 1280);
    dw_data.setTabOrder(10);
    dw_data.setDataObject(kind.detailLayout());
    placeToolbarButton(pb_exit, 475, 30, "关闭");
    placeToolbarButton(pb_save, 64, 20, "保存");
    uo_1.setPosition(0, 0);
    pb_exit.widget()->raise();
    pb_save.widget()->raise();

    dw_data.onItemChanged = [this](long row, const std::string& col, const std::string& data) {
        return nameEntry(row, col, data);
    };
    dw_data.onEditChanged = [this](long row, const std::string& col, const std::string& data) {
        return nameEntry(row, col, data);
    };
    pb_save.onClicked = [this] { return pb_save_clicked(); };
    pb_exit.onClicked = [this] { return long(rt::close(*this)); };
}

long w_cyxx_mx::open()
{
    w_ancestor::open();
    if (!kind_.byListKind) setTitle(gs_fpmc + gs_linkchar + is_title);
    ib_open = false;
    ib_modify = false;
    const std::optional<std::string> parm = textParameter(this->parm());
    auto refuse = [] { rt::messagebox("错误信息", "参数错误！！", rt::Icon::StopSign); return 0L; };
    if (kind_.byListKind) {
        if (!parm || long(rt::len(*parm)) < kListKindWidth + 1) return refuse();
        is_xmlx = rt::trim(rt::mid(*parm, 1, kListKindWidth));
        is_czlx = rt::mid(*parm, kListKindWidth + 1, 1);
        is_bm = rt::trim(rt::mid(*parm, kListKindWidth + 2));
        if (is_xmlx != gs_xmlx_qtxm1) return refuse();
        if (is_czlx != "1" && is_czlx != "2") return 0;
        ii_len = gi_len_qtxm11;
        is_xmmc_title = kind_.nameWord;
        setTitle(gs_fpmc + gs_linkchar + kind_.windowWord);
        dw_data.modify(std::string("xmmc_t.text='") + kind_.nameWord + "：'");
    } else {
        if (!parm || parm->empty()) return refuse();
        is_czlx = rt::mid(*parm, 1, 1);
        is_bm = rt::trim(rt::mid(*parm, 2));
        if (is_czlx != "1" && is_czlx != "2") return refuse();
        is_xmmc_title = kind_.nameWord;
    }
    dw_data.modify(std::string(kind_.nameColumn) + ".edit.limit=" + std::to_string(ii_len));
    dw_data.insertrow(0);
    postUeOpen();
    return 0;
}

void w_cyxx_mx::ue_open()
{
    std::string info;
    if (invo_fpmx2skp.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, idt_skpdate, idt_skptime, true, info) != 1 ||
        invo_fpmx2skp.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm, true,
                                        info) != 1) {
        rt::close(*this);
        return;
    }
    std::unique_ptr<rt::DataStore>& list = gstr_datastore.*(kind_.list);
    if (!list) return;
    is_kpfdm = is_dkdwdm;
    ib_open = true;
    kind_.load(invo_datastore, is_kpfdm, is_xmlx, *list, gstr_datastore.*(kind_.state));
    ids_share = list.get();
    {
        rt::HourGlass busy;
        dw_data.reset();
        const long found = is_czlx == "2" && ids_share->rowcount() > 0
                               ? ids_share->find(rt::pred::eq("bm", is_bm), 1, ids_share->rowcount())
                               : 0;
        if (found > 0) {
            ids_share->rowscopy(found, found, rt::Buffer::Primary, dw_data.store(), 1, rt::Buffer::Primary);
            is_bm = ids_share->getitemstring(found, "bm");
            storedName() = ids_share->getitemstring(found, kind_.nameColumn);
            if (!kind_.byListKind) is_nsrdm = ids_share->getitemstring(found, "nsrdm");
        } else {
            newRow();
        }
        dw_data.setrow(1);
    }
    pb_save.setEnabled(false);
    pb_exit.setEnabled(true);
    dw_data.setcolumn("bm");
    dw_data.setfocus();
}

void w_cyxx_mx::newRow()
{
    const long row = dw_data.insertrow(0);
    dw_data.setitem(row, "kpfdm", is_kpfdm);
    if (kind_.byListKind) dw_data.setitem(row, "xmlx", is_xmlx);
    for (const char* col : {"bm", "pyjm", kind_.nameColumn}) dw_data.setitem(row, col, "");
    if (!kind_.byListKind) dw_data.setitem(row, "nsrdm", "");
    dw_data.setitem(row, "syrq", idt_skpdate);
    dw_data.setitem(row, "sycs", rt::Value(0));
    dw_data.setitem(row, "xzbz", "0");
    is_bm.clear();
    is_nsrmc.clear();
    is_nsrdm.clear();
    is_xmmc.clear();
}

long w_cyxx_mx::closequery()
{
    if (!ib_open) return 0;
    if (pb_save.enabled() && rt::messagebox(kNotice, kQuestion, rt::Icon::Information, rt::Buttons::YesNo, 2) == 1 &&
        wf_save_data(false) < 0)
        return 1;
    gstr_datastore.xgbz = ib_modify ? 1 : 0;
    return 0;
}

long w_cyxx_mx::nameEntry(long row, const std::string& column, const std::string& data)
{
    if (rt::sameName(column, kind_.nameColumn)) dw_data.setitem(row, "pyjm", invo_auxifunc.of_get_initialspell(data));
    pb_save.setEnabled(true);
    return 0;
}

long w_cyxx_mx::pb_save_clicked()
{
    wf_save_data(true);
    return 0;
}

// ---- checks and saving ----------------------------------------------------------

bool w_cyxx_mx::fail(const std::string& text, const char* column)
{
    rt::messagebox("错误信息", text, rt::Icon::StopSign);
    dw_data.setcolumn(column);
    dw_data.setfocus();
    return false;
}

bool w_cyxx_mx::repeated(const char* column, const std::string& value) const
{
    if (!ids_share) return false;
    // Every row of the cached list counts, also those its filter hides.
    const rt::Predicate same = rt::pred::eq(column, value);
    if (ids_share->rowcount() > 0 && ids_share->find(same, 1, ids_share->rowcount()) > 0) return true;
    for (long r = 1; r <= ids_share->filteredcount(); ++r)
        if (ids_share->getitemstring(r, column, rt::Buffer::Filter) == value) return true;
    return false;
}

bool w_cyxx_mx::wf_check_data()
{
    dw_data.accepttext();
    const long row = dw_data.getrow();
    auto trimmed = [&](const char* col) -> std::optional<std::string> {
        const rt::Value v = dw_data.getitem(row, col);
        if (v.isNull()) return std::nullopt;
        return rt::trim(v.toString());
    };
    const std::optional<std::string> code = trimmed("bm");
    if (!code || code->empty()) return fail("编码内容不能为空！", "bm");
    dw_data.setitem(row, "bm", *code);

    const std::string word = is_xmmc_title;
    const char* nameCol = kind_.nameColumn;
    const std::optional<std::string> name = trimmed(nameCol);
    if (!name || name->empty()) return fail(word + "内容不能为空！", nameCol);
    dw_data.setitem(row, nameCol, *name);
    if (invo_auxifunc.of_string_len(*name) > ii_len)
        return fail(word + "内容最长不超过 " + std::to_string(ii_len) + " 个字符与数字或 " + plainNumber(ii_len / 2.0) +
                        " 个汉字！",
                    nameCol);
    std::string info;
    if (!invo_auxifunc.of_isalpha(dw_data.getitemstring(row, nameCol), false, info))
        return fail(word + "内容中" + info, nameCol);

    std::string pyjm = trimmed("pyjm").value_or("");
    if (!kind_.byListKind) pyjm = rt::upper(pyjm);
    dw_data.setitem(row, "pyjm", pyjm);
    if (invo_auxifunc.of_string_len(pyjm) > 25) return fail("拼音简码内容最长不超过２５个字符！", "pyjm");
    if (!invo_auxifunc.of_isalpha(pyjm, false, info)) return fail("拼音简码内容中" + info, "pyjm");

    if (!kind_.byListKind) {
        const std::string id = trimmed("nsrdm").value_or("");
        dw_data.setitem(row, "nsrdm", id);
        if (id.empty() || !invo_auxifunc.of_isnsrdm(id, 15, 20))
            return fail("纳税人识别号只能是１５－２０位数字或字母！", "nsrdm");
    }

    if (*code != is_bm && repeated("bm", *code)) return fail("编码为：" + *code + " 重复！", "bm");
    if (*name != storedName() && repeated(nameCol, *name)) return fail(word + "为：" + *name + " 重复！", nameCol);
    return true;
}

int w_cyxx_mx::wf_save_data(bool ab_tip)
{
    if (dw_data.getrow() < 1) return -3;
    if (!wf_check_data()) return -1;
    if (ab_tip && rt::messagebox(kNotice, kQuestion, rt::Icon::Information, rt::Buttons::YesNo, 2) != 1) return 0;
    ib_modify = true;
    bool saved = false;
    std::string code, name, id;
    {
        rt::HourGlass busy;
        istr_xmlb_old.kpfdm = is_kpfdm;
        istr_xmlb_old.bm = is_bm;
        const long row = dw_data.getrow();
        istr_xmlb_new.kpfdm = is_kpfdm;
        istr_xmlb_new.bm = dw_data.getitemstring(row, "bm");
        istr_xmlb_new.pyjm = dw_data.getitemstring(row, "pyjm");
        if (kind_.byListKind) {
            istr_xmlb_old.xmlx = is_xmlx;
            istr_xmlb_old.xmmc = is_xmmc;
            istr_xmlb_new.xmlx = is_xmlx;
            istr_xmlb_new.xmmc = dw_data.getitemstring(row, "xmmc");
        } else {
            istr_xmlb_old.nsrmc = is_nsrmc;
            istr_xmlb_old.nsrdm = is_nsrdm;
            istr_xmlb_new.nsrmc = dw_data.getitemstring(row, "nsrmc");
            istr_xmlb_new.nsrdm = dw_data.getitemstring(row, "nsrdm");
        }
        const rt::Value syrq = dw_data.getitem(row, "syrq");
        istr_xmlb_new.syrq = syrq.isNull() ? std::nullopt : std::optional(dw_data.store().getitemdatetime(row, "syrq"));
        const rt::Value sycs = dw_data.getitem(row, "sycs");
        istr_xmlb_new.sycs = sycs.isNull() ? std::nullopt : std::optional<long>(long(sycs.toLong()));
        istr_xmlb_new.xzbz = "0";
        code = dw_data.getitemstring(row, "bm");
        name = dw_data.getitemstring(row, kind_.nameColumn);
        if (!kind_.byListKind) id = dw_data.getitemstring(row, "nsrdm");
        saved = ids_share && kind_.save(invo_datastore, *ids_share, istr_xmlb_old, istr_xmlb_new);
    }
    if (!saved) {
        rt::messagebox("出错信息", "数据保存失败！", rt::Icon::StopSign);
        return -2;
    }
    is_bm = code;
    storedName() = name;
    if (!kind_.byListKind) is_nsrdm = id;
    pb_save.setEnabled(false);
    rt::messagebox(kNotice, "数据保存成功！", rt::Icon::Information);
    return 1;
}

} // namespace fifunctions
