#pragma once
// The message boxes of the programs: Qt dialogs behind the run time's
// message service (tests install the scripted service instead).
#include "runtime/messagebox.h"

namespace rt {

class QtMessageService : public MessageService {
public:
    int show(const MessageRequest& request) override;
};

// Installs one QtMessageService for the program (call once at start).
void installQtMessageService();

} // namespace rt
