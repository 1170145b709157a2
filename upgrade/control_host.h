#pragma once
// What the upgrade and companion programs' transfer objects share: the
// hosted zip-and-transfer control, its three calls with their error boxes,
// and the XML look-ups of their list readers.
#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>

class Varn2;

namespace upgrade {

class ControlHost {
public:
    ControlHost();
    virtual ~ControlHost();
    ControlHost(const ControlHost&) = delete;
    ControlHost& operator=(const ControlHost&) = delete;

    bool of_isservercanconnect(const std::string& as_server, long al_port, bool ab_tip);
    // Only https:// addresses (http:// too when plain HTTP is allowed).
    bool of_gethttptofile(const std::string& as_url, const std::string& as_filename, bool ab_tip);
    bool of_extracefile(const std::string& as_zipfile, const std::string& as_extracedir,
                        const std::string& as_password, bool ab_tip);

    Varn2& control() { return *control_; }
    // "ini/config.ini" [UPGRADE] AllowPlainHttp = 1; read at construction.
    bool allowPlainHttp = false;

protected:
    void error(bool ab_tip, const std::string& text) const;
    std::unique_ptr<Varn2> control_;
};

// The XML reader's look-ups: element and attribute names matched without
// regard to letter case.
pugi::xml_node childNamed(pugi::xml_node parent, const char* name);
pugi::xml_node nextNamed(pugi::xml_node node);
std::string attributeNamed(pugi::xml_node node, const char* name);
// The attribute's value, or nothing when the element has no such attribute.
std::optional<std::string> attributeIfAny(pugi::xml_node node, const char* name);
// The whole text parsed as a document (a text that is no XML gives an empty one).
void loadText(pugi::xml_document& doc, const std::string& text);
// A decimal number in range, as a port is accepted.
long portNumber(const std::string& text);

} // namespace upgrade
