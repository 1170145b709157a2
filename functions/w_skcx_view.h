#pragma once
// The common shape of the read-only tax-control disk views: a background
// picture, one free-form data window of external text columns, the title
// from the module's invoice-type name, and the device read in ue_open.
#include "base/uo_datawindow.h"
#include "base/uo_picture.h"
#include "base/w_ancestor.h"
#include "runtime/dwdef.h"

#include <span>
#include <string>

class nvo_skpcmd_inherit;

namespace fifunctions {

// One label and its value column. A row whose y lies below the detail band
// is filled but never seen.
struct ViewRow {
    const char* column;
    const char* label;
    int y;
};

struct ViewLayout {
    const char* name;
    int detailHeight;
    int labelX, labelWidth;
    int fieldX, fieldWidth;
    int rowHeight;
    int fontSize;
};

rt::DataWindowDefPtr freeformView(const ViewLayout& layout, std::span<const ViewRow> rows);

} // namespace fifunctions

class w_skcx_view : public w_ancestor {
public:
    w_skcx_view(std::string className, std::string title, const std::string& picture, nvo_skpcmd_inherit& session);

    std::string is_title;
    uo_picture p_1;
    uo_datawindow dw_data;

    long open() override;

protected:
    nvo_skpcmd_inherit& session_;
};
