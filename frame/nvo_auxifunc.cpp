#include "frame/nvo_auxifunc.h"

#include "runtime/default_program.h"
#include "runtime/file_dialog.h"
#include "runtime/gui/window.h"
#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "runtime/registry.h"
#include "runtime/text.h"
#include "services/module_globals.h"
#include "services/spreadsheet_export.h"

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace frm {

namespace {

// Whether a new file can take the place of `path`: the workbook is written
// beside it and renamed over it, which needs a writable folder and a plain
// file in the way.
bool replaceable(const fs::path& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    const fs::path dir = fs::absolute(path, ec).parent_path();
    return !ec && ::access(dir.c_str(), W_OK) == 0;
}

} // namespace

std::string nvo_auxifunc::of_get_systemdir() const
{
    if (auto dir = rt::registryGet(rt::installKeyPath(gs_database_version), "installdir")) return *dir;
    return rt::installDir();
}

void nvo_auxifunc::of_write_report(const Text&, const Text& as_fplx, const Text& as_skpbh,
                                   const std::optional<rt::Date>& as_date, const Text& as_fpdm, const Text& as_fphm,
                                   const Text& as_front, const Text& as_after) const
{
    writeReport("tolv", as_fplx, as_skpbh, as_date, as_fpdm, as_fphm, as_front, as_after);
}

bool nvo_auxifunc::of_saveto_excel(rt::DataStore& ads_data, const Text& as_title, const Text& as_param) const
{
    const std::string title = rt::trim(as_title.value_or(std::string()));
    const std::string param = rt::trim(as_param.value_or(std::string()));
    if (ads_data.rowcount() < 1) {
        rt::messagebox("提示信息", "没有找到符合条件的数据！", rt::Icon::Exclamation);
        return false;
    }
    std::string path, file;
    if (rt::getfilesavename("保存文件", path, file, "xlsx", "Excel文件(*.xlsx),*.xlsx") != 1) return false;
    std::error_code ec;
    if (fs::exists(path, ec)) {
        if (rt::messagebox("提示信息", path + " 已经存在，是否覆盖？", rt::Icon::Exclamation, rt::Buttons::YesNo,
                           2) != 1)
            return false;
        // The old file goes only when the new one is complete; one that
        // could not be replaced is reported before any work.
        if (!replaceable(path)) {
            rt::messagebox("出错信息",
                           "文件：" + path + " 删除失败；\r\n请确定磁盘未满或未被写保护且文件未被使用！",
                           rt::Icon::StopSign);
            return false;
        }
    }
    bool saved = false;
    {
        rt::HourGlass busy;
        saved = fiservices::saveListWorkbook(ads_data, title, param, path,
                                             {fiservices::HeaderCount::Characters, true});
    }
    if (!saved) {
        rt::messagebox("出错信息", "保存数据失败", rt::Icon::StopSign);
        return false;
    }
    if (rt::messagebox("提示信息", "数据已经保存成功，是否现在查看保存结果？", rt::Icon::Exclamation,
                       rt::Buttons::YesNo, 2) == 1)
        rt::openWithDefaultProgram(path);
    return true;
}

} // namespace frm
