#pragma once
// nvo_common: the upgrade program's file and number helpers. Its file
// functions are the shared utility service's own (same code, same messages);
// the two number conversions are its own.
#include "services/nvo_auxifunc.h"

#include <cstdint>
#include <optional>
#include <string>

class nvo_common {
public:
    using Text = nvo_auxifunc::Text;

    std::string of_fill_character(const Text& as_str, std::optional<int> ai_type, std::optional<long> al_len,
                                  const Text& as_character) const
    {
        return aux_.of_fill_character(as_str, ai_type, al_len, as_character);
    }
    // Eight upper-case hex digits, most significant first.
    std::string of_itoz(std::uint32_t n) const;
    // ll_decimal in base 2, 8 or 16 without leading zeros; empty for 0, a
    // negative number or another base.
    std::string of_changejz(std::int32_t ll_decimal, int ai_how) const;
    bool of_readtxtfile(const Text& as_filename, std::string& as_data, bool ab_tip) const
    {
        return aux_.of_readtxtfile(as_filename, as_data, ab_tip);
    }
    bool of_writeblobfile(const Text& as_filename, const std::optional<rt::Blob>& ablb_data, bool ab_tip) const
    {
        return aux_.of_writeblobfile(as_filename, ablb_data, ab_tip);
    }
    bool of_writetxtfile(const Text& as_filename, const Text& as_data, bool ab_tip) const
    {
        return aux_.of_writetxtfile(as_filename, as_data, ab_tip);
    }
    bool of_readblobfile(const Text& as_filename, std::string& as_data, bool ab_tip) const
    {
        return aux_.of_readblobfile(as_filename, as_data, ab_tip);
    }

private:
    nvo_auxifunc aux_;
};
