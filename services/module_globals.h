#pragma once
// Globals of the module program that the database service reads. The module
// program's start sets them before its host window opens; nothing in the
// services library assigns them.
#include <string>

// Database-version text of the installation, appended to the data source
// name "tolvmern" (no separator; may be empty).
extern std::string gs_database_version;
// Name of the invoice type the module serves; heads the explanations of the
// three invoice tables.
extern std::string gs_fpmc;
// The user name: the logged-in user in the frame, the user the frame handed
// over in the module program. One definition serves both programs' libraries,
// which may meet in one link.
extern std::string gs_yhmc;
