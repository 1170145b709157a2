#include "functions/queries/deciphered_list.h"

#include "device/w_public_wait.h"
#include "runtime/gui/datawindow.h"
#include "runtime/gui/window.h"
#include "runtime/messagebox.h"
#include "runtime/transaction.h"
#include "services/nvo_datades.h"

#include <array>

namespace fifunctions {

ListFill fillDecipheredList(rt::DataStore& ids_retrieve, rt::DataWindow& dw_data, nvo_datades& invo_datades,
                            const std::vector<rt::Value>& args)
{
    ids_retrieve.reset();
    ids_retrieve.sharedataoff();
    long rows = 0;
    bool deciphered = false;
    std::string why;
    {
        rt::HourGlass hourglass;
        w_public_wait wait;
        rt::open(wait);
        rows = ids_retrieve.retrieve(args);
        if (rows < 0) {
            why = ids_retrieve.errorText();
            if (why.empty() && ids_retrieve.transobject()) why = ids_retrieve.transobject()->sqlerrtext;
        }
        if (rows >= 0) {
            const std::array<rt::DataStore*, 1> stores{&ids_retrieve};
            deciphered = invo_datades.of_datastore_dec(stores);
        }
        rt::close(wait);
    }
    if (rows < 0) {
        ids_retrieve.reset();
        ids_retrieve.sharedata(dw_data.store());
        rt::messagebox("错误信息", "读取发票数据失败！" + (why.empty() ? std::string() : "\n" + why), rt::Icon::StopSign);
        return ListFill::RetrieveFailed;
    }
    if (!deciphered) {
        // Some values are still as stored; none of the rows is shown.
        ids_retrieve.reset();
        ids_retrieve.sharedata(dw_data.store());
        rt::messagebox("错误信息", "发票数据解密失败，无法显示查询结果！", rt::Icon::StopSign);
        return ListFill::DecipherFailed;
    }
    ids_retrieve.sharedata(dw_data.store());
    if (rows > 0) return ListFill::Rows;
    rt::messagebox("提示信息", "没有找到符合条件的数据！", rt::Icon::Exclamation);
    return ListFill::NoRows;
}

} // namespace fifunctions
