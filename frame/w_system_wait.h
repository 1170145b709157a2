#pragma once
// The frame's wait pop-up: the module's wait window under the frame's name.
#include "device/w_public_wait.h"

namespace frm {

class w_system_wait : public w_public_wait {
public:
    w_system_wait() : w_public_wait("w_system_wait") {}
};

} // namespace frm
