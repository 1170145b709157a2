#include "frame/user_credentials.h"

namespace frm {

std::optional<std::string> readUserCredential(rt::Transaction& tx, const std::string& yhmc)
{
    auto row = tx.selectInto("select yhkl from tn000003 where yhmc = ?", {rt::Value(yhmc)}, {rt::ColType::String});
    if (!row) return std::nullopt;
    const rt::Value& v = (*row)[0];
    return v.isNull() ? std::string() : v.toString();
}

} // namespace frm
