#include "device/nvo_skpcmd_inherit.h"

#include "device/pin_entry_window.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"

#include <stdexcept>
#include <vector>

namespace {

bool validType(std::optional<int> t) { return t && (*t == 0 || *t == 1); }

std::string deviceName(std::optional<int> t)
{
    if (!validType(t)) return "税控设备";
    return *t == 0 ? "税控盘" : "报税盘";
}

// Keeps the texts of the boxes the command object raises while a disk is
// opened: several of its steps put their reason only into a box, and the
// session must hand every reason back in as_returninfo. The boxes still
// reach the user when the caller asked for them.
class BoxRecorder : public rt::MessageService {
public:
    explicit BoxRecorder(bool forward) : previous_(rt::messageService()), forward_(forward), scope_(*this) {}
    int show(const rt::MessageRequest& request) override
    {
        texts_.push_back(request.text);
        return forward_ && previous_ ? previous_->show(request) : 1;
    }
    rt::MessageService* previous() const { return previous_; }
    std::string last() const { return texts_.empty() ? std::string() : texts_.back(); }
    std::size_t count() const { return texts_.size(); }

private:
    rt::MessageService* previous_;
    bool forward_;
    std::vector<std::string> texts_;
    rt::ScopedMessageService scope_;
};

}  // namespace

nvo_skpcmd_inherit::nvo_skpcmd_inherit(fidevice::SkpLibrary& library) : nvo_skpcmd0(library)
{
    pinPrompt_ = [this](str_opendisk& request, const std::string& hint) { openPinEntryWindow(*this, request, hint); };
    setPinWindow([this](str_opendisk& request, rt::DataStore&) { askPin(request); });
}

nvo_skpcmd_inherit::~nvo_skpcmd_inherit() = default;

void nvo_skpcmd_inherit::of_initial_datastore()
{
    if (!ids_disk) of_other_initial_datastore(ids_disk);
}

void nvo_skpcmd_inherit::of_insert_row(const std::string& as_disknumber, OptInt ai_type, OptInt ai_taxapp,
                                       const std::string& as_passwd)
{
    if (!ids_disk) throw std::logic_error("nvo_skpcmd_inherit: the PIN cache was not set up (of_initial_datastore)");
    of_other_insert_row(*ids_disk, as_disknumber, ai_type, ai_taxapp, as_passwd);
}

bool nvo_skpcmd_inherit::of_other_get_passwd(const std::string& as_disknumber, OptInt ai_type, OptInt ai_taxapp,
                                             std::string& as_passwd)
{
    if (!ids_disk) throw std::logic_error("nvo_skpcmd_inherit: the PIN cache was not set up (of_initial_datastore)");
    return nvo_skpcmd0::of_other_get_passwd(*ids_disk, as_disknumber, ai_type, ai_taxapp, as_passwd);
}

void nvo_skpcmd_inherit::replaceCachedPin(const std::string& disknumber, OptInt type, OptInt taxapp,
                                          const std::string& pin)
{
    // Rows are keyed by the number as the device reads it.
    const std::string number = rt::upper(rt::trim(disknumber));
    if (!ids_disk || number.empty()) return;
    while (of_other_delete_passwd(*ids_disk, number, type, taxapp)) {
    }
    of_other_insert_row(*ids_disk, number, type, taxapp, pin);
}

namespace {
// The recorder of the open running now; the PIN window is shown past it.
BoxRecorder* g_recorder = nullptr;

// Makes `r` the running recorder for its lifetime, however the scope ends.
class RecorderScope {
public:
    explicit RecorderScope(BoxRecorder* r) : saved_(g_recorder) { g_recorder = r; }
    ~RecorderScope() { g_recorder = saved_; }
    RecorderScope(const RecorderScope&) = delete;
    RecorderScope& operator=(const RecorderScope&) = delete;

private:
    BoxRecorder* saved_;
};
}  // namespace

void nvo_skpcmd_inherit::askPin(str_opendisk& request)
{
    std::string hint;
    rt::MessageService* outer = g_recorder ? g_recorder->previous() : rt::messageService();
    // A box raised during this pass before the window means the device
    // refused the cached PIN; its text tells how many attempts are left.
    if (g_recorder && g_recorder->count() > 0) hint = g_recorder->last();
    {
        RecorderScope none(nullptr);
        rt::ScopedMessageService real(*outer);
        request.value = -1;
        if (pinPrompt_) pinPrompt_(request, hint);
    }
    if (request.value != 0) pinCancelled_ = true;
}

int nvo_skpcmd_inherit::of_public_opendisk(const std::string& as_disknumber, OptInt ai_type, OptInt ai_taxapp,
                                           OptInt ai_fplx, std::string& as_diskno, bool ab_tip,
                                           std::string& as_returninfo)
{
    if (!ids_disk) throw std::logic_error("nvo_skpcmd_inherit: the PIN cache was not set up (of_initial_datastore)");
    if (!validType(ai_type) || !ai_taxapp || (*ai_taxapp != 1 && *ai_taxapp != 2)) {
        as_returninfo = "打开" + deviceName(ai_type) + "时，参数错误！";
        return -1;
    }
    const int type = *ai_type;
    if (open_[type]) closeUnit(type);

    for (;;) {
        BoxRecorder recorder(ab_tip);
        pinCancelled_ = false;
        std::string text;
        int r;
        {
            RecorderScope running(&recorder);
            r = nvo_skpcmd0::of_public_opendisk(*ids_disk, type, as_disknumber, ai_taxapp, ai_fplx, as_diskno, true,
                                                text);
        }
        if (r == 1) {
            open_[type] = true;
            return 1;
        }
        if (r == 0) continue;  // a PIN was just typed and cached: open again with it
        if (!text.empty())
            as_returninfo = text;
        else if (pinCancelled_)
            as_returninfo = "未输入" + deviceName(type) + "口令，" + deviceName(type) + "没有打开！";
        else if (!recorder.last().empty())
            as_returninfo = recorder.last();
        else
            as_returninfo = type == 0 ? "无法连接税控盘！" : "无法连接报税盘！";
        return -1;
    }
}

bool nvo_skpcmd_inherit::of_skp_queryallinvotype(std::string& as_data, bool ab_tip, std::string& as_returninfo)
{
    return of_skp_queryallinvotype0(as_data, ab_tip, as_returninfo);
}

void nvo_skpcmd_inherit::closeUnit(int type)
{
    nvo_skpcmd0::of_public_closedisk(type);
    if (type == 0 || type == 1) {
        open_[type] = false;
        holds_[type].shared = false;
    }
}

nvo_skpcmd_inherit::HeldOpen::HeldOpen(nvo_skpcmd_inherit& session, int type) : session_(session), type_(type)
{
    if (type_ == 0 || type_ == 1) ++session_.holds_[type_].depth;
}

nvo_skpcmd_inherit::HeldOpen::~HeldOpen()
{
    if (type_ != 0 && type_ != 1) return;
    Hold& h = session_.holds_[type_];
    if (--h.depth > 0) return;
    // Only an opening made under the hold is closed: one the caller made
    // before it stays the caller's.
    if (h.shared && session_.open_[type_]) session_.closeUnit(type_);
    h = Hold();
}

int nvo_skpcmd_inherit::session(bool ab_open, bool ab_close, const std::string& as_disknumber, OptInt type,
                                OptInt ai_taxapp, OptInt openFplx, bool ab_tip, std::string& as_returninfo,
                                const std::function<bool(const std::string&)>& command)
{
    const int unitNo = type ? *type : -1;
    Hold* const hold = (unitNo == 0 || unitNo == 1) && holds_[unitNo].depth > 0 ? &holds_[unitNo] : nullptr;
    std::string opened;
    if (ab_open) {
        if (hold && hold->shared && open_[unitNo] && hold->disknumber == as_disknumber && hold->taxapp == ai_taxapp &&
            hold->fplx == openFplx) {
            opened = hold->opened;
        } else {
            if (of_public_opendisk(as_disknumber, type, ai_taxapp, openFplx, opened, ab_tip, as_returninfo) < 1) {
                setLastCallEnd(CallEnd::NotMade);
                return 0;
            }
            if (hold) {
                hold->shared = true;
                hold->disknumber = as_disknumber;
                hold->opened = opened;
                hold->taxapp = ai_taxapp;
                hold->fplx = openFplx;
            }
        }
    }
    bool ok = false;
    try {
        ok = command(opened);
    } catch (...) {
        // A library that fails to answer ends the program's handler; the
        // disk is not left open behind it.
        if (ab_close) closeUnit(unitNo);
        throw;
    }
    if (ab_close && (!hold || !ok)) closeUnit(unitNo);
    if (!ok) {
        if (as_returninfo.empty()) as_returninfo = "操作" + deviceName(type) + "错误！";
        return 0;
    }
    return 1;
}

nvo_skpcmd_inherit& gnvo_skpcmd()
{
    static nvo_skpcmd_inherit session;
    return session;
}
