#pragma once
// Data stores laid out like the invoice tables (header, fee lines, cargo
// lines), built from the table directory, for the record codec's tests.
#include "runtime/datastore.h"

#include <array>
#include <memory>
#include <span>

struct InvoiceStores {
    InvoiceStores();
    rt::DataStore header, fees, cargo;
    std::array<rt::DataStore*, 3> all{&header, &fees, &cargo};
    std::span<rt::DataStore* const> span() const { return {all.data(), all.size()}; }
    std::span<rt::DataStore* const> first(size_t n) const { return {all.data(), n}; }

    // A positive invoice of the given code and number with two fee lines
    // and one cargo line; amounts in exact decimals.
    void fillSample(const std::string& jddm, const std::string& jdhm);
    // Dates the header today, issued now (to the second, as the device keeps it).
    void datedNow();
    long addFee(const std::string& name, const char* bhsje, const char* sjje, const char* sfhs = "1");
    long addCargo(const std::string& name, const char* qty, const char* rate, const char* km, const char* sjje,
                  const char* bhsje);
};
