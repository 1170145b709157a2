#pragma once
// The title strip across the top of the dock bar, the sheets and the sheets
// containers: one line of title text and a small drawn close button whose
// click becomes a close request to the strip's holder.
#include "base/uo_statictext.h"
#include "base/uo_x_ancestor.h"
#include "frame/widgets/uo_x_button_xp1.h"

class uo_x_title : public uo_x_ancestor {
public:
    uo_x_title(rt::Object& owner, std::string name);

    uo_statictext st_1;
    uo_x_button_xp1 cb_1;

    // Styles the text and the close button; `ai_alignment` 1, 2, 3 align
    // the text left, centred, right (other values keep it); `ai_no` is unused.
    void of_initial(int ai_no, bool ab_close, const std::string& as_title, int ai_textsize, long al_textcolor,
                    long al_backcolor, int ai_alignment) override;
    void of_resize() override;
    // Passes the close request to the holder.
    void of_close() override;

    rt::Alignment alignment() const { return alignment_; }

private:
    rt::Alignment alignment_ = rt::Alignment::Left;
};
