#pragma once
// The module program's shared lookup lists (global gstr_datastore): taxpayers,
// tax rates and two fee-item lists, each with its load state (-1 not loaded,
// 1 loaded), and the selection fields of the lookup windows. Always passed by
// reference; the lists belong to the structure.
#include "runtime/datastore.h"

#include <memory>
#include <string>

struct str_message {
    std::string czfs;
    int xzjg = 0;
    int xgbz = 0;
    std::unique_ptr<rt::DataStore> ds_nsr;      // d_datastore_nsr
    long l_nsr_rowcount = -1;
    std::unique_ptr<rt::DataStore> ds_slv;      // d_datastore_slv
    long l_slv_rowcount = -1;
    std::unique_ptr<rt::DataStore> ds_qtxm1;    // d_datastore_xmlb
    long l_qtxm1_rowcount = -1;
    std::unique_ptr<rt::DataStore> ds_qtxm2;    // d_datastore_xmlb
    long l_qtxm2_rowcount = -1;
    std::string s_nsrmc;
    std::string s_nsrdm;
    std::string s_xmmc;
};
