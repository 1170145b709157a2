#include "functions/w_xxjh_tzlb.h"

#include "functions/w_xxjh_tzmx.h"
#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "runtime/transaction.h"

namespace {

rt::DataWindowDefPtr makeList()
{
    using rt::ColumnDef;
    rt::DataWindowDef d;
    d.name = "d_xxjh_tzlb";
    d.presentation = rt::Presentation::Grid;
    d.columns = {ColumnDef::text("bt", 255),    ColumnDef::datetime("fbsj"), ColumnDef::text("id", 255),
                 ColumnDef::text("nsrdm", 40),  ColumnDef::text("fpbm", 20), ColumnDef::text("sfbd", 1),
                 ColumnDef::text("swjgdm", 40), ColumnDef::text("skpbh", 40), ColumnDef::text("sfyd", 1),
                 ColumnDef::text("xzbz", 1)};
    d.select = "SELECT bt, fbsj, id, nsrdm, fpbm, sfbd, swjgdm, skpbh, sfyd, xzbz FROM tn000011 "
               "WHERE nsrdm = ? AND sfyd = '0' ORDER BY fbsj ASC";
    d.arguments = {{"as_nsrdm", rt::ColType::String}};
    return rt::makeDef(std::move(d));
}

} // namespace

rt::DataWindowDefPtr d_xxjh_tzlb()
{
    static const rt::DataWindowDefPtr def = makeList();
    return def;
}

std::string noticeParameter(const std::string& fpbm, const std::string& id)
{
    std::string code = fpbm.substr(0, 10);
    code.resize(10, ' ');
    return code + id;
}

w_xxjh_tzlb::w_xxjh_tzlb() : w_ancestor("w_xxjh_tzlb"), dw_data(*this, "dw_data")
{
    noticeWindowFrame(*this, dw_data, d_xxjh_tzlb());
    dw_data.onClickedAt = [this](int, int, long row, const std::string&) { return dw_data_clicked(row); };
    dw_data.onDoubleClickedAt = [this](int, int, long row, const std::string&) { return dw_data_doubleclicked(row); };
}

long w_xxjh_tzlb::open()
{
    w_ancestor::open();
    hide();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    postUeOpen();
    return 0;
}

void w_xxjh_tzlb::ue_open()
{
    std::string info;
    if (invo_fpmx2skp.of_read_skp_nsrxx(gs_skpbh, gi_swyy, gi_fpbm, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm, true,
                                        info) != 1 ||
        !invo_auxifunc.of_check_nsrdm(is_dkdwdm)) {
        rt::close(*this);
        return;
    }
    ole_inet.of_initial_value(gi_swyy, gi_fpbm, gs_skpbh, is_cspbh, is_dkdwmc, is_dkdwdm, is_swjgmc, is_swjgdm);
    ole_inet.of_internet_download_tzlb(true, true);
    dw_data.reset();
    dw_data.retrieve({rt::Value(is_dkdwdm)});
    show();
}

long w_xxjh_tzlb::dw_data_clicked(long row)
{
    dw_data.selectrow(0, false);
    if (row > 0) dw_data.selectrow(row, true);
    return 0;
}

long w_xxjh_tzlb::dw_data_doubleclicked(long row)
{
    if (row < 1) return 0;
    const std::string fpbm = dw_data.getitemstring(row, "fpbm");
    const std::string id = dw_data.getitemstring(row, "id");
    const std::string nsrdm = dw_data.getitemstring(row, "nsrdm");
    const std::string swjgdm = dw_data.getitemstring(row, "swjgdm");
    const std::string skpbh = dw_data.getitemstring(row, "skpbh");
    rt::Transaction& tx = rt::sqlca();
    tx.selectInto("SELECT id FROM tn000011 WHERE nsrdm = ? AND id = ?", {rt::Value(nsrdm), rt::Value(id)});
    if (tx.sqlcode == 100) {
        if (!ole_inet.of_internet_download_tzmx(fpbm, id, nsrdm, swjgdm, skpbh, true, true)) return 0;
    } else if (tx.sqlcode != 0) {
        return 0;
    }
    if (tx.execute("UPDATE tn000011 SET sfyd = '1' WHERE nsrdm = ? AND id = ?", {rt::Value(nsrdm), rt::Value(id)}) ==
        0)
        tx.commit();
    else
        tx.rollback();
    std::unique_ptr<rt::Window> text = fiinvoice::createModuleWindow("w_xxjh_tzmx");
    if (!text) text = std::make_unique<w_xxjh_tzmx>();
    rt::openwithparm(*text, noticeParameter(fpbm, id), this);
    return 0;
}
