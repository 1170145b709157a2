#include "functions/w_skcx_skpcx.h"

#include "device/nvo_skpcmd_inherit.h"
#include "invoice/management_record.h"
#include "invoice/module_globals.h"
#include "runtime/messagebox.h"
#include "runtime/text.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include <charconv>

namespace {

const char* kNumberPicture = ".\\image\\p_税控盘信息查询_税控盘信息查询_发票号码.jpg";
const char* kDatePicture = ".\\image\\p_税控盘信息查询_税控盘信息查询_开具日期.jpg";

// Digits only, up to 19 of them: the invoice numbers are compared and
// subtracted as 64-bit integers.
long long number64(const std::string& digits)
{
    long long v = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), v);
    return v;
}

QButtonGroup* pair(QWidget* parent, rt::Control& a, rt::Control& b)
{
    auto* g = new QButtonGroup(parent);
    g->addButton(static_cast<QAbstractButton*>(a.widget()));
    g->addButton(static_cast<QAbstractButton*>(b.widget()));
    return g;
}

} // namespace

w_skcx_skpcx::w_skcx_skpcx() : w_skcx_skpcx(gnvo_skpcmd()) {}

w_skcx_skpcx::w_skcx_skpcx(nvo_skpcmd_inherit& session)
    : w_ancestor("w_skcx_skpcx"), invo_fpmx2skp_ancestor(session), mle_result(*this, "mle_result"),
      em_3(*this, "em_3"), em_2(*this, "em_2"), em_1(*this, "em_1"), rb_fprq(*this, "rb_fprq"),
      rb_fpmx(*this, "rb_fpmx"), rb_qtxx(*this, "rb_qtxx"), rb_fphm(*this, "rb_fphm"), p_1(*this, "p_1"),
      p_2(*this, "p_2"), gb_1(*this, "gb_1"), gb_2(*this, "gb_2"), p_back(*this, "p_back"), session_(session)
{
    rt::makeFixedResponseWindow(*this, 3621, 1724);

    rt::FontSpec big = mle_result.font();
    big.points = 11;
    mle_result.place(160, 260, 1577, 1216);
    mle_result.setDisplayOnly(true);
    mle_result.setFont(big);
    mle_result.setBackColor(0xFFFFFF);
    mle_result.setTabOrder(40);
    mle_result.onGetFocus = [this] {
        mle_result.selecttext(1, static_cast<int>(QString::fromStdString(mle_result.text()).size()));
        return 0L;
    };
    const struct { uo_editmask& e; int y; int tab; } edits[] = {{em_3, 612, 30}, {em_2, 452, 20}, {em_1, 284, 10}};
    for (const auto& e : edits) {
        e.e.place(2267, e.y, 878, 76);
        e.e.setBackColor(0xFFFFFF);
        e.e.setFont(big);
        e.e.setTabOrder(e.tab);
    }
    const struct { uo_radiobutton& b; int x; int y; const char* text; } radios[] = {
        {rb_fprq, 2885, 1396, "日期查询"}, {rb_fpmx, 1929, 1132, "发票信息"},
        {rb_qtxx, 1929, 1396, "其他信息"}, {rb_fphm, 2885, 1132, "号码查询"}};
    for (const auto& r : radios) {
        r.b.place(r.x, r.y, 59, 72);
        r.b.setText(r.text);
    }
    p_1.place(2226, 836, 325, 92);
    p_1.setPicture(".\\image\\p_税控盘信息查询_税控盘信息查询_重置1.jpg");
    p_2.place(2903, 836, 325, 92);
    p_2.setPicture(".\\image\\p_税控盘信息查询_税控盘信息查询_查询1.jpg");
    p_1.setCommandText("重置");
    p_2.setCommandText("查询");
    for (uo_picture* p : {&p_1, &p_2}) {
        p->setOriginalSize(false);
        p->widget()->setCursor(Qt::PointingHandCursor);
    }
    gb_1.place(1815, 1036, 343, 504);
    gb_2.place(2743, 1060, 343, 504);
    for (uo_groupbox* g : {&gb_1, &gb_2}) {
        g->setVisible(false);
        g->setEnabled(false);
        g->setText("");
    }
    p_back.place(0, 0, 3611, 1644);
    p_back.setOriginalSize(false);
    p_back.setPicture(kNumberPicture);
    p_back.widget()->lower();

    // Each pair is exclusive on its own, as its group box makes it.
    kind_ = pair(widget(), rb_fpmx, rb_qtxx);
    mode_ = pair(widget(), rb_fphm, rb_fprq);

    rb_fpmx.onClicked = [this] { wf_set_focus(rb_fpmx.enabled()); return 0L; };
    rb_qtxx.onClicked = [this] { wf_set_focus(!rb_qtxx.enabled()); return 0L; };
    rb_fphm.onClicked = [this] { wf_set_mask(rb_fphm.enabled()); return 0L; };
    rb_fprq.onClicked = [this] { wf_set_mask(!rb_fprq.enabled()); return 0L; };
    p_1.onClicked = [this] {
        wf_set_focus(rb_fpmx.enabled());
        wf_set_mask(true);
        return 0L;
    };
    p_2.onClicked = [this] { return p_2_clicked(); };
}

w_skcx_skpcx::~w_skcx_skpcx() = default;

long w_skcx_skpcx::open()
{
    w_ancestor::open();
    setTitle(gs_fpmc + gs_linkchar + is_title);
    postUeOpen();
    return 0;
}

void w_skcx_skpcx::ue_open()
{
    std::string ls_returninfo;
    if (invo_fpmx2skp_ancestor.of_read_skp_clock(gs_skpbh, gi_swyy, gi_fpbm, idt_skpdate, idt_skptime, true,
                                                 ls_returninfo) != 1 ||
        invo_fpmx2skp_ancestor.of_read_skp_fpmb(gs_skpbh, gi_swyy, gi_fpbm, ii_len_jddm, ii_len_jdhm, ii_len_tpdm,
                                                ii_len_tphm, true, ls_returninfo) != 1) {
        rt::close(*this);
        return;
    }
    is_mask_fpdm = std::string(static_cast<std::size_t>(std::max(ii_len_jddm, 0)), '#');
    is_mask_fphm = std::string(static_cast<std::size_t>(std::max(ii_len_jdhm, 0)), '#');
    rb_fpmx.setChecked(true);
    rb_fphm.setChecked(true);
    wf_set_focus(true);
    wf_set_mask(true);
}

void w_skcx_skpcx::wf_set_focus(bool ab_state)
{
    for (rt::Control* c : std::initializer_list<rt::Control*>{&rb_fphm, &rb_fprq, &em_1, &em_2, &em_3})
        c->setEnabled(ab_state);
    mle_result.setText("");
    (ab_state ? rb_fpmx : rb_qtxx).setChecked(true);
}

void w_skcx_skpcx::wf_set_mask(bool ab_state)
{
    if (ab_state) {
        p_back.setPicture(kNumberPicture);
        mle_result.setText("");
        em_1.setText("");
        em_2.setText("");
        em_3.setText("");
        em_1.setMask(is_mask_fpdm);
        em_2.setMask(is_mask_fphm);
        em_3.setMask(is_mask_fphm);
        em_1.setVisible(true);
        em_1.setEnabled(true);
        rb_fphm.setChecked(true);
        em_1.setPosition(em_1.x(), 284);
        em_2.setPosition(em_2.x(), 452);
        em_3.setPosition(em_3.x(), 612);
        return;
    }
    p_back.setPicture(kDatePicture);
    mle_result.setText("");
    em_2.setText("");
    em_3.setText("");
    em_2.setMask("yyyy-mm-dd", rt::EditMask::MaskType::Date);
    em_3.setMask("yyyy-mm-dd", rt::EditMask::MaskType::Date);
    const std::string day = idt_skpdate.date().format("YYYY-MM-DD");
    em_2.setText(day);
    em_3.setText(day);
    em_1.setVisible(false);
    em_1.setEnabled(false);
    rb_fprq.setChecked(true);
    em_2.setPosition(em_2.x(), 336);
    em_3.setPosition(em_3.x(), 532);
}

bool w_skcx_skpcx::fail(const std::string& text, rt::Control& focus)
{
    rt::messagebox("错误信息", text, rt::Icon::StopSign, rt::Buttons::OK);
    focus.setFocus();
    return false;
}

long w_skcx_skpcx::p_2_clicked()
{
    mle_result.setText("");
    std::string ls_data, ls_returninfo;
    if (rb_fpmx.checked()) {
        if (rb_fphm.checked()) {
            const std::string ls_fpdm = rt::trim(em_1.text());
            const std::string ls_qshm = rt::trim(em_2.text());
            const std::string ls_zzhm = rt::trim(em_3.text());
            const auto count = [](const std::string& s) { return static_cast<int>(QString::fromStdString(s).size()); };
            if (count(ls_fpdm) != ii_len_jddm)
                return fail("发票代码长度为 " + std::to_string(ii_len_jddm) + " 位数字！", em_1), 0;
            if (count(ls_qshm) != ii_len_jdhm)
                return fail("发票起始号码长度为 " + std::to_string(ii_len_jdhm) + " 位数字！", em_2), 0;
            if (count(ls_zzhm) != ii_len_jdhm)
                return fail("发票终止号码长度为 " + std::to_string(ii_len_jdhm) + " 位数字！", em_3), 0;
            if (ls_qshm > ls_zzhm) return fail("发票起始号码不能大于发票终止号码！", em_2), 0;
            if (number64(ls_zzhm) - number64(ls_qshm) >= 65534) return fail("发票起止号码错误！", em_2), 0;
            if (session_.of_skp_readinvodetail(true, true, gs_skpbh, gi_swyy, gi_fpbm, 0, std::nullopt, std::nullopt,
                                               ls_fpdm, ls_qshm, ls_zzhm, ls_data, true, ls_returninfo) == 1)
                mle_result.setText("发票起始号码为：" + ls_qshm + " 终止号码为：" + ls_zzhm + " 的数据信息\r\n" +
                                   ls_data);
            return 0;
        }
        const rt::Value from = em_2.value(), to = em_3.value();
        if (from.isNull()) return fail("日期错误！", em_2), 0;
        if (to.isNull()) return fail("日期错误！", em_3), 0;
        const rt::Date ldate_qs = from.toDate(), ldate_zz = to.toDate();
        if (ldate_qs > ldate_zz) return fail("起始日期不能晚于终止日期！", em_2), 0;
        if (session_.of_skp_readinvodetail(true, true, gs_skpbh, gi_swyy, gi_fpbm, 1, ldate_qs, ldate_zz, "", "", "",
                                           ls_data, true, ls_returninfo) == 1)
            mle_result.setText("发票开具起始日期为：" + ldate_qs.format("YYYY-MM-DD") + " 终止日期为：" +
                               ldate_zz.format("YYYY-MM-DD") + " 的数据信息\r\n" + ls_data);
        return 0;
    }
    std::string ls_msg;
    bool first = true;
    for (const auto& r : fiinvoice::managementRecordHeadings()) {
        if (session_.of_public_readmanagedata(true, true, gs_skpbh, 0, gi_swyy, gi_fpbm, r.no, ls_data, true,
                                              ls_returninfo) == 1)
            ls_msg += std::string(first ? "" : "\r\n") + r.heading + "\r\n" + ls_data + "\r\n";
        first = false;
    }
    if (session_.of_skp_queryinvosection(true, true, gs_skpbh, gi_swyy, gi_fpbm, ls_data, false, false,
                                         ls_returninfo) == 1)
        ls_msg += "\r\n发票段信息\r\n" + ls_data + "\r\n";
    mle_result.setText(ls_msg);
    return 0;
}
