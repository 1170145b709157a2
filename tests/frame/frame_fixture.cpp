#include "frame_fixture.h"

#include "frame/nvo_database.h"
#include "runtime/gui/application.h"
#include "runtime/gui/window.h"
#include "runtime/installation.h"
#include "runtime/text.h"
#include "runtime/transaction.h"
#include "services/module_description.h"

#include <QTimer>

#include <fstream>
#include <stdexcept>
#include <stdlib.h>

namespace fs = std::filesystem;

void FrameInstallation::SetUp()
{
    rt::ensureApplication();
    folder = std::make_unique<fitest::TempInstallation>("fi_frame_");
    dir = folder->path();
    for (const char* d : {"database", "iniA", "iniB", "image"}) fs::create_directories(dir / d);
    std::ofstream(dir / "database" / "tolvmern.mdb").close();
    rt::setInstallDir(dir.string());
    scopedMessages = std::make_unique<rt::ScopedMessageService>(messages);
}

void FrameInstallation::TearDown()
{
    rt::sqlca().disconnect();
    scopedMessages.reset();
    rt::setInstallDir("");
    folder.reset();
}

void FrameInstallation::openDatabase()
{
    frm::nvo_database db;
    ASSERT_TRUE(db.of_database_open());
    ASSERT_TRUE(db.of_database_create());
}

void FrameInstallation::addUser(const std::string& name, const std::optional<std::string>& yhkl,
                                const std::string& yhlx, const std::string& isidkl)
{
    rt::Transaction& tx = rt::sqlca();
    tx.execute("insert into tn000003 (yhmc, yhkl, yhlx, isidkl) values (?, ?, ?, ?)",
               {rt::Value(name), yhkl ? rt::Value(*yhkl) : rt::Value(), rt::Value(yhlx), rt::Value(isidkl)});
    ASSERT_EQ(tx.sqlcode, 0) << tx.sqlerrtext;
    ASSERT_EQ(tx.commit(), 0);
}

std::string FrameInstallation::column(const std::string& sql, const std::string& name)
{
    auto row = rt::sqlca().selectInto(sql, {rt::Value(name)}, {rt::ColType::String});
    if (!row || (*row)[0].isNull()) return "<none>";
    return (*row)[0].toString();
}

void FrameInstallation::writeFile(const std::string& relative, const std::string& bytes) const
{
    fitest::writeBytes(dir / relative, bytes);
}

void FrameInstallation::writeDescription(const std::string& relative, const std::string& xml, bool stamp)
{
    std::string text = xml;
    if (stamp) {
        text = svc::stampDescription(xml, "@CRC@");
        ASSERT_FALSE(text.empty()) << xml;
    }
    writeFile(relative, rt::toGbk(text));
}

std::string descriptionXml(const std::string& xmlCode, const std::string& user,
                           const std::vector<std::pair<std::string, std::string>>& more,
                           const std::vector<std::string>& auxi)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<Module>\r\n";
    s += "<Data name=\"User\" value=\"" + user + "\"/>\r\n";
    s += "<Data name=\"XmlCode\" value=\"" + xmlCode + "\"/>\r\n";
    s += "<Data name=\"AppName\" value=\"货运发票\"/>\r\n";
    s += "<Data name=\"Command\" value=\"kesrmodule\"/>\r\n";
    for (const auto& [n, v] : more) s += "<Data name=\"" + n + "\" value=\"" + v + "\"/>\r\n";
    s += "<Data name=\"Other\" value=\"@CRC@\"/>\r\n";
    if (!auxi.empty()) {
        s += "<Auxi>\r\n";
        for (const std::string& a : auxi) {
            std::vector<std::string> f;
            std::size_t start = 0;
            for (;;) {
                auto p = a.find('|', start);
                f.push_back(a.substr(start, p == std::string::npos ? std::string::npos : p - start));
                if (p == std::string::npos) break;
                start = p + 1;
            }
            f.resize(4);
            s += "<Data name=\"" + f[0] + "\" serial=\"" + f[1] + "\" type=\"" + f[2] + "\" classname=\"" + f[3] +
                 "\" Note=\"说明\"/>\r\n";
        }
        s += "</Auxi>\r\n";
    }
    s += "</Module>\r\n";
    return s;
}

namespace {
void runWhenOpen(rt::Window& w, const std::function<void()>& script, const std::function<void()>& opener)
{
    QTimer timer;
    bool ran = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (ran || !w.isOpen()) return;
        ran = true;
        timer.stop();
        script();
    });
    timer.start(20);
    opener();
}
} // namespace

void openAndRun(rt::Window& w, const std::function<void()>& script)
{
    runWhenOpen(w, script, [&] { rt::open(w); });
}

void openAndRun(rt::Window& w, const std::string& parm, const std::function<void()>& script)
{
    runWhenOpen(w, script, [&] { rt::openwithparm(w, parm); });
}
