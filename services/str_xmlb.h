#pragma once
// One catalogue entry (a taxpayer of tn000201 or a fee item of tn000203) as
// the catalogue windows hand it to the lookup-list service. Every field may
// be null, as a structure field of the windows may.
#include "runtime/datetime.h"

#include <optional>
#include <string>

struct str_xmlb {
    std::optional<std::string> kpfdm;   // issuing unit that owns the entry
    std::optional<std::string> bm;      // entry code
    std::optional<std::string> pyjm;    // pinyin initials of the name
    std::optional<std::string> nsrmc;   // taxpayer name
    std::optional<std::string> nsrdm;   // taxpayer id
    std::optional<std::string> xmlx;    // item-list kind
    std::optional<std::string> xmmc;    // fee-item name
    std::optional<rt::DateTime> syrq;   // last use
    std::optional<long> sycs;           // use count
    std::optional<std::string> xzbz;    // tick flag, "1" ticked
};
