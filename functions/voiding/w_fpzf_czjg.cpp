#include "functions/voiding/w_fpzf_czjg.h"

#include "functions/function_window.h"
#include "functions/voiding/voiding_layouts.h"
#include "invoice/module_globals.h"

namespace fifunctions {

std::unique_ptr<w_fpzf_czjg> w_fpzf_czjg::forRange()
{
    return std::make_unique<w_fpzf_czjg>("w_fpzf_plzfzz_czjg", "空白发票批量作废清单", d_fpzf_plzfzz_czjg());
}

std::unique_ptr<w_fpzf_czjg> w_fpzf_czjg::forIssued()
{
    return std::make_unique<w_fpzf_czjg>("w_fpzf_zfsj_czjg", "已开具发票作废清单", d_fpzf_zfsj_czjg());
}

w_fpzf_czjg::w_fpzf_czjg(std::string className, std::string title, rt::DataWindowDefPtr layout)
    : w_ancestor(std::move(className)), dw_data(*this, "dw_data"), is_title(std::move(title))
{
    makeFixedResponseWindow(*this, 2478, 1392);
    dw_data.place(0, 0, 2473, 1312);
    dw_data.setTabOrder(10);
    dw_data.setDataObject(std::move(layout));
}

long w_fpzf_czjg::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    postUeOpen();
    return 0;
}

void w_fpzf_czjg::ue_open()
{
    rt::DataStore* const* given = std::any_cast<rt::DataStore*>(&parm());
    ids_share = given ? *given : nullptr;
    if (!ids_share) return;
    ids_share->sharedata(dw_data.store());
}

long w_fpzf_czjg::close()
{
    if (ids_share) ids_share->sharedataoff();
    return 0;
}

} // namespace fifunctions
