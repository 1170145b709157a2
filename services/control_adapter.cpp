#include "services/control_adapter.h"

#include "runtime/gui/controls.h"
#include "runtime/gui/datawindow.h"
#include "services/nvo_auxifunc.h"
#include "services/nvo_datades.h"
#include "services/nvo_profile.h"

namespace svc::controls {

namespace {

// The target stays unpainted while the rows arrive one by one.
class HeldPaint {
public:
    explicit HeldPaint(rt::DataWindow& dw) : dw_(dw) { dw_.setredraw(false); }
    ~HeldPaint() { dw_.setredraw(true); }
    HeldPaint(const HeldPaint&) = delete;
    HeldPaint& operator=(const HeldPaint&) = delete;

private:
    rt::DataWindow& dw_;
};

std::vector<rt::DataStore*> storesOf(std::span<rt::DataWindow* const> controls)
{
    std::vector<rt::DataStore*> r;
    for (rt::DataWindow* dw : controls) r.push_back(dw ? &dw->store() : nullptr);
    return r;
}

} // namespace

std::optional<int> of_rowscopy(const nvo_auxifunc& f, rt::DataWindow& source, std::optional<long> startrow,
                               std::optional<long> endrow, std::optional<rt::Buffer> copybuffer,
                               rt::DataWindow& target, std::optional<long> beforerow,
                               std::optional<rt::Buffer> targetbuffer)
{
    return of_rowscopy(f, source.store(), startrow, endrow, copybuffer, target, beforerow, targetbuffer);
}

std::optional<int> of_rowscopy(const nvo_auxifunc& f, rt::DataStore& source, std::optional<long> startrow,
                               std::optional<long> endrow, std::optional<rt::Buffer> copybuffer,
                               rt::DataWindow& target, std::optional<long> beforerow,
                               std::optional<rt::Buffer> targetbuffer)
{
    HeldPaint held(target);
    return f.of_rowscopy(source, startrow, endrow, copybuffer, target.store(), beforerow, targetbuffer);
}

std::optional<int> of_rowscopy(const nvo_auxifunc& f, rt::DataWindow& source, std::optional<long> startrow,
                               std::optional<long> endrow, std::optional<rt::Buffer> copybuffer,
                               rt::DataStore& target, std::optional<long> beforerow,
                               std::optional<rt::Buffer> targetbuffer)
{
    return f.of_rowscopy(source.store(), startrow, endrow, copybuffer, target, beforerow, targetbuffer);
}

bool of_fphm_setmask(const nvo_auxifunc& f, rt::DataWindow& adw_win, const std::vector<std::string>& as_param)
{
    return f.of_fphm_setmask(adw_win.store(), as_param);
}

bool of_saveto_excel(const nvo_auxifunc& f, rt::DataWindow& adw_data, const std::optional<std::string>& as_title,
                     const std::optional<std::string>& as_param)
{
    return f.of_saveto_excel(adw_data.store(), as_title, as_param);
}

bool of_saveas_excel(const nvo_auxifunc&, rt::DataWindow&, const std::string&) { return true; }

bool of_datastore_enc(nvo_datades& des, std::span<rt::DataWindow* const> adw_data)
{
    return des.of_datastore_enc(storesOf(adw_data));
}

bool of_datastore_dec(nvo_datades& des, std::span<rt::DataWindow* const> adw_data)
{
    return des.of_datastore_dec(storesOf(adw_data));
}

void of_proxy_set_value(const nvo_profile& p, rt::DropDownListBox& addlb_proxytype, std::string_view as_proxytype)
{
    addlb_proxytype.reset();
    for (const std::string& t : p.proxyTypes())
        addlb_proxytype.additem(t);
    std::string text = p.proxyTypeText(as_proxytype);
    addlb_proxytype.selectitem(text);
    addlb_proxytype.setText(text);
}

} // namespace svc::controls
