#pragma once
// The settings file "ini/config.ini" of the installation (shared by the
// frame, the module program, the upgrade program and the companion program),
// the proxy-type table, the cipher of the stored proxy password, and the
// database backup.
//
// Every read opens the file anew (nothing is cached), removes surrounding
// blanks and never creates the file; every write changes one key at once and
// keeps every other line of the file byte for byte (see runtime/profile.h).
//
// The proxy password (UPGRADE/UserPasswd) is kept sealed by the secret-text
// service (authenticated encryption under the installation's own key, see
// services/secret_text.h). A stored value that does not open is an error the
// caller shows, never an empty password. A value still in the old form (the
// hex text of the library Mordax) is read once and stored again sealed.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/secret_text.h"


class nvo_profile {
public:
    nvo_profile();

    // --- profile operations (file relative to the installation folder, or absolute)
    std::string of_profilestring(const std::string& as_filename, std::string_view as_section,
                                 std::string_view as_key, std::string_view as_default) const;
    int of_profileint(const std::string& as_filename, std::string_view as_section, std::string_view as_key,
                      int ai_default) const;
    bool of_setprofilestring(const std::string& as_filename, std::string_view as_section, std::string_view as_key,
                             std::string_view as_value) const;

    // --- database maintenance
    // Compacts `as_source_mdbname` into `as_target_dir`/`as_target_mdbname`:
    // the copy is written to a temporary file beside the target, checked, and
    // only then renamed over an earlier backup, so a failure never costs the
    // old backup. A target that is the source itself is refused. With
    // ab_replace the checked copy is then written back into the source through
    // the database engine in one unit of work; when that fails the result is
    // false and the source is left as it was (the backup stays). The password arguments are kept for the callers;
    // the database files carry no password of their own.
    bool of_compactandrepairaccessdb(const std::string& as_source_mdbname, const std::string& as_source_password,
                                     const std::string& as_target_dir, const std::string& as_target_mdbname,
                                     const std::string& as_target_password, bool ab_replace, bool ab_tip) const;
    // The installation's database into "backup.mdb" in the BackupPath folder.
    bool of_backup_database() const;

    // --- proxy types
    int of_proxy_get_state(std::string_view as_proxytype) const;
    int of_proxy_get_value(std::string_view as_proxytype) const;
    void of_proxy_set_value();
    bool of_proxy_get_use(std::string_view as_proxytype) const;
    // The texts of the types in use, in table order.
    std::vector<std::string> proxyTypes() const;
    // The table's own text of the type named by as_proxytype ("直连" when none).
    std::string proxyTypeText(std::string_view as_proxytype) const;

    // --- password cipher; false leaves the text as it was
    // The sealed form of the password (the empty text stays empty).
    bool of_cipher_enc(std::string& as_password) const;
    // The password of a sealed form, or of a form stored the old way.
    bool of_cipher_des(std::string& as_password) const;

    // --- keys of section UPGRADE
    std::string of_upgrade_read_porttype() const;
    std::string of_upgrade_read_proxyhost() const;
    std::string of_upgrade_read_proxyport() const;
    std::string of_upgrade_read_proxytype() const;
    std::string of_upgrade_read_timeoutsec() const;
    std::string of_upgrade_read_username() const;
    // The proxy password in clear text (empty when none is set). False when
    // the stored value cannot be deciphered or verified: as_password is then
    // empty and as_returninfo holds the text to show the clerk.
    bool of_upgrade_read_userpasswd(std::string& as_password, std::string& as_returninfo) const;
    bool of_upgrade_write_porttype(std::string_view as_value) const;
    bool of_upgrade_write_proxyhost(std::string_view as_value) const;
    bool of_upgrade_write_proxyport(std::string_view as_value) const;
    bool of_upgrade_write_proxytype(std::string_view as_value) const;
    bool of_upgrade_write_timeoutsec(std::string_view as_value) const;
    bool of_upgrade_write_username(std::string_view as_value) const;
    // False, with nothing stored, when the password cannot be enciphered.
    bool of_upgrade_write_userpasswd(std::string_view as_value) const;
    std::string of_upgrade_read_uploadhost() const;
    bool of_upgrade_write_uploadhost(std::string_view as_value) const;
    std::string of_upgrade_read_uploadport() const;
    bool of_upgrade_write_uploadport(std::string_view as_value) const;
    std::string of_upgrade_read_uploadtype() const;
    bool of_upgrade_write_uploadtype(std::string_view as_value) const;
    std::string of_upgrade_read_tips() const;
    bool of_upgrade_write_tips(std::string_view as_value) const;

    // The connection keys of section UPGRADE as the frame's and the upgrade
    // program's transfer objects both take them; `userpasswd` is empty when
    // the stored password cannot be opened (never an empty password).
    struct UpgradeConnection {
        std::string uploadhost, uploadport, uploadtype, proxytype, proxyhost, proxyport, username, tips;
        std::optional<std::string> userpasswd;
    };
    UpgradeConnection of_upgrade_read_connection() const;
    // The nine keys (UploadHost, UploadPort, UploadType, ProxyType, ProxyHost,
    // ProxyPort, UserName, UserPasswd sealed, Tips) in one write of the file:
    // all of them or, when the password cannot be sealed (or is missing) or
    // the file cannot be written, none.
    bool of_upgrade_write_connection(const UpgradeConnection& c) const;

    // --- keys of section TOLVMERN
    std::string of_tolvmern_read_backuppath() const;
    bool of_tolvmern_write_backuppath(std::string_view as_value) const;
    std::string of_tolvmern_read_style() const;
    bool of_tolvmern_write_style(std::string_view as_value) const;
    std::string of_tolvmern_read_upload() const;
    bool of_tolvmern_write_upload(std::string_view as_value) const;
    std::string of_tolvmern_read_upgrade() const;
    bool of_tolvmern_write_upgrade(std::string_view as_value) const;
    // Only the companion program reads and writes Auto.
    std::string of_tolvmern_read_auto() const;
    bool of_tolvmern_write_auto(std::string_view as_value) const;

    // The settings file, relative to the installation folder.
    const std::string& inifile() const { return is_inifile; }

private:
    std::string read(std::string_view section, std::string_view key, std::string_view def = {}) const;
    bool write(std::string_view section, std::string_view key, std::string_view value) const;
    int findProxy(std::string_view as_proxytype) const;
    enum class StoredForm { Sealed, Old };
    svc::SecretStatus openPassword(const std::string& stored, std::string& plain, StoredForm& form) const;

    std::array<std::string, 10> is_proxytype;
    std::array<int, 10> ii_proxyvalue{};
    std::array<int, 10> ii_proxystate{};
    std::array<bool, 10> ib_proxyuse{};
    std::string is_inifile = ".\\ini\\config.ini";
};

namespace svc {
// Test seam of the backup: called once the checked copy exists and before it
// replaces the old backup; false abandons the backup as an interruption would.
extern std::function<bool()> backupBeforeRenameHook;
}

