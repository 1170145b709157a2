#include "functions/voiding/register_voiding_windows.h"

#include "functions/voiding/w_fpzf_czjg.h"
#include "functions/voiding/w_fpzf_plzfzz.h"
#include "functions/voiding/w_fpzf_zfsj.h"
#include "functions/voiding/w_fpzf_zfzz.h"
#include "invoice/module_windows.h"

namespace fifunctions {

void registerVoidingWindows()
{
    fiinvoice::registerModuleWindow("w_fpzf_zfzz", [] { return std::make_unique<w_fpzf_zfzz>(); });
    fiinvoice::registerModuleWindow("w_fpzf_plzfzz", [] { return std::make_unique<w_fpzf_plzfzz>(); });
    fiinvoice::registerModuleWindow("w_fpzf_zfsj", [] { return std::make_unique<w_fpzf_zfsj>(); });
    fiinvoice::registerModuleWindow("w_fpzf_plzfzz_czjg", [] { return w_fpzf_czjg::forRange(); });
    fiinvoice::registerModuleWindow("w_fpzf_zfsj_czjg", [] { return w_fpzf_czjg::forIssued(); });
}

} // namespace fifunctions
