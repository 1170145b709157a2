#pragma once
// The selection structure that travels into an invoice-type selection window
// as its open parameter and comes back as its close result.
#include <string>

namespace rt {
class DataStore;
}

namespace frm {

struct str_a_fplx {
    rt::DataStore* ds_data = nullptr;   // the caller's navigation rows; read only
    std::string fpbm;
    std::string fpmc;
    int fpdm = 0;
    int swyy = 0;
    std::string cmd;
    std::string skpbh;
    std::string passwd;                 // the device PIN: memory only, never shown
    std::string sheetname;
    std::string sheetclass;
    std::string sheetparam;
    int rtn = 0;
};

} // namespace frm
