#include "frame/widgets/uo_x_picturebutton.h"

#include "base/uo_picturebutton.h"
#include "runtime/gui/runtime_error.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

// Watches the face for mouse moves and raises the button's ue_mousemove.
class uo_x_picturebutton::MoveRelay : public QObject {
public:
    explicit MoveRelay(uo_x_picturebutton& owner) : owner_(owner) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove) {
            const auto* m = static_cast<QMouseEvent*>(e);
            owner_.ue_mousemove(static_cast<unsigned long>(m->buttons()), int(m->position().x()),
                                int(m->position().y()));
        }
        return false;
    }
private:
    uo_x_picturebutton& owner_;
};

uo_x_picturebutton::uo_x_picturebutton(rt::Object& owner, std::string name) : uo_ancestor(owner, std::move(name))
{
    resize(kWidth, kHeight);
    setText("");
    face_ = std::make_unique<uo_picturebutton>(*this, "pb_face");
    face_->setOriginalSize(false);
    face_->setText("");
    face_->place(0, 0, kWidth, kHeight);
    face_->onClicked = [this] {
        of_clicked();
        return 0L;
    };
    moves_ = std::make_unique<MoveRelay>(*this);
    face_->widget()->setMouseTracking(true);
    face_->widget()->installEventFilter(moves_.get());
}

uo_x_picturebutton::~uo_x_picturebutton()
{
    if (face_ && face_->widget()) face_->widget()->removeEventFilter(moves_.get());
}

void uo_x_picturebutton::ue_mousemove(unsigned long, int, int) { invo_tooltips.of_relaymsg(this); }

void uo_x_picturebutton::of_initial_value(frm::ItemButtonOwner* ado_parent, const frm::NavText& as_yhlx,
                                          const frm::NavText& as_xmlcode, const frm::NavText& as_appcode,
                                          const frm::NavText& as_appname, const frm::NavText& as_apptax,
                                          const frm::NavText& as_command, const frm::NavText& as_upload,
                                          const frm::NavText& as_hint, const frm::NavText& as_auxiname,
                                          const frm::NavText& as_auxiobject, const frm::NavText& as_auxiclassname,
                                          const frm::NavText& as_auxiparam, const frm::NavText& as_auxipicname,
                                          const frm::NavText& as_auxinote)
{
    ido_parent = ado_parent;
    is_yhlx = as_yhlx;
    is_xmlcode = as_xmlcode;
    is_appcode = as_appcode;
    is_appname = as_appname;
    is_apptax = as_apptax;
    is_command = as_command;
    is_upload = as_upload;
    is_hint = as_hint;
    is_auxiname = as_auxiname;
    is_auxiobject = as_auxiobject;
    is_auxiclassname = as_auxiclassname;
    is_auxiparam = as_auxiparam;
    is_auxipicname = as_auxipicname;
    is_auxinote = as_auxinote;

    face_->setText("");
    if (is_auxipicname && !is_auxipicname->empty()) {
        face_->setPictures(*is_auxipicname, *is_auxipicname);
    } else {
        face_->setPictures("", "");
        if (is_auxiname) face_->setText(*is_auxiname);
    }
}

frm::NavigationItem uo_x_picturebutton::item() const
{
    return {is_yhlx,    is_xmlcode,   is_appcode,       is_appname,   is_apptax,     is_command,
            is_upload,  is_auxiname,  is_auxiobject,    is_auxiclassname, is_auxiparam, is_auxipicname};
}

void uo_x_picturebutton::of_clicked()
{
    if (!ido_parent) throw rt::RuntimeError(rt::kErrNullObject, "Null object reference");
    ido_parent->of_open_window(item());
}

std::string uo_x_picturebutton::buttonText() const { return face_->text(); }
std::string uo_x_picturebutton::pictureName() const { return face_->pictureName(); }
