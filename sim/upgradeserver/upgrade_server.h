#pragma once
// The simulated upgrade server: the simulated tax-authority server's HTTP
// and HTTPS serving on 127.0.0.1, answering GET /download/<path> from a
// folder that a test or the demo fills. This class fills it: package
// archives (also ones with climbing, absolute or link entries), and the
// package list archive "download/upgrade.zip" holding "upgrade.xml".
// Faults of the transport (a reply cut mid-body, an error page) are the
// tax server's misbehaviours; a 404 is a file that is not there.
#include "sim/taxserver/tax_server.h"

#include <string>
#include <vector>

namespace simupgrade {

enum class EntryKind { Plain, Climbing, Absolute, Link };

struct PackageFile {
    std::string name;    // path inside the archive
    std::string content; // for a link: its target
    EntryKind kind = EntryKind::Plain;
};

struct Step {
    std::string fplx, fromId, id, version, size, url, md5;
};

class UpgradeServer {
public:
    UpgradeServer(simtax::ServerOptions options, std::string folder);
    int start();
    void stop() { server_.stop(); }
    int port() const { return server_.port(); }
    simtax::TaxServer& server() { return server_; }
    const std::string& folder() const { return folder_; }
    // "https://127.0.0.1:<port>" (http:// for a plain server).
    std::string baseUrl() const;

    // Writes download/packages/<fplx>_<id>.zip; the step that installs it
    // follows `fromId`, and carries the archive's address and digest.
    Step addPackage(const std::string& fplx, const std::string& fromId, const std::string& id,
                    const std::vector<PackageFile>& files);
    void addStep(const Step& step) { steps_.push_back(step); }
    std::vector<Step>& steps() { return steps_; }
    // Writes download/upgrade.zip with the list of the steps added.
    bool publishList();
    // Writes update/tolvmern/url.zip holding "url.xml" with this text (the
    // companion program's server list).
    bool publishServerList(const std::string& xml);
    // The list document as publishList writes it.
    std::string listXml() const;

    static std::string md5Hex(const std::string& bytes);
    static bool writeZip(const std::string& file, const std::vector<PackageFile>& files);

private:
    simtax::TaxServer server_;
    std::string folder_;
    bool https_;
    std::vector<Step> steps_;
};

} // namespace simupgrade
