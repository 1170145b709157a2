#include "programs/kesrmodule/test_panel.h"

#include "invoice/module_globals.h"
#include "invoice/module_windows.h"
#include "invoice/w_main.h"
#include "runtime/text.h"

namespace fiinvoice {

std::string feeItemPanelParam()
{
    const std::size_t n = rt::len(gs_xmlx_qtxm1);
    return gs_xmlx_qtxm1 + std::string(n < 20 ? 20 - n : 0, ' ') + "1";
}

void buildTestPanel(w_main& w)
{
    for (const ModuleCode& c : moduleCodeTable()) {
        auto b = std::make_unique<uo_commandbutton>(w, c.button);
        b->place(91 + 736 * (c.column - 1), 84 + 192 * (c.row - 1), 658, 128);
        b->setTabOrder(c.tabOrder);
        rt::FontSpec f = b->font();
        f.points = 12;
        b->setFont(f);
        b->setText(c.caption);
        const std::string code = c.code;
        const char* fixed = c.param;
        b->onClicked = [&w, code, fixed]() -> long {
            w.wf_open_win(code, fixed ? std::string(fixed) : feeItemPanelParam());
            return 0;
        };
        w.adoptPanelControl(std::move(b));
    }
}

void installTestPanel() { w_main::setTestPanelBuilder(buildTestPanel); }

} // namespace fiinvoice
