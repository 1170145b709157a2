// fi-frame-setup: lays out what an installation of the frame needs on this
// machine.
//   fi-frame-setup stamp FILE...          stamps each description's Other
//                                         with its check value (the current
//                                         Other value is the placeholder)
//   fi-frame-setup user NAME TYPE         adds or replaces a user of tn000003;
//                                         the password is read from standard
//                                         input and stored as a salted hash
//   fi-frame-setup setting SECTION KEY VALUE  sets one key of ini/config.ini
//   fi-frame-setup backup-folder FOLDER   stores the frame's backup folder
//                                         (its row of tn000021)
// The installation folder is FI_INSTALL_DIR or the current folder.
#include "frame/frame_globals.h"
#include "frame/nvo_database.h"
#include "runtime/file_bytes.h"
#include "runtime/installation.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "runtime/profile.h"
#include "services/module_description.h"
#include "services/password_hash.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: fi-frame-setup stamp FILE... | user NAME TYPE | setting SECTION KEY VALUE | "
                         "backup-folder FOLDER\n");
    return 2;
}

int stamp(int argc, char** argv)
{
    int rc = 0;
    for (int i = 2; i < argc; ++i) {
        // A folder, a device or a pipe is no description: refused before it is
        // opened, since reading one may never end.
        std::error_code ec;
        if (std::filesystem::exists(argv[i], ec) && !std::filesystem::is_regular_file(argv[i], ec)) {
            std::fprintf(stderr, "%s: not a regular file\n", argv[i]);
            rc = 1;
            continue;
        }
        const rt::FileBytes in = rt::readFileBytes(argv[i]);
        if (!in.ok()) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            rc = 1;
            continue;
        }
        const auto decoded = rt::tryFromGbk(in.bytes);
        if (!decoded) {
            std::fprintf(stderr, "%s: not GBK text\n", argv[i]);
            rc = 1;
            continue;
        }
        const std::string& text = *decoded;
        const std::string placeholder = svc::parseModuleDescription(text).item("Other");
        const std::string stamped = placeholder.empty() ? std::string() : svc::stampDescription(text, placeholder);
        if (stamped.empty()) {
            std::fprintf(stderr, "%s: no usable Other value to stamp\n", argv[i]);
            rc = 1;
            continue;
        }
        std::ofstream out(argv[i], std::ios::binary | std::ios::trunc);
        out << rt::toGbk(stamped);
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: cannot be written\n", argv[i]);
            rc = 1;
        }
    }
    return rc;
}

std::string readPassword()
{
    // Never on the command line: typed without echo, or piped in.
    termios old{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        std::fprintf(stderr, "password: ");
    }
    std::string password;
    std::getline(std::cin, password);
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::fprintf(stderr, "\n");
    }
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return password;
}

// Opens (creating when needed) the database, runs `write` and commits it,
// or rolls it back and names the error: 0 written, 1 not, 3 no database.
int replaceRow(const std::function<void(rt::Transaction&)>& write)
{
    frm::nvo_database db;
    if (!db.of_database_open() || !db.of_database_create()) return 3;
    rt::Transaction& tx = rt::sqlca();
    write(tx);
    if (tx.sqlcode != 0) {
        std::fprintf(stderr, "%s\n", tx.sqlerrtext.c_str());
        tx.rollback();
        return 1;
    }
    const int rc = tx.commit() == 0 ? 0 : 1;
    db.of_database_close(false);
    return rc;
}

int user(int argc, char** argv)
{
    if (argc != 4) return usage();
    const std::string name = argv[2];
    const std::string type = argv[3];
    if (name.empty() || (type != "1" && type != "2")) return usage();
    std::string password = readPassword();
    std::string hash = svc::hashPassword(password);
    svc::wipePassword(password);
    if (hash.empty()) return 1;
    return replaceRow([&](rt::Transaction& tx) {
        tx.execute("delete from tn000003 where yhmc = ?", {rt::Value(name)});
        tx.execute("insert into tn000003 (yhmc, yhkl, yhlx, isenter, fpsyzs, bssyts, isidkl, xzbz) "
                   "values (?, ?, ?, '1', 10, 5, '10', '0')",
                   {rt::Value(name), rt::Value(hash), rt::Value(type)});
    });
}

int backupFolder(int argc, char** argv)
{
    if (argc != 3 || std::strlen(argv[2]) == 0 || std::strlen(argv[2]) > 255) return usage();
    return replaceRow([&](rt::Transaction& tx) {
        tx.execute("delete from tn000021 where upper(fpbm) = upper(?)", {rt::Value(frm::kBackupPathKey)});
        tx.execute("insert into tn000021 (fpbm, path) values (?, ?)",
                   {rt::Value(frm::kBackupPathKey), rt::Value(std::string(argv[2]))});
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return usage();
    if (std::strcmp(argv[1], "stamp") == 0) return stamp(argc, argv);
    if (std::strcmp(argv[1], "user") == 0) return user(argc, argv);
    if (std::strcmp(argv[1], "backup-folder") == 0) return backupFolder(argc, argv);
    if (std::strcmp(argv[1], "setting") == 0) {
        if (argc != 5) return usage();
        const auto file = rt::installPath("ini/config.ini");
        return file && rt::setProfileString(*file, argv[2], argv[3], argv[4]) ? 0 : 1;
    }
    return usage();
}
