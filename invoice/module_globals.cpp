#include "invoice/module_globals.h"

std::string gs_skpbh;
int gi_swyy = 0;
int gi_fpbm = 0;

std::string gs_systemdir;
std::string gs_style;
std::string gs_version;
std::string gs_date;
bool gb_immediate_upload = false;

std::string gs_fpbm;
bool gb_run_test = false;

std::string gs_kplx;
bool gb_limit = false;
std::string gs_linkchar;
std::string gs_xmlx_qtxm1;
int gi_num_qtxm1 = 0;
int gi_num_qtxm2 = 0;
int gi_skm_width = 0;
bool gb_test = false;
int gi_len_shrmc = 0, gi_len_shrdm = 0, gi_len_fhrmc = 0, gi_len_fhrdm = 0, gi_len_cyrmc = 0, gi_len_cyrdm = 0,
    gi_len_spfmc = 0, gi_len_spfdm = 0, gi_len_dzmc = 0, gi_len_qtxm2 = 0, gi_len_czch = 0, gi_len_ccdw = 0,
    gi_len_bz = 0, gi_len_tpr = 0, gi_len_wspzhm = 0, gi_len_tzdh = 0, gi_len_qtxm11 = 0, gi_len_qtxm12 = 0;

str_message gstr_datastore;
