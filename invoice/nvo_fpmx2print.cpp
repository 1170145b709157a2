#include "invoice/nvo_fpmx2print.h"

#include "invoice/module_globals.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "runtime/unit_of_work.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

const char* const kRead = "SELECT xmxx FROM tn000022 WHERE Ucase ( fpbm ) = ? AND Ucase ( xmlx ) = ?";
const char* const kChange = "update tn000022 SET xmxx = ? WHERE Ucase ( fpbm ) = ? AND Ucase ( xmlx ) = ?";
const char* const kAdd = "INSERT INTO tn000022 ( fpbm , xmlx , xmxx ) VALUES ( ? , ? , ? )";

// Settings are whole numbers; a fraction is dropped.
int toInteger(double v)
{
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(std::trunc(v), double(INT_MIN), double(INT_MAX)));
}

} // namespace

struct nvo_fpmx2print::Stored {
    enum class State { Failed, Missing, Found } state = State::Failed;
    std::optional<double> value;
    // What the row means for its item: its value, or the default when it is
    // missing, null or negative, or could not be read.
    double effective(double fallback) const
    {
        return state == State::Found && value && *value >= 0 ? *value : fallback;
    }
};

nvo_fpmx2print::nvo_fpmx2print() : tx_(&rt::sqlca()) {}
nvo_fpmx2print::nvo_fpmx2print(rt::Transaction& tx) : tx_(&tx) {}

nvo_fpmx2print::Stored nvo_fpmx2print::read(const std::string& code, const std::string& key)
{
    Stored s;
    const auto row = tx_->selectInto(kRead, {rt::Value(code), rt::Value(key)}, {rt::ColType::Number});
    if (row) {
        s.state = Stored::State::Found;
        if (!row->empty() && !(*row)[0].isNull()) s.value = (*row)[0].toDouble();
    } else if (tx_->sqlcode == 100) {
        s.state = Stored::State::Missing;
    }
    return s;
}

bool nvo_fpmx2print::write(const char* sql, const rt::Params& params)
{
    return rt::writeInOwnUnit(*tx_, [&] { return tx_->execute(sql, params) == 0 && tx_->sqlnrows > 0; });
}

double nvo_fpmx2print::of_read_printer_value(const std::string& as_fpbm, const std::string& as_xmlx,
                                             double adc_default)
{
    const std::string code = rt::upper(as_fpbm), key = rt::upper(as_xmlx);
    const Stored s = read(code, key);
    if (s.state == Stored::State::Missing) write(kAdd, {rt::Value(code), rt::Value(key), rt::Value(adc_default)});
    return s.effective(adc_default);
}

double nvo_fpmx2print::of_update_printer_value(const std::string& as_fpbm, const std::string& as_xmlx,
                                               double adc_xmxx, double adc_default)
{
    const std::string code = rt::upper(as_fpbm), key = rt::upper(as_xmlx);
    const Stored s = read(code, key);
    if (s.state == Stored::State::Failed) return adc_default;
    // A negative margin would read back as the default, and the print layout
    // knows no paper beyond 41: keep what is stored.
    const bool paper = key == rt::upper(is_papersize);
    if (std::isnan(adc_xmxx) || adc_xmxx < 0 || (paper && adc_xmxx > 41)) return s.effective(adc_default);

    if (s.state == Stored::State::Found) {
        if (write(kChange, {rt::Value(adc_xmxx), rt::Value(code), rt::Value(key)})) return adc_xmxx;
        // The change was undone: answer what the table holds now.
        return read(code, key).effective(adc_default);
    }
    if (write(kAdd, {rt::Value(code), rt::Value(key), rt::Value(adc_xmxx)})) return adc_xmxx;
    return adc_default;
}

void nvo_fpmx2print::eachItem(int& ai_top, int& ai_bottom, int& ai_left, int& ai_right, int& ai_papersize,
                              const std::function<double(const std::string&, double, int)>& step)
{
    struct Item {
        int& arg;
        const std::string& key;
        double fallback;
    };
    for (const Item& i : {Item{ai_top, is_top, idc_top}, Item{ai_bottom, is_bottom, idc_bottom},
                          Item{ai_left, is_left, idc_left}, Item{ai_right, is_right, idc_right},
                          Item{ai_papersize, is_papersize, idc_papersize}})
        i.arg = toInteger(step(i.key, i.fallback, i.arg));
}

void nvo_fpmx2print::of_initial_printer_value(int& ai_top, int& ai_bottom, int& ai_left, int& ai_right,
                                              int& ai_papersize)
{
    eachItem(ai_top, ai_bottom, ai_left, ai_right, ai_papersize, [&](const std::string& key, double fallback, int) {
        return of_read_printer_value(gs_fpbm, key, fallback);
    });
}

void nvo_fpmx2print::of_modify_printer_value(int& ai_top, int& ai_bottom, int& ai_left, int& ai_right,
                                             int& ai_papersize)
{
    eachItem(ai_top, ai_bottom, ai_left, ai_right, ai_papersize,
             [&](const std::string& key, double fallback, int value) {
                 return of_update_printer_value(gs_fpbm, key, value, fallback);
             });
}

void nvo_fpmx2print::of_restore_printer_value(int& ai_top, int& ai_bottom, int& ai_left, int& ai_right,
                                              int& ai_papersize)
{
    eachItem(ai_top, ai_bottom, ai_left, ai_right, ai_papersize, [&](const std::string& key, double fallback, int) {
        return of_update_printer_value(gs_fpbm, key, fallback, fallback);
    });
}

bool nvo_fpmx2print::of_printer_setup(rt::DataStore& ads_data, std::optional<bool> ab_tip,
                                      std::optional<int> ai_top, std::optional<int> ai_bottom,
                                      std::optional<int> ai_left, std::optional<int> ai_right,
                                      std::optional<int> ai_papersize)
{
    const std::string printer = rt::trim(ads_data.describe("DataWindow.Printer"));
    if (printer.empty() || printer == "?") {
        if (ab_tip.value_or(false))
            rt::messagebox("提示信息", "本机没有安装打印机，请先安装打印机！", rt::Icon::Information);
        return false;
    }
    int top = 0, bottom = 0, left = 0, right = 0, paper = 0;
    of_initial_printer_value(top, bottom, left, right, paper);
    auto margin = [](int stored, std::optional<int> extra) {
        return extra && *extra >= 0 ? stored + *extra : stored;
    };
    top = margin(top, ai_top);
    bottom = margin(bottom, ai_bottom);
    left = margin(left, ai_left);
    right = margin(right, ai_right);
    if (ai_papersize && *ai_papersize >= 0 && *ai_papersize <= 41) paper = *ai_papersize;

    // A refused property keeps its old value; the others are still set.
    ads_data.modify("DataWindow.Print.Margin.Top    \t= " + std::to_string(top));
    ads_data.modify("DataWindow.Print.Margin.Bottom\t= " + std::to_string(bottom));
    ads_data.modify("DataWindow.Print.Margin.Left\t\t= " + std::to_string(left));
    ads_data.modify("DataWindow.Print.Margin.Right\t\t= " + std::to_string(right));
    ads_data.modify("DataWindow.Print.Paper.Size\t\t= " + std::to_string(paper));
    return true;
}
