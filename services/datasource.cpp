#include "services/datasource.h"

#include "runtime/installation.h"
#include "runtime/profile.h"
#include "runtime/text.h"
#include "services/install_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace svc {
namespace {

std::optional<std::string> settingsPath() { return rt::installPath(kDataSourceFile); }

void fail(rt::Transaction& tx, std::string text)
{
    tx.sqlcode = -1;
    tx.sqldbcode = 0;
    tx.sqlnrows = 0;
    tx.sqlerrtext = std::move(text);
}

} // namespace

bool isOwnerOnlyFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::optional<DataSource> lookupDataSource(std::string_view name, std::string* error)
{
    auto setError = [&](std::string text) {
        if (error)
            *error = std::move(text);
        return std::nullopt;
    };
    DataSource ds;
    ds.name = std::string(name);
    std::string database = kDefaultDatabase;
    auto file = settingsPath();
    if (!file)
        return setError("数据源设置文件的路径无效");
    struct stat st {};
    if (::stat(file->c_str(), &st) == 0) {
        if (!isOwnerOnlyFile(*file))
            return setError("数据源设置文件 " + std::string(kDataSourceFile) + " 不能对其他用户开放");
        if (auto v = rt::profileValue(*file, name, "Database"); v && !v->empty())
            database = *v;
        if (auto v = rt::profileValue(*file, name, "PWD"))
            ds.password = *v;
    }
    auto path = installOrAbsolutePath(database);
    if (!path)
        return setError("数据源 " + ds.name + " 的数据库路径无效");
    ds.database = *path;
    return ds;
}

bool setDataSource(std::string_view name, std::string_view database, std::string_view password)
{
    auto file = settingsPath();
    if (!file)
        return false;
    // Created owner-only before the first value goes in; later writes keep the mode.
    int fd = ::open(file->c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok && rt::setProfileString(*file, name, "Database", database) &&
           rt::setProfileString(*file, name, "PWD", password);
}

bool connectDataSource(rt::Transaction& tx, std::string_view connectString)
{
    std::string dsn;
    std::optional<std::string> pwd;
    std::size_t pos = 0;
    while (pos <= connectString.size()) {
        std::size_t end = connectString.find(';', pos);
        if (end == std::string_view::npos)
            end = connectString.size();
        std::string_view part = connectString.substr(pos, end - pos);
        std::size_t eq = part.find('=');
        if (eq != std::string_view::npos) {
            std::string key = rt::upper(part.substr(0, eq));
            std::string_view value = part.substr(eq + 1);
            if (key == "DSN")
                dsn = std::string(value);
            else if (key == "PWD")
                pwd = std::string(value);
        }
        pos = end + 1;
    }
    if (dsn.empty()) {
        fail(tx, "未指定数据源名称");
        return false;
    }
    std::string error;
    auto ds = lookupDataSource(dsn, &error);
    if (!ds) {
        fail(tx, error);
        return false;
    }
    if (pwd && !ds->password.empty() && *pwd != ds->password) {
        fail(tx, "数据源 " + dsn + " 的密码不正确");
        return false;
    }
    if (::access(ds->database.c_str(), F_OK) != 0) {
        fail(tx, "数据源 " + dsn + " 的数据库文件不存在");
        return false;
    }
    return tx.connect(ds->database, rt::Transaction::OpenMode::Existing);
}

} // namespace svc
