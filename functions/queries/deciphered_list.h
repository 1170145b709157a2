#pragma once
// The one way the invoice lists are filled from the database: the list goes
// blank and lets go of its store, the store is retrieved and deciphered
// under the hourglass and the wait window, and the list shows the store
// again. A failed retrieve, a failed decipher and an empty result each tell
// the clerk what came of it; rows that could not be deciphered are dropped,
// so cipher text never reaches the screen.
#include "runtime/datastore.h"
#include "runtime/value.h"

#include <vector>

class nvo_datades;
namespace rt {
class DataWindow;
}

namespace fifunctions {

enum class ListFill { Rows, NoRows, RetrieveFailed, DecipherFailed };

ListFill fillDecipheredList(rt::DataStore& ids_retrieve, rt::DataWindow& dw_data, nvo_datades& invo_datades,
                            const std::vector<rt::Value>& args);

} // namespace fifunctions
