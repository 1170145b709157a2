#pragma once
// The field cipher of the invoice tables: enciphers before a save and
// deciphers after a read every column that the table directory flags
// `encrypt`, in data stores laid out like the invoice tables. Element 1 of
// an array holds rows of ta000101, element 2 of ta000102, element 3 of
// ta000103.
//
// - An element without rows is passed over and the next ones are still
//   converted: a flagged column is never left in clear text because an
//   earlier list was empty.
// - Enciphering leaves a value that already is a stored form as it is, so a
//   store is never enciphered twice.
// - A value that cannot be converted (no key, or a stored form that was
//   changed) fails the whole operation: false, and the caller must not save
//   or show the rows.
#include "runtime/datastore.h"
#include "runtime/value.h"
#include "services/nvo_database.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>


class nvo_datades {
public:
    nvo_datades();
    ~nvo_datades();

    // The column cipher itself; nullopt on failure (see port_cipher.h).
    std::optional<std::string> portenc(std::string_view strdata);
    std::optional<std::string> portdec(std::string_view strdata);
    // Null or empty gives "" without calling the cipher.
    std::optional<std::string> of_portenc(const rt::Value& as_data);
    std::optional<std::string> of_portdec(const rt::Value& as_data);

    // False when an element is null (not created) or a value failed to convert.
    bool of_datastore_enc(std::span<rt::DataStore* const> ads_data);
    bool of_datastore_dec(std::span<rt::DataStore* const> ads_data);
    // The same for data-window controls (their rows).

private:
    bool convert(std::span<rt::DataStore* const> ads_data, bool encipher);
    // The flagged columns of element i's table.
    std::vector<std::string> flaggedColumns(std::size_t i);

    nvo_database invo_database;
    std::unique_ptr<rt::DataStore> ids_field;
    // The directory is fixed for the object's life: the three invoice
    // tables' flagged columns are looked up once, not for every save.
    std::array<std::optional<std::vector<std::string>>, 3> flagged_;
};
