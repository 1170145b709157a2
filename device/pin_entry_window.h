#pragma once
// The PIN windows. One design serves both looks: the module's plain window
// w_skp_welcome0 (texts, edits, buttons) and the picture window w_skp_welcome
// that the device session opens while it opens a disk. Both take a
// str_opendisk as their open parameter and close with it:
//  - OK with a PIN of 1 to 8 characters writes it into `passwd`, sets
//    `value` 0 and caches it (disk number, device type, tax application);
//    any other length gets "口令字符串长度为１－８位字符！" and the window
//    stays open;
//  - Cancel sets `value` -1 and caches nothing.
// The PIN is taken as the box holds it (no trimming) and goes nowhere but
// the cache callback and the returned request. The picture window's box puts
// letters in capitals, typed or offered; the plain window's keeps them as
// typed.
#include "base/uo_picture.h"
#include "base/uo_picturebutton.h"
#include "base/uo_singlelineedit.h"
#include "base/uo_statictext.h"
#include "base/w_ancestor.h"
#include "device/nvo_skpcmd0.h"

#include <functional>
#include <string>

class nvo_skpcmd_inherit;

class pin_entry_window : public w_ancestor {
public:
    // Puts a confirmed PIN into a PIN cache (of_insert_row of a device session).
    using CachePin = std::function<void(const std::string& disknumber, int disktype, int taxapp,
                                        const std::string& pin)>;

    ~pin_entry_window() override;

    str_opendisk istr_opendisk;
    int ii_type = 0;
    int ii_taxapp = 0;
    std::string is_disknumber;
    std::string is_passwd;

    uo_singlelineedit sle_passwd;
    uo_singlelineedit sle_skpbh;
    // The device's refusal of the PIN tried last, with the attempts left;
    // hidden when there is none.
    uo_statictext st_hint;

    void setHint(const std::string& hint) { hint_ = hint; }

    long open() override;
    void ue_open() override;
    long ok_clicked();
    long cancel_clicked();

protected:
    pin_entry_window(std::string className, CachePin cache);
    // Shows the look of the device type (0 the tax-control disk).
    virtual void showDiskType(int type) = 0;

private:
    CachePin cache_;
    std::string hint_;
};

class w_skp_welcome0 : public pin_entry_window {
public:
    // Caches into gnvo_skpcmd unless another cache is given.
    explicit w_skp_welcome0(CachePin cache = {});

    uo_picturebutton cb_cancel;
    uo_picturebutton cb_ok;
    uo_statictext st_passwd;
    uo_statictext st_skpbh;
    uo_statictext st_title;

protected:
    void showDiskType(int type) override;
};

class w_skp_welcome : public pin_entry_window {
public:
    explicit w_skp_welcome(CachePin cache = {});

    uo_picture p_skp;
    uo_picture p_csp;
    uo_picture p_ok;
    uo_picture p_cancel;

protected:
    void showDiskType(int type) override;
};

// Opens the session's PIN window modally for `request` and waits for it;
// the PIN confirmed goes into the session's PIN cache.
void openPinEntryWindow(nvo_skpcmd_inherit& session, str_opendisk& request, const std::string& hint);
