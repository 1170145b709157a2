#pragma once
// The text of one notice, opened by the notice list with the notice's
// invoice-type code and id. The text is always shown as plain text.
#include "base/uo_datawindow.h"
#include "base/w_ancestor.h"
#include "runtime/dwdef.h"
#include "transfer/client/uo_internet.h"

#include <string>

rt::DataWindowDefPtr d_xxjh_tzmx();

class w_xxjh_tzmx : public w_ancestor {
public:
    w_xxjh_tzmx();

    std::string is_title = "通知信息";
    uo_datawindow dw_data;
    uo_internet ole_inet1;

    long open() override;
    void ue_open() override;
};

// The frame both notice windows share: one fixed size, the data window
// filling it.
void noticeWindowFrame(rt::Window& w, uo_datawindow& dw, rt::DataWindowDefPtr def);

// Stored notice bytes as text: GBK, bytes that are no GBK character shown as
// the replacement character.
std::string noticeText(const std::string& gbk);
