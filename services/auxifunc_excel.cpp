// The spreadsheet export of nvo_auxifunc: the questions and dialogs around
// the workbook writer.
#include "services/nvo_auxifunc.h"

#include "runtime/default_program.h"
#include "runtime/file_dialog.h"
#include "runtime/gui/window.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "services/spreadsheet_export.h"

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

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

bool nvo_auxifunc::of_saveto_excel(rt::DataStore& ads_data, const Text& as_title, const Text& as_param) const
{
    return saveToExcel(ads_data, as_title, as_param, ExportManner{});
}

bool nvo_auxifunc::saveToExcel(rt::DataStore& ads_data, const Text& as_title, const Text& as_param,
                               const ExportManner& manner) const
{
    const rt::Icon note = manner.exclamation ? rt::Icon::Exclamation : rt::Icon::Information;
    const std::string title = rt::trim(as_title.value_or(std::string()));
    const std::string param = rt::trim(as_param.value_or(std::string()));
    if (ads_data.rowcount() < 1) {
        rt::messagebox("提示信息", "没有找到符合条件的数据！", note);
        return false;
    }
    std::string path, file;
    if (rt::getfilesavename("保存文件", path, file, "xlsx", "Excel文件(*.xlsx),*.xlsx") != 1) return false;
    std::error_code ec;
    if (fs::exists(path, ec)) {
        if (rt::messagebox("提示信息", path + " 已经存在，是否覆盖？", note, rt::Buttons::YesNo, 2) != 1) return false;
        // The old file goes only when the new one is complete; one that
        // could not be replaced is reported before any work.
        if (manner.reportUnreplaceable && !replaceable(path)) {
            rt::messagebox("出错信息",
                           "文件：" + path + " 删除失败；\r\n请确定磁盘未满或未被写保护且文件未被使用！",
                           rt::Icon::StopSign);
            return false;
        }
    }

    fiservices::ExportStyle style;
    style.stateNouns = manner.stateNouns;
    style.headerCount =
        manner.headerCountsCharacters ? fiservices::HeaderCount::Characters : fiservices::HeaderCount::GbkBytes;
    bool saved = false;
    {
        rt::HourGlass busy;
        saved = fiservices::saveListWorkbook(ads_data, title, param, path, style);
    }
    if (!saved) {
        rt::messagebox("出错信息", "保存数据失败", rt::Icon::StopSign);
        return false;
    }
    if (rt::messagebox("提示信息", "数据已经保存成功，是否现在查看保存结果？", note, rt::Buttons::YesNo, 2) == 1)
        rt::openWithDefaultProgram(path);
    return true;
}
