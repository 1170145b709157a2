#include "functions/catalogue/catalogue_kind.h"

#include "functions/catalogue/catalogue_layouts.h"
#include "runtime/text.h"
#include "services/nvo_datastore.h"

namespace fifunctions {

const CatalogueKind& taxpayerCatalogue()
{
    static const CatalogueKind kind{
        .listClass = "w_cyxx_nsr_lb",
        .detailClass = "w_cyxx_nsr_mx",
        .nameColumn = "nsrmc",
        .windowWord = "纳税人信息",
        .nameWord = "纳税人名称",
        .byListKind = false,
        .listLayout = d_dzkj_nsr_lb,
        .detailLayout = d_dzkj_nsr_mx,
        .list = &str_message::ds_nsr,
        .state = &str_message::l_nsr_rowcount,
        .load = [](nvo_datastore& s, const std::string& kpfdm, const std::string&, rt::DataStore& ds, long& state) {
            return s.of_data_initial_nsrdm(kpfdm, ds, state, "pyjm", "bm");
        },
        .save = [](nvo_datastore& s, rt::DataStore& ds, const str_xmlb& o, const str_xmlb& n) {
            return s.of_cyxx_modify_nsrdm(ds, o, n);
        },
        .remove = [](nvo_datastore& s, rt::DataStore& ds) { return s.of_data_delete_nsrdm(ds); },
    };
    return kind;
}

const CatalogueKind& feeItemCatalogue()
{
    static const CatalogueKind kind{
        .listClass = "w_cyxx_xmlb_lb",
        .detailClass = "w_cyxx_xmlb_mx",
        .nameColumn = "xmmc",
        .windowWord = "费用项目信息",
        .nameWord = "费用名称",
        .byListKind = true,
        .listLayout = d_dzkj_xmlb_lb,
        .detailLayout = d_dzkj_xmlb_mx,
        .list = &str_message::ds_qtxm1,
        .state = &str_message::l_qtxm1_rowcount,
        .load = [](nvo_datastore& s, const std::string& kpfdm, const std::string& xmlx, rt::DataStore& ds, long& state) {
            return s.of_data_initial_xmlb(kpfdm, xmlx, ds, state, "pyjm", "bm");
        },
        .save = [](nvo_datastore& s, rt::DataStore& ds, const str_xmlb& o, const str_xmlb& n) {
            return s.of_cyxx_modify_xmlb(ds, o, n);
        },
        .remove = [](nvo_datastore& s, rt::DataStore& ds) { return s.of_data_delete_xmlb(ds); },
    };
    return kind;
}

std::string listKindParameter(const std::string& xmlx, const std::string& operation, const std::string& code)
{
    const long pad = kListKindWidth - long(rt::len(xmlx));
    return xmlx + (pad > 0 ? std::string(std::size_t(pad), ' ') : std::string()) + operation + code;
}

} // namespace fifunctions
