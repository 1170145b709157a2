#include "device/w_public_wait.h"

w_public_wait::w_public_wait() : w_public_wait("w_public_wait") {}

w_public_wait::w_public_wait(std::string className) : w_ancestor(std::move(className)), p_1(*this, "p_1")
{
    setWindowType(rt::WindowType::Popup);
    setSize(1426, 180);
    setBare();
    p_1.place(0, 0, 1417, 172);
    p_1.setPicture(".\\image\\p_请等待1.jpg");   // an installation file; missing leaves the face empty
}
