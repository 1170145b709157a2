#include "base/uo_singlelineedit.h"

#include "base/system_colors.h"
#include "base/wrapper_font.h"

uo_singlelineedit::uo_singlelineedit(rt::Object& owner, std::string name) : rt::SingleLineEdit(owner, std::move(name))
{
    resize(402, 84);
    setFont(wrapperFont());
    setText("none");
    setTextColor(sysWindowText());
}
