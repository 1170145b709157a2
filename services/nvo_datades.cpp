#include "services/nvo_datades.h"

#include "services/port_cipher.h"
#include "services/table_directory.h"

namespace {
constexpr const char* kTables[] = {"ta000101", "ta000102", "ta000103"};
}

nvo_datades::nvo_datades() : ids_field(std::make_unique<rt::DataStore>(svc::d_database_field()))
{
    ids_field->settransobject(invo_database.transaction());
}

nvo_datades::~nvo_datades() = default;

std::optional<std::string> nvo_datades::portenc(std::string_view strdata) { return svc::portEncipher(strdata); }
std::optional<std::string> nvo_datades::portdec(std::string_view strdata) { return svc::portDecipher(strdata); }

std::optional<std::string> nvo_datades::of_portenc(const rt::Value& as_data)
{
    if (as_data.isNull())
        return std::string();
    std::string s = as_data.toString();
    if (s.empty())
        return s;
    return portenc(s);
}

std::optional<std::string> nvo_datades::of_portdec(const rt::Value& as_data)
{
    if (as_data.isNull())
        return std::string();
    std::string s = as_data.toString();
    if (s.empty())
        return s;
    return portdec(s);
}

bool nvo_datades::of_datastore_enc(std::span<rt::DataStore* const> ads_data) { return convert(ads_data, true); }
bool nvo_datades::of_datastore_dec(std::span<rt::DataStore* const> ads_data) { return convert(ads_data, false); }

std::vector<std::string> nvo_datades::flaggedColumns(std::size_t i)
{
    if (i < flagged_.size() && flagged_[i])
        return *flagged_[i];
    ids_field->reset();
    std::optional<std::string_view> table;
    if (i < std::size(kTables))
        table = kTables[i];
    const bool known = invo_database.of_initial_table(*ids_field, table);
    std::vector<std::string> columns;
    for (long j = 1; j <= ids_field->rowcount(); ++j) {
        if (ids_field->getitemstring(j, "encrypt") != "1")
            continue;
        std::string col = ids_field->getitemstring(j, "fieldname");
        if (!col.empty())
            columns.push_back(std::move(col));
    }
    if (known && i < flagged_.size())
        flagged_[i] = columns;
    return columns;
}

bool nvo_datades::convert(std::span<rt::DataStore* const> ads_data, bool encipher)
{
    std::optional<svc::PortCipher> cipher;
    for (std::size_t i = 0; i < ads_data.size(); ++i) {
        rt::DataStore* ds = ads_data[i];
        if (!ds)
            return false;
        long n = ds->rowcount();
        if (n < 1)
            continue;   // an empty list never stops the lists after it
        for (const std::string& col : flaggedColumns(i)) {
            for (long r = 1; r <= n; ++r) {
                rt::Value v = ds->getitem(r, col);
                std::string s = v.isNull() ? std::string() : v.toString();
                std::optional<std::string> out;
                if (s.empty()) {
                    out = std::string();
                } else {
                    // The key is read once for the whole conversion, when the
                    // first value needs it.
                    if (!cipher)
                        cipher.emplace();
                    if (encipher) {
                        // A value that already deciphers is a stored form: left as it is.
                        if (cipher->decipher(s))
                            out = s;
                        else
                            out = cipher->encipher(s);
                    } else {
                        out = cipher->decipher(s);
                    }
                }
                if (!out || ds->setitem(r, col, rt::Value(*out)) != 1)
                    return false;
            }
        }
    }
    return true;
}
