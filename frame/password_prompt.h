#pragma once
// The shared face of the lock and identity-check windows: the background, the
// logged-in user's name (read only), a password box and two pictures used as
// buttons. The typed password is checked, then wiped from the box.
#include "base/uo_picture.h"
#include "base/uo_singlelineedit.h"
#include "base/w_ancestor.h"

#include <string>

namespace frm {

// The password windows' parts: a picture used as a button (stretched, hand
// pointer, named after the command its file stands for) and a masked
// password box of at most 20 characters in 14 points on white.
void pictureButton(uo_picture& p, const char* file, int x, int y, int w, int h);
void passwordBox(uo_singlelineedit& e, int x, int y, int tabOrder = 10);
// The frame's picture dialogs: a bare modal window of fixed size whose
// background picture `back` fills it behind every other control.
void makePictureDialog(rt::Window& w, uo_picture& back, const char* picture);

class PasswordPrompt : public w_ancestor {
public:
    PasswordPrompt(std::string className, std::string secondName, const char* secondPicture, int secondWidth,
                   int secondHeight);

    uo_picture p_back;
    uo_singlelineedit sle_name;
    uo_singlelineedit sle_passwd;
    uo_picture p_ok;

    long open() override;

protected:
    // Checks what is typed; on failure shows the message and selects the
    // refused text for retyping.
    bool verifyTyped();
    virtual bool verify(const std::string& password) = 0;
    uo_picture second_;
};

} // namespace frm
