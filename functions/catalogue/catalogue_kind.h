#pragma once
// What sets the two catalogues apart, so that one list window class and one
// detail window class serve both: the table's lists and service calls, the
// name column, the words of titles and messages, and the form of the opening
// parameters (the fee-item windows take the list kind in front).
#include "runtime/datastore.h"
#include "runtime/dwdef.h"
#include "services/str_message.h"
#include "services/str_xmlb.h"

#include <memory>
#include <string>

class nvo_datastore;

namespace fifunctions {

struct CatalogueKind {
    const char* listClass;        // w_cyxx_nsr_lb / w_cyxx_xmlb_lb
    const char* detailClass;      // w_cyxx_nsr_mx / w_cyxx_xmlb_mx
    const char* nameColumn;       // nsrmc / xmmc
    const char* windowWord;       // last part of both windows' titles
    const char* nameWord;         // the name field in messages
    bool byListKind;              // parameters begin with the list kind, 20 characters
    rt::DataWindowDefPtr (*listLayout)();
    rt::DataWindowDefPtr (*detailLayout)();
    std::unique_ptr<rt::DataStore> str_message::*list;   // the cached list of gstr_datastore
    long str_message::*state;                            // its load state
    bool (*load)(nvo_datastore&, const std::string& kpfdm, const std::string& xmlx, rt::DataStore&, long& state);
    bool (*save)(nvo_datastore&, rt::DataStore&, const str_xmlb& oldRow, const str_xmlb& newRow);
    bool (*remove)(nvo_datastore&, rt::DataStore&);
};

const CatalogueKind& taxpayerCatalogue();
const CatalogueKind& feeItemCatalogue();

// Width of the list kind at the front of a fee-item window's parameter.
inline constexpr int kListKindWidth = 20;

// The parameter of a fee-item window: the list kind filled with blanks to 20
// characters, the operation kind, then the code (for a change).
std::string listKindParameter(const std::string& xmlx, const std::string& operation, const std::string& code = {});

} // namespace fifunctions
