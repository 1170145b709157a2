#include "services/nvo_profile.h"

#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "runtime/profile.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "services/datasource.h"
#include "services/install_path.h"
#include "services/module_globals.h"
#include "libs/mordax/mordax.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr const char* kUpgrade = "UPGRADE";
constexpr const char* kTolvmern = "TOLVMERN";
// Bound into the sealed password: a sealed value copied from elsewhere does not open here.
constexpr std::string_view kPasswordPurpose = "config.ini/UPGRADE/UserPasswd";
constexpr std::string_view kPasswordName = "代理密码";

} // namespace

nvo_profile::nvo_profile() { of_proxy_set_value(); }

// ----------------------------------------------------------- profile calls

std::string nvo_profile::of_profilestring(const std::string& as_filename, std::string_view as_section,
                                          std::string_view as_key, std::string_view as_default) const
{
    auto path = svc::installOrAbsolutePath(as_filename);
    if (!path)
        return std::string(as_default);
    return rt::profileString(*path, as_section, as_key, as_default);
}

int nvo_profile::of_profileint(const std::string& as_filename, std::string_view as_section, std::string_view as_key,
                               int ai_default) const
{
    auto path = svc::installOrAbsolutePath(as_filename);
    if (!path)
        return ai_default;
    return rt::profileInt(*path, as_section, as_key, ai_default);
}

bool nvo_profile::of_setprofilestring(const std::string& as_filename, std::string_view as_section,
                                      std::string_view as_key, std::string_view as_value) const
{
    auto path = svc::installOrAbsolutePath(as_filename);
    return path && rt::setProfileString(*path, as_section, as_key, as_value);
}

std::string nvo_profile::read(std::string_view section, std::string_view key, std::string_view def) const
{
    return rt::trim(of_profilestring(is_inifile, section, key, def));
}

bool nvo_profile::write(std::string_view section, std::string_view key, std::string_view value) const
{
    return of_setprofilestring(is_inifile, section, key, value);
}

// ------------------------------------------------------------- key accessors

std::string nvo_profile::of_upgrade_read_porttype() const { return read(kUpgrade, "PortType", "2"); }
std::string nvo_profile::of_upgrade_read_proxyhost() const { return read(kUpgrade, "ProxyHost"); }
std::string nvo_profile::of_upgrade_read_proxyport() const { return read(kUpgrade, "ProxyPort"); }
std::string nvo_profile::of_upgrade_read_proxytype() const { return read(kUpgrade, "ProxyType", "直连"); }
std::string nvo_profile::of_upgrade_read_timeoutsec() const { return read(kUpgrade, "TimeOutSec"); }
std::string nvo_profile::of_upgrade_read_username() const { return read(kUpgrade, "UserName"); }
std::string nvo_profile::of_upgrade_read_uploadhost() const { return read(kUpgrade, "UploadHost"); }
std::string nvo_profile::of_upgrade_read_uploadport() const { return read(kUpgrade, "UploadPort"); }
std::string nvo_profile::of_upgrade_read_uploadtype() const { return read(kUpgrade, "UploadType"); }
std::string nvo_profile::of_upgrade_read_tips() const { return read(kUpgrade, "Tips"); }

nvo_profile::UpgradeConnection nvo_profile::of_upgrade_read_connection() const
{
    UpgradeConnection c;
    c.uploadhost = of_upgrade_read_uploadhost();
    c.uploadport = of_upgrade_read_uploadport();
    c.uploadtype = of_upgrade_read_uploadtype();
    c.proxytype = of_upgrade_read_proxytype();
    c.proxyhost = of_upgrade_read_proxyhost();
    c.proxyport = of_upgrade_read_proxyport();
    c.username = of_upgrade_read_username();
    std::string password, why;
    if (of_upgrade_read_userpasswd(password, why)) c.userpasswd = std::move(password);
    c.tips = of_upgrade_read_tips();
    return c;
}

bool nvo_profile::of_upgrade_write_connection(const UpgradeConnection& c) const
{
    if (!c.userpasswd)
        return false;
    std::string sealed = *c.userpasswd;
    if (!of_cipher_enc(sealed)) {
        rt::wipeText(sealed);
        return false;
    }
    auto path = svc::installOrAbsolutePath(is_inifile);
    if (!path)
        return false;
    std::vector<std::pair<std::string, std::string>> keys = {
        {"UploadHost", c.uploadhost}, {"UploadPort", c.uploadport}, {"UploadType", c.uploadtype},
        {"ProxyType", c.proxytype},   {"ProxyHost", c.proxyhost},   {"ProxyPort", c.proxyport},
        {"UserName", c.username},     {"UserPasswd", sealed},       {"Tips", c.tips},
    };
    return rt::setProfileStrings(*path, kUpgrade, keys);
}

bool nvo_profile::of_upgrade_write_porttype(std::string_view v) const { return write(kUpgrade, "PortType", v); }
bool nvo_profile::of_upgrade_write_proxyhost(std::string_view v) const { return write(kUpgrade, "ProxyHost", v); }
bool nvo_profile::of_upgrade_write_proxyport(std::string_view v) const { return write(kUpgrade, "ProxyPort", v); }
bool nvo_profile::of_upgrade_write_proxytype(std::string_view v) const { return write(kUpgrade, "ProxyType", v); }
bool nvo_profile::of_upgrade_write_timeoutsec(std::string_view v) const { return write(kUpgrade, "TimeOutSec", v); }
bool nvo_profile::of_upgrade_write_username(std::string_view v) const { return write(kUpgrade, "UserName", v); }
bool nvo_profile::of_upgrade_write_uploadhost(std::string_view v) const { return write(kUpgrade, "UploadHost", v); }
bool nvo_profile::of_upgrade_write_uploadport(std::string_view v) const { return write(kUpgrade, "UploadPort", v); }
bool nvo_profile::of_upgrade_write_uploadtype(std::string_view v) const { return write(kUpgrade, "UploadType", v); }
bool nvo_profile::of_upgrade_write_tips(std::string_view v) const { return write(kUpgrade, "Tips", v); }

std::string nvo_profile::of_tolvmern_read_backuppath() const { return read(kTolvmern, "BackupPath"); }
std::string nvo_profile::of_tolvmern_read_style() const { return read(kTolvmern, "Style"); }
std::string nvo_profile::of_tolvmern_read_upload() const { return read(kTolvmern, "Upload"); }
std::string nvo_profile::of_tolvmern_read_upgrade() const { return read(kTolvmern, "Upgrade"); }
std::string nvo_profile::of_tolvmern_read_auto() const { return read(kTolvmern, "Auto"); }
bool nvo_profile::of_tolvmern_write_backuppath(std::string_view v) const { return write(kTolvmern, "BackupPath", v); }
bool nvo_profile::of_tolvmern_write_style(std::string_view v) const { return write(kTolvmern, "Style", v); }
bool nvo_profile::of_tolvmern_write_upload(std::string_view v) const { return write(kTolvmern, "Upload", v); }
bool nvo_profile::of_tolvmern_write_upgrade(std::string_view v) const { return write(kTolvmern, "Upgrade", v); }
bool nvo_profile::of_tolvmern_write_auto(std::string_view v) const { return write(kTolvmern, "Auto", v); }

bool nvo_profile::of_upgrade_read_userpasswd(std::string& as_password, std::string& as_returninfo) const
{
    rt::wipeText(as_password);
    as_returninfo.clear();
    std::string stored = read(kUpgrade, "UserPasswd");
    std::string plain;
    StoredForm form = StoredForm::Sealed;
    svc::SecretStatus status = openPassword(stored, plain, form);
    if (status != svc::SecretStatus::Ok) {
        as_returninfo = svc::secretFailureText(status, kPasswordName);
        return false;
    }
    // The old form is read this once: from now on the file holds the sealed
    // one. Should that store fail, the old value stays for the next read.
    if (form == StoredForm::Old)
        of_upgrade_write_userpasswd(plain);
    as_password = std::move(plain);
    return true;
}

bool nvo_profile::of_upgrade_write_userpasswd(std::string_view as_value) const
{
    std::string s(as_value);
    if (!of_cipher_enc(s)) {
        rt::wipeText(s);
        return false;
    }
    return write(kUpgrade, "UserPasswd", s);
}

// ------------------------------------------------------------- proxy types

void nvo_profile::of_proxy_set_value()
{
    for (int i = 0; i < 10; ++i) {
        is_proxytype[i].clear();
        ii_proxyvalue[i] = -1;
        ii_proxystate[i] = -1;
        ib_proxyuse[i] = false;
    }
    struct Row {
        const char* text;
        int value, state;
        bool use;
    };
    static const Row rows[] = {{"HTTP", 0, 0, true}, {"SOCK4", 1, 0, true}, {"SOCK5", 2, 1, true}, {"直连", 3, 0, false}};
    for (int i = 0; i < 4; ++i) {
        is_proxytype[i] = rows[i].text;
        ii_proxyvalue[i] = rows[i].value;
        ii_proxystate[i] = rows[i].state;
        ib_proxyuse[i] = rows[i].use;
    }
}

int nvo_profile::findProxy(std::string_view as_proxytype) const
{
    std::string wanted = rt::upper(rt::trim(as_proxytype));
    for (int i = 0; i < 10; ++i) {
        if (ii_proxystate[i] < 0)
            continue;
        if (rt::upper(is_proxytype[i]) == wanted)
            return i;
    }
    return -1;
}

int nvo_profile::of_proxy_get_state(std::string_view t) const
{
    int i = findProxy(t);
    return i < 0 ? -1 : ii_proxystate[i];
}

int nvo_profile::of_proxy_get_value(std::string_view t) const
{
    int i = findProxy(t);
    return i < 0 ? -1 : ii_proxyvalue[i];
}

bool nvo_profile::of_proxy_get_use(std::string_view t) const
{
    int i = findProxy(t);
    return i >= 0 && ib_proxyuse[i];
}

std::vector<std::string> nvo_profile::proxyTypes() const
{
    std::vector<std::string> r;
    for (int i = 0; i < 10; ++i)
        if (ii_proxystate[i] >= 0)
            r.push_back(is_proxytype[i]);
    return r;
}

std::string nvo_profile::proxyTypeText(std::string_view as_proxytype) const
{
    int i = findProxy(as_proxytype);
    return i < 0 ? std::string("直连") : is_proxytype[i];
}

// --------------------------------------------------------- password cipher

bool nvo_profile::of_cipher_enc(std::string& as_password) const
{
    auto sealed = svc::sealSecret(as_password, kPasswordPurpose);
    if (!sealed)
        return false;
    rt::wipeText(as_password);
    as_password = std::move(*sealed);
    return true;
}

bool nvo_profile::of_cipher_des(std::string& as_password) const
{
    std::string plain;
    StoredForm form = StoredForm::Sealed;
    if (openPassword(as_password, plain, form) != svc::SecretStatus::Ok)
        return false;
    as_password = std::move(plain);
    return true;
}

svc::SecretStatus nvo_profile::openPassword(const std::string& stored, std::string& plain, StoredForm& form) const
{
    form = StoredForm::Sealed;
    auto opened = svc::openSecret(stored, kPasswordPurpose);
    if (opened.status != svc::SecretStatus::NotSealed) {
        plain = std::move(opened.text);
        return opened.status;
    }
    // The old form: hex text of Mordax's triple DES, which proves nothing
    // about who wrote it; it only has to give back a GBK text.
    form = StoredForm::Old;
    if (stored.find('\0') != std::string::npos)
        return svc::SecretStatus::Damaged;
    std::string out((stored.size() / 2 + 8) / 8 * 8 + 9, '\0');
    if (DesDe(stored.c_str(), out.data(), out.size()) != MORDAX_OK) {
        rt::wipeText(out);
        return svc::SecretStatus::Damaged;
    }
    out.resize(std::char_traits<char>::length(out.c_str()));
    svc::SecretStatus status = svc::SecretStatus::Ok;
    if (auto text = rt::tryFromGbk(out))
        plain = std::move(*text);
    else
        status = svc::SecretStatus::Damaged;
    rt::wipeText(out);
    return status;
}

// ------------------------------------------------------- backup and compaction

namespace {

// Connections go through rt::Transaction so that the collation of the
// amount columns is there: without it SQLite cannot read such a schema.
bool integrityOk(const std::string& file)
{
    rt::Transaction tx;
    if (!tx.connect(file))
        return false;
    auto c = tx.query("PRAGMA integrity_check", {}, {rt::ColType::String});
    std::vector<std::string> lines;
    while (c.next())
        lines.push_back(c.value(0).toString());
    c.close();
    tx.disconnect();
    return lines == std::vector<std::string>{"ok"};
}

bool syncFile(const std::string& file)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void syncDir(const fs::path& dir)
{
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A name beside `target` that does not exist yet (VACUUM INTO refuses an existing file).
std::string freshNameBeside(const fs::path& target)
{
    for (int i = 0; i < 1000; ++i) {
        fs::path p = target;
        p += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(i);
        std::error_code ec;
        if (!fs::exists(p, ec) && !ec)
            return p.string();
    }
    return {};
}

// Writes the checked copy back into the live database through the engine,
// not by renaming a file over it: connections still open on the database
// (this program's own among them) then go on with the new content, where a
// renamed file would leave them writing into the unlinked old one. The
// engine does it in one unit of work with its journal beside the file, so a
// failure part-way (a folder that refuses the journal, a full disk, a lock)
// rolls back and leaves the live file as it was.
bool copyBackInto(const std::string& copy, const std::string& live)
{
    rt::Transaction from, to;
    if (!from.connect(copy) || !to.connect(live))
        return false;
    sqlite3_backup* b = sqlite3_backup_init(to.dbhandle(), "main", from.dbhandle(), "main");
    if (!b)
        return false;
    const int step = sqlite3_backup_step(b, -1);
    const int finish = sqlite3_backup_finish(b);
    return step == SQLITE_DONE && finish == SQLITE_OK;
}

} // namespace

namespace svc {
std::function<bool()> backupBeforeRenameHook;
}

bool nvo_profile::of_compactandrepairaccessdb(const std::string& as_source_mdbname,
                                              const std::string& /*as_source_password*/,
                                              const std::string& as_target_dir, const std::string& as_target_mdbname,
                                              const std::string& /*as_target_password*/, bool ab_replace,
                                              bool ab_tip) const
{
    auto source = svc::installOrAbsolutePath(as_source_mdbname);
    std::error_code ec;
    if (!source || !fs::is_regular_file(*source, ec)) {
        if (ab_tip)
            rt::messagebox("错误信息", "源数据库文件不存在！", rt::Icon::StopSign, rt::Buttons::OK);
        return false;
    }
    if (as_target_dir.empty() || as_target_mdbname.empty())
        return false;
    std::string dirText = as_target_dir;
    for (char& c : dirText)
        if (c == '\\')
            c = '/';
    auto dir = svc::installOrAbsolutePath(dirText);
    if (!dir)
        return false;
    if (!fs::is_directory(*dir, ec)) {
        fs::create_directories(*dir, ec);
        if (ec || !fs::is_directory(*dir, ec))
            return false;
    }
    std::string name = as_target_mdbname;
    for (char& c : name)
        if (c == '\\')
            c = '/';
    if (name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    fs::path target = fs::path(*dir) / name;
    // Writing the backup over the database itself would destroy it.
    if (fs::exists(target, ec) && fs::equivalent(target, *source, ec))
        return false;
    if (fs::weakly_canonical(target, ec) == fs::weakly_canonical(*source, ec))
        return false;

    std::string temp = freshNameBeside(target);
    if (temp.empty())
        return false;
    auto discard = [&] {
        std::error_code e;
        fs::remove(temp, e);
        return false;
    };
    {
        rt::Transaction src;
        if (!src.connect(*source))
            return discard();
        // VACUUM runs outside any unit of work, so straight on the handle.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(src.dbhandle(), "VACUUM INTO ?", -1, &st, nullptr) != SQLITE_OK)
            return discard();
        sqlite3_bind_text(st, 1, temp.c_str(), -1, SQLITE_TRANSIENT);
        int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            return discard();
    }
    if (!integrityOk(temp) || !syncFile(temp))
        return discard();
    if (svc::backupBeforeRenameHook && !svc::backupBeforeRenameHook())
        return discard();
    if (std::rename(temp.c_str(), target.c_str()) != 0)
        return discard();
    syncDir(target.parent_path());

    if (ab_replace && !copyBackInto(target.string(), *source))
        return false;
    return true;
}

bool nvo_profile::of_backup_database() const
{
    auto ds = svc::lookupDataSource("tolvmern" + gs_database_version);
    if (!ds)
        return false;
    return of_compactandrepairaccessdb(ds->database, ds->password, of_tolvmern_read_backuppath(), "backup.mdb",
                                       ds->password, true, false);
}
