#include "services/module_globals.h"

std::string gs_database_version;
std::string gs_fpmc;
std::string gs_yhmc;
