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

bool nvo_auxifunc::of_saveto_excel(rt::DataStore& ads_data, const Text& as_title, const Text& as_param) const
{
    const std::string title = rt::trim(as_title.value_or(std::string()));
    const std::string param = rt::trim(as_param.value_or(std::string()));
    if (ads_data.rowcount() < 1) {
        rt::messagebox("提示信息", "没有找到符合条件的数据！", rt::Icon::Information);
        return false;
    }
    std::string path, file;
    if (rt::getfilesavename("保存文件", path, file, "xlsx", "Excel文件(*.xlsx),*.xlsx") != 1) return false;
    std::error_code ec;
    if (std::filesystem::exists(path, ec) &&
        rt::messagebox("提示信息", path + " 已经存在，是否覆盖？", rt::Icon::Information, rt::Buttons::YesNo, 2) != 1)
        return false;

    bool saved = false;
    {
        rt::HourGlass busy;
        saved = fiservices::saveListWorkbook(ads_data, title, param, path);
    }
    if (!saved) {
        rt::messagebox("出错信息", "保存数据失败", rt::Icon::StopSign);
        return false;
    }
    if (rt::messagebox("提示信息", "数据已经保存成功，是否现在查看保存结果？", rt::Icon::Information,
                       rt::Buttons::YesNo, 2) == 1)
        rt::openWithDefaultProgram(path);
    return true;
}
