#pragma once
// The button of one workspace item: it keeps the item's navigation values,
// shows the item's picture (or its caption when there is none) drawn in the
// button's size, and hands the item to its owner when clicked.
#include "base/uo_ancestor.h"
#include "frame/furniture/nvo_x_tooltips.h"
#include "frame/workspace/item_launcher.h"

#include <memory>

class uo_picturebutton;

class uo_x_picturebutton : public uo_ancestor {
public:
    uo_x_picturebutton(rt::Object& owner, std::string name);
    ~uo_x_picturebutton() override;

    static constexpr int kWidth = 667;
    static constexpr int kHeight = 584;

    void of_initial_value(frm::ItemButtonOwner* ado_parent, const frm::NavText& as_yhlx,
                          const frm::NavText& as_xmlcode, const frm::NavText& as_appcode,
                          const frm::NavText& as_appname, const frm::NavText& as_apptax,
                          const frm::NavText& as_command, const frm::NavText& as_upload,
                          const frm::NavText& as_hint, const frm::NavText& as_auxiname,
                          const frm::NavText& as_auxiobject, const frm::NavText& as_auxiclassname,
                          const frm::NavText& as_auxiparam, const frm::NavText& as_auxipicname,
                          const frm::NavText& as_auxinote);
    // Hands the item to the owner; a button never given its item is a
    // programming error.
    void of_clicked();

    // What the button shows.
    std::string buttonText() const;
    std::string pictureName() const;
    uo_picturebutton& face() { return *face_; }

    const frm::NavText& hint() const { return is_hint; }
    const frm::NavText& note() const { return is_auxinote; }
    frm::NavigationItem item() const;

    // The button's own tip window; nothing is added to it here, so the mouse
    // moves it is handed show no tip unless a caller adds one.
    nvo_x_tooltips2 invo_tooltips;
    // Every mouse move over the button goes to the tip window.
    void ue_mousemove(unsigned long flags, int xpos, int ypos);

private:
    frm::ItemButtonOwner* ido_parent = nullptr;
    frm::NavText is_yhlx, is_xmlcode, is_appcode, is_appname, is_apptax, is_command, is_upload, is_hint,
        is_auxiname, is_auxiobject, is_auxiclassname, is_auxiparam, is_auxipicname, is_auxinote;
    std::unique_ptr<uo_picturebutton> face_;
    class MoveRelay;
    std::unique_ptr<MoveRelay> moves_;
};
