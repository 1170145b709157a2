#include "frame/workspace/workspace_classes.h"

#include "frame/workspace/uo_a_workspace.h"
#include "frame/workspace/uo_n_workspace.h"
#include "frame/workspace/w_n_fplx.h"
#include "frame/workspace/w_n_fplx_00.h"
#include "runtime/gui/window.h"

namespace frm {

void registerWorkspaceClasses()
{
    uo_a_workspace::registerClass();
    uo_n_workspace::registerClasses();
    for (auto kind : {w_n_fplx::Kind::Grid, w_n_fplx::Kind::GridTwin, w_n_fplx::Kind::Invoice})
        rt::registerWindowClass(w_n_fplx::classNameOf(kind), [kind] { return std::make_unique<w_n_fplx>(kind); });
    rt::registerWindowClass("w_n_fplx_00", [] { return std::make_unique<w_n_fplx_00>(); });
}

} // namespace frm
