#include "functions/w_skcx_view.h"

#include "invoice/module_globals.h"

namespace fifunctions {

rt::DataWindowDefPtr freeformView(const ViewLayout& l, std::span<const ViewRow> rows)
{
    rt::DataWindowDef d;
    d.name = l.name;
    d.presentation = rt::Presentation::Freeform;
    d.bands = {{"header", 0}, {"detail", l.detailHeight}, {"summary", 0}, {"footer", 0}};
    const rt::FontDef font{"宋体", l.fontSize, 400};
    for (const ViewRow& r : rows) {
        d.columns.push_back(rt::ColumnDef::text(r.column, 0).protectedCol());
        d.objects.push_back(rt::ObjectDef::label(std::string(r.column) + "_t", "detail", r.label, l.labelX, r.y,
                                                 l.labelWidth, l.rowHeight)
                                .withFont(font)
                                .aligned(rt::Align::Right));
        d.objects.push_back(
            rt::ObjectDef::column(r.column, "detail", l.fieldX, r.y, l.fieldWidth, l.rowHeight).withFont(font));
    }
    return rt::makeDef(std::move(d));
}

} // namespace fifunctions

w_skcx_view::w_skcx_view(std::string className, std::string title, const std::string& picture,
                         nvo_skpcmd_inherit& session)
    : w_ancestor(std::move(className)), is_title(std::move(title)), p_1(*this, "p_1"), dw_data(*this, "dw_data"),
      session_(session)
{
    setWindowType(rt::WindowType::Response);
    setMinBox(false);
    setMaxBox(false);
    setResizable(false);
    p_1.setPicture(picture);
    p_1.setOriginalSize(false);
}

long w_skcx_view::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    postUeOpen();
    return 0;
}
