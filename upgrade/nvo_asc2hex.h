#pragma once
// nvo_asc2hex: hex conversions over the device library's exports. Nothing in
// the upgrade program calls it; it stays beside nvo_common as the library's
// hex helper.
#include "device/skpcmd_library.h"

#include <string>

class nvo_asc2hex {
public:
    explicit nvo_asc2hex(fidevice::SkpLibrary& lib = fidevice::defaultSkpLibrary()) : lib_(lib) {}

    // The exports as the object declares them; each fills its room.
    void asc2hex(const std::string& ascii, long len, std::string& hex) { lib_.asc2hex(ascii, len, hex); }
    void hex2asc(const std::string& hex, std::string& ascii) { lib_.hex2asc(hex, ascii); }
    void int2hex(const std::string& deci, long len, std::string& hex) { lib_.int2hex(deci, len, hex); }
    void hex2int(const std::string& hex, std::string& deci) { lib_.hex2int(hex, deci); }

    std::string of_hex2asc(const std::string& as_hex) { return fidevice::switchHex2Asc(lib_, as_hex); }
    std::string of_asc2hex(const std::string& as_asc, long al_len)
    {
        return fidevice::switchAsc2Hex(lib_, as_asc, al_len);
    }

private:
    fidevice::SkpLibrary& lib_;
};
