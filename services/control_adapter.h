#pragma once
// The service calls that take a data-window control or another control. The services' core
// works on data stores only; each call here hands it the control's store, and
// a control that receives rows does not repaint until they are all in. A
// window calls svc::controls::of_rowscopy(gnvo_auxifunc, dw_1, ...) where it
// has controls and the service member itself where it has stores.
#include "runtime/datastore.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

class nvo_auxifunc;
class nvo_datades;
class nvo_profile;
namespace rt {
class DataWindow;
class DropDownListBox;
}

namespace svc::controls {

// nvo_auxifunc::of_rowscopy with a control on either side or both.
std::optional<int> of_rowscopy(const nvo_auxifunc& f, rt::DataWindow& source, std::optional<long> startrow,
                               std::optional<long> endrow, std::optional<rt::Buffer> copybuffer,
                               rt::DataWindow& target, std::optional<long> beforerow,
                               std::optional<rt::Buffer> targetbuffer);
std::optional<int> of_rowscopy(const nvo_auxifunc& f, rt::DataStore& source, std::optional<long> startrow,
                               std::optional<long> endrow, std::optional<rt::Buffer> copybuffer,
                               rt::DataWindow& target, std::optional<long> beforerow,
                               std::optional<rt::Buffer> targetbuffer);
std::optional<int> of_rowscopy(const nvo_auxifunc& f, rt::DataWindow& source, std::optional<long> startrow,
                               std::optional<long> endrow, std::optional<rt::Buffer> copybuffer,
                               rt::DataStore& target, std::optional<long> beforerow,
                               std::optional<rt::Buffer> targetbuffer);

// nvo_auxifunc::of_fphm_setmask on the control's columns.
bool of_fphm_setmask(const nvo_auxifunc& f, rt::DataWindow& adw_win, const std::vector<std::string>& as_param);
// nvo_auxifunc::of_saveto_excel on the rows the control shows.
bool of_saveto_excel(const nvo_auxifunc& f, rt::DataWindow& adw_data, const std::optional<std::string>& as_title,
                     const std::optional<std::string>& as_param);
// Declared by the service for controls and doing nothing: true.
bool of_saveas_excel(const nvo_auxifunc& f, rt::DataWindow& adw_data, const std::string& as_title);

// nvo_datades::of_datastore_enc/dec on the controls' stores (false at a null control).
bool of_datastore_enc(nvo_datades& des, std::span<rt::DataWindow* const> adw_data);
bool of_datastore_dec(nvo_datades& des, std::span<rt::DataWindow* const> adw_data);

// nvo_profile::of_proxy_set_value for a list box: fills it with the proxy
// types in use and selects the text of `as_proxytype` ("直连" when unknown).
void of_proxy_set_value(const nvo_profile& p, rt::DropDownListBox& addlb_proxytype, std::string_view as_proxytype);

} // namespace svc::controls
