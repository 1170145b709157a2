// Row copying between data stores, and digit edit masks.
#include "services/nvo_auxifunc.h"

#include "runtime/messagebox.h"

#include <stdexcept>

namespace {

long countOf(const rt::DataStore& ds, rt::Buffer b)
{
    switch (b) {
    case rt::Buffer::Primary: return ds.rowcount();
    case rt::Buffer::Filter: return ds.filteredcount();
    case rt::Buffer::Delete: return ds.deletedcount();
    }
    return 0;
}

std::optional<int> copyRows(rt::DataStore& source, std::optional<long> startrow, std::optional<long> endrow,
                             std::optional<rt::Buffer> copybuffer, rt::DataStore& target,
                             std::optional<long> beforerow, std::optional<rt::Buffer> targetbuffer)
{
    if (!startrow || !endrow || !copybuffer || !beforerow || !targetbuffer) return std::nullopt;
    const long first = std::min(*startrow, *endrow);
    const long last = std::max(*startrow, *endrow);

    const long n = countOf(target, *targetbuffer);
    long before = *beforerow;
    if (before > n || n == 0) before = 0;
    else if (before < 0) before = 1;

    for (long k = first; k <= last; ++k) {
        if (k < 1 || k > countOf(source, *copybuffer)) continue;
        const bool staged = *targetbuffer != rt::Buffer::Primary;
        const long newRow = target.insertrow(staged ? 0 : before);
        if (newRow < 1) continue;
        for (int i = 1; i <= source.columnCount(); ++i) {
            const std::string name = source.columnName(i);
            for (int j = 1; j <= target.columnCount(); ++j) {
                if (target.columnName(j) != name) continue;
                target.setitem(newRow, j, source.getitem(k, i, *copybuffer));
            }
        }
        // The staging row moves (not copies) into the filter or delete
        // buffer, so it never stays in the primary buffer to be inserted by a
        // later update.
        if (staged) target.rowsmove(newRow, newRow, rt::Buffer::Primary, target, before, *targetbuffer);
    }
    return 1;
}

} // namespace

std::optional<int> nvo_auxifunc::of_rowscopy(rt::DataStore& source, std::optional<long> startrow,
                                             std::optional<long> endrow, std::optional<rt::Buffer> copybuffer,
                                             rt::DataStore& target, std::optional<long> beforerow,
                                             std::optional<rt::Buffer> targetbuffer) const
{
    return copyRows(source, startrow, endrow, copybuffer, target, beforerow, targetbuffer);
}

// --- edit masks ----------------------------------------------------------------------

namespace {

// Pairs of column name and digit count. An odd count leaves a name without a
// length: like the run time's array-bounds error it stops here, before the
// data window is touched.
std::string maskModification(const std::vector<std::string>& as_param)
{
    if (as_param.size() % 2 != 0) throw std::out_of_range("of_fphm_setmask: a column name without its length");
    std::string spec;
    for (std::size_t i = 0; i + 1 < as_param.size(); i += 2) {
        const long long n = rt::Value(as_param[i + 1]).toLong();
        const std::string mask(n > 0 ? static_cast<std::size_t>(n) : 0, '#');
        spec += as_param[i] + ".editmask.mask = \"" + mask + "\" ";
    }
    return spec;
}

bool maskAnswer(const std::string& answer)
{
    if (answer.empty()) return true;
    rt::messagebox("错误信息", "修改数据格式失败！", rt::Icon::StopSign, rt::Buttons::OK);
    return false;
}

} // namespace

bool nvo_auxifunc::of_fphm_setmask(rt::DataStore& adw_win, const std::vector<std::string>& as_param) const
{
    return maskAnswer(adw_win.modify(maskModification(as_param)));
}

