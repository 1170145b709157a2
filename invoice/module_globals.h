#pragma once
// Session globals of the module program. The module program's start sets
// gs_fpbm, gb_run_test and the start settings (module_settings.h) before its
// host window opens; the host window w_main sets the rest from the parameter
// string, the program folder and the module description. Function windows
// only read them.
#include "services/module_globals.h"   // gs_database_version, gs_fpmc
#include "services/str_message.h"

#include <string>

// --- from the parameter string (w_main) ---
extern std::string gs_skpbh;     // device number of the tax-control disk
extern int gi_swyy;              // tax application
extern int gi_fpbm;              // invoice-type code

// --- from the program and its description (w_main) ---
extern std::string gs_systemdir;        // folder the program runs in
extern std::string gs_style;            // description style "0" or "1"
extern std::string gs_version;
extern std::string gs_date;
extern bool gb_immediate_upload;

// --- set by the program's start ---
extern std::string gs_fpbm;      // the module's own code; names its description file
extern bool gb_run_test;         // test panel instead of one function window

// --- start settings (see ModuleSettings) ---
extern std::string gs_kplx;
extern bool gb_limit;           // the invoice list shows its shorter layout
extern std::string gs_linkchar;
extern std::string gs_xmlx_qtxm1;
extern int gi_num_qtxm1;
extern int gi_num_qtxm2;
extern int gi_skm_width;
extern bool gb_test;
extern int gi_len_shrmc, gi_len_shrdm, gi_len_fhrmc, gi_len_fhrdm, gi_len_cyrmc, gi_len_cyrdm, gi_len_spfmc,
    gi_len_spfdm, gi_len_dzmc, gi_len_qtxm2, gi_len_czch, gi_len_ccdw, gi_len_bz, gi_len_tpr, gi_len_wspzhm,
    gi_len_tzdh, gi_len_qtxm11, gi_len_qtxm12;

// The shared lookup lists, filled when the host window creates the tables.
extern str_message gstr_datastore;
