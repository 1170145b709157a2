#include "frame/furniture/m_x_menu.h"

#include "frame/furniture/m_x_popmenu.h"
#include "frame/widgets/drawn_pictures.h"

#include <QIcon>

rt::MenuStyle m_x_menu::itemStyle()
{
    m_ancestor base("m_ancestor");
    rt::MenuStyle s = base.style();
    s.menuStyle = 1;
    s.textSize = -12;
    return s;
}

m_x_menu::m_x_menu()
    : m_ancestor("m_x_menu"),
      m_文件(addItem("m_文件", "文件")),
      m_退出系统(m_文件.addItem("m_退出系统", "退出系统")),
      m_帮助(addItem("m_帮助", "帮助")),
      m_技术支持(m_帮助.addItem("m_技术支持", "技术支持")),
      m_0(m_帮助.addItem("m_0", "-")),
      m_关于系统(m_帮助.addItem("m_关于系统", "关于系统"))
{
    rt::MenuStyle own = style();
    own.menuStyle = 1;
    own.textSize = -12;
    setStyle(own);
    const rt::MenuStyle s = itemStyle();
    for (rt::MenuItem* i : {&m_文件, &m_退出系统, &m_帮助, &m_技术支持, &m_0, &m_关于系统}) i->setStyle(s);
    m_退出系统.setMenuImage("Exit!", QIcon(drawn::iconFor("Exit!", 16)));
    m_退出系统.onClicked = [this] {
        askAndCloseWindow(parentwindow);
        return 0L;
    };
}
